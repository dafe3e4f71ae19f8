// The gradient fills of the view road: Linear Gradient (446) and Sunburst
// Gradient (447). Input 1 is the Area, input 2 the shape text ("rect" or
// "ellipse"), then the colours and the options; both draw only when both
// colours are given and always pass the draw request on. The brush spans
// the pixel rectangle grown by one pixel on every side; the filled shape is
// the ungrown one. Nothing is stored; user-interface thread only.
#pragma once

#include "platform/draw/gdiplus.h"
#include "prims/panel/draw_base.h"

// Inputs: 1 "area", 2 "shape" (an ellipse when it holds "ell", else a
// rectangle), 3 "col1", 4 "col2", 5 "angle" (degrees clockwise).
class CInstFillLinearGradRect final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Linear Gradient"; }
  CString GetHelpText() override;
};

// Inputs: 1 "area", 2 "shape" (a rectangle when it holds "rect", else an
// ellipse), 3 "centre" colour, 4 "bndry" colour, 5 "cen x" and 6 "cen y"
// (grid units; used when either has a link), 7 "H focus", 8 "V focus".
class CInstFillRadialGradRect final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Sunburst Gradient"; }
  CString GetHelpText() override;
};
