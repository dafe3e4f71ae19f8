// The drag image: shown over the owner window and its children with its
// hotspot at the point, moved, hidden; empty parts of the bitmap let the
// window show through.
#include <QImage>
#include <QWidget>

#include <memory>

#include "schematic/drag_image.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

class DragImageTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    g_bExportedBuild = false;
    g_bStandalone = false;
    m_wnd->m_bWhiteBackground = true;  // a plain white window under the image
    m_wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
    m_wnd->RedrawAll();
  }
  // What the view shows, its children and the drag image included.
  QImage Screen() { return m_view.GetQWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // 20 x 10: the left half opaque red, one half-transparent blue pixel at
  // (12, 2), the rest empty.
  static std::unique_ptr<Bitmap> MakePicture() {
    auto picture = std::make_unique<Bitmap>(20, 10, PixelFormat32bppPARGB);
    {
      Graphics g(static_cast<Image*>(picture.get()));
      SolidBrush red{Color(0xFFFF0000)};
      g.FillRectangle(&red, 0, 0, 10, 10);
    }
    picture->SetPixel(12, 2, Color(0x800000FF));
    return picture;
  }
};

TEST_F(DragImageTest, ImageFollowsThePointerOverTheWindowAndItsChildren) {
  CDragImage image(*MakePicture());
  ASSERT_EQ(image.GetImageCount(), 1);
  constexpr QRgb kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF;
  // Right of and below the design module, the window is plain white.
  const QImage before = Screen();
  ASSERT_EQ(before.pixel(257, 177), kWhite);

  // Hotspot (5, 5) at (260, 180): the image's top-left lands at (255, 175).
  image.BeginDrag(&m_view, CPoint(5, 5), CPoint(260, 180));
  EXPECT_TRUE(image.IsActive());
  QImage shown = Screen();
  EXPECT_EQ(shown.pixel(255, 175), kRed);
  EXPECT_EQ(shown.pixel(264, 184), kRed);
  EXPECT_EQ(shown.pixel(270, 180), kWhite) << "the empty part is transparent";
  // Laid on black, a half-transparent pixel shows as dark opaque blue.
  EXPECT_EQ(shown.pixel(267, 177), qRgb(0, 0, 128));

  image.DragMove(CPoint(300, 250));
  shown = Screen();
  EXPECT_EQ(shown.pixel(255, 175), kWhite) << "nothing is left behind";
  EXPECT_EQ(shown.pixel(295, 245), kRed);

  image.EndDrag();
  EXPECT_FALSE(image.IsActive());
  EXPECT_FALSE(CImageList::IsDragging());
  EXPECT_EQ(Screen().pixel(295, 245), kWhite);
  image.DragMove(CPoint(260, 180));
  EXPECT_FALSE(CImageList::IsDragImageVisible()) << "no owner, no image";
}

TEST_F(DragImageTest, DestroyingTheImageEndsItsDrag) {
  {
    CDragImage image(*MakePicture());
    image.BeginDrag(&m_view, CPoint(0, 0), CPoint(330, 200));
    ASSERT_TRUE(CImageList::IsDragImageVisible());
  }
  EXPECT_FALSE(CImageList::IsDragging());
  EXPECT_EQ(Screen().pixel(332, 202), 0xFFFFFFFFu);
}

TEST(ImageListTest, MaskColourIsTransparentAndBadIndexesAreRefused) {
  CImageList list;
  EXPECT_EQ(list.Add(QImage(4, 4, QImage::Format_RGB32), RGB(0, 0, 0)), -1) << "not created";
  EXPECT_FALSE(list.Create(0, 4, ILC_MASK, 1, 1));
  ASSERT_TRUE(list.Create(4, 4, ILC_COLORDDB | ILC_MASK, 1, 1));
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 30));
  picture.setPixel(1, 1, qRgb(255, 0, 255));
  ASSERT_EQ(list.Add(picture, RGB(255, 0, 255)), 0);
  const QImage* stored = list.GetImage(0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->pixel(1, 1), 0u);
  EXPECT_EQ(stored->pixel(2, 1), qRgb(10, 20, 30));
  EXPECT_EQ(list.GetImage(1), nullptr);
  EXPECT_FALSE(list.BeginDrag(1, CPoint()));
  EXPECT_FALSE(CImageList::DragEnter(nullptr, CPoint()));
}

}  // namespace
