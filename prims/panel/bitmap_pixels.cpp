/*
 * Moves colours between images and the component graph, one pixel or a whole image at a time. A
 * trigger makes a component pull its inputs through InputAt and the Input helpers and update its
 * result; apart from the pixel writer, it then sends a trigger on, so that consumers can come back
 * for the result by pointer. The splitter uses one event id for its four outputs and the builder
 * drops an id it has just seen, so the two wired together build once per split.
 */
#include "prims/panel/bitmap_pixels.h"

#include <algorithm>
#include <cstdint>

#include "core/bitmap_store.h"
#include "core/connectors.h"
#include "prims/panel/bitmap_values.h"

using namespace kn::panel;

// --- Get Pixel and Set Pixel -----------------------------------------------------------

void CInstGetPixel::L2R_TriggerId(int id, int k) {
  // Only connector 3 starts a read. Without an image no trigger goes out, whereas a point outside
  // the image still sends one, with opaque black.
  if (kn::ConnIndex(k) != 3) return;
  Gdiplus::Bitmap* image = InputImage(this, 0, id);
  if (image == nullptr) return;
  const int x = InputInt(this, 1, id);
  const int y = InputInt(this, 2, id);
  if (x >= 0 && y >= 0 && x < static_cast<int>(image->GetWidth()) && y < static_cast<int>(image->GetHeight())) {
    Gdiplus::Color colour;
    // A failed read keeps the previous colour, and the trigger below still goes out.
    if (image->GetPixel(x, y, &colour) == Gdiplus::Ok) m_colour = colour.GetValue();
  } else {
    m_colour = 0xFF000000;
  }
  SendTrigger(this, 0, id);
}

CString CInstSetPixel::GetHelpText() {
  return "Sets the colour of the pixel at coordinates x,y to the specified colour";
}

void CInstSetPixel::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 4) return;
  Gdiplus::Bitmap* image = InputImage(this, 0, id);
  if (image == nullptr) return;
  const int x = InputInt(this, 1, id);
  const int y = InputInt(this, 2, id);
  if (x < 0 || y < 0 || x >= static_cast<int>(image->GetWidth()) || y >= static_cast<int>(image->GetHeight())) {
    return;
  }
  CInstInput* in = InputAt(3);
  // No colour answer means no write; the pixel keeps its value.
  if (const DWORD* colour = in != nullptr ? in->R2L_GetColor(id, 3) : nullptr) {
    image->SetPixel(x, y, Gdiplus::Color(*colour));
  }
}

// --- BmpToARGB -------------------------------------------------------------------------

kn::IntVector* CInstBitmapToARGB::R2L_GetIntArray(int, int k) {
  const int out = kn::ConnIndex(k);
  // Null until the first conversion. Afterwards the caller gets the member array itself, which the
  // next Convert refills.
  if (!m_bConverted || out < 0 || out > 3) return nullptr;
  return &m_channels[static_cast<std::size_t>(out)];
}

void CInstBitmapToARGB::Convert() {
  CInstInput* in = InputAt(0);
  CKNBitmap* bitmap = in != nullptr ? in->R2L_GetKNBitmap(NewEventId(), 0) : nullptr;
  if (bitmap == nullptr) return;
  // The recorded size sets the array length, even where the image is smaller. Recorded 4 x 3 with
  // a 2 x 2 image gives 12 elements: image row 1 lands at indices 4 and 5, and 8 elements stay
  // opaque black.
  const int w = std::max(bitmap->m_nWidth, 0);
  const int h = std::max(bitmap->m_nHeight, 0);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (kn::IntVector& channel : m_channels) channel.assign(count, 0);
  // Pixels the image cannot give (outside it, or no image) read as opaque
  // black; the rest are read in one go as straight ARGB.
  std::vector<std::uint32_t> argb(count, 0xFF000000u);
  Gdiplus::Bitmap* image = bitmap->m_pImage;
  const int iw = image != nullptr ? std::min(w, static_cast<int>(image->GetWidth())) : 0;
  const int ih = image != nullptr ? std::min(h, static_cast<int>(image->GetHeight())) : 0;
  if (iw > 0 && ih > 0) {
    const Gdiplus::Rect part(0, 0, iw, ih);
    Gdiplus::BitmapData data;
    if (image->LockBits(&part, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
      for (int y = 0; y < ih; ++y) {
        // Stride counts bytes and can differ from iw * 4, so the row start is computed on a BYTE
        // pointer before the cast.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                               static_cast<std::ptrdiff_t>(y) * data.Stride);
        std::copy(row, row + iw, argb.begin() + static_cast<std::ptrdiff_t>(y) * w);
      }
      image->UnlockBits(&data);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    // 0x80FF4020 splits into 128, 255, 64 and 32.
    m_channels[0][i] = static_cast<int>(argb[i] >> 24);
    m_channels[1][i] = static_cast<int>((argb[i] >> 16) & 0xFF);
    m_channels[2][i] = static_cast<int>((argb[i] >> 8) & 0xFF);
    m_channels[3][i] = static_cast<int>(argb[i] & 0xFF);
  }
  // Set before the triggers, so that a receiver asking back during one already gets the arrays.
  m_bConverted = true;
  const int id = NewEventId();
  for (int out = 0; out < 4; ++out) SendTrigger(this, out, id);
}

// --- ARGBtoBmp -------------------------------------------------------------------------

CInstARGBtoBitmap::CInstARGBtoBitmap(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

// Defined here because the header only declares CKNBitmap, and unique_ptr needs the complete type
// to delete it.
CInstARGBtoBitmap::~CInstARGBtoBitmap() = default;

Gdiplus::Bitmap* CInstARGBtoBitmap::R2L_GetBitmap(int, int) {
  return m_pBitmap != nullptr ? m_pBitmap->m_pImage : nullptr;
}

void CInstARGBtoBitmap::L2R_TriggerId(int id, int) {
  if (id == m_nLastId) return;
  // Recorded before Build, so a failed build is not retried under the same id; the previous image
  // then stays.
  m_nLastId = id;
  if (Build()) SendTrigger(this, 0, id);
}

bool CInstARGBtoBitmap::Build() {
  const int w = InputInt(this, 0, NewEventId());
  const int h = InputInt(this, 1, NewEventId());
  // Zero is tested separately because BitmapSizeAllowed lets a side of 0 pass.
  if (w <= 0 || h <= 0 || !BitmapSizeAllowed(w, h)) return false;
  const kn::IntVector* channels[4] = {};
  for (int c = 0; c < 4; ++c) {
    CInstInput* in = InputAt(2 + c);
    channels[c] = in != nullptr ? in->R2L_GetIntArray(NewEventId(), 2 + c) : nullptr;
  }
  // A missing alpha array is opaque; anything else missing is 0.
  auto channel = [&](int c, std::size_t i) -> std::uint32_t {
    const kn::IntVector* values = channels[c];
    if (values == nullptr) return c == 0 ? 255u : 0u;
    // Clamping keeps a value such as 300 from spilling into the neighbouring channel's bits when
    // the pixel is packed.
    return i < values->size() ? static_cast<std::uint32_t>(std::clamp((*values)[i], 0, 255)) : 0u;
  };
  auto image = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
  const Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data;
  if (image->GetLastStatus() != Gdiplus::Ok ||
      image->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
    return false;
  }
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride);
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      // Values 255, 16, 32 and 48 pack to 0xFF102030.
      row[x] = channel(0, i) << 24 | channel(1, i) << 16 | channel(2, i) << 8 | channel(3, i);
    }
  }
  image->UnlockBits(&data);
  m_pBitmap = std::make_unique<CKNBitmap>(image.release());
  return true;
}
