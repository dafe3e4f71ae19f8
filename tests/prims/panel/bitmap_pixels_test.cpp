// Get Pixel (375), Set Pixel (376), BmpToARGB (176) and ARGBtoBmp (175),
// and the pixel comparison with which the bitmap store shares images.
#include <gtest/gtest.h>

#include "prims/panel/bitmap_pixels.h"
#include "tests/prims/panel/bitmap_fixture.h"

namespace kn::test {
namespace {

class BitmapPixelTest : public BitmapTest {};

TEST_F(BitmapPixelTest, GetPixelReadsInsideAndOpaqueBlackOutside) {
  auto* get = Make<CInstGetPixel>(375);
  auto* image = MakeImage(3, 2, 0xFF102030);
  image->SetPixel(2, 1, Gdiplus::Color(0xFFA0B0C0));
  BitmapSource* source = ImageInto(get, 0, image);
  ViewProbe* x = IntInto(get, 1, 2);
  ViewProbe* y = IntInto(get, 2, 1);
  ValueSource* sink = SinkOf(get);
  const int id = NewId();
  get->L2R_TriggerId(id, 3);
  EXPECT_EQ(*get->R2L_GetColor(NewId(), 0), 0xFFA0B0C0u);
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, id);  // the incoming id goes on
  // Outside the image: opaque black, and the trigger still goes out.
  for (auto [px, py] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
    get->m_colour = 0x12345678;
    x->m_int = px;
    y->m_int = py;
    Trigger(get, 3);
    EXPECT_EQ(get->m_colour, 0xFF000000u) << px << "," << py;
  }
  EXPECT_EQ(sink->m_triggers.size(), 5u);
  // No image: the colour stays and nothing is sent.
  source->m_image.reset();
  get->m_colour = 0x12345678;
  Trigger(get, 3);
  EXPECT_EQ(get->m_colour, 0x12345678u);
  EXPECT_EQ(sink->m_triggers.size(), 5u);
}

TEST_F(BitmapPixelTest, SetPixelWritesTheSourcesImageInPlace) {
  BitmapSource* source = BitmapSrc();
  source->m_image.reset(MakeImage(4, 4, 0xFFFFFFFF));
  auto* set = Make<CInstSetPixel>(376);
  auto* get = Make<CInstGetPixel>(375);
  Link(source, 0, set, 0);
  Link(source, 0, get, 0);
  ViewProbe* x = IntInto(set, 1, 1);
  IntInto(set, 2, 3);
  ValueSource* colour = ColourInto(set, 3, 0xFF00C000);
  IntInto(get, 1, 1);
  IntInto(get, 2, 3);
  Trigger(set, 4);
  Trigger(get, 3);
  EXPECT_EQ(get->m_colour, 0xFF00C000u);
  EXPECT_EQ(PixelOf(source->m_image.get(), 1, 3), 0xFF00C000u);
  // Half transparent: as the premultiplied image keeps it.
  colour->m_colour = 0x80FF0000;
  Trigger(set, 4);
  Trigger(get, 3);
  EXPECT_EQ(get->m_colour >> 24, 0x80u);
  EXPECT_NEAR(static_cast<int>((get->m_colour >> 16) & 0xFF), 0xFF, 1);
  // Outside the image nothing changes; other inputs do nothing.
  x->m_int = 4;
  Trigger(set, 4);
  Trigger(set, 0);
  EXPECT_EQ(PixelOf(source->m_image.get(), 0, 3), 0xFFFFFFFFu);
}

TEST_F(BitmapPixelTest, BmpToARGBSplitsRowAfterRow) {
  BitmapSource* source = BitmapSrc();
  auto* image = MakeImage(2, 2, 0xFF000000);
  image->SetPixel(1, 0, Gdiplus::Color(0xFF112233));
  image->SetPixel(0, 1, Gdiplus::Color(0x80FF0000));
  source->m_shared = std::make_unique<CKNBitmap>(image);
  auto* split = Make<CInstBitmapToARGB>(176);
  EXPECT_EQ(split->R2L_GetIntArray(NewId(), 0), nullptr);  // before the first conversion
  Link(source, 1, split, 0);
  EXPECT_FALSE(split->TriggerOnConnect(0));
  ValueSource* sinks[4];
  for (int out = 0; out < 4; ++out) {
    sinks[out] = Source();
    Link(split, out, sinks[out], 0);
  }
  Trigger(split, 0);
  const kn::IntVector* a = split->R2L_GetIntArray(NewId(), 0);
  const kn::IntVector* r = split->R2L_GetIntArray(NewId(), 1);
  const kn::IntVector* g = split->R2L_GetIntArray(NewId(), 2);
  const kn::IntVector* b = split->R2L_GetIntArray(NewId(), 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a, (kn::IntVector{255, 255, 128, 255}));
  EXPECT_EQ(*r, (kn::IntVector{0, 0x11, 255, 0}));
  EXPECT_EQ(*g, (kn::IntVector{0, 0x22, 0, 0}));
  EXPECT_EQ(*b, (kn::IntVector{0, 0x33, 0, 0}));
  EXPECT_EQ(split->R2L_GetIntArray(NewId(), 4), nullptr);
  // One fresh id out of all four outputs.
  for (ValueSource* s : sinks) ASSERT_EQ(s->m_triggers.size(), 1u);
  EXPECT_EQ(sinks[0]->m_triggers[0].id, sinks[3]->m_triggers[0].id);

  // Only the shared form is read: an image alone converts nothing.
  auto* plain = Make<CInstBitmapToARGB>(176);
  ImageInto(plain, 0, MakeImage(2, 2, 0xFFFFFFFF));
  plain->InitAfterLoad();
  EXPECT_EQ(plain->R2L_GetIntArray(NewId(), 0), nullptr);
}

TEST_F(BitmapPixelTest, ARGBtoBmpBuildsTheReverseImage) {
  auto* build = Make<CInstARGBtoBitmap>(175);
  ViewProbe* w = IntInto(build, 0, 2);
  IntInto(build, 1, 2);
  // The arrays of a split, fed back.
  BitmapSource* source = BitmapSrc();
  auto* image = MakeImage(2, 2, 0xFF203040);
  image->SetPixel(1, 1, Gdiplus::Color(0x40FFFFFF));
  source->m_shared = std::make_unique<CKNBitmap>(image);
  auto* split = Make<CInstBitmapToARGB>(176);
  Link(source, 1, split, 0);
  Trigger(split, 0);
  for (int c = 0; c < 4; ++c) Link(split, c, build, 2 + c);
  ValueSource* sink = SinkOf(build);

  const int id = NewId();
  build->L2R_TriggerId(id, 6);
  ASSERT_NE(build->R2L_GetBitmap(NewId(), 0), nullptr);
  EXPECT_EQ(build->R2L_GetKNBitmap(NewId(), 0)->m_pImage, build->R2L_GetBitmap(NewId(), 0));
  EXPECT_TRUE(CompareImages(build->R2L_GetBitmap(NewId(), 0), image));
  ASSERT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(sink->m_triggers[0].id, id);
  // The same id again is a repeat; a size that may not be made changes
  // nothing.
  build->L2R_TriggerId(id, 6);
  w->m_int = -2;
  Trigger(build, 6);
  w->m_int = 100000;
  Trigger(build, 6);
  EXPECT_EQ(sink->m_triggers.size(), 1u);
  EXPECT_EQ(build->R2L_GetKNBitmap(NewId(), 0)->m_nWidth, 2);
  // Without arrays: opaque black.
  auto* bare = Make<CInstARGBtoBitmap>(175);
  IntInto(bare, 0, 3);
  IntInto(bare, 1, 1);
  Trigger(bare, 6);
  EXPECT_EQ(PixelOf(bare->R2L_GetBitmap(NewId(), 0), 2, 0), 0xFF000000u);
}

TEST_F(BitmapPixelTest, ComparisonSeesTransparencyButNotTheColourOfInvisiblePixels) {
  std::unique_ptr<Gdiplus::Bitmap> transparent(MakeImage(3, 3, 0x00000000, Gdiplus::PixelFormat32bppARGB));
  std::unique_ptr<Gdiplus::Bitmap> white(MakeImage(3, 3, 0xFFFFFFFF, Gdiplus::PixelFormat32bppARGB));
  std::unique_ptr<Gdiplus::Bitmap> clearRed(MakeImage(3, 3, 0x00FF0000, Gdiplus::PixelFormat32bppARGB));
  std::unique_ptr<Gdiplus::Bitmap> faint(MakeImage(3, 3, 0x01FFFFFF, Gdiplus::PixelFormat32bppARGB));
  EXPECT_FALSE(CompareImages(transparent.get(), white.get()));
  EXPECT_TRUE(CompareImages(transparent.get(), clearRed.get()));
  EXPECT_FALSE(CompareImages(transparent.get(), faint.get()));
  std::unique_ptr<Gdiplus::Bitmap> wider(MakeImage(4, 3, 0x00000000, Gdiplus::PixelFormat32bppARGB));
  EXPECT_FALSE(CompareImages(transparent.get(), wider.get()));
  // So the store keeps a transparent and a white bitmap apart.
  CBitmapStore store;
  CKNBitmap* a = store.Add(new CKNBitmap(transparent.release()));
  CKNBitmap* b = store.Add(new CKNBitmap(white.release()));
  EXPECT_NE(a, b);
  EXPECT_EQ(store.GetCount(), 2);
}

}  // namespace
}  // namespace kn::test
