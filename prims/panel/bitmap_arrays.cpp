/*
 * Keeps arrays of bitmaps that are filled one slot at a time, and hands out copies of single
 * slots. A trigger makes the array run its own kind of Fill, which gets a picture and an index
 * from the inputs and ends in PutAt. The arrays own the images in their slots; CInstBitmapGetAt
 * owns a separate copy, so its picture survives when the array is cleared.
 */
#include "prims/panel/bitmap_arrays.h"

#include <memory>

#include "core/bitmap_store.h"
#include "core/connectors.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "prims/panel/bitmap_values.h"

using namespace kn::panel;

// --- The arrays' base ----------------------------------------------------------------

CInstBitmapArrayBase::~CInstBitmapArrayBase() { Clear(); }

void CInstBitmapArrayBase::Clear() {
  for (Gdiplus::Bitmap* image : m_images) delete image;
  m_images.clear();
}

// Takes over the image whatever the outcome: it is deleted when the index is out of range, so a
// caller must not use it afterwards. A null image empties the slot.
bool CInstBitmapArrayBase::PutAt(int index, Gdiplus::Bitmap* image) {
  if (index < 0 || index >= kMaxBitmapSlots) {
    delete image;
    return false;
  }
  const auto slot = static_cast<std::size_t>(index);
  // Putting at index 5 into an array of two slots makes it six long, with slots 2 to 4 null.
  if (slot >= m_images.size()) m_images.resize(slot + 1, nullptr);
  delete m_images[slot];
  m_images[slot] = image;
  return true;
}

void CInstBitmapArrayBase::L2R_TriggerId(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 2:
      // A Fill that fails sends no trigger, so the outputs report successful changes only.
      if (!Fill()) return;
      SendTrigger(this, 0, NewEventId());
      SendTrigger(this, 1, NewEventId());
      return;
    case 4:
      Clear();
      return;
    default:
      return;
  }
}

void CInstBitmapArrayBase::SaveData(CArchive& ar) {
  ar << static_cast<LONG>(m_images.size());
  for (Gdiplus::Bitmap* image : m_images) {
    // The encoder name is asked for every filled slot.
    SaveStoredImage(ar, image, image != nullptr ? InputText(this, 3, NewEventId()) : CString("none"));
  }
}

void CInstBitmapArrayBase::LoadData(CArchive& ar, short) {
  LONG count = 0;
  ar >> count;
  // Every slot holds at least its present byte; an array never has more
  // slots than an index can reach.
  if (count > kMaxBitmapSlots) throw CArchiveException(CArchiveException::badSchema);
  if (count > 0 && static_cast<ULONGLONG>(count) > ar.GetRemaining()) {
    throw CArchiveException(CArchiveException::endOfFile);
  }
  // Only after both checks on the count, so a refused one leaves the present pictures alone.
  Clear();
  bool damaged = false;
  for (LONG i = 0; i < count; ++i) m_images.push_back(LoadStoredImage(ar, &damaged));
  // Once after the loop, however many pictures were damaged.
  if (damaged) ReportDamagedPicture();
}

// --- Bitmap Array from File ----------------------------------------------------------

CString CInstBitmapArray::GetHelpText() {
  return "Stores an array of bitmaps. Bitmaps are inserted by loading them from a file";
}

bool CInstBitmapArray::LoadFileAt(const CString& path, int index) {
  // PutAt checks the index too, but only after the file would have been read and decoded.
  if (index < 0 || index >= kMaxBitmapSlots || !IsPictureFile(path)) return false;
  std::unique_ptr<Gdiplus::Bitmap> file(Gdiplus::Bitmap::FromFile(path.GetString()));
  return PutAt(index, DecodeImage(EncodeImage(file.get(), "image/png")));
}

bool CInstBitmapArray::Fill() {
  const CString path = BitmapFilePath(this, InputText(this, 0, NewEventId()));
  return LoadFileAt(path, InputInt(this, 1, NewEventId()));
}

// --- Bitmap Array from Bitmap --------------------------------------------------------

bool CInstBitmapArray2::SetAt(int index) {
  if (index < 0 || index >= kMaxBitmapSlots) return false;
  // The picture at the input is not this array's to keep, so the slot gets a copy it can delete.
  return PutAt(index, CopyToPargb(InputImage(this, 0, NewEventId())));
}

bool CInstBitmapArray2::Fill() { return SetAt(InputInt(this, 1, NewEventId())); }

// --- Bitmap Get At ---------------------------------------------------------------------

CInstBitmapGetAt::~CInstBitmapGetAt() { delete m_pImage; }

bool CInstBitmapGetAt::Take() {
  CInstInput* in = InputAt(0);
  kn::BitmapVector* array = in != nullptr ? in->R2L_GetBitmapArray(NewEventId(), 0) : nullptr;
  const int index = InputInt(this, 1, NewEventId());
  if (array == nullptr || index < 0 || static_cast<std::size_t>(index) >= array->size()) return false;
  Gdiplus::Bitmap* slot = (*array)[static_cast<std::size_t>(index)];
  if (slot == nullptr) return false;
  // The old picture goes only when a new one is certain: every failure above returns with m_pImage
  // unchanged.
  delete m_pImage;
  m_pImage = CopyImage(slot, slot->GetPixelFormat());
  return true;
}

void CInstBitmapGetAt::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 2 || !Take()) return;
  // Passes on the id of the incoming trigger, while InitAfterLoad, which has none, takes new ones.
  SendTrigger(this, 0, id);
  SendTrigger(this, 1, id);
}

void CInstBitmapGetAt::InitAfterLoad() {
  if (!Take()) return;
  SendTrigger(this, 0, NewEventId());
  SendTrigger(this, 1, NewEventId());
}
