// Single pixels and per-channel arrays of an image:
// - "Get Pixel" (375) reads the colour of one pixel (opaque black outside
//   the image);
// - "Set Pixel" (376) writes one pixel of the image its source answers, in
//   place, so every consumer of that image sees it;
// - "BmpToARGB" (176) splits a shared bitmap into four integer arrays, one
//   a channel, pixel (x, y) at y·W + x, each 0 to 255, answered on its
//   outputs 0 to 3 as int arrays;
// - "ARGBtoBmp" (175) is its reverse: from w, h and the four arrays it
//   builds a straight ARGB image (a missing alpha array reads as opaque, a
//   missing colour array or element as 0, values clamped to 0 to 255) and
//   answers it as a bitmap and as a shared bitmap of its own.
//
// Everything runs on the thread that delivers the trigger (the
// user-interface thread in practice); the fields are touched by no other.
#pragma once

#include <array>
#include <memory>

#include "core/inst.h"
#include "platform/draw/gdiplus.h"

class CKNBitmap;

class CInstGetPixel final : public CInst {
 public:
  using CInst::CInst;
  CString GetName() override { return "Get Pixel"; }
  CString GetHelpText() override { return "Get colour of pixel at coordinates x,y"; }
  void L2R_TriggerId(int id, int k) override;
  DWORD* R2L_GetColor(int, int) override { return &m_colour; }

  DWORD m_colour = 0xFF000000;  // the last colour read
};

class CInstSetPixel final : public CInst {
 public:
  using CInst::CInst;
  CString GetName() override { return "Set Pixel"; }
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
};

class CInstBitmapToARGB final : public CInst {
 public:
  using CInst::CInst;
  CString GetName() override { return "BmpToARGB"; }
  void L2R_TriggerId(int, int) override { Convert(); }
  void InitAfterLoad() override { Convert(); }
  bool TriggerOnConnect(int) override { return false; }
  kn::IntVector* R2L_GetIntArray(int id, int k) override;

  // Splits the shared bitmap of input 0 into the four arrays and announces
  // them; nothing changes without one.
  void Convert();

  // Alpha, red, green and blue; meaningful once m_bConverted is set.
  std::array<kn::IntVector, 4> m_channels;
  bool m_bConverted = false;
};

class CInstARGBtoBitmap final : public CInst {
 public:
  CInstARGBtoBitmap(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstARGBtoBitmap() override;
  CString GetName() override { return "ARGBtoBmp"; }
  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CKNBitmap* R2L_GetKNBitmap(int, int) override { return m_pBitmap.get(); }
  Gdiplus::Bitmap* R2L_GetBitmap(int id, int k) override;

  // Builds the image from the inputs; false, and nothing changes, when w
  // and h name no image that may be made.
  bool Build();

  std::unique_ptr<CKNBitmap> m_pBitmap;  // owned; not in any store
  int m_nLastId = -1;                     // the last trigger seen
};
