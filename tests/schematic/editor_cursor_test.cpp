// The editor's cursor rules by a table: empty space, component bodies,
// connectors, labels, links and their bend points, each with the keys and
// button state that change them; panel mode keeps the arrow.
#include "core/link.h"
#include "schematic/cursor_ids.h"
#include "tests/schematic/editor_fixture.h"

namespace {

using namespace kn::cursor;

// CursorOver() moves the mouse to a point, runs the cursor rule there and returns the id the
// window stored, with 0 for the arrow. Modifier keys are set through the recorded key state and
// stay down until a test releases them. The tests build on state left by earlier steps, such as a
// link, a bend point or a drag in progress, so the order of their checks matters.
class EditorCursorTest : public EditorFixture {
 protected:
  UINT CursorOver(CPoint p, UINT flags = 0) {
    // The move comes first because it updates what is hovered or highlighted, which the rule then
    // depends on. The default flags are 0, unlike those of Move(), so no button is held.
    Move(p, flags);
    m_wnd->UpdateCursor(flags, p.x, p.y);
    return m_wnd->m_nCursorId;
  }
  CPoint Middle() const {
    const CPoint s = Connector(m_a, 1), e = Connector(m_b, 0);
    return CPoint((s.x + e.x) / 2, s.y);
  }
};

TEST_F(EditorCursorTest, ComponentsConnectorsAndLabels) {
  // The label needs a text: an empty one is not hovered without Ctrl.
  m_a->m_sLabel = "alpha";
  const RectF label = H(m_a).GetLabelRect(m_wnd.get(), 8.0f);
  const CPoint onLabel(static_cast<int>(label.X + label.Width / 2),
                       static_cast<int>(label.Y + label.Height / 2));
  struct Case {
    const char* what;
    CPoint at;
    UINT cursor;
  };
  // An unlinked input gives the same cursor as the body, as it has no link end to pick up.
  const Case cases[] = {
      {"empty space", Grid(60, 30), 0},
      {"body", Body(m_a), kSelectionUp},
      {"output", Connector(m_a, 1), kLinkHighlight},
      {"input without links", Connector(m_a, 0), kSelectionUp},
      {"label", onLabel, kText},
  };
  for (const Case& c : cases) EXPECT_EQ(CursorOver(c.at), c.cursor) << c.what;

  // The flag is set by hand because a real press would also start a selection drag.
  m_wnd->m_bLButtonDown = true;
  EXPECT_EQ(CursorOver(Body(m_a)), kSelectionDrag) << "body with the button down";
  m_wnd->m_bLButtonDown = false;

  m_root->CreateLink(m_a, m_b, 0, 0);
  EXPECT_EQ(CursorOver(Connector(m_b, 0)), kLinkHighlight) << "input with a link";
  m_wnd->m_bEditable = false;
  EXPECT_EQ(CursorOver(Body(m_a)), 0u) << "panel mode";
  EXPECT_EQ(CursorOver(Connector(m_a, 1)), 0u) << "panel mode";
}

TEST_F(EditorCursorTest, LinkRule) {
  m_root->CreateLink(m_a, m_b, 0, 0);
  Paint();
  EXPECT_EQ(CursorOver(Middle()), kLinkBend);
  // The flags passed stay 0, so the change of cursor comes from the recorded key alone.
  kn::RecordKeyState(VK_CONTROL, true);
  EXPECT_EQ(CursorOver(Middle()), 0u) << "Ctrl: the delete mark and the arrow";
  kn::RecordKeyState(VK_CONTROL, false);
  // A straight link has nothing to straighten, so Shift makes no difference yet.
  kn::RecordKeyState(VK_SHIFT, true);
  EXPECT_EQ(CursorOver(Middle()), kLinkBend) << "Shift without bend points";
  kn::RecordKeyState(VK_SHIFT, false);

  m_wnd->SendMessage(WM_COMMAND, 32846, 0);  // a bend point at the pointer
  ASSERT_TRUE(m_wnd->m_hoverLink.HasBendPoints());
  // At zoom 8 with the view origin at 0, the bend point's coordinates are also client pixels.
  const PointF bend = m_wnd->m_hoverLink.GetBendPoints(8.0f)[0];
  const CPoint onBend(static_cast<int>(bend.X), static_cast<int>(bend.Y));
  EXPECT_EQ(CursorOver(onBend), kPanelItem) << "on a bend point";
  kn::RecordKeyState(VK_SHIFT, true);
  EXPECT_EQ(CursorOver(onBend), kLinkStraighten);
  kn::RecordKeyState(VK_SHIFT, false);
  // The press starts a bend drag. The next check passes flags of 0 and still expects the drag's
  // cursor, so the gesture counts and not the flags.
  Press(onBend);
  EXPECT_EQ(CursorOver(onBend), kPanelMove) << "while a bend point is dragged";
  Release(onBend);
}

TEST_F(EditorCursorTest, GesturesDecideFirst) {
  Press(Connector(m_a, 1));
  // The id is read right after the move here, without CursorOver(), so the mouse move itself must
  // have set it.
  Move(Connector(m_b, 0));
  EXPECT_EQ(m_wnd->m_nCursorId, kLinkHighlight) << "a link drag over an input it may end at";
  // Without a drag an output shows kLinkHighlight, so the refusal shows that the gesture overrides
  // the rule for the place.
  Move(Connector(m_b, 1));
  EXPECT_EQ(m_wnd->m_nCursorId, kLinkRefused) << "over an output";
  Release(Connector(m_b, 1));
  Press(Body(m_a));
  Move(CPoint(Body(m_a).x + 8, Body(m_a).y));
  EXPECT_EQ(m_wnd->m_nCursorId, kSelectionDrag);
  // Body() is worked out anew from where the component stands after the move, so this is not
  // necessarily the point of the last move.
  Release(CPoint(Body(m_a).x + 8, Body(m_a).y));
}

}  // namespace
