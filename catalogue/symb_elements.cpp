/*
 * Draws the elements with GDI+ and reports their bounds in whole grid units. A drawing operation
 * picks a grid, pixel or shadow mapping, and usually a private helper of the class turns the
 * element's geometry into pixels under that mapping and makes the GDI+ call, so one body of code
 * serves several placements. Calculations stay in double and are narrowed to float only when
 * handed to GDI+. Drawing changes no field of an element, so the operations can be called in
 * whatever order the picture needs. The bounds getters bypass the mapping and ignore zoom.
 */
#include "catalogue/symb_elements.h"

#include <cmath>

#include "platform/draw/gdiplus.h"

namespace kn {

// Masking before halving keeps the alpha within 0 to 255 whatever int is stored: 255 gives 127,
// 256 counts as 0 and -1 as 255. The element's own red, green and blue play no part.
DWORD ShadowArgb(const ColourInts& colour) {
  const int alpha = (colour.a & 0xFF) / 2;
  return ColourInts{alpha, 128, 128, 128}.ToArgb();
}

}  // namespace kn

namespace {

using kn::ElementMapping;

REAL F(double v) { return static_cast<REAL>(v); }
// Cuts toward zero, not downward: 2.9 gives 2 and -2.9 gives -2.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// The mapped box of an element: top-left corner, width and height in pixels.
struct Box {
  double x, y, w, h;
};

// Only the corner takes the offset; the sizes are just scaled. At zoom 10 and grid offset 3, x =
// 0.5 and w = 2 give a left edge of 35 and a width of 20; a pixel offset of 3 gives a left edge of
// 8.
Box MapBox(const ElementMapping& m, double x, double y, double w, double h) {
  return {m.X(x), m.Y(y), m.Len(w), m.Len(h)};
}

// The rounded rectangle's closed path: corner arcs in squares of one grid
// unit (radius z / 2), joined by the four edges.
void AddRoundRectFigure(GraphicsPath& path, const Box& b, double z) {
  const double x = b.x, y = b.y, w = b.w, h = b.h;
  // A quarter arc covers only half the side of its square: with the box at (0, 0) and z = 10 it
  // runs from (0, 5) to (5, 0), while the next edge starts at (10, 0). GDI+ joins consecutive
  // segments of an open figure with a straight line, which fills such gaps as long as the calls
  // keep this clockwise order.
  path.AddArc(F(x), F(y), F(z), F(z), 180.0f, 90.0f);
  path.AddLine(F(x + z), F(y), F(x + w - z), F(y));
  path.AddArc(F(x + w - z), F(y), F(z), F(z), 270.0f, 90.0f);
  path.AddLine(F(x + w), F(y + z), F(x + w), F(y + h - z));
  path.AddArc(F(x + w - z), F(y + h - z), F(z), F(z), 0.0f, 90.0f);
  path.AddLine(F(x + w - z), F(y + h), F(x + z), F(y + h));
  path.AddArc(F(x), F(y + h - z), F(z), F(z), 90.0f, 90.0f);
  path.AddLine(F(x), F(y + h - z), F(x), F(y + z));
  // Also supplies the last piece of the left edge, from (0, 10) back to the first arc's start at
  // (0, 5) in the same example.
  path.CloseFigure();
}

// The caption background: the box with one end replaced by a semicircle
// whose diameter is the box height.
void AddCaptionFigure(GraphicsPath& path, const Box& b, bool roundRight) {
  const double x = b.x, y = b.y, w = b.w, h = b.h;
  if (roundRight) {
    // The two quarter arcs share one square at the right end and together form the semicircle. For
    // a box at (0, 0) with w = 100 and h = 20 the square spans x = 80 to 100, and the curve runs
    // from (90, 0) through (100, 10) to (90, 20). The short gaps to the edges are joined by the
    // path.
    path.AddLine(F(x + h), F(y), F(x + w - h), F(y));
    path.AddArc(F(x + w - h), F(y), F(h), F(h), 270.0f, 90.0f);
    path.AddArc(F(x + w - h), F(y), F(h), F(h), 0.0f, 90.0f);
    path.AddLine(F(x + w - h), F(y + h), F(x), F(y + h));
    path.AddLine(F(x), F(y + h), F(x), F(y));
  } else {
    path.AddLine(F(x + h), F(y), F(x + w), F(y));
    path.AddLine(F(x + w), F(y), F(x + w), F(y + h));
    path.AddLine(F(x + w), F(y + h), F(x + h), F(y + h));
    // Runs from the bottom point through the leftmost one to the top: with x = y = 0 and h = 20,
    // from (10, 20) through (0, 10) to (10, 0). Closing the figure then leads back to (20, 0).
    path.AddArc(F(x), F(y), F(h), F(h), 90.0f, 180.0f);
  }
  path.CloseFigure();
}

}  // namespace

// ---------------------------------------------------------------------------
// CSymbRoundRect

void CSymbRoundRect::Fill(Graphics* g, const ElementMapping& m, DWORD argb) const {
  GraphicsPath path;
  AddRoundRectFigure(path, MapBox(m, m_x, m_y, m_width, m_height), m.z);
  // The braces are needed: written with parentheses, this line would declare a function named
  // brush instead of an object.
  SolidBrush brush{Color(argb)};
  g->FillPath(&brush, &path);
}

void CSymbRoundRect::Draw(Graphics* g, float zoom, float gx, float gy) {
  Fill(g, ElementMapping::Grid(zoom, gx, gy), m_colour.ToArgb());
}
void CSymbRoundRect::DrawAtPixel(Graphics* g, double zoom, double px, double py) {
  Fill(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb());
}
// Same figure as Draw, moved by 4 pixels at zoom 10. The caller has to paint it before the
// element, or the grey lies over the element where the two overlap.
void CSymbRoundRect::DrawShadow(Graphics* g, float zoom, int gx, int gy) {
  Fill(g, ElementMapping::Shadow(zoom, gx, gy), kn::ShadowArgb(m_colour));
}
void CSymbRoundRect::DrawAtPixelInt(Graphics* g, float zoom, int px, int py) {
  Fill(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb());
}

// ---------------------------------------------------------------------------
// CSymbFillRect

void CSymbFillRect::Fill(Graphics* g, const ElementMapping& m, DWORD argb) const {
  const Box b = MapBox(m, m_x, m_y, m_width, m_height);
  SolidBrush brush{Color(argb)};
  g->FillRectangle(&brush, F(b.x), F(b.y), F(b.w), F(b.h));
}

void CSymbFillRect::Draw(Graphics* g, float zoom, float gx, float gy) {
  Fill(g, ElementMapping::Grid(zoom, gx, gy), m_colour.ToArgb());
}
void CSymbFillRect::DrawAtPixel(Graphics* g, double zoom, double px, double py) {
  Fill(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb());
}
// With the third argument ignored, the result is the same as that of DrawAtPixelInt.
void CSymbFillRect::DrawAtPixelEx(Graphics* g, float zoom, int /*unused*/, int px, int py) {
  Fill(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb());
}
void CSymbFillRect::DrawShadow(Graphics* g, float zoom, int gx, int gy) {
  Fill(g, ElementMapping::Shadow(zoom, gx, gy), kn::ShadowArgb(m_colour));
}
void CSymbFillRect::DrawAtPixelInt(Graphics* g, float zoom, int px, int py) {
  Fill(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb());
}
int CSymbFillRect::GetLeft() { return Trunc(m_x); }
int CSymbFillRect::GetTop() { return Trunc(m_y); }
// The sum is truncated, not its parts: x = 0.6 and width 0.6 give 1, where truncating each first
// would give 0. A right edge at 2.5 is reported as 2.
int CSymbFillRect::GetRight() { return Trunc(m_x + m_width); }
int CSymbFillRect::GetBottom() { return Trunc(m_y + m_height); }

// ---------------------------------------------------------------------------
// CSymbFillEllipse

void CSymbFillEllipse::Fill(Graphics* g, const ElementMapping& m, DWORD argb) const {
  const Box b = MapBox(m, m_x, m_y, m_width, m_height);
  SolidBrush brush{Color(argb)};
  g->FillEllipse(&brush, F(b.x), F(b.y), F(b.w), F(b.h));
}

void CSymbFillEllipse::Draw(Graphics* g, float zoom, float gx, float gy) {
  Fill(g, ElementMapping::Grid(zoom, gx, gy), m_colour.ToArgb());
}
void CSymbFillEllipse::DrawAtPixel(Graphics* g, double zoom, double px, double py) {
  Fill(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb());
}
void CSymbFillEllipse::DrawBlend(Graphics* g, float zoom, int gx, int gy, double /*t*/) {
  Draw(g, zoom, static_cast<float>(gx), static_cast<float>(gy));
}
void CSymbFillEllipse::DrawShadow(Graphics* g, float zoom, int gx, int gy) {
  Fill(g, ElementMapping::Shadow(zoom, gx, gy), kn::ShadowArgb(m_colour));
}
int CSymbFillEllipse::GetLeft() { return Trunc(m_x); }
int CSymbFillEllipse::GetTop() { return Trunc(m_y); }
int CSymbFillEllipse::GetRight() { return Trunc(m_x + m_width); }
int CSymbFillEllipse::GetBottom() { return Trunc(m_y + m_height); }

// ---------------------------------------------------------------------------
// CSymbLine

void CSymbLine::Stroke(Graphics* g, const ElementMapping& m) const {
  // The pen width is in grid units and grows with the zoom: 0.1 at zoom 20 is 2 pixels.
  Pen pen(Color(m_colour.ToArgb()), F(m.Len(m_penWidth)));
  pen.SetStartCap(LineCapRound);
  pen.SetEndCap(LineCapRound);
  const double x = m.X(m_x), y = m.Y(m_y);
  // The end point is the mapped start plus a scaled extent. Passing m_dx through X() would add the
  // offset a second time.
  g->DrawLine(&pen, F(x), F(y), F(x + m.Len(m_dx)), F(y + m.Len(m_dy)));
}

void CSymbLine::Draw(Graphics* g, float zoom, float gx, float gy) {
  Stroke(g, ElementMapping::Grid(zoom, gx, gy));
}
void CSymbLine::DrawAtPixel(Graphics* g, double zoom, double px, double py) {
  Stroke(g, ElementMapping::Pixel(zoom, px, py));
}
void CSymbLine::DrawAtPixelInt(Graphics* g, float zoom, int px, int py) {
  Stroke(g, ElementMapping::Pixel(zoom, px, py));
}
// Only the geometry enters the path; pen width, caps and colour must come from whoever draws it.
// GDI+ connects the line to the preceding segment of an open figure, so the order in which
// elements are added shapes the outline.
void CSymbLine::AddToPath(GraphicsPath* path, float zoom, int gx, int gy) {
  const ElementMapping m = ElementMapping::Grid(zoom, gx, gy);
  const double x = m.X(m_x), y = m.Y(m_y);
  path->AddLine(F(x), F(y), F(x + m.Len(m_dx)), F(y + m.Len(m_dy)));
}
int CSymbLine::GetLeft() { return Trunc(m_x); }
int CSymbLine::GetTop() { return Trunc(m_y); }
int CSymbLine::GetRight() { return Trunc(m_x + m_dx); }
int CSymbLine::GetBottom() { return Trunc(m_y + m_dy); }

// ---------------------------------------------------------------------------
// CSymbArc

void CSymbArc::Stroke(Graphics* g, const ElementMapping& m) const {
  Pen pen(Color(m_colour.ToArgb()), F(m.Len(m_penWidth)));
  const Box b = MapBox(m, m_x, m_y, m_width, m_height);
  // The angles are not scaled, which holds because the zoom is the same on both axes. No caps are
  // set, so the ends are flat, unlike those of CSymbLine.
  g->DrawArc(&pen, F(b.x), F(b.y), F(b.w), F(b.h), F(m_start), F(m_sweep));
}

void CSymbArc::AddArc(GraphicsPath* path, const ElementMapping& m) const {
  const Box b = MapBox(m, m_x, m_y, m_width, m_height);
  path->AddArc(F(b.x), F(b.y), F(b.w), F(b.h), F(m_start), F(m_sweep));
}

void CSymbArc::Draw(Graphics* g, float zoom, float gx, float gy) {
  Stroke(g, ElementMapping::Grid(zoom, gx, gy));
}
void CSymbArc::DrawAtPixel(Graphics* g, double zoom, double px, double py) {
  Stroke(g, ElementMapping::Pixel(zoom, px, py));
}
void CSymbArc::DrawAtPixelInt(Graphics* g, float zoom, int px, int py) {
  Stroke(g, ElementMapping::Pixel(zoom, px, py));
}
void CSymbArc::AddToPath(GraphicsPath* path, float zoom, int gx, int gy) {
  AddArc(path, ElementMapping::Grid(zoom, gx, gy));
}
void CSymbArc::AddToPathAtPixel(GraphicsPath* path, double zoom, double px, double py) {
  AddArc(path, ElementMapping::Pixel(zoom, px, py));
}
int CSymbArc::GetLeft() { return Trunc(m_x); }
int CSymbArc::GetTop() { return Trunc(m_y); }
// The bounds are those of the whole ellipse's box, whatever part of it the sweep covers.
int CSymbArc::GetRight() { return Trunc(m_x + m_width); }
int CSymbArc::GetBottom() { return Trunc(m_y + m_height); }

// ---------------------------------------------------------------------------
// CSymbEllipse

int CSymbEllipse::DashStyleFromName(const CString& name) {
  // The order must match GDI+'s DashStyle values, because Stroke casts the index straight to that
  // type. The comparison minds case, so "Dash" ends up solid.
  static const char* const kNames[] = {"solid", "dash", "dot", "dashdot", "dashdotdot"};
  for (int i = 0; i < 5; ++i) {
    if (name == kNames[i]) return i;
  }
  return DashStyleSolid;
}

void CSymbEllipse::Stroke(Graphics* g, const ElementMapping& m, DWORD argb, int dashStyle) const {
  // The pen is centred on the outline, so half its width falls outside the box: a 2 pixel pen
  // reaches 1 pixel beyond it. The bounds getters do not count this.
  Pen pen(Color(argb), F(m.Len(m_penWidth)));
  pen.SetDashStyle(static_cast<DashStyle>(dashStyle));
  const Box b = MapBox(m, m_x, m_y, m_width, m_height);
  g->DrawEllipse(&pen, F(b.x), F(b.y), F(b.w), F(b.h));
}

void CSymbEllipse::Draw(Graphics* g, float zoom, float gx, float gy) {
  Stroke(g, ElementMapping::Grid(zoom, gx, gy), m_colour.ToArgb(),
         DashStyleFromName(m_sDashStyle));
}
void CSymbEllipse::DrawAtPixel(Graphics* g, double zoom, double px, double py) {
  Stroke(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb(), DashStyleSolid);
}
void CSymbEllipse::DrawAtPixelInt(Graphics* g, float zoom, int px, int py) {
  Stroke(g, ElementMapping::Pixel(zoom, px, py), m_colour.ToArgb(), DashStyleSolid);
}
void CSymbEllipse::DrawShadow(Graphics* g, float zoom, int gx, int gy) {
  Stroke(g, ElementMapping::Shadow(zoom, gx, gy), kn::ShadowArgb(m_colour), DashStyleSolid);
}
void CSymbEllipse::DrawBlend(Graphics* g, float zoom, int gx, int gy, double t) {
  // Moves each channel in a straight line from the first blend colour (t = 0) to the second (t =
  // 1): from 0 to 255, t = 0.25 gives 63.75, cut to 63. Since t is not clamped, the caller must
  // keep it within 0 to 1 to stay between the two colours.
  auto mix = [t](int c1, int c2) { return Trunc(c1 + t * (c2 - c1)); };
  const ColourInts c{mix(m_blend1.a, m_blend2.a), mix(m_blend1.r, m_blend2.r),
                     mix(m_blend1.g, m_blend2.g), mix(m_blend1.b, m_blend2.b)};
  Stroke(g, ElementMapping::Grid(zoom, gx, gy), c.ToArgb(), DashStyleSolid);
}
void CSymbEllipse::AddToPath(GraphicsPath* path, float zoom, int gx, int gy) {
  const Box b = MapBox(ElementMapping::Grid(zoom, gx, gy), m_x, m_y, m_width, m_height);
  // An ellipse is a closed figure of its own, so it does not join its neighbours in the path as a
  // line or arc does.
  path->AddEllipse(F(b.x), F(b.y), F(b.w), F(b.h));
}
int CSymbEllipse::GetLeft() { return Trunc(m_x); }
int CSymbEllipse::GetTop() { return Trunc(m_y); }
int CSymbEllipse::GetRight() { return Trunc(m_x + m_width); }
int CSymbEllipse::GetBottom() { return Trunc(m_y + m_height); }

// ---------------------------------------------------------------------------
// CSymbText

namespace {

// The caption's font: its family, or the generic sans-serif family when no
// family of that name is installed; em size in points of size · z.
Font MakeCaptionFont(const CString& family, double emSize) {
  FontFamily named(family.GetString());
  // GDI+ owns the generic family object, so it must not be deleted here.
  const FontFamily* use = named.IsAvailable() ? &named : FontFamily::GenericSansSerif();
  // Points depend on the resolution of the target, unlike the boxes, which are in pixels: size 0.5
  // at zoom 20 is 10 points, about 13.3 pixels at 96 dpi.
  return Font(use, F(emSize), FontStyleRegular, UnitPoint);
}

StringFormat MakeCentredFormat() {
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  return format;
}

}  // namespace

void CSymbText::DrawText(Graphics* g, const ElementMapping& m) const {
  const StringFormat format = MakeCentredFormat();
  const Font font = MakeCaptionFont(m_sFont, m_size * m.z);
  SolidBrush brush{Color(m_textColour.ToArgb())};
  const Box b = MapBox(m, m_x, m_y, m_width, m_height);
  // The text's box sits slightly lower than the background, by 3 pixels at zoom 50; its size is
  // unchanged.
  const RectF layout(F(b.x), F(b.y + 0.06 * m.z), F(b.w), F(b.h));
  // The length -1 tells GDI+ that the string ends at its null character.
  g->DrawString(m_sText.GetString(), -1, &font, layout, &format, &brush);
}

// The background has to be painted first, or it would cover the text.
void CSymbText::DrawPlain(Graphics* g, const ElementMapping& m) const {
  const Box b = MapBox(m, m_x, m_y, m_width, m_height);
  SolidBrush background{Color(m_background.ToArgb())};
  g->FillRectangle(&background, F(b.x), F(b.y), F(b.w), F(b.h));
  DrawText(g, m);
}

void CSymbText::Draw(Graphics* g, float zoom, float gx, float gy) {
  const ElementMapping m = ElementMapping::Grid(zoom, gx, gy);
  GraphicsPath path;
  AddCaptionFigure(path, MapBox(m, m_x, m_y, m_width, m_height), m_bRoundRight != 0);
  SolidBrush background{Color(m_background.ToArgb())};
  g->FillPath(&background, &path);
  DrawText(g, m);
}

void CSymbText::DrawAtPixel(Graphics* g, double zoom, double px, double py) {
  DrawPlain(g, ElementMapping::Pixel(zoom, px, py));
}

void CSymbText::DrawLabel(Graphics* g, float zoom, int gx, int gy) {
  DrawPlain(g, ElementMapping::Grid(zoom, gx, gy));
}

void CSymbText::DrawShadow(Graphics* g, float zoom, int gx, int gy) {
  const ElementMapping m = ElementMapping::Shadow(zoom, gx, gy);
  GraphicsPath path;
  AddCaptionFigure(path, MapBox(m, m_x, m_y, m_width, m_height), true);
  // Does not go through ShadowArgb, so the background's alpha has no effect: even a transparent
  // caption casts a full grey shadow.
  SolidBrush grey{Color(ColourInts{255, 128, 128, 128}.ToArgb())};
  g->FillPath(&grey, &path);
}

void CSymbText::DrawAtPixelInt(Graphics* /*g*/, float /*zoom*/, int /*px*/, int /*py*/) {
  // A caption draws nothing through this operation.
}

int CSymbText::GetLeft() { return Trunc(m_x); }
int CSymbText::GetTop() { return Trunc(m_y); }
