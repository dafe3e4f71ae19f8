// Fixture of the bitmap tests: the value sources and sinks of the panel
// tests, a bitmap source that answers an image, a shared bitmap, a bitmap
// array and a colour matrix, images made to order, and pixels read back.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/bitmap_store.h"
#include "platform/draw/gdiplus.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {

// Answers its image on output 0, its shared bitmap on output 1, its array
// on output 2 and its colour matrix on output 3; null where it holds none.
class BitmapSource : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new BitmapSource(s, p, sym, x, y);
  }
  Gdiplus::Bitmap* R2L_GetBitmap(int, int) override {
    ++m_nImageAsks;
    return m_image.get();
  }
  CKNBitmap* R2L_GetKNBitmap(int, int) override { return m_shared.get(); }
  kn::BitmapVector* R2L_GetBitmapArray(int, int) override { return m_bHasArray ? &m_array : nullptr; }
  float* R2L_GetColorMatrix(int, int) override { return m_bHasMatrix ? m_matrix : nullptr; }
  bool TriggerOnConnect(int) override { return false; }
  ~BitmapSource() override {
    for (Gdiplus::Bitmap* b : m_array) delete b;
  }

  std::unique_ptr<Gdiplus::Bitmap> m_image;
  std::unique_ptr<CKNBitmap> m_shared;
  kn::BitmapVector m_array;  // owned images
  bool m_bHasArray = true;
  float m_matrix[25] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  bool m_bHasMatrix = false;
  int m_nImageAsks = 0;
};

// A w x h image in the format, every pixel the straight ARGB colour.
inline Gdiplus::Bitmap* MakeImage(int w, int h, std::uint32_t argb,
                                  Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppPARGB) {
  auto* image = new Gdiplus::Bitmap(w, h, format);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image->SetPixel(x, y, Gdiplus::Color(argb));
  }
  return image;
}

// The straight ARGB value of a pixel; 0 outside the image.
inline std::uint32_t PixelOf(Gdiplus::Bitmap* image, int x, int y) {
  Gdiplus::Color c;
  return image != nullptr && image->GetPixel(x, y, &c) == Gdiplus::Ok ? c.GetValue() : 0u;
}

class BitmapTest : public ValueTest {
 protected:
  static constexpr short kBitmapSourceType = 730;

  static void SetUpTestSuite() {
    ValueTest::SetUpTestSuite();
    if (g_symbolsByType[kBitmapSourceType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kBitmapSourceType;
      s->SetRect(-1, 0, 4, 6);
      s->AddOutput(kKindBitmap, 3.0f, 1.0f, "image");
      s->AddOutput(kKindBitmap, 3.0f, 2.0f, "shared");
      s->AddOutput(kKindBitmapArray, 3.0f, 3.0f, "array");
      s->AddOutput(kKindColourMatrix, 3.0f, 4.0f, "matrix");
      g_symbolsByType[kBitmapSourceType] = s;
      RegisterComponentClass(kBitmapSourceType, &BitmapSource::Create);
    }
  }

  BitmapSource* BitmapSrc() { return Make<BitmapSource>(kBitmapSourceType); }
  // A source of the image linked to input k of c.
  BitmapSource* ImageInto(CInst* c, int k, Gdiplus::Bitmap* image) {
    BitmapSource* s = BitmapSrc();
    s->m_image.reset(image);
    Link(s, 0, c, k);
    return s;
  }
  // Removes the first link of input k of c.
  void Unlink(CInst* c, int k) {
    CLink* link = c->InputAt(k)->GetLink(0);
    link->m_pEnd->RemoveLink(link);
    link->RemoveEverywhere();
  }
  // A trigger into input k of c with a new id.
  void Trigger(CInst* c, int k) { c->L2R_TriggerId(NewId(), k); }
};

}  // namespace kn::test
