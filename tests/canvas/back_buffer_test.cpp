// The back buffer's paint protocol and the integer rectangle overlap.
#include <QImage>

#include <gtest/gtest.h>

#include "canvas/back_buffer.h"
#include "canvas/drawing_helpers.h"

namespace {

// A 20 x 10 buffer and a cleared target of the same size.
class BackBufferTest : public ::testing::Test {
 protected:
  // The comma expression zeroes the pixels before the Graphics is bound to them, since a new
  // QImage has undefined content. It relies on target being declared before g, as members are
  // initialised in declaration order.
  BackBufferTest() : target(20, 10, QImage::Format_ARGB32_Premultiplied), g((target.fill(0), &target)) {
    buffer.SetSize(20, 10);
  }
  QImage target;
  Graphics g;
  CBackBuffer buffer;
};

TEST_F(BackBufferTest, DrawCachedAsksForOnePaintThenDraws) {
  // The first call returns false to ask for a paint and leaves a Graphics to paint into; the next
  // call draws the result.
  EXPECT_FALSE(buffer.DrawCached(&g));
  ASSERT_NE(buffer.GetGraphics(), nullptr);
  buffer.GetGraphics()->Clear(Color(0xFF112233));
  EXPECT_TRUE(buffer.DrawCached(&g));
  EXPECT_EQ(target.pixel(19, 9), 0xFF112233u);
  buffer.SetSize(20, 10);
  EXPECT_NE(buffer.GetBitmap(), nullptr) << "the same size keeps the picture";
  buffer.SetSize(21, 10);
  EXPECT_EQ(buffer.GetBitmap(), nullptr);
}

TEST_F(BackBufferTest, ZeroSizedBufferEndsThePaintLoop) {
  // With no Graphics to paint into, the second call still returns true, so a caller that repeats
  // until true stops.
  buffer.SetSize(0, 0);
  EXPECT_FALSE(buffer.DrawCached(&g));
  EXPECT_TRUE(buffer.DrawCached(&g));
  EXPECT_EQ(buffer.GetGraphics(), nullptr);
}

TEST_F(BackBufferTest, DrawAreaCopiesOnlyThePartInsideThePicture) {
  const CRect inside(2, 2, 6, 5);
  EXPECT_FALSE(buffer.DrawArea(&g, &inside)) << "no picture yet";
  buffer.GetGraphics()->Clear(Color(0xFF445566));
  const CRect outside(30, 30, 40, 40);
  EXPECT_TRUE(buffer.DrawArea(&g, &outside));
  EXPECT_EQ(target.pixel(3, 3), 0u);
  EXPECT_TRUE(buffer.DrawArea(&g, &inside));
  // Right and bottom are exclusive: (2, 2, 6, 5) covers x 2 to 5 and y 2 to 4, so (5, 4) is the
  // last pixel copied.
  EXPECT_EQ(target.pixel(2, 2), 0xFF445566u);
  EXPECT_EQ(target.pixel(5, 4), 0xFF445566u);
  EXPECT_EQ(target.pixel(6, 4), 0u);
  EXPECT_EQ(target.pixel(5, 5), 0u);
}

TEST(IntersectRectTest, PositiveOverlapOnly) {
  Rect out;
  // The overlap runs from 5 to 10 across and from 6 to 10 down, hence 5 by 4.
  EXPECT_TRUE(kn::IntersectRect(&out, Rect(0, 0, 10, 10), Rect(5, 6, 10, 10)));
  EXPECT_EQ(out.X, 5);
  EXPECT_EQ(out.Width, 5);
  EXPECT_EQ(out.Height, 4);
  EXPECT_FALSE(kn::IntersectRect(&out, Rect(0, 0, 10, 10), Rect(10, 0, 5, 5))) << "edges touch";
}

}  // namespace
