// UndoStack: the history of recorded edits. It owns every action in its two
// lists. User-interface thread only; deleting actions takes the design lock
// (core/design_lock.h), since they free the components they keep.
#pragma once

#include <vector>

class Action;

class UndoStack {
 public:
  UndoStack() = default;
  virtual ~UndoStack();
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;

  // Appends the action, applies it (Do), marks it done, deletes the redo
  // list and, when no clean mark is set, marks this action. Takes ownership.
  void Push(Action* action);
  // Delete every action of the list (the clean mark is cleared first when
  // it is among them).
  void ClearRedo();
  void ClearUndo();
  void Clear();
  // False only while the design is back at the state before the clean
  // mark's action: that action is the most recently reverted one.
  bool IsModified() const;

  // Oldest first; the applied actions.
  std::vector<Action*> m_undo;
  // The reverted actions; the last is the one reverted most recently.
  std::vector<Action*> m_redo;
  Action* m_pCleanMark = nullptr;

 private:
  void DeleteAll(std::vector<Action*>& list);
};
