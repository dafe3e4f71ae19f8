// Mouse Area: clicks bounded by the area with its edges, moves, drags and
// capture ends passed whatever the position, a drag also passed as a move,
// the stop byte after a handled click, and the query and cursor answers.
#include "prims/panel/mouse_area.h"

#include "tests/prims/panel/mouse_fixture.h"

namespace kn::test {
namespace {

constexpr short kMouseArea = 65;

// Messages enter at m_top, pass through m_area and are recorded by m_leaf. Input 1 of m_area stays
// unlinked here, so each test chooses between a bounded area and none at all.
class MouseAreaTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    m_top = Probe();
    m_area = Make<CInstDrawMArea>(kMouseArea);
    Link(m_top, 0, m_area, 0);
    m_leaf = Below(m_area);
  }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const MouseCall& c : m_leaf->m_mice) kinds.push_back(c.kind);
    return kinds;
  }

  ViewProbe* m_top = nullptr;
  CInstDrawMArea* m_area = nullptr;
  ViewProbe* m_leaf = nullptr;
};

TEST_F(MouseAreaTest, ClicksPassInsideTheAreaWithItsEdges) {
  // Spans x 1 to 5 and y 1 to 3, so (1, 1) and (5, 3) are opposite corners and both pass, while
  // 5.01 lies just past the right edge.
  AreaInto(m_area, 1, CAreaValue(1.0f, 1.0f, 4.0f, 2.0f));
  const struct {
    float x, y;
    bool passes;
  } cases[] = {{1.0f, 1.0f, true},  {5.0f, 3.0f, true},   {5.01f, 2.0f, false},
               {3.0f, 0.99f, false}, {0.99f, 2.0f, false}, {3.0f, 3.01f, false}};
  for (const auto& c : cases) {
    m_leaf->m_mice.clear();
    for (int kind : {CMouseMsg::LButtonDown, CMouseMsg::LButtonUp, CMouseMsg::RButtonDown,
                     CMouseMsg::LButtonDblClk}) {
      Send(m_top, kind, c.x, c.y);
    }
    // One record per click kind sent, so 4 means that every kind passed and 0 that none did.
    EXPECT_EQ(m_leaf->m_mice.size(), c.passes ? 4u : 0u) << c.x << ", " << c.y;
  }
}

TEST_F(MouseAreaTest, WithoutAnAreaOnlyMovesDragsAndCaptureEndsPass) {
  m_leaf->m_bCapture = true;
  // With edges included, a zero-sized area at the origin would contain (0, 0); a press there shows
  // that a missing area isn't treated as such a rectangle.
  Send(m_top, CMouseMsg::LButtonDown, 0.0f, 0.0f);
  Send(m_top, CMouseMsg::MouseOver, 50.0f, 50.0f);
  EXPECT_EQ(Kinds(), (std::vector<int>{CMouseMsg::MouseOver}));
}

TEST_F(MouseAreaTest, ADragBeyondTheAreaPassesAlsoAsAMove) {
  AreaInto(m_area, 1, CAreaValue(0.0f, 0.0f, 4.0f, 4.0f));
  // The leaf takes the capture at the press, which marks the path that the later drag follows.
  m_leaf->m_bCapture = true;
  Send(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  const CMouseMsg drag = Send(m_top, CMouseMsg::MouseDrag, 9.0f, -3.0f);
  // The leaf sees the one message as a drag and then as a move, yet the sender gets it back with
  // its own kind.
  EXPECT_EQ(drag.m_nKind, CMouseMsg::MouseDrag);
  Send(m_top, CMouseMsg::LButtonUp, 9.0f, -3.0f);  // outside: dropped
  Send(m_top, CMouseMsg::CaptureEnd, 9.0f, -3.0f);
  EXPECT_EQ(Kinds(), (std::vector<int>{CMouseMsg::LButtonDown, CMouseMsg::MouseDrag, CMouseMsg::MouseOver,
                                       CMouseMsg::CaptureEnd}));
  // Entry 2 is the extra move: it keeps the drag's x of 9 and isn't clamped to the area's edge at
  // 4.
  EXPECT_EQ(m_leaf->m_mice[2].x, 9.0f);
}

TEST_F(MouseAreaTest, AHandledClickStopsTheAreasLinkedBefore) {
  AreaInto(m_area, 1, CAreaValue(0.0f, 0.0f, 4.0f, 4.0f));
  auto* front = Make<CInstDrawMArea>(kMouseArea);
  AreaInto(front, 1, CAreaValue(0.0f, 0.0f, 4.0f, 4.0f));
  Link(m_top, 0, front, 0);  // linked last: asked first
  ViewProbe* frontLeaf = Below(front);
  // Makes the probe set the stop byte, which keeps the click from m_area.
  frontLeaf->m_bHandle = true;
  Send(m_top, CMouseMsg::LButtonDown, 2.0f, 2.0f);
  EXPECT_EQ(frontLeaf->m_mice.size(), 1u);
  EXPECT_TRUE(m_leaf->m_mice.empty());
  // Outside the front area's reach the click goes on to the other.
  frontLeaf->m_bHandle = false;
  // Same point, inside both areas: only the unset stop byte lets the click through to m_leaf this
  // time.
  Send(m_top, CMouseMsg::LButtonDown, 2.0f, 2.0f);
  EXPECT_EQ(m_leaf->m_mice.size(), 1u);
}

TEST_F(MouseAreaTest, QueryAndCursorAnswerForTheAreaWhenNothingBelowDoes) {
  // Asked directly, without m_top. Lacking an area, the answers are false and -1.
  EXPECT_FALSE(m_area->L2R_MouseQuery(0, NewId(), 1.0f, 1.0f, 0));
  EXPECT_EQ(m_area->L2R_GetMouseCursor(NewId(), 0, 1.0f, 1.0f), -1);
  AreaInto(m_area, 1, CAreaValue(1.0f, 1.0f, 2.0f, 2.0f));
  EXPECT_TRUE(m_area->L2R_MouseQuery(0, NewId(), 3.0f, 3.0f, 0));
  EXPECT_FALSE(m_area->L2R_MouseQuery(0, NewId(), 3.5f, 3.0f, 0));
  EXPECT_EQ(m_area->L2R_GetMouseCursor(NewId(), 0, 1.0f, 3.0f), 0);
  EXPECT_EQ(m_area->L2R_GetMouseCursor(NewId(), 0, 0.0f, 3.0f), -1);
  // A yes from below counts even at (30, 30), far outside the area, so queries are passed down
  // without the bounds applied to clicks.
  m_leaf->m_bQuery = true;
  EXPECT_TRUE(m_area->L2R_MouseQuery(0, NewId(), 30.0f, 30.0f, 0));
}

}  // namespace
}  // namespace kn::test
