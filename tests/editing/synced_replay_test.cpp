// An edit recorded inside one of several synchronised modules is replayed
// in the others, and undoing the recorded steps returns every module to
// its bytes; modules wired differently are no copies of one another.
#include "editing/component_actions.h"
#include "editing/link_actions.h"
#include "editing/value_actions.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {
namespace {

class SyncedReplayTest : public EditorWindowFixture {
 public:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    for (int i = 0; i < 3; ++i) m_copies.push_back(Build(2 + 30 * i));
    for (CInstCustom* m : m_copies) m->m_nSyncId = 5;
    m_synth.m_pCurrentModule = m_copies[0];
  }
  // A module: a Float input pin feeding a subtraction, a Float box and a
  // String box, and a colour.
  CInstCustom* Build(int x) {
    CInstCustom* m = MakeModule(m_design, x, 2, "copy");
    CInst* pin = Make(m, Types::kFloatIn, 1, 2, "x");
    CInst* sub = Make(m, Types::kFloatSub, 10, 2, "sub");
    Make(m, Types::kFloatBox, 10, 10, "box");
    Make(m, Types::kStringBox, 10, 16, "file");
    Make(m, Types::kColour, 10, 22, "colour");
    Link(pin, 0, sub, 0);
    Settle(m);
    return m;
  }
  CInst* Child(int module, int i) { return m_copies[static_cast<size_t>(module)]->m_pContents->GetChild(i); }
  std::vector<std::vector<BYTE>> SaveCopies() {
    std::vector<std::vector<BYTE>> out;
    for (CInstCustom* m : m_copies) out.push_back(SaveModule(m));
    return out;
  }
  // Reverts what the last recording pushed, newest first.
  void UndoAll() {
    auto& undo = m_wnd->m_undoStack.m_undo;
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
      (*it)->Undo();
      (*it)->m_bDone = 0;
      m_wnd->m_undoStack.m_redo.push_back(*it);
    }
    undo.clear();
  }
  std::vector<CInstCustom*> m_copies;
};

TEST_F(SyncedReplayTest, ValueEditsReachEveryCopy) {
  const auto before = SaveCopies();
  m_wnd->CommitAction(new ActChangeEdit(&Modifier(), CInstHandle(Child(0, 2)), "0", "4.5"));
  m_wnd->CommitAction(new ActFileDialog(&Modifier(), CInstHandle(Child(0, 3)), "", "take.wav", 0));
  m_wnd->CommitAction(new ActColourDialog(&Modifier(), CInstHandle(Child(0, 4)), 0, 0x00FF8000));
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 9u) << "each edit and its two copies";
  EXPECT_FALSE(m_wnd->m_undoStack.m_undo[0]->IsJoined());
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo[1]->IsJoined());
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo[2]->IsJoined());
  const auto after = SaveCopies();
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The copies' records differ from the first only by their position.
    std::unique_ptr<CPtrArray> box(Child(i, 2)->GetData());
    EXPECT_EQ(*static_cast<CString*>(box->GetAt(0)), CString("4.5"));
    std::unique_ptr<CPtrArray> file(Child(i, 3)->GetData());
    EXPECT_EQ(*static_cast<CString*>(file->GetAt(0)), CString("take.wav"));
    EXPECT_NE(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]);
  }
  UndoAll();
  EXPECT_EQ(SaveCopies(), before);
}

TEST_F(SyncedReplayTest, DeleteAndLinksReplayedAndUndone) {
  const auto before = SaveCopies();
  SelectInWindow({Child(0, 1)});
  m_wnd->CommitAction(new ActDeleteSelected(&Modifier()));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_copies[static_cast<size_t>(i)]->m_pContents->GetChildCount(), 4);
  UndoAll();
  EXPECT_EQ(SaveCopies(), before);
  m_wnd->CommitAction(new ActCreateNewLink(&Modifier(), CInstHandle(Child(0, 1)), 2,
                                           CInstHandle(Child(0, 1)), 1, false, false));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_copies[static_cast<size_t>(i)]->m_pContents->GetLinkCount(), 2);
  UndoAll();
  EXPECT_EQ(SaveCopies(), before);
}

TEST_F(SyncedReplayTest, OnlyModulesWithTheSameIdReceiveCopies) {
  m_copies[2]->m_nSyncId = 6;
  m_wnd->CommitAction(new ActChangeEdit(&Modifier(), CInstHandle(Child(0, 2)), "0", "1"));
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 2u);
  // A module wired differently is no copy, whatever its counts.
  EXPECT_TRUE(CInstHandle(m_copies[0]).HasSameStructure(CInstHandle(m_copies[2])));
  Link(Child(2, 0), 0, Child(2, 1), 1);
  Link(Child(0, 1), 0, Child(0, 1), 1);
  EXPECT_FALSE(CInstHandle(m_copies[0]).HasSameStructure(CInstHandle(m_copies[2])));
}

}  // namespace
}  // namespace kn::test
