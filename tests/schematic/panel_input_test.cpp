// Panel-mode input through the window layer: the mouse records each
// component receives for presses, drags, releases, double clicks and hover,
// right presses handed to the view, keys to the engine, the popup-menu hook
// and the loss of focus.
#include <QApplication>

#include <algorithm>

#include "platform/ui/keys.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

using K = CMouseMsg::Kind;

// Each mouse test sends Win32 messages to the window and then reads m_log, which the panel root
// and both probes share. The fixture has switched m_bEditable off, so the window is in panel mode.
// The root logs a record in the window's grid frame, shifts it by the module position and passes
// it along output 0; the probes then log it in the panel's frame. Kinds() filters the log by
// receiver and keeps its order.
class PanelInputTest : public SchematicFixture {};

TEST_F(PanelInputTest, PressDragReleaseReachTheCapturingViewInItsFrame) {
  m_first->m_bCaptures = true;
  m_first->m_bHandles = true;
  Send(WM_LBUTTONDOWN, PanelPoint(2, 2), MK_LBUTTON);
  Send(WM_MOUSEMOVE, PanelPoint(3, 2), MK_LBUTTON);
  Send(WM_LBUTTONUP, PanelPoint(6, 4));
  // Last link first; the drag and the capture end only along the link that
  // carries the capture mark.
  EXPECT_EQ(Kinds("second"), (std::vector<int>{K::LButtonDown, K::LButtonUp}));
  EXPECT_EQ(Kinds("first"),
            (std::vector<int>{K::LButtonDown, K::MouseDrag, K::CaptureEnd, K::LButtonUp}));
  // The probe adds itself to this list on the press and has no code to remove itself, so an empty
  // list shows that the release cleared it.
  EXPECT_EQ(m_synth.m_captureInsts.size(), 0u);
  EXPECT_EQ(Kinds("panel"),
            (std::vector<int>{K::LButtonDown, K::MouseDrag, K::CaptureEnd, K::LButtonUp}));
  // Positions arrive in the panel root's frame, and both position pairs
  // are shifted alike.
  const auto drag = std::find_if(m_log.begin(), m_log.end(), [](const MouseRecord& r) {
    return r.who == "first" && r.kind == K::MouseDrag;
  });
  ASSERT_NE(drag, m_log.end());
  // PanelPoint(3, 2) is pixel (40, 40): at zoom 8 that is grid (5, 5), and less the module
  // position (2, 3) it is (3, 2). Zoom 8 divides exactly in binary, so the floats can be compared
  // with ==.
  EXPECT_EQ(*drag, (MouseRecord{"first", K::MouseDrag, 3, 2, 3, 2}));
  // The release ends every capture the engine listed: the mark leaves the
  // link into the capturing view.
  EXPECT_EQ(m_first->InputAt(0)->GetLink(0)->m_flags & CLink::kCapture, 0);
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
  EXPECT_FALSE(m_wnd->m_bPressed);
}

TEST_F(PanelInputTest, RecordPassesLinksLastFirstRestoredAndStopsOnlyOnTheStopByte) {
  m_second->m_bFrame = true;  // a frame owner that passes nothing on (no links)
  // The probe subtracts this origin before forwarding and adds it back afterwards: 4 - 1.5 = 2.5,
  // then 4 again. Both offsets are exact in binary, so the restored record compares equal.
  m_second->m_originX = 1.5f;
  m_second->m_originY = 0.5f;
  m_second->m_bHandles = true;  // handled alone does not stop the pass
  Send(WM_LBUTTONDOWN, PanelPoint(4, 3), MK_LBUTTON);
  // One entry each for the panel, the second probe and the first, in that order; the assertion
  // also guards the indexing below.
  ASSERT_EQ(m_log.size(), 3u);
  EXPECT_EQ(m_log[1], (MouseRecord{"second", K::LButtonDown, 4, 3, 4, 3}));
  EXPECT_EQ(m_log[2], (MouseRecord{"first", K::LButtonDown, 4, 3, 4, 3}))
      << "the first link sees the record as the second link did";
  Send(WM_LBUTTONUP, PanelPoint(4, 3));
  m_log.clear();
  m_second->m_bStops = true;
  Send(WM_LBUTTONDOWN, PanelPoint(4, 3), MK_LBUTTON);
  EXPECT_TRUE(Kinds("first").empty()) << "the stop byte ends the walk before the next link";
}

// The double-click message takes the place of the second button-down, so the window must supply
// that LButtonDown itself. The seven split as 1 for the press, 2 for the release, 2 for the double
// click and 2 for the last release.
TEST_F(PanelInputTest, LeftDoubleClickDeliversSevenRecordsInOrder) {
  const CPoint p = PanelPoint(2, 2);
  Send(WM_LBUTTONDOWN, p, MK_LBUTTON);
  Send(WM_LBUTTONUP, p);
  Send(WM_LBUTTONDBLCLK, p, MK_LBUTTON);
  Send(WM_LBUTTONUP, p);
  EXPECT_EQ(Kinds("panel"),
            (std::vector<int>{K::LButtonDown, K::CaptureEnd, K::LButtonUp, K::LButtonDown,
                              K::LButtonDblClk, K::CaptureEnd, K::LButtonUp}));
}

TEST_F(PanelInputTest, HoverSendsTwoMouseOversPerMoveAndOneOnLeaving) {
  Send(WM_MOUSEMOVE, PanelPoint(2, 2));
  EXPECT_EQ(Kinds("panel"), (std::vector<int>{K::MouseOver, K::MouseOver})) << "entering";
  m_log.clear();
  Send(WM_MOUSEMOVE, PanelPoint(3, 2));
  EXPECT_EQ(Kinds("panel"), (std::vector<int>{K::MouseOver, K::MouseOver}));
  m_log.clear();
  const CPoint outside(kWidth - 4, kHeight - 4);
  Send(WM_MOUSEMOVE, outside);
  ASSERT_EQ(Kinds("panel"), (std::vector<int>{K::MouseOver})) << "one record outside its area";
  // The root logs before it shifts, so x is still in the window's frame: pixel 396 at zoom 8 is
  // grid 49.5, right of the module's body.
  EXPECT_GT(m_log[0].x, static_cast<float>(m_design->m_x + m_design->GetBodyWidth()));
  m_log.clear();
  Send(WM_MOUSEMOVE, CPoint(outside.x + 1, outside.y));
  EXPECT_TRUE(m_log.empty()) << "and nothing after it";
}

TEST_F(PanelInputTest, PressesThatFindNoReactingBodyReachNothing) {
  struct Case {
    const char* name;
    bool reacts;
    CPoint point;
  };
  const Case cases[] = {
      {"empty space outside every module", true, CPoint(kWidth - 4, kHeight - 4)},
      {"panel part without mouse-reacting components", false, CPoint()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_first->m_bReacts = m_second->m_bReacts = c.reacts;
    // The default point in the second row is never used; that case presses inside the panel, where
    // both probes now answer the mouse query with false.
    const CPoint p = c.reacts ? c.point : PanelPoint(2, 2);
    m_log.clear();
    m_view.notes.clear();
    Send(WM_LBUTTONDOWN, p, MK_LBUTTON);
    Send(WM_MOUSEMOVE, CPoint(p.x + 30, p.y + 5), MK_LBUTTON);
    // Only the press in empty space must leave the panel without records. With non-reacting probes
    // the panel may still log some, but no drag.
    EXPECT_TRUE(Kinds("panel").empty() || !c.reacts);
    for (int kind : Kinds("panel")) EXPECT_NE(kind, K::MouseDrag);
    EXPECT_FALSE(m_wnd->m_bPressed);
    // Nothing of the editor starts: no rubber band freezes the painting,
    // no change is committed.
    EXPECT_FALSE(m_wnd->m_bRubberBand);
    EXPECT_FALSE(m_wnd->m_bBendDrag);
    EXPECT_TRUE(m_wnd->IsIdle());
    EXPECT_TRUE(m_view.notes.empty());
    Send(WM_LBUTTONUP, CPoint(p.x + 30, p.y + 5));
  }
}

TEST_F(PanelInputTest, SpaceBarPressDoesNotReachThePanel) {
  kn::RecordKeyState(VK_SPACE, true);
  Send(WM_LBUTTONDOWN, PanelPoint(2, 2), MK_LBUTTON);
  // Cleared before the checks so that the recorded key does not stay down after this test.
  kn::RecordKeyState(VK_SPACE, false);
  EXPECT_TRUE(m_log.empty());
  EXPECT_FALSE(m_wnd->m_bHandPan) << "no hand panning in panel mode";
}

TEST_F(PanelInputTest, UnhandledRightPressOpensTheViewMenuAndSkipsTheNextLeftPress) {
  Send(WM_RBUTTONDOWN, PanelPoint(2, 2), MK_RBUTTON);
  ASSERT_EQ(m_view.rightPresses.size(), 1u);
  // The view gets flags 0 although the message carried MK_RBUTTON.
  EXPECT_EQ(m_view.rightPresses[0].flags, 0);
  EXPECT_EQ(m_view.rightPresses[0].point.x, PanelPoint(2, 2).x);
  m_log.clear();
  Send(WM_LBUTTONDOWN, PanelPoint(2, 2), MK_LBUTTON);
  EXPECT_TRUE(m_log.empty());
  Send(WM_LBUTTONUP, PanelPoint(2, 2));
  Send(WM_LBUTTONDOWN, PanelPoint(2, 2), MK_LBUTTON);
  // The skipped press leaves no LButtonDown, and its release comes without the CaptureEnd that
  // precedes LButtonUp after a delivered press. The skip is used up by one press.
  EXPECT_EQ(Kinds("panel"), (std::vector<int>{K::LButtonUp, K::LButtonDown}));
}

TEST_F(PanelInputTest, RightPressWhileALeftPressHoldsSendsNothingAndClearsThePress) {
  Send(WM_LBUTTONDOWN, PanelPoint(2, 2), MK_LBUTTON);
  m_log.clear();
  Send(WM_RBUTTONDOWN, PanelPoint(2, 2), MK_LBUTTON | MK_RBUTTON);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(m_view.rightPresses.size(), 1u);
  EXPECT_FALSE(m_wnd->m_bPressed);
  EXPECT_TRUE(m_wnd->m_bSkipNextLButtonDown);
}

TEST_F(PanelInputTest, RightReleaseKeepsThePressWhileTheEngineHoldsACapture) {
  m_first->m_bHandles = true;
  Send(WM_RBUTTONDOWN, PanelPoint(2, 2), MK_RBUTTON);
  ASSERT_TRUE(m_wnd->m_bPressed);
  EXPECT_TRUE(m_view.rightPresses.empty()) << "handled by a component";
  // Set by hand because the probe takes a capture only on LButtonDown, not on a right press.
  m_synth.m_pCaptureOwner = m_first;
  Send(WM_RBUTTONUP, PanelPoint(2, 2));
  EXPECT_TRUE(m_wnd->m_bPressed);
  m_log.clear();
  // No button flag is sent, yet a drag results: the held press decides, not the flags of the move.
  Send(WM_MOUSEMOVE, PanelPoint(3, 3));
  EXPECT_EQ(Kinds("panel"), (std::vector<int>{K::MouseDrag}));
  m_synth.m_pCaptureOwner = nullptr;
  Send(WM_RBUTTONUP, PanelPoint(3, 3));
  EXPECT_FALSE(m_wnd->m_bPressed);
}

TEST_F(PanelInputTest, KeysReachTheEngineInPanelMode) {
  m_wnd->SendMessage(WM_KEYDOWN, 'Q', MAKELPARAM(1, 0x10));
  EXPECT_EQ(m_synth.m_keyDown[static_cast<int>('Q')], 1);
  m_wnd->SendMessage(WM_KEYUP, 'Q', MAKELPARAM(1, 0x10));
  EXPECT_EQ(m_synth.m_keyDown[static_cast<int>('Q')], 0);
}

TEST_F(PanelInputTest, PopupMenuCommandReachesTheWaitingCallbackOnce) {
  // Static so that the lambda can reach it without a capture; it is cleared because it outlives
  // one run of the test.
  static std::vector<int> items;
  items.clear();
  int context = 0;
  m_wnd->SetMenuCallback([](void*, int item) { items.push_back(item); }, &context);
  m_wnd->SendMessage(WM_COMMAND, 64005, 0);
  m_wnd->SendMessage(WM_COMMAND, 64006, 0);
  // Command 64005 arrives as item 5, so items count from 64000. The second command finds no
  // callback waiting.
  EXPECT_EQ(items, (std::vector<int>{5}));
}

TEST_F(PanelInputTest, LosingTheFocusEndsTheHeldPressAndForcesTheNextPaint) {
  Send(WM_LBUTTONDOWN, PanelPoint(2, 2), MK_LBUTTON);
  m_log.clear();
  m_wnd->SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(Kinds("panel"), (std::vector<int>{K::CaptureEnd}));
  EXPECT_FALSE(m_wnd->m_bPressed);
  EXPECT_TRUE(m_wnd->m_bForcePaint);
  EXPECT_EQ(m_view.notes, (std::vector<ViewProbe::Note>{{1, CSchematicWnd::kNotifyFocusLost}}));
}

TEST_F(PanelInputTest, TheEngineCapturesForThePanelWindowAndAsksItForTheFocus) {
  m_synth.CaptureMouse();
  EXPECT_EQ(GetCapture(), m_wnd.get());
  ReleaseCapture();
  // Qt gives keyboard focus only to widgets of the active window, so the view is activated first.
  QApplication::setActiveWindow(m_view.GetQWidget());
  m_wnd->SetFocus();
  EXPECT_TRUE(m_synth.PanelHasKeyboardFocus());
  m_view.SetFocus();  // the window around the panel is not the panel
  EXPECT_FALSE(m_synth.PanelHasKeyboardFocus());
  // Without a window the engine must take no capture and report no focus. The earlier
  // ReleaseCapture() is what makes the null check below meaningful.
  m_synth.m_pSchematicWnd = nullptr;
  m_synth.CaptureMouse();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(m_synth.PanelHasKeyboardFocus());
}

}  // namespace
