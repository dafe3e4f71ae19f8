// Behaviours the drawing code relies on that the other suites leave open:
// channel mixing through a colour matrix, mirrored images, dashed pens with
// round caps, undecodable memory images, missing font families, clip save
// and restore under a rotation, arcs swept backwards, the control points and
// flattened points GDI+ records, a path gradient centred on its boundary.
#include <memory>
#include <vector>

#include "tests/platform/draw/draw_fixture.h"

namespace {

using kn::test::Surface;

class GdiplusBehaviourTest : public Surface {};

// A 2 × 1 image: red on the left, blue on the right.
std::unique_ptr<Bitmap> RedBlue() {
  auto b = std::make_unique<Bitmap>(2, 1, PixelFormat32bppARGB);
  b->SetPixel(0, 0, Color(0xFFFF0000));
  b->SetPixel(1, 0, Color(0xFF0000FF));
  return b;
}

TEST_F(GdiplusBehaviourTest, ColourMatrixMixesChannelsAsRowVectors) {
  // Row i is the input channel, column j the output: m[0][2] sends red to blue.
  ColorMatrix m{};
  m.m[0][2] = 1;
  m.m[3][3] = 1;
  ImageAttributes attrs;
  ASSERT_EQ(attrs.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap), Ok);
  const auto src = RedBlue();
  Graphics g(&image);
  ASSERT_EQ(g.DrawImage(src.get(), RectF(0, 0, 20, 10), 0, 0, 1, 1, UnitPixel, &attrs), Ok);
  EXPECT_PIXEL(image, 10, 5, 0xFF0000FF, 2);
}

TEST_F(GdiplusBehaviourTest, NegativeDestinationSizesMirrorTheImage) {
  const auto src = RedBlue();
  Graphics g(&image);
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  ASSERT_EQ(g.DrawImage(src.get(), RectF(60, 10, -40, 20), 0, 0, 2, 1, UnitPixel), Ok);
  EXPECT_PIXEL(image, 25, 20, 0xFF0000FF, 8);  // the right half of the image, now on the left
  EXPECT_PIXEL(image, 55, 20, 0xFFFF0000, 8);
  EXPECT_TRUE(IsWhite(65, 20));
  ASSERT_EQ(g.DrawImage(src.get(), RectF(20, 80, 40, -20), 0, 0, 2, 1, UnitPixel), Ok);
  EXPECT_PIXEL(image, 25, 70, 0xFFFF0000, 8);  // flipped vertically, above the origin
  EXPECT_TRUE(IsWhite(25, 85));
}

TEST_F(GdiplusBehaviourTest, DashesKeepTheirGapsWhateverTheLineCaps) {
  // Round line caps belong to the ends of the line; the dashes between keep
  // the pen's dash cap (flat), so the gaps stay open.
  Graphics g(&image);
  for (const LineCap cap : {LineCapRound, LineCapSquare}) {
    image.fill(Qt::white);
    Pen pen(Color(0xFF000000), 4);
    pen.SetDashStyle(DashStyleDot);
    pen.SetLineCap(cap, cap, DashCapFlat);
    ASSERT_EQ(g.DrawLine(&pen, 10, 50, 90, 50), Ok);
    int gaps = 0;
    for (int x = 12; x < 88; ++x) gaps += IsWhite(x, 50) ? 1 : 0;
    EXPECT_GT(gaps, 25) << "cap " << cap;
  }
}

TEST(ImageDecodeTest, UndecodableMemoryGivesAnImageWithoutPixels) {
  const BYTE junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  std::unique_ptr<Bitmap> b(Bitmap::FromMemory(junk, sizeof junk));
  EXPECT_EQ(b->GetLastStatus(), UnknownImageFormat);
  EXPECT_EQ(b->GetWidth(), 0u);
  EXPECT_EQ(b->GetHeight(), 0u);
  Color c;
  EXPECT_NE(b->GetPixel(0, 0, &c), Ok);
}

TEST_F(GdiplusBehaviourTest, FontOfAMissingFamilyCarriesItsStatusAndDrawsNothing) {
  const FontFamily family(u"No Such Family 12345");
  EXPECT_EQ(family.GetLastStatus(), FontFamilyNotFound);
  const Font font(&family, 12, FontStyleRegular, UnitPixel);
  EXPECT_NE(font.GetLastStatus(), Ok);
  Graphics g(&image);
  SolidBrush black(Color(0xFF000000));
  EXPECT_NE(g.DrawString(u"Hello", -1, &font, RectF(0, 0, 100, 100), nullptr, &black), Ok);
  for (int y = 0; y < 100; y += 2)
    for (int x = 0; x < 100; x += 2) ASSERT_TRUE(IsWhite(x, y));
}

TEST_F(GdiplusBehaviourTest, ClipSavedAndRestoredUnderARotation) {
  Graphics g(&image);
  g.TranslateTransform(50, 50, MatrixOrderAppend);
  g.RotateTransform(30, MatrixOrderAppend);
  g.SetClip(RectF(-20, -20, 40, 40), CombineModeReplace);
  Region saved;
  ASSERT_EQ(g.GetClip(&saved), Ok);
  GraphicsPath hole;
  hole.AddEllipse(-10.0f, -10.0f, 20.0f, 20.0f);
  g.SetClip(&hole, CombineModeExclude);
  EXPECT_FALSE(g.IsVisible(0, 0));
  ASSERT_EQ(g.SetClip(&saved, CombineModeReplace), Ok);
  EXPECT_TRUE(g.IsVisible(0, 0));
  EXPECT_TRUE(g.IsVisible(18, 18));
  EXPECT_FALSE(g.IsVisible(22, 0));
}

TEST(PathRecordTest, NegativeSweepRunsCounterClockwise) {
  GraphicsPath p;
  p.AddArc(0.0f, 0.0f, 100.0f, 50.0f, 0.0f, -90.0f);
  PointF last;
  p.GetLastPoint(&last);
  EXPECT_NEAR(last.X, 50, 1e-3);
  EXPECT_NEAR(last.Y, 0, 1e-3);  // the top of the ellipse on a y-down surface
  RectF b;
  p.GetBounds(&b);
  EXPECT_GE(b.X, 50 - 1e-3);  // only the upper right quarter
  EXPECT_LE(b.GetBottom(), 25 + 1e-3);
}

TEST(PathRecordTest, FlatteningAPathThatStartsWithABezierPointStaysInBounds) {
  const PointF pts[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const BYTE types[4] = {PathPointTypeBezier, PathPointTypeBezier, PathPointTypeBezier,
                         PathPointTypeBezier};
  GraphicsPath path(pts, types, 4);
  ASSERT_EQ(path.Flatten(nullptr, 0.25f), Ok);
  EXPECT_GE(path.GetPointCount(), 4);
  EXPECT_EQ(path.points().back(), pts[3]);
}

TEST(StringFormatTest, StringFormatKeepsItsDefaultsOnRejectedValues) {
  StringFormat f;
  EXPECT_EQ(f.SetAlignment(StringAlignment(7)), InvalidParameter);
  EXPECT_EQ(f.GetAlignment(), StringAlignmentNear);
  EXPECT_EQ(f.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(f.SetFormatFlags(0x7FFF), Ok);  // flags are taken unchecked
  EXPECT_EQ(f.GetFormatFlags(), 0x7FFF);
}

// Control points as GDI+ records them for the points (0,0) (10,10) (10,20)
// (30,10): open and closed cardinal splines at tensions 1 and 0.5.
struct SplineCase {
  bool closed;
  REAL tension;
  std::vector<PointF> expected;
};

TEST(PathRecordTest, CardinalSplinesMatchTheRecordedControlPoints) {
  const PointF pts[4] = {{0, 0}, {10, 10}, {10, 20}, {30, 10}};
  const SplineCase cases[] = {
      {false, 1.0f, {{0, 0}, {3.33f, 3.33f}, {6.67f, 3.33f}, {10, 10}, {13.33f, 16.67f},
                     {3.33f, 20}, {10, 20}, {16.67f, 20}, {23.33f, 13.33f}, {30, 10}}},
      {false, 0.5f, {{0, 0}, {1.67f, 1.67f}, {8.33f, 6.67f}, {10, 10}, {11.67f, 13.33f},
                     {6.67f, 20}, {10, 20}, {13.33f, 20}, {26.67f, 11.67f}, {30, 10}}},
      {true, 1.0f, {{0, 0}, {-6.67f, 0}, {6.67f, 3.33f}, {10, 10}, {13.33f, 16.67f},
                    {3.33f, 20}, {10, 20}, {16.67f, 20}, {33.33f, 16.67f}, {30, 10},
                    {26.67f, 3.33f}, {6.67f, 0}, {0, 0}}},
      {true, 0.5f, {{0, 0}, {-3.33f, 0}, {8.33f, 6.67f}, {10, 10}, {11.67f, 13.33f},
                    {6.67f, 20}, {10, 20}, {13.33f, 20}, {31.67f, 13.33f}, {30, 10},
                    {28.33f, 6.67f}, {3.33f, 0}, {0, 0}}},
  };
  for (const SplineCase& c : cases) {
    GraphicsPath path;
    ASSERT_EQ(c.closed ? path.AddClosedCurve(pts, 4, c.tension) : path.AddCurve(pts, 4, c.tension),
              Ok);
    ASSERT_EQ(path.points().size(), c.expected.size()) << c.closed << " " << c.tension;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(path.points()[i].X, c.expected[i].X, 0.01) << c.closed << " " << c.tension << " " << i;
      EXPECT_NEAR(path.points()[i].Y, c.expected[i].Y, 0.01) << c.closed << " " << c.tension << " " << i;
    }
    EXPECT_EQ(path.types()[0], PathPointTypeStart);
    EXPECT_EQ(bool(path.types().back() & PathPointTypeCloseSubpath), c.closed);
  }
}

TEST_F(GdiplusBehaviourTest, PathGradientCentredOnTheBoundaryFadesFromTheOutline) {
  // A filled graph: the centre at the left end of the baseline, focus scales
  // 1 and 0.2, surround opaque red, centre red with alpha 30.
  const PointF outline[] = {{10, 80}, {10, 30}, {50, 20}, {90, 40}, {90, 80}};
  GraphicsPath path;
  path.AddLines(outline, 5);
  path.CloseFigure();
  PathGradientBrush brush(&path);
  brush.SetCenterColor(Color(30, 255, 0, 0));
  Color red(0xFFFF0000);
  INT one = 1;
  ASSERT_EQ(brush.SetSurroundColors(&red, &one), Ok);
  brush.SetFocusScales(1.0f, 0.2f);
  brush.SetCenterPoint(PointF(10, 80));
  Graphics g(&image);
  ASSERT_EQ(g.FillPath(&brush, &path), Ok);
  EXPECT_PIXEL(image, 50, 77, 0xFFFFE1E1, 12);  // inside the focus band: the centre colour
  EXPECT_GT(255 - qGreen(At(50, 23)), 200);     // near the outline: nearly the surround red
  EXPECT_TRUE(IsWhite(50, 15));                 // outside the path
}

TEST(PathRecordTest, FlatteningSubdividesAsRecorded) {
  // Points GDI+ records at flatness 1: an ellipse of 100 × 50 flattens to 24
  // segments, finer where it bends most; a quarter circle of radius 50 to 8.
  GraphicsPath ellipse;
  ellipse.AddEllipse(0.0f, 0.0f, 100.0f, 50.0f);
  ASSERT_EQ(ellipse.Flatten(nullptr, 1.0f), Ok);
  const PointF quarterOfEllipse[] = {{100, 25}, {99, 30},   {96, 34.8f}, {91.5f, 39},
                                     {85.5f, 42.8f}, {69.5f, 48}, {50, 50}};
  ASSERT_EQ(ellipse.GetPointCount(), 25);
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(ellipse.points()[i].X, quarterOfEllipse[i].X, 0.3) << i;
    EXPECT_NEAR(ellipse.points()[i].Y, quarterOfEllipse[i].Y, 0.3) << i;
  }
  EXPECT_TRUE(ellipse.types().back() & PathPointTypeCloseSubpath);

  GraphicsPath arc;
  arc.AddArc(0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 90.0f);
  ASSERT_EQ(arc.Flatten(nullptr, 1.0f), Ok);
  const PointF quarterOfCircle[] = {{100, 50}, {99, 60},   {96, 69.5f}, {91.5f, 78}, {85.5f, 85.5f},
                                    {78, 91.5f}, {69.5f, 96}, {60, 99},    {50, 100}};
  ASSERT_EQ(arc.GetPointCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(arc.points()[i].X, quarterOfCircle[i].X, 0.3) << i;
    EXPECT_NEAR(arc.points()[i].Y, quarterOfCircle[i].Y, 0.3) << i;
  }
}

}  // namespace
