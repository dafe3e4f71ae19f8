/*
 * Swaps the input and output components of an attached module for pins tied to this item, so that
 * triggers and value reads pass between owner and module. The layout is held as two lists, matched
 * by index to the views and wireless inputs that a search of the module yields. Attaching applies
 * a stored layout or, when both counts are zero, takes one from the module; detaching and saving
 * refresh it first. Loading may come before or after attaching, since whichever comes second
 * applies the layout. Each count must equal the size of its list, because restoring indexes by the
 * counts.
 */
#include "modules/panel_item.h"

#include <cmath>
#include <memory>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "modules/property_pins.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/archive.h"

// A zero size counts as known. NaN, infinity and the -1 that SaveBin writes do not.
bool kn::GuiLayoutRecord::HasViewSize() const {
  return std::isfinite(viewWidth) && std::isfinite(viewHeight) && viewWidth >= 0.0f &&
         viewHeight >= 0.0f;
}

// The owner is set before Attach runs, because collecting the views asks it for an event id.
CPanelItem::CPanelItem(CInst* owner, CInstCustom* module) : m_pOwner(owner) {
  if (module) Attach(module);
}

// A module detached with Attach(nullptr) is no longer reached from here, which is why its caller
// has to delete it.
CPanelItem::~CPanelItem() { delete m_pModule; }

int CPanelItem::NewEventId() { return m_pOwner ? m_pOwner->NewEventId() : g_nNextEventId++; }

void CPanelItem::Attach(CInstCustom* module) {
  if (module) {
    m_pModule = module;
    ConvertModuleIO();
    if (m_nLayoutCount != 0 || m_nOrderCount != 0) {
      RestoreLayout();
    } else {
      SnapshotLayout();
    }
  } else if (m_pModule) {
    // Must precede clearing the pointer: without a module both searches find nothing and the
    // snapshot would come out empty.
    SnapshotLayout();
    m_pModule = nullptr;
  }
}

namespace {

// Moves every link that starts at `from` to start at `to`, in order.
void MoveStarts(CInstOutput* from, CInstOutput* to) {
  if (from == nullptr || to == nullptr) return;
  // Walks a copy, so relinking cannot disturb the iteration if it changes the connector's own
  // list.
  const CObArray links = from->m_links;
  for (CObject* o : links) static_cast<CLink*>(o)->SetStart(to);
}

void MoveEnds(CInstInput* from, CInstInput* to) {
  if (from == nullptr || to == nullptr) return;
  const CObArray links = from->m_links;
  for (CObject* o : links) static_cast<CLink*>(o)->SetEnd(to);
}

}  // namespace

// Needs m_pModule set. Each old component is replaced at its own position and in the same order,
// so connector indices keep their meaning.
void CPanelItem::ConvertModuleIO() {
  CInstCustom* m = m_pModule;
  // Copies, because the module's lists are cleared and refilled with pins while the old components
  // are still being walked.
  const std::vector<CInst*> inputs = m->m_inComps;
  const std::vector<CInst*> outputs = m->m_outComps;
  m->m_inComps.clear();
  m->m_outComps.clear();

  for (CInst* old : inputs) {
    auto* pin = new CInstAllInProp(m->GetSynth(), m, old->m_pSymbol, old->m_x, old->m_y, this);
    m->m_inComps.push_back(pin);
    m->m_pContents->AddChild(pin);
    CInstOutput* oldOut = old->OutputAt(0);
    if (pin->OutputAt(0) && oldOut) pin->OutputAt(0)->SetType(oldOut->GetType());
    if (auto* edge = dynamic_cast<CInstCustomIn*>(old)) {
      pin->m_pSavedInput = edge->m_pSavedInput;
      pin->m_inIndex = edge->m_inIndex;
      edge->m_pSavedInput = nullptr;
      edge->m_inIndex = -1;  // the module's connector stays with the pin
    }
    // Links have to move before the old component is deleted below, or they would be left on a
    // connector of a deleted object.
    MoveStarts(oldOut, pin->OutputAt(0));
    m->m_pContents->RemoveChild(old);
    delete old;
  }
  for (CInst* old : outputs) {
    auto* pin = new CInstAllOutProp(m->GetSynth(), m, old->m_pSymbol, old->m_x, old->m_y, this);
    m->m_outComps.push_back(pin);
    m->m_pContents->AddChild(pin);
    CInstInput* oldIn = old->InputAt(0);
    if (pin->InputAt(0) && oldIn) pin->InputAt(0)->SetType(oldIn->GetType());
    if (auto* edge = dynamic_cast<CInstCustomOut*>(old)) {
      pin->m_pSavedOutput = edge->m_pSavedOutput;
      pin->m_outIndex = edge->m_outIndex;
      edge->m_pSavedOutput = nullptr;
      edge->m_outIndex = -1;
    }
    MoveEnds(oldIn, pin->InputAt(0));
    m->m_pContents->RemoveChild(old);
    delete old;
  }
  m->ArrangeConnectors();
}

int CPanelItem::SendTrigger(int id, int index) {
  if (m_pModule == nullptr) return 0;
  m_pModule->L2R_TriggerId(id, index);
  return 1;
}

float CPanelItem::GetFloat(int id) { return m_pModule ? m_pModule->R2L_GetFloat(id, 0) : 0.0f; }
int CPanelItem::GetInt(int id) { return m_pModule ? m_pModule->R2L_GetInt(id, 0) : 0; }
bool CPanelItem::GetBoolean(int id) { return m_pModule && m_pModule->R2L_GetBoolean(id, 0); }
DWORD CPanelItem::GetColor(int id) {
  const DWORD* colour = m_pModule ? m_pModule->R2L_GetColor(id, 0) : nullptr;
  return colour ? *colour : 0;
}
// The value is both returned and, when out is given, stored there; without a module both are
// empty.
CString CPanelItem::GetString(CString* out, int id) {
  CString value = m_pModule ? m_pModule->R2L_GetString(id, 0, nullptr) : CString();
  if (out) *out = value;
  return value;
}

void CPanelItem::SyncOwner(int id) {
  if (m_pOwner) m_pOwner->SyncWinCtrl(id, 0);
}

// Builds a temporary wireless output with the view type and the panel's label, lets the module
// match its inputs to it, then reads back either the views behind those inputs or the inputs
// themselves. The list stays untouched when there is no module.
void CPanelItem::Collect(CObArray& list, bool views) {
  if (m_pModule == nullptr) return;
  CSymbol* symbol = GetSymbolByType(CInstWirelessOut::kType);
  // The search output: no engine, no parent, so the module's own inputs
  // take part; it never enters any input's list.
  auto probe = std::unique_ptr<CInstWirelessOut>(new CInstWirelessOut(nullptr, nullptr, symbol, 0, 0));
  if (probe->InputAt(0) == nullptr) return;
  probe->InputAt(0)->SetType(kKindView);
  probe->m_sLabel = kPropertiesLabel;
  m_pModule->FindWirelessInputs(probe.get());
  if (views) {
    probe->L2R_GetGuiInsts(NewEventId(), &list, 0);
  } else {
    probe->CollectMatchedInputs(list);
  }
}

void CPanelItem::CollectPanelViews(CObArray& list) { Collect(list, true); }
void CPanelItem::CollectPanelInputs(CObArray& list) { Collect(list, false); }

void CPanelItem::SnapshotLayout() {
  m_layout.clear();
  m_order.clear();
  CObArray views;
  CollectPanelViews(views);
  for (CObject* o : views) {
    auto* view = dynamic_cast<kn::GuiLayout*>(o);
    // A view without a layout still takes a default record, so later indices stay aligned: if the
    // second of three views has none, the third is still restored from record 2.
    m_layout.push_back(view ? view->GetLayout() : kn::GuiLayoutRecord{});
  }
  m_nLayoutCount = static_cast<int>(m_layout.size());
  CObArray inputs;
  CollectPanelInputs(inputs);
  for (CObject* o : inputs) m_order.push_back(static_cast<CInstWirelessIn*>(o)->m_nPosition);
  m_nOrderCount = static_cast<int>(m_order.size());
}

void CPanelItem::RestoreLayout() {
  if (m_pModule == nullptr) return;
  CObArray views;
  CollectPanelViews(views);
  // Stops at the shorter of the two, so surplus records are ignored and surplus views keep their
  // present layout.
  for (int i = 0; i < m_nLayoutCount && i < views.GetSize(); ++i) {
    auto* view = dynamic_cast<kn::GuiLayout*>(views[i]);
    if (view == nullptr) continue;
    view->ApplyLayout(m_layout[static_cast<size_t>(i)]);
    auto* inst = dynamic_cast<CInst*>(views[i]);
    if (inst && inst->m_pParent) kn::AsModule(inst->m_pParent)->RefreshPanelAndConnectors();
  }
  CObArray inputs;
  CollectPanelInputs(inputs);
  for (int i = 0; i < m_nOrderCount && i < inputs.GetSize(); ++i) {
    static_cast<CInstWirelessIn*>(inputs[i])->m_nPosition = m_order[static_cast<size_t>(i)];
  }
}

// Without a module the lists from the last snapshot or load are written unchanged. Two views and
// two inputs take 4 + 2 * 24 + 4 + 2 * 2 = 60 bytes.
void CPanelItem::SaveBin(CArchive& ar) {
  if (m_pModule) SnapshotLayout();
  ar << static_cast<LONG>(m_nLayoutCount);
  for (const kn::GuiLayoutRecord& r : m_layout) {
    ar << r.originX << r.originY << static_cast<LONG>(r.areaWidth) << static_cast<LONG>(r.areaHeight);
    // A size that is not known is written as such (negative) so that it is
    // never applied.
    ar << (r.HasViewSize() ? r.viewWidth : -1.0f) << (r.HasViewSize() ? r.viewHeight : -1.0f);
  }
  ar << static_cast<LONG>(m_nOrderCount);
  for (short position : m_order) ar << position;
}

namespace {

// A count from the stream: refused when negative or when the bytes left
// cannot hold that many entries.
int ReadCount(CArchive& ar, int entrySize) {
  LONG count = 0;
  ar >> count;
  // The product is formed in 64 bits so that a huge count cannot wrap past the test. With 100
  // bytes left and 24-byte entries, 4 passes (96) and 5 is refused (120).
  if (count < 0 || static_cast<ULONGLONG>(count) * static_cast<ULONGLONG>(entrySize) > ar.GetRemaining()) {
    kn::AbandonSchematicLoad(
        "Schematic Load: The properties panel layout of a component is damaged and cannot be read.");
  }
  return static_cast<int>(count);
}

}  // namespace

void CPanelItem::LoadBin(CArchive& ar, short version) {
  m_layout.clear();
  m_order.clear();
  m_nLayoutCount = 0;
  m_nOrderCount = 0;
  // Older streams hold nothing for this item, so nothing is read; the counts stay zero and a later
  // Attach takes the module's own layout.
  if (version < kLayoutVersion) return;
  const bool trigger = m_pOwner && m_pOwner->m_pSymbol &&
                       m_pOwner->m_pSymbol->m_nType == kTriggerButtonType;
  // Streams before kCountsVersion carry no counts, so the number follows from the owner's type. A
  // trigger button at version 60 reads one 24-byte record and one 2-byte position, 26 bytes in
  // all.
  const int implied = trigger ? 1 : 2;
  const int recordSize = version >= kViewSizeVersion ? 24 : 16;

  const int layouts = version >= kCountsVersion ? ReadCount(ar, recordSize) : implied;
  for (int i = 0; i < layouts; ++i) {
    kn::GuiLayoutRecord r;
    LONG w = 0, h = 0;
    ar >> r.originX >> r.originY >> w >> h;
    r.areaWidth = static_cast<int>(w);
    r.areaHeight = static_cast<int>(h);
    if (version >= kViewSizeVersion) ar >> r.viewWidth >> r.viewHeight;
    m_layout.push_back(r);
  }
  // Set only after the loop, so a read that throws midway leaves a count of zero, not one larger
  // than the list.
  m_nLayoutCount = layouts;

  if (version >= kOrderVersion) {
    const int positions = version >= kCountsVersion ? ReadCount(ar, 2) : implied;
    for (int i = 0; i < positions; ++i) {
      short position = 0;
      ar >> position;
      m_order.push_back(position);
    }
    m_nOrderCount = positions;
  }
  // With no module yet, the non-zero counts make a later Attach apply this layout.
  if (m_pModule) RestoreLayout();
}
