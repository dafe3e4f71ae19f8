// Plain GDI calls on a back buffer.
#include <QFontMetricsF>

#include "platform/draw/gdi.h"
#include "tests/platform/draw/draw_fixture.h"

namespace {

using kn::test::Surface;

// A positive height is that of the whole cell, ascent plus descent; a negative one is the
// character height and becomes the pixel size directly.
TEST(GdiFontTest, CellOrCharacterHeightWeightAndFace) {
  const QFont cell = kn::gdi::MakeFont(20, kn::gdi::FW_NORMAL, false, false, "Tahoma");
  const QFontMetricsF m(cell);
  EXPECT_NEAR(m.ascent() + m.descent(), 20, 1);
  EXPECT_EQ(cell.family(), "DejaVu Sans");
  const QFont em = kn::gdi::MakeFont(-20, kn::gdi::FW_BOLD, true, false, "Arial");
  EXPECT_EQ(em.pixelSize(), 20);
  EXPECT_TRUE(em.bold());
  EXPECT_TRUE(em.italic());
  // An unknown face falls back to a fixed family, whereas Tahoma above has a substitute of its
  // own.
  EXPECT_EQ(kn::gdi::MakeFont(12, 400, false, false, "No Such Face").family(), "Liberation Sans");
}

class GdiTest : public Surface {};

TEST_F(GdiTest, TextOutTransparentAndOpaque) {
  const QFont font = kn::gdi::MakeFont(-16, 400, false, false, "Arial");
  const CSize size = kn::gdi::GetTextExtent(font, "Hi \x80");
  EXPECT_GT(size.cx, 20);
  EXPECT_NEAR(size.cy, 19, 2);
  kn::gdi::TextOut(image, 10, 10, "Hi \x80", font, RGB(255, 0, 0), true, RGB(0, 0, 255));
  // Glyph edges are blended with the background, so the scan looks for clearly red or clearly blue
  // pixels anywhere in the cell instead of probing one spot. Blue would mean that transparent mode
  // had painted the background colour.
  bool red = false, blue = false;
  for (int y = 10; y < 10 + size.cy; ++y)
    for (int x = 10; x < 10 + size.cx; ++x) {
      red |= qRed(At(x, y)) > 200 && qGreen(At(x, y)) < 60;
      blue |= qBlue(At(x, y)) > 200 && qRed(At(x, y)) < 60;
    }
  EXPECT_TRUE(red);
  EXPECT_FALSE(blue);
  EXPECT_TRUE(IsWhite(10 + size.cx + 2, 12));
  kn::gdi::TextOut(image, 10, 50, "Hi", font, RGB(255, 0, 0), false, RGB(0, 0, 255));
  EXPECT_PIXEL(image, 10, 50, 0xFF0000FF, 0);  // the cell is filled
}

TEST_F(GdiTest, FillFrameAndBlit) {
  kn::gdi::FillRect(image, CRect(10, 10, 20, 20), RGB(0, 255, 0));
  EXPECT_PIXEL(image, 10, 10, 0xFF00FF00, 0);
  EXPECT_PIXEL(image, 19, 19, 0xFF00FF00, 0);
  // Right and bottom are exclusive: 19 is the last filled pixel, and for the frame below 39 is the
  // last column drawn.
  EXPECT_PIXEL(image, 20, 20, 0xFFFFFFFF, 0);
  kn::gdi::FrameRect(image, CRect(30, 30, 40, 40), RGB(0, 0, 0));
  EXPECT_PIXEL(image, 30, 35, 0xFF000000, 0);
  EXPECT_PIXEL(image, 39, 35, 0xFF000000, 0);
  EXPECT_PIXEL(image, 35, 35, 0xFFFFFFFF, 0);

  QImage memory(20, 20, QImage::Format_ARGB32_Premultiplied);
  memory.fill(QColor(0, 0, 255, 128));
  // The target covers x 90 to 109 and y -5 to 14, of which x 90 to 99 and y 0 to 14 lie on the
  // image. The probe at (95, 20) is below it and stays opaque.
  kn::gdi::BitBlt(image, 90, -5, 20, 20, memory, 0, 0);  // clipped at the edges
  EXPECT_EQ(qAlpha(At(95, 0)), 128);  // a source copy, not a blend
  EXPECT_EQ(qAlpha(At(95, 20)), 255);
}

TEST(GdiBitmapTest, DeviceFormComposesOnTheBackground) {
  Bitmap a(4, 4), b(4, 4);
  a.SetPixel(1, 1, Color(0x00FF0000));  // fully transparent, different colours
  b.SetPixel(1, 1, Color(0x0000FF00));
  // Over an opaque background a fully transparent pixel shows nothing of its own colour, so both
  // bitmaps come out the same.
  EXPECT_TRUE(kn::gdi::ToDeviceBitmap(a, 0xFFFFFFFF) == kn::gdi::ToDeviceBitmap(b, 0xFFFFFFFF));
  b.SetPixel(2, 2, Color(0x80000000));
  const QImage dev = kn::gdi::ToDeviceBitmap(b, 0xFFFFFFFF);
  EXPECT_FALSE(kn::gdi::ToDeviceBitmap(a, 0xFFFFFFFF) == dev);
  // Black at alpha 128 over white leaves 255 - 128 = 127.
  EXPECT_NEAR(qRed(dev.pixel(2, 2)), 127, 2);
}

}  // namespace
