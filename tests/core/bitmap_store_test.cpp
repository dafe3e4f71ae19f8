/*
 * Checks an image store that counts references, merges equal pictures into one entry and saves its
 * entries to an archive. Small bitmaps built in memory go in through Add, and the tests then
 * follow the returned pointers, the counts and the positions. An entry whose count falls to 0
 * keeps its position until a purge, which moves the later ones down. The archive tests write to a
 * memory file in an inner scope, so the storing archive is closed before the bytes are read, and
 * rewind the file before loading.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/bitmap_store.h"
#include "platform/archive.h"
#include "platform/draw/gdiplus.h"
#include "platform/file.h"

namespace fs = std::filesystem;
using Gdiplus::Bitmap;
using Gdiplus::Color;

namespace {

// A 3 x 2 bitmap, every pixel `argb` except pixel (1, 1).
Bitmap* MakeImage(Gdiplus::ARGB argb, Gdiplus::ARGB odd = 0xFF000000) {
  // The caller takes over the new bitmap: the file test holds it in a unique_ptr, the others pass
  // it to a CKNBitmap.
  auto* b = new Bitmap(3, 2, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < 2; ++y) {
    // With the default, images of different colours still agree at (1, 1); with another odd value,
    // two images differ in that pixel alone.
    for (int x = 0; x < 3; ++x) b->SetPixel(x, y, Color(x == 1 && y == 1 ? odd : argb));
  }
  return b;
}

// The entry must have an image, as m_pImage is used without a test. The result is laid out as
// 0xAARRGGBB.
Gdiplus::ARGB PixelOf(const CKNBitmap* b, int x, int y) {
  Color c;
  b->m_pImage->GetPixel(x, y, &c);
  return c.GetValue();
}

}  // namespace

class BitmapStoreTest : public ::testing::Test {
 protected:
  CBitmapStore m_store;
};

TEST_F(BitmapStoreTest, EqualImagesAreStoredOnceWithCounts) {
  CKNBitmap* a = m_store.Add(new CKNBitmap(MakeImage(0xFF112233)));
  CKNBitmap* b = m_store.Add(new CKNBitmap(MakeImage(0xFF445566)));
  CKNBitmap* again = m_store.Add(new CKNBitmap(MakeImage(0xFF112233)));  // deleted, a returned
  // Same size and colour as a, but different at (1, 1): one pixel is enough for an entry of its
  // own.
  CKNBitmap* odd = m_store.Add(new CKNBitmap(MakeImage(0xFF112233, 0xFFFFFFFF)));
  EXPECT_EQ(again, a);
  EXPECT_NE(odd, a);
  EXPECT_EQ(a->m_nRefs, 2);
  EXPECT_EQ(b->m_nRefs, 1);
  // Four adds so far, one of them merged into a, leave three entries.
  EXPECT_EQ(m_store.GetCount(), 3);
  EXPECT_EQ(a->m_nWidth, 3);
  EXPECT_EQ(a->m_nHeight, 2);
  // Bitmaps without image never match.
  CKNBitmap* empty1 = m_store.Add(new CKNBitmap(nullptr));
  CKNBitmap* empty2 = m_store.Add(new CKNBitmap(nullptr));
  EXPECT_NE(empty1, empty2);
  EXPECT_EQ(m_store.Add(nullptr), nullptr);
}

TEST_F(BitmapStoreTest, PositionsCountsAndPurge) {
  CKNBitmap* a = m_store.Add(new CKNBitmap(MakeImage(0xFF010101)));
  CKNBitmap* b = m_store.Add(new CKNBitmap(MakeImage(0xFF020202)));
  // Positions start at 0 and follow the order of adding.
  EXPECT_EQ(m_store.IndexOf(b), 1);
  CKNBitmap outsider(nullptr);
  EXPECT_EQ(m_store.IndexOf(&outsider), -1);
  EXPECT_FALSE(m_store.Release(&outsider));

  EXPECT_EQ(m_store.GetAt(2), nullptr);
  // A successful GetAt takes a reference, so b goes from 1 to 2; each such call needs its own
  // Release.
  EXPECT_EQ(m_store.GetAt(1), b);
  EXPECT_EQ(b->m_nRefs, 2);

  EXPECT_TRUE(m_store.Release(a));  // 1 -> 0
  EXPECT_EQ(m_store.IndexOf(a), 0);  // stays until a purge
  // Release answers true only when the count reaches 0; here b goes from 2 to 1.
  EXPECT_FALSE(m_store.Release(b));

  // The purge drops a, whose count is 0, and b moves from position 1 to 0. The backup must keep a
  // alive, since RestoreBackup puts the same pointer back at 0.
  m_store.BackupAndPurge();
  EXPECT_EQ(m_store.GetCount(), 1);
  EXPECT_EQ(m_store.IndexOf(b), 0);
  m_store.RestoreBackup();
  EXPECT_EQ(m_store.IndexOf(a), 0);
  EXPECT_EQ(m_store.IndexOf(b), 1);

  // No restore follows this purge, so from here on a must not be used.
  m_store.PurgeUnused(true);
  EXPECT_EQ(m_store.GetCount(), 1);
  EXPECT_EQ(m_store.IndexOf(b), 0);
}

TEST_F(BitmapStoreTest, SavedBlockKeepsPositionsAcrossEmptyEntries) {
  CKNBitmap* first = m_store.Add(new CKNBitmap(MakeImage(0x80FF0000)));
  m_store.Add(new CKNBitmap(nullptr));                       // no image
  CKNBitmap* unheld = m_store.Add(new CKNBitmap(MakeImage(0xFF00FF00)));
  m_store.Release(unheld);                                    // count 0
  m_store.Add(new CKNBitmap(MakeImage(0xFF0000FF, 0xFF123456)));
  ASSERT_EQ(m_store.GetCount(), 4);

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    m_store.Save(ar);
  }
  const BYTE* data = file.Data();
  // Puts a little-endian 32-bit value together byte by byte, so the offset need not be aligned.
  auto i32 = [data](int at) {
    return static_cast<int>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | data[at + 3] << 24);
  };
  // The block starts with the entry count; each entry is a 4-byte length and then that many bytes.
  // The first length is therefore at 4 and its data at 8.
  EXPECT_EQ(i32(0), 4);
  const int firstLength = i32(4);
  EXPECT_GT(firstLength, 8);
  EXPECT_EQ(data[8 + 1], 'P');  // PNG signature
  // Both the entry without an image and the one with count 0 are written as a bare length 0. They
  // still take a slot, which keeps the last entry at position 3.
  EXPECT_EQ(i32(8 + firstLength), 0);
  EXPECT_EQ(i32(12 + firstLength), 0);

  file.SeekToBegin();
  CBitmapStore loaded;
  {
    CArchive ar(&file, CArchive::load);
    loaded.Load(ar);
  }
  ASSERT_EQ(loaded.GetCount(), 4);
  CKNBitmap* last = loaded.GetAt(3);
  ASSERT_NE(last->m_pImage, nullptr);
  EXPECT_EQ(last->m_pImage->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
  EXPECT_EQ(PixelOf(last, 1, 1), 0xFF123456u);
  EXPECT_EQ(PixelOf(last, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(loaded.GetAt(1)->m_pImage, nullptr);
  CKNBitmap* semi = loaded.GetAt(0);
  // Only alpha is compared, because premultiplied storage can round the colours of a translucent
  // pixel.
  EXPECT_EQ(PixelOf(semi, 0, 0) >> 24, 0x80u);
  // Loaded entries start at count 0; the GetAt above made this 1.
  EXPECT_EQ(semi->m_nRefs, 1);
  EXPECT_EQ(first->m_nRefs, 1);
  // GetAt took entries 3, 1 and 0, so only entry 2 still has count 0 and goes.
  loaded.PurgeUnused(true);  // the entries nobody took
  EXPECT_EQ(loaded.GetCount(), 3);
}

TEST_F(BitmapStoreTest, DamagedBlockRaisesArchiveErrors) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<LONG>(1) << static_cast<LONG>(0x7FFFFFF0);  // length past the end
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  EXPECT_THROW(m_store.Load(ar), CArchiveException);
}

// A negative length reads no bytes: the entry keeps its place without an
// image, and the entries after it and the rest of the design still load.
TEST_F(BitmapStoreTest, NegativeLengthLeavesAnEmptySlot) {
  CBitmapStore source;
  source.Add(new CKNBitmap(MakeImage(0xFF0000FF)));
  source.Add(new CKNBitmap(MakeImage(0xFF00FF00)));
  CMemFile saved;
  {
    CArchive ar(&saved, CArchive::store);
    source.Save(ar);
  }
  const BYTE* data = saved.Data();
  // Offset just behind the first entry: 4 bytes of count, 4 of length, then the data. A length of
  // 70 would give 78.
  const int firstEnd = 8 + static_cast<int>(data[4] | data[5] << 8 | data[6] << 16 | data[7] << 24);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // The count becomes 3 to cover the added entry, so the copy below starts at 4, behind the old
    // count.
    ar << static_cast<LONG>(3);
    ar.Write(data + 4, firstEnd - 4);
    ar << static_cast<LONG>(-5);
    ar.Write(data + firstEnd, static_cast<UINT>(saved.GetLength()) - firstEnd);
    ar << static_cast<LONG>(0x5EB7A11);
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CBitmapStore loaded;
  loaded.Load(ar);
  ASSERT_EQ(loaded.GetCount(), 3);
  EXPECT_EQ(PixelOf(loaded.GetAt(0), 0, 0), 0xFF0000FFu);
  EXPECT_EQ(loaded.GetAt(1)->m_pImage, nullptr);
  EXPECT_EQ(PixelOf(loaded.GetAt(2), 0, 0), 0xFF00FF00u);
  LONG sentinel = 0;
  // The value reads back correctly only if Load stopped exactly at the end of the block.
  ar >> sentinel;
  EXPECT_EQ(sentinel, 0x5EB7A11);
}

TEST_F(BitmapStoreTest, FilesAddOnceAndMissingFilesGiveNothing) {
  // mkdtemp overwrites the X characters in place, so it needs a writable string, and pattern then
  // holds the real folder name.
  std::string pattern = (fs::temp_directory_path() / "kn-bitmaps-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  const std::string path = (folder / "pic.png").string();
  {
    std::unique_ptr<Bitmap> image(MakeImage(0xFF336699));
    GUID png{};
    ASSERT_GE(GetEncoderClsid(u"image/png", &png), 0);
    ASSERT_EQ(image->Save(path.c_str(), &png), Gdiplus::Ok);
  }
  CKNBitmap* a = m_store.AddFromFile(path.c_str());
  CKNBitmap* b = m_store.AddFromFile(path.c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->m_nRefs, 2);
  EXPECT_EQ(a->m_sFileName, CString(path.c_str()));
  EXPECT_EQ(PixelOf(a, 2, 0), 0xFF336699u);
  EXPECT_EQ(m_store.AddFromFile((folder / "none.png").string().c_str()), nullptr);
  GUID none{};
  EXPECT_EQ(GetEncoderClsid(u"image/none", &none), -1);
  fs::remove_all(folder);
}
