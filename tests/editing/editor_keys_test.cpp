// The editor's keys on a real window: each key by a table (state before and
// after, the undo step restoring the design), the PC keyboard taking the
// digits and letters, and panel mode leaving every key to the engine.
#include <functional>

#include "core/synth.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "schematic/navigator_bar.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {
namespace {

// Sends key messages to a live editor window and compares the design's saved bytes, its selection,
// zoom and undo history before and after. Each test starts from the same design: component "a" at
// (10,10), a module at (40,10) with one component inside, and zoom 8. Keys act on the window's own
// modifier, so the tests select with SelectInWindow and read through Modifier(); the fixture's
// m_modifier is a separate object with its own selection.
class EditorKeysTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    m_design->SetZoom(8.0f);
    m_a = Make(m_design, Types::kFloatSub, 10, 10, "a");
    m_inner = MakeModule(m_design, 40, 10, "inner");
    Make(m_inner, Types::kFloatSub, 4, 4, "deep");
  }
  void TearDown() override {
    // The selector can be a local of the test body and is gone by now, so the pointer is dropped
    // before the window is torn down.
    m_synth.m_pPcKeyboardSelector = nullptr;
    EditorWindowFixture::TearDown();
  }
  void Key(UINT key, bool shift = false) {
    // Shift is recorded in both directions around the message, so a shifted key can't leak into
    // the next one.
    RecordKeyState(VK_SHIFT, shift);
    m_wnd->SendMessage(WM_KEYDOWN, key, 0);
    RecordKeyState(VK_SHIFT, false);
  }
  size_t Steps() const { return m_wnd->m_undoStack.m_undo.size(); }
  int Children() const { return m_design->m_pContents->GetChildCount(); }
  // The left edge of the component's grid rectangle.
  static int Left(CInst* c) {
    int x, y, w, h;
    CInstHandle(c).GetRect(&x, &y, &w, &h);
    return x;
  }
  // The component an insertion key made: it is the selection.
  CInst* Made() {
    // Null unless exactly one component is selected.
    const auto selection = Modifier().GetSelection();
    return selection.size() == 1 ? selection.front().Inst() : nullptr;
  }

  CInst* m_a = nullptr;
  CInstCustom* m_inner = nullptr;
};

// Keys that change the design: one undo step each, undone byte for byte.
TEST_F(EditorKeysTest, EditingKeysCommitOneStepEach) {
  struct Case {
    const char* name;
    UINT key;
    std::function<bool()> after;
  };
  // One count serves all rows, because each row is undone before the next starts.
  const int children = Children();
  // The expected positions all start from (10,10): Right gives x 11 and Left gives 9, not 10. Rows
  // after Delete still read m_a, so undo has to bring back the same object and not a copy.
  const Case cases[] = {
      {"Delete", VK_DELETE, [&] { return Children() == children - 1; }},
      {"Right", VK_RIGHT, [&] { return m_a->m_x == 11 && m_a->m_y == 10; }},
      {"Left", VK_LEFT, [&] { return m_a->m_x == 9; }},
      {"Up", VK_UP, [&] { return m_a->m_y == 9; }},
      {"Down", VK_DOWN, [&] { return m_a->m_y == 11; }},
      {"F inserts a Float below", 'F', [&] {
         CInst* made = Made();
         // The child count is tested first, so a key that inserted nothing fails here before made
         // is dereferenced.
         return Children() == children + 1 && made->m_pSymbol->m_nType == 11 &&
                made->m_x == Left(m_a) + 1 && Modifier().IsSelected(CInstHandle(made));
       }},
      {"M inserts a module two units in", 'M', [&] {
         CInst* made = Made();
         return made->IsModule() && made->m_x == Left(m_a) + 2;
       }},
      {"I inserts a module input flush", 'I', [&] {
         return Made()->m_x == Left(m_a);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Insertion keys move the selection to the new component, so each row selects m_a again.
    SelectInWindow({m_a});
    const std::vector<BYTE> before = Save();
    const size_t steps = Steps();
    Key(c.key);
    EXPECT_TRUE(c.after());
    // Fatal on purpose: UndoLast reverts only the newest step, so any other count would make the
    // byte comparison meaningless.
    ASSERT_EQ(Steps(), steps + 1);
    UndoLast();
    EXPECT_EQ(Save(), before);
  }
}

TEST_F(EditorKeysTest, InsertedComponentStaysInsideTheModule) {
  // Close enough to the limit of 255 that a component placed below it would run past the edge.
  m_a->m_y = 252;
  SelectInWindow({m_a});
  Key('F');
  CInst* made = Made();
  int x, y, w, h;
  made->GetRect(&x, &y, &w, &h, 1.0f);
  EXPECT_EQ(y + h, 255) << "moved up to end at the module's edge";
  // A type the shown module refuses: nothing, and the key is not taken.
  m_synth.m_pCurrentModule = m_synth.m_pRootModule;
  Modifier().ClearSelection(false);
  // Called directly because Key discards the result; 138 is Types::kModuleIn.
  EXPECT_FALSE(m_wnd->InsertComponentByKey(138)) << "no module input at the top";
}

TEST_F(EditorKeysTest, ViewKeys) {
  SelectInWindow({m_a});
  Key(VK_ESCAPE);
  EXPECT_FALSE(Modifier().HasSelection());
  Key(VK_OEM_PLUS);
  EXPECT_EQ(Modifier().GetZoom(), 9.0f);
  m_design->SetZoom(1.0f);
  Key(VK_OEM_MINUS);
  EXPECT_EQ(Modifier().GetZoom(), 1.0f) << "not below 1";
  // Moves the view away from the origin so that Home has an offset to reset.
  m_design->SetViewOffset(30.0f, 40.0f);
  Key(VK_HOME);
  EXPECT_EQ(Modifier().GetZoom(), GetSettings()->m_fDefaultZoom);
  EXPECT_EQ(Modifier().ScreenToSchematic(0, 0).X, 0.0f);
  // Zooming, scrolling and deselecting leave no undo step.
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty());
}

TEST_F(EditorKeysTest, DigitsGoToPathLevels) {
  CNavigatorBar bar;
  bar.Layout(300, 40);
  Modifier().SetNavigator(&bar);
  SelectInWindow({m_inner});
  ASSERT_TRUE(m_wnd->EnterSelectedModule());
  ASSERT_EQ(Modifier().GetPath().size(), 3u);  // top, design, inner
  Key('1');
  EXPECT_EQ(m_synth.m_pCurrentModule, m_synth.m_pRootModule) << "1 is the top";
  EXPECT_EQ(Modifier().GetSelection(), std::vector<CInstHandle>{CInstHandle(m_design)});
  Key('9');
  // The path outlives the jump to the top: all three levels stay reachable, and 9 is clamped to
  // the third.
  EXPECT_EQ(m_synth.m_pCurrentModule, m_inner) << "past the end: the deepest";
  Key('2');
  EXPECT_EQ(m_synth.m_pCurrentModule, m_design);
  // The bar counts from 0 and the keys from 1, so key 2 is index 1.
  EXPECT_EQ(bar.GetCurrent(), 1);
  // PageDown steps forward along the path when no module is selected.
  Modifier().ClearSelection(false);
  Key(VK_NEXT);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_inner);
  // The bar is a local, so it is detached before it goes out of scope.
  Modifier().SetNavigator(nullptr);
}

TEST_F(EditorKeysTest, PcKeyboardTakesDigitsAndLetters) {
  // A bare component without module or symbol; it only has to make the selector pointer non-null.
  CInst selector(&m_synth, nullptr, nullptr, 0, 0);
  m_synth.m_pPcKeyboardSelector = &selector;
  SelectInWindow({m_a});
  const int children = Children();
  // Without a selector F would insert a component and 1 would go to the top, as the tests above
  // show.
  Key('F');
  Key('1');
  EXPECT_EQ(Children(), children);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_design);
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty());
}

TEST_F(EditorKeysTest, PanelModeRunsNoEditorKey) {
  m_wnd->m_bEditable = false;
  SelectInWindow({m_a});
  const std::vector<BYTE> before = Save();
  for (UINT key : {UINT(VK_DELETE), UINT(VK_RIGHT), UINT('F'), UINT(VK_ESCAPE), UINT(VK_OEM_PLUS)}) {
    Key(key);
  }
  // Covers Delete, Right and F; the two checks below cover Escape and plus.
  EXPECT_EQ(Save(), before);
  EXPECT_TRUE(Modifier().HasSelection());
  EXPECT_EQ(Modifier().GetZoom(), 8.0f);
  EXPECT_EQ(m_synth.m_keyDown[static_cast<int>('F')], 1) << "the engine still hears the key";
}

}  // namespace
}  // namespace kn::test
