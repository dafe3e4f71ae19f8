// Bitmap Draw (106), Bitmap Area (172) and Bitmap Draw Transform (372):
// images drawn on a view at chosen pixels, scaled, faded, recoloured, and
// one frame of a filmstrip at a time.
#include <gtest/gtest.h>

#include <QImage>
#include <map>

#include "prims/panel/bitmap_draw.h"
#include "tests/prims/panel/bitmap_fixture.h"

namespace kn::test {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

class BitmapDrawTest : public BitmapTest {
 protected:
  // Draws c's view road once onto a white image of w x h pixels at the zoom
  // and view offsets; the probe below c records that the request went on.
  QImage DrawOnce(CInst* c, float zoom, float x = 0, float y = 0, int w = 100, int h = 100) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      Gdiplus::Graphics g(&image);
      m_views.at(c)->OutputAt(0)->L2R_Draw(NewId(), &g, x, y, zoom, 0, nullptr, nullptr);
    }
    return image;
  }
  // c with a view above it and a probe below it.
  template <typename T>
  T* OnView(short type) {
    T* c = Make<T>(type);
    m_views[c] = Above(c);
    m_below = Below(c);
    m_below->m_paint = Gdiplus::RectF(0, 0, 0, 0);
    return c;
  }
  std::map<CInst*, ViewProbe*> m_views;  // the view above each component
  ViewProbe* m_below = nullptr;           // the probe below the last one
};

TEST_F(BitmapDrawTest, BitmapDrawFillsItsAreaScaled) {
  auto* draw = OnView<CInstDrawBitmap>(106);
  AreaInto(draw, 1, CAreaValue(1, 2, 4, 3));
  ImageInto(draw, 2, MakeImage(2, 2, 0xFFFF0000));
  const QImage out = DrawOnce(draw, 8.0f, 2.0f, 4.0f);
  // (1·8 − 2, 2·8 − 4, 32, 24): pixels 6..37 across, 12..35 down.
  EXPECT_EQ(out.pixel(6, 12), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(37, 35), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(5, 20), kWhite);
  EXPECT_EQ(out.pixel(38, 20), kWhite);
  EXPECT_EQ(out.pixel(20, 36), kWhite);
  EXPECT_EQ(m_below->m_draws.size(), 1u);
}

TEST_F(BitmapDrawTest, BitmapDrawAlpha) {
  auto* draw = OnView<CInstDrawBitmap>(106);
  AreaInto(draw, 1, CAreaValue(0, 0, 2, 2));
  ImageInto(draw, 2, MakeImage(4, 4, 0xFF000000));
  ViewProbe* alpha = IntInto(draw, 3, 0);
  EXPECT_EQ(DrawOnce(draw, 8.0f).pixel(8, 8), kWhite);  // fully transparent
  alpha->m_int = 128;
  const QRgb half = DrawOnce(draw, 8.0f).pixel(8, 8);
  EXPECT_NEAR(qRed(half), 127, 2);
  alpha->m_int = 255;
  EXPECT_EQ(DrawOnce(draw, 8.0f).pixel(8, 8), 0xFF000000u);
  // Unlinked: opaque.
  Unlink(draw, 3);
  EXPECT_EQ(DrawOnce(draw, 8.0f).pixel(8, 8), 0xFF000000u);
}

TEST_F(BitmapDrawTest, WithoutAreaTheImageHasItsNaturalSizeAtTheDefaultZoom) {
  auto* draw = OnView<CInstDrawBitmap>(106);
  ImageInto(draw, 2, MakeImage(64, 32, 0xFF0000FF));
  // At zoom 8 (the default) pixel for pixel, following the view's offsets.
  QImage out = DrawOnce(draw, 8.0f, -10.0f, -20.0f, 200, 100);
  EXPECT_EQ(out.pixel(10, 20), 0xFF0000FFu);
  EXPECT_EQ(out.pixel(73, 51), 0xFF0000FFu);
  EXPECT_EQ(out.pixel(74, 51), kWhite);
  EXPECT_EQ(out.pixel(73, 52), kWhite);
  EXPECT_EQ(out.pixel(9, 20), kWhite);
  // At zoom 16, twice the size.
  out = DrawOnce(draw, 16.0f, 0.0f, 0.0f, 200, 100);
  EXPECT_EQ(out.pixel(127, 63), 0xFF0000FFu);
  EXPECT_EQ(out.pixel(128, 63), kWhite);
  EXPECT_EQ(out.pixel(127, 64), kWhite);

  // The transform primitive stays at the graphics origin.
  auto* transform = OnView<CInstDrawBitmapRC>(372);
  ImageInto(transform, 2, MakeImage(64, 32, 0xFF00FF00));
  out = DrawOnce(transform, 8.0f, -10.0f, -20.0f, 200, 100);
  EXPECT_EQ(out.pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(out.pixel(63, 31), 0xFF00FF00u);
  EXPECT_EQ(out.pixel(64, 31), kWhite);
}

TEST_F(BitmapDrawTest, BitmapAreaDrawsAPartOfTheImage) {
  // A 32 x 32 image: the top-left 16 x 16 red, the rest blue.
  auto* image = MakeImage(32, 32, 0xFF0000FF);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) image->SetPixel(x, y, Gdiplus::Color(0xFFFF0000));
  }
  auto* area = OnView<CInstDrawBitmapArea>(172);
  ImageInto(area, 1, image);
  AreaInto(area, 2, CAreaValue(0, 0, 16, 16));  // pixels of the image
  AreaInto(area, 3, CAreaValue(2, 2, 4, 4));
  const QImage out = DrawOnce(area, 8.0f, 4.0f, 0.0f);
  // Into (16 − 4, 16, 32, 32): all red.
  EXPECT_EQ(out.pixel(12, 16), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(43, 47), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(44, 47), kWhite);
  EXPECT_EQ(out.pixel(11, 16), kWhite);
}

TEST_F(BitmapDrawTest, FilmstripFramesByTheirSourceArea) {
  // Four frames of 8 x 8 stacked downwards, each a colour of its own.
  const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  auto* strip = MakeImage(8, 32, 0);
  for (int frame = 0; frame < 4; ++frame) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) strip->SetPixel(x, frame * 8 + y, Gdiplus::Color(colours[frame]));
    }
  }
  auto* area = OnView<CInstDrawBitmapArea>(172);
  ImageInto(area, 1, strip);
  ViewProbe* source = AreaInto(area, 2, CAreaValue(0, 0, 8, 8));
  AreaInto(area, 3, CAreaValue(1, 1, 2, 2));
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    source->m_area = CAreaValue(0, 8.0f * frame, 8, 8);
    const QImage out = DrawOnce(area, 8.0f);
    // The whole 16 x 16 destination shows the frame's colour alone, edges
    // included: no neighbouring frame bleeds in.
    for (int y : {8, 15, 23}) {
      for (int x : {8, 15, 23}) EXPECT_EQ(out.pixel(x, y), colours[frame]) << x << "," << y;
    }
  }
}

TEST_F(BitmapDrawTest, ColourMatricesRecolour) {
  auto* transform = OnView<CInstDrawBitmapRC>(372);
  AreaInto(transform, 1, CAreaValue(0, 0, 4, 4));
  BitmapSource* image = ImageInto(transform, 2, MakeImage(2, 2, 0xFFC08040));
  BitmapSource* matrix = BitmapSrc();
  Link(matrix, 3, transform, 3);
  EXPECT_EQ(DrawOnce(transform, 8.0f).pixel(10, 10), 0xFFC08040u);  // no matrix: as it is
  matrix->m_bHasMatrix = true;
  matrix->m_matrix[0] = matrix->m_matrix[6] = matrix->m_matrix[12] = 0.5f;
  const QRgb halved = DrawOnce(transform, 8.0f).pixel(10, 10);
  EXPECT_NEAR(qRed(halved), 0x60, 1);
  EXPECT_NEAR(qGreen(halved), 0x40, 1);
  EXPECT_NEAR(qBlue(halved), 0x20, 1);
  EXPECT_EQ(qAlpha(halved), 255);
  (void)image;

  // The same through Bitmap Area.
  auto* area = OnView<CInstDrawBitmapArea>(172);
  ImageInto(area, 1, MakeImage(2, 2, 0xFFC08040));
  AreaInto(area, 2, CAreaValue(0, 0, 2, 2));
  AreaInto(area, 3, CAreaValue(0, 0, 4, 4));
  Link(matrix, 3, area, 4);
  EXPECT_NEAR(qGreen(DrawOnce(area, 8.0f).pixel(10, 10)), 0x40, 1);
}

TEST_F(BitmapDrawTest, ASharedBitmapStandsInAndNothingStillPassesTheRequestOn) {
  auto* draw = OnView<CInstDrawBitmap>(106);
  AreaInto(draw, 1, CAreaValue(0, 0, 2, 2));
  BitmapSource* source = BitmapSrc();
  Link(source, 1, draw, 2);
  EXPECT_EQ(DrawOnce(draw, 8.0f).pixel(4, 4), kWhite);
  EXPECT_EQ(m_below->m_draws.size(), 1u);
  source->m_shared = std::make_unique<CKNBitmap>(MakeImage(3, 3, 0xFF336699));
  EXPECT_EQ(DrawOnce(draw, 8.0f).pixel(4, 4), 0xFF336699u);
  EXPECT_EQ(m_below->m_draws.size(), 2u);

  // Areas missing: Bitmap Area draws nothing and passes the request on.
  auto* area = OnView<CInstDrawBitmapArea>(172);
  ImageInto(area, 1, MakeImage(2, 2, 0xFF000000));
  AreaInto(area, 3, CAreaValue(0, 0, 2, 2));
  EXPECT_EQ(DrawOnce(area, 8.0f).pixel(4, 4), kWhite);
  EXPECT_EQ(m_below->m_draws.size(), 1u);
}

}  // namespace
}  // namespace kn::test
