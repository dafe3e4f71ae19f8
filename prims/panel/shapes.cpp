/*
 * Draws single shapes into a view as a draw request travels down a chain of linked primitives. The
 * shared step reads the area, scales it to pixels, fetches a pen or a colour and calls the
 * subclass's DrawShape, while the arc runs a step of its own that also reads two angles. Both
 * steps end by passing the request on, whether or not a shape was drawn.
 */
#include "prims/panel/shapes.h"

#include "core/connectors.h"
#include "prims/panel/area_value.h"
#include "prims/panel/round_rect.h"

namespace kn::panel {

// Scales first, then subtracts the pixel offset: area (2, 3, 4, 5) at zoom 8 with x 10 and y 0
// gives (6, 24, 32, 40). The area is dereferenced unchecked, so callers test it for null first.
Gdiplus::RectF PixelRect(const CArea* area, float x, float y, float zoom) {
  const CAreaValue& a = *kn::AsAreaValue(const_cast<CArea*>(area));
  return Gdiplus::RectF(a.x * zoom - x, a.y * zoom - y, a.width * zoom, a.height * zoom);
}

}  // namespace kn::panel

void CInstDrawShapeBase::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom,
                                  int, CInstReference* ref, const Gdiplus::RectF* clip) {
  if (g != nullptr) {
    if (CArea* area = ReadArea(id, 1)) {
      const Gdiplus::RectF r = kn::panel::PixelRect(area, x, y, zoom);
      CInstInput* in = InputAt(2);
      // The pen's null test is nested, so a pen shape without a pen draws nothing and does not
      // fall through to the colour branch.
      if (UsesPen()) {
        if (Gdiplus::Pen* pen = in ? in->R2L_GetPen(id, zoom, 2) : nullptr) {
          DrawShape(id, g, r, zoom, pen, nullptr);
        }
      } else if (const DWORD* colour = in ? in->R2L_GetColor(id, 2) : nullptr) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(*colour)};
        DrawShape(id, g, r, zoom, nullptr, &brush);
      }
    }
  }
  // Kept outside the tests above, so a missing input or null graphics does not cut off the
  // primitives linked below.
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

float CInstDrawShapeBase::CornerSize(int id) {
  CInstInput* in = InputAt(3);
  // No link differs from a linked zero: unlinked gives 1, which at zoom 8 makes d 8 pixels, while
  // a linked 0 is returned as 0.
  if (in == nullptr || in->GetLinkCount() == 0) return 1.0f;
  return in->R2L_GetFloat(id, 3);
}

CString CInstDrawLine::GetHelpText() {
  return "Draws a straight line in a View. The line is defined by an area. To draw lines in "
         "some directions you may need to provide an area with a negative width or height";
}

void CInstDrawLine::DrawShape(int, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float,
                              Gdiplus::Pen* pen, Gdiplus::Brush*) {
  // The signed size is an end offset: X 50 with Width -30 ends at 20, so the line runs leftwards.
  g->DrawLine(pen, r.X, r.Y, r.X + r.Width, r.Y + r.Height);
}

void CInstDrawRect::DrawShape(int, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float,
                              Gdiplus::Pen* pen, Gdiplus::Brush*) {
  g->DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}

void CInstDrawFRect::DrawShape(int, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float,
                               Gdiplus::Pen*, Gdiplus::Brush* brush) {
  g->FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}

void CInstDrawEllipse::DrawShape(int, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float,
                                 Gdiplus::Pen* pen, Gdiplus::Brush*) {
  g->DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
}

void CInstDrawFEllipse::DrawShape(int, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float,
                                  Gdiplus::Pen*, Gdiplus::Brush* brush) {
  g->FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}

void CInstDrawRRect::DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r, float zoom,
                               Gdiplus::Pen* pen, Gdiplus::Brush*) {
  kn::panel::DrawRoundRectPath(g, pen, r.X, r.Y, r.Width, r.Height, CornerSize(id) * zoom);
}

void CInstDrawFRRect::DrawShape(int id, Gdiplus::Graphics* g, const Gdiplus::RectF& r,
                                float zoom, Gdiplus::Pen*, Gdiplus::Brush* brush) {
  kn::panel::FillRoundRectPath(g, brush, r.X, r.Y, r.Width, r.Height, CornerSize(id) * zoom);
}

void CInstDrawArc::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                            CInstReference* ref, const Gdiplus::RectF* clip) {
  if (g != nullptr) {
    if (CArea* area = ReadArea(id, 1)) {
      const Gdiplus::RectF r = kn::panel::PixelRect(area, x, y, zoom);
      CInstInput* in = InputAt(2);
      if (Gdiplus::Pen* pen = in ? in->R2L_GetPen(NewEventId(), zoom, 2) : nullptr) {
        // The angles are asked for only once there is a pen to draw with.
        const float start = ReadFloat(NewEventId(), 3);
        const float sweep = ReadFloat(NewEventId(), 4);
        g->DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
      }
    }
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}
