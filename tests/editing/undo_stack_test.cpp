// The undo stack and the action base: recording, the clean mark, deleting
// the redo list, and the preview protocol (Do, Undo, then a recording).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/action.h"
#include "editing/undo_stack.h"

namespace {

// A test action on a shared value: Do adds its amount, Undo takes it away,
// and the log names every call; the destructor logs whether the action
// owned its change (m_bDone).
class AddAction : public ModifierAction {
 public:
  AddAction(int* value, int amount, std::vector<std::string>* log, const char* name)
      : ModifierAction(nullptr, false),
        m_value(value), m_amount(amount), m_log(log), m_name(name) {}
  ~AddAction() override { m_log->push_back(m_name + (m_bDone ? ":deleted-done" : ":deleted")); }
  void Do() override {
    *m_value += m_amount;
    m_log->push_back(m_name + ":do");
  }
  void Undo() override {
    *m_value -= m_amount;
    m_log->push_back(m_name + ":undo");
  }

 private:
  int* m_value;
  int m_amount;
  std::vector<std::string>* m_log;
  std::string m_name;
};

class UndoStackTest : public ::testing::Test {
 protected:
  AddAction* Make(int amount, const char* name) { return new AddAction(&m_value, amount, &m_log, name); }
  // What a stepping command does: the newest action goes to the redo list.
  void StepBack() {
    Action* a = m_stack.m_undo.back();
    m_stack.m_undo.pop_back();
    a->Undo();
    a->m_bDone = 0;
    m_stack.m_redo.push_back(a);
  }

  int m_value = 0;
  std::vector<std::string> m_log;
  UndoStack m_stack;
};

TEST_F(UndoStackTest, PushAppliesMarksDoneAndSetsTheFirstCleanMark) {
  AddAction* a = Make(5, "a");
  m_stack.Push(a);
  EXPECT_EQ(m_value, 5);
  EXPECT_EQ(a->m_bDone, 1);
  EXPECT_EQ(m_stack.m_pCleanMark, a);
  EXPECT_TRUE(m_stack.IsModified());
  AddAction* b = Make(2, "b");
  m_stack.Push(b);
  EXPECT_EQ(m_stack.m_pCleanMark, a) << "the mark stays with the first action";
  EXPECT_EQ(m_stack.m_undo, (std::vector<Action*>{a, b}));
  EXPECT_TRUE(m_stack.IsModified());
}

TEST_F(UndoStackTest, IsModifiedFollowsTheCleanMarkThroughTheRedoList) {
  m_stack.Push(Make(1, "a"));
  m_stack.Push(Make(2, "b"));
  StepBack();  // b reverted
  EXPECT_TRUE(m_stack.IsModified()) << "the last reverted action is not the mark";
  StepBack();  // a reverted: back before the mark's action
  EXPECT_FALSE(m_stack.IsModified());
  EXPECT_EQ(m_value, 0);
}

TEST_F(UndoStackTest, PushDeletesTheRedoListAndDropsAMarkAmongIt) {
  m_stack.Push(Make(1, "a"));
  StepBack();
  m_log.clear();
  m_stack.Push(Make(10, "b"));
  EXPECT_EQ(m_log, (std::vector<std::string>{"b:do", "a:deleted"}))
      << "the reverted action dies without owning its change";
  EXPECT_TRUE(m_stack.m_redo.empty());
  EXPECT_EQ(m_value, 10);
  // The mark went with a, so b is the new first recorded action.
  EXPECT_EQ(m_stack.m_pCleanMark, m_stack.m_undo.back());
}

TEST_F(UndoStackTest, WithoutMarkModifiedExactlyWhileTheRedoListHoldsActions) {
  m_stack.Push(Make(1, "a"));
  m_stack.ClearUndo();
  EXPECT_EQ(m_stack.m_pCleanMark, nullptr);
  EXPECT_FALSE(m_stack.IsModified());
  m_stack.m_redo.push_back(Make(3, "r"));
  EXPECT_TRUE(m_stack.IsModified());
}

TEST_F(UndoStackTest, ClearDeletesBothListsOwningWhatIsDone) {
  m_stack.Push(Make(1, "a"));
  m_stack.Push(Make(1, "b"));
  StepBack();
  m_log.clear();
  m_stack.Clear();
  EXPECT_EQ(m_log, (std::vector<std::string>{"a:deleted-done", "b:deleted"}));
  EXPECT_EQ(m_stack.m_pCleanMark, nullptr);
}

TEST_F(UndoStackTest, PreviewRevertedThenRecordedLeavesOneApplication) {
  AddAction* preview = Make(4, "p");
  preview->Do();
  preview->Undo();
  m_stack.Push(preview);
  EXPECT_EQ(m_value, 4);
  EXPECT_EQ(preview->m_bDone, 1);
}

TEST(ModifierActionTest, BaseAnswers) {
  struct Plain : ModifierAction {
    Plain() : ModifierAction(nullptr, true) {}
    void Do() override {}
    void Undo() override {}
  } a;
  EXPECT_TRUE(a.IsJoined());
  EXPECT_TRUE(a.m_module.IsEmpty()) << "no modifier: no module";
  EXPECT_TRUE(a.PropagatesToSyncedModules());
  EXPECT_TRUE(a.ReservedQuery());
  EXPECT_FALSE(a.TargetsSelectedModule() || a.KeepsPendingPick() || a.NeedsAudioReset() ||
               a.TouchesWireless() || a.TargetsPanelModule());
  EXPECT_FALSE(a.RelinkWirelessAfter(true, false, false));
  EXPECT_EQ(a.CloneForModule(CInstHandle(), CInstHandle()), nullptr);
}

}  // namespace
