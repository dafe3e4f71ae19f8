#include "editing/undo_stack.h"

#include "core/design_lock.h"
#include "editing/action.h"

UndoStack::~UndoStack() { Clear(); }

void UndoStack::Push(Action* action) {
  if (action == nullptr) return;
  m_undo.push_back(action);
  action->Do();
  action->m_bDone = 1;
  ClearRedo();
  if (m_pCleanMark == nullptr) m_pCleanMark = action;
}

void UndoStack::DeleteAll(std::vector<Action*>& list) {
  // The actions free the components they keep out of the design, which a
  // thread that sends into it may still walk (a deleted module's own).
  const kn::DesignLock lock;
  // Taken out first: a destructor that reaches the stack sees the list empty.
  std::vector<Action*> doomed;
  doomed.swap(list);
  for (Action* a : doomed) {
    if (a == m_pCleanMark) m_pCleanMark = nullptr;
    delete a;
  }
}

void UndoStack::ClearRedo() { DeleteAll(m_redo); }
void UndoStack::ClearUndo() { DeleteAll(m_undo); }

void UndoStack::Clear() {
  ClearUndo();
  ClearRedo();
}

bool UndoStack::IsModified() const {
  if (m_pCleanMark == nullptr) return !m_redo.empty();
  if (m_redo.empty()) return true;
  return m_redo.back() != m_pCleanMark;
}
