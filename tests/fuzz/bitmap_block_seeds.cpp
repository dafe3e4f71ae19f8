// The seeds of the bitmap block fuzz target (bitmap_block_fuzz.cpp), written
// by the store's and the components' own writers: the first byte chooses the
// reader, the rest is what the writer stored.
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "core/bitmap_store.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/draw/gdiplus.h"
#include "platform/file.h"
#include "prims/panel/bitmap_arrays.h"
#include "prims/panel/bitmap_file.h"

namespace {

// A side x side straight ARGB picture of colour-ramped pixels, one of them
// half transparent.
Gdiplus::Bitmap* Picture(int side) {
  auto* image = new Gdiplus::Bitmap(side, side, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const BYTE alpha = x == 0 && y == 0 ? 128 : 255;
      image->SetPixel(x, y, Gdiplus::Color(alpha, static_cast<BYTE>(80 * x), static_cast<BYTE>(80 * y), 200));
    }
  }
  return image;
}

void WriteBitmapSeed(const std::filesystem::path& folder, const char* name, std::vector<BYTE> prefix,
                     const std::function<void(CArchive&)>& save, std::size_t skip = 0) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    save(ar);
  }
  prefix.insert(prefix.end(), file.Data() + skip, file.Data() + file.GetLength());
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
}

}  // namespace

void WriteBitmapBlockSeeds(const std::filesystem::path& seeds) {
  const std::filesystem::path folder = seeds / "bitmap_block";
  // 0: a design's bitmap block of three entries (each added holds one
  // reference); the middle one is held by no component, so it is stored
  // without its picture.
  {
    CBitmapStore store;
    store.Add(new CKNBitmap(Picture(2)));
    store.Add(new CKNBitmap(Picture(3)))->m_nRefs = 0;
    store.Add(new CKNBitmap(Picture(4)));
    WriteBitmapSeed(folder, "store_with_empty_entry", {0}, [&](CArchive& ar) { store.Save(ar); });
  }
  // 1: "Bitmap" (the second byte 9 chooses file version 79): its picture as
  // an index into its engine's store, and embedded; version 78 has no form
  // byte before the embedded picture.
  {
    CSynth synth;
    CInstCustom module(&synth, nullptr, nullptr, 0, 0);
    CInstBitmapFile bitmap(&synth, &module, nullptr, 0, 0);
    bitmap.Hold(synth.m_bitmapStore.Add(new CKNBitmap(Picture(2))));
    WriteBitmapSeed(folder, "bitmap_index", {1, 9}, [&](CArchive& ar) { bitmap.SaveData(ar); });
    bitmap.Hold(nullptr);
  }
  {
    CInstBitmapFile bitmap(nullptr, nullptr, nullptr, 0, 0);
    bitmap.Hold(g_bitmapStore.Add(new CKNBitmap(Picture(2))));
    WriteBitmapSeed(folder, "bitmap_embedded", {1, 9}, [&](CArchive& ar) { bitmap.SaveData(ar); });
    WriteBitmapSeed(folder, "bitmap_version_78", {1, 8}, [&](CArchive& ar) { bitmap.SaveData(ar); }, 1);
    bitmap.Hold(nullptr);
    g_bitmapStore.PurgeUnused(true);
  }
  // 2: a bitmap array whose middle slot is empty.
  {
    CInstBitmapArray2 array(nullptr, nullptr, nullptr, 0, 0);
    array.m_images = {Picture(2), nullptr, Picture(3)};
    WriteBitmapSeed(folder, "array_with_empty_slot", {2}, [&](CArchive& ar) { array.SaveData(ar); });
  }
  // 3: "Bitmap Sample & Hold" holding a picture.
  {
    CInstBitmapSH hold(nullptr, nullptr, nullptr, 0, 0);
    hold.m_pImage = Picture(2);
    WriteBitmapSeed(folder, "sample_and_hold", {3}, [&](CArchive& ar) { hold.SaveData(ar); });
  }
}
