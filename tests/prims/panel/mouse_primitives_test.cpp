// The mouse message primitives: the click primitives' kinds and trigger
// order, Mouse Move, Mouse Over's area test and its capture held only
// while the pointer is inside, Mouse Capture's start and stop, the move
// blocker and Show Cursor's shared state.
#include "prims/panel/mouse_primitives.h"

#include "tests/prims/panel/mouse_fixture.h"

namespace kn::test {
namespace {

constexpr short kMouseMove = 222;
constexpr short kMouseOver = 225;
// A second type made as CInstMouseOver, beside 225; the test of the held capture uses this one.
constexpr short kMouseOverOnMouse = 499;
constexpr short kMouseCapture = 426;
constexpr short kMoveBlocker = 442;
constexpr short kShowCursor = 329;
constexpr short kMouseDragAbs = 102;

using MousePrimitivesTest = MouseTest;

TEST_F(MousePrimitivesTest, EachClickPrimitiveFiresOnItsOwnKindOnly) {
  const struct {
    short type;
    int kind;
  } cases[] = {{89, CMouseMsg::LButtonDown},    {213, CMouseMsg::LButtonUp},
               {209, CMouseMsg::RButtonDown},   {333, CMouseMsg::RButtonUp},
               {334, CMouseMsg::LButtonDblClk}, {335, CMouseMsg::RButtonDblClk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case gets a root of its own, so the messages do not also reach the primitives of
    // earlier cases.
    ViewProbe* root = Probe();
    auto* click = Make<CInstMouseClick>(c.type);
    Link(root, 0, click, 0);
    TriggerProbe* watch = Watch(click, 3);
    for (int kind = 0; kind <= 8; ++kind) {
      // X carries the kind, so kind 2 sends 3.5. A position stored from the wrong message, or
      // overwritten by a later kind, would show in the checks below.
      const CMouseMsg msg = Send(root, kind, 1.5f + kind, -2.25f);
      EXPECT_EQ(msg.m_bHandled, kind == c.kind ? 1 : 0) << kind;
    }
    // X, Y, then the trigger, each with an id of its own; a receiver of
    // any of them reads the new position.
    ASSERT_EQ(watch->Order(), (std::vector<int>{0, 1, 2}));
    // The probe asks for this float from inside the trigger call, so the primitive must store the
    // position before it sends its first trigger.
    EXPECT_EQ(watch->m_calls[0].value, 1.5f + c.kind);
    EXPECT_EQ(watch->m_calls[1].value, -2.25f);
    // A receiver that ignores a repeated id, as Mouse Capture does, would lose the later triggers
    // if they shared one.
    EXPECT_NE(watch->m_calls[0].id, watch->m_calls[1].id);
    EXPECT_NE(watch->m_calls[1].id, watch->m_calls[2].id);
    EXPECT_EQ(click->m_fMouseX, 1.5f + c.kind);
    EXPECT_EQ(click->OutputAt(2)->R2L_GetFloat(NewId(), 2), 0.0f);
  }
}

TEST_F(MousePrimitivesTest, DoubleClickFiresTheLeftDownFirst) {
  ViewProbe* root = Probe();
  auto* down = Make<CInstMouseClick>(89);
  auto* dbl = Make<CInstMouseClick>(334);
  // The double click primitive is linked first, so the order expected below cannot come from the
  // order of the links.
  Link(root, 0, dbl, 0);
  Link(root, 0, down, 0);
  auto* log = Make<TriggerProbe>(kTriggerProbeType);
  Link(down, 2, log, 0);
  Link(dbl, 2, log, 1);
  // The window sends a double click as a left down and then the double click.
  Send(root, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  Send(root, CMouseMsg::LButtonDblClk, 1.0f, 1.0f);
  EXPECT_EQ(log->Order(), (std::vector<int>{0, 1}));
}

TEST_F(MousePrimitivesTest, MouseMoveReportsMovesAndDragsAndLeavesThemUnhandled) {
  ViewProbe* root = Probe();
  auto* move = Make<CInstMouseMove>(kMouseMove);
  Link(root, 0, move, 0);
  TriggerProbe* watch = Watch(move, 2);
  EXPECT_EQ(Send(root, CMouseMsg::LButtonDown, 5.0f, 5.0f).m_bHandled, 0);
  EXPECT_TRUE(watch->m_calls.empty());
  EXPECT_EQ(Send(root, CMouseMsg::MouseOver, 1.75f, -1.75f).m_bHandled, 0);
  move->InputAt(0)->R2L_SetCapture(NewId(), nullptr, 0);  // drags follow marked links
  EXPECT_EQ(Send(root, CMouseMsg::MouseDrag, 2.5f, 3.0f).m_bHandled, 0);
  // Two moves give two X, Y pairs; the left down gave nothing. Call 2 is therefore the X of the
  // drag.
  ASSERT_EQ(watch->Order(), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(watch->m_calls[2].value, 2.5f);
  Send(root, CMouseMsg::MouseOver, -1.75f, 1.75f);
  // -1.75 read as an int is -1, where rounding down would give -2.
  EXPECT_EQ(move->OutputAt(0)->R2L_GetInt(NewId(), 0), -1);  // toward zero
  EXPECT_EQ(move->OutputAt(1)->R2L_GetInt(NewId(), 1), 1);
}

TEST_F(MousePrimitivesTest, MouseOverTestsAHalfOpenAreaAndReportsEachCrossingOnce) {
  ViewProbe* root = Probe();
  auto* over = Make<CInstMouseOver>(kMouseOver);
  Link(root, 0, over, 0);
  AreaInto(over, 1, CAreaValue(0.0f, 0.0f, 2.0f, 2.0f));
  TriggerProbe* watch = Watch(over, 1);
  Send(root, CMouseMsg::MouseOver, 2.0f, 1.0f);  // right edge: outside
  EXPECT_FALSE(over->m_bOver);
  EXPECT_TRUE(watch->m_calls.empty());
  Send(root, CMouseMsg::MouseOver, 0.0f, 0.0f);  // top-left corner: inside
  EXPECT_TRUE(over->m_bOver);
  Send(root, CMouseMsg::MouseDrag, 1.0f, 1.0f);
  Send(root, CMouseMsg::LButtonDown, 5.0f, 5.0f);  // clicks tell nothing
  EXPECT_TRUE(over->OutputAt(0)->R2L_GetBoolean(NewId(), 0));
  // Y = 2 is the bottom edge and counts as outside, so this move is the leaving. With the entry at
  // (0, 0) that makes two triggers; the move to (3, 3) adds none.
  Send(root, CMouseMsg::MouseOver, 1.0f, 2.0f);
  Send(root, CMouseMsg::MouseOver, 3.0f, 3.0f);
  EXPECT_EQ(watch->m_calls.size(), 2u);
  EXPECT_FALSE(over->m_bOver);
}

TEST_F(MousePrimitivesTest, MouseOverHoldsTheCaptureOnlyWhileThePointerIsInside) {
  ViewProbe* root = Probe();
  auto* over = Make<CInstMouseOver>(kMouseOverOnMouse);
  Link(root, 0, over, 0);
  AreaInto(over, 1, CAreaValue(0.0f, 0.0f, 2.0f, 2.0f));
  Send(root, CMouseMsg::MouseOver, 5.0f, 5.0f);
  EXPECT_EQ(m_window.captures, 0);
  Send(root, CMouseMsg::MouseOver, 1.0f, 1.0f);
  Send(root, CMouseMsg::MouseOver, 1.5f, 1.0f);
  // Every move inside asks the window for the capture again, so two moves count two requests.
  EXPECT_EQ(m_window.captures, 2);  // kept while inside
  EXPECT_EQ(m_pointer.releases, 0);
  Send(root, CMouseMsg::MouseOver, 5.0f, 1.0f);
  EXPECT_EQ(m_pointer.releases, 1);  // let go on leaving
  Send(root, CMouseMsg::MouseOver, 6.0f, 1.0f);
  EXPECT_EQ(m_window.captures, 2);
  EXPECT_EQ(m_pointer.releases, 1);

  // While a panel drag holds the capture, or a button is held, leaving
  // does not take it away.
  Send(root, CMouseMsg::MouseOver, 1.0f, 1.0f);
  // The owner is set by hand to stand for a panel drag; the release count must stay at 1 although
  // the pointer leaves the area.
  m_synth.m_pCaptureOwner = root;
  Send(root, CMouseMsg::MouseOver, 5.0f, 1.0f);
  EXPECT_EQ(m_pointer.releases, 1);
  // With the owner cleared, the next case rests on the held button alone. Its drag needs the
  // marked path to reach the primitive.
  m_synth.m_pCaptureOwner = nullptr;
  Send(root, CMouseMsg::MouseOver, 1.0f, 1.0f);
  over->InputAt(0)->R2L_SetCapture(NewId(), nullptr, 0);  // the press's path
  Send(root, CMouseMsg::MouseDrag, 5.0f, 1.0f);
  EXPECT_FALSE(over->m_bOver);
  EXPECT_EQ(m_pointer.releases, 1);
}

TEST_F(MousePrimitivesTest, MouseOverWithoutAnAreaNeitherChangesNorCaptures) {
  ViewProbe* root = Probe();
  auto* over = Make<CInstMouseOver>(kMouseOver);
  Link(root, 0, over, 0);
  TriggerProbe* watch = Watch(over, 1);
  // The area input is unlinked; that must count as no area, not as an empty or default one with
  // its corner here.
  Send(root, CMouseMsg::MouseOver, 0.0f, 0.0f);
  EXPECT_FALSE(over->m_bOver);
  EXPECT_TRUE(watch->m_calls.empty());
  EXPECT_EQ(m_window.captures, 0);
}

// Puts Mouse Capture between the root and two listeners, a left up primitive and Mouse Move, so
// that the kinds it passes on show in their triggers.
class MouseCaptureTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    m_top = Probe();
    m_capture = Make<CInstMouseCapture>(kMouseCapture);
    Link(m_top, 0, m_capture, 0);
    m_up = Make<CInstMouseClick>(213);
    m_move = Make<CInstMouseMove>(kMouseMove);
    Link(m_capture, 0, m_up, 0);
    Link(m_capture, 0, m_move, 0);
    m_upWatch = Watch(m_up, 3);
    m_moveWatch = Watch(m_move, 2);
  }
  // Input 1 starts the capture and input 2 stops it. The caller supplies the id, so a test can
  // repeat one.
  void Start(int id) { m_capture->L2R_TriggerId(id, 1); }
  void Stop(int id) { m_capture->L2R_TriggerId(id, 2); }

  ViewProbe* m_top = nullptr;
  CInstMouseCapture* m_capture = nullptr;
  CInstMouseClick* m_up = nullptr;
  CInstMouseMove* m_move = nullptr;
  TriggerProbe* m_upWatch = nullptr;
  TriggerProbe* m_moveWatch = nullptr;
};

TEST_F(MouseCaptureTest, WhileCapturingDragsAreMovesAndTheCaptureEndIsALeftUp) {
  Start(NewId());
  EXPECT_TRUE(m_capture->m_bCapturing);
  EXPECT_EQ(m_window.captures, 1);
  EXPECT_EQ(m_synth.m_pCaptureOwner, m_capture);
  EXPECT_EQ(m_top->m_nCaptures, 1);  // the path up to the root is marked

  // Send returns its message as it stands after the trip down, which makes a kind rewritten on the
  // way visible here.
  CMouseMsg drag = Send(m_top, CMouseMsg::MouseDrag, 7.0f, 8.0f);
  EXPECT_EQ(drag.m_nKind, CMouseMsg::MouseOver);  // the change stays in the message
  EXPECT_EQ(m_move->m_fMouseX, 7.0f);
  Send(m_top, CMouseMsg::CaptureEnd, 9.0f, 1.0f);
  EXPECT_EQ(m_upWatch->Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(m_up->m_fMouseX, 9.0f);

  Stop(NewId());
  EXPECT_FALSE(m_capture->m_bCapturing);
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
  EXPECT_EQ(m_pointer.releases, 1);
  // The root's probe clears this path only in R2L_ReleaseCapture, so the stop has travelled up to
  // the root as well.
  EXPECT_EQ(m_top->m_pCapturePath, nullptr);
  // Not capturing: drags and capture ends pass as they are (and find no
  // marked link any more).
  CMouseMsg end = Send(m_top, CMouseMsg::CaptureEnd, 0.0f, 0.0f);
  EXPECT_EQ(end.m_nKind, CMouseMsg::CaptureEnd);
}

TEST_F(MouseCaptureTest, ARepeatedIdIsIgnoredAndAStopLeavesAnotherOwnersDrag) {
  const int id = NewId();
  Start(id);
  Stop(id);  // the same id: ignored
  EXPECT_TRUE(m_capture->m_bCapturing);
  // From here the stop may end only the primitive's own capturing state; releasing the pointer or
  // clearing the owner would break the other component's drag.
  m_synth.m_pCaptureOwner = m_top;  // another component's drag now
  Stop(NewId());
  EXPECT_FALSE(m_capture->m_bCapturing);
  EXPECT_EQ(m_synth.m_pCaptureOwner, m_top);
  EXPECT_EQ(m_pointer.releases, 0);
  m_synth.m_pCaptureOwner = nullptr;
}

TEST_F(MouseCaptureTest, AnUnstoppedCaptureKeepsMouseDragAFromStarting) {
  auto* dragA = Make<CInst>(kMouseDragAbs);
  Link(m_capture, 0, dragA, 0);
  Start(NewId());
  Send(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  Send(m_top, CMouseMsg::MouseDrag, 3.0f, 3.0f);  // reaches it as a move
  // A drag from 1 to 3 would change this output if it had started; it stays at 0 because the drag
  // arrives as a move.
  EXPECT_EQ(dragA->OutputAt(0)->R2L_GetFloat(NewId(), 0), 0.0f);
  EXPECT_EQ(m_synth.m_pCaptureOwner, m_capture);
  m_synth.m_pCaptureOwner = nullptr;
}

TEST_F(MousePrimitivesTest, TheMoveBlockerDropsMovesOnly) {
  ViewProbe* root = Probe();
  auto* blocker = Make<CInstMouseMoveBlocker>(kMoveBlocker);
  Link(root, 0, blocker, 0);
  ViewProbe* leaf = Below(blocker);
  // Makes the leaf mark its path on a left down and release it on a capture end.
  leaf->m_bCapture = true;
  for (int kind = 0; kind <= 8; ++kind) Send(root, kind, 1.0f, 1.0f);
  std::vector<int> kinds;
  for (const MouseCall& c : leaf->m_mice) kinds.push_back(c.kind);
  // The press marked the path, so the drag and the capture end pass too.
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 5, 6, 7, 8}));
  // The capture end in the loop released the path, so a new press must mark it before another drag
  // can arrive.
  Send(root, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  Send(root, CMouseMsg::MouseDrag, 1.0f, 1.0f);
  EXPECT_EQ(leaf->m_mice.back().kind, CMouseMsg::MouseDrag);
}

// The probes feeding the two inputs are handed back to the test, which changes their answers
// later; input 0 is show and input 1 is hold.
class ShowCursorTest : public MouseTest {
 protected:
  CInstShowCursor* MakeCursor(ViewProbe** show, ViewProbe** hold) {
    auto* c = Make<CInstShowCursor>(kShowCursor);
    *show = BoolInto(c, 0, true);
    *hold = BoolInto(c, 1, false);
    return c;
  }
  void Set(CInstShowCursor* c, ViewProbe* show, bool value) {
    // The answer changes first because the primitive reads its input when triggered, and changing
    // the probe's field sends no trigger by itself.
    show->m_bool = value;
    c->L2R_TriggerId(NewId(), 0);
  }
};

TEST_F(ShowCursorTest, HiddenWithHoldThePointerComesBackWhereItWasHidden) {
  ViewProbe *show = nullptr, *hold = nullptr;
  CInstShowCursor* c = MakeCursor(&show, &hold);
  hold->m_bool = true;
  m_pointer.pos = CPoint(123, 45);
  Set(c, show, false);
  EXPECT_FALSE(m_pointer.Visible());
  EXPECT_EQ(g_bCursorShown, 0);
  // Moves the pointer while it is hidden, so that coming back to (123, 45) proves the position was
  // saved at the hide.
  m_pointer.pos = CPoint(700, 500);
  Set(c, show, true);
  EXPECT_TRUE(m_pointer.Visible());
  EXPECT_EQ(m_pointer.pos, CPoint(123, 45));
  EXPECT_FALSE(c->m_bHeld);
}

TEST_F(ShowCursorTest, TheCounterMovesOncePerChangeWhoeverAsks) {
  ViewProbe *show1 = nullptr, *hold1 = nullptr, *show2 = nullptr, *hold2 = nullptr;
  CInstShowCursor* a = MakeCursor(&show1, &hold1);
  CInstShowCursor* b = MakeCursor(&show2, &hold2);
  Set(a, show1, false);
  Set(a, show1, false);
  // The second component finds the pointer already hidden by the first and leaves the counter at
  // -1. Its later show alone brings it back to 0.
  Set(b, show2, false);
  EXPECT_EQ(m_pointer.showCalls, 1);
  Set(b, show2, true);
  EXPECT_TRUE(m_pointer.Visible());
  EXPECT_TRUE(m_pointer.moves.empty());  // hidden without hold: not moved
  Set(a, show1, true);
  EXPECT_EQ(m_pointer.showCalls, 2);
  a->L2R_TriggerId(NewId(), 1);  // the hold input: nothing
  EXPECT_EQ(m_pointer.showCalls, 2);
}

TEST_F(ShowCursorTest, AnUnlinkedShowInputShowsAHiddenPointer) {
  ViewProbe *show = nullptr, *hold = nullptr;
  CInstShowCursor* linked = MakeCursor(&show, &hold);
  Set(linked, show, false);
  auto* bare = Make<CInstShowCursor>(kShowCursor);
  EXPECT_EQ(g_bCursorShown, 1);  // a new component resets the byte only
  EXPECT_FALSE(m_pointer.Visible());
  // Making the component set the byte to 1 while the counter stayed at -1. Setting it back to 0
  // makes the coming show a real change, which moves the counter.
  g_bCursorShown = 0;
  bare->L2R_TriggerId(NewId(), 0);
  EXPECT_TRUE(m_pointer.Visible());
  EXPECT_EQ(g_bCursorShown, 1);
}

}  // namespace
}  // namespace kn::test
