// The "Ref" component: drawing through the shown module, its per-reference
// items, its stored connector kinds and the upkeep of its free connectors.
#include "core/inst_reference.h"

#include <algorithm>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/helpers.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "platform/archive.h"
#include "platform/low_arena.h"

namespace {

// Shows another module at the reference's own place, and grows, trims, stores and restores the
// reference's connectors. Input 0 is the pointer that leads to the module, and the inputs after it
// mirror the module's inputs. Each draw first resolves that pointer through UpdateShownModule, and
// a switch to another module discards the per-reference items. LoadData must read exactly the
// sequence SaveData writes.
constexpr int kOutputX = 6;
// A link carries its end connector's index in one byte, so a reference
// never holds more than 256 inputs or outputs.
constexpr int kMaxConnectors = 256;

CInstInput* AppendInput(CInst* owner, int y, int kind) {
  auto* in = new CInstInput(owner, 0, static_cast<short>(y));
  in->SetType(kind);
  // The index is taken before Add, so it equals the position the input is about to get.
  in->m_inIndex = static_cast<BYTE>(owner->m_inputs.GetSize());
  owner->m_inputs.Add(in);
  return in;
}

CInstOutput* AppendOutput(CInst* owner, int y, int kind) {
  auto* out = new CInstOutput(owner, static_cast<BYTE>(kOutputX), static_cast<BYTE>(y));
  out->SetType(kind);
  out->m_outIndex = static_cast<BYTE>(owner->m_outputs.GetSize());
  owner->m_outputs.Add(out);
  return out;
}

// A stored connector count: refused when negative, beyond the connectors a
// link can address, or larger than the four bytes per kind left can hold.
int ReadKindCount(CArchive& ar, int limit) {
  int count = 0;
  ar >> count;
  // A negative count is refused before the cast could turn it into a huge unsigned value. With 20
  // bytes left, a count of 5 passes and 6 is refused.
  if (count < 0 || count > limit || static_cast<ULONGLONG>(count) * 4 > ar.GetRemaining()) {
    kn::AbandonSchematicLoad(
        "Schematic Load: A reference component's connector list is damaged and cannot be read.");
  }
  return count;
}

}  // namespace

CInstReference::~CInstReference() {
  for (CObject* o : m_refVars) delete o;
  m_refVars.RemoveAll();
}

CRefVarBase* CInstReference::GetItemAt(int index) const {
  if (index < 0 || index >= m_refVars.GetSize()) return nullptr;
  return static_cast<CRefVarBase*>(m_refVars[index]);
}

void CInstReference::RebuildRefVars() {
  for (CObject* o : m_refVars) delete o;
  m_refVars.RemoveAll();
  if (m_pModule) m_pModule->CloseEdits(static_cast<int>(kn::Addr32(&m_refVars)));
}

CInstCustom* CInstReference::UpdateShownModule() {
  CInstInput* pointer = InputAt(0);
  CInstCustom* module = pointer ? pointer->R2L_GetInstCustom(NewEventId(), 0) : nullptr;
  // An unchanged module returns here, so an ordinary redraw keeps the items.
  if (module == m_pModule) return module;
  m_pModule = module;
  if (module) {
    RebuildRefVars();
    // One place is kept for the pointer input, so at most 255 inputs are mirrored. The module's
    // input j becomes input j + 1 here, and a module with 3 inputs needs 4.
    const int mirrored = std::min(module->GetInputCount(), kMaxConnectors - 1);
    while (GetInputCount() < mirrored + 1) {
      AppendInput(this, 2 * GetInputCount() + 3, kKindTemplate);
    }
    for (int j = 0; j < mirrored; ++j) {
      InputAt(j + 1)->SetType(module->InputAt(j)->GetType());
    }
  } else {
    for (int k = 1; k < GetInputCount(); ++k) InputAt(k)->SetType(kKindTemplate);
  }
  return module;
}

void CInstReference::Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) {
  CInstCustom* module = UpdateShownModule();
  if (module == nullptr) {
    CInst::Draw(g, zoom, offsetX, offsetY);
    return;
  }
  m_nItemBase = 0;
  module->DrawModule(g, zoom, this, nullptr);
  DrawConnectors(g, zoom);
}

void CInstReference::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // Rows are two units high and outputs start one row down, hence the + 1. With 2 inputs and 4
  // outputs, m is 5 and the height 10 units; three rows are the minimum.
  const int m = std::max({GetInputCount(), GetOutputCount() + 1, 3});
  *x = static_cast<int>((m_x - 1) * zoom);
  *y = static_cast<int>(m_y * zoom);
  *w = static_cast<int>(8 * zoom);
  *h = static_cast<int>(2 * m * zoom);
}

void CInstReference::SaveData(CArchive& ar) {
  // The pointer input is left out of the count because LoadData keeps the existing one.
  ar << static_cast<int>(GetInputCount() - 1);
  for (int k = 1; k < GetInputCount(); ++k) ar << static_cast<int>(InputAt(k)->GetType());
  ar << static_cast<int>(GetOutputCount());
  for (int k = 0; k < GetOutputCount(); ++k) ar << static_cast<int>(OutputAt(k)->GetType());
}

void CInstReference::LoadData(CArchive& ar, short /*version*/) {
  // Connectors go from the end, so the indexes of those that remain still match their positions.
  while (GetOutputCount() > 0) {
    delete OutputAt(GetOutputCount() - 1);
    m_outputs.RemoveAt(GetOutputCount() - 1);
  }
  while (GetInputCount() > 1) {
    delete InputAt(GetInputCount() - 1);
    m_inputs.RemoveAt(GetInputCount() - 1);
  }
  const int inputs = ReadKindCount(ar, kMaxConnectors - GetInputCount());
  for (int k = 1; k <= inputs; ++k) {
    int kind = 0;
    ar >> kind;
    AppendInput(this, 2 * GetInputCount() + 1, kind);
  }
  const int outputs = ReadKindCount(ar, kMaxConnectors);
  for (int k = 0; k < outputs; ++k) {
    int kind = 0;
    ar >> kind;
    AppendOutput(this, 2 * k + 3, kind);
  }
}

void CInstReference::InitAfterLoad() { RebuildRefVars(); }

void CInstReference::Reload() {
  CInstInput* lastIn = InputAt(GetInputCount() - 1);
  // A linked last input means no spare is left, so a new one is added for the next link.
  if (lastIn && lastIn->GetLinkCount() > 0 && GetInputCount() < kMaxConnectors) {
    AppendInput(this, 2 * GetInputCount() + 1, kKindTemplate);
  }
  auto freeInput = [](CInstInput* in) {
    return in->GetLinkCount() == 0 && in->GetType() == kKindTemplate;
  };
  // Only one free input stays at the end: pointer, linked, free, free loses its last and then
  // stops. The minimum of 3 keeps the pointer input out of the test.
  while (GetInputCount() >= 3 && freeInput(InputAt(GetInputCount() - 1)) &&
         freeInput(InputAt(GetInputCount() - 2))) {
    delete InputAt(GetInputCount() - 1);
    m_inputs.RemoveAt(GetInputCount() - 1);
  }

  if (GetOutputCount() == 0) return;
  CInstOutput* lastOut = OutputAt(GetOutputCount() - 1);
  if (lastOut->GetLinkCount() > 0 && GetOutputCount() < kMaxConnectors) {
    AppendOutput(this, 2 * GetOutputCount() + 3, kKindTemplate);
  }
  auto freeOutput = [](CInstOutput* out) {
    return out->GetLinkCount() == 0 && out->GetType() == kKindTemplate;
  };
  // The same trimming for outputs, which leaves at least one.
  while (GetOutputCount() >= 2 && freeOutput(OutputAt(GetOutputCount() - 1)) &&
         freeOutput(OutputAt(GetOutputCount() - 2))) {
    delete OutputAt(GetOutputCount() - 1);
    m_outputs.RemoveAt(GetOutputCount() - 1);
  }
}
