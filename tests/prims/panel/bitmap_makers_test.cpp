// Bitmap Create (282), Draw to Bitmap (278), Bitmap Resize (275) and
// Bitmap Size (226).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "prims/panel/bitmap_makers.h"
#include "tests/prims/panel/bitmap_fixture.h"

namespace kn::test {
namespace {

class BitmapMakerTest : public BitmapTest {
 protected:
  // A probe below the maker's View output (1) that paints grid square (1, 1).
  ViewProbe* Painter(CInst* maker) {
    ViewProbe* probe = Probe();
    probe->m_paint = Gdiplus::RectF(1, 1, 1, 1);
    probe->m_colour = 0xFFFF0000;
    Link(maker, 1, probe, 0);
    return probe;
  }
};

TEST_F(BitmapMakerTest, CreateMakesAnImageAndLetsTheViewDrawOnIt) {
  auto* create = Make<CInstBitmapCreate>(282);
  ViewProbe* w = IntInto(create, 0, 20);
  ViewProbe* h = IntInto(create, 1, 10);
  FloatInto(create, 2, 4.0f);
  ViewProbe* painter = Painter(create);
  ValueSource* created = SinkOf(create);
  ValueSource* done = Source();
  Link(create, 2, done, 0);
  done->m_triggers.clear();

  Trigger(create, 3);
  Gdiplus::Bitmap* image = create->R2L_GetBitmap(NewId(), 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 20u);
  EXPECT_EQ(image->GetHeight(), 10u);
  EXPECT_EQ(image->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
  ASSERT_EQ(painter->m_draws.size(), 1u);
  EXPECT_EQ(painter->m_draws[0].zoom, 4.0f);
  EXPECT_EQ(painter->m_draws[0].x, 0.0f);
  EXPECT_FALSE(painter->m_draws[0].hasClip);
  // Grid square (1, 1) at step 4 spans pixels 4 to 8 (pixel centres on
  // whole coordinates, anti-aliased edges); the rest stays clear.
  EXPECT_EQ(PixelOf(image, 5, 5), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(image, 7, 7), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(image, 3, 3), 0u);
  EXPECT_EQ(PixelOf(image, 9, 9), 0u);
  EXPECT_EQ(created->m_triggers.size(), 1u);
  EXPECT_EQ(done->m_triggers.size(), 1u);

  // A side of 0: an image without pixels, announced all the same.
  w->m_int = 0;
  Trigger(create, 3);
  EXPECT_EQ(create->m_pImage->GetWidth(), 0u);
  EXPECT_EQ(done->m_triggers.size(), 2u);
  // Negative sizes and sizes beyond the limits change nothing.
  Gdiplus::Bitmap* kept = create->m_pImage;
  for (auto [ww, hh] : {std::pair{-1, 10}, std::pair{10, -5}, std::pair{20000, 10}, std::pair{16384, 16384}}) {
    w->m_int = ww;
    h->m_int = hh;
    Trigger(create, 3);
    EXPECT_EQ(create->m_pImage, kept) << ww << " x " << hh;
  }
  EXPECT_EQ(done->m_triggers.size(), 2u);
  EXPECT_EQ(painter->m_draws.size(), 2u);
}

TEST_F(BitmapMakerTest, CreateWithoutAStepDrawsAtZoomZero) {
  auto* create = Make<CInstBitmapCreate>(282);
  IntInto(create, 0, 8);
  IntInto(create, 1, 8);
  ViewProbe* painter = Painter(create);
  Trigger(create, 3);
  ASSERT_EQ(painter->m_draws.size(), 1u);
  EXPECT_EQ(painter->m_draws[0].zoom, 0.0f);
  // A step that is not a number draws the same way.
  FloatInto(create, 2, std::numeric_limits<float>::quiet_NaN());
  Trigger(create, 3);
  EXPECT_EQ(painter->m_draws[1].zoom, 0.0f);
}

TEST_F(BitmapMakerTest, DrawToBitmapDrawsOnACopy) {
  auto* draw = Make<CInstBitmapToView>(278);
  BitmapSource* source = ImageInto(draw, 0, MakeImage(30, 30, 0xFF0000FF, Gdiplus::PixelFormat32bppARGB));
  ViewProbe* painter = Painter(draw);
  auto [image0, view] = Sinks(draw);
  ValueSource* done = Source();
  Link(draw, 2, done, 0);
  done->m_triggers.clear();
  (void)image0;
  (void)view;

  // Unlinked step: the settings' default grid of 8.
  Trigger(draw, 2);
  ASSERT_NE(draw->m_pImage, nullptr);
  EXPECT_EQ(draw->m_pImage->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
  EXPECT_EQ(painter->m_draws.back().zoom, 8.0f);
  EXPECT_EQ(PixelOf(draw->m_pImage, 9, 9), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(draw->m_pImage, 15, 15), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(draw->m_pImage, 17, 17), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(source->m_image.get(), 8, 8), 0xFF0000FFu);  // the source is untouched
  EXPECT_EQ(done->m_triggers.size(), 1u);
  // A step of 2: grid square (1, 1) is pixels 2 to 4. Any input redraws.
  FloatInto(draw, 1, 2.0f);
  EXPECT_EQ(painter->m_draws.back().zoom, 2.0f);
  EXPECT_EQ(PixelOf(draw->m_pImage, 3, 3), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(draw->m_pImage, 9, 9), 0xFF0000FFu);

  // No image: the previous image stays and nothing is sent.
  Gdiplus::Bitmap* kept = draw->m_pImage;
  const std::size_t triggers = done->m_triggers.size();
  source->m_image.reset();
  Trigger(draw, 2);
  EXPECT_EQ(draw->m_pImage, kept);
  EXPECT_EQ(done->m_triggers.size(), triggers);
}

TEST_F(BitmapMakerTest, ResizeScalesAndTruncates) {
  auto* resize = Make<CInstBitmapResize>(275);
  BitmapSource* source = ImageInto(resize, 0, MakeImage(101, 51, 0xFF00FF00));
  ViewProbe* scale = FloatInto(resize, 1, 0.5f);
  auto [resized, done] = Sinks(resize);
  Trigger(resize, 2);
  ASSERT_NE(resize->m_pImage, nullptr);
  EXPECT_EQ(resize->m_pImage->GetWidth(), 50u);
  EXPECT_EQ(resize->m_pImage->GetHeight(), 25u);
  EXPECT_EQ(resize->m_pImage->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
  EXPECT_EQ(PixelOf(resize->m_pImage, 25, 12), 0xFF00FF00u);
  EXPECT_EQ(done->m_triggers.size(), 1u);
  EXPECT_EQ(resized->m_triggers.size(), 1u);

  // Sizes that are negative, not a number or beyond the limits change
  // nothing; a size of 0 gives an image without pixels.
  Gdiplus::Bitmap* kept = resize->m_pImage;
  for (float s : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e9f, 200.0f}) {
    scale->m_float = s;
    Trigger(resize, 2);
    EXPECT_EQ(resize->m_pImage, kept) << s;
  }
  EXPECT_EQ(done->m_triggers.size(), 1u);
  scale->m_float = 0.001f;
  Trigger(resize, 2);
  EXPECT_EQ(resize->m_pImage->GetWidth(), 0u);
  EXPECT_EQ(done->m_triggers.size(), 2u);
  // No image: nothing.
  source->m_image.reset();
  Trigger(resize, 2);
  EXPECT_EQ(done->m_triggers.size(), 2u);
}

TEST_F(BitmapMakerTest, SizeAnswersTheImagesOrTheSharedBitmapsSize) {
  auto* size = Make<CInstBitmapSize>(226);
  EXPECT_EQ(size->R2L_GetInt(NewId(), 0), 0);
  EXPECT_EQ(size->R2L_GetInt(NewId(), 1), 0);
  BitmapSource* source = ImageInto(size, 0, MakeImage(7, 3, 0xFFFFFFFF));
  EXPECT_EQ(size->R2L_GetInt(NewId(), 0), 7);
  EXPECT_EQ(size->R2L_GetInt(NewId(), 1), 3);
  EXPECT_EQ(size->R2L_GetInt(NewId(), 2), 0);
  source->m_image.reset();
  Unlink(size, 0);
  Link(source, 1, size, 0);
  source->m_shared = std::make_unique<CKNBitmap>(MakeImage(9, 4, 0xFFFFFFFF));
  EXPECT_EQ(size->R2L_GetInt(NewId(), 1), 4);

  // A trigger passes on with its own id, out of output 0 and then 1.
  auto [width, height] = Sinks(size);
  const int id = NewId();
  size->L2R_TriggerId(id, 0);
  ASSERT_EQ(width->m_triggers.size(), 1u);
  EXPECT_EQ(width->m_triggers[0].id, id);
  EXPECT_EQ(height->m_triggers[0].id, id);
}

}  // namespace
}  // namespace kn::test
