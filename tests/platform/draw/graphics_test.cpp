// Drawing on an off-screen back buffer: geometry, clip, pens and brushes,
// probed pixel by pixel with tolerances.
#include <cmath>

#include <QPainter>

#include "tests/platform/draw/draw_fixture.h"

namespace {

using kn::test::Surface;

// Each colour is 0xAARRGGBB with the alpha byte at FF. ClipModes compares probed pixels with kRed
// by plain equality, so the alpha has to match as well as the colour.
constexpr ARGB kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// The tests count on a white surface of 100 × 100 pixels: (99, 99) is its last pixel, and x = 100
// is already outside. Another size in the fixture would break many of the probes below.
class GraphicsTest : public Surface {
 protected:
  // Ink (darkness summed over all pixels, 1 per black pixel).
  double Ink() const {
    // Darkness is read from the red channel: a black pixel adds 1, a white one 0, and a grey of
    // 128 about 0.5. Partly covered pixels of an anti-aliased black line thus count by their
    // coverage.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) sum += (255 - qRed(image.pixel(x, y))) / 255.0;
    return sum;
  }
};

TEST_F(GraphicsTest, OverAnImageAndOverAPainter) {
  QImage null;
  // A constructor can't return a status, so the failure is kept in the object and read with
  // GetLastStatus.
  Graphics none(&null);
  EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(none.FillRectangle(nullptr, 0, 0, 1, 1), InvalidParameter);
  {
    // The painter is declared before g, so g is destroyed first and never outlives the painter it
    // draws through. The block ends both before the image is probed.
    QPainter painter(&image);
    painter.setOpacity(1);
    Graphics g(&painter);
    SolidBrush red(kRed);
    // The shift puts the 5 × 5 square on device pixels 10 to 14, so (12, 12) lies inside it and
    // (8, 8) outside.
    g.TranslateTransform(10, 10);
    EXPECT_EQ(g.FillRectangle(&red, 0, 0, 5, 5), Ok);
  }
  EXPECT_PIXEL(image, 12, 12, kRed, 0);
  EXPECT_PIXEL(image, 8, 8, kWhite, 0);
}

TEST_F(GraphicsTest, LinesSitOnPixelCentres) {
  Graphics g(&image);
  Pen black(kBlack, 1);
  // A line one unit wide centred on the edge y = 20 would cover half of row 19 and half of row 20.
  // The probes demand that row 20 is fully black and that both neighbours stay untouched.
  g.DrawLine(&black, 10, 20, 90, 20);
  EXPECT_PIXEL(image, 50, 20, kBlack, 0);
  EXPECT_PIXEL(image, 50, 19, kWhite, 0);
  EXPECT_PIXEL(image, 50, 21, kWhite, 0);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  g.DrawLine(&black, 30, 10, 30, 90);  // crisp under anti-aliasing too
  EXPECT_PIXEL(image, 30, 50, kBlack, 20);
  EXPECT_PIXEL(image, 29, 50, kWhite, 20);
}

TEST_F(GraphicsTest, EllipseArcAndRoundedRectanglePlacement) {
  Graphics g(&image);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  SolidBrush red(kRed);
  // The box spans x 20 to 80 and y 30 to 70. (22, 32) is in its corner but outside the curve; (78,
  // 50) and (50, 33) are just inside the rim, where anti-aliasing may lighten them, hence the wide
  // tolerance.
  g.FillEllipse(&red, 20, 30, 60, 40);
  EXPECT_PIXEL(image, 50, 50, kRed, 0);
  EXPECT_PIXEL(image, 22, 32, kWhite, 0);
  EXPECT_PIXEL(image, 78, 50, kRed, 40);
  EXPECT_PIXEL(image, 50, 33, kRed, 40);

  image.fill(Qt::white);
  Pen blue(kBlue, 3);
  // The circle has its centre at (50, 50) and radius 40. The middle of the arc, at 45°, is 50 + 40
  // × 0.707 ≈ 78 on both axes. (78, 22) and (22, 22) are mirrored points that a wrong direction or
  // start angle would paint.
  g.DrawArc(&blue, 10, 10, 80, 80, 0, 90);  // clockwise from 3 o'clock to 6 o'clock
  EXPECT_PIXEL(image, 78, 78, kBlue, 60);
  EXPECT_PIXEL(image, 22, 22, kWhite, 0);
  EXPECT_PIXEL(image, 78, 22, kWhite, 0);

  image.fill(Qt::white);
  GraphicsPath rr;
  const REAL x = 10, y = 10, w = 80, h = 60, d = 30;
  // Here d is the side of the arc's box, so the corner radius is 15 and this arc runs from (10,
  // 25) to (25, 10). The next line starts at x = 40; the gap is joined along the same top edge, so
  // the outline stays right.
  rr.AddArc(x, y, d, d, 180, 90);
  rr.AddLine(x + d, y, x + w - d, y);
  rr.AddArc(x + w - d, y, d, d, 270, 90);
  rr.AddLine(x + w, y + d, x + w, y + h - d);
  rr.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  rr.AddLine(x + w - d, y + h, x + d, y + h);
  rr.AddArc(x, y + h - d, d, d, 90, 90);
  rr.AddLine(x, y + h - d, x, y + d);
  rr.CloseFigure();
  g.FillPath(&red, &rr);
  // The corner circle has its centre at (25, 25) and radius 15. The middle of this pixel is about
  // 17.7 away from it, so the fill must miss it.
  EXPECT_PIXEL(image, 12, 12, kWhite, 0);   // cut corner
  EXPECT_PIXEL(image, 50, 12, kRed, 0);     // straight top edge
  EXPECT_PIXEL(image, 88, 40, kRed, 0);
  EXPECT_PIXEL(image, 87, 67, kWhite, 30);  // cut bottom-right corner
}

TEST_F(GraphicsTest, StateSaveRestoreAndSmoothing) {
  Graphics g(&image);
  EXPECT_EQ(g.SetSmoothingMode(SmoothingModeHighQuality), Ok);
  EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeHighQuality);
  EXPECT_EQ(g.SetTextRenderingHint(TextRenderingHintAntiAlias), Ok);
  // The state is saved while the transform is the identity, the clip is infinite and the smoothing
  // is high quality. The three calls that follow change one of these each, and the checks after
  // Restore look at each in turn.
  const GraphicsState s = g.Save();
  g.RotateTransform(30);
  g.SetClip(RectF(0, 0, 5, 5));
  g.SetSmoothingMode(SmoothingModeNone);
  EXPECT_EQ(g.Restore(s), Ok);
  Matrix m;
  g.GetTransform(&m);
  EXPECT_TRUE(m.IsIdentity());
  Region clip;
  g.GetClip(&clip);
  EXPECT_TRUE(clip.IsInfinite());
  EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeHighQuality);
  EXPECT_EQ(g.Restore(s), InvalidParameter);  // used up
}

TEST_F(GraphicsTest, TransformsAppendAndMapPoints) {
  Graphics g(&image);
  g.TranslateTransform(10, 0);
  // Appending applies the turn after the shift: (0, 0) goes to (10, 0) and then to (0, 10). With
  // the default prepend order the point would be turned first and end at (10, 0).
  g.RotateTransform(90, MatrixOrderAppend);  // after the translation
  PointF p(0, 0);
  g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
  EXPECT_NEAR(p.X, 0, 1e-4);
  EXPECT_NEAR(p.Y, 10, 1e-4);
  // Swapping the two spaces maps through the inverse, in place on the same point, so p must come
  // back to the origin.
  g.TransformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, &p, 1);
  EXPECT_NEAR(p.X, 0, 1e-4);
  EXPECT_NEAR(p.Y, 0, 1e-4);
  // Pen widths are world units: scaling the world widens the pen.
  g.ResetTransform();
  g.ScaleTransform(4, 4);
  Pen black(kBlack, 1);
  // Under the scale of 4 the line runs from x = 8 to 80 at y = 40 and is 4 device pixels thick.
  // Rows 39 and 41 are both black, which a pen one device pixel wide could not give.
  g.DrawLine(&black, 2, 10, 20, 10);
  EXPECT_PIXEL(image, 40, 39, kBlack, 0);
  EXPECT_PIXEL(image, 40, 41, kBlack, 0);
}

TEST_F(GraphicsTest, ClipModes) {
  // Current clip: the left half; combined with the band x in [25, 75).
  struct Case { CombineMode mode; bool base, both, added, none; };
  // The four flags say whether red shows at x = 10 (current clip only), 40 (both), 60 (new band
  // only) and 90 (neither). Xor, for example, keeps 10 and 60 but drops 40; Exclude keeps 10 and
  // Complement keeps 60.
  const Case cases[] = {
      {CombineModeIntersect, false, true, false, false},
      {CombineModeUnion, true, true, true, false},
      {CombineModeXor, true, false, true, false},
      {CombineModeExclude, true, false, false, false},
      {CombineModeComplement, false, false, true, false},
      {CombineModeReplace, false, true, true, false},
  };
  SolidBrush red(kRed);
  for (const Case& c : cases) {
    image.fill(Qt::white);
    // A new Graphics for each case starts without the clip that the previous mode left behind.
    Graphics g(&image);
    g.SetClip(RectF(0, 0, 50, 100));
    g.SetClip(RectF(25, 0, 50, 100), c.mode);
    g.FillRectangle(&red, 0, 0, 100, 100);
    EXPECT_EQ(At(10, 50) == kRed, c.base) << c.mode;
    EXPECT_EQ(At(40, 50) == kRed, c.both) << c.mode;
    EXPECT_EQ(At(60, 50) == kRed, c.added) << c.mode;
    EXPECT_EQ(At(90, 50) == kRed, c.none) << c.mode;
  }
}

TEST_F(GraphicsTest, ClipUnderARotationIsRotated) {
  Graphics g(&image);
  // Appended in this order, the three steps turn about (50, 50): move the centre to the origin,
  // rotate, move it back. In another order the square would swing away from the middle.
  g.TranslateTransform(-50, -50, MatrixOrderAppend);
  g.RotateTransform(45, MatrixOrderAppend);
  g.TranslateTransform(50, 50, MatrixOrderAppend);
  g.IntersectClip(RectF(40, 40, 20, 20));  // a diamond on the device
  // The clip is kept where it was set on the device, so dropping the transform doesn't move it.
  // The fill can then use plain device coordinates.
  g.ResetTransform();
  SolidBrush red(kRed);
  g.FillRectangle(&red, 0, 0, 100, 100);
  EXPECT_PIXEL(image, 50, 50, kRed, 0);
  // The half diagonal is 10 × √2 ≈ 14.14, so a point is inside when |dx| + |dy| stays below that.
  // This pixel is 13 above the centre; (42, 42) sums to about 15 and is out.
  EXPECT_PIXEL(image, 50, 37, kRed, 0);  // along an axis, |d| < 10·√2
  EXPECT_PIXEL(image, 42, 42, kWhite, 0);  // corner of the unrotated square
  RectF bounds;
  g.GetClipBounds(&bounds);
  EXPECT_NEAR(bounds.Width, 20 * std::sqrt(2.0), 0.5);
  Region clip;
  g.GetClip(&clip);
  EXPECT_TRUE(clip.IsVisible(50, 36));
}

TEST_F(GraphicsTest, OnePixelAndEmptyClips) {
  SolidBrush red(kRed);
  {
    Graphics g(&image);
    // A clip of one unit must let through exactly one pixel. The probes to the right and above
    // catch an edge that is rounded outwards.
    g.SetClip(RectF(10, 10, 1, 1));
    g.FillRectangle(&red, 0, 0, 100, 100);
  }
  EXPECT_PIXEL(image, 10, 10, kRed, 0);
  EXPECT_PIXEL(image, 11, 10, kWhite, 0);
  EXPECT_PIXEL(image, 10, 9, kWhite, 0);
  image.fill(Qt::white);
  Graphics g(&image);
  g.SetClip(RectF(10, 10, 5, 5));
  // The excluded rectangle covers the whole clip, so nothing is left. That must count as an empty
  // clip, not as having no clip, which would let drawing through everywhere.
  g.ExcludeClip(RectF(0, 0, 50, 50));
  EXPECT_TRUE(g.IsClipEmpty());
  g.FillRectangle(&red, 0, 0, 100, 100);
  EXPECT_DOUBLE_EQ(Ink(), 0);
  g.ResetClip();
  // Without a clip, visibility still ends at the surface: (99, 99) is the last pixel and x = 100
  // is beyond it.
  EXPECT_TRUE(g.IsVisible(99, 99));
  EXPECT_FALSE(g.IsVisible(100, 50));

  // A circle cut out of the clip, as links stop short of connector glyphs.
  image.fill(Qt::white);
  GraphicsPath circle;
  circle.AddEllipse(30, 30, 40, 40);
  const Region hole(&circle);
  // ResetClip has lifted the clip, so this leaves everything but the circle of radius 20 about
  // (50, 50). (33, 33) is about 23 from the centre and stays paintable although it is in the
  // circle's box.
  g.ExcludeClip(&hole);
  g.FillRectangle(&red, 0, 0, 100, 100);
  EXPECT_PIXEL(image, 50, 50, kWhite, 0);
  EXPECT_PIXEL(image, 33, 33, kRed, 0);  // outside the circle, inside its box
  EXPECT_PIXEL(image, 90, 50, kRed, 0);
}

TEST_F(GraphicsTest, DeviceLimitHoldsThroughResetAndRestoreAndWithAClip) {
  SolidBrush red(kRed);
  Graphics g(&image);
  const Rect limit(20, 20, 30, 30);
  g.LimitToDeviceRect(&limit);
  // Saved with the limit in force but before any clip, so the Restore further down brings back a
  // state without a clip.
  const GraphicsState state = g.Save();
  g.SetClip(RectF(40, 0, 60, 100));  // meets the limit in (40, 20) - (50, 50)
  g.FillRectangle(&red, 0, 0, 100, 100);
  EXPECT_PIXEL(image, 45, 30, kRed, 0);
  EXPECT_PIXEL(image, 30, 30, kWhite, 0) << "outside the clip";
  EXPECT_PIXEL(image, 60, 30, kWhite, 0) << "outside the limit";
  EXPECT_FALSE(g.IsVisible(60, 30));
  RectF visible;
  g.GetVisibleClipBounds(&visible);
  // Exact comparison works because the edges are whole numbers and no transform is set: the clip
  // gives the left edge 40 and the limit the right edge 50.
  EXPECT_EQ(visible.X, 40.0f);
  EXPECT_EQ(visible.GetRight(), 50.0f);

  // Neither lifting the clip nor restoring a state lifts the limit; a path
  // clip works inside it too.
  image.fill(Qt::white);
  g.ResetClip();
  g.Restore(state);
  g.FillRectangle(&red, 0, 0, 100, 100);
  // The limit covers pixels 20 to 49: (49, 49) is painted and x = 50 is not.
  EXPECT_PIXEL(image, 21, 21, kRed, 0);
  EXPECT_PIXEL(image, 49, 49, kRed, 0);
  EXPECT_PIXEL(image, 19, 30, kWhite, 0);
  EXPECT_PIXEL(image, 50, 30, kWhite, 0);
  image.fill(Qt::white);
  GraphicsPath circle;
  // The circle has its centre at (20, 20) and radius 20. (25, 25) is in both shapes, (45, 45) only
  // in the limit and (10, 30) only in the circle, so each shape is shown to cut on its own.
  circle.AddEllipse(0, 0, 40, 40);
  g.SetClip(&circle);
  g.FillRectangle(&red, 0, 0, 100, 100);
  EXPECT_PIXEL(image, 25, 25, kRed, 0);
  EXPECT_PIXEL(image, 45, 45, kWhite, 0) << "outside the circle";
  EXPECT_PIXEL(image, 10, 30, kWhite, 0) << "outside the limit";

  image.fill(Qt::white);
  g.ResetClip();
  // A null rectangle lifts the limit. ResetClip alone would still confine the fill to the 30 × 30
  // square.
  g.LimitToDeviceRect(nullptr);
  g.FillRectangle(&red, 0, 0, 100, 100);
  EXPECT_PIXEL(image, 0, 0, kRed, 0);
  EXPECT_PIXEL(image, 99, 99, kRed, 0);
}

TEST_F(GraphicsTest, DashPatternsScaleWithTheWidth) {
  struct Case { DashStyle style; double on; };
  // Patterns are in pen widths, on and off in turn: a dash is 3 on and 1 off (3/4), a dot 1 and 1
  // (1/2), dash-dot 3, 1, 1, 1 (4/6) and dash-dot-dot 3, 1, 1, 1, 1, 1 (5/8).
  const Case cases[] = {{DashStyleSolid, 1.0}, {DashStyleDash, 0.75}, {DashStyleDot, 0.5},
                        {DashStyleDashDot, 4.0 / 6}, {DashStyleDashDotDot, 5.0 / 8}};
  for (const Case& c : cases)
    for (REAL w : {1.0f, 2.0f, 4.0f}) {
      image.fill(Qt::white);
      Graphics g(&image);
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      Pen pen(kBlack, w);
      pen.SetDashStyle(c.style);
      // 96 holds a whole number of periods for each style and width. The longest, 8 units at width
      // 4, is 32 pixels and fits three times; a cut-off period would skew the ratio.
      g.DrawLine(&pen, 0, 50, 96, 50);
      EXPECT_NEAR(Ink() / (96 * w), c.on, 0.04) << c.style << " width " << w;
    }
  Pen pen(kBlack, 2);
  pen.SetDashStyle(DashStyleDashDot);
  REAL pattern[4];
  // The count is asserted first because the array has room for exactly four entries.
  ASSERT_EQ(pen.GetDashPatternCount(), 4);
  pen.GetDashPattern(pattern, 4);
  EXPECT_EQ(pattern[0], 3);
  EXPECT_EQ(pattern[1], 1);
}

TEST_F(GraphicsTest, ArrowAnchorEndCap) {
  Graphics g(&image);
  Pen pen(kBlack, 4);
  pen.SetEndCap(LineCapArrowAnchor);
  pen.SetLineJoin(LineJoinRound);
  // The line covers about rows 48 to 51, so row 47 lies outside it. Black there at x = 73 has to
  // come from the arrow, while white at x = 40 shows that the shaft keeps its width.
  g.DrawLine(&pen, 10, 50, 80, 50);
  // The arrow's base is wider than the line.
  EXPECT_PIXEL(image, 73, 47, kBlack, 0);
  EXPECT_PIXEL(image, 40, 47, kWhite, 0);
}

TEST_F(GraphicsTest, LinearGradientColoursAndAngle) {
  SolidBrush probe(kWhite);
  {
    Graphics g(&image);
    LinearGradientBrush lg(RectF(0, 0, 100, 100), Color(kRed), Color(kBlue), 0.0f);
    g.FillRectangle(&lg, 0, 0, 100, 100);
  }
  EXPECT_PIXEL(image, 0, 50, kRed, 6);
  EXPECT_PIXEL(image, 99, 50, kBlue, 6);
  // Halfway along, red and blue mix to about 0x80 each.
  EXPECT_PIXEL(image, 50, 50, 0xFF800080, 6);
  EXPECT_PIXEL(image, 50, 0, 0xFF800080, 6);  // constant along the vertical
  {
    Graphics g(&image);
    LinearGradientBrush lg(RectF(0, 0, 100, 100), Color(kRed), Color(kBlue), 90.0f);
    g.FillRectangle(&lg, 0, 0, 100, 100);
  }
  EXPECT_PIXEL(image, 50, 0, kRed, 6);
  EXPECT_PIXEL(image, 50, 99, kBlue, 6);
  {
    // 45° on a wide rectangle is not scaled by its aspect: the colour
    // is constant along the 135° diagonal direction.
    Graphics g(&image);
    // At 45° the colour depends on x + y, running from 0 to 150 here. (60, 10) and (40, 30) both
    // sum to 70 and must match.
    LinearGradientBrush lg(RectF(0, 0, 100, 50), Color(kRed), Color(kBlue), 45.0f);
    g.FillRectangle(&lg, 0, 0, 100, 50);
  }
  EXPECT_TRUE(Surface::Near(At(60, 10), At(40, 30), 4));
  EXPECT_PIXEL(image, 0, 0, kRed, 6);
  EXPECT_PIXEL(image, 99, 49, kBlue, 6);
  // Beyond the rectangle the gradient repeats (tile).
  {
    Graphics g(&image);
    // The tile is 50 wide, so x = 51 is in the same place as x = 1, near the red start. A mirrored
    // repeat would show blue there.
    LinearGradientBrush lg(RectF(0, 0, 50, 10), Color(kRed), Color(kBlue), 0.0f);
    g.FillRectangle(&lg, 0, 60, 100, 10);
  }
  EXPECT_PIXEL(image, 1, 65, kRed, 12);
  EXPECT_PIXEL(image, 51, 65, kRed, 12);
}

TEST_F(GraphicsTest, PathGradientCentreSurroundAndFocus) {
  GraphicsPath ellipse;
  ellipse.AddEllipse(0, 0, 100, 100);
  // Clears the surface and fills the very ellipse the brushes are built on, so each check sees one
  // brush alone.
  auto fill = [&](PathGradientBrush& b) {
    image.fill(Qt::white);
    Graphics g(&image);
    g.FillEllipse(&b, 0, 0, 100, 100);
  };
  PathGradientBrush pg(&ellipse);
  pg.SetCenterColor(Color(kRed));
  Color surround(kBlue);
  INT count = 1;
  ASSERT_EQ(pg.SetSurroundColors(&surround, &count), Ok);
  fill(pg);
  EXPECT_PIXEL(image, 50, 50, kRed, 8);
  EXPECT_PIXEL(image, 50, 3, kBlue, 20);
  // Halfway between the centre and the rim, so the two colours mix evenly; the next probe checks
  // the same along the other axis.
  EXPECT_PIXEL(image, 50, 25, 0xFF800080, 12);
  EXPECT_PIXEL(image, 25, 50, 0xFF800080, 12);

  pg.SetFocusScales(0.5f, 0.5f);  // the inner half is all centre colour
  fill(pg);
  // With a focus of 0.5 pure red reaches 25 pixels out. This point is 20 out and red; (50, 12) is
  // about halfway from 25 to the rim at 50 and so mixed.
  EXPECT_PIXEL(image, 50, 30, kRed, 8);
  EXPECT_PIXEL(image, 50, 12, 0xFF800080, 16);

  PathGradientBrush moved(&ellipse);
  moved.SetCenterColor(Color(kRed));
  moved.SetSurroundColors(&surround, &count);
  moved.SetCenterPoint(PointF(30, 50));
  fill(moved);
  EXPECT_PIXEL(image, 30, 50, kRed, 8);
  // With the centre at x = 30 and the rim at x = 0, x = 15 is halfway and therefore mixed.
  EXPECT_PIXEL(image, 15, 50, 0xFF800080, 16);

  Color two[2] = {Color(kBlue), Color(kRed)};
  count = 2;
  // Two surround colours are refused with a status rather than drawn as if one had been given.
  EXPECT_EQ(moved.SetSurroundColors(two, &count), NotImplemented);
}

TEST_F(GraphicsTest, TextureBrushTiles) {
  Bitmap tile(2, 2);
  tile.SetPixel(0, 0, Color(kRed));
  tile.SetPixel(1, 1, Color(kRed));
  tile.SetPixel(1, 0, Color(kBlue));
  tile.SetPixel(0, 1, Color(kBlue));
  TextureBrush tb(&tile);
  Graphics g(&image);
  g.FillRectangle(&tb, 0, 0, 10, 10);
  // The tile is a chequerboard, red where x + y is even, and repeats from (0, 0): 4 + 4 is even
  // and 5 + 4 odd. Zero tolerance rules out blending between texels.
  EXPECT_PIXEL(image, 4, 4, kRed, 0);
  EXPECT_PIXEL(image, 5, 4, kBlue, 0);
}

}  // namespace
