/*
 * Paints an area with a gradient brush, along a line or outwards from a centre. Both DrawStep
 * methods read the area first and skip the remaining inputs without it, then turn it into a pixel
 * rectangle and build the brush as a local for this one draw. DrawBelow stands outside the
 * conditions, so a missing area or colour costs only this fill and not what is drawn below.
 */
#include "prims/panel/gradients.h"

#include "core/connectors.h"
#include "prims/panel/shapes.h"

namespace {

CString LowerShape(CInst* c, int id) {
  CInstInput* in = c->InputAt(2);
  CString shape = in ? in->R2L_GetString(id, 2, nullptr) : CString();
  // Lower case lets "Ellipse" or "RECT" match the searches in the draw steps.
  shape.MakeLower();
  return shape;
}

const DWORD* ReadColour(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetColor(id, k) : nullptr;
}

bool Linked(CInst* c, int k) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr && in->GetLinkCount() > 0;
}

Gdiplus::RectF Grown(const Gdiplus::RectF& r) {
  // A rectangle at 10, 10 of 100 by 50 becomes one at 9, 9 of 102 by 52. The spare pixel keeps the
  // edge of the filled shape inside the brush; just past its end a tiled gradient would start
  // again with the first colour.
  return Gdiplus::RectF(r.X - 1.0f, r.Y - 1.0f, r.Width + 2.0f, r.Height + 2.0f);
}

}  // namespace

CString CInstFillLinearGradRect::GetHelpText() {
  return "Fills an area using a linear gradient transition between two colours";
}

void CInstFillLinearGradRect::DrawStep(int id, Gdiplus::Graphics* g, float x, float y,
                                       float zoom, int, CInstReference* ref,
                                       const Gdiplus::RectF* clip) {
  CArea* area = g ? ReadArea(id, 1) : nullptr;
  if (area != nullptr) {
    const Gdiplus::RectF r = kn::panel::PixelRect(area, x, y, zoom);
    const CString shape = LowerShape(this, id);
    const DWORD* c1 = ReadColour(this, id, 3);
    const DWORD* c2 = ReadColour(this, id, 4);
    const float angle = ReadFloat(id, 5);
    if (c1 != nullptr && c2 != nullptr) {
      // FALSE keeps the angle as given instead of scaling it with the rectangle's proportions.
      Gdiplus::LinearGradientBrush brush(Grown(r), Gdiplus::Color(*c1), Gdiplus::Color(*c2),
                                         angle, FALSE);
      brush.SetWrapMode(Gdiplus::WrapModeTile);
      if (shape.Find("ell") >= 0) {
        g->FillEllipse(&brush, r);
      } else {
        g->FillRectangle(&brush, r);
      }
    }
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

CString CInstFillRadialGradRect::GetHelpText() {
  return "Fills an area using a sunburst gradient. This creates a seamless transition through "
         "increasing concentric circles from a centre to an outer colour";
}

void CInstFillRadialGradRect::DrawStep(int id, Gdiplus::Graphics* g, float x, float y,
                                       float zoom, int, CInstReference* ref,
                                       const Gdiplus::RectF* clip) {
  CArea* area = g ? ReadArea(id, 1) : nullptr;
  if (area != nullptr) {
    const Gdiplus::RectF r = kn::panel::PixelRect(area, x, y, zoom);
    const CString shape = LowerShape(this, id);
    const bool rect = shape.Find("rect") >= 0;
    const DWORD* centre = ReadColour(this, id, 3);
    const DWORD* boundary = ReadColour(this, id, 4);
    const bool centred = Linked(this, 5) || Linked(this, 6);
    // Scaled to pixels before the offset is taken off: 10 grid units at zoom 8 with x = 16 give
    // 64.
    const Gdiplus::PointF point(ReadFloat(id, 5) * zoom - x, ReadFloat(id, 6) * zoom - y);
    const float focusX = ReadFloat(id, 7);
    const float focusY = ReadFloat(id, 8);
    if (centre != nullptr && boundary != nullptr) {
      Gdiplus::GraphicsPath path;
      if (rect) {
        path.AddRectangle(Grown(r));
      } else {
        path.AddEllipse(Grown(r));
      }
      path.CloseAllFigures();
      Gdiplus::PathGradientBrush brush(&path);
      Gdiplus::Color surround(*boundary);
      INT count = 1;
      brush.SetSurroundColors(&surround, &count);
      brush.SetCenterColor(Gdiplus::Color(*centre));
      // Scales of 0 shrink the centre colour to a point; 0.5 and 0.5 spread it over an inner copy
      // of the shape at half size.
      brush.SetFocusScales(focusX, focusY);
      if (centred) brush.SetCenterPoint(point);
      if (rect) {
        g->FillRectangle(&brush, r);
      } else {
        g->FillEllipse(&brush, r);
      }
    }
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}
