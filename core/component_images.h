// Pictures of component bodies kept between paints. A component drawn by
// the base drawing (shadow, symbol, connectors, caption) looks the same
// wherever it stands at one zoom, so its picture is drawn once into an
// image and then only blitted. A picture is used only where the graphics'
// world transform is a whole-pixel translation and the component's corner
// lands on a whole pixel; anything else is drawn directly.
//
// Thread rule: the store is used on the user-interface thread only (the
// thread that paints); nothing else reads or writes it.
#pragma once

#include <functional>
#include <string>

#include "core/draw_fwd.h"

namespace kn {

// The extent of a picture around the component's corner, in device pixels:
// the picture covers (-left, -top) to (right, bottom).
struct ImageExtent {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Draws through the store: when key has a picture (or one can be made with
// draw), blits it with its corner at (x, y) of the graphics' world
// coordinates and answers true.
// draw paints the component with its corner at (0, 0). A drawing that
// reaches the edge of the extent is not kept (the key is then drawn
// directly from now on). Answers false when the caller must draw directly.
bool DrawThroughImageStore(Gdiplus::Graphics* g, const std::string& key, float x, float y,
                           const ImageExtent& extent,
                           const std::function<void(Gdiplus::Graphics*)>& draw);

// Forgets every picture (a symbol or glyph the pictures were drawn from is
// gone or changed).
void ClearComponentImages();

// Number of pictures kept (for tests).
int ComponentImageCount();

}  // namespace kn
