// The components that make new images or tell an image's size:
// - "Bitmap Create" (282) makes an empty straight ARGB image of W × H
//   pixels and lets its View output draw onto it;
// - "Draw to Bitmap" (278) copies the image on its input (premultiplied)
//   and lets its View output draw onto the copy;
// - "Bitmap Resize" (275) scales the image on its input by a factor;
// - "Bitmap Size" (226) answers the width and height of the image on its
//   input.
// The two drawing makers send one draw request down output 1 with a
// graphics object on the image (high-quality smoothing, anti-aliased text),
// offsets 0, the grid step as zoom, no reference and no clip: a primitive
// drawing at grid point (gx, gy) draws at image pixel (gx·step, gy·step).
// The drawing ends before the new image is announced. A size that is
// negative, not a number or beyond the limits of kn::panel::BitmapSizeAllowed
// is ignored: nothing changes and nothing is sent; a side of 0 gives an
// image without pixels, announced like any other.
//
// Everything runs on the thread that delivers the trigger (the
// user-interface thread in practice); the fields are touched by no other.
#pragma once

#include "core/inst.h"
#include "platform/draw/gdiplus.h"

// The base of the three makers: the image each owns and answers.
class CInstBitmapMaker : public CInst {
 public:
  using CInst::CInst;
  ~CInstBitmapMaker() override;
  Gdiplus::Bitmap* R2L_GetBitmap(int, int) override { return m_pImage; }

  Gdiplus::Bitmap* m_pImage = nullptr;  // owned

 protected:
  // Replaces the image by the new one (owned from now).
  void Replace(Gdiplus::Bitmap* image);
  // Sends a draw request down output 1 onto the image, at the step.
  void DrawOnto(float step);
};

class CInstBitmapCreate final : public CInstBitmapMaker {
 public:
  using CInstBitmapMaker::CInstBitmapMaker;
  CString GetName() override { return "Bitmap Create"; }
  CString GetHelpText() override { return "Used for creating a custom bitmap with a specifed width and height"; }
  void L2R_TriggerId(int id, int k) override;
};

class CInstBitmapToView final : public CInstBitmapMaker {
 public:
  using CInstBitmapMaker::CInstBitmapMaker;
  CString GetName() override { return "Draw to Bitmap"; }
  CString GetHelpText() override { return "Allows you to draw onto a bitmap."; }
  void L2R_TriggerId(int id, int k) override;
};

class CInstBitmapResize final : public CInstBitmapMaker {
 public:
  using CInstBitmapMaker::CInstBitmapMaker;
  CString GetName() override { return "Bitmap Resize"; }
  CString GetHelpText() override { return "Resizes a Bitmap according to the specified scale factor"; }
  void L2R_TriggerId(int id, int k) override;
};

class CInstBitmapSize final : public CInst {
 public:
  using CInst::CInst;
  CString GetName() override { return "Bitmap Size"; }
  CString GetHelpText() override { return "Determines the size (width and height) of a bitmap"; }
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
};
