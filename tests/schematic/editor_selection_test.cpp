// The editor's selection gestures through synthetic mouse messages: a click
// selects, Shift toggles, a rubber band selects what it encloses, a drag
// moves the selection on the grid inside the module area as one undo step,
// and in panel mode none of it happens.
#include "tests/schematic/editor_fixture.h"

namespace {

// Mouse messages go to the window, and the selection, the components' grid positions and the undo
// depth show what a gesture did. Selecting leaves the undo stack alone, while a drag that changed
// a position adds one step when it ends, whether by a release or by the loss of focus. Two tests
// call SnapToGrid() and ClampDragPoint() directly to check the limits the drags rely on. The pixel
// values assume zoom 8 and, unless a test sets it, a view origin of 0.
class EditorSelectionTest : public EditorFixture {};

TEST_F(EditorSelectionTest, ClickSelectsShiftTogglesAndEmptySpaceClears) {
  Press(Body(m_a));
  Release(Body(m_a));
  EXPECT_EQ(Sel(), (std::vector<CInstHandle>{H(m_a)}));
  // The probes write the mouse events they get to a shared log, and Kinds("a") must find none from
  // a.
  EXPECT_TRUE(Kinds("a").empty()) << "a body that does not react gets no press";

  Press(Body(m_b), MK_SHIFT);
  Release(Body(m_b), MK_SHIFT);
  // The selection keeps the order in which components were added.
  EXPECT_EQ(Sel(), (std::vector<CInstHandle>{H(m_a), H(m_b)}));
  Press(Body(m_a), MK_SHIFT);
  Release(Body(m_a), MK_SHIFT);
  EXPECT_EQ(Sel(), (std::vector<CInstHandle>{H(m_b)}));

  Press(Grid(60, 30));
  Release(Grid(60, 30));
  EXPECT_TRUE(Sel().empty());
  EXPECT_EQ(UndoDepth(), 0u) << "selecting is no edit";
}

TEST_F(EditorSelectionTest, RubberBandSelectsWhatItEnclosesAndGoesBackOverItsStart) {
  // One unit left of a's rectangle and two above it, on empty space, so the press starts a band
  // and not a drag.
  const CPoint start = Grid(26, 18);
  Press(start);
  EXPECT_TRUE(m_wnd->m_bRubberBand);
  // The band now covers columns 26 to 34 and rows 18 to 26. That encloses a, at columns 27 to 31,
  // but not b, which begins at column 37.
  Move(Grid(34, 26));
  EXPECT_EQ(Sel(), (std::vector<CInstHandle>{H(m_a)}));
  EXPECT_EQ(m_wnd->m_rcBand, CRect(26 * 8, 18 * 8, 34 * 8, 26 * 8));
  Move(Grid(44, 26));
  EXPECT_EQ(Sel().size(), 2u);
  Move(Grid(34, 26));
  EXPECT_EQ(Sel(), (std::vector<CInstHandle>{H(m_a)})) << "b is no longer covered";
  // A band of one unit by one encloses nothing, so even the first component drops out.
  Move(Grid(27, 19));
  EXPECT_TRUE(Sel().empty());
  Move(Grid(44, 26));
  Release(Grid(44, 26));
  EXPECT_FALSE(m_wnd->m_bRubberBand);
  EXPECT_TRUE(m_wnd->m_rcBand.IsRectEmpty());
  EXPECT_EQ(Sel().size(), 2u) << "the last band";
  // The band captures the mouse and has to give it back when it ends.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  // With Shift the band adds to what was selected.
  M().SetSelection({H(m_b)});
  Press(start, MK_SHIFT);
  Move(Grid(34, 26), MK_SHIFT | MK_LBUTTON);
  Release(Grid(34, 26), MK_SHIFT);
  EXPECT_EQ(Sel().size(), 2u);
}

TEST_F(EditorSelectionTest, DragMovesTheSelectionOnTheGridAsOneUndoStep) {
  // A plain press on an unselected body both selects it and starts the drag.
  Press(Body(m_a));
  EXPECT_TRUE(m_wnd->m_bSelectionDrag);
  const CPoint from = Body(m_a);
  Move(CPoint(from.x + 13, from.y + 5));
  // Measured from the press, 20 and 9 pixels give 2 and 1 whole units of 8.
  Move(CPoint(from.x + 20, from.y + 9));
  EXPECT_EQ(m_a->m_x, kAx + 2) << "moves follow the pointer in whole grid units";
  EXPECT_EQ(m_a->m_y, kAy + 1);
  Move(CPoint(from.x + 24, from.y + 16));
  Release(CPoint(from.x + 24, from.y + 16));
  EXPECT_FALSE(m_wnd->m_bSelectionDrag);
  EXPECT_EQ(m_a->m_x, kAx + 3);
  EXPECT_EQ(m_a->m_y, kAy + 2);
  // Three moves make a single step, and undoing it returns to the position at the press, not to
  // one of the stops between.
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(m_a->m_x, kAx);
  EXPECT_EQ(m_a->m_y, kAy);
}

TEST_F(EditorSelectionTest, DragThatEndsWhereItStartedCommitsNothing) {
  const CPoint from = Body(m_a);
  Press(from);
  // Five units away and then back: the drag compares its end with its start, so the detour leaves
  // no step.
  Move(CPoint(from.x + 40, from.y));
  Move(from);
  Release(from);
  EXPECT_EQ(m_a->m_x, kAx);
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(EditorSelectionTest, DragIsHeldInsideTheModuleArea) {
  const CPoint from = Body(m_a);
  Press(from);
  // a's rectangle starts at pixel (216, 160), so 300 pixels up and left would carry it past both
  // edges.
  Move(CPoint(from.x - 300, from.y - 300));
  Release(CPoint(from.x - 300, from.y - 300));
  // The selection's rectangle (with its connectors) starts at pixel 0.
  EXPECT_EQ(H(m_a).GetPixelRect(8).X, 0.0f);
  EXPECT_EQ(H(m_a).GetPixelRect(8).Y, 0.0f);
  EXPECT_EQ(UndoDepth(), 1u);
}

TEST_F(EditorSelectionTest, LosingTheFocusMidDragKeepsTheLastMoveAsOneStep) {
  const CPoint from = Body(m_a);
  Press(from);
  Move(CPoint(from.x + 16, from.y + 8));
  // Losing the focus ends the drag like a release and commits the 2 by 1 units moved so far.
  m_wnd->SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(m_wnd->m_bSelectionDrag);
  EXPECT_EQ(m_a->m_x, kAx + 2);
  EXPECT_EQ(m_a->m_y, kAy + 1);
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(m_a->m_x, kAx);
  // A later release does nothing more.
  Release(CPoint(from.x + 40, from.y));
  EXPECT_EQ(m_a->m_x, kAx);
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(EditorSelectionTest, AnotherWindowTakingTheCaptureEndsTheRubberBand) {
  Press(Grid(26, 18));
  Move(Grid(34, 26));
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  // Windows tells the former owner of the capture at once, so the band has ended when this call
  // returns. The selection it had made stays.
  other.SetCapture();
  EXPECT_FALSE(m_wnd->m_bRubberBand);
  EXPECT_EQ(Sel(), (std::vector<CInstHandle>{H(m_a)}));
  // The capture is given up before its window is destroyed, leaving none behind for later tests.
  ReleaseCapture();
  other.DestroyWindow();
}

TEST_F(EditorSelectionTest, SnapToGridRoundsToTheGridAndHoldsTheExtent) {
  struct Case {
    CPoint in, out;
  };
  const Case cases[] = {
      {{13, 4}, {16, 8}}, {{11, 3}, {8, 0}}, {{-7, -2}, {0, 0}}, {{399, 299}, {400, 296}}};
  // Values go to the nearest multiple of 8, halves upwards: 13 gives 16, 4 gives 8, 11 gives 8 and
  // 299 gives 296. -7 would round to -8 but is held at 0.
  for (const Case& c : cases) {
    CPoint p = c.in;
    m_wnd->SnapToGrid(&p);
    EXPECT_EQ(p, c.out) << c.in.x << "," << c.in.y;
  }
  // Beyond the module's extent (255 x 8 = 2040, less the origin).
  M().SetViewOrigin(1900.0f, 0.0f);
  CPoint p(200, 10);
  // Pixel 200 stands for 1900 + 200 = 2100, past the extent of 2040, so it is held at 2040 - 1900
  // = 140.
  m_wnd->SnapToGrid(&p);
  EXPECT_EQ(p.x, 140);
}

TEST_F(EditorSelectionTest, ClampDragPointKeepsTheSelectionInsideTheArea) {
  M().SetSelection({H(m_a)});
  // The offset runs from the selection's top left corner to the pointer, so the clamped pointer
  // stays 16 pixels from every edge of the area.
  m_wnd->m_dragOffset = CPoint(16, 16);  // pointer inside the 32 x 32 selection
  CPoint inside(100, 100);
  EXPECT_FALSE(m_wnd->ClampDragPoint(&inside));
  EXPECT_EQ(inside, CPoint(100, 100));
  CPoint left(10, 100);
  // 10 - 16 would put the left edge at -6, so x is raised to 16; y is within range and stays. The
  // result is true when the point was changed.
  EXPECT_TRUE(m_wnd->ClampDragPoint(&left));
  EXPECT_EQ(left, CPoint(16, 100)) << "the selection's left edge at 0";
  CPoint far(3000, 3000);
  EXPECT_TRUE(m_wnd->ClampDragPoint(&far));
  // The far edge of the selection lies at 2024 - 16 + 32 = 2040, the end of the area.
  EXPECT_EQ(far, CPoint(2040 - 16, 2040 - 16));
}

TEST_F(EditorSelectionTest, ConnectorHighlightMarksOutputsAndLinkedInputs) {
  Move(Connector(m_a, 1), 0);
  EXPECT_TRUE(m_wnd->m_connectorHighlight.IsActive());
  EXPECT_GT(m_wnd->m_connectorHighlight.GetRect().Width, 0.0f);
  // The highlight is active even here, so a caller has to look at the width to know whether a ring
  // is visible.
  Move(Connector(m_a, 0), 0);
  EXPECT_TRUE(m_wnd->m_connectorHighlight.IsActive()) << "an input without links";
  EXPECT_EQ(m_wnd->m_connectorHighlight.GetRect().Width, 0.0f) << "with an empty ring";
  Move(Grid(60, 30), 0);
  EXPECT_FALSE(m_wnd->m_connectorHighlight.IsActive());
}

// In panel mode no gesture of the editor starts.
TEST_F(EditorSelectionTest, PanelModeReachesNoSelectionGesture) {
  m_wnd->m_bEditable = false;
  struct Gesture {
    const char* name;
    CPoint from, to;
    WPARAM flags;
  };
  // The points are worked out once, before any gesture runs; they stay right because a must not
  // move.
  const Gesture gestures[] = {
      {"click", Body(m_a), Body(m_a), 0},
      {"shift click", Body(m_a), Body(m_a), MK_SHIFT},
      {"rubber band", Grid(26, 18), Grid(50, 30), 0},
      {"selection drag", Body(m_a), Grid(30, 30), 0},
      {"link drag", Connector(m_a, 1), Connector(m_b, 0), 0},
  };
  // Nothing is reset between the gestures, so a change left by one would also show in those after
  // it.
  for (const Gesture& g : gestures) {
    Drag(g.from, g.to, g.flags);
    EXPECT_TRUE(Sel().empty()) << g.name;
    EXPECT_FALSE(m_wnd->m_bRubberBand || m_wnd->m_bSelectionDrag || m_wnd->m_bLinkDrag) << g.name;
    EXPECT_EQ(m_a->m_x, kAx) << g.name;
    EXPECT_EQ(UndoDepth(), 0u) << g.name;
    EXPECT_FALSE(m_wnd->m_connectorHighlight.IsActive()) << g.name;
  }
  // Covers the link drag, the last gesture, whose result the checks in the loop do not count.
  EXPECT_EQ(m_b->InputAt(0)->GetLinkCount(), 0);
}

}  // namespace
