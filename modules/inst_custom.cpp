#include "modules/inst_custom.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/component_registry.h"
#include "core/inst_reference.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/walk_guard.h"
#include "modules/auto_gui.h"
#include "modules/module_io.h"
#include "platform/msgbox.h"

// ---------------------------------------------------------------------------
// Module

CInstCustom::CInstCustom(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : ModuleForwards(synth, parent, symbol, x, y),
      m_fZoom(kn::GetDefaultModuleZoom()) {
  RegisterWithParent();
}

CInstCustom::~CInstCustom() {
  if (m_pSynth && m_pSynth->m_pExportInst == this) m_pSynth->m_pExportInst = nullptr;
  delete m_pAutoGUI;
  m_pAutoGUI = nullptr;
  delete m_pAutoPGUI;
  m_pAutoPGUI = nullptr;
  // The panel roots among the children unregister themselves as they go.
  delete m_pContents;
  m_pContents = nullptr;
  m_panels.clear();
  m_pPanel = nullptr;
  m_pFrontPanel = nullptr;
  m_inComps.clear();
  m_outComps.clear();
  // The children are gone: none is told anything any more.
  m_notifyList.clear();
  if (!IsSynthClosing()) {
    UnregisterFromSynth();
    UnregisterFromParent();
  }
}

CInst* CInstCustom::CreateInst(CSynth* synth, CInstCustom* parent, short type, int x, int y) {
  return kn::CreateComponentOfType(synth, parent, type, x, y);
}

CInst* CInstCustom::CreateChild(short type, int x, int y) {
  return CreateInst(GetSynth(), this, type, x, y);
}

CLink* CInstCustom::CreateLink(CInst* from, CInst* to, int outIndex, int inIndex) {
  if (!from || !to || outIndex < 0 || inIndex < 0 || outIndex >= from->GetOutputCount() ||
      inIndex >= to->GetInputCount()) {
    return nullptr;
  }
  if (m_pContents->GetLinkCount() >= CInstCustomContents::kMaxLinks) {
    AfxMessageBox(FormatString("A module holds at most %d links; module %s is full.",
                               CInstCustomContents::kMaxLinks, NameForMessages().GetString()));
    return nullptr;
  }
  auto* link = new CLink(this);
  link->SetStart(from->OutputAt(outIndex));
  link->SetEnd(to->InputAt(inIndex));
  m_pContents->AddLink(link);
  return link;
}

// ---------------------------------------------------------------------------
// Operations of the component interface

namespace kn {
namespace {
float g_defaultModuleZoom = 8.0f;
}  // namespace

void SetDefaultModuleZoom(float zoom) { g_defaultModuleZoom = zoom; }
float GetDefaultModuleZoom() { return g_defaultModuleZoom; }
}  // namespace kn

int CInstCustom::MapKindCode(int code) {
  switch (code) {
    case 0: return 1;
    case 1: return 2;
    case 2:
    case 3: return 3;
    case 4: return 6;
    default: return 0;
  }
}

CString CInstCustom::GetHelpText() {
  return "Empty module component. Use this to section off parts of your schematic into reusable "
         "blocks or to create a VST/VSTi";
}

CString CInstCustom::R2L_GetString(int id, int k, CInstReference* ref) {
  CInstInput* in = kn::boundary::InnerInput(m_outComps, k);
  KN_WALK_ONCE(CString(), id, k, ref);
  return in ? in->R2L_GetString(id, 0, ref) : CString();
}

namespace {

// Raises the reference's item base by the module's edit base for as long as
// it lives, so that the edit components drawn inside the module find their
// per-reference values; the caller sees the base unchanged afterwards.
class ItemBaseRaise {
 public:
  ItemBaseRaise(CInstReference* ref, int editBase) : m_pRef(ref), m_nEditBase(editBase) {
    if (m_pRef) m_pRef->m_nItemBase += m_nEditBase;
  }
  ~ItemBaseRaise() {
    if (m_pRef) m_pRef->m_nItemBase -= m_nEditBase;
  }
  ItemBaseRaise(const ItemBaseRaise&) = delete;
  ItemBaseRaise& operator=(const ItemBaseRaise&) = delete;

 private:
  CInstReference* m_pRef;
  int m_nEditBase;
};

}  // namespace

void CInstCustom::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                           CInstReference* ref, const Gdiplus::RectF* clip) {
  const ItemBaseRaise raise(ref, m_nEditBase);
  kn::ModuleForwards<CInstCustom>::L2R_Draw(id, g, x, y, zoom, k, ref, clip);
}

CString CInstCustom::R2L_BusGetString(CString bus, int id, int k) {
  CInstInput* in = kn::boundary::InnerInput(m_outComps, k);
  KN_WALK_ONCE(CString(), bus, id, k);
  return in ? in->R2L_BusGetString(bus, id, 0) : CString();
}

void CInstCustom::L2R_SetAdderType(int /*a*/, int /*b*/, int kind, int k) {
  // Only the kind: not the component's own choice of kind (no fixing, no
  // resolving, no refresh of the module's connectors).
  if (CInst* comp = kn::boundary::InnerComponent(m_inComps, k)) comp->CInst::SetOutType(0, kind);
}

void CInstCustom::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

void CInstCustom::InitAfterLoad() {
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    if (CInst* child = m_pContents->GetChild(i)) child->InitAfterLoad();
  }
  // Fixed poly and mono inputs tell the stream sections outside their kind.
  if (GetSynth() == nullptr) return;
  for (int i = 0; i < static_cast<int>(m_inComps.size()); ++i) {
    if (kn::IsFixedStreamInput(m_inComps[static_cast<size_t>(i)])) {
      L2R_ResolveStreamType(NewEventId(), i);
    }
  }
  // Not yet here: while the properties panel is shown, the children's window
  // controls are refreshed (RefreshChildWinCtrls of the panel switching).
}

int CInstCustom::CountOpenEdits() {
  int total = 0;
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    CInst* child = m_pContents->GetChild(i);
    if (child == nullptr) continue;
    child->SetEditMode(total);
    total += child->CountOpenEdits();
  }
  m_nEditCount = total;
  return total;
}

void CInstCustom::CloseEdits(int arg) {
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    if (CInst* child = m_pContents->GetChild(i)) child->CloseEdits(arg);
  }
}

// ---------------------------------------------------------------------------
// Connectors of the module

namespace {
constexpr int kOutputOffsetX = 5;

int ConnectorY(int index) { return 2 * index + 2; }

constexpr double kSizeBound = CInstCustom::kMaxBodySize;

// Float to int, truncated, within the bound (no undefined conversion).
int SafeTrunc(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -kSizeBound, kSizeBound));
}
}  // namespace

void CInstCustom::AddModuleInputComponent(CInst* component, int kind) {
  const int n = static_cast<int>(m_inComps.size());
  auto* in = new CInstInput(this, static_cast<short>(m_nBodyOffsetX),
                            static_cast<short>(ConnectorY(n)));
  in->SetType(kind);
  in->m_inIndex = static_cast<BYTE>(n);
  m_inputs.Add(in);
  m_inComps.push_back(component);
  component->SetInIndex(n);
}

void CInstCustom::AddModuleOutputComponent(CInst* component, int kind) {
  const int n = static_cast<int>(m_outComps.size());
  auto* out = new CInstOutput(this, static_cast<BYTE>(kOutputOffsetX),
                              static_cast<BYTE>(ConnectorY(n)));
  out->SetType(kind);
  out->m_outIndex = static_cast<BYTE>(n);
  m_outputs.Add(out);
  m_outComps.push_back(component);
  component->SetOutIndex(n);
}

CInstInput* CInstCustom::FindOuterInput(CInst* component) const {
  for (size_t i = 0; i < m_inComps.size(); ++i) {
    if (m_inComps[i] == component) return InputAt(static_cast<int>(i));
  }
  return nullptr;
}

CInstOutput* CInstCustom::FindOuterOutput(CInst* component) const {
  for (size_t i = 0; i < m_outComps.size(); ++i) {
    if (m_outComps[i] == component) return OutputAt(static_cast<int>(i));
  }
  return nullptr;
}

namespace {

// Orders the connectors with their components by the components' top-left
// corners, top first, then left; equal corners keep their order. Null
// entries are dropped first; a connector without a component (or the other
// way round) goes to the end.
template <typename Connector>
void OrderByPosition(CObArray& connectors, std::vector<CInst*>& comps) {
  auto& conns = connectors.vec();
  conns.erase(std::remove(conns.begin(), conns.end(), nullptr), conns.end());
  comps.erase(std::remove(comps.begin(), comps.end(), nullptr), comps.end());

  struct Entry {
    CObject* connector;
    CInst* comp;
    int top;
    int left;
  };
  const size_t paired = std::min(conns.size(), comps.size());
  std::vector<Entry> entries;
  entries.reserve(paired);
  for (size_t i = 0; i < paired; ++i) {
    int x = 0, y = 0, w = 0, h = 0;
    comps[i]->GetRect(&x, &y, &w, &h, 1.0f);
    entries.push_back({conns[i], comps[i], y, x});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.top < b.top || (a.top == b.top && a.left < b.left);
  });
  for (size_t i = 0; i < paired; ++i) {
    conns[i] = entries[i].connector;
    comps[i] = entries[i].comp;
  }
}

}  // namespace

void CInstCustom::ArrangeConnectors() {
  OrderByPosition<CInstInput>(m_inputs, m_inComps);
  for (int i = 0; i < m_inputs.GetSize(); ++i) {
    auto* in = static_cast<CInstInput*>(m_inputs[i]);
    in->m_inIndex = static_cast<BYTE>(i);
    in->m_yOffset = static_cast<short>(ConnectorY(i));
    in->m_xOffset = static_cast<short>(m_nBodyOffsetX);
    if (i < static_cast<int>(m_inComps.size())) m_inComps[static_cast<size_t>(i)]->SetInIndex(i);
  }
  OrderByPosition<CInstOutput>(m_outputs, m_outComps);
  // A shown panel's area comes from the panel's own record and may hold any
  // value until Resize bounds it; the outputs sit at the bounded width.
  const int bodyWidth = std::clamp(GetBodyWidth(), -kMaxBodySize, kMaxBodySize);
  for (int i = 0; i < m_outputs.GetSize(); ++i) {
    auto* out = static_cast<CInstOutput*>(m_outputs[i]);
    out->m_outIndex = static_cast<BYTE>(i);
    out->m_yOffset = static_cast<BYTE>(ConnectorY(i));
    out->m_xOffset = static_cast<BYTE>(bodyWidth + m_nBodyOffsetX);
    if (i < static_cast<int>(m_outComps.size())) m_outComps[static_cast<size_t>(i)]->SetOutIndex(i);
  }
  // The body grows to hold the connectors; a shown panel re-fits its view
  // to its grown area.
  const int needed = 2 * std::max(GetInputCount(), GetOutputCount()) + 2;
  const int height = GetBodyHeight();
  if (needed > height) {
    SetBodyHeight(needed);
    if (m_pPanel) m_pPanel->ApplyEdgeAnchors();
  }
}

void CInstCustom::Resize(float w, float h) {
  // Without a panel the height follows the connectors alone.
  if (m_pPanel == nullptr) h = 3.0f;
  SetBodyWidth(std::max(SafeTrunc(static_cast<double>(w) - 2.0), 2));
  SetBodyHeight(std::max(SafeTrunc(h), 2 * std::max(GetInputCount(), GetOutputCount()) + 2));
  if (m_pPanel) m_pPanel->ApplyEdgeAnchors();
  ArrangeConnectors();
}

void CInstCustom::SetZoom(float zoom) { m_fZoom = zoom > 1.0f ? zoom : 1.0f; }

void CInstCustom::GetViewOffset(float* x, float* y) const {
  *x = m_fViewX;
  *y = m_fViewY;
}

void CInstCustom::SetViewOffset(float x, float y) {
  m_fViewX = x;
  m_fViewY = y;
}

// ---------------------------------------------------------------------------
// Children made from the schematic

CInst* CInstCustom::CreateInstAt(int px, int py, short type, float zoom) {
  if (px < 0 || py < 0 || !(zoom > 0.0f) || !CanAddChild()) return nullptr;
  const kn::OutOfRoomNotice notice;
  CInst* inst = CreateInst(GetSynth(), this, type, SafeTrunc(px / zoom + 0.5),
                           SafeTrunc(py / zoom + 0.5));
  if (inst) m_pContents->AddChild(inst);
  return inst;
}
