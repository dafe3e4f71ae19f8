// What the component base needs of the schematic window for drawing: the
// caption box of a component and the outline of a body. The window layer
// installs its painter at start; without one these draw nothing.
#pragma once

#include "core/draw_fwd.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

namespace kn {

class SchematicPainter {
 public:
  virtual ~SchematicPainter() = default;
  // The caption box of a component: text in "Arial" at the given size, in a
  // box of the given width, at pixel position (x, y).
  virtual void DrawCompBody(Gdiplus::Graphics* g, DWORD argb, const CString& text, float x, float y,
                            float size, int width) = 0;
  // A closed rectangle outline with a solid pen, drawn from the top-left
  // corner clockwise; the previous pen is restored.
  virtual void DrawOutlineRect(CDC* dc, const CRect& rect, COLORREF colour, int penWidth) = 0;
};

// Installs the painter (null removes it); not owned.
void SetSchematicPainter(SchematicPainter* painter);
SchematicPainter* GetSchematicPainter();

}  // namespace kn

// The caption box of a component, through the installed painter.
void DrawCompBody(Gdiplus::Graphics* g, DWORD argb, CString text, float x, float y, float size,
                  int width);
