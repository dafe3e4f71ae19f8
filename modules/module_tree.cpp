// The module's questions about the tree below and above it: the panels of
// nested modules, synchronised copies, finding components by type, the
// tooltip text, the statistics and the connector layouts the export asks
// about.
#include <unordered_set>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/engine_components.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "modules/panel_item.h"
#include "modules/preset_manager.h"
#include "modules/property_pins.h"
#include "modules/wireless_out.h"

namespace {

constexpr short kTooltipHelpType = 170;
constexpr short kMidiInType = 144;

short TypeOf(const CInst* inst) { return inst->m_pSymbol ? inst->m_pSymbol->m_nType : 0; }

template <typename F>
void ForEachChildOf(const CInstCustom* module, F f) {
  CInstCustomContents* contents = module->m_pContents;
  if (contents == nullptr) return;
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    if (CInst* c = contents->GetChild(i)) f(c);
  }
}

CInstCustom* AsChildModule(CInst* c) {
  return (c && c->IsModule()) ? static_cast<CInstCustom*>(c) : nullptr;
}

bool ReachesThroughOutput0(CInst* target, CInst* from, std::unordered_set<CInst*>& seen) {
  if (!seen.insert(from).second) return false;
  CInstOutput* out = from->OutputAt(0);
  if (out == nullptr) return false;
  for (int i = 0; i < out->GetLinkCount(); ++i) {
    auto* link = static_cast<CLink*>(out->m_links.GetAt(i));
    CInst* end = (link && link->m_pEnd) ? link->m_pEnd->m_pOwner : nullptr;
    if (end == nullptr) continue;
    if (end == target) return true;
    if (ReachesThroughOutput0(target, end, seen)) return true;
  }
  return false;
}

// Whether the module M or a module inside it (X and its inside left out)
// carries the id.
bool ModuleTreeHasSyncId(short id, CInst* m, const CInst* excluded) {
  CInstCustom* module = AsChildModule(m);
  if (id < 1 || module == nullptr || m == excluded) return false;
  if (module->m_nSyncId == id) return true;
  bool found = false;
  ForEachChildOf(module, [&](CInst* c) {
    if (!found && c->IsModule()) found = ModuleTreeHasSyncId(id, c, excluded);
  });
  return found;
}

void CountSyncId(short id, CInst* m, const CInst* excluded, int& counter) {
  CInstCustom* module = AsChildModule(m);
  if (id < 1 || module == nullptr || m == excluded) return;
  if (module->m_nSyncId == id) ++counter;
  ForEachChildOf(module, [&](CInst* c) {
    if (c->IsModule()) CountSyncId(id, c, excluded, counter);
  });
}

}  // namespace

namespace kn {

bool HasLinkFromFirstOutputOf(CInst* caller, CInst* target, CInst* from) {
  if (caller == nullptr || from == nullptr || from->m_pParent != caller->m_pParent) return false;
  if (from->GetOutputCount() == 0) return false;
  std::unordered_set<CInst*> seen;
  return ReachesThroughOutput0(target, from, seen);
}

}  // namespace kn

// ---------------------------------------------------------------------------
// Panels of nested modules

CInst* CInstCustom::FindViewInParent() const {
  if (m_pFrontPanel == nullptr) return nullptr;
  CInstInput* in = m_pFrontPanel->Inst()->InputAt(0);
  if (in == nullptr) return nullptr;
  for (int i = 0; i < in->GetLinkCount(); ++i) {
    auto* link = static_cast<CLink*>(in->m_links.GetAt(i));
    CInst* start = (link && link->m_pStart) ? link->m_pStart->m_pOwner : nullptr;
    if (start && start->IsViewInParent()) return start;
  }
  return nullptr;
}

CInst* CInstCustom::FindLinkedViewChildren() const {
  if (m_pFrontPanel == nullptr || m_pViewChildren == nullptr) return nullptr;
  CInst* root = m_pFrontPanel->Inst();
  return kn::HasLinkFromFirstOutputOf(root, m_pViewChildren, root) ? m_pViewChildren : nullptr;
}

namespace {

// The module the walk up the panels goes on at: the parent; for a module
// without one, the module that holds the property component whose panel
// item the module serves (reached through the item's pin in place of the
// first module input). Null at the engine's top module, without an engine,
// and for a parentless module that serves no property component.
CInstCustom* PanelModuleAbove(CInstCustom* m) {
  if (m->m_pParent) return kn::AsModule(m->m_pParent);
  CSynth* synth = m->GetSynth();
  if (synth == nullptr || static_cast<CInstContainer*>(m) == synth->m_pRootModule) return nullptr;
  if (m->m_inComps.empty()) return nullptr;
  auto* pin = dynamic_cast<CInstAllInProp*>(m->m_inComps.front());
  CPanelItem* item = pin ? pin->m_pPanelItem : nullptr;
  CInst* owner = item ? item->m_pOwner : nullptr;
  return (owner && owner->m_pParent) ? kn::AsModule(owner->m_pParent) : nullptr;
}

}  // namespace

CInst* CInstCustom::FindViewChildrenAbove() {
  // Every module is looked at once: a control module that somehow sits
  // below its own owner ends the walk instead of circling.
  std::unordered_set<const CInstCustom*> seen;
  for (CInstCustom* m = this; m != nullptr && seen.insert(m).second; m = PanelModuleAbove(m)) {
    if (CInst* found = m->FindLinkedViewChildren()) return found;
  }
  return nullptr;
}

void CInstCustom::CollectViewInParents(CObArray& list) {
  ForEachChildOf(this, [&](CInst* c) {
    // A child module, or the control module of a property component shown
    // on the properties panel.
    CInstCustom* module = AsChildModule(c);
    if (module == nullptr && c->IsWinCtrlShown()) {
      if (auto* item = static_cast<CPanelItem*>(c->GetWinCtrl())) module = item->m_pModule;
    }
    if (module == nullptr) return;
    if (CInst* view = module->FindViewInParent()) list.Add(view);
    if (module->FindLinkedViewChildren() == nullptr) module->CollectViewInParents(list);
  });
}

void CInstCustom::CollectPresetInParents(CObArray& list) {
  ForEachChildOf(this, [&](CInst* c) {
    if (c->IsPresetInParent()) {
      list.Add(c);
    } else if (CInstCustom* module = AsChildModule(c)) {
      if (module->m_pPresetManager == nullptr) module->CollectPresetInParents(list);
    }
  });
}

CInst* CInstCustom::FindPresetManager() {
  if (m_pPresetManager) return m_pPresetManager;
  CInst* found = nullptr;
  ForEachChildOf(this, [&](CInst* c) {
    if (found == nullptr) {
      if (CInstCustom* module = AsChildModule(c)) found = module->FindPresetManager();
    }
  });
  return found;
}

namespace {

// Whether the component is among the children of the module or of a module
// inside it; the component itself is only compared, never read.
bool TreeHolds(const CInstCustom* module, const CInst* inst) {
  bool found = false;
  ForEachChildOf(module, [&](CInst* c) {
    if (found) return;
    if (c == inst) {
      found = true;
    } else if (CInstCustom* inner = AsChildModule(c)) {
      found = TreeHolds(inner, inst);
    }
  });
  return found;
}

}  // namespace

void CInstCustom::RebuildPresets() {
  // A manager found in an inner module and kept here is not told when it
  // goes: keep it only while the tree still holds it.
  if (m_pPresetManager && !TreeHolds(this, m_pPresetManager)) m_pPresetManager = nullptr;
  if (m_pPresetManager == nullptr) m_pPresetManager = FindPresetManager();
  if (auto* manager = dynamic_cast<kn::ModulePresetManager*>(m_pPresetManager)) {
    manager->BuildParameterList();
  }
  CSynth* synth = GetSynth();
  if (g_nHostMode != 0 && synth && synth->m_pfnHostCallback2 && synth->m_pHostContext2) {
    synth->m_pfnHostCallback2(synth->m_pHostContext2, 2, 0);
  }
}

CInst* CInstCustom::FindPresetChildrenInParents() {
  for (CInstCustom* m = this; m != nullptr;
       m = m->m_pParent ? kn::AsModule(m->m_pParent) : nullptr) {
    if (m->m_pPresetManager == nullptr || m->m_pPresetChildren == nullptr) continue;
    auto* manager = dynamic_cast<kn::ModulePresetManager*>(m->m_pPresetManager);
    if (manager == nullptr) continue;
    if (CInst* children = manager->GetLinkedPresetChildren()) return children;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Synchronised copies

bool CInstCustom::HasSyncedCopies() {
  CSynth* synth = GetSynth();
  if (synth == nullptr || m_nSyncId < 1 || synth->m_pRootModule == nullptr) return false;
  return ModuleTreeHasSyncId(m_nSyncId, kn::AsModule(synth->m_pRootModule), this);
}

int CInstCustom::CountSyncedCopies() {
  if (m_nSyncId < 1) return 0;
  CSynth* synth = GetSynth();
  if (synth == nullptr || synth->m_pRootModule == nullptr) return 1;
  int count = 0;
  CountSyncId(m_nSyncId, kn::AsModule(synth->m_pRootModule), this, count);
  return 1 + count;
}

// ---------------------------------------------------------------------------
// Lookups

CInst* CInstCustom::FindInstByType(short type) const {
  CInst* found = nullptr;
  ForEachChildOf(this, [&](CInst* c) {
    if (found) return;
    if (TypeOf(c) == type) {
      found = c;
    } else if (CInstCustom* module = AsChildModule(c)) {
      found = module->FindInstByType(type);
    }
  });
  return found;
}

CInst* CInstCustom::FindTooltipHelp() const {
  CInst* found = nullptr;
  ForEachChildOf(this, [&](CInst* c) {
    if (found == nullptr && TypeOf(c) == kTooltipHelpType) found = c;
  });
  return found;
}

CString CInstCustom::GetTooltipText() const {
  CInst* help = FindTooltipHelp();
  CInstInput* in = help ? help->InputAt(0) : nullptr;
  if (in == nullptr) return CString();
  const std::string text = in->R2L_GetString(help->NewEventId(), 0, nullptr).GetString();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return CString(out.c_str());
}

bool CInstCustom::SelectFirstMidiIn() {
  bool found = false;
  ForEachChildOf(this, [&](CInst* c) {
    if (found) return;
    if (TypeOf(c) == kMidiInType) {
      auto* selector = dynamic_cast<kn::MidiInSelector*>(c);
      if (selector && !selector->IsOptionSelected(0)) {
        selector->ToggleOption(0);
        found = true;
      }
    } else if (CInstCustom* module = AsChildModule(c)) {
      found = module->SelectFirstMidiIn();
    }
  });
  return found;
}

void CInstCustom::GetStatistics(Statistics& record, bool modules, bool primitives, bool links,
                                bool synced) {
  ForEachChildOf(this, [&](CInst* c) {
    const bool inside = record.nesting > 0;
    if (CInstCustom* module = AsChildModule(c)) {
      if (synced && module->HasSyncedCopies()) ++record.synced;
      if (modules) ++(inside ? record.controlModules : record.modules);
      module->GetStatistics(record, modules, primitives, links, synced);
    } else if (primitives) {
      ++(inside ? record.controlPrimitives : record.primitives);
    }
  });
  if (links && m_pContents) {
    (record.nesting > 0 ? record.controlLinks : record.links) += m_pContents->GetLinkCount();
  }
}

namespace {

bool IsAudioOrMidi(int kind) {
  return kind == kKindMono || kind == kKindStream || kind == kKindMidi;
}

bool IsMonoOrStream(int kind) { return kind == kKindMono || kind == kKindStream; }

}  // namespace

bool CInstCustom::HasOnlyAudioAndMidiConnectors() const {
  if (GetInputCount() < 1 || GetOutputCount() < 1) return false;
  for (int i = 0; i < GetInputCount(); ++i) {
    if (!IsAudioOrMidi(InputAt(i)->GetType())) return false;
  }
  for (int i = 0; i < GetOutputCount(); ++i) {
    if (!IsAudioOrMidi(OutputAt(i)->GetType())) return false;
  }
  return true;
}

bool CInstCustom::HasModuleWirelessOutput() const {
  bool found = false;
  ForEachChildOf(this, [&](CInst* c) {
    found = found || (TypeOf(c) == CInstWirelessOut::kModuleTransmitterType && !c->IsModule());
  });
  return found;
}

bool CInstCustom::IsVstInstrumentLayout() const {
  if (GetInputCount() != 1 || GetOutputCount() != 2) return false;
  if (InputAt(0)->GetType() != kKindMidi) return false;
  return IsMonoOrStream(OutputAt(0)->GetType()) && IsMonoOrStream(OutputAt(1)->GetType());
}
