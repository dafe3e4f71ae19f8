// The drawing primitives that put an image on the view road:
// - "Bitmap Draw" (106) draws the whole image into a destination area, with
//   an overall alpha;
// - "Bitmap Area" (172) draws a rectangle of the image (in image pixels)
//   into a destination area, optionally through a colour matrix (a
//   filmstrip knob shows one frame this way);
// - "Bitmap Draw Transform" (372) draws the whole image into a destination
//   area, optionally through a colour matrix.
// Each draws straight from the image its source answers (R2L_GetBitmap,
// else the shared bitmap's image), then passes the request on down its View
// output, also when nothing could be drawn. Areas are asked with the
// request's id; image, alpha and matrix with fresh ids. A destination area
// (x, y, w, h) in grid units is the device rectangle (x·z − ox, y·z − oy,
// w·z, h·z). Without an area, Bitmap Draw places the image at its natural
// size relative to the settings' "Default Zoom" D (zoom·W/D × zoom·H/D) at
// the view's origin, and Bitmap Draw Transform at the device origin.
//
// They add no fields, own nothing and store nothing; drawing runs on the
// user-interface thread during a paint.
#pragma once

#include "prims/panel/draw_base.h"

class CInstDrawBitmap final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  CString GetName() override { return "Bitmap Draw"; }
  CString GetHelpText() override;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
};

class CInstDrawBitmapArea final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  CString GetName() override { return "Bitmap Area"; }
  CString GetHelpText() override;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
};

class CInstDrawBitmapRC final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  CString GetName() override { return "Bitmap Draw Transform"; }
  CString GetHelpText() override;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
};
