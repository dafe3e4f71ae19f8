// Mouse Drag and Mouse DragA behind a Mouse Area: a press inside, a drag
// beyond the area's edge, the release outside and the capture end; the
// engine's drag owner, the drag list, the capture and the hidden pointer
// taken at the press and given back at the end, and only by their owner.
#include "prims/panel/mouse_drag.h"

#include <algorithm>

#include "tests/prims/panel/mouse_fixture.h"

namespace kn::test {
namespace {

constexpr short kMouseArea = 65;
constexpr short kMouseDrag = 55;
constexpr short kMouseDragAbs = 102;

class MouseDragTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    m_top = Probe();
    m_area = Make<CInst>(kMouseArea);
    Link(m_top, 0, m_area, 0);
    AreaInto(m_area, 1, CAreaValue(0.0f, 0.0f, 4.0f, 4.0f));
  }
  CInstMouseDrag* MakeDrag(int cursorMode) {
    auto* drag = Make<CInstMouseDrag>(kMouseDrag);
    Link(m_area, 0, drag, 0);
    IntInto(drag, 1, cursorMode);
    return drag;
  }
  bool InDragList(CInst* c) const {
    return std::find(m_synth.m_captureInsts.begin(), m_synth.m_captureInsts.end(), c) !=
           m_synth.m_captureInsts.end();
  }

  ViewProbe* m_top = nullptr;
  CInst* m_area = nullptr;
};

TEST_F(MouseDragTest, APressDragAndReleaseOutsideRunOneDrag) {
  CInstMouseDrag* drag = MakeDrag(0);
  TriggerProbe* watch = Watch(drag, 4);
  const CMouseMsg press = Send(m_top, CMouseMsg::LButtonDown, 1.0f, 2.0f);
  EXPECT_EQ(press.m_bHandled, 1);
  EXPECT_TRUE(drag->m_bDragging);
  EXPECT_EQ(m_synth.m_pCaptureOwner, drag);
  EXPECT_TRUE(InDragList(drag));
  EXPECT_EQ(m_window.captures, 1);
  EXPECT_EQ(m_top->m_nCaptures, 1);
  EXPECT_EQ(watch->Order(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(watch->m_calls[2].value, 1.0f);  // "Dragging" reads true

  watch->m_calls.clear();
  const CMouseMsg beyond = Send(m_top, CMouseMsg::MouseDrag, 12.5f, -6.0f);
  EXPECT_EQ(beyond.m_bHandled, 1);
  EXPECT_EQ(drag->m_fMouseX, 12.5f);
  EXPECT_EQ(drag->OutputAt(1)->R2L_GetInt(NewId(), 1), -6);
  EXPECT_EQ(watch->Order(), (std::vector<int>{0, 1, 3}));

  watch->m_calls.clear();
  Send(m_top, CMouseMsg::LButtonUp, 12.5f, -6.0f);  // outside the area
  EXPECT_TRUE(drag->m_bDragging);
  const CMouseMsg end = Send(m_top, CMouseMsg::CaptureEnd, 12.5f, -6.0f);
  EXPECT_EQ(end.m_bHandled, 0);
  EXPECT_FALSE(drag->m_bDragging);
  EXPECT_EQ(watch->Order(), (std::vector<int>{2, 3}));
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
  EXPECT_FALSE(InDragList(drag));
  EXPECT_EQ(m_pointer.releases, 1);
  EXPECT_EQ(m_top->m_pCapturePath, nullptr);
  // The path is unmarked: a later drag does not reach it.
  Send(m_top, CMouseMsg::MouseDrag, 3.0f, 3.0f);
  EXPECT_EQ(drag->m_fMouseX, 12.5f);
}

TEST_F(MouseDragTest, HideAndHoldPutsThePointerBackAtTheEnd) {
  CInstMouseDrag* drag = MakeDrag(1);
  m_pointer.pos = CPoint(210, 120);
  Send(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  EXPECT_FALSE(m_pointer.Visible());
  EXPECT_EQ(drag->m_nCursorMode, 1);
  m_pointer.pos = CPoint(790, 10);
  Send(m_top, CMouseMsg::MouseDrag, 30.0f, 1.0f);
  Send(m_top, CMouseMsg::CaptureEnd, 30.0f, 1.0f);
  EXPECT_TRUE(m_pointer.Visible());
  EXPECT_EQ(m_pointer.pos, CPoint(210, 120));
  EXPECT_EQ(drag->m_nCursorMode, 0);
}

TEST_F(MouseDragTest, HideOnlyShowsThePointerWhereItIs) {
  MakeDrag(2);
  Send(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  EXPECT_FALSE(m_pointer.Visible());
  m_pointer.pos = CPoint(5, 6);
  Send(m_top, CMouseMsg::CaptureEnd, 1.0f, 1.0f);
  EXPECT_TRUE(m_pointer.Visible());
  EXPECT_EQ(m_pointer.pos, CPoint(5, 6));
}

TEST_F(MouseDragTest, ACaptureEndLeavesAnotherComponentsDrag) {
  CInstMouseDrag* drag = MakeDrag(0);
  ViewProbe* other = Below(m_area);
  m_synth.m_pCaptureOwner = other;
  m_synth.m_captureInsts.push_back(other);
  other->InputAt(0)->R2L_SetCapture(NewId(), nullptr, 0);  // its press marked the path
  Send(m_top, CMouseMsg::CaptureEnd, 1.0f, 1.0f);
  EXPECT_FALSE(drag->m_bDragging);
  EXPECT_EQ(m_synth.m_pCaptureOwner, other);
  EXPECT_TRUE(InDragList(other));
  EXPECT_EQ(m_pointer.releases, 0);
  m_synth.m_pCaptureOwner = nullptr;
  m_synth.m_captureInsts.clear();
}

TEST_F(MouseDragTest, ADragDestroyedMidwayLeavesNoEngineEntry) {
  auto* drag = Make<CInstMouseDrag>(kMouseDrag);  // unlinked, so it can go alone
  CMouseMsg press;
  press.m_nKind = CMouseMsg::LButtonDown;
  drag->L2R_MouseEvent(NewId(), &press, 0);
  drag->m_nCursorMode = 2;  // as if it had hidden the pointer
  m_pointer.Show(false);
  ASSERT_EQ(m_synth.m_pCaptureOwner, drag);
  m_root->m_pContents->RemoveChild(drag);
  delete drag;
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
  EXPECT_TRUE(m_synth.m_captureInsts.empty());
  EXPECT_TRUE(m_pointer.Visible());
}

TEST_F(MouseDragTest, DragAReportsPanelUnitsAndStartsNoDragWhileAnotherRuns) {
  auto* dragA = Make<CInstMouseDragAbs>(kMouseDragAbs);
  Link(m_area, 0, dragA, 0);
  TriggerProbe* watch = Watch(dragA, 2);
  Send(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  EXPECT_EQ(m_window.captures, 1);
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);  // it holds no engine drag
  EXPECT_EQ(m_top->m_nCaptures, 1);             // but marks its path
  Send(m_top, CMouseMsg::MouseDrag, 2.0f, 3.0f);
  EXPECT_EQ(watch->Order(), (std::vector<int>{0, 1}));
  EXPECT_EQ(dragA->m_fMouseX, 102.0f);  // panel units
  EXPECT_EQ(dragA->m_fMouseY, 203.0f);
  EXPECT_EQ(m_top->m_nInvalidates, 1);
  Send(m_top, CMouseMsg::CaptureEnd, 2.0f, 3.0f);
  EXPECT_FALSE(dragA->m_bDragging);
  EXPECT_EQ(m_top->m_pCapturePath, nullptr);

  // Another component holds the drag: the press starts nothing.
  m_synth.m_pCaptureOwner = m_top;
  watch->m_calls.clear();
  Send(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  Send(m_top, CMouseMsg::MouseDrag, 2.0f, 2.0f);
  EXPECT_FALSE(dragA->m_bDragging);
  EXPECT_TRUE(watch->m_calls.empty());
  m_synth.m_pCaptureOwner = nullptr;
}

}  // namespace
}  // namespace kn::test
