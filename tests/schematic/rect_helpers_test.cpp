// The rectangle helpers: rounding edge by edge, integer centres, edges
// included by containment and excluded by intersection.
#include <gtest/gtest.h>

#include "schematic/rect_helpers.h"

namespace {

// RectF takes a width and height, CRect a right and bottom edge. Vertically 1.5 rounds to 2 and
// 1.5 + 1.0 = 2.5 to 3, so halves go up and the height stays 1.
TEST(RectHelpers, FloatRectanglesRoundEdgeByEdge) {
  // Left 0.4 -> 0, right 0.4 + 2.2 = 2.6 -> 3: the width grows to 3.
  EXPECT_EQ(kn::RectFToRect(RectF(0.4f, 1.5f, 2.2f, 1.0f)), CRect(0, 2, 3, 3));
  // An empty rectangle stays empty, since equal edges round alike.
  EXPECT_EQ(kn::RectFToRect(RectF(10, 20, 0, 0)), CRect(10, 20, 10, 20));
  const RectF back = kn::RectToRectF(CRect(3, 4, 13, 24));
  EXPECT_TRUE(kn::RectFEquals(back, RectF(3, 4, 10, 20)));
  EXPECT_FALSE(kn::RectFEquals(back, RectF(3, 4, 10, 21)));
  EXPECT_EQ(kn::PointFToPoint(PointF(1.49f, 1.5f)), CPoint(1, 2));
  EXPECT_EQ(kn::RectCentre(CRect(0, 0, 5, 3)), CPoint(2, 1)) << "integer halves";
  const PointF c = kn::RectFCentre(RectF(0, 0, 5, 3));
  EXPECT_EQ(c.X, 2.5f);
  EXPECT_EQ(c.Y, 1.5f);
}

// Rectangles that merely share an edge have no common area and do not intersect, whichever is
// passed first. A point on the right or bottom edge still counts as contained, unlike with
// CRect::PtInRect.
TEST(RectHelpers, ContainmentIncludesEdgesIntersectionDoesNot) {
  const RectF r(0, 0, 10, 10);
  struct Case {
    const char* name;
    RectF other;
    bool intersects;
  };
  const Case cases[] = {
      {"overlapping", RectF(5, 5, 10, 10), true},
      {"touching the right edge", RectF(10, 0, 5, 5), false},
      {"touching the bottom edge", RectF(0, 10, 5, 5), false},
      {"inside", RectF(2, 2, 1, 1), true},
      {"apart", RectF(20, 20, 1, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kn::RectFIntersects(r, c.other), c.intersects);
    EXPECT_EQ(kn::RectFIntersects(c.other, r), c.intersects);
  }
  EXPECT_TRUE(kn::RectFContains(r, PointF(10, 10)));
  EXPECT_TRUE(kn::RectFContains(r, PointF(0, 0)));
  // There is no tolerance as wide as 0.01 past the edge.
  EXPECT_FALSE(kn::RectFContains(r, PointF(10.01f, 5)));
}

}  // namespace
