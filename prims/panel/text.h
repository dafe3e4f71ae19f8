// The Text primitive (96): draws a string into a rectangle of a View when a
// draw request passes, then passes the request on. Inputs: 0 View, 1 Area,
// 2 Colour, 3 Text (several links give the concatenation), 4 Font, 5
// StringFormat. Without an area or a colour nothing is drawn. An unlinked
// font is "Arial Black" one grid unit high; an unlinked format centres the
// text both ways. The font and the format are asked with new event ids.
// Nothing is stored; user-interface thread only.
#pragma once

#include "platform/draw/gdiplus.h"
#include "prims/panel/draw_base.h"

class CInstDrawText final : public CInstDrawBase {
 public:
  using CInstDrawBase::CInstDrawBase;
  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString GetName() override { return "Text"; }
  CString GetHelpText() override;
};
