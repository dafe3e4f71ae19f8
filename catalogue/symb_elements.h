// The drawing elements of component symbols and connector glyphs: filled
// rounded rectangles, filled rectangles, filled ellipses, lines, arcs,
// ellipse outlines and captions, each deriving from CSymbElement
// (core/symb_element.h), and CArea, the rectangle value a symbol embeds.
//
// Geometry is in grid units relative to the owner's origin; a colour is four
// ints A, R, G, B of which only the low 8 bits are used. With zoom z, the
// grid operations map a coordinate c to z·c + z·g (g the grid offset), the
// shadow adds 0.4·z on both axes, and the pixel operations map c to z·c + p.
// Every call creates the pens, brushes, paths, fonts and formats it needs and
// releases them before it returns.
#pragma once

#include "core/conn_kinds.h"
#include "core/symb_element.h"
#include "platform/collections.h"
#include "platform/cstring.h"

namespace kn {

// Where an element's coordinates land: pixel = z·c + offset, per axis.
struct ElementMapping {
  double z;
  double ox;
  double oy;

  double X(double c) const { return z * c + ox; }
  double Y(double c) const { return z * c + oy; }
  double Len(double l) const { return z * l; }

  // Grid offsets, added in grid units.
  static ElementMapping Grid(double zoom, double gx, double gy) {
    return {zoom, zoom * gx, zoom * gy};
  }
  // The drop shadow: the grid mapping moved by 0.4 grid units on both axes.
  static ElementMapping Shadow(double zoom, double gx, double gy) {
    return {zoom, zoom * gx + 0.4 * zoom, zoom * gy + 0.4 * zoom};
  }
  static ElementMapping Pixel(double zoom, double px, double py) { return {zoom, px, py}; }
};

// The shadow colour of an element colour: grey (128, 128, 128) with half the
// element's alpha, truncated toward zero.
DWORD ShadowArgb(const ColourInts& colour);

}  // namespace kn

class CSymbRoundRect : public CSymbElement {
 public:
  CSymbRoundRect(double x, double y, double w, double h, const ColourInts& colour)
      : m_x(x), m_y(y), m_width(w), m_height(h), m_colour(colour) {}

  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override;
  void DrawAtPixel(Gdiplus::Graphics* g, double zoom, double px, double py) override;
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int gx, int gy) override;
  void DrawAtPixelInt(Gdiplus::Graphics* g, float zoom, int px, int py) override;

  double m_x, m_y, m_width, m_height;
  ColourInts m_colour;

 private:
  void Fill(Gdiplus::Graphics* g, const kn::ElementMapping& m, DWORD argb) const;
};

class CSymbFillRect : public CSymbElement {
 public:
  CSymbFillRect(double x, double y, double w, double h, const ColourInts& colour)
      : m_x(x), m_y(y), m_width(w), m_height(h), m_colour(colour) {}

  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override;
  void DrawAtPixel(Gdiplus::Graphics* g, double zoom, double px, double py) override;
  void DrawAtPixelEx(Gdiplus::Graphics* g, float zoom, int unused, int px, int py) override;
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int gx, int gy) override;
  void DrawAtPixelInt(Gdiplus::Graphics* g, float zoom, int px, int py) override;
  int GetLeft() override;
  int GetTop() override;
  int GetRight() override;
  int GetBottom() override;

  double m_x, m_y, m_width, m_height;
  ColourInts m_colour;

 private:
  void Fill(Gdiplus::Graphics* g, const kn::ElementMapping& m, DWORD argb) const;
};

class CSymbFillEllipse : public CSymbElement {
 public:
  CSymbFillEllipse(double x, double y, double w, double h, const ColourInts& colour)
      : m_x(x), m_y(y), m_width(w), m_height(h), m_colour(colour) {}

  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override;
  void DrawAtPixel(Gdiplus::Graphics* g, double zoom, double px, double py) override;
  // Its Draw at the integer grid offsets; t is not used.
  void DrawBlend(Gdiplus::Graphics* g, float zoom, int gx, int gy, double t) override;
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int gx, int gy) override;
  int GetLeft() override;
  int GetTop() override;
  int GetRight() override;
  int GetBottom() override;

  double m_x, m_y, m_width, m_height;
  ColourInts m_colour;

 private:
  void Fill(Gdiplus::Graphics* g, const kn::ElementMapping& m, DWORD argb) const;
};

// A line from (x, y) to (x + dx, y + dy), round caps. It has no shadow.
class CSymbLine : public CSymbElement {
 public:
  CSymbLine(double x, double y, double dx, double dy, double penWidth, const ColourInts& colour)
      : m_x(x), m_y(y), m_dx(dx), m_dy(dy), m_penWidth(penWidth), m_colour(colour) {}

  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override;
  void DrawAtPixel(Gdiplus::Graphics* g, double zoom, double px, double py) override;
  void AddToPath(Gdiplus::GraphicsPath* path, float zoom, int gx, int gy) override;
  void DrawAtPixelInt(Gdiplus::Graphics* g, float zoom, int px, int py) override;
  // (x, y, x + dx, y + dy): with a negative extent right or bottom lies
  // before left or top.
  int GetLeft() override;
  int GetTop() override;
  int GetRight() override;
  int GetBottom() override;

  double m_x, m_y, m_dx, m_dy;
  double m_penWidth;
  ColourInts m_colour;

 private:
  void Stroke(Gdiplus::Graphics* g, const kn::ElementMapping& m) const;
};

// An arc of the ellipse inscribed in (x, y, w, h), angles in degrees
// clockwise from the positive x axis. It has no shadow.
class CSymbArc : public CSymbElement {
 public:
  CSymbArc(double start, double sweep, double x, double y, double w, double h, double penWidth,
           const ColourInts& colour)
      : m_start(start),
        m_sweep(sweep),
        m_x(x),
        m_y(y),
        m_width(w),
        m_height(h),
        m_penWidth(penWidth),
        m_colour(colour) {}

  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override;
  void DrawAtPixel(Gdiplus::Graphics* g, double zoom, double px, double py) override;
  void AddToPath(Gdiplus::GraphicsPath* path, float zoom, int gx, int gy) override;
  void AddToPathAtPixel(Gdiplus::GraphicsPath* path, double zoom, double px, double py) override;
  void DrawAtPixelInt(Gdiplus::Graphics* g, float zoom, int px, int py) override;
  int GetLeft() override;
  int GetTop() override;
  int GetRight() override;
  int GetBottom() override;

  double m_start, m_sweep;
  double m_x, m_y, m_width, m_height;
  double m_penWidth;
  ColourInts m_colour;

 private:
  void Stroke(Gdiplus::Graphics* g, const kn::ElementMapping& m) const;
  void AddArc(Gdiplus::GraphicsPath* path, const kn::ElementMapping& m) const;
};

// An ellipse outline. Only Draw applies the dash style; the blend colours
// are read by DrawBlend alone and no adder sets them.
class CSymbEllipse : public CSymbElement {
 public:
  CSymbEllipse(double x, double y, double w, double h, double penWidth, const ColourInts& colour,
               const CString& dashStyle)
      : m_x(x),
        m_y(y),
        m_width(w),
        m_height(h),
        m_penWidth(penWidth),
        m_colour(colour),
        m_sDashStyle(dashStyle) {}

  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override;
  void DrawAtPixel(Gdiplus::Graphics* g, double zoom, double px, double py) override;
  void AddToPath(Gdiplus::GraphicsPath* path, float zoom, int gx, int gy) override;
  void DrawBlend(Gdiplus::Graphics* g, float zoom, int gx, int gy, double t) override;
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int gx, int gy) override;
  void DrawAtPixelInt(Gdiplus::Graphics* g, float zoom, int px, int py) override;
  int GetLeft() override;
  int GetTop() override;
  int GetRight() override;
  int GetBottom() override;

  // The dash style of a name, compared exactly: "solid", "dash", "dot",
  // "dashdot", "dashdotdot" give the styles 0 to 4, anything else solid.
  static int DashStyleFromName(const CString& name);

  double m_x, m_y, m_width, m_height;
  double m_penWidth;
  ColourInts m_colour;
  ColourInts m_blend1;
  ColourInts m_blend2;
  CString m_sDashStyle;

 private:
  void Stroke(Gdiplus::Graphics* g, const kn::ElementMapping& m, DWORD argb, int dashStyle) const;
};

// A caption: the text centred in its box over a background whose right end
// (round-right flag set) or left end is a semicircle.
class CSymbText : public CSymbElement {
 public:
  explicit CSymbText(bool roundRight) : m_bRoundRight(roundRight ? 1 : 0) {}

  void Draw(Gdiplus::Graphics* g, float zoom, float gx, float gy) override;
  // Background as a plain rectangle.
  void DrawAtPixel(Gdiplus::Graphics* g, double zoom, double px, double py) override;
  // The right-rounded background in opaque grey whatever the flag; no text.
  void DrawShadow(Gdiplus::Graphics* g, float zoom, int gx, int gy) override;
  // Draws nothing.
  void DrawAtPixelInt(Gdiplus::Graphics* g, float zoom, int px, int py) override;
  // The element as a symbol's label element (its text set to the label
  // first): the text over a plain rectangle at grid offsets.
  void DrawLabel(Gdiplus::Graphics* g, float zoom, int gx, int gy);
  int GetLeft() override;
  int GetTop() override;

  CString m_sText;
  CString m_sFont;
  double m_size = 0.0;
  double m_x = 0.0, m_y = 0.0, m_width = 0.0, m_height = 0.0;
  ColourInts m_background;
  ColourInts m_textColour;
  BYTE m_bRoundRight;

 private:
  void DrawText(Gdiplus::Graphics* g, const kn::ElementMapping& m) const;
  void DrawPlain(Gdiplus::Graphics* g, const kn::ElementMapping& m) const;
};

// The rectangle value every symbol embeds; nothing sets or reads it.
class CArea : public CObject {
 public:
  CArea() = default;
};
