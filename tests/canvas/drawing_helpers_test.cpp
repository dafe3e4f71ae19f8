// The shared drawing helpers: the high-quality scope, the rounded path with
// its square corner, and the label tag and value label boxes.
#include <QImage>

#include <gtest/gtest.h>

#include "canvas/drawing_helpers.h"

namespace {

class DrawingHelpersTest : public ::testing::Test {
 protected:
  // The fill has to come first, inside the initialiser of g, because the tests read untouched
  // pixels as alpha 0.
  DrawingHelpersTest() : image(80, 60, QImage::Format_ARGB32_Premultiplied), g((image.fill(0), &image)) {}
  int Alpha(int x, int y) const { return qAlpha(image.pixel(x, y)); }
  QImage image;
  Graphics g;
};

TEST_F(DrawingHelpersTest, HighQualityScopeSetsAndRestoresBothModes) {
  // Both modes start at values other than those the scope sets, so a missing restore would show
  // after the block.
  g.SetSmoothingMode(SmoothingModeHighSpeed);
  g.SetTextRenderingHint(TextRenderingHintSystemDefault);
  {
    kn::CHighQualityScope hq(&g);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeHighQuality);
    EXPECT_EQ(static_cast<int>(g.GetTextRenderingHint()), 4);
  }
  EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeHighSpeed);
  EXPECT_EQ(g.GetTextRenderingHint(), TextRenderingHintSystemDefault);
}

TEST_F(DrawingHelpersTest, SquareCornerVersionFillsOnlyTheBottomLeftCorner) {
  SolidBrush black{Color(0xFF000000)};
  kn::FillRoundedRect(&g, &black, 0, 0, 30, 30, 16);
  EXPECT_EQ(Alpha(0, 29), 0) << "round bottom-left corner";
  EXPECT_EQ(Alpha(15, 15), 255);
  // The pixels of the first shape must go, or they could be mistaken for those of the second.
  image.fill(0);
  kn::FillRoundedRectSquare(&g, &black, 0, 0, 30, 30, 16);
  EXPECT_EQ(Alpha(0, 29), 255) << "square bottom-left corner";
  EXPECT_EQ(Alpha(0, 0), 0) << "the other corners stay round";
  EXPECT_EQ(Alpha(29, 29), 0);
}

TEST_F(DrawingHelpersTest, LabelTagBoxFollowsTheMeasuredText) {
  const kn::LabelTagGeometry tag = kn::MeasureLabelTag(&g, "Gain", 10, 20, 11, 40);
  const REAL h = tag.textHeight;
  ASSERT_GT(h, 0.0f);
  // Both box sides scale with the measured text height h: 1.4 h high, and the text width plus 0.6
  // h wide. For h = 10 and a text 30 wide that is 36 by 14.
  EXPECT_NEAR(tag.box.Height, 1.4f * h, 0.01f);
  const RectF text = kn::MeasureTextString(&g, "Gain", "Arial", 11, FontStyleRegular, 400);
  EXPECT_NEAR(tag.box.Width, text.Width + 0.6f * h, 0.01f);
  // A label wider than the body is moved left by half the overhang.
  const kn::LabelTagGeometry wide = kn::MeasureLabelTag(&g, "A much longer label", 10, 20, 11, 20);
  const RectF long_ = kn::MeasureTextString(&g, "A much longer label", "Arial", 11, FontStyleRegular, 400);
  // The body is 20 wide here, so a text 60 wide would overhang by 40 and start 20 further left
  // than the body's x of 10 would put it.
  EXPECT_NEAR(wide.box.X, long_.X + 10 - (long_.Width - 20) / 2, 0.01f);

  kn::DrawLabelTag(&g, "Gain", 10, 20, 11, 40);
  const int midY = static_cast<int>(tag.box.Y + tag.box.Height / 2);
  // The probes sit two pixels either side of the left edge, clear of a blended edge pixel.
  EXPECT_GT(Alpha(static_cast<int>(tag.box.X) + 2, midY), 0) << "inside the box";
  EXPECT_EQ(Alpha(static_cast<int>(tag.box.X) - 2, midY), 0) << "left of it";
}

TEST_F(DrawingHelpersTest, ValueLabelIsPinkWhenMarkedAndWhiteOtherwise) {
  // Box: 4 x 10 wide, centred at x = 40, from y = 10, 10 high.
  kn::DrawValueLabel(&g, "", 40, 10, 10, true);
  // The box spans x 20 to 60 and y 10 to 20, so (40, 15) is its centre, (40, 25) lies below it and
  // (18, 15) just left of it.
  EXPECT_EQ(image.pixel(40, 15), 0xFFFF8080u);
  EXPECT_EQ(Alpha(40, 25), 0) << "below the box";
  image.fill(0);
  kn::DrawValueLabel(&g, "", 40, 10, 10, false);
  EXPECT_EQ(image.pixel(40, 15), 0xFFFFFFFFu);
  EXPECT_EQ(Alpha(18, 15), 0) << "left of the 40-pixel box";
}

}  // namespace
