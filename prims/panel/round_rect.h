// Rounded-rectangle paths shared by the drawing primitives, the panel
// controls and the schematic window. Geometry in device pixels: each corner
// is a quarter of the ellipse inscribed in a d x d square; d = 0 gives a
// plain rectangle.
#pragma once

#include "platform/draw/gdiplus.h"
#include "platform/types.h"

namespace kn::panel {

// The closed figure: four arcs joined by the straight edges, clockwise from
// the top-left corner.
void AddRoundRectPath(Gdiplus::GraphicsPath* path, float x, float y, float width, float height,
                      float d);
// Outlines it with the pen (a null pen draws nothing).
void DrawRoundRectPath(Gdiplus::Graphics* g, Gdiplus::Pen* pen, float x, float y, float width,
                       float height, float d);
void FillRoundRectPath(Gdiplus::Graphics* g, Gdiplus::Brush* brush, float x, float y, float width,
                       float height, float d);
// Fills it with a solid brush of the ARGB colour.
void FillRoundRectColour(Gdiplus::Graphics* g, const DWORD* argb, float x, float y, float width,
                         float height, float d);

}  // namespace kn::panel
