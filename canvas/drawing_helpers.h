// The drawing library (canvas/): the back buffer and the
// drawing helpers shared by the schematic window, the component handles and
// the components. It includes platform/ and platform/draw/. Threads: the
// user-interface thread only.
//
// Small GDI+ helpers shared by the schematic window and the components:
// the high-quality scope, rounded-rectangle paths, text drawing and
// measuring, the label tag over a component and the value label of display
// components. Every helper draws on the caller's graphics; a failing call
// leaves its status there and drawing goes on.
#pragma once

#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"

namespace kn {

// Smoothing mode high quality and text rendering hint 4 for its lifetime;
// both are put back by the destructor.
class CHighQualityScope {
 public:
  explicit CHighQualityScope(Graphics* g);
  ~CHighQualityScope();
  CHighQualityScope(const CHighQualityScope&) = delete;
  CHighQualityScope& operator=(const CHighQualityScope&) = delete;

 private:
  Graphics* m_g;
  SmoothingMode m_smoothing;
  TextRenderingHint m_hint;
};

// A closed rounded rectangle: corner arcs of diameter d joined by the sides
// that are longer than zero; with squareCorner the bottom-left corner is
// square.
void AddRoundedRectPath(GraphicsPath* path, REAL x, REAL y, REAL w, REAL h, REAL d,
                        bool squareCorner);
void DrawRoundedRect(Graphics* g, const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL d);
void FillRoundedRect(Graphics* g, const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL d);
void DrawRoundedRectSquare(Graphics* g, const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL d);
void FillRoundedRectSquare(Graphics* g, const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL d);

// Draws text in a font of the family at size pixels with the two alignments
// in the layout rectangle; with antiAlias the text rendering hint is 4 for
// the call and the system default afterwards.
void DrawTextString(Graphics* g, const CString& text, const char* family, REAL size, ARGB colour,
                    StringAlignment align, StringAlignment lineAlign, const RectF& layout,
                    INT style, bool antiAlias);
// The bounding box of the text laid out in (0, 0, maxWidth, 100). A null
// graphics measures on the layer's own measuring surface.
RectF MeasureTextString(Graphics* g, const CString& text, const char* family, REAL size, INT style,
                        REAL maxWidth);

// The box of a component's label tag drawn at (x, y) with the font size and
// the body width (empty text: the measured empty box).
struct LabelTagGeometry {
  RectF box;
  REAL textHeight = 0;
};
LabelTagGeometry MeasureLabelTag(Graphics* g, const CString& text, REAL x, REAL y, REAL size,
                                 REAL width);
// The label of a component: a rounded box with a grey gradient, centred over
// the body width, and the text.
void DrawLabelTag(Graphics* g, const CString& text, REAL x, REAL y, REAL size, REAL width);
// A small text box centred at x: 4 x size wide and size high, pink when
// marked, white otherwise.
void DrawValueLabel(Graphics* g, const CString& text, REAL x, REAL y, REAL size, bool marked);

// Integer rectangles (x, y, width, height): out := the overlap; true when
// its width and height are positive.
bool IntersectRect(Rect* out, const Rect& a, const Rect& b);
// The smallest rectangle holding both.
RectF UnionRect(const RectF& a, const RectF& b);

}  // namespace kn
