// Integer points, sizes and rectangles of the window system.
#pragma once

#include <algorithm>

#include "platform/types.h"

// Plain value types for integer coordinates: a point plus or minus a size gives a point, and the
// difference of two points gives a size. A rectangle stores its four edges, so width and height
// are derived on demand and come out negative when edges are crossed. Nothing reorders edges
// except NormalizeRect.
struct CSize {
  int cx = 0, cy = 0;
  CSize() = default;
  CSize(int x, int y) : cx(x), cy(y) {}
  friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

struct CPoint {
  int x = 0, y = 0;
  CPoint() = default;
  CPoint(int px, int py) : x(px), y(py) {}
  void Offset(int dx, int dy) { x += dx; y += dy; }
  CPoint operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
  CPoint operator-(const CSize& s) const { return {x - s.cx, y - s.cy}; }
  CSize operator-(const CPoint& p) const { return {x - p.x, y - p.y}; }
  friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

// Right and bottom are exclusive, as in the window system.
struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  CRect() = default;
  CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  CRect(CPoint p, CSize s) : left(p.x), top(p.y), right(p.x + s.cx), bottom(p.y + s.cy) {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Crossed edges count as empty too; (5,5,5,5) is empty yet not null.
  bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  // Can cross the edges: 0..4 deflated by 3 becomes 3..1, which is left as it is and tests as
  // empty.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Both answer false and leave an empty rectangle when the result is empty.
  bool IntersectRect(const CRect& a, const CRect& b) {
    // The arguments are evaluated before any edge is stored, so a or b may be this rectangle. For
    // 0..10 and 20..30 the edges become 20..10, a width of -10, hence empty.
    SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (IsRectEmpty()) { SetRectEmpty(); return false; }
    return true;
  }
  bool UnionRect(const CRect& a, const CRect& b) {
    // An empty operand is skipped so that its position cannot stretch the result.
    if (a.IsRectEmpty()) { *this = b; }
    else if (b.IsRectEmpty()) { *this = a; }
    else SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
    // True only when both operands were empty; it clears the coordinates copied from b.
    if (IsRectEmpty()) { SetRectEmpty(); return false; }
    return true;
  }
  friend bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};
