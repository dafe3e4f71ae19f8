/*
 * Holds, loads, saves and samples bitmaps in response to triggers. CInstBitmapFile shares a
 * counted bitmap from a store, and all changes to that reference go through Hold, so that counts
 * and pointer stay in step. CInstBitmapLoad and CInstBitmapSH own a private image instead and
 * delete it when it is replaced. CInstBitmapSave keeps nothing: it asks for its inputs, encodes
 * and writes within one trigger.
 */
#include "prims/panel/bitmap_file.h"

#include <memory>
#include <vector>

#include "core/bitmap_store.h"
#include "core/synth.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "prims/panel/bitmap_values.h"

using namespace kn::panel;

// --- Bitmap --------------------------------------------------------------------

CInstBitmapFile::CInstBitmapFile(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  RegisterWithParent();
}

CInstBitmapFile::~CInstBitmapFile() {
  // Gives the counted reference back; the store it came from must therefore still exist at this
  // point.
  Hold(nullptr);
  UnregisterFromParent();
}

CString CInstBitmapFile::GetHelpText() {
  return "Stores a bitmap. Bitmaps can be loaded by supplying a path to the bitmap file on your hard "
         "disk.\nOnce the bitmap has been loaded it is stored in the component and the reference to "
         "the original path is no longer needed";
}

CBitmapStore& CInstBitmapFile::Store() {
  CSynth* synth = GetSynth();
  return synth != nullptr ? synth->m_bitmapStore : g_bitmapStore;
}

// Releases into the store recorded at the time of holding, not into Store(), whose answer depends
// on the engine at the moment of the call. The bitmap passed in must carry a reference of its own:
// handing back the held one without a new count would release it and then keep an uncounted
// pointer.
void CInstBitmapFile::Hold(CKNBitmap* bitmap) {
  if (m_pBitmap != nullptr && m_pHeldIn != nullptr) m_pHeldIn->Release(m_pBitmap);
  m_pBitmap = bitmap;
  m_pHeldIn = bitmap != nullptr ? &Store() : nullptr;
}

void CInstBitmapFile::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 1) return;
  const CString path = BitmapFilePath(this, InputText(this, 0, NewEventId()));
  // The old bitmap goes before the new file is tried, so a failed load leaves the component empty
  // and its width and height answer 0.
  Hold(nullptr);
  // Only a regular file is read: a device or a pipe could block forever.
  if (!IsPictureFile(path)) return;
  Hold(Store().AddFromFile(path));
  if (m_pBitmap == nullptr) return;
  // Output 0 stands for the bitmap, 1 for its width and 2 for its height, as R2L_GetInt answers
  // them.
  for (int out = 0; out < 3; ++out) SendTrigger(this, out, NewEventId());
}

Gdiplus::Bitmap* CInstBitmapFile::R2L_GetBitmap(int, int) {
  return m_pBitmap != nullptr ? m_pBitmap->m_pImage : nullptr;
}

CKNBitmap* CInstBitmapFile::R2L_GetKNBitmap(int, int) { return m_pBitmap; }

int CInstBitmapFile::R2L_GetInt(int, int k) {
  if (m_pBitmap == nullptr) return 0;
  switch (kn::ConnIndex(k)) {
    case 1: return m_pBitmap->m_nWidth;
    case 2: return m_pBitmap->m_nHeight;
    default: return 0;
  }
}

void CInstBitmapFile::SaveData(CArchive& ar) {
  if (GetSynth() != nullptr) {
    // The first byte tells LoadData which form follows: 1 for a store position, with -1 for no
    // bitmap, or 0 for a length and that many PNG bytes.
    ar << static_cast<BYTE>(1);
    ar << static_cast<LONG>(m_pBitmap != nullptr ? Store().IndexOf(m_pBitmap) : -1);
    return;
  }
  ar << static_cast<BYTE>(0);
  const std::vector<BYTE> png =
      m_pBitmap != nullptr ? EncodeImage(m_pBitmap->m_pImage, "image/png") : std::vector<BYTE>();
  ar << static_cast<LONG>(png.size());
  if (!png.empty()) ar.Write(png.data(), static_cast<UINT>(png.size()));
}

void CInstBitmapFile::LoadData(CArchive& ar, short version) {
  BYTE form = 0;
  // Data older than version 79 has no form byte; form then stays 0 and the picture is read as
  // embedded bytes.
  if (version >= 79) ar >> form;
  Hold(nullptr);
  if (form == 1) {
    LONG index = -1;
    ar >> index;
    // The position can be resolved only if the store already has its bitmaps back. A negative one
    // leaves the component empty.
    if (index >= 0) Hold(Store().GetAt(index));
    return;
  }
  LONG length = 0;
  ar >> length;
  const std::vector<BYTE> bytes = ReadPictureBytes(ar, length);
  if (bytes.empty()) return;
  Gdiplus::Bitmap* image = DecodePictureToPargb(bytes.data(), bytes.size());
  if (image == nullptr) {
    ReportDamagedPicture();
    return;
  }
  Hold(Store().Add(new CKNBitmap(image)));
}

void CInstBitmapFile::UnregisterFromSynth() {
  if (GetSynth() == nullptr || m_pBitmap == nullptr) return;
  // The position must be taken before Hold(nullptr), which clears m_pBitmap and gives up the
  // reference. RegisterWithSynth uses it to find the bitmap again.
  m_nStoreIndex = Store().IndexOf(m_pBitmap);
  Hold(nullptr);
}

void CInstBitmapFile::RegisterWithSynth() {
  if (GetSynth() == nullptr || m_nStoreIndex < 0) return;
  Hold(Store().GetAt(m_nStoreIndex));
  // Resetting the position makes a second call do nothing. The lookup relies on the store's order
  // being unchanged since detaching.
  m_nStoreIndex = -1;
}

// --- Bitmap Load -------------------------------------------------------------------

CInstBitmapLoad::~CInstBitmapLoad() { delete m_pImage; }

bool CInstBitmapLoad::LoadFile(const CString& path) {
  if (!IsPictureFile(path)) return false;
  // GDI+ keeps the file locked while this object lives; the unique_ptr ends that on return, once
  // the copy has been made.
  std::unique_ptr<Gdiplus::Bitmap> file(Gdiplus::Bitmap::FromFile(path.GetString()));
  delete m_pImage;
  // Held as a decoded BMP copy, detached from the file.
  m_pImage = DecodeImage(EncodeImage(file.get(), "image/bmp"));
  return true;
}

void CInstBitmapLoad::L2R_TriggerId(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 1:
      if (!LoadFile(BitmapFilePath(this, InputText(this, 0, NewEventId())))) return;
      SendTrigger(this, 0, NewEventId());
      SendTrigger(this, 1, NewEventId());
      return;
    case 2:
      // Clearing sends no trigger, so components downstream see the empty image only when they
      // next ask.
      delete m_pImage;
      m_pImage = nullptr;
      return;
    default:
      return;
  }
}

// --- Bitmap Save -------------------------------------------------------------------

CString CInstBitmapSave::GetHelpText() {
  return "Saves a Bitmap to a file given by a specified full file path. You can choose from 5 "
         "different bitmap encoder types";
}

void CInstBitmapSave::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 2) return;
  Gdiplus::Bitmap* image = InputImage(this, 0, NewEventId());
  if (image == nullptr) return;
  const CString path = BitmapFilePath(this, InputText(this, 1, NewEventId()));
  const CString encoder = NormaliseEncoderName(InputText(this, 3, NewEventId()));
  // Encoded first: a failed encoding leaves any file at the path untouched.
  kn::WriteFailure failure;
  // Only a refused write shows a message; other failures end silently, and in both cases output 0
  // stays quiet.
  if (!WritePictureFile(path, EncodeImage(image, EncoderMimeType(encoder)), &failure)) {
    if (failure.refused) AfxMessageBox(CString("Bitmap Save: ") + failure.message.c_str());
    return;
  }
  SendTrigger(this, 0, NewEventId());
}

// --- Bitmap Sample & Hold ----------------------------------------------------------

CInstBitmapSH::~CInstBitmapSH() { delete m_pImage; }

void CInstBitmapSH::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 1) return;
  // The copy is made before the old image is deleted, because the input may lead back to this
  // component's own image.
  Gdiplus::Bitmap* copy = CopyToPargb(InputImage(this, 0, NewEventId()));
  delete m_pImage;
  m_pImage = copy;
  SendTrigger(this, 0, NewEventId());
  SendTrigger(this, 1, NewEventId());
}

void CInstBitmapSH::SaveData(CArchive& ar) {
  // The encoder name is read from input 2 at the moment of saving, not when the image was sampled.
  SaveStoredImage(ar, m_pImage, InputText(this, 2, NewEventId()));
}

void CInstBitmapSH::LoadData(CArchive& ar, short) {
  bool damaged = false;
  Gdiplus::Bitmap* image = LoadStoredImage(ar, &damaged);
  delete m_pImage;
  m_pImage = image;
  // Reported last, when m_pImage already holds the new value and no longer points to the deleted
  // image.
  if (damaged) ReportDamagedPicture();
}
