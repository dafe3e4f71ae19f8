// Fuzz target of the pictures a design holds: the first byte chooses the
// reader, the rest is its stored data.
//   0: the bitmap block of the design header (the engine's bitmap store);
//   1: the data of a "Bitmap" component (form byte and index, or embedded
//      PNG bytes), with the second byte choosing the file version;
//   2: the data of a bitmap array;
//   3: the data of "Bitmap Sample & Hold".
// What loads is saved again, and the saved bytes must load to the same
// pictures: the same number of entries, each with or without an image.
// The seeds are small PNG pictures in each of these forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/bitmap_store.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "prims/panel/bitmap_arrays.h"
#include "prims/panel/bitmap_file.h"

namespace {

template <typename Load>
bool LoadFrom(const BYTE* data, size_t size, Load load) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  try {
    load(ar);
  } catch (const CException&) {
    return false;
  }
  return true;
}

template <typename Save>
std::vector<BYTE> SaveWith(Save save) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    save(ar);
  }
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// Which entries of the store hold an image.
std::vector<bool> Filled(const CBitmapStore& store) {
  std::vector<bool> filled;
  for (const CKNBitmap* b : store.m_list) filled.push_back(b->m_pImage != nullptr);
  return filled;
}

std::vector<bool> Filled(const kn::BitmapVector& images) {
  std::vector<bool> filled;
  for (const Gdiplus::Bitmap* b : images) filled.push_back(b != nullptr);
  return filled;
}

void StoreBlock(const BYTE* data, size_t size) {
  CBitmapStore store;
  if (!LoadFrom(data, size, [&](CArchive& ar) { store.Load(ar); })) return;
  // Held by components, as after a design's load: only held bitmaps are
  // saved with their image.
  for (CKNBitmap* b : store.m_list) b->m_nRefs = 1;
  const std::vector<BYTE> saved = SaveWith([&](CArchive& ar) { store.Save(ar); });
  CBitmapStore again;
  if (!LoadFrom(saved.data(), saved.size(), [&](CArchive& ar) { again.Load(ar); })) std::abort();
  if (Filled(again) != Filled(store)) std::abort();
}

void BitmapComponent(const BYTE* data, size_t size) {
  if (size < 1) return;
  const auto version = static_cast<short>(70 + data[0] % 20);
  CInstBitmapFile bitmap(nullptr, nullptr, nullptr, 0, 0);
  if (!LoadFrom(data + 1, size - 1, [&](CArchive& ar) { bitmap.LoadData(ar, version); })) return;
  const bool held = bitmap.m_pBitmap != nullptr && bitmap.m_pBitmap->m_pImage != nullptr;
  const std::vector<BYTE> saved = SaveWith([&](CArchive& ar) { bitmap.SaveData(ar); });
  CInstBitmapFile again(nullptr, nullptr, nullptr, 0, 0);
  if (!LoadFrom(saved.data(), saved.size(), [&](CArchive& ar) { again.LoadData(ar, 79); })) std::abort();
  if ((again.m_pBitmap != nullptr && again.m_pBitmap->m_pImage != nullptr) != held) std::abort();
  bitmap.Hold(nullptr);
  again.Hold(nullptr);
  g_bitmapStore.PurgeUnused(true);
}

void ArrayComponent(const BYTE* data, size_t size) {
  CInstBitmapArray2 array(nullptr, nullptr, nullptr, 0, 0);
  if (!LoadFrom(data, size, [&](CArchive& ar) { array.LoadData(ar, 79); })) return;
  const std::vector<BYTE> saved = SaveWith([&](CArchive& ar) { array.SaveData(ar); });
  CInstBitmapArray2 again(nullptr, nullptr, nullptr, 0, 0);
  if (!LoadFrom(saved.data(), saved.size(), [&](CArchive& ar) { again.LoadData(ar, 79); })) std::abort();
  if (Filled(again.m_images) != Filled(array.m_images)) std::abort();
}

void SampleAndHoldComponent(const BYTE* data, size_t size) {
  CInstBitmapSH hold(nullptr, nullptr, nullptr, 0, 0);
  if (!LoadFrom(data, size, [&](CArchive& ar) { hold.LoadData(ar, 79); })) return;
  const std::vector<BYTE> saved = SaveWith([&](CArchive& ar) { hold.SaveData(ar); });
  CInstBitmapSH again(nullptr, nullptr, nullptr, 0, 0);
  if (!LoadFrom(saved.data(), saved.size(), [&](CArchive& ar) { again.LoadData(ar, 79); })) std::abort();
  if ((again.m_pImage != nullptr) != (hold.m_pImage != nullptr)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  kn::ScriptedMessageBoxes quiet;
  switch (data[0] % 4) {
    case 0: StoreBlock(data + 1, size - 1); break;
    case 1: BitmapComponent(data + 1, size - 1); break;
    case 2: ArrayComponent(data + 1, size - 1); break;
    default: SampleAndHoldComponent(data + 1, size - 1); break;
  }
  return 0;
}
