// Drag shapes: hits on the rounded rectangle, drags that clamp each bound
// value to its bounds (y measured against the height), bounds read from a
// moving source, and pointers outside the numbers.
#include "prims/panel/drag_shapes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

namespace {

TEST(DragShapes, HitTestCoversTheRectangleScaledOrInGridUnits) {
  float x = 0.5f;
  CDragShapeFRRect scaled(1, 0.5f, 0.5f, 0.25f, 1.0f, &x, nullptr);
  // Control area 8 x 2: the handle spans 2 grid units across x = 4, the
  // whole height.
  struct Hit {
    float x, y;
    bool inside;
  };
  for (const Hit& h : {Hit{3.0f, 0.0f, true}, Hit{5.0f, 2.0f, true}, Hit{4.0f, 1.0f, true},
                       Hit{2.9f, 1.0f, false}, Hit{5.1f, 1.0f, false}, Hit{4.0f, 2.1f, false}}) {
    EXPECT_EQ(scaled.HitTest(h.x, h.y, 8.0f, 2.0f), h.inside) << h.x << ", " << h.y;
  }
  CDragShapeFRRect grid(2, 0.5f, 0.5f, 1.5f, 1.5f, nullptr, nullptr);
  grid.m_bScaleW = grid.m_bScaleH = false;
  EXPECT_TRUE(grid.HitTest(4.75f, 1.75f, 8.0f, 2.0f));
  EXPECT_FALSE(grid.HitTest(4.8f, 1.0f, 8.0f, 2.0f));
  CDragShape base;
  EXPECT_FALSE(base.HitTest(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST(DragShapes, DragsClampEachBoundValueAndMeasureYByTheHeight) {
  float x = 0.0f, y = 0.0f;
  CDragShapeFRRect shape(2, 0.0f, 0.0f, 1.0f, 1.0f, &x, &y);
  shape.SetXRange(0.25f, 0.5f);
  shape.SetYRange(0.0f, 1.0f);
  struct Step {
    float px, py;
    float x, y;
  };
  // Control area 10 x 4.
  for (const Step& s : {Step{5.0f, 1.0f, 0.5f, 0.25f}, Step{-3.0f, -1.0f, 0.25f, 0.0f},
                        Step{20.0f, 9.0f, 0.75f, 1.0f}, Step{3.0f, 3.0f, 0.3f, 0.75f}}) {
    shape.DragTo(s.px, s.py, 10.0f, 4.0f);
    EXPECT_FLOAT_EQ(x, s.x) << s.px;
    EXPECT_FLOAT_EQ(y, s.y) << s.py;
    EXPECT_EQ(shape.m_x, x);
    EXPECT_EQ(shape.m_y, y);
  }
  // A pointer that is not a number moves nothing.
  shape.DragTo(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 10.0f, 4.0f);
  EXPECT_FLOAT_EQ(x, 0.3f);
  EXPECT_FLOAT_EQ(y, 0.75f);
  shape.DragTo(1.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(x, 0.3f);
}

TEST(DragShapes, TheLowestXIsReadFromItsSourceAtEveryStep) {
  float peak = 0.1f, x = 0.2f;
  CDragShapeFRRect shape(2, 0.0f, 0.5f, 1.0f, 1.0f, &x, nullptr);
  EXPECT_EQ(shape.m_x, 0.2f) << "x is taken from the bound value";
  shape.SetXMinSource(&peak, 0.25f);
  shape.DragTo(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(x, 0.1f);
  peak = 0.2f;
  shape.DragTo(1.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(x, 0.45f);
  EXPECT_EQ(shape.m_y, 0.5f) << "an unbound y stays";
}

TEST(DragShapes, DrawFillsTheHandleAtItsBoundPlace) {
  QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  float x = 0.25f;
  CDragShapeFRRect shape(1, 0.5f, 0.5f, 1.5f, 1.0f, &x, nullptr);
  shape.m_bScaleW = false;
  shape.SetColour(0xFFFFFF00);
  {
    Gdiplus::Graphics g(&image);
    shape.Draw(&g, 10.0f, 10.0f, 2.0f);  // 100 x 20 pixels
  }
  EXPECT_EQ(shape.m_x, 0.25f);
  EXPECT_EQ(image.pixel(25, 10), 0xFFFFFF00u);
  EXPECT_EQ(image.pixel(50, 10), 0xFF000000u);
  EXPECT_EQ(image.pixel(40, 10), 0xFF000000u) << "7.5 pixels either side of x = 25";
}

}  // namespace
