// The drag accumulators behind a Mouse Area: values clamped between the
// limits, re-based when the step changes, the trigger order of a drag and
// of its end, "Set Current Value", the endless drag with the hidden
// pointer warped back from the screen's edge, and the stored values.
#include "prims/panel/drag_accumulate.h"

#include "platform/archive.h"
#include "platform/file.h"
#include "tests/prims/panel/mouse_fixture.h"

namespace kn::test {
namespace {

// Sends mouse messages into a probe at the top of a small panel, lets them pass through the Mouse
// Area to an accumulator, and reads back its value, base and output triggers. A press takes the
// capture and starts the drag. A drag message sets the value to the base plus the distance from
// the press times the step, held to the limits, and CaptureEnd finishes the drag. Limits, step and
// set value come from probes that a test can alter between messages. An id repeated on the same
// input is ignored, so fresh triggers take theirs from NewId().
constexpr short kMouseArea = 65;
constexpr short kAcuX = 110;
constexpr short kAcuY = 108;
constexpr short kAcuXY = 111;

class DragAccumulateTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    NewPanel();
  }
  // A root and a Mouse Area below it that the next accumulators join.
  void NewPanel() {
    // Both members are overwritten, so a test that calls this again sends its messages to a new
    // root, to which earlier accumulators are not linked.
    m_top = Probe();
    m_area = Make<CInst>(kMouseArea);
    Link(m_top, 0, m_area, 0);
    AreaInto(m_area, 1, CAreaValue(0.0f, 0.0f, 20.0f, 20.0f));
  }
  // An X or Y accumulator with its limit, step and cursor sources.
  CInstMouseDragAcu* MakeAcu(short type, float minimum, float maximum, float step, float value,
                             int cursorMode = 0) {
    auto* acu = Make<CInstMouseDragAcu>(type);
    Link(m_area, 0, acu, 0);
    // The four source members follow the accumulator made last. Changing m_float on one of them
    // afterwards is how a test alters a limit, the step or the set value in the middle of a drag.
    m_min = FloatInto(acu, 1, minimum);
    m_max = FloatInto(acu, 2, maximum);
    m_step = FloatInto(acu, 3, step);
    m_set = FloatInto(acu, 4, value);
    IntInto(acu, 5, cursorMode);
    // Input 4 is "Set Current Value". Linking the source does not apply its number by itself, so
    // this trigger gives the accumulator its starting value, already clamped to the limits.
    acu->L2R_TriggerId(NewId(), 4);
    return acu;
  }
  static std::vector<BYTE> Saved(CInst* c) {
    CMemFile file(16);
    {
      // The inner scope closes the archive before the bytes are read, since an archive may still
      // hold buffered output until then.
      CArchive ar(&file, CArchive::store);
      c->SaveData(ar);
    }
    return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
  }
  // The bytes are taken by value because the memory file works directly on the buffer it is given.
  // The parameter is declared before the file and so outlives it.
  static void Load(CInst* c, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    c->LoadData(ar, 1);
  }

  ViewProbe* m_top = nullptr;
  CInst* m_area = nullptr;
  ViewProbe *m_min = nullptr, *m_max = nullptr, *m_step = nullptr, *m_set = nullptr;
};

TEST_F(DragAccumulateTest, TheDistanceDraggedTimesTheStepIsClampedToTheLimits) {
  CInstMouseDragAcu* acu = MakeAcu(kAcuX, 0.0f, 1.0f, 0.1f, 0.5f);
  ASSERT_FLOAT_EQ(acu->m_fValue, 0.5f);
  const CMouseMsg press = Send(m_top, CMouseMsg::LButtonDown, 3.0f, 3.0f);
  EXPECT_EQ(press.m_bHandled, 1);
  EXPECT_EQ(m_synth.m_pCaptureOwner, acu);
  // Two units from the press at x = 3, times 0.1, plus the base 0.5 gives 0.7.
  Send(m_top, CMouseMsg::MouseDrag, 5.0f, 9.0f);  // the y axis does not count
  EXPECT_FLOAT_EQ(acu->m_fValue, 0.7f);
  // Ten units to the left give 0.5 - 1.0 = -0.5, held at 0. The next message, at 40, gives 0.5 +
  // 3.7 = 4.2, held at 1.
  Send(m_top, CMouseMsg::MouseDrag, -7.0f, 3.0f);  // beyond the area and the minimum
  EXPECT_FLOAT_EQ(acu->m_fValue, 0.0f);
  Send(m_top, CMouseMsg::MouseDrag, 40.0f, 3.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 1.0f);
  Send(m_top, CMouseMsg::LButtonUp, 40.0f, 3.0f);
  Send(m_top, CMouseMsg::CaptureEnd, 40.0f, 3.0f);
  EXPECT_FALSE(acu->m_bDragging);
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
  EXPECT_TRUE(m_synth.m_captureInsts.empty());
  EXPECT_FLOAT_EQ(acu->OutputAt(0)->R2L_GetFloat(NewId(), 0), 1.0f);
}

TEST_F(DragAccumulateTest, AStepChangeReBasesAtTheValueReached) {
  CInstMouseDragAcu* acu = MakeAcu(kAcuX, 0.0f, 10.0f, 0.1f, 0.5f);
  Send(m_top, CMouseMsg::LButtonDown, 4.0f, 4.0f);
  Send(m_top, CMouseMsg::MouseDrag, 6.0f, 4.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 0.7f);
  m_step->m_float = 0.2f;
  // The pointer has not moved, yet the value does. The base becomes the 0.7 reached, while the
  // distance still counts from the press at x = 4, so the result is 0.7 + 2 · 0.2 = 1.1.
  Send(m_top, CMouseMsg::MouseDrag, 6.0f, 4.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 1.1f);
  Send(m_top, CMouseMsg::MouseDrag, 7.0f, 4.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 1.3f);
  // The base changed once, at the new step, and not again on the following move: 0.7 + 3 · 0.2 =
  // 1.3.
  EXPECT_FLOAT_EQ(acu->m_fBase, 0.7f);
}

TEST_F(DragAccumulateTest, LimitsAndStepEdgeCases) {
  // Each drag starts at (2, 2) with the value 0.5. Down to y = 5 gives 0.5 + 3 = 3.5, and up to y
  // = 1 gives -0.5, held at 0. With crossed limits the minimum wins: 0.5 + 2 = 2.5 ends at 1, not
  // at the maximum 0.
  const struct {
    short type;
    float minimum, maximum, step, x, y, expected;
  } cases[] = {
      {kAcuY, 0.0f, 10.0f, 1.0f, 2.0f, 5.0f, 3.5f},   // down increases
      {kAcuY, 0.0f, 10.0f, 1.0f, 9.0f, 1.0f, 0.0f},   // up decreases to the minimum
      {kAcuX, 1.0f, 0.0f, 1.0f, 4.0f, 2.0f, 1.0f},    // minimum above maximum
      {kAcuX, -5.0f, 5.0f, 0.0f, 9.0f, 2.0f, 0.5f},   // no step: no change
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    NewPanel();
    CInstMouseDragAcu* acu = MakeAcu(c.type, c.minimum, c.maximum, c.step, 0.5f);
    // Written directly because MakeAcu clamps the starting value, and with the crossed limits 0.5
    // would not survive that.
    acu->m_fValue = 0.5f;
    Send(m_top, CMouseMsg::LButtonDown, 2.0f, 2.0f);
    Send(m_top, CMouseMsg::MouseDrag, c.x, c.y);
    EXPECT_FLOAT_EQ(acu->m_fValue, c.expected);
    Send(m_top, CMouseMsg::CaptureEnd, c.x, c.y);
  }
}

TEST_F(DragAccumulateTest, TriggersOfThePressTheDragAndTheEnd) {
  CInstMouseDragAcu* acu = MakeAcu(kAcuX, 0.0f, 10.0f, 1.0f, 0.0f);
  TriggerProbe* watch = Watch(acu, 5);
  watch->m_calls.clear();
  CMouseMsg press;
  press.m_nKind = CMouseMsg::LButtonDown;
  press.m_fX = 1.0f;
  const int pressId = NewId();
  // Sent by hand instead of through Send, so that the id is known and can be compared with the one
  // the "Dragging" trigger carries.
  m_top->OutputAt(0)->L2R_MouseEvent(pressId, &press, 0);
  ASSERT_EQ(watch->Order(), (std::vector<int>{4}));
  EXPECT_EQ(watch->m_calls[0].id, pressId);
  EXPECT_EQ(watch->m_calls[0].value, 1.0f);  // "Dragging" is set first

  watch->m_calls.clear();
  Send(m_top, CMouseMsg::MouseDrag, 3.0f, 0.0f);
  // The value output, number 0, comes second, between outputs 1 and 2. A receiver that acts on
  // output 1 therefore does so before the value trigger reaches it.
  ASSERT_EQ(watch->Order(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(watch->m_calls[1].value, 2.0f);  // "Current Value" carries the new value

  watch->m_calls.clear();
  const CMouseMsg end = Send(m_top, CMouseMsg::CaptureEnd, 3.0f, 0.0f);
  EXPECT_EQ(end.m_bHandled, 1);
  // The end first repeats the three triggers of a drag, although the pointer is still at x = 3,
  // then adds output 3 and finally "Dragging", which by then reads 0.
  EXPECT_EQ(watch->Order(), (std::vector<int>{1, 0, 2, 3, 4}));
  EXPECT_EQ(watch->m_calls.back().value, 0.0f);
}

TEST_F(DragAccumulateTest, SetCurrentValueIsClampedAndSentWithTheArrivingId) {
  CInstMouseDragAcu* acu = MakeAcu(kAcuX, 0.0f, 1.0f, 1.0f, 0.0f);
  TriggerProbe* watch = Watch(acu, 1);
  m_set->m_float = 5.0f;
  const int id = NewId();
  acu->L2R_TriggerId(id, 4);
  EXPECT_FLOAT_EQ(acu->m_fValue, 1.0f);
  ASSERT_EQ(watch->m_calls.size(), 1u);
  EXPECT_EQ(watch->m_calls[0].id, id);
  m_set->m_float = 0.25f;
  // The source now holds 0.25, but the repeated id stops the accumulator from taking it, so the
  // value stays at 1.
  acu->L2R_TriggerId(id, 4);  // the same id: ignored
  EXPECT_FLOAT_EQ(acu->m_fValue, 1.0f);
  acu->L2R_TriggerId(NewId(), 1);  // other inputs: nothing
  EXPECT_EQ(watch->m_calls.size(), 1u);
}

TEST_F(DragAccumulateTest, AHiddenPointerAtTheScreenEdgeIsWarpedBackWithoutAJump) {
  CInstMouseDragAcu* acu = MakeAcu(kAcuX, -100.0f, 100.0f, 1.0f, 0.0f, 1);
  m_pointer.pos = CPoint(400, 300);
  Send(m_top, CMouseMsg::LButtonDown, 5.0f, 5.0f);
  EXPECT_FALSE(m_pointer.Visible());
  // Away from the edges the hidden pointer is left alone, and the value follows the message: 10 -
  // 5 = 5.
  m_pointer.pos = CPoint(600, 300);
  Send(m_top, CMouseMsg::MouseDrag, 10.0f, 5.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 5.0f);
  EXPECT_TRUE(m_pointer.moves.empty());
  m_pointer.pos = CPoint(796, 300);  // past the width less 5
  // The value is worked out first, 12 - 5 = 7, and then the pointer goes back to where it was
  // pressed. The base must become 7 at the same time, or the next message from near the press
  // point would throw the value back.
  Send(m_top, CMouseMsg::MouseDrag, 12.0f, 5.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 7.0f);
  ASSERT_EQ(m_pointer.moves.size(), 1u);
  EXPECT_EQ(m_pointer.pos, CPoint(400, 300));
  // The next message comes from near the press point: the value goes on.
  Send(m_top, CMouseMsg::MouseDrag, 6.0f, 5.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 8.0f);
  m_pointer.pos = CPoint(0, 300);
  // Counted from the base 7 and the press at x = 5, this gives 7 - 1 = 6. Screen x = 0 is the
  // opposite edge and causes the second warp.
  Send(m_top, CMouseMsg::MouseDrag, 4.0f, 5.0f);
  EXPECT_FLOAT_EQ(acu->m_fValue, 6.0f);
  EXPECT_EQ(m_pointer.moves.size(), 2u);
  // Moved away from the press point so that the check after CaptureEnd proves the position is
  // restored.
  m_pointer.pos = CPoint(10, 10);
  Send(m_top, CMouseMsg::CaptureEnd, 4.0f, 5.0f);
  EXPECT_TRUE(m_pointer.Visible());
  EXPECT_EQ(m_pointer.pos, CPoint(400, 300));
}

TEST_F(DragAccumulateTest, HideOnlyDoesNotWarpOneAxisAccumulators) {
  // Cursor mode 2 hides the pointer without moving it, neither at the top edge during the drag nor
  // back to the press point at the end.
  MakeAcu(kAcuY, -100.0f, 100.0f, 1.0f, 0.0f, 2);
  Send(m_top, CMouseMsg::LButtonDown, 5.0f, 5.0f);
  m_pointer.pos = CPoint(400, 0);
  Send(m_top, CMouseMsg::MouseDrag, 5.0f, 1.0f);
  EXPECT_TRUE(m_pointer.moves.empty());
  Send(m_top, CMouseMsg::CaptureEnd, 5.0f, 1.0f);
  EXPECT_TRUE(m_pointer.Visible());
  EXPECT_TRUE(m_pointer.moves.empty());
}

TEST_F(DragAccumulateTest, XYRunsEachAxisWithItsOwnLimitsStepAndBase) {
  auto* xy = Make<CInstMouseDragAcuXY>(kAcuXY);
  Link(m_area, 0, xy, 0);
  FloatInto(xy, 1, 0.0f);
  FloatInto(xy, 2, 10.0f);
  ViewProbe* stepX = FloatInto(xy, 3, 1.0f);
  FloatInto(xy, 5, -1.0f);
  FloatInto(xy, 6, 1.0f);
  FloatInto(xy, 7, 0.5f);
  IntInto(xy, 9, 2);
  TriggerProbe* watch = Watch(xy, 6);
  Send(m_top, CMouseMsg::LButtonDown, 2.0f, 2.0f);
  EXPECT_EQ(watch->Order(), (std::vector<int>{5}));
  watch->m_calls.clear();
  // X moves by 3 · 1 = 3 and Y by 1 · 0.5 = 0.5, both from a base of 0. Output 2 fires ahead of
  // the values on outputs 0 and 1.
  Send(m_top, CMouseMsg::MouseDrag, 5.0f, 3.0f);
  EXPECT_FLOAT_EQ(xy->m_x.value, 3.0f);
  EXPECT_FLOAT_EQ(xy->m_y.value, 0.5f);
  EXPECT_EQ(watch->Order(), (std::vector<int>{2, 0, 1, 3}));
  stepX->m_float = 2.0f;  // re-bases X only
  Send(m_top, CMouseMsg::MouseDrag, 6.0f, 9.0f);
  EXPECT_FLOAT_EQ(xy->m_x.base, 3.0f);
  EXPECT_FLOAT_EQ(xy->m_x.value, 10.0f);  // 4 · 2 + 3, held at the maximum
  EXPECT_FLOAT_EQ(xy->m_y.base, 0.0f);
  EXPECT_FLOAT_EQ(xy->m_y.value, 1.0f);  // 7 · 0.5, held at the maximum
  // Hide only still warps an XY accumulator at an edge.
  m_pointer.pos = CPoint(400, 599);
  Send(m_top, CMouseMsg::MouseDrag, 6.0f, 9.0f);
  EXPECT_EQ(m_pointer.moves.size(), 1u);
  // The warp re-bases Y at the value reached, which is the clamped 1 and not the raw 3.5.
  EXPECT_FLOAT_EQ(xy->m_y.base, 1.0f);
  watch->m_calls.clear();
  Send(m_top, CMouseMsg::CaptureEnd, 6.0f, 9.0f);
  EXPECT_EQ(watch->Order(), (std::vector<int>{2, 0, 1, 3, 4, 5}));
  EXPECT_TRUE(m_pointer.Visible());
}

TEST_F(DragAccumulateTest, XYSetValuesHaveTheirOwnRepeatIds) {
  auto* xy = Make<CInstMouseDragAcuXY>(kAcuXY);
  FloatInto(xy, 1, 0.0f);
  FloatInto(xy, 2, 1.0f);
  FloatInto(xy, 4, 3.0f);
  FloatInto(xy, 5, -2.0f);
  FloatInto(xy, 6, 2.0f);
  FloatInto(xy, 8, -0.5f);
  TriggerProbe* watch = Watch(xy, 3);
  const int id = NewId();
  xy->L2R_TriggerId(id, 4);
  xy->L2R_TriggerId(id, 8);  // the same id on the other input still counts
  xy->L2R_TriggerId(id, 8);
  EXPECT_FLOAT_EQ(xy->m_x.value, 1.0f);
  EXPECT_FLOAT_EQ(xy->m_y.value, -0.5f);
  // Two accepted triggers give two calls each: the value output of that axis, 0 or 1, then output
  // 2. The third trigger repeats both id and input and adds nothing.
  EXPECT_EQ(watch->Order(), (std::vector<int>{0, 2, 1, 2}));
  for (const TriggerCall& c : watch->m_calls) EXPECT_EQ(c.id, id);
}

TEST_F(DragAccumulateTest, ValuesAreStoredAsFloatsAndLoadedWithoutTriggers) {
  CInstMouseDragAcu* acu = MakeAcu(kAcuX, 0.0f, 1.0f, 1.0f, 0.75f);
  const std::vector<BYTE> one = Saved(acu);
  ASSERT_EQ(one.size(), 4u);
  // A Y accumulator reads what an X accumulator wrote, since both store the one float. The watch
  // is in place before loading, so a trigger sent by the load would be seen.
  auto* copy = Make<CInstMouseDragAcu>(kAcuY);
  TriggerProbe* watch = Watch(copy, 5);
  Load(copy, one);
  EXPECT_FLOAT_EQ(copy->m_fValue, 0.75f);
  EXPECT_TRUE(watch->m_calls.empty());

  auto* xy = Make<CInstMouseDragAcuXY>(kAcuXY);
  xy->m_x.value = 1.5f;
  xy->m_y.value = -2.0f;
  const std::vector<BYTE> two = Saved(xy);
  ASSERT_EQ(two.size(), 8u);
  auto* xy2 = Make<CInstMouseDragAcuXY>(kAcuXY);
  Load(xy2, two);
  EXPECT_FLOAT_EQ(xy2->m_x.value, 1.5f);
  EXPECT_FLOAT_EQ(xy2->m_y.value, -2.0f);
}

}  // namespace
}  // namespace kn::test
