// CKNBitmap, the shared bitmap of components, and CBitmapStore, the
// reference-counted store that keeps equal images once and saves them with
// the design as a list of PNG images. Components save the position of their
// bitmap in that list instead of the image.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "core/draw_fwd.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;
struct GUID;

class CKNBitmap : public CObject {
 public:
  // Takes ownership of the image (null: no image).
  explicit CKNBitmap(Gdiplus::Bitmap* image);
  ~CKNBitmap() override;
  CKNBitmap(const CKNBitmap&) = delete;
  CKNBitmap& operator=(const CKNBitmap&) = delete;

  // Both hold an image and the images are equal pixel by pixel.
  bool IsSameImage(const CKNBitmap* other) const;

  BYTE* m_pBuffer = nullptr;  // owned, freed with the bitmap
  int m_nWidth = 0;
  int m_nHeight = 0;
  CString m_sFileName;
  Gdiplus::Bitmap* m_pImage;  // owned, or null
  int m_nTag = 0;
  int m_nRefs = 0;
};

// A bitmap loaded from a picture file and kept independent of the file (its
// image is a PNG round trip of the file's); without image when the file does
// not exist or cannot be decoded.
CKNBitmap* CKNBitmapFromFile(const CString& fileName);

// The index of the first image encoder with the MIME type, copying its
// class id; -1 when there is none.
int GetEncoderClsid(const char16_t* mimeType, GUID* clsid);

// Equal pixel by pixel: same size and the same straight ARGB values, where
// every fully transparent pixel equals every other (a transparent image is
// not a white one).
bool CompareImages(Gdiplus::Bitmap* a, Gdiplus::Bitmap* b);

// Decodes the bytes of a stored picture into a 32-bit premultiplied ARGB
// bitmap; null when they do not decode.
Gdiplus::Bitmap* DecodePictureToPargb(const BYTE* data, std::size_t size);
// Reads the length bytes of a stored picture (none for a length of 0 or
// less). A length beyond the bytes left is the archive's end of file,
// raised before anything is allocated.
std::vector<BYTE> ReadPictureBytes(CArchive& ar, LONG length);
// Tells the user that a picture stored in a design could not be decoded and
// was left out; the design goes on loading.
void ReportDamagedPicture();

class CBitmapStore {
 public:
  CBitmapStore() = default;
  ~CBitmapStore() { DeleteAll(); }
  CBitmapStore(const CBitmapStore&) = delete;
  CBitmapStore& operator=(const CBitmapStore&) = delete;

  // Stores the bitmap, or, when an equal image is stored already, deletes
  // it and answers the stored one; either way with its count raised.
  CKNBitmap* Add(CKNBitmap* bitmap);
  CKNBitmap* AddFromFile(const CString& path);
  CKNBitmap* FindEqual(const CKNBitmap* bitmap) const;
  // The bitmap at the position with its count raised; null past the end.
  CKNBitmap* GetAt(int index);
  // The position of the bitmap, -1 when it is not stored.
  int IndexOf(const CKNBitmap* bitmap) const;
  // Lowers the count; true when it went from 1 to 0. The bitmap stays
  // until a purge.
  bool Release(CKNBitmap* bitmap);
  void PurgeUnused(bool deleteThem);
  void BackupAndPurge();
  void RestoreBackup();
  void DeleteAll();
  int GetCount() const { return static_cast<int>(m_list.size()); }

  // The bitmap block: i32 count, then per entry i32 length and that many
  // PNG bytes. An entry without image is written with length 0 and loaded
  // as a bitmap without image, so the positions after it stay. An entry
  // whose bytes do not decode is loaded the same way, and the load tells
  // the user once.
  void Save(CArchive& ar);
  void Load(CArchive& ar);

  std::list<CKNBitmap*> m_list;
  std::list<CKNBitmap*> m_backup;
};

// The store of components that have no engine.
extern CBitmapStore g_bitmapStore;
