// The commit path: notifications in order, the undo stack, the modified
// flag, synchronised copies and the after-commit hooks.
#include "core/statics.h"
#include "editing/action.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// A test action that logs its calls into one shared log.
class LoggedAction : public ModifierAction {
 public:
  // The log pointer is shared with every clone, so one vector records the calls of an action and
  // its copies in the order in which they happen.
  LoggedAction(CSchematicModifier* m, std::vector<std::string>* log, std::string name)
      : ModifierAction(m, false), m_log(log), m_name(std::move(name)) {}
  void Do() override { m_log->push_back(m_name + ":do"); }
  void Undo() override { m_log->push_back(m_name + ":undo"); }
  // The target's label goes into the clone's name, so an entry such as "a@B:do" tells which
  // module's copy ran. m_bKeepsPick is not carried over: a clone answers false.
  ModifierAction* CloneForModule(CInstHandle, CInstHandle target) override {
    auto* copy = new LoggedAction(static_cast<CSchematicModifier*>(m_pModifier), m_log,
                                  m_name + "@" + std::string(target.GetLabel()));
    return copy;
  }
  bool KeepsPendingPick() override { return m_bKeepsPick; }
  bool RelinkWirelessAfter(bool, bool, bool) override {
    m_log->push_back(m_name + ":relink");
    return true;
  }
  void ReinitAfter(bool, bool, bool) override { m_log->push_back(m_name + ":reinit"); }

  bool m_bKeepsPick = false;

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

class CommitTest : public SchematicFixture {
 protected:
  // The tests hand the new action to CommitAction and do not delete it; afterwards the same
  // pointer sits in the undo stack.
  LoggedAction* Make(const char* name) {
    return new LoggedAction(&m_wnd->m_modifier, &m_actions, name);
  }
  std::vector<std::string> m_actions;
};

TEST_F(CommitTest, OwnerHearsBeforeAndAfterAndTheDocumentIsModified) {
  m_wnd->m_labelTarget = CInstHandle(m_first);
  m_wnd->CommitAction(Make("a"));
  EXPECT_EQ(m_view.notes, (std::vector<ViewProbe::Note>{{1, 0}, {1, 1}}));
  // Both hooks run within CommitAction, after Do, and relinking comes before reinitialising.
  EXPECT_EQ(m_actions, (std::vector<std::string>{"a:do", "a:relink", "a:reinit"}));
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  EXPECT_EQ(m_synth.m_bModified, 1);
  EXPECT_TRUE(m_wnd->m_labelTarget.IsEmpty());
}

TEST_F(CommitTest, NullActionOnlyEmptiesTheLabelTarget) {
  m_wnd->m_labelTarget = CInstHandle(m_first);
  m_wnd->CommitAction(nullptr);
  EXPECT_TRUE(m_wnd->m_labelTarget.IsEmpty());
  EXPECT_TRUE(m_view.notes.empty());
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty());
}

TEST_F(CommitTest, SynchronisedCopiesArePushedAfterTheActionAndHookedInOrder) {
  // The shown module is one of three modules sharing a sync id.
  CInstCustom* top = m_root.get();
  // The holder must be added before A, since the expected order of the clones follows the order of
  // the children. It gets no sync id of the group: the walk passes through it to reach B, but the
  // log has no entry for it.
  CInstCustom* holder = AddModule(top, 40, 40, "holder");
  CInstCustom* shown = AddModule(holder, 1, 1, "shown");
  CInstCustom* copyA = AddModule(top, 60, 40, "A");
  CInstCustom* copyB = AddModule(holder, 20, 1, "B");
  shown->m_nSyncId = copyA->m_nSyncId = copyB->m_nSyncId = 7;
  CInstCustom* const engineTop = kn::AsModule(m_synth.m_pRootModule);
  m_synth.m_pRootModule = top;
  m_synth.m_pCurrentModule = shown;
  LoggedAction* action = Make("a");
  m_wnd->CommitAction(action);
  // Put back before the checks, because a failing ASSERT_EQ leaves the test body at once and would
  // skip a later restore.
  m_synth.m_pRootModule = engineTop;
  // Depth first from the top: A is a child of the top module, B lies inside
  // the holder, which comes first among the top module's children.
  EXPECT_EQ(m_actions, (std::vector<std::string>{"a:do", "a@B:do", "a@A:do", "a:relink",
                                                 "a@B:relink", "a@A:relink", "a:reinit",
                                                 "a@B:reinit", "a@A:reinit"}));
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 3u);
  EXPECT_EQ(m_wnd->m_undoStack.m_undo[0], action);
  // Only the clones carry the joined mark; the action that started the commit does not, which
  // tells where the group begins in the stack.
  EXPECT_FALSE(m_wnd->m_undoStack.m_undo[0]->IsJoined());
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo[1]->IsJoined());
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo[2]->IsJoined());
  EXPECT_EQ(m_view.notes.size(), 2u) << "one pair of notifications for the whole commit";
}

TEST_F(CommitTest, SyncPainterModeEndsUnlessTheActionKeepsIt) {
  m_wnd->m_bSyncPainter = true;
  LoggedAction* keeps = Make("k");
  // The flag has to be set before the commit, which asks for it. The keeping action also has to go
  // first: the second commit turns the mode off, and nothing here turns it on again.
  keeps->m_bKeepsPick = true;
  m_wnd->CommitAction(keeps);
  EXPECT_TRUE(m_wnd->m_bSyncPainter);
  m_wnd->CommitAction(Make("e"));
  EXPECT_FALSE(m_wnd->m_bSyncPainter);
}

}  // namespace
