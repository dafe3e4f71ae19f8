// CMemDC: a memory device context for flicker-free painting. It covers a
// rectangle of a target context (the given one, else the target's clip
// box: the paint rectangle of a CPaintDC, the whole surface otherwise),
// starts filled with the target's background colour, and copies itself
// onto the target (source copy) when it goes away, so the target shows
// only the finished picture.
//
// The caller paints in the target's coordinates: the memory surface's
// top-left pixel is the rectangle's top-left (GetWindowOrg). The context's
// own calls take target coordinates; a GDI+ graphics made on GetSurface()
// translates by the negated window origin first.
//
// A target without a surface (one that cannot hold a picture, as a
// printer's would not) is drawn on directly and nothing is copied.
//
// Fields: used on the thread that paints (the user-interface thread) for
// the life of one paint, unguarded.
#pragma once

#include <QImage>

#include "platform/ui/wnd.h"

class CMemDC : public CDC {
 public:
  explicit CMemDC(CDC* target, const CRect* rect = nullptr);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  // The rectangle covered, in the target's coordinates.
  const CRect& GetRect() const { return m_rect; }
  // The target point drawn at the surface's top-left pixel.
  CPoint GetWindowOrg() const { return m_bMemDC ? m_rect.TopLeft() : CPoint(0, 0); }
  // True while the drawing goes to a memory surface.
  bool IsMemory() const { return m_bMemDC; }

  // A rectangle of the target's coordinates filled with a colour.
  void FillSolidRect(const CRect& rect, COLORREF colour);

  // The clip box of a context: the paint rectangle of a CPaintDC, else the
  // whole surface (empty without one).
  static CRect GetClipBox(CDC* dc);

 private:
  QImage m_bitmap;
  CDC* m_pDC;
  CRect m_rect;
  bool m_bMemDC;
};
