// The module-button strip below the selection through synthetic mouse
// messages: the hover and its tooltip at chosen pixels, a press and release
// over a button running it (one undo step), "Set Name" opening the label
// edit, the bar drawn in the overlay and held by the selection's drawing
// area; panel mode reaches none of it.
#include <QImage>

#include <cstdlib>

#include "tests/schematic/editor_fixture.h"

namespace {

class ModuleButtonStripTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    m_a->m_sLabel = "alpha";
    M().SetSelection({H(m_a)});  // buttons 0 "Delete", 1 "Set Name", 3 "Make Module"
    Paint();
  }
  // The client pixel at (dx, dy) from the top-left corner of button i.
  CPoint Button(int i, int dx = 8, int dy = 8) {
    const RectF r = M().GetModuleButtonRect(i);
    const PointF p = M().SchematicToScreen(r.X + static_cast<float>(dx), r.Y + static_cast<float>(dy));
    return CPoint(static_cast<int>(p.X), static_cast<int>(p.Y));
  }
  // The selection rectangle the bar hangs from, in client pixels.
  RectF Strip() {
    const RectF s = M().GetSelectionRect(true);
    return M().SchematicToScreenRect(s.X, s.Y, s.Width, s.Height);
  }
  static bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
  }
  // The component is a child of the shown module.
  bool Shown(CInst* inst) const {
    for (int i = 0; i < m_root->m_pContents->GetChildCount(); ++i) {
      if (m_root->m_pContents->GetChild(i) == inst) return true;
    }
    return false;
  }
  void Click(CPoint p) {
    Move(p, 0);
    Press(p);
    Release(p);
  }
};

TEST_F(ModuleButtonStripTest, HoverAtChosenPixelsShowsTheButtonAndItsTip) {
  struct Case {
    const char* name;
    CPoint at;
    int button;
    const char* tip;
  };
  const Case cases[] = {
      {"first button's top-left pixel", Button(0, 0, 0), 0, "Delete"},
      {"middle of the second", Button(1), 1, "Set Name"},
      {"last pixel of the third", Button(2, 15, 15), 2, "Make Module"},
      {"left of the first", Button(0, -1, 8), -1, nullptr},
      {"below the strip", Button(1, 8, 16), -1, nullptr},
      {"past the last", Button(3), -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Move(c.at, 0);
    EXPECT_EQ(m_wnd->m_nHoverButton, c.button);
    if (c.tip == nullptr) {
      EXPECT_EQ(m_wnd->m_rcButtonStrip.Width, 0.0f);
      continue;
    }
    EXPECT_EQ(m_wnd->m_tipText, CString(c.tip));
    const RectF r = M().GetModuleButtonRect(c.button);
    EXPECT_EQ(m_wnd->m_rcButtonStrip.X, M().SchematicToScreen(r.X, r.Y).X);
    EXPECT_EQ(m_wnd->m_rcButtonStrip.Width, r.Width);
  }
}

TEST_F(ModuleButtonStripTest, PressAndReleaseOverAButtonRunItAsOneStep) {
  // A press over "Delete" released elsewhere runs nothing.
  Move(Button(0), 0);
  Press(Button(0));
  Release(Grid(45, 33));
  EXPECT_TRUE(Shown(m_a));
  EXPECT_EQ(UndoDepth(), 0u);

  Click(Button(0));
  EXPECT_FALSE(Shown(m_a)) << "deleted";
  EXPECT_TRUE(Sel().empty());
  ASSERT_EQ(UndoDepth(), 1u);
  EXPECT_EQ(m_wnd->m_nHoverButton, -1);
  // The double click that may follow the button is not the editor's.
  EXPECT_TRUE(m_wnd->m_bButtonDblClk);
  Send(WM_LBUTTONDBLCLK, Button(0), MK_LBUTTON);
  EXPECT_FALSE(m_wnd->m_bButtonDblClk);
  Undo();
  EXPECT_TRUE(Shown(m_a));
}

TEST_F(ModuleButtonStripTest, SetNameOpensTheLabelEditAndRenamesAsOneStep) {
  Click(Button(1));
  ASSERT_NE(m_wnd->m_labelEdit.m_hWnd, nullptr);
  EXPECT_EQ(m_wnd->m_labelTarget, H(m_a));
  EXPECT_EQ(m_wnd->m_labelEdit.GetWindowTextString(), CString("alpha"));
  EXPECT_EQ(UndoDepth(), 0u) << "opening the edit changes nothing";
  m_wnd->m_labelEdit.SetWindowText("omega");
  m_wnd->m_labelEdit.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(m_wnd->m_labelEdit.m_hWnd, nullptr);
  EXPECT_EQ(m_a->m_sLabel, CString("omega"));
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(m_a->m_sLabel, CString("alpha"));
}

TEST_F(ModuleButtonStripTest, BarIsDrawnBelowTheSelection) {
  const float z = M().GetZoom();
  const RectF s = Strip();
  // In the bar left of the first icon, off the grid lines.
  const int x = static_cast<int>(s.X) + 3;
  const int y = static_cast<int>(s.GetBottom() + z) + 1;
  ASSERT_NE(x % 8, 0);
  ASSERT_NE(y % 8, 0);
  const QImage selected = Paint();
  EXPECT_TRUE(Near(selected.pixel(x, y), Blend(0xAAFFFFFF, 0xFFC4C4C4))) << std::hex << selected.pixel(x, y);
  // The cross of "Delete" through the first icon's centre.
  const CPoint cross = Button(0);
  EXPECT_LT(qRed(selected.pixel(cross.x, cross.y)), 0x90) << std::hex << selected.pixel(cross.x, cross.y);
  M().ClearSelection(true);
  EXPECT_EQ(Paint().pixel(x, y), 0xFFC4C4C4u) << "no bar without a selection";
}

TEST_F(ModuleButtonStripTest, DrawingAreaHoldsTheBarUnderAWideLabel) {
  // A label much wider than the body reaches left of it: the bar still
  // hangs from the body and the drawing area covers all of it.
  m_a->m_sLabel = "a label much wider than its component";
  const float z = M().GetZoom();
  const RectF s = M().GetSelectionRect(true);
  const RectF draw = M().GetSelectionDrawRect(true);
  const float n = static_cast<float>(M().GetModuleButtons().size());
  ASSERT_LT(M().GetComponentsRect(Sel(), true, true).X, s.X - 2 * z);
  EXPECT_LE(draw.X, s.X);
  EXPECT_GE(draw.GetRight(), s.X + z * (2 * n + 1.5f) + z / 8) << "the bar's right end";
  EXPECT_GE(draw.GetBottom(), s.GetBottom() + 2 * z + 2 + z / 8) << "the bar's bottom";
  const CRect window = m_wnd->GetSelectionRect(true);
  EXPECT_GE(window.bottom, static_cast<int>(Strip().GetBottom() + 2 * z + 2));
}

TEST_F(ModuleButtonStripTest, PreviewOfTheFourthButtonGreysTheComponentsThatAreNoModules) {
  // A module and a component: 0 "Delete", 3 "Make Module", 4 "Link
  // Selected", 5 "Add to Toolbox", ...
  M().SetSelection({H(m_a), H(m_design)});
  ASSERT_GE(M().GetModuleButtons().size(), 4u);
  const CPoint inA = Body(m_a);
  const QImage plain = Paint();
  Move(Button(3), 0);
  ASSERT_EQ(m_wnd->m_nHoverButton, 3);
  const QImage preview = Paint();
  EXPECT_NE(preview.pixel(inA.x + 1, inA.y + 1), plain.pixel(inA.x + 1, inA.y + 1));
  Move(Button(2), 0);
  EXPECT_EQ(Paint().pixel(inA.x + 1, inA.y + 1), plain.pixel(inA.x + 1, inA.y + 1));
}

TEST_F(ModuleButtonStripTest, PanelModeReachesNoButton) {
  m_wnd->m_bEditable = false;
  Move(Button(0), 0);
  EXPECT_EQ(m_wnd->m_nHoverButton, -1);
  EXPECT_EQ(m_wnd->m_rcButtonStrip.Width, 0.0f);
  Press(Button(0));
  Release(Button(0));
  EXPECT_TRUE(Shown(m_a));
  EXPECT_EQ(UndoDepth(), 0u);
  // A hover left from editor mode runs nothing either.
  m_wnd->m_nHoverButton = 0;
  Press(Button(0));
  Release(Button(0));
  EXPECT_TRUE(Shown(m_a));
  EXPECT_EQ(UndoDepth(), 0u);
  m_wnd->m_nHoverButton = -1;
}

}  // namespace
