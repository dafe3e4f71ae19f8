// The one-line text of the panel's text controls (Edit Control, Popup List
// Control), drawn inside their Area.
#pragma once

#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/area_value.h"

namespace kn {

// Draws text left-aligned and centred vertically in the area a (grid units)
// on g, scrolled by (x, y) pixels at zoom. The type is half a grid unit
// smaller than the area's height, in the typeface and style of font (Arial,
// regular without one), in the ARGB colour (black without one). Nothing is
// drawn when the type would have no height.
void DrawAreaText(Gdiplus::Graphics* g, const CAreaValue& a, float x, float y, float zoom,
                  const Gdiplus::Font* font, const DWORD* colour, const CString& text);

}  // namespace kn
