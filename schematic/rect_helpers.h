// Conversions and tests between the window's integer rectangles (left, top,
// right, bottom) and the schematic's float rectangles (x, y, width,
// height). Float values become integers by adding 0.5 and truncating.
#pragma once

#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"

namespace kn {

inline RectF RectToRectF(const CRect& r) {
  return RectF(static_cast<REAL>(r.left), static_cast<REAL>(r.top), static_cast<REAL>(r.Width()),
               static_cast<REAL>(r.Height()));
}

// Each edge rounded on its own.
inline CRect RectFToRect(const RectF& r) {
  return CRect(static_cast<int>(r.X + 0.5f), static_cast<int>(r.Y + 0.5f),
               static_cast<int>(r.GetRight() + 0.5f), static_cast<int>(r.GetBottom() + 0.5f));
}

inline PointF RectFCentre(const RectF& r) { return PointF(r.X + r.Width / 2, r.Y + r.Height / 2); }

// Integer halves.
inline CPoint RectCentre(const CRect& r) { return r.CenterPoint(); }

inline CPoint PointFToPoint(const PointF& p) {
  return CPoint(static_cast<int>(p.X + 0.5f), static_cast<int>(p.Y + 0.5f));
}

// Edges included.
inline bool RectFContains(const RectF& r, const PointF& p) {
  return p.X >= r.X && p.X <= r.GetRight() && p.Y >= r.Y && p.Y <= r.GetBottom();
}

// Strict on all four sides: rectangles that only touch do not intersect.
inline bool RectFIntersects(const RectF& a, const RectF& b) {
  return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

inline bool RectFEquals(const RectF& a, const RectF& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace kn
