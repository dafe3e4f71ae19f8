// The commit path: every change the window makes ends here as an undo action.
#include <vector>

#include "core/design_lock.h"
#include "core/synth.h"
#include "editing/action.h"
#include "editing/connector_type_action.h"
#include "editing/value_actions.h"
#include "modules/inst_custom.h"
#include "schematic/schematic_wnd.h"

// Finds the synced module whose copies have to repeat the action. A panel action starts from the
// panel's module and an action on a single selected module uses that selection itself; the rest
// start from the shown module. An empty handle means there is nothing to copy to.
CInstHandle CSchematicWnd::FindSyncSource(ModifierAction* action) const {
  const std::vector<CInstHandle>& sel = m_modifier.m_selection;
  if (action->TargetsPanelModule()) return m_guiEditor.GetModule().FindSyncedAncestor();
  if (action->TargetsSelectedModule() && sel.size() == 1) return sel.front();
  return m_modifier.GetCurrentModule().FindSyncedAncestor();
}

void CSchematicWnd::CommitAction(ModifierAction* action) {
  // The label target is dropped even when the action is null.
  m_labelTarget = CInstHandle();
  if (action == nullptr) return;
  // The whole step, its copies, relinks, re-initialisations and recompile,
  // is one change to the threads that send into the design.
  const kn::DesignLock lock;
  NotifyOwnerChanging();
  if (!action->KeepsPendingPick()) EndSyncPainter();
  std::vector<ModifierAction*> copies;
  if (action->PropagatesToSyncedModules()) {
    const CInstHandle source = FindSyncSource(action);
    // The copies are collected before the action is pushed.
    if (!source.IsEmpty()) copies = m_modifier.CollectSyncedCopies(action, source);
  }
  m_undoStack.Push(action);
  for (ModifierAction* copy : copies) m_undoStack.Push(copy);
  // The flag is read back from the stack after the pushes, not simply set to 1.
  m_modifier.SetModifiedFlag(m_undoStack.IsModified() ? 1 : 0);
  // Relinking is finished for the action and its copies before the first re-initialisation, and
  // the engine update comes once, after both.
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

// CommitAction refreshes the window only while m_bPanelKeyMove is set, so the two dialog commits
// redraw for themselves.
void CSchematicWnd::CommitColourDialog(CInstHandle inst, COLORREF before, COLORREF after) {
  CommitAction(new ActColourDialog(&m_modifier, inst, before, after));
  Refresh();
  m_modifier.UpdateNavigator(true);
}

void CSchematicWnd::CommitFileDialog(CInstHandle inst, const CString& before, const CString& after,
                                     int flags) {
  CommitAction(new ActFileDialog(&m_modifier, inst, before, after, flags));
  Refresh();
  m_modifier.UpdateNavigator(true);
}

// Takes a connector type, not a name index; the chooser converts before it calls.
void CSchematicWnd::CommitConnectorType(CInstHandle inst, int connector, int kind) {
  CommitAction(new ActChangeConnectorType(&m_modifier, inst, connector, kind));
}
