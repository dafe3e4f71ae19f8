// The commit path: every change the window makes ends here as an undo action.
#include <vector>

#include "core/synth.h"
#include "editing/action.h"
#include "editing/colour_dialog_action.h"
#include "editing/connector_type_action.h"
#include "editing/file_dialog_action.h"
#include "modules/inst_custom.h"
#include "schematic/schematic_wnd.h"

namespace {

// The module itself or its nearest ancestor with synchronised copies.
CInstCustom* SyncedAncestor(CInstCustom* module) {
  for (CInstCustom* m = module; m != nullptr; m = kn::AsModule(m->m_pParent)) {
    if (m->m_nSyncId <= 0) continue;
    CSynth* synth = m->GetSynth();
    if (synth == nullptr || synth->m_pRootModule == nullptr) continue;
    // Another module of the tree with the same id.
    bool shared = false;
    auto walk = [&](auto&& self, CInstCustom* at) -> void {
      for (int i = 0; i < at->m_pContents->GetChildCount() && !shared; ++i) {
        CInst* child = at->m_pContents->GetChild(i);
        if (child == nullptr || !child->IsModule()) continue;
        auto* cm = static_cast<CInstCustom*>(child);
        if (cm != m && cm->m_nSyncId == m->m_nSyncId) shared = true;
        self(self, cm);
      }
    };
    walk(walk, kn::AsModule(synth->m_pRootModule));
    if (shared) return m;
  }
  return nullptr;
}

}  // namespace

CInstHandle CSchematicWnd::FindSyncSource(ModifierAction* action) const {
  const std::vector<CInstHandle>& sel = m_modifier.m_selection;
  if (!action->TargetsPanelModule() && action->TargetsSelectedModule() && sel.size() == 1) {
    return sel.front();
  }
  // The layout editor's module is not part of panel mode: the search starts
  // at the shown module.
  return CInstHandle(reinterpret_cast<CInst*>(SyncedAncestor(m_modifier.GetCurrentModulePtr())));
}

void CSchematicWnd::CommitAction(ModifierAction* action) {
  m_labelTarget = CInstHandle();
  if (action == nullptr) return;
  NotifyOwnerChanging();
  if (!action->KeepsPendingPick()) EndSyncPainter();
  std::vector<ModifierAction*> copies;
  if (action->PropagatesToSyncedModules()) {
    const CInstHandle source = FindSyncSource(action);
    if (!source.IsEmpty()) copies = m_modifier.CollectSyncedCopies(action, source);
  }
  m_undoStack.Push(action);
  for (ModifierAction* copy : copies) m_undoStack.Push(copy);
  m_modifier.SetModifiedFlag(m_undoStack.IsModified() ? 1 : 0);
  action->RelinkWirelessAfter(true, false, false);
  for (ModifierAction* copy : copies) copy->RelinkWirelessAfter(true, false, false);
  action->ReinitAfter(true, false, false);
  for (ModifierAction* copy : copies) copy->ReinitAfter(true, false, false);
  if (CSynth* synth = m_modifier.GetSynth()) {
    synth->UpdateAfterChange(action->NeedsAudioReset(), false, true);
  }
  if (m_bPanelKeyMove) Refresh();
  Notify(1, kNotifyAfterChange);
}

void CSchematicWnd::CommitColourDialog(CInstHandle inst, COLORREF before, COLORREF after) {
  CommitAction(new ActColourDialog(&m_modifier, m_modifier.GetCurrentModule(), inst, before, after));
  Refresh();
  m_modifier.UpdateNavigator(true);
}

void CSchematicWnd::CommitFileDialog(CInstHandle inst, const CString& before, const CString& after,
                                     int flags) {
  CommitAction(new ActFileDialog(&m_modifier, m_modifier.GetCurrentModule(), inst, before, after, flags));
  Refresh();
  m_modifier.UpdateNavigator(true);
}

void CSchematicWnd::CommitConnectorType(CInstHandle inst, int connector, int kind) {
  CommitAction(new ActChangeConnectorType(&m_modifier, m_modifier.GetCurrentModule(), inst,
                                          connector, kind));
}
