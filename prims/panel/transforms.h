// The view-road components that change the frame or the clip of everything
// linked below them: Translate (84), Rotate (107), Scale (162) and Clip
// (428). Drawing,
// mouse positions, hit queries and repaint regions change consistently, so a
// component below works in its own untransformed grid units. Parameters are
// read from the inputs at every call; nothing is kept between calls, and the
// graphics' world transform and clip are restored before a call returns.
#pragma once

#include "prims/panel/draw_base.h"

namespace kn::panel {

// A mouse point (px, py) in grid units turned back by angle degrees about
// (ox, oy): the inverse of Rotate's drawing. The origin itself stays put.
void RotatePointBack(float ox, float oy, float angle, float* px, float* py);

}  // namespace kn::panel

// Inputs: 0 View, 1 "X Offset", 2 "Y Offset"; output 0 View.
class CInstDrawTranslate final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;

  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool MouseQueryStep(int query, int id, float x, float y, int k) override;
  bool WndAreaStep(int id, float* x, float* y, float* w, float* h, int k) override;
  void InvalidateRegionStep(int id, Gdiplus::Region* region, int k) override;
};

// Inputs: 0 View, 1 "Origin X", 2 "Origin Y", 3 the clockwise angle in
// degrees; output 0 View. Cursor and window-area requests pass unrotated.
class CInstDrawRotate final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;

  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool MouseQueryStep(int query, int id, float x, float y, int k) override;
  void InvalidateRegionStep(int id, Gdiplus::Region* region, int k) override;

 private:
  struct Params {
    float ox, oy, angle;
  };
  Params Read();
};

// Inputs: 0 View, 1 "sx", 2 "sy"; output 0 View. The scale is appended in
// device space. A zero factor draws nothing below and leaves that axis of
// mouse points and repaint regions as it is, so nothing is divided by 0.
class CInstDrawScale final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;

  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  void MouseEventStep(int id, CMouseMsg* msg, int k) override;
  bool MouseQueryStep(int query, int id, float x, float y, int k) override;
  void InvalidateRegionStep(int id, Gdiplus::Region* region, int k) override;
};

// Inputs: 0 View, 1 "Clipping Area", 2 the mode (0 and below intersect,
// 1 union, 2 complement, 3 exclude, 4 and above xor); output 0 View. Only
// drawing is clipped; the clip rectangle passed down is not narrowed.
class CInstDrawClip final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;

  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
};
