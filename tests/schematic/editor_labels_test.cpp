// Component labels in the editor: the hovered label, the edit box opened by
// a click on it, the rename committed when the edit ends (one undo step,
// none for an unchanged name), and Tab moving on to the next component.
#include "tests/schematic/editor_fixture.h"

namespace {

// Both components get a label, and the tests reach the edit box by hovering and clicking or by
// setting m_labelTarget and calling BeginLabelEdit(). The window owns one edit box that is used
// again for each rename; a non-null m_hWnd means it is open. Keys go straight to that box, where
// Return commits, Tab commits and moves on, and Escape closes. A test must therefore have the box
// open before it sends a key.
class EditorLabelsTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    m_a->m_sLabel = "alpha";
    m_b->m_sLabel = "beta";
    Paint();
  }
  // The middle of a component's label.
  CPoint Label(CInst* inst) const {
    // No view origin is subtracted here, unlike in Body(): the result is used as client pixels as
    // it stands.
    const RectF r = CInstHandle(inst).GetLabelRect(m_wnd.get(), m_root->GetZoom());
    return CPoint(static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2));
  }
  CLabelEdit& Edit() { return m_wnd->m_labelEdit; }
  void Key(UINT vk) { Edit().SendMessage(WM_KEYDOWN, vk, 0); }
};

TEST_F(EditorLabelsTest, HoverFramesANamedLabelAndAnEmptyOneOnlyWithCtrl) {
  Move(Label(m_a), 0);
  EXPECT_TRUE(m_wnd->m_bLabelHover);
  EXPECT_EQ(m_wnd->m_labelTarget, H(m_a));
  // The pointer goes from one label straight to the other, so the target must change without a
  // stop on empty space.
  Move(Label(m_b), 0);
  EXPECT_EQ(m_wnd->m_labelTarget, H(m_b)) << "the hover moves on";
  Move(Grid(60, 30), 0);
  EXPECT_FALSE(m_wnd->m_bLabelHover);

  // A label without text still has a rectangle to point at, which is why Label() works here.
  m_b->m_sLabel = "";
  Move(Label(m_b), 0);
  EXPECT_FALSE(m_wnd->m_bLabelHover);
  kn::RecordKeyState(VK_CONTROL, true);
  Move(Label(m_b), MK_CONTROL);
  EXPECT_TRUE(m_wnd->m_bLabelHover);
}

TEST_F(EditorLabelsTest, ClickOpensTheEditAndEnterRenamesAsOneUndoStep) {
  // The move makes the label the hovered one before the press arrives.
  Move(Label(m_a), 0);
  Press(Label(m_a));
  Release(Label(m_a));
  // An assertion, because the calls that follow need an existing window.
  ASSERT_NE(Edit().m_hWnd, nullptr);
  EXPECT_EQ(Edit().GetWindowTextString(), CString("alpha"));
  EXPECT_TRUE(Sel().empty()) << "a click on a label selects nothing";
  m_wnd->BeginLabelEdit();  // a second open does nothing
  Edit().SetWindowText("gamma");
  Key(VK_RETURN);
  EXPECT_EQ(Edit().m_hWnd, nullptr);
  EXPECT_EQ(m_a->m_sLabel, CString("gamma"));
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(m_a->m_sLabel, CString("alpha"));
}

TEST_F(EditorLabelsTest, UnchangedNameMakesNoStepAndTabMovesToTheNextComponent) {
  // Setting the target by hand opens the box without any mouse message.
  m_wnd->m_labelTarget = H(m_a);
  m_wnd->BeginLabelEdit();
  ASSERT_NE(Edit().m_hWnd, nullptr);
  // Tab ends the edit with "alpha" unchanged, so there is no step, and then opens the box again on
  // b.
  Key(VK_TAB);
  EXPECT_EQ(UndoDepth(), 0u);
  ASSERT_NE(Edit().m_hWnd, nullptr) << "the edit opens on the next component";
  EXPECT_EQ(m_wnd->m_labelTarget, H(m_b));
  EXPECT_EQ(Edit().GetWindowTextString(), CString("beta"));
  Edit().SetWindowText("b2");
  Key(VK_RETURN);
  EXPECT_EQ(m_b->m_sLabel, CString("b2"));
  // The one step is the change from "beta" to "b2".
  EXPECT_EQ(UndoDepth(), 1u);
  EXPECT_TRUE(m_wnd->m_labelTarget.IsEmpty());
}

TEST_F(EditorLabelsTest, SetNameRenamesTheFirstSelectedComponent) {
  // b is put first although a was added to the module first, so the order of the selection has to
  // decide.
  M().SetSelection({H(m_b), H(m_a)});
  m_wnd->RenameSelected();
  ASSERT_NE(Edit().m_hWnd, nullptr);
  EXPECT_EQ(m_wnd->m_labelTarget, H(m_b));
  Key(VK_ESCAPE);
}

TEST_F(EditorLabelsTest, EditBoxSitsOverTheLabelShiftedByTheZoom) {
  struct Case {
    float zoom;
    int shift;
  };
  // The shift is in pixels: 2 at zoom 8 and 4 at zoom 24.
  for (const Case c : {Case{8.0f, 2}, Case{24.0f, 4}}) {
    m_root->SetZoom(c.zoom);
    const RectF r = H(m_a).GetLabelRect(m_wnd.get(), c.zoom);
    m_wnd->m_labelTarget = H(m_a);
    m_wnd->BeginLabelEdit();
    ASSERT_NE(Edit().m_hWnd, nullptr);
    CRect box;
    Edit().GetWindowRect(&box);
    // GetWindowRect reports screen coordinates, while the label's rectangle is in client pixels.
    m_wnd->ScreenToClient(&box);
    // Adding 0.5 before the cast rounds to the nearest pixel: a label at 100.6 puts the box at 101
    // + 2 = 103 at zoom 8.
    EXPECT_EQ(box.left, static_cast<int>(r.X + 0.5f) + c.shift) << c.zoom;
    // The box must be closed before the next case, since BeginLabelEdit() does nothing while one
    // is open.
    Key(VK_ESCAPE);
  }
}

TEST_F(EditorLabelsTest, PanelModeOpensNoLabelEdit) {
  m_wnd->m_bEditable = false;
  Move(Label(m_a), 0);
  EXPECT_FALSE(m_wnd->m_bLabelHover);
  Press(Label(m_a));
  Release(Label(m_a));
  EXPECT_EQ(Edit().m_hWnd, nullptr);
}

}  // namespace
