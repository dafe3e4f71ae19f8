// Matrices, paths and regions: surface-free geometry.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/draw/gdiplus.h"

namespace {

// Takes the point by value because TransformPoints overwrites its argument in place.
PointF Map(const Matrix& m, PointF p) {
  m.TransformPoints(&p, 1);
  return p;
}

TEST(MatrixTest, AppendedOperationsApplyAfterTheMatrix) {
  Matrix m;
  m.Scale(2, 2);
  m.Translate(10, 0, MatrixOrderAppend);  // scale first, then move
  // (1, 1) scales to (2, 2) and then moves to (12, 2). With the prepended move further down, x
  // becomes (1 + 10) * 2 = 22.
  PointF p = Map(m, {1, 1});
  EXPECT_FLOAT_EQ(p.X, 12);
  EXPECT_FLOAT_EQ(p.Y, 2);
  m.Reset();
  m.Scale(2, 2);
  m.Translate(10, 0);  // prepended: move first, then scale
  p = Map(m, {1, 1});
  EXPECT_FLOAT_EQ(p.X, 22);
}

TEST(MatrixTest, RotationIsClockwiseOnYDown) {
  Matrix m;
  m.Rotate(90);
  // The point on the positive x axis lands on the positive y axis, which points down on the
  // screen.
  const PointF p = Map(m, {1, 0});
  EXPECT_NEAR(p.X, 0, 1e-6);
  EXPECT_NEAR(p.Y, 1, 1e-6);
  Matrix about;
  about.RotateAt(180, PointF(5, 5));
  const PointF q = Map(about, {0, 0});
  EXPECT_NEAR(q.X, 10, 1e-5);
  EXPECT_NEAR(q.Y, 10, 1e-5);
}

TEST(MatrixTest, ElementsInvertAndSingular) {
  // The elements are two rows of the linear part followed by the offset, so e[1] is the second
  // entry of the first row and e[4] the x offset. The point (3, -7) maps to x = 3 - 21 + 5 = -13
  // and y = 6 - 28 + 6 = -16, and the inverse must bring it back.
  Matrix m(1, 2, 3, 4, 5, 6);
  REAL e[6];
  m.GetElements(e);
  EXPECT_EQ(e[4], 5);
  EXPECT_EQ(e[1], 2);
  Matrix inv(m.transform());
  ASSERT_EQ(inv.Invert(), Ok);
  const PointF p = Map(inv, Map(m, {3, -7}));
  EXPECT_NEAR(p.X, 3, 1e-4);
  EXPECT_NEAR(p.Y, -7, 1e-4);
  // Its determinant is 1 * 1 - 1 * 1 = 0, so there is no inverse.
  Matrix singular(1, 1, 1, 1, 0, 0);
  EXPECT_EQ(singular.Invert(), InvalidParameter);
}

TEST(PathTest, ArcEndsLieOnTheRaysOfTheirAngles) {
  // 45° on a 200×100 ellipse is where the 45° ray meets it, not the
  // parametric 45° point.
  GraphicsPath path;
  path.AddArc(0, 0, 200, 100, 0, 45);
  PointF last;
  path.GetLastPoint(&last);
  // Offsets from the centre (100, 50). Equal offsets put the end on the 45° ray, at about 44.7
  // each; the parametric point would be about (70.7, 35.4). The second check confirms that the
  // point is on the ellipse with radii 100 and 50.
  const double dx = last.X - 100, dy = last.Y - 50;
  EXPECT_NEAR(dx, dy, 1e-3);
  EXPECT_NEAR(dx * dx / 10000 + dy * dy / 2500, 1, 1e-4);
  EXPECT_EQ(path.GetPointCount(), 4);
}

TEST(PathTest, ArcSweepsSplitIntoQuarterBeziers) {
  struct Case { REAL start, sweep; int points; PointF end; };
  // A path of n Bezier segments has 1 + 3n points, with one segment for each quarter turn: 270°
  // gives 10, and 720° is cut to 360° and gives 13. Angles grow clockwise from the right, so 90°
  // is the bottom point.
  const Case cases[] = {
      {0, 90, 4, {50, 100}},
      {180, 90, 4, {50, 0}},
      {0, -90, 4, {50, 0}},
      {0, 270, 10, {50, 0}},
      {90, 720, 13, {50, 100}},  // clamped to a full turn
  };
  for (const Case& c : cases) {
    GraphicsPath path;
    path.AddArc(0, 0, 100, 100, c.start, c.sweep);
    PointF last;
    path.GetLastPoint(&last);
    EXPECT_EQ(path.GetPointCount(), c.points) << c.start << " " << c.sweep;
    EXPECT_NEAR(last.X, c.end.X, 1e-3) << c.start << " " << c.sweep;
    EXPECT_NEAR(last.Y, c.end.Y, 1e-3) << c.start << " " << c.sweep;
  }
}

// The rounded rectangle of four arcs and four lines, as the panels build it.
GraphicsPath RoundRect(REAL x, REAL y, REAL w, REAL h, REAL d) {
  // Runs clockwise from the left end of the upper left corner. Each piece begins where the one
  // before it ended, and pieces added this way continue the same figure; CloseFigure then joins
  // the end to the start. The parameter d is the diameter of the corners, not the radius.
  GraphicsPath p;
  p.AddArc(x, y, d, d, 180, 90);
  p.AddLine(x + d, y, x + w - d, y);
  p.AddArc(x + w - d, y, d, d, 270, 90);
  p.AddLine(x + w, y + d, x + w, y + h - d);
  p.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  p.AddLine(x + w - d, y + h, x + d, y + h);
  p.AddArc(x, y + h - d, d, d, 90, 90);
  p.AddLine(x, y + h - d, x, y + d);
  p.CloseFigure();
  return p;
}

TEST(PathTest, RoundedRectangleIsOneClosedFigure) {
  for (REAL d : {0.0f, 10.0f, 80.0f}) {  // 80 exceeds half of the 60 × 40 size
    const GraphicsPath p = RoundRect(10, 10, 60, 40, d);
    int starts = 0;
    // The type byte also carries flags such as the close mark, so it is masked before the
    // comparison.
    for (BYTE t : p.types()) starts += (t & PathPointTypePathTypeMask) == PathPointTypeStart;
    EXPECT_EQ(starts, 1) << d;
    EXPECT_TRUE(p.types().back() & PathPointTypeCloseSubpath) << d;
    RectF b;
    p.GetBounds(&b);
    // With d = 80 the corner arcs are larger than the rectangle and reach outside it, so bounds
    // are checked only for the diameters that fit.
    if (d <= 10) {
      EXPECT_NEAR(b.X, 10, 1e-3);
      EXPECT_NEAR(b.Width, 60, 1e-3);
      EXPECT_TRUE(p.IsVisible(40, 30));
    }
  }
  // With d = 0 the corners are square.
  EXPECT_TRUE(RoundRect(0, 0, 10, 10, 0).IsVisible(0.2f, 0.2f));
  // The corner circle has its centre at (3, 3) and radius 3; the probe is about 3.96 away from it
  // and so is cut off.
  EXPECT_FALSE(RoundRect(0, 0, 10, 10, 6).IsVisible(0.2f, 0.2f));
}

TEST(PathTest, CardinalSplineFollowsTheDefinition) {
  const PointF pts[4] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  GraphicsPath path;
  path.AddCurve(pts, 4, 0.5f);
  // Three segments between four points: 1 + 3 * 3.
  ASSERT_EQ(path.GetPointCount(), 10);
  const auto& p = path.points();
  // Through every point.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p[3 * i], pts[i]);
  // Control points P[i] ± t/3·(neighbour difference); ends repeat the end point.
  const REAL k = 0.5f / 3;
  // The first control point is a third of the tension along the way to the next point, about 1.67.
  // An inner point uses the distance between its two neighbours instead: p[2].X is 10 - 20k, about
  // 6.67, and p[4].X is 10 + 20k, about 13.33.
  EXPECT_FLOAT_EQ(p[1].X, 0 + k * 10);
  EXPECT_FLOAT_EQ(p[2].X, 10 - k * 20);
  EXPECT_FLOAT_EQ(p[2].Y, 10 - k * 0);
  EXPECT_FLOAT_EQ(p[4].X, 10 + k * 20);
  EXPECT_FLOAT_EQ(p[4].Y, 10);
  EXPECT_FLOAT_EQ(p[8].X, 30 - k * 10);
  // Tension 0 gives straight segments.
  GraphicsPath straight;
  straight.AddCurve(pts, 4, 0);
  // Without tension the control point coincides with the end point of its segment.
  EXPECT_EQ(straight.points()[1], pts[0]);
  EXPECT_EQ(straight.AddCurve(pts, 1), InvalidParameter);
}

TEST(PathTest, ClosedFiguresMixCurvesAndLinesAndFlatten) {
  const PointF pts[3] = {{0, 0}, {50, 50}, {100, 0}};
  GraphicsPath path;
  path.AddCurve(pts, 3);
  // The line starts at (100, 100), away from the curve's end at (100, 0), and a connecting edge
  // joins the two. The figure lies between the curve and the bottom line, so (50, 75) is inside.
  path.AddLine(100, 100, 0, 100);
  path.CloseFigure();
  EXPECT_TRUE(path.IsVisible(50, 75));
  // Flatten changes the path in place, so a copy is used and the original stays available for
  // comparison.
  GraphicsPath flat(path);
  flat.Flatten(nullptr, 0.1f);
  EXPECT_GT(flat.GetPointCount(), path.GetPointCount());
  for (BYTE t : flat.types()) EXPECT_NE(t & PathPointTypePathTypeMask, PathPointTypeBezier);
  EXPECT_TRUE(flat.types().back() & PathPointTypeCloseSubpath);
  // The flattened curve still passes through the middle point.
  bool through = false;
  for (const PointF& q : flat.points()) through |= std::hypot(q.X - 50, q.Y - 50) < 0.5;
  EXPECT_TRUE(through);
  // A closed cardinal curve wraps around.
  GraphicsPath closed;
  closed.AddClosedCurve(pts, 3);
  // Closing adds a segment from the last point back to the first: three segments, 1 + 3 * 3
  // points, the last equal to the first.
  EXPECT_EQ(closed.GetPointCount(), 10);
  EXPECT_EQ(closed.points().back(), pts[0]);
}

TEST(RegionTest, RectangleTranslateTransformAndBounds) {
  Region r(RectF(0, 0, 1, 1));
  r.Translate(2, 1);
  RectF b;
  r.GetBounds(&b);
  EXPECT_FLOAT_EQ(b.X, 2);
  EXPECT_FLOAT_EQ(b.Y, 1);
  EXPECT_FLOAT_EQ(b.Width, 1);
  // Back to the origin first, since the rotation turns about (0, 0). It sends (x, y) to (-y, x),
  // so the unit square ends up with x from -1 to 0 and y from 0 to 1.
  r.Translate(-2, -1);
  Matrix rot;
  rot.Rotate(90);
  r.Transform(&rot);
  r.GetBounds(&b);
  EXPECT_NEAR(b.X, -1, 1e-5);
  EXPECT_NEAR(b.Y, 0, 1e-5);
  EXPECT_TRUE(r.IsVisible(-0.5f, 0.5f));
}

TEST(RegionTest, InfiniteAndEmpty) {
  // A region built without arguments covers the whole plane. Its bounds are reported as a finite
  // rectangle from -2^22 with a width of 2^23.
  Region inf;
  EXPECT_TRUE(inf.IsInfinite());
  RectF b;
  inf.GetBounds(&b);
  EXPECT_EQ(b.X, -4194304.0f);
  EXPECT_EQ(b.Width, 8388608.0f);
  Region e(RectF(0, 0, 5, 5));
  e.Exclude(RectF(-1, -1, 10, 10));
  EXPECT_TRUE(e.IsEmpty());
  // Intersecting the infinite region leaves just the rectangle, from 1 to 3 on both axes.
  inf.Intersect(RectF(1, 1, 2, 2));
  EXPECT_FALSE(inf.IsInfinite());
  EXPECT_TRUE(inf.IsVisible(2, 2));
}

TEST(RegionTest, CombineModes) {
  // A = [0,10)², B = [5,15)²; probe one point in A only, B only, both, none.
  struct Case { CombineMode mode; bool aOnly, bOnly, both, none; };
  // Exclude keeps A without B, Complement keeps B without A, and Replace ignores A altogether.
  const Case cases[] = {
      {CombineModeIntersect, false, false, true, false},
      {CombineModeUnion, true, true, true, false},
      {CombineModeXor, true, true, false, false},
      {CombineModeExclude, true, false, false, false},
      {CombineModeComplement, false, true, false, false},
      {CombineModeReplace, false, true, true, false},
  };
  const Region b(RectF(5, 5, 10, 10));
  for (const Case& c : cases) {
    // Built anew for each mode, because Combine stores its result in the region it is called on.
    Region a(RectF(0, 0, 10, 10));
    a.Combine(&b, c.mode);
    EXPECT_EQ(bool(a.IsVisible(2, 2)), c.aOnly) << c.mode;
    EXPECT_EQ(bool(a.IsVisible(12, 12)), c.bOnly) << c.mode;
    EXPECT_EQ(bool(a.IsVisible(7, 7)), c.both) << c.mode;
    EXPECT_EQ(bool(a.IsVisible(20, 1)), c.none) << c.mode;
  }
  Region a(RectF(0, 0, 10, 10)), same(RectF(0, 0, 10, 10));
  // Equality is decided by the area covered, not by identity: these are two separate objects.
  EXPECT_TRUE(a.Equals(&same));
  EXPECT_FALSE(a.Equals(&b));
}

}  // namespace
