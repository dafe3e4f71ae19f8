// Front-panel layout editing through a real schematic window: on a selected
// module whose edit panel is on, a drag moves the panel items as one undo
// step, a band selects them, an edge drag resizes the panel area, and an
// arrow key moves the selected items; panel mode reaches none of it.
#include <QImage>

#include "tests/editing/layout_editor_fixture.h"

namespace kn::test {
namespace {

// Sends mouse and key input to the schematic window and checks the item's area, the module's
// position, the layout selection and the undo depth. Set-up builds a module whose panel shows one
// item owned by a nested child module, places that item at a known spot, and turns the edit panel
// on. The gestures depend on the window being editable and on m_panel being selected, which set-up
// arranges last. Positions are given in panel grid units and turned into pixels at kZoom. A change
// to the layout adds one undo step per gesture, while selecting adds none.
class PanelLayoutGesturesTest : public LayoutEditorFixture {
 public:
  void SetUp() override {
    LayoutEditorFixture::SetUp();
    m_panel = MakeModule(m_design, 2, 2, "Panel");
    root = Make(m_panel, Types::kModuleGui, 1, 1, "root");
    m_panel->Resize(30.0f, 20.0f);
    CInstCustom* child = MakeModule(m_panel, 30, 2, "child");
    CInst* gui = Make(child, Types::kModuleGui, 5, 1);
    // The item reaches the panel through two links: root feeds the child module's input, and the
    // kViewIn behind that input feeds gui.
    Link(Make(child, Types::kViewIn, 1, 1), 0, gui, 0);
    Link(root, 0, child, 0);
    item = CGuiObjectHandle(gui);
    const kn::PanelRect area = item.GetArea();
    // Moves the item by the difference to (4, 4), wherever it was first placed. With the size set
    // next it covers x 4 to 10 and y 4 to 7, which the positions in the tests rely on.
    item.OffsetBy((4 - area.x) * kZoom, (4 - area.y) * kZoom, kZoom);
    item.ResizeTo(6 * kZoom, 3 * kZoom, kZoom);
    Settle(m_design);
    // This inverts the flag rather than setting it, so the check after it confirms that the panel
    // really ended up on.
    CInstHandle(m_panel).ToggleEditPanel();
    ASSERT_FALSE(CInstHandle(m_panel).IsEditPanelOff());
    m_wnd->m_bEditable = true;
    SelectInWindow({m_panel});
    m_editor.CollectItems(CInstHandle(m_panel));
  }

  CInstCustom* m_panel = nullptr;
  CInst* root = nullptr;
  CGuiObjectHandle item;
};

TEST_F(PanelLayoutGesturesTest, DragMovesTheItemOnTheGridAsOneStep) {
  // The pointer travels 3.4 and 1.2 units, which snaps to 3 and 1: the item goes from (4, 4) to
  // (7, 5).
  Drag(At(5, 5), At(8.4f, 6.2f));
  EXPECT_FALSE(m_wnd->m_bPanelGesture);
  EXPECT_EQ(m_wnd->m_guiEditor.GetSelection(), std::vector<CGuiObjectHandle>{item});
  EXPECT_FLOAT_EQ(item.GetArea().x, 7.0f);
  EXPECT_FLOAT_EQ(item.GetArea().y, 5.0f);
  // An ASSERT, because back() on an empty history would be undefined.
  ASSERT_EQ(UndoDepth(), 1u);
  m_wnd->m_undoStack.m_undo.back()->Undo();
  EXPECT_FLOAT_EQ(item.GetArea().x, 4.0f);
}

TEST_F(PanelLayoutGesturesTest, MoveThatEndsWhereItStartedCommitsNothing) {
  Send(WM_LBUTTONDOWN, At(5, 5), MK_LBUTTON);
  // The detour takes the pointer 4 units away, so this is a real move with a net offset of zero
  // and not a mere click.
  Send(WM_MOUSEMOVE, At(9, 9), MK_LBUTTON);
  Send(WM_MOUSEMOVE, At(5, 5), MK_LBUTTON);
  Send(WM_LBUTTONUP, At(5, 5));
  EXPECT_FLOAT_EQ(item.GetArea().x, 4.0f);
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(PanelLayoutGesturesTest, BandOnEmptyPanelSpaceSelectsTheItemsItEncloses) {
  Drag(At(1, 1), At(20, 12));
  EXPECT_EQ(m_wnd->m_guiEditor.GetSelection(), std::vector<CGuiObjectHandle>{item});
  EXPECT_FALSE(m_wnd->m_bPanelBand);
  // This band ends at (2, 2), short of the item at (4, 4), so the earlier selection is dropped and
  // nothing replaces it.
  Drag(At(1, 1), At(2, 2));
  EXPECT_TRUE(m_wnd->m_guiEditor.GetSelection().empty()) << "a press on empty space clears";
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(PanelLayoutGesturesTest, DraggingTheLeftEdgeNarrowsThePanel) {
  const RectF before = CInstHandle(m_panel).GetPanelRect(kZoom);
  const CPoint origin = m_editor.PanelToPixel(0, 0, kZoom);
  // One pixel left of the panel's origin lies on the left edge, and half the height keeps clear of
  // the corners.
  const CPoint edge(origin.x - 1, origin.y + static_cast<int>(before.Height / 2));
  Drag(edge, CPoint(edge.x + 3 * static_cast<int>(kZoom), edge.y));
  const RectF after = CInstHandle(m_panel).GetPanelRect(kZoom);
  // The right edge stays put: the width loses 3 units and X gains the same 3.
  EXPECT_FLOAT_EQ(after.Width, before.Width - 3 * kZoom);
  EXPECT_FLOAT_EQ(after.X, before.X + 3 * kZoom);
  ASSERT_EQ(UndoDepth(), 1u);
  m_wnd->m_undoStack.m_undo.back()->Undo();
  EXPECT_FLOAT_EQ(CInstHandle(m_panel).GetPanelRect(kZoom).Width, before.Width);
}

TEST_F(PanelLayoutGesturesTest, ArrowKeyWithCtrlAndShiftMovesOnePixel) {
  Drag(At(5, 5), At(5, 5));  // selects the item
  const RectF before = item.GetPixelArea(kZoom);
  // The arrow handler is called directly, so the modifier keys are recorded by hand. They have to
  // be released again before the second arrow, which would otherwise not take the grid step.
  kn::RecordKeyState(VK_CONTROL, true);
  kn::RecordKeyState(VK_SHIFT, true);
  m_wnd->PanelArrowKey(VK_RIGHT);
  EXPECT_FLOAT_EQ(item.GetPixelArea(kZoom).X, before.X + 1);
  kn::RecordKeyState(VK_CONTROL, false);
  kn::RecordKeyState(VK_SHIFT, false);
  m_wnd->PanelArrowKey(VK_DOWN);
  EXPECT_FLOAT_EQ(item.GetPixelArea(kZoom).Y, before.Y + kZoom) << "one grid unit";
  // One step for each arrow; the click that selected the item added none.
  EXPECT_EQ(UndoDepth(), 2u);
}

TEST_F(PanelLayoutGesturesTest, ArrowKeysMoveTheLayoutSelectionElseTheModule) {
  // Down and up; whether the layout editor moved in between.
  auto key = [&](UINT vk) {
    m_wnd->SendMessage(WM_KEYDOWN, vk, 0);
    // Read between press and release, because the release clears the flag.
    const bool panelMove = m_wnd->m_bPanelKeyMove;
    m_wnd->SendMessage(WM_KEYUP, vk, 0);
    EXPECT_FALSE(m_wnd->m_bPanelKeyMove) << "set until the key is released";
    return panelMove;
  };
  const int moduleX = m_panel->m_x;
  Drag(At(5, 5), At(5, 5));  // selects the item
  ASSERT_EQ(m_wnd->m_guiEditor.GetSelectionCount(), 1);
  EXPECT_TRUE(key(VK_RIGHT));
  EXPECT_TRUE(key(VK_DOWN));
  EXPECT_FLOAT_EQ(item.GetArea().x, 5.0f);
  EXPECT_FLOAT_EQ(item.GetArea().y, 5.0f);
  EXPECT_EQ(m_panel->m_x, moduleX) << "the module stays";
  EXPECT_EQ(UndoDepth(), 2u);
  // Takes back the down arrow only: y returns to 4 while x keeps the 5 from the right arrow.
  m_wnd->m_undoStack.m_undo.back()->Undo();
  EXPECT_FLOAT_EQ(item.GetArea().y, 4.0f);
  // Without a layout selection the arrow moves the module.
  m_wnd->m_guiEditor.ClearSelection();
  EXPECT_FALSE(key(VK_RIGHT));
  EXPECT_EQ(m_panel->m_x, moduleX + 1);
  EXPECT_FLOAT_EQ(item.GetArea().x, 5.0f);
  // Panel mode: no key moves anything.
  m_wnd->m_bEditable = false;
  // Gives the key something it could move, so that only the mode can be what stops it.
  m_wnd->m_guiEditor.SetSelection({item});
  const size_t steps = UndoDepth();
  EXPECT_FALSE(key(VK_LEFT));
  EXPECT_FLOAT_EQ(item.GetArea().x, 5.0f);
  EXPECT_EQ(m_panel->m_x, moduleX + 1);
  EXPECT_EQ(UndoDepth(), steps);
}

TEST_F(PanelLayoutGesturesTest, CursorOverEdgesItemsAndThePanel) {
  const RectF panel = CInstHandle(m_panel).GetPanelRect(kZoom);
  const CPoint origin = m_editor.PanelToPixel(0, 0, kZoom);
  struct Case {
    const char* what;
    CPoint at;
    UINT cursor;
  };
  // The edge points sit half way along their sides, away from the corners. (5, 5) is inside the
  // item, and (20, 12) is on the panel but beyond the item.
  const Case cases[] = {
      {"left edge", CPoint(origin.x - 1, origin.y + static_cast<int>(panel.Height / 2)), 142},
      {"top edge", CPoint(origin.x + static_cast<int>(panel.Width / 2), origin.y), 143},
      {"item", At(5, 5), 160},
      {"empty panel", At(20, 12), 0},
  };
  for (const Case& c : cases) {
    m_wnd->UpdateCursor(0, c.at.x, c.at.y);
    EXPECT_EQ(m_wnd->m_nCursorId, c.cursor) << c.what;
  }
}

TEST_F(PanelLayoutGesturesTest, SelectionOverlayDrawsTheLayoutEditorsFrames) {
  auto paint = [this]() {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    Graphics g(&image);
    m_wnd->PaintToBuffer(&g, nullptr);
    return image;
  };
  const CPoint edge = At(4, 5.5f);  // the item's left edge, half way down
  // m_panel is already selected in this picture, so the module's own selection cannot account for
  // the difference found later.
  const QImage plain = paint();
  Drag(At(5, 5), At(5, 5));  // the window's layout editor works on the panel
  const QImage edited = paint();
  EXPECT_NE(plain.pixel(edge.x, edge.y), edited.pixel(edge.x, edge.y)) << "the item's frame";
}

TEST_F(PanelLayoutGesturesTest, DoubleClickOnAnItemShowsItsModule) {
  Send(WM_LBUTTONDBLCLK, At(5, 5), MK_LBUTTON);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_panel);
  // The item's component lives in the child module, so the window shows m_panel, which holds that
  // child, and selects the child there.
  const CInstHandle child = CInstHandle(item.Inst()).GetParent();
  EXPECT_EQ(Modifier().GetSelection(), std::vector<CInstHandle>{child});
}

TEST_F(PanelLayoutGesturesTest, PanelModeReachesNoLayoutGesture) {
  m_wnd->m_bEditable = false;
  // With the window editable this drag would move the item by 4 units.
  Drag(At(5, 5), At(9, 9));
  Send(WM_LBUTTONDBLCLK, At(5, 5), MK_LBUTTON);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_design);
  EXPECT_FALSE(m_wnd->m_bPanelGesture);
  EXPECT_FLOAT_EQ(item.GetArea().x, 4.0f);
  EXPECT_EQ(UndoDepth(), 0u);
}

}  // namespace
}  // namespace kn::test
