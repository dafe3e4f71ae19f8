// The editing library (editing/): component handles, the bases of the
// recorded edits and the undo stack. It may include the libraries below it in
// the layer order. Threads: the user-interface thread only.
//
// Action and ModifierAction: the bases of every recorded edit. An action
// records, when it is constructed, what it needs to apply its change and to
// revert it; UndoStack::Push applies it and owns it from then on.
//
// Ownership of what an edit takes out of the design follows m_bDone: an
// action never deletes what it takes out (a link or a component is only
// detached and kept whole); its destructor deletes the detached objects
// that are out of the design at that moment.
//
// User-interface thread only.
#pragma once

#include "editing/inst_handle.h"
#include "editing/modifier_services.h"
#include "platform/types.h"

class Action {
 public:
  Action() = default;
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  // Applies the change for the first time. Do must be repeatable after
  // Undo: the window applies an action while the user drags (a preview),
  // reverts it and then records it, which applies it again.
  virtual void Do() = 0;
  // Reverts it.
  virtual void Undo() = 0;
  // Applies it again after an Undo.
  virtual void Redo() { Do(); }
  virtual bool IsJoined() { return false; }

  // 1 exactly while the action's change is in the design: set by
  // UndoStack::Push, cleared by whatever reverts it. The destructor of a
  // concrete action reads it to know which detached objects it owns.
  BYTE m_bDone = 0;
};

class ModifierAction : public Action {
 public:
  // modifier: the model side of the window that makes the action, or null;
  // the action keeps the module it shows.
  ModifierAction(kn::ModifierServices* modifier, bool joined)
      : m_pModifier(modifier),
        m_bJoined(joined ? 1 : 0),
        m_module(modifier ? modifier->GetCurrentModule() : CInstHandle()) {}

  bool IsJoined() override { return m_bJoined != 0; }

  // A new action (owned by the caller) that makes the same change inside
  // target that this one makes inside source; none by default.
  virtual ModifierAction* CloneForModule(CInstHandle /*source*/, CInstHandle /*target*/) {
    return nullptr;
  }
  // The subject is the one selected module rather than the shown one.
  virtual bool TargetsSelectedModule() { return false; }
  // Recording leaves the window's pending sync pick as it is.
  virtual bool KeepsPendingPick() { return false; }
  virtual bool PropagatesToSyncedModules() { return true; }
  // The change can alter a compiled stream section.
  virtual bool NeedsAudioReset() { return false; }
  virtual bool TouchesWireless() { return false; }
  virtual bool ReservedQuery() { return true; }
  // Exactly one flag is true: after the first Do, after a Redo, after an Undo.
  virtual void ReinitAfter(bool /*afterDo*/, bool /*afterRedo*/, bool /*afterUndo*/) {}
  // The subject is the module whose panel the layout editor edits.
  virtual bool TargetsPanelModule() { return false; }
  virtual bool RelinkWirelessAfter(bool /*afterDo*/, bool /*afterRedo*/, bool /*afterUndo*/) {
    return false;
  }

  kn::ModifierServices* m_pModifier;  // not owned; may be null
  BYTE m_bJoined;
  CInstHandle m_module;
};
