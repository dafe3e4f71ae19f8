// Shape and gradient primitives drawn off-screen through the view road and
// checked at chosen pixels: inside, on the edge and outside; dash patterns;
// gradient colours at known positions; the request always passed on.
#include "prims/panel/shapes.h"

#include <QColor>

#include "prims/panel/colour_values.h"
#include "prims/panel/gradients.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kLine = 62, kRect = 219, kFRect = 218, kEllipse = 221, kFEllipse = 220;
constexpr short kRRect = 98, kFRRect = 53, kArc = 109, kLinGrad = 446, kSunGrad = 447;
constexpr short kPen = 214;
constexpr DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
constexpr QRgb kWhite = 0xFFFFFFFF;

class ShapesTest : public ValueTest {
 protected:
  // The shape with a root above it and a probe below it; the probe paints
  // grid cell (9, 9) in green so the chained draw shows.
  CInst* Shape(short type) {
    CInst* c = Make(type);
    m_top = Above(c);
    m_below = Below(c);
    m_below->m_paint = Gdiplus::RectF(9.0f, 9.0f, 1.0f, 1.0f);
    m_below->m_colour = 0xFF00FF00;
    return c;
  }
  // A Pen component of the colour, thickness (grid units) and style on input 2.
  CInstPen* PenInto(CInst* c, DWORD colour, float thickness, const char* style = "") {
    auto* pen = Make<CInstPen>(kPen);
    ColourInto(pen, 0, colour);
    if (thickness != 0.0f) NumberInto(pen, 1, thickness);
    if (*style) TextInto(pen, 2, style);
    Link(pen, 0, c, 2);
    return pen;
  }
  QImage Render(float zoom = 10.0f, float x = 0.0f, float y = 0.0f) {
    Surface s;
    Draw(m_top, s.g.get(), zoom, nullptr, x, y);
    s.g.reset();
    return s.image;
  }
  // Each render draws on a fresh surface, so the probe's cell shows this one.
  static bool BelowDrew(const QImage& img) { return img.pixel(95, 95) == 0xFF00FF00u; }

  ViewProbe* m_top = nullptr;
  ViewProbe* m_below = nullptr;
};

TEST_F(ShapesTest, FilledShapesInsideEdgeAndOutside) {
  struct Case {
    short type;
    bool cornerPainted;
  };
  for (const Case& c : {Case{kFRect, true}, Case{kFEllipse, false}, Case{kFRRect, false}}) {
    CInst* shape = Shape(c.type);
    AreaInto(shape, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));  // (10, 10) 80 x 60 pixels
    ColourInto(shape, 2, kRed);
    const QImage img = Render();
    EXPECT_EQ(img.pixel(50, 40), kRed) << c.type;
    EXPECT_EQ(img.pixel(10, 10) == kRed, c.cornerPainted) << c.type;
    EXPECT_EQ(img.pixel(50, 11), kRed) << c.type;  // on the top edge
    EXPECT_EQ(img.pixel(50, 8), kWhite) << c.type;
    EXPECT_EQ(img.pixel(92, 40), kWhite) << c.type;
    EXPECT_TRUE(BelowDrew(img)) << c.type;
  }
}

TEST_F(ShapesTest, MissingAreaPenOrColourSkipsOnlyTheDrawing) {
  for (short type : {kLine, kRect, kFRect, kEllipse, kFEllipse, kRRect, kFRRect, kArc}) {
    CInst* shape = Shape(type);
    const bool filled = type == kFRect || type == kFEllipse || type == kFRRect;
    // The pen or colour without an area.
    if (filled) {
      ColourInto(shape, 2, kRed);
    } else {
      PenInto(shape, kRed, 1.0f);
    }
    QImage img = Render();
    EXPECT_EQ(img.pixel(50, 40), kWhite) << type;
    EXPECT_TRUE(BelowDrew(img)) << type;
  }
  // An area without a colour.
  CInst* shape = Shape(kFRect);
  AreaInto(shape, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));
  ValueSource* none = ColourInto(shape, 2, kRed);
  none->m_bHasColour = false;
  const QImage img = Render();
  EXPECT_EQ(img.pixel(50, 40), kWhite);
  EXPECT_TRUE(BelowDrew(img));
}

TEST_F(ShapesTest, LineRunsFromTheFirstCornerAcrossTheSignedSize) {
  CInst* line = Shape(kLine);
  // Width 10, height -5 at zoom 4 from (8, 40): up to (48, 20).
  AreaInto(line, 1, CAreaValue(2.0f, 10.0f, 10.0f, -5.0f));
  PenInto(line, kRed, 0.5f);  // 2 pixels
  const QImage img = Render(4.0f);
  EXPECT_EQ(img.pixel(28, 30), kRed);
  EXPECT_EQ(img.pixel(46, 21), kRed);
  EXPECT_EQ(img.pixel(28, 50), kWhite);  // not downwards
  EXPECT_EQ(img.pixel(60, 14), kWhite);  // ends at the far corner
}

TEST_F(ShapesTest, OutlinesLeaveTheInsideAndTheOffsetMovesThem) {
  for (short type : {kRect, kEllipse, kRRect}) {
    CInst* shape = Shape(type);
    AreaInto(shape, 1, CAreaValue(2.0f, 2.0f, 8.0f, 6.0f));
    PenInto(shape, kBlue, 0.0f);  // 0.2 grid units: 2 pixels
    // Offsets (10, 10) bring the area to (10, 10) 80 x 60.
    const QImage img = Render(10.0f, 10.0f, 10.0f);
    EXPECT_EQ(img.pixel(50, 10), kBlue) << type;  // top edge
    EXPECT_EQ(img.pixel(10, 40), kBlue) << type;  // left edge
    EXPECT_EQ(img.pixel(50, 40), kWhite) << type;
    EXPECT_EQ(img.pixel(50, 5), kWhite) << type;
  }
}

TEST_F(ShapesTest, PenStylesGiveTheirDashPatterns) {
  struct Case {
    const char* style;
    double low, high;  // share of painted pixels along the line
  };
  // GDI+ patterns in pen widths: dash 3-1, dot 1-1, dash-dot 3-1-1-1,
  // dash-dot-dot 3-1-1-1-1-1.
  for (const Case& c : {Case{"", 0.97, 1.0}, Case{"dash", 0.65, 0.85}, Case{"dot", 0.4, 0.6},
                        Case{"dashdot", 0.55, 0.75}, Case{"DASHDOTDOT", 0.5, 0.7}}) {
    CInst* line = Shape(kLine);
    AreaInto(line, 1, CAreaValue(0.5f, 5.0f, 8.0f, 0.0f));  // (5, 50) to (85, 50)
    PenInto(line, kRed, 0.2f, c.style);                    // 2 pixels wide
    const QImage img = Render();
    int painted = 0;
    for (int x = 6; x < 84; ++x) painted += img.pixel(x, 50) == kRed ? 1 : 0;
    const double share = painted / 78.0;
    EXPECT_GE(share, c.low) << c.style;
    EXPECT_LE(share, c.high) << c.style;
  }
}

TEST_F(ShapesTest, RoundRectangleCorners) {
  struct Case {
    bool linked;
    float corner;
    bool cornerPainted;
  };
  // Unlinked: corner squares of one grid unit (10 pixels, radius 5); linked
  // and 0: square corners; larger than the shape: the figure stays closed.
  for (const Case& c : {Case{false, 0.0f, false}, Case{true, 0.0f, true}, Case{true, 3.0f, false},
                        Case{true, 20.0f, false}}) {
    CInst* shape = Shape(kFRRect);
    AreaInto(shape, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));
    ColourInto(shape, 2, kRed);
    if (c.linked) NumberInto(shape, 3, c.corner);
    const QImage img = Render();
    EXPECT_EQ(img.pixel(10, 10) == kRed, c.cornerPainted) << c.corner;
    EXPECT_EQ(img.pixel(50, 40), kRed) << c.corner;
    EXPECT_EQ(img.pixel(95, 40), kWhite) << c.corner;
  }
  // A one-unit corner (radius 5 pixels) keeps a pixel near the corner that a
  // three-unit one cuts away.
  CInst* small = Shape(kFRRect);
  AreaInto(small, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));
  ColourInto(small, 2, kRed);
  EXPECT_EQ(Render().pixel(12, 12), kRed);
  CInst* large = Shape(kFRRect);
  AreaInto(large, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));
  ColourInto(large, 2, kRed);
  NumberInto(large, 3, 3.0f);
  EXPECT_EQ(Render().pixel(12, 12), kWhite);

  // The outline of an oversized corner is one closed curve: it reaches the
  // middle of every side.
  CInst* outline = Shape(kRRect);
  AreaInto(outline, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));
  PenInto(outline, kBlue, 0.2f);
  NumberInto(outline, 3, 20.0f);
  const QImage img = Render();
  EXPECT_EQ(img.pixel(50, 10), kBlue);
  EXPECT_EQ(img.pixel(50, 70), kBlue);
  EXPECT_EQ(img.pixel(10, 40), kBlue);
  EXPECT_EQ(img.pixel(90, 40), kBlue);
  EXPECT_EQ(img.pixel(50, 40), kWhite);
}

TEST_F(ShapesTest, ArcSweepsClockwiseFromTheXAxis) {
  CInst* arc = Shape(kArc);
  AreaInto(arc, 1, CAreaValue(1.0f, 1.0f, 8.0f, 8.0f));  // circle about (50, 50), radius 40
  PenInto(arc, kRed, 0.3f);
  QImage img = Render();
  EXPECT_EQ(img.pixel(90, 50), kWhite);  // unlinked angles: nothing visible

  NumberInto(arc, 3, 0.0f);
  NumberInto(arc, 4, 90.0f);
  img = Render();
  EXPECT_EQ(img.pixel(78, 78), kRed);   // 45 degrees: below right
  EXPECT_EQ(img.pixel(78, 22), kWhite);  // -45 degrees
  EXPECT_EQ(img.pixel(22, 78), kWhite);  // 135 degrees
  EXPECT_TRUE(BelowDrew(img));
}

// Gradients.

int Red(QRgb p) { return qRed(p); }
int Blue(QRgb p) { return qBlue(p); }

TEST_F(ShapesTest, LinearGradientRunsOverTheGrownRectangle) {
  CInst* grad = Shape(kLinGrad);
  AreaInto(grad, 1, CAreaValue(0.0f, 0.0f, 10.0f, 8.0f));  // (0, 0) 100 x 80
  ColourInto(grad, 3, kRed);
  ColourInto(grad, 4, kBlue);
  QImage img = Render();
  // Already slightly past pure red at the leftmost column; mixed in the
  // middle; nearly blue at the right.
  EXPECT_LT(Red(img.pixel(0, 40)), 255);
  EXPECT_GT(Blue(img.pixel(0, 40)), 0);
  EXPECT_GT(Red(img.pixel(0, 40)), 240);
  EXPECT_NEAR(Red(img.pixel(50, 40)), 127, 8);
  EXPECT_NEAR(Blue(img.pixel(50, 40)), 127, 8);
  EXPECT_GT(Blue(img.pixel(99, 40)), 240);
  EXPECT_EQ(img.pixel(0, 0) == kWhite, false);  // a rectangle by default
  EXPECT_TRUE(BelowDrew(img));

  // At 90 degrees it runs downwards.
  NumberInto(grad, 5, 90.0f);
  img = Render();
  EXPECT_GT(Red(img.pixel(50, 1)), 230);
  EXPECT_GT(Blue(img.pixel(50, 78)), 230);
}

TEST_F(ShapesTest, GradientShapesFollowTheirText) {
  struct Case {
    short type;
    const char* shape;
    bool cornerPainted;
  };
  for (const Case& c : {Case{kLinGrad, "", true}, Case{kLinGrad, "Ellipse", false},
                        Case{kLinGrad, "rect", true}, Case{kLinGrad, "circle", true},
                        Case{kSunGrad, "", false}, Case{kSunGrad, "Rectangle", true},
                        Case{kSunGrad, "ellipse", false}}) {
    CInst* grad = Shape(c.type);
    AreaInto(grad, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));
    if (*c.shape) TextInto(grad, 2, c.shape);
    ColourInto(grad, 3, kRed);
    ColourInto(grad, 4, kBlue);
    const QImage img = Render();
    EXPECT_EQ(img.pixel(11, 11) != kWhite, c.cornerPainted) << c.type << " " << c.shape;
    EXPECT_NE(img.pixel(50, 40), kWhite) << c.type << " " << c.shape;
    EXPECT_EQ(img.pixel(95, 40), kWhite) << c.type << " " << c.shape;
  }
}

TEST_F(ShapesTest, GradientWithOneColourMissingDrawsNothing) {
  for (short type : {kLinGrad, kSunGrad}) {
    for (int missing : {3, 4}) {
      CInst* grad = Shape(type);
      AreaInto(grad, 1, CAreaValue(1.0f, 1.0f, 8.0f, 6.0f));
      ColourInto(grad, missing == 3 ? 4 : 3, kRed);
      const QImage img = Render();
      EXPECT_EQ(img.pixel(50, 40), kWhite) << type << " " << missing;
      EXPECT_TRUE(BelowDrew(img)) << type;
    }
  }
}

TEST_F(ShapesTest, SunburstCentreAndItsPoint) {
  CInst* sun = Shape(kSunGrad);
  AreaInto(sun, 1, CAreaValue(0.0f, 0.0f, 10.0f, 10.0f));  // (0, 0) 100 x 100
  TextInto(sun, 2, "rect");
  ColourInto(sun, 3, kRed);
  ColourInto(sun, 4, kBlue);
  QImage img = Render();
  EXPECT_GT(Red(img.pixel(50, 50)), 240);  // the shape's own centre
  EXPECT_GT(Blue(img.pixel(1, 50)), 200);
  EXPECT_GT(Blue(img.pixel(50, 1)), 200);

  // Only "cen x" linked: the centre is (cx·z − x, −y), the top edge.
  NumberInto(sun, 5, 5.0f);
  img = Render();
  EXPECT_GT(Red(img.pixel(50, 1)), 200);
  EXPECT_GT(Blue(img.pixel(50, 50)), Blue(img.pixel(50, 10)));
}

}  // namespace
}  // namespace kn::test
