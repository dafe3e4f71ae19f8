/*
 * Builds one closed path for a rectangle with rounded corners in a shared builder, from which the
 * pen and brush versions each draw a local path, the colour version going through the brush one.
 */
#include "prims/panel/round_rect.h"

namespace kn::panel {

void AddRoundRectPath(Gdiplus::GraphicsPath* path, float x, float y, float width, float height,
                      float d) {
  path->AddArc(x, y, d, d, 180.0f, 90.0f);
  // GDI+ joins consecutive pieces with straight segments: for x 0, width 100 and d 20 the arc ends
  // at 10, this line runs from 20 to 80 and the next arc starts at 90, all on the top edge.
  path->AddLine(x + d, y, x + width - d, y);
  path->AddArc(x + width - d, y, d, d, 270.0f, 90.0f);
  path->AddLine(x + width, y + d, x + width, y + height - d);
  path->AddArc(x + width - d, y + height - d, d, d, 0.0f, 90.0f);
  path->AddLine(x + width - d, y + height, x + d, y + height);
  path->AddArc(x, y + height - d, d, d, 90.0f, 90.0f);
  path->AddLine(x, y + height - d, x, y + d);
  path->CloseFigure();
}

void DrawRoundRectPath(Gdiplus::Graphics* g, Gdiplus::Pen* pen, float x, float y, float width,
                       float height, float d) {
  if (g == nullptr || pen == nullptr) return;
  Gdiplus::GraphicsPath path;
  AddRoundRectPath(&path, x, y, width, height, d);
  g->DrawPath(pen, &path);
}

void FillRoundRectPath(Gdiplus::Graphics* g, Gdiplus::Brush* brush, float x, float y, float width,
                       float height, float d) {
  if (g == nullptr || brush == nullptr) return;
  Gdiplus::GraphicsPath path;
  AddRoundRectPath(&path, x, y, width, height, d);
  g->FillPath(brush, &path);
}

void FillRoundRectColour(Gdiplus::Graphics* g, const DWORD* argb, float x, float y, float width,
                         float height, float d) {
  if (argb == nullptr) return;
  Gdiplus::SolidBrush brush{Gdiplus::Color(*argb)};
  FillRoundRectPath(g, &brush, x, y, width, height, d);
}

}  // namespace kn::panel
