// CInstHandle: synchronised copies and component paths. Modules that share a
// positive sync id are copies of one another; an edit made inside one is
// made in all of them, each copy of the edit finding its components by their
// place. A place is the path of child indices from a module down to the
// component, extended by pseudo indices for the hidden parts of the
// automatic panels and by the step from a property component into its
// properties module.
#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "editing/inst_handle.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "modules/property_pins.h"

namespace {

// The panel item of a properties pin (a "Module Input" or "Module Output"
// whose IsProp answers true); null for any other component.
CPanelItem* PinPanelItem(CInst* c) {
  if (auto* in = dynamic_cast<CInstAllInProp*>(c)) return in->m_pPanelItem;
  if (auto* out = dynamic_cast<CInstAllOutProp*>(c)) return out->m_pPanelItem;
  return nullptr;
}

// The panel item of the first properties pin among the module's children.
CPanelItem* FirstPinItem(CInstCustom* module) {
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    CInst* c = module->m_pContents->GetChild(i);
    if (c == nullptr || c->IsModule() || c->m_pSymbol == nullptr) continue;
    const short type = c->m_pSymbol->m_nType;
    if (type != CInstAllIn::kGenericType && type != CInstAllOut::kGenericType) continue;
    if (CPanelItem* item = PinPanelItem(c)) return item;
  }
  return nullptr;
}

int ChildIndex(CInstCustom* module, CInst* c) {
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    if (module->m_pContents->GetChild(i) == c) return i;
  }
  return -1;
}

// The five hidden parts of a module's automatic panels in path order.
std::array<CInstHandle, 5> HiddenParts(const CInstHandle& module) {
  return {module.GetAutoGUIPanel(), module.GetAutoPGUIPanel(), module.GetAutoGUIWirelessIn(),
          module.GetAutoGUIWirelessOut(), module.GetAutoPGUIWirelessOut()};
}

// One link by the child indices and connector indices of its ends and its
// places among the links of its output and its input.
using LinkRecord = std::tuple<int, int, int, int, int, int>;

std::vector<LinkRecord> LinkRecords(CInstCustom* module) {
  std::vector<LinkRecord> records;
  CInstCustomContents* c = module->m_pContents;
  for (int i = 0; i < c->GetLinkCount(); ++i) {
    const CLink* l = c->GetLink(i);
    if (l == nullptr || l->m_pStart == nullptr || l->m_pEnd == nullptr) continue;
    records.emplace_back(l->m_pStart->m_pOwner->m_nIndexInParent, l->m_pStart->m_outIndex,
                         l->m_pEnd->m_pOwner->m_nIndexInParent, l->m_pEnd->m_inIndex,
                         l->m_nOutPos, l->m_nInPos);
  }
  std::sort(records.begin(), records.end());
  return records;
}

bool SameConnectors(CInst* a, CInst* b) {
  if (a->m_pSymbol == nullptr || b->m_pSymbol == nullptr ||
      a->m_pSymbol->m_nType != b->m_pSymbol->m_nType ||
      a->GetInputCount() != b->GetInputCount() || a->GetOutputCount() != b->GetOutputCount()) {
    return false;
  }
  for (int k = 0; k < a->GetInputCount(); ++k) {
    if (a->InputAt(k)->GetLinkCount() != b->InputAt(k)->GetLinkCount()) return false;
  }
  for (int k = 0; k < a->GetOutputCount(); ++k) {
    if (a->OutputAt(k)->GetLinkCount() != b->OutputAt(k)->GetLinkCount()) return false;
  }
  return true;
}

bool SameStructure(CInstCustom* a, CInstCustom* b) {
  CInstCustomContents* ca = a->m_pContents;
  CInstCustomContents* cb = b->m_pContents;
  if (ca->GetLinkCount() != cb->GetLinkCount() || ca->GetChildCount() != cb->GetChildCount()) {
    return false;
  }
  for (int i = 0; i < ca->GetChildCount(); ++i) {
    CInst* x = ca->GetChild(i);
    CInst* y = cb->GetChild(i);
    if (x == nullptr || y == nullptr) {
      if (x != y) return false;
      continue;
    }
    if (x->IsModule()) {
      if (!y->IsModule() || !SameStructure(static_cast<CInstCustom*>(x), static_cast<CInstCustom*>(y))) {
        return false;
      }
    } else if (y->IsModule() || !SameConnectors(x, y)) {
      return false;
    }
  }
  // Equal counts are not enough: edits are replayed by place, so the links
  // must join the same connectors of the same children.
  return LinkRecords(a) == LinkRecords(b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Sync ids

void CInstHandle::SetSyncId(short id) const {
  if (CInstCustom* m = AsModule()) m->m_nSyncId = id;
}

short CInstHandle::GetSyncId() const {
  CInstCustom* m = AsModule();
  return m && m->m_nSyncId > 0 ? m->m_nSyncId : 0;
}

bool CInstHandle::HasSyncId() const { return GetSyncId() > 0; }

bool CInstHandle::IsSameModuleId(const CInstHandle& other) const {
  return HasSyncId() && other.HasSyncId() && GetSyncId() == other.GetSyncId();
}

void CInstHandle::EnsureSyncId() const {
  CInstCustom* m = AsModule();
  if (m == nullptr || m->m_nSyncId > 0) return;
  if (CSynth* synth = m->GetSynth()) m->m_nSyncId = synth->NewModuleId();
}

int CInstHandle::CountSyncedCopies() const {
  CInstCustom* m = AsModule();
  return m && m->m_nSyncId > 0 ? m->CountSyncedCopies() : 0;
}

CInstHandle CInstHandle::FindSyncedAncestor() const {
  for (CInst* c = m_pInst; c != nullptr; c = c->m_pParent) {
    if (c->IsModule() && static_cast<CInstCustom*>(c)->HasSyncedCopies()) return CInstHandle(c);
  }
  return CInstHandle();
}

// ---------------------------------------------------------------------------
// Structure and places

bool CInstHandle::HasSameStructure(const CInstHandle& other) const {
  CInstCustom* a = AsModule();
  CInstCustom* b = other.AsModule();
  return a && b && SameStructure(a, b);
}

CInstHandle CInstHandle::MapIntoModule(const CInstHandle& source, const CInstHandle& target) const {
  if (m_pInst == nullptr || source.IsEmpty()) return CInstHandle();
  // The path from the component up to source, last step first.
  std::vector<int> path;
  bool done = *this == source;
  CInst* c = m_pInst;
  while (!done && c != nullptr && c->m_pParent != nullptr) {
    CInstCustom* p = kn::AsModule(c->m_pParent);
    const int index = ChildIndex(p, c);
    if (index >= 0) path.push_back(index);
    if (CInstHandle(p) == source) done = true;
    const std::array<CInstHandle, 5> hidden = HiddenParts(CInstHandle(p));
    for (size_t part = 0; part < hidden.size(); ++part) {
      if (!hidden[part].IsEmpty() && hidden[part].Inst() == c) {
        path.push_back(p->m_pContents->GetChildCount() + static_cast<int>(part));
        break;
      }
    }
    if (done) break;
    c = p;
    if (c->m_pParent == nullptr) {
      // The top of a properties module: on through the property component
      // that owns it; the root ends the walk.
      CPanelItem* item = FirstPinItem(p);
      if (item == nullptr || item->m_pOwner == nullptr) break;
      item->m_bChanged = 1;
      c = item->m_pOwner;
    }
  }
  if (!done) return CInstHandle();

  CInst* d = target.Inst();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (d == nullptr) return CInstHandle();
    if (!d->IsModule() && d->IsWinCtrlShown()) {
      auto* item = static_cast<CPanelItem*>(d->GetWinCtrl());
      if (item == nullptr) return CInstHandle();
      if (item->m_pModule == nullptr) {
        d->CreateWinCtrl();
        item->m_bChanged = 1;
      }
      d = item->m_pModule;
      if (d == nullptr) return CInstHandle();
    }
    CInstCustom* m = CInstHandle(d).AsModule();
    if (m == nullptr) return CInstHandle();
    const int n = m->m_pContents->GetChildCount();
    const int e = *it;
    if (e >= 0 && e < n) {
      d = m->m_pContents->GetChild(e);
    } else if (e >= n && e < n + 5) {
      d = HiddenParts(CInstHandle(m))[static_cast<size_t>(e - n)].Inst();
    } else {
      return CInstHandle();
    }
  }
  return CInstHandle(d);
}

bool CInstHandle::MarkPanelItemChanged() const {
  CInst* top = m_pInst;
  while (top != nullptr && top->m_pParent != nullptr) top = top->m_pParent;
  CInstCustom* module = CInstHandle(top).AsModule();
  CPanelItem* item = module ? FirstPinItem(module) : nullptr;
  if (item == nullptr) return false;
  item->m_bChanged = 1;
  return true;
}

// ---------------------------------------------------------------------------
// Hidden parts of the automatic panels

CInstHandle CInstHandle::GetAutoGUIPanel() const {
  CInstCustom* m = AsModule();
  if (m == nullptr || !m->IsAutoGUIOn() || m->GetAutoGUIPanel() == nullptr) return CInstHandle();
  return CInstHandle(m->GetAutoGUIPanel()->Inst());
}

CInstHandle CInstHandle::GetAutoPGUIPanel() const {
  CInstCustom* m = AsModule();
  if (m == nullptr || !m->IsAutoPGUIOn() || m->GetAutoPGUIPanel() == nullptr) return CInstHandle();
  return CInstHandle(m->GetAutoPGUIPanel()->Inst());
}

CInstHandle CInstHandle::GetAutoGUIWirelessIn() const {
  CInstCustom* m = AsModule();
  return CInstHandle(m && m->IsAutoGUIOn() ? m->GetAutoGUIWirelessIn() : nullptr);
}

CInstHandle CInstHandle::GetAutoGUIWirelessOut() const {
  CInstCustom* m = AsModule();
  return CInstHandle(m && m->IsAutoGUIOn() ? m->GetAutoGUIWirelessOut() : nullptr);
}

CInstHandle CInstHandle::GetAutoPGUIWirelessOut() const {
  CInstCustom* m = AsModule();
  return CInstHandle(m && m->IsAutoPGUIOn() ? m->GetAutoPGUIWirelessOut() : nullptr);
}
