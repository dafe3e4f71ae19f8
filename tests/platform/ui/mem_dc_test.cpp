// The memory device context: the target sees nothing until the context
// goes, then the covered rectangle (background and drawing, in the
// target's coordinates) and nothing outside it.
#include "platform/ui/mem_dc.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// QRgb holds 0xAARRGGBB while a COLORREF has red in its low byte, so RGB(0, 0, 255) must come out
// of the image as 0xFF0000FF.
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kRed = 0xFFFF0000u;

// A white 40 by 30 surface with a blue background colour: a pixel that is still white was not
// touched by the copy.
struct Target {
  Target() : image(40, 30, QImage::Format_ARGB32_Premultiplied), dc(&image) {
    image.fill(Qt::white);
    dc.SetBkColor(RGB(0, 0, 255));
  }
  QRgb At(int x, int y) const { return image.pixel(x, y); }
  // Must stay declared before dc: members are constructed in this order, and dc is given the
  // address of image.
  QImage image;
  CDC dc;
};

TEST(MemDcTest, PaintsInTargetCoordinatesAndCopiesTheRectangleAtTheEnd) {
  Target t;
  {
    const CRect rect(10, 5, 30, 25);
    // The inner block matters, since the copy to the target happens when mem is destroyed at its
    // closing brace.
    CMemDC mem(&t.dc, &rect);
    ASSERT_TRUE(mem.IsMemory());
    EXPECT_EQ(mem.GetWindowOrg(), CPoint(10, 5));
    ASSERT_NE(mem.GetSurface(), nullptr);
    EXPECT_EQ(mem.GetSurface()->size(), QSize(20, 20));
    EXPECT_EQ(mem.GetSurface()->pixel(0, 0), kBlue);  // the target's background
    mem.FillSolidRect(CRect(12, 7, 16, 11), RGB(255, 0, 0));
    // Target point (12, 7) less the window origin (10, 5) is surface pixel (2, 2).
    EXPECT_EQ(mem.GetSurface()->pixel(2, 2), kRed);
    EXPECT_EQ(t.At(13, 8), kWhite);  // nothing reaches the target yet
  }
  EXPECT_EQ(t.At(13, 8), kRed);
  EXPECT_EQ(t.At(15, 10), kRed);
  // The right and bottom edges of a rectangle are exclusive, so the red fill ends at (15, 10) and
  // the copy of the context at (29, 24).
  EXPECT_EQ(t.At(16, 11), kBlue);
  EXPECT_EQ(t.At(29, 24), kBlue);
  EXPECT_EQ(t.At(9, 8), kWhite);  // outside the rectangle
  EXPECT_EQ(t.At(30, 24), kWhite);
  EXPECT_EQ(t.At(20, 25), kWhite);
}

TEST(MemDcTest, WithoutARectangleItCoversTheClipBoxAndClipsTheCopy) {
  Target t;
  {
    CMemDC mem(&t.dc);
    EXPECT_EQ(mem.GetRect(), CRect(0, 0, 40, 30));
    EXPECT_EQ(mem.GetWindowOrg(), CPoint(0, 0));
    mem.FillSolidRect(CRect(0, 0, 2, 2), RGB(255, 0, 0));
  }
  EXPECT_EQ(t.At(1, 1), kRed);
  EXPECT_EQ(t.At(39, 29), kBlue);

  // A rectangle reaching past the surface is copied as far as it fits.
  Target u;
  {
    // Of this 30 by 30 rectangle just 10 by 10 pixels, from (30, 20) to (39, 29), lie on the
    // target.
    const CRect rect(30, 20, 60, 50);
    CMemDC mem(&u.dc, &rect);
    mem.FillSolidRect(CRect(35, 25, 60, 50), RGB(255, 0, 0));
  }
  EXPECT_EQ(u.At(31, 21), kBlue);
  EXPECT_EQ(u.At(39, 29), kRed);
  EXPECT_EQ(u.At(29, 19), kWhite);
}

TEST(MemDcTest, EmptyRectangleOrNoSurfaceDrawsNothingAnywhere) {
  Target t;
  {
    // Width 0 with height 4: one empty dimension is enough for the context to have no surface.
    const CRect empty(5, 5, 5, 9);
    CMemDC mem(&t.dc, &empty);
    EXPECT_EQ(mem.GetSurface(), nullptr);
    mem.FillSolidRect(CRect(0, 0, 40, 30), RGB(255, 0, 0));
  }
  EXPECT_EQ(t.At(5, 5), kWhite);

  // A context with no surface behind it; drawing through mem must then do nothing.
  CDC bare;
  CMemDC mem(&bare);
  EXPECT_FALSE(mem.IsMemory());
  EXPECT_TRUE(mem.GetRect().IsRectEmpty());
  mem.FillSolidRect(CRect(0, 0, 4, 4), RGB(255, 0, 0));
}

// In a paint handler the context covers the part being repainted.
TEST(MemDcTest, InAPaintHandlerItCoversThePaintRectangle) {
  class Painted : public CWnd {
   protected:
    // Answers TRUE without painting, so the colours checked below come from the memory context
    // alone.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
      CPaintDC dc(this);
      dc.SetBkColor(colour);
      // Given no rectangle, it takes the clip box of the paint context, which is the invalidated
      // part.
      CMemDC mem(&dc);
      covered = mem.GetRect();
    }

   public:
    COLORREF colour = RGB(0, 0, 255);
    CRect covered;
  } wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "mem", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, 0));
  wnd.UpdateWindow();
  EXPECT_EQ(wnd.covered, CRect(0, 0, 64, 48));
  wnd.colour = RGB(255, 0, 0);
  const CRect part(10, 10, 20, 20);
  wnd.InvalidateRect(&part, FALSE);
  wnd.UpdateWindow();
  EXPECT_EQ(wnd.covered, part);
  const QImage shot = wnd.GetQWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(15, 15), QColor(255, 0, 0));
  // Still blue from the first paint: the second one, in red, reached no further than part.
  EXPECT_EQ(shot.pixelColor(25, 15), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 0, 255));
}

}  // namespace
