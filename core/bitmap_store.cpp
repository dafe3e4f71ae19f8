/*
 * Loads, decodes, compares and encodes pictures, and holds them in a list that shares equal images
 * by counting their users. A picture file enters through Add, which merges duplicates; a saved
 * design enters through Load, which appends entries with a count of 0 for GetAt to claim by
 * position. Release only lowers a count, and a purge later takes the unused bitmaps out. The
 * backup list still names what BackupAndPurge took out, so that RestoreBackup can bring it back or
 * DeleteAll can free it.
 */
#include "core/bitmap_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/archive.h"
#include "platform/draw/gdiplus.h"
#include "platform/msgbox.h"

using Gdiplus::Bitmap;

CBitmapStore g_bitmapStore;

namespace {

// F_OK asks only whether the path exists; a file that cannot be read or is no picture fails later,
// when it is decoded.
bool FileExists(const CString& path) { return !path.IsEmpty() && ::access(path, F_OK) == 0; }

// The image encoded as PNG; empty when encoding fails.
std::vector<BYTE> EncodePng(Bitmap* image) {
  std::vector<BYTE> bytes;
  GUID png{};
  // The encoder's index may be 0, so only a negative answer means that there is none.
  if (image == nullptr || GetEncoderClsid(u"image/png", &png) < 0) return bytes;
  // A failed save may have written some bytes already; clearing them keeps "empty" the one sign of
  // failure.
  if (image->SaveToMemory(&bytes, &png) != Gdiplus::Ok) bytes.clear();
  return bytes;
}

}  // namespace

// --- CKNBitmap -----------------------------------------------------------------

CKNBitmap::CKNBitmap(Bitmap* image) : m_pImage(image) {
  if (image) {
    m_nWidth = static_cast<int>(image->GetWidth());
    m_nHeight = static_cast<int>(image->GetHeight());
  }
}

CKNBitmap::~CKNBitmap() {
  delete[] m_pBuffer;
  delete m_pImage;
}

bool CKNBitmap::IsSameImage(const CKNBitmap* other) const {
  if (other == nullptr || m_pImage == nullptr || other->m_pImage == nullptr) return false;
  return CompareImages(m_pImage, other->m_pImage);
}

CKNBitmap* CKNBitmapFromFile(const CString& fileName) {
  auto* bitmap = new CKNBitmap(nullptr);
  bitmap->m_sFileName = fileName;
  if (!FileExists(fileName)) return bitmap;
  std::unique_ptr<Bitmap> fromFile(Bitmap::FromFile(fileName.GetString()));
  // Each early return hands back a bitmap that has its file name but no image and a size of 0 by
  // 0, so callers test m_pImage and not the pointer.
  if (!fromFile || fromFile->GetLastStatus() != Gdiplus::Ok) return bitmap;
  const std::vector<BYTE> png = EncodePng(fromFile.get());
  if (png.empty()) return bitmap;
  std::unique_ptr<Bitmap> image(Bitmap::FromMemory(png.data(), png.size()));
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return bitmap;
  bitmap->m_nWidth = static_cast<int>(fromFile->GetWidth());
  bitmap->m_nHeight = static_cast<int>(fromFile->GetHeight());
  bitmap->m_pImage = image.release();
  return bitmap;
}

Bitmap* DecodePictureToPargb(const BYTE* data, std::size_t size) {
  std::unique_ptr<Bitmap> decoded(Bitmap::FromMemory(data, size));
  if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok) return nullptr;
  const Gdiplus::Rect all(0, 0, static_cast<INT>(decoded->GetWidth()),
                          static_cast<INT>(decoded->GetHeight()));
  Bitmap* clone = decoded->Clone(all, Gdiplus::PixelFormat32bppPARGB);
  if (clone && clone->GetLastStatus() != Gdiplus::Ok) {
    delete clone;
    return nullptr;
  }
  return clone;
}

std::vector<BYTE> ReadPictureBytes(CArchive& ar, LONG length) {
  std::vector<BYTE> bytes;
  // This test must come before the cast below, which would turn a negative length into a huge
  // unsigned one and raise the end of file instead of reading nothing.
  if (length <= 0) return bytes;
  if (static_cast<ULONGLONG>(length) > ar.GetRemaining()) {
    throw CArchiveException(CArchiveException::endOfFile);
  }
  bytes.resize(static_cast<std::size_t>(length));
  ar.ReadExact(bytes.data(), static_cast<UINT>(length));
  return bytes;
}

void ReportDamagedPicture() {
  AfxMessageBox("A picture stored in this design is damaged and was left out.", MB_OK | MB_ICONWARNING);
}

int GetEncoderClsid(const char16_t* mimeType, GUID* clsid) {
  UINT count = 0;
  UINT size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return -1;
  // The size is in bytes, while the storage is made of units aligned for any type, as the codec
  // records need. The extra unit covers the remainder: with 32-byte units, a size of 100 gives 3 +
  // 1 units, or 128 bytes.
  std::vector<std::max_align_t> storage(size / sizeof(std::max_align_t) + 1);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return -1;
  const std::u16string_view wanted(mimeType);
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType && wanted == encoders[i].MimeType) {
      *clsid = encoders[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool CompareImages(Bitmap* a, Bitmap* b) {
  if (a == nullptr || b == nullptr) return false;
  // Besides being quick, this keeps one bitmap from being locked twice below.
  if (a == b) return true;
  const UINT w = a->GetWidth();
  const UINT h = a->GetHeight();
  if (w != b->GetWidth() || h != b->GetHeight()) return false;
  if (w == 0 || h == 0) return true;
  const Gdiplus::Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  Gdiplus::BitmapData da;
  Gdiplus::BitmapData db;
  // Both images are locked as straight 32-bit ARGB whatever their own format, so a premultiplied
  // image can be compared with one that is not.
  if (a->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &da) != Gdiplus::Ok) {
    return false;
  }
  if (b->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &db) != Gdiplus::Ok) {
    a->UnlockBits(&da);
    return false;
  }
  bool same = true;
  for (UINT y = 0; y < h && same; ++y) {
    // The stride is signed and may be negative for a bottom-up image, so the row offset is
    // computed as a signed number.
    const auto* ra = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(da.Scan0) +
                                                          static_cast<std::ptrdiff_t>(y) * da.Stride);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(db.Scan0) +
                                                          static_cast<std::ptrdiff_t>(y) * db.Stride);
    if (std::memcmp(ra, rb, static_cast<std::size_t>(w) * 4) == 0) continue;
    // A row that differs may differ only in the colour of pixels that are
    // fully transparent in both, which nothing shows.
    for (UINT x = 0; x < w && same; ++x) {
      // 0x00FFFFFF equals 0x00000000 because both alphas are 0, but 0x01000000 does not equal
      // 0x00000000.
      same = ra[x] == rb[x] || ((ra[x] >> 24) == 0 && (rb[x] >> 24) == 0);
    }
  }
  b->UnlockBits(&db);
  a->UnlockBits(&da);
  return same;
}

// --- CBitmapStore ----------------------------------------------------------------

CKNBitmap* CBitmapStore::FindEqual(const CKNBitmap* bitmap) const {
  // A bitmap without image equals nothing, not even itself, so such entries are not merged.
  for (CKNBitmap* stored : m_list) {
    if (stored->IsSameImage(bitmap)) return stored;
  }
  return nullptr;
}

CKNBitmap* CBitmapStore::Add(CKNBitmap* bitmap) {
  if (bitmap == nullptr) return nullptr;
  // The bitmap passed in may be deleted here, so the caller must go on with the returned pointer
  // only.
  if (CKNBitmap* stored = FindEqual(bitmap); stored != nullptr && stored != bitmap) {
    delete bitmap;
    ++stored->m_nRefs;
    return stored;
  }
  // A bitmap that is stored already gets only its count raised; a second entry for the same
  // pointer would make DeleteAll free it twice.
  if (std::find(m_list.begin(), m_list.end(), bitmap) == m_list.end()) m_list.push_back(bitmap);
  ++bitmap->m_nRefs;
  return bitmap;
}

CKNBitmap* CBitmapStore::AddFromFile(const CString& path) {
  // A missing file answers null, but a file that exists and does not decode is stored as a bitmap
  // without image.
  return FileExists(path) ? Add(CKNBitmapFromFile(path)) : nullptr;
}

CKNBitmap* CBitmapStore::GetAt(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  CKNBitmap* bitmap = *std::next(m_list.begin(), index);
  ++bitmap->m_nRefs;
  return bitmap;
}

int CBitmapStore::IndexOf(const CKNBitmap* bitmap) const {
  int index = 0;
  for (const CKNBitmap* stored : m_list) {
    // Compares pointers, not pixels: an equal image held in another object is not found.
    if (stored == bitmap) return index;
    ++index;
  }
  return -1;
}

bool CBitmapStore::Release(CKNBitmap* bitmap) {
  // The pointer is looked up before it is used, so one that the store does not hold is never
  // dereferenced.
  if (std::find(m_list.begin(), m_list.end(), bitmap) == m_list.end()) return false;
  return --bitmap->m_nRefs == 0;
}

void CBitmapStore::PurgeUnused(bool deleteThem) {
  // The unused bitmaps are gathered first because removing them inside the loop over m_list would
  // invalidate its iterator.
  std::vector<CKNBitmap*> unused;
  for (CKNBitmap* b : m_list) {
    if (b->m_nRefs == 0) unused.push_back(b);
  }
  for (CKNBitmap* b : unused) {
    m_list.remove(b);
    if (deleteThem) {
      // The backup must forget a deleted bitmap too, or RestoreBackup would bring back a dangling
      // pointer.
      m_backup.remove(b);
      delete b;
    }
  }
}

void CBitmapStore::BackupAndPurge() {
  // The copy comes before the purge: the purge does not delete, so afterwards the backup is the
  // store's only link to the bitmaps taken out.
  m_backup = m_list;
  PurgeUnused(false);
}

void CBitmapStore::RestoreBackup() {
  m_list = m_backup;
  // The backup has served; keeping it would leave it naming bitmaps that a
  // later purge deletes.
  m_backup.clear();
}

void CBitmapStore::DeleteAll() {
  // A backup may hold bitmaps that a purge left out of the list.
  for (CKNBitmap* b : m_backup) {
    // Bitmaps in both lists are left for the loop below, so m_list must still be complete here;
    // otherwise they would be freed twice.
    if (std::find(m_list.begin(), m_list.end(), b) == m_list.end()) delete b;
  }
  m_backup.clear();
  for (CKNBitmap* b : m_list) delete b;
  m_list.clear();
}

void CBitmapStore::Save(CArchive& ar) {
  ar << static_cast<LONG>(m_list.size());
  for (CKNBitmap* b : m_list) {
    std::vector<BYTE> png;
    // A bitmap that nobody uses is written as length 0 rather than skipped. With three entries and
    // the middle one unused, the count is still 3 and the last one keeps position 2.
    if (b->m_pImage && b->m_nRefs > 0) png = EncodePng(b->m_pImage);
    ar << static_cast<LONG>(png.size());
    if (!png.empty()) ar.Write(png.data(), static_cast<UINT>(png.size()));
  }
}

void CBitmapStore::Load(CArchive& ar) {
  LONG count = 0;
  ar >> count;
  // Every entry holds at least its length.
  if (count > 0 && static_cast<ULONGLONG>(count) > ar.GetRemaining() / 4) {
    throw CArchiveException(CArchiveException::endOfFile);
  }
  bool damaged = false;
  for (LONG i = 0; i < count; ++i) {
    LONG length = 0;
    ar >> length;
    Bitmap* image = nullptr;
    if (length > 0) {
      const std::vector<BYTE> bytes = ReadPictureBytes(ar, length);
      image = DecodePictureToPargb(bytes.data(), bytes.size());
      damaged = damaged || image == nullptr;
    }
    // An entry without image (length 0, a damaged negative length, which
    // reads nothing, or bytes that do not decode) keeps its place, so the
    // positions that the components saved still name their bitmaps.
    m_list.push_back(new CKNBitmap(image));
  }
  if (damaged) ReportDamagedPicture();
}
