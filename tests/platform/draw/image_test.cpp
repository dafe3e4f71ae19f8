// Bitmaps: pixels, lock bits, drawing through a colour matrix, codecs.
#include <cstring>
#include <string>

#include <QDir>

#include "platform/codepage.h"
#include "tests/support/special_files.h"
#include "tests/support/write_targets.h"

#include "tests/platform/draw/draw_fixture.h"

namespace {

using kn::test::Surface;

// The class id of the encoder of a MIME type, as the bitmap code looks it up.
int EncoderClsid(const WCHAR* mime, CLSID* clsid) {
  // The list is fetched in two calls: the first gives the entry count and the bytes needed, the
  // second fills a buffer of that size. The buffer is in bytes because the size is not simply the
  // count times the structure.
  UINT num = 0, size = 0;
  if (GetImageEncodersSize(&num, &size) != Ok || size == 0) return -1;
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (GetImageEncoders(num, size, codecs) != Ok) return -1;
  // On a match the class id is copied out before the buffer goes, and the index is returned.
  // Without a match the result is -1 and *clsid is left as it was.
  for (UINT i = 0; i < num; ++i)
    if (std::u16string(codecs[i].MimeType) == mime) {
      *clsid = codecs[i].Clsid;
      return int(i);
    }
  return -1;
}

// A 16 × 16 picture of four colours, opaque.
Bitmap* Quadrants() {
  // The caller owns the returned bitmap; the tests put it into a unique_ptr at once.
  auto* b = new Bitmap(16, 16, PixelFormat32bppARGB);
  // The index is (y / 8) × 2 + x / 8: (12, 3) gives 1, (3, 12) gives 2 and (12, 12) gives 3, so
  // the order is top left, top right, bottom left, bottom right.
  const ARGB colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF336699};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) b->SetPixel(x, y, Color(colours[(y / 8) * 2 + x / 8]));
  return b;
}

TEST(BitmapTest, PixelsAndThePremultipliedRoundTrip) {
  Bitmap straight(4, 4, PixelFormat32bppARGB);
  ASSERT_EQ(straight.GetLastStatus(), Ok);
  EXPECT_EQ(straight.GetWidth(), 4u);
  Color c;
  EXPECT_EQ(straight.GetPixel(0, 0, &c), Ok);
  EXPECT_EQ(c.GetValue(), 0u);  // a new bitmap is transparent black
  ASSERT_EQ(straight.SetPixel(1, 2, Color(0x80336699)), Ok);
  straight.GetPixel(1, 2, &c);
  EXPECT_EQ(c.GetValue(), 0x80336699u);  // straight ARGB keeps every bit
  // Valid coordinates are 0 to 3. One past the end and a negative one are both refused by status.
  EXPECT_EQ(straight.GetPixel(4, 0, &c), InvalidParameter);
  EXPECT_EQ(straight.SetPixel(-1, 0, c), InvalidParameter);

  std::unique_ptr<Bitmap> pre(straight.Clone(Rect(0, 0, 4, 4), PixelFormat32bppPARGB));
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->GetPixelFormat(), PixelFormat32bppPARGB);
  pre->GetPixel(1, 2, &c);
  EXPECT_EQ(c.GetA(), 0x80);
  EXPECT_NEAR(c.GetR(), 0x33, 2);  // premultiplied storage rounds the colour
  EXPECT_NEAR(c.GetB(), 0x99, 2);
  // Red 0x33 is 51; times 128 / 255 it is stored as 26, which comes back as about 52. This loss
  // shows that the clone really holds premultiplied values and not a straight copy.
  EXPECT_NE(c.GetValue(), 0x80336699u);
  // The rectangle would reach to 6 in a picture of 4, and the clone is refused with null instead
  // of being cropped.
  EXPECT_EQ(straight.Clone(Rect(2, 2, 4, 4), PixelFormat32bppPARGB), nullptr);
}

TEST(BitmapTest, LockBitsReadsAndWritesBack) {
  std::unique_ptr<Bitmap> b(Quadrants());
  BitmapData data;
  // The rectangle covers pixels 6 to 9 both ways and so straddles the seam at 8, taking in a piece
  // of each quadrant.
  Rect r(6, 6, 4, 4);
  ASSERT_EQ(b->LockBits(&r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  EXPECT_EQ(data.Width, 4u);
  // Four pixels of four bytes: the rows are packed to the locked rectangle, not to the 64 bytes of
  // a full row. That is why row × 4 + column indexes px below.
  EXPECT_EQ(data.Stride, 16);
  Color c;
  // While the bits are locked, pixel access fails with WrongState; it works again after
  // UnlockBits.
  EXPECT_EQ(b->GetPixel(0, 0, &c), WrongState);
  auto* px = static_cast<DWORD*>(data.Scan0);
  EXPECT_EQ(px[0], 0xFFFF0000u);              // (6, 6)
  EXPECT_EQ(px[3 * 4 + 3], 0xFF336699u);      // (9, 9)
  px[1] = 0xFF010203;                          // (7, 6)
  ASSERT_EQ(b->UnlockBits(&data), Ok);
  b->GetPixel(7, 6, &c);
  EXPECT_EQ(c.GetValue(), 0xFF010203u);
  // 24-bit rows are blue, green, red bytes.
  ASSERT_EQ(b->LockBits(&r, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
  const auto* bytes = static_cast<const BYTE*>(data.Scan0);
  // The first pixel, (6, 6), is red, so its blue byte comes first as 00 and its red byte last as
  // FF.
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[2], 0xFF);
  b->UnlockBits(&data);
  EXPECT_EQ(b->LockBits(&r, ImageLockModeRead, 0x00030803 /* 8bpp indexed */, &data), NotImplemented);
}

TEST(BitmapTest, AnEmptySizeGivesAnImageEveryDrawingCallFails) {
  Bitmap empty(0, 5);
  // The bad size is reported through the status. The same error then shows in a Graphics made over
  // the bitmap and in its drawing calls.
  EXPECT_EQ(empty.GetLastStatus(), InvalidParameter);
  Graphics g(&empty);
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
  SolidBrush brush(0xFF000000);
  EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 1, 1), InvalidParameter);
  // The target is a good bitmap here, so the failure comes from the source picture.
  Bitmap target(4, 4);
  Graphics onto(&target);
  EXPECT_EQ(onto.DrawImage(&empty, 0.0f, 0.0f), InvalidParameter);
}

// Adds nothing to the fixture; the class gives these tests a suite name of their own.
class DrawImageTest : public Surface {};

TEST_F(DrawImageTest, SourceRectangleIntoDestination) {
  std::unique_ptr<Bitmap> b(Quadrants());
  Graphics g(&image);
  // The bottom-right quadrant, stretched to 20 × 20 at (10, 10).
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  // The source rectangle takes in the fourth quadrant alone, and nearest neighbour picks whole
  // source pixels, so both ends of the stretched square show the exact colour. (31, 31) is just
  // past its edge at 30.
  EXPECT_EQ(g.DrawImage(b.get(), RectF(10, 10, 20, 20), 8, 8, 8, 8, UnitPixel), Ok);
  EXPECT_PIXEL(image, 12, 12, 0xFF336699, 0);
  EXPECT_PIXEL(image, 28, 28, 0xFF336699, 0);
  EXPECT_PIXEL(image, 31, 31, 0xFFFFFFFF, 0);
  // Without a size the picture is drawn at its own 16 × 16, so (65, 65) is its last pixel.
  EXPECT_EQ(g.DrawImage(b.get(), 50, 50), Ok);
  EXPECT_PIXEL(image, 50, 50, 0xFFFF0000, 0);
  EXPECT_PIXEL(image, 65, 65, 0xFF336699, 0);
  EXPECT_EQ(g.DrawImage(b.get(), RectF(0, 0, 1, 1), 0, 0, 1, 1, UnitInch), NotImplemented);
}

TEST_F(DrawImageTest, CachedBitmapAtWholePixelsUnderTranslationOnly) {
  std::unique_ptr<Bitmap> b(Quadrants());
  Graphics g(&image);
  CachedBitmap cached(b.get(), &g);
  ASSERT_EQ(cached.GetLastStatus(), Ok);
  g.TranslateTransform(5, 5);
  // The translation set after caching still applies: 5 + 10 puts the first pixel at 15 and the
  // last at 30.
  EXPECT_EQ(g.DrawCachedBitmap(&cached, 10, 10), Ok);
  EXPECT_PIXEL(image, 15, 15, 0xFFFF0000, 0);
  EXPECT_PIXEL(image, 30, 30, 0xFF336699, 0);
  EXPECT_PIXEL(image, 14, 14, 0xFFFFFFFF, 0);
  g.ScaleTransform(2, 2);
  // A scale would need the cached pixels resampled, so the call is refused.
  EXPECT_EQ(g.DrawCachedBitmap(&cached, 0, 0), WrongState);
}

// A picture drawn again and again scaled at one place is scaled once and
// kept: the later draws give the same pixels as the first, and a change of
// the picture (its pixels set, or painted on) shows at the next draw.
TEST_F(DrawImageTest, RepeatedScaledDrawKeepsItsPixelsAndFollowsChanges) {
  std::unique_ptr<Bitmap> b(new Bitmap(16, 16, PixelFormat32bppARGB));
  // Colour and alpha change from pixel to pixel, with alpha from 60 to 240, so a shifted or
  // wrongly blended copy gives different pixels. The values stay within a byte.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) b->SetPixel(x, y, Color(BYTE(60 + 12 * x), BYTE(16 * y), BYTE(255 - 16 * x), 90));
  // Scaled 2.5 times under a scale of 2: whole device pixels (3, 5) to (43, 45).
  auto draw = [this](Bitmap* picture) {
    // The surface is reset to the same grey each time; otherwise the translucent picture would
    // build up and equal draws would differ.
    image.fill(0xFF808080);
    Graphics g(&image);
    g.ScaleTransform(2, 2);
    EXPECT_EQ(g.DrawImage(picture, RectF(1.5f, 2.5f, 20, 20), 0, 0, 16, 16, UnitPixel), Ok);
    return image.copy();
  };
  // A picture drawn once: the scaled draw itself.
  auto fresh = [&] { return draw(std::unique_ptr<Bitmap>(b->Clone(RectF(0, 0, 16, 16), PixelFormat32bppARGB)).get()); };
  const QImage first = draw(b.get());
  // (2, 4) is one pixel outside the top left corner of the target at (3, 5) and must keep the
  // grey.
  EXPECT_EQ(first.pixel(2, 4), 0xFF808080u);
  EXPECT_NE(first.pixel(20, 20), 0xFF808080u);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(draw(b.get()), first) << n;

  b->SetPixel(8, 8, Color(0xFFFF0000));
  const QImage changed = draw(b.get());
  EXPECT_NE(changed, first);
  // The clone has not been drawn before, so it shows what a full scaling of the changed picture
  // gives. A stale or partly updated kept copy would differ from it.
  EXPECT_EQ(changed, fresh());
  EXPECT_EQ(draw(b.get()), changed);
  {
    // Painting through a Graphics is a second way to change the picture, besides SetPixel. The
    // block ends the Graphics before the picture is drawn again.
    Graphics onto(b.get());
    SolidBrush green(Color(0xFF00FF00));
    onto.FillRectangle(&green, 0, 0, 4, 4);
  }
  const QImage painted = draw(b.get());
  EXPECT_NE(painted, changed);
  EXPECT_EQ(painted, fresh());
}

TEST_F(DrawImageTest, ColourMatrixHalvesAlpha) {
  Bitmap blue(10, 10);
  // The temporary Graphics ends with this statement, so the fill is finished before the bitmap is
  // used as a source.
  Graphics(&blue).Clear(Color(0xFF0000FF));
  ColorMatrix m{};
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  // Starting from the identity, this halves alpha alone. Opaque blue at half strength over white
  // gives 255 / 2 ≈ 7F for red and green, while blue stays FF.
  m.m[3][3] = 0.5f;
  ImageAttributes attrs;
  ASSERT_EQ(attrs.SetColorMatrix(&m), Ok);
  Graphics g(&image);
  g.DrawImage(&blue, RectF(0, 0, 10, 10), 0, 0, 10, 10, UnitPixel, &attrs);
  EXPECT_PIXEL(image, 5, 5, 0xFF7F7FFF, 2);
  // Row 4 holds offsets: add half of red.
  m.m[3][3] = 1;
  // The offset is a fraction of full scale: 0.5 adds about 0x80 to a red of 0, turning blue into
  // 8000FF. Alpha is back at 1, so the background no longer shows.
  m.m[4][0] = 0.5f;
  attrs.SetColorMatrix(&m);
  g.DrawImage(&blue, RectF(20, 0, 10, 10), 0, 0, 10, 10, UnitPixel, &attrs);
  EXPECT_PIXEL(image, 25, 5, 0xFF8000FF, 2);
  EXPECT_EQ(attrs.SetColorMatrix(&m, ColorMatrixFlagsSkipGrays), NotImplemented);
}

TEST(CodecTest, EncoderLookupByMimeType) {
  CLSID png{}, gif{};
  // The expected numbers are positions in the encoder list, so they also fix its order.
  EXPECT_EQ(EncoderClsid(u"image/png", &png), 4);
  EXPECT_EQ(EncoderClsid(u"image/gif", &gif), 2);
  EXPECT_FALSE(png == gif);
  EXPECT_EQ(EncoderClsid(u"image/x-unknown", &png), -1);
  UINT num = 0, size = 0;
  GetImageEncodersSize(&num, &size);
  std::vector<BYTE> small(size - 1);
  // A buffer one byte too small must be refused as a whole, not filled in part.
  EXPECT_EQ(GetImageEncoders(num, size - 1, reinterpret_cast<ImageCodecInfo*>(small.data())),
            InvalidParameter);
}

TEST(CodecTest, RoundTripsOfTheFiveFormats) {
  std::unique_ptr<Bitmap> src(Quadrants());
  struct Case { const WCHAR* mime; int tolerance; };
  // Four colours fit a GIF palette, so GIF is compared exactly like the other lossless formats;
  // JPEG alone gets a tolerance.
  const Case cases[] = {{u"image/bmp", 0}, {u"image/png", 0}, {u"image/gif", 0},
                        {u"image/tiff", 0}, {u"image/jpeg", 40}};
  for (const Case& c : cases) {
    CLSID clsid;
    ASSERT_GE(EncoderClsid(c.mime, &clsid), 0);
    std::vector<BYTE> bytes;
    // The message takes ten units of the name. image/jpeg has ten, while image/bmp has nine and
    // its closing null, so the range stays inside each literal.
    ASSERT_EQ(src->SaveToMemory(&bytes, &clsid), Ok) << std::string(c.mime, c.mime + 10);
    std::unique_ptr<Bitmap> back(Bitmap::FromMemory(bytes.data(), bytes.size()));
    ASSERT_EQ(back->GetLastStatus(), Ok) << std::string(c.mime, c.mime + 10);
    ASSERT_EQ(back->GetWidth(), 16u);
    // The probes at 1, 6 and 11 reach all four quadrants and keep off the two pixels beside the
    // seam, 7 and 8.
    for (int y = 1; y < 16; y += 5)
      for (int x = 1; x < 16; x += 5) {
        Color a, b;
        src->GetPixel(x, y, &a);
        back->GetPixel(x, y, &b);
        EXPECT_TRUE(Surface::Near(a.GetValue(), b.GetValue(), c.tolerance))
            << std::string(c.mime, c.mime + 10) << " at " << x << "," << y;
      }
  }
}

TEST(CodecTest, GifKeepsTransparencyAndQuantisesManyColours) {
  Bitmap b(40, 40);
  // This gives 1600 different colours, far above the 256 a GIF palette can hold, so the encoder
  // has to reduce them. The largest product, 39 × 6 = 234, still fits a byte.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) b.SetPixel(x, y, Color(255, BYTE(x * 6), BYTE(y * 6), 128));
  b.SetPixel(0, 0, Color(0));
  CLSID gif;
  EncoderClsid(u"image/gif", &gif);
  std::vector<BYTE> bytes;
  ASSERT_EQ(b.SaveToMemory(&bytes, &gif), Ok);
  std::unique_ptr<Bitmap> back(Bitmap::FromMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(back->GetLastStatus(), Ok);
  Color c;
  back->GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetA(), 0);
  back->GetPixel(30, 20, &c);
  // The pixel went in as (30 × 6, 20 × 6, 128); the tolerance of 30 per channel leaves room for
  // the reduced palette.
  EXPECT_TRUE(Surface::Near(c.GetValue(), Color(255, 180, 120, 128).GetValue(), 30));
}

// Saving a picture to a file goes through the program's file writer: the
// table of targets, like every writer.
TEST(CodecTest, SaveOnEveryTarget) {
  std::unique_ptr<Bitmap> src(Quadrants());
  CLSID png;
  EncoderClsid(u"image/png", &png);
  // The first callback does the save and reports success as a bool. The second looks at the bytes
  // written: a PNG file has the letters PNG right after its first byte.
  kn::test::CheckWriteTargets([&](const std::string& path) { return src->Save(path.c_str(), &png) == Ok; }, {},
                              [](const std::string& bytes) { EXPECT_EQ(bytes.substr(1, 3), "PNG"); });
}

TEST(CodecTest, FilesAndFailures) {
  std::unique_ptr<Bitmap> src(Quadrants());
  CLSID png;
  EncoderClsid(u"image/png", &png);
  const std::string path = QDir::tempPath().toStdString() + "/kn_draw_test_\xE9.png";  // 1252 name
  ASSERT_EQ(src->Save(path.c_str(), &png), Ok);
  std::unique_ptr<Bitmap> back(Bitmap::FromFile(path.c_str()));
  ASSERT_EQ(back->GetLastStatus(), Ok);
  Color c;
  back->GetPixel(12, 12, &c);
  EXPECT_EQ(c.GetValue(), 0xFF336699u);
  // The name is in Windows-1252, but std::remove wants the system's own encoding. It goes to UTF-8
  // first, because fromStdString expects that, and then to the local form.
  std::remove(QString::fromStdString(kn::Cp1252ToUtf8(path)).toLocal8Bit().constData());

  std::unique_ptr<Bitmap> missing(Bitmap::FromFile("no/such/file.png"));
  // A failed load still returns an object, and the reason is in its status: a missing file and
  // unreadable content give different values.
  EXPECT_EQ(missing->GetLastStatus(), FileNotFound);
  const BYTE junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::unique_ptr<Bitmap> bad(Bitmap::FromMemory(junk, sizeof junk));
  EXPECT_EQ(bad->GetLastStatus(), UnknownImageFormat);
  CLSID unknown{};
  std::vector<BYTE> bytes;
  EXPECT_EQ(src->SaveToMemory(&bytes, &unknown), InvalidParameter);
}

// Opening the pipe the usual way would block until a writer came.
TEST(CodecTest, PipesDevicesAndFoldersAreNotDecoded) {
  kn::test::TempFolder folder;
  for (const std::string& path : kn::test::NonRegularFiles(folder, "picture.png")) {
    std::unique_ptr<Bitmap> refused(Bitmap::FromFile(path.c_str()));
    // The path is added to the message because one loop covers several kinds of file.
    EXPECT_EQ(refused->GetLastStatus(), AccessDenied) << path;
  }
}

}  // namespace
