// CSymbElement: the base of the drawing elements of which component symbols
// and connector glyphs are made. The base draws nothing; the element shapes
// (rounded rectangles, rectangles, ellipses, lines, arcs, captions) derive
// from it and live with the catalogue.
#pragma once

#include "core/draw_fwd.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CSymbElement : public CObject {
 public:
  virtual void Draw(Gdiplus::Graphics*, float /*zoom*/, float /*gx*/, float /*gy*/) {}
  virtual void DrawAtPixel(Gdiplus::Graphics*, double /*zoom*/, double /*px*/, double /*py*/) {}
  virtual void AddToPath(Gdiplus::GraphicsPath*, float /*zoom*/, int /*gx*/, int /*gy*/) {}
  virtual void AddToPathAtPixel(Gdiplus::GraphicsPath*, double /*zoom*/, double /*px*/,
                                double /*py*/) {}
  // The text is not used by the base.
  virtual void DrawWithText(Gdiplus::Graphics* g, float zoom, int gx, int gy, CString /*text*/) {
    Draw(g, zoom, static_cast<float>(gx), static_cast<float>(gy));
  }
  virtual void DrawBlend(Gdiplus::Graphics*, float /*zoom*/, int /*gx*/, int /*gy*/, double /*t*/) {}
  virtual void DrawAtPixelEx(Gdiplus::Graphics*, float /*zoom*/, int /*unused*/, int /*px*/,
                             int /*py*/) {}
  virtual void DrawShadow(Gdiplus::Graphics*, float /*zoom*/, int /*gx*/, int /*gy*/) {}
  virtual void ElementReservedA(int, int, int, int, int) {}
  virtual void DrawAtPixelInt(Gdiplus::Graphics*, float /*zoom*/, int /*px*/, int /*py*/) {}
  virtual void ElementReservedB(int, int, int, int, int, int, int) {}
  virtual void ElementReservedC(int, int, int, int, int, int, int) {}
  virtual void ElementReservedD(int, int, int, int, int, int) {}
  virtual void ElementReservedE(int, int, int, int, int, int) {}
  virtual int GetLeft() { return 1000; }
  virtual int GetTop() { return 1000; }
  virtual int GetRight() { return -1000; }
  virtual int GetBottom() { return -1000; }
  virtual void ElementReservedF(int, int) {}
};
