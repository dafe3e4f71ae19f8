// Link geometry: straight and bent links, the bend-point hit square, bend
// points limited to the grid and the point list dropped with its last point.
#include "editing/link_handle.h"
#include "editing/selection_links.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

class LinkGeometryTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    // Output 0 of the panel root sits at grid (1 + 3, 1 + 1), input 0 of the
    // first probe at (5 + 0, 5 + 1).
    m_link = CLinkHandle(m_first->InputAt(0)->GetLink(0));
  }
  CLinkHandle m_link;
};

TEST_F(LinkGeometryTest, StraightLinkCurveIsItsTwoEnds) {
  // Grid units times zoom give pixels: the output at (4, 2) becomes (32, 16) and the input at (5,
  // 6) becomes (40, 48).
  const std::vector<PointF> curve = m_link.GetCurvePoints(8.0f);
  ASSERT_EQ(curve.size(), 2u);
  EXPECT_EQ(curve[0], PointF(32, 16));
  EXPECT_EQ(curve[1], PointF(40, 48));
  const RectF b = m_link.GetBounds(8.0f);
  EXPECT_EQ(b.X, 32.0f);
  EXPECT_EQ(b.Y, 16.0f);
  EXPECT_EQ(b.Width, 8.0f);
  EXPECT_EQ(b.Height, 32.0f);
  EXPECT_FALSE(m_link.HasBendPoints());
  const CLinkEnds ends = m_link.GetEnds();
  EXPECT_EQ(ends.start.Inst(), m_panel);
  EXPECT_EQ(ends.startConnector, 0) << "no inputs: the output is connector 0";
  EXPECT_EQ(ends.end.Inst(), m_first);
  EXPECT_EQ(ends.endConnector, 0);
}

TEST_F(LinkGeometryTest, BendPointsAreHitOnTheirLeftAndTopEdgesOnly) {
  const float zoom = 8.0f;
  // The result is the new point's index, 0 for the first one.
  ASSERT_EQ(m_link.InsertBendPoint(36, 32, zoom), 0);  // on the line, grid (4.5, 4) -> (5, 4)
  ASSERT_TRUE(m_link.HasBendPoints());
  const PointF bend = m_link.GetBendPoints(zoom)[0];
  EXPECT_EQ(bend, PointF(40, 32));
  struct Case {
    float dx, dy;
    bool hit;
  };
  // The square is half-open: around the bend at (40, 32) with half-size 4 it takes x from 36 up to
  // but not including 44, so an offset of -4 hits and +4 misses.
  const Case cases[] = {{-4, -4, true}, {3.9f, 3.9f, true}, {4, 0, false}, {0, 4, false}, {-4, 0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(m_link.HitTestBendPoint(bend.X + c.dx, bend.Y + c.dy, 4, zoom, nullptr) == 0, c.hit)
        << c.dx << "," << c.dy;
  }
  EXPECT_EQ(m_link.InsertBendPoint(300, 300, zoom), -1) << "far from the link";
}

TEST_F(LinkGeometryTest, BendPointsStayOnTheGridAndTheLastOneStraightensTheLink) {
  const float zoom = 8.0f;
  ASSERT_EQ(m_link.InsertBendPoint(36, 32, zoom), 0);
  // At zoom 8 these pixels are grid (625, -5), which is limited to (255, 0); wrapping to a byte
  // would have given (113, 251).
  m_link.SetBendPoint(0, 5000, -40, zoom);
  // Zoom 1 makes the returned points plain grid units.
  EXPECT_EQ(m_link.GetBendPoints(1.0f)[0], PointF(255, 0)) << "limited, not wrapped";
  m_link.DeleteBendPoint(0);
  EXPECT_FALSE(m_link.HasBendPoints());
  // A link without bend points has a null list, not an empty one.
  EXPECT_EQ(m_link.Link()->m_pPoints, nullptr);
}

TEST_F(LinkGeometryTest, SelectionLinksAreTheInternalOnesEachOnce) {
  const std::vector<CInstHandle> both = {CInstHandle(m_panel), CInstHandle(m_first)};
  // LinksOf also takes the link that leaves the selection, while CollectSelectionLinks needs both
  // ends inside. The link between the two is reachable from either component and must still be
  // counted once.
  EXPECT_EQ(kn::LinksOf(both).size(), 2u) << "both links of the root's output, once each";
  ASSERT_EQ(kn::CollectSelectionLinks(both).size(), 1u);
  EXPECT_EQ(kn::CollectSelectionLinks(both)[0].Link(), m_link.Link());
}

}  // namespace
