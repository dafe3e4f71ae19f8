// What single actions record and answer beyond the byte-exact table: the
// link that Undo takes back, the saved text of an edit box, the module
// that a repeated Do reuses, the objects a destructor deletes, the kinds a
// wireless relink receives, and the queries of the recording protocol.
#include "editing/component_actions.h"
#include "editing/link_actions.h"
#include "editing/panel_actions.h"
#include "editing/sync_action.h"
#include "editing/value_actions.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// Puts two subtract components into the shown module before each test. Child counts in the tests
// therefore start at two.
class ActionBehaviourTest : public EditingFixture {
 public:
  void SetUp() override {
    EditingFixture::SetUp();
    a = Make(m_design, Types::kFloatSub, 2, 2, "a");
    b = Make(m_design, Types::kFloatSub, 12, 2, "b");
  }
  CInst *a, *b;
};

// A create that made nothing takes nothing back: the input's existing link
// stays.
TEST_F(ActionBehaviourTest, FailedCreateUndoesNothing) {
  CLink* existing = Link(a, 0, b, 0);
  CInstCustom* other = MakeModule(m_design, 40, 40, "other");
  CInst* outside = Make(other, Types::kFloatSub, 2, 2);
  // With the last argument false, 2 counts over all connectors: the two inputs come first, so it
  // means the first output. The source sits in another module, which is what makes Do refuse the
  // link.
  ActCreateNewLink create(&m_modifier, CInstHandle(outside), 2, CInstHandle(b), 0, false, false);
  const std::vector<BYTE> before = Save();
  create.Do();
  EXPECT_EQ(create.m_pLink, nullptr) << "a link across modules is refused";
  // The target input already has a link from a. Undo has to go by the link the action made, here
  // null; going by the input alone would remove the wrong one.
  create.Undo();
  EXPECT_EQ(b->InputAt(0)->GetLink(0), existing);
  EXPECT_EQ(Save(), before);
}

TEST_F(ActionBehaviourTest, UndoingALinkIntoAFloatBoxRestoresItsNumber) {
  CInst* box = Make(m_design, Types::kFloatBox, 30, 2, "box");
  CString typed = "3.25";
  CPtrArray data;
  data.Add(&typed);
  box->SetData(&data);
  // The constructor already saves the box's text, before Do lets the link drive the number. The
  // last argument true makes the output index relative, so output 0 becomes connector 2.
  ActCreateNewLink create(&m_modifier, CInstHandle(a), 0, CInstHandle(box), 0, false, true);
  EXPECT_TRUE(create.m_bSavedData);
  EXPECT_EQ(create.OutputConnector(), 2) << "relative: the output's own index";
  create.Do();
  ASSERT_NE(create.m_pLink, nullptr);
  create.Undo();
  std::unique_ptr<CPtrArray> after(box->GetData());
  EXPECT_EQ(*static_cast<CString*>(after->GetAt(0)), CString("3.25"));
}

// Do, Undo and Do again (the preview protocol) make one module, not two.
TEST_F(ActionBehaviourTest, MakeModuleReusesTheModuleOfTheFirstDo) {
  Link(a, 0, b, 0);
  Select({a, b});
  // The action is given no list of components; it takes the modifier's selection, so Select has to
  // come first.
  ActmakeModule make(&m_modifier);
  make.Do();
  ASSERT_EQ(make.m_newModules.size(), 1u);
  // Kept to compare identity: the second Do must bring back this very module, since later actions
  // may hold handles to it.
  const CInstHandle module = make.m_newModules.front();
  make.Undo();
  make.Do();
  EXPECT_EQ(make.m_newModules.size(), 1u);
  EXPECT_EQ(make.m_newModules.front(), module);
  int modules = 0;
  for (int i = 0; i < m_design->m_pContents->GetChildCount(); ++i) {
    modules += m_design->m_pContents->GetChild(i)->IsModule() ? 1 : 0;
  }
  EXPECT_EQ(modules, 1);
  EXPECT_EQ(m_design->m_pContents->GetChildCount(), 1) << "the chosen components are out";
  make.m_bDone = 1;  // the destructor deletes the chosen components only
}

TEST_F(ActionBehaviourTest, DropItemsDeletesItsItemsOnlyWhileTheyAreOut) {
  CInst* dropped = Make(m_design, Types::kFloatSub, 30, 30, "new");
  {
    // The inner scope ends the action's life before the count, because the destructor is what
    // decides whether the item is deleted.
    ActDropItems drop(&m_modifier, {CInstHandle(dropped)});
    drop.Do();
    // Do does not set this flag itself here, so the test marks the action as applied. The
    // destructor then leaves the item in the module, giving a, b and the dropped one.
    drop.m_bDone = 1;
  }
  EXPECT_EQ(m_design->m_pContents->GetChildCount(), 3) << "applied: the item stays";
  {
    ActDropItems drop(&m_modifier, {CInstHandle(dropped)});
    drop.Do();
    // The item is out of the module and m_bDone is not set, so the action owns it and its
    // destructor deletes it. The pointer dropped must not be used after this scope.
    drop.Undo();
  }
  EXPECT_EQ(m_design->m_pContents->GetChildCount(), 2) << "undone: the action deleted it";
}

TEST_F(ActionBehaviourTest, DeletingALinkToAWirelessOutputRecordsBothKinds) {
  CInst* out = Make(m_design, Types::kWirelessOut, 30, 2, "w");
  Link(a, 0, out, 0);
  ASSERT_EQ(out->InputAt(0)->GetType(), kKindFloat);
  // The kind before is read in the constructor, while the link still exists. The kind after is
  // unknown until the link is gone, so it stays -1 until Do fills it in.
  ActDeleteLink remove(&m_modifier, CInstHandle(a), 2, CInstHandle(out), 0);
  EXPECT_EQ(remove.m_kinds.m_nTargetKindBefore, kKindFloat);
  EXPECT_EQ(remove.m_kinds.m_nTargetKindAfter, -1);
  EXPECT_TRUE(remove.TouchesWireless());
  remove.Do();
  EXPECT_EQ(remove.m_kinds.m_nTargetKindAfter, out->InputAt(0)->GetType());
  EXPECT_TRUE(remove.RelinkWirelessAfter(true, false, false));
  remove.m_bDone = 1;
}

TEST_F(ActionBehaviourTest, DeleteTopLinkWithoutLinksRecordsNone) {
  // Input 0 of b has no link, so m_pLink stays null through Do and Undo. Undo must then put
  // nothing back, and the wireless query has to answer without a link.
  ActDeleteTopLink remove(&m_modifier, CInstHandle(b), 0);
  const std::vector<BYTE> before = Save();
  remove.Do();
  remove.Undo();
  EXPECT_EQ(remove.m_pLink, nullptr);
  EXPECT_FALSE(remove.TouchesWireless());
  EXPECT_EQ(Save(), before);
}

// The actions are only constructed and asked, never done, so empty handles and empty lists are
// enough for most of them.
TEST_F(ActionBehaviourTest, RecordingQueries) {
  EXPECT_TRUE(ActMoveLinkPos(&m_modifier, CInstHandle(b), 0, -1, 0).IsJoined());
  ActCreateNewLink second(&m_modifier, CInstHandle(a), 0, CInstHandle(b), 1, true, true);
  EXPECT_TRUE(second.IsJoined()) << "every link after the first of one gesture";
  ActChangeSync sync(&m_modifier, {}, 3, true);
  EXPECT_TRUE(sync.KeepsPendingPick());
  EXPECT_FALSE(sync.PropagatesToSyncedModules());
  // Goes with the answer above: an action that is not carried over to synced modules has no clone
  // to offer for them.
  EXPECT_EQ(sync.CloneForModule(CInstHandle(m_design), CInstHandle(m_design)), nullptr);
  EXPECT_TRUE(ActToggleAutoGUI(&m_modifier, CInstHandle()).TargetsSelectedModule());
  EXPECT_TRUE(ActOffsetGuiSelection(&m_modifier, {}, 1, 1).TargetsPanelModule());
  // Changing a component's code needs the audio reset, while changing the text of an edit box,
  // below, does not.
  EXPECT_TRUE(ActChangeCode(&m_modifier, CInstHandle(a), "", "x").NeedsAudioReset());
  EXPECT_FALSE(ActChangeEdit(&m_modifier, CInstHandle(a), "", "x").NeedsAudioReset());
}

TEST_F(ActionBehaviourTest, ChangeSyncRestoresEachOwnId) {
  CInstCustom* m1 = MakeModule(m_design, 20, 20, "1");
  CInstCustom* m2 = MakeModule(m_design, 30, 20, "2");
  CInstCustom* m3 = MakeModule(m_design, 40, 20, "3");
  // Three different starting ids, 4, 9 and the untouched 0 of m3, show that Undo restores each
  // module's own id. One common saved value could not pass.
  m1->m_nSyncId = 4;
  m2->m_nSyncId = 9;
  ActChangeSync sync(&m_modifier, {CInstHandle(m1), CInstHandle(m2), CInstHandle(m3)}, 12, false);
  sync.Do();
  EXPECT_EQ(m3->m_nSyncId, 12);
  sync.Undo();
  EXPECT_EQ(m1->m_nSyncId, 4);
  EXPECT_EQ(m2->m_nSyncId, 9);
  EXPECT_EQ(m3->m_nSyncId, 0);
}

TEST_F(ActionBehaviourTest, LayoutActionsWithoutAModifierDoNothing) {
  CInstCustom* m = MakeModule(m_design, 20, 20, "m");
  CInst* root = Make(m, Types::kModuleGui, 1, 1);
  // Taken after the module and its panel component are made, so any difference later comes from
  // the actions alone.
  const std::vector<BYTE> before = Save();
  ActOffsetGuiSelection offset(nullptr, {CGuiObjectHandle(root)}, 8, 8);
  offset.Do();
  ActResizeSelected resize(nullptr, {0, 0, 4, 4}, {0, 0, 9, 9});
  resize.Do();
  EXPECT_EQ(Save(), before);
  // A new width below one grid unit changes nothing either.
  ActResizeGuiObject small(&m_modifier, CGuiObjectHandle(root), 0.5f, 4.0f);
  small.Do();
  EXPECT_EQ(Save(), before);
}

}  // namespace
}  // namespace kn::test
