// CLinkHandle and CLinkEnds: a link by pointer and a link by its two ends,
// and the link's shape in pixels (its points, its curve, its bounds and the
// hit tests for the link and its bend points). Bend points are grid bytes;
// the curve is the cardinal spline of the "Link Curvature" setting.
#pragma once

#include <vector>

#include "editing/inst_handle.h"
#include "platform/draw/gdiplus.h"

class CLink;

// Both ends of a link by component and connector number. Connector numbers
// count a component's inputs first, then its outputs.
struct CLinkEnds {
  CInstHandle start;
  CInstHandle end;
  int startConnector = -1;
  int endConnector = -1;

  void Clear() { *this = CLinkEnds(); }
  friend bool operator==(const CLinkEnds& a, const CLinkEnds& b) {
    return a.start == b.start && a.end == b.end && a.startConnector == b.startConnector &&
           a.endConnector == b.endConnector;
  }
};

class CLinkHandle {
 public:
  CLinkHandle() = default;
  explicit CLinkHandle(CLink* link) : m_pLink(link) {}
  friend bool operator==(const CLinkHandle& a, const CLinkHandle& b) {
    return a.m_pLink == b.m_pLink;
  }
  CLink* Link() const { return m_pLink; }

  CLinkEnds GetEnds() const;
  // The connector positions times the zoom.
  PointF GetStartPoint(float zoom) const;
  PointF GetEndPoint(float zoom) const;
  std::vector<PointF> GetBendPoints(float zoom) const;
  // Start point, bend points, end point.
  std::vector<PointF> GetPoints(float zoom) const;
  // The flattened curve (flatness one grid unit) times the zoom; the two end
  // points for a straight link.
  std::vector<PointF> GetCurvePoints(float zoom) const;
  RectF GetBounds(float zoom) const;
  // The first curve segment passing within tolerance of (x, y), with its
  // foot point and parameter; -1 when none.
  int HitTestSegment(float x, float y, float tolerance, float zoom, PointF* foot, float* t) const;
  bool IsNear(float x, float y, float tolerance, float zoom) const;
  // The first bend point whose square of half-side radius holds (x, y)
  // (left and top edges in, right and bottom out); -1 when none.
  int HitTestBendPoint(float x, float y, float radius, float zoom, PointF* point) const;
  // Inserts a bend point at the pixel in its place along the link; its
  // index, or -1 when the pixel is not within zoom pixels of the link.
  int InsertBendPoint(float x, float y, float zoom) const;
  // Bend point i := the pixel in grid units, limited to 0..255.
  void SetBendPoint(int i, float x, float y, float zoom) const;
  // The last one removed leaves a straight link without a point list.
  void DeleteBendPoint(int i) const;
  void OffsetBendPoints(int dx, int dy) const;
  bool HasBendPoints() const;
  bool IsFrozen() const;
  int GetOutPos() const;
  int GetInPos() const;
  int GetStartOutputIndex() const;
  int GetEndInputIndex() const;
  // Draws the link with the graphics translated by (-dx, -dy).
  void DrawShifted(Graphics* g, float dx, float dy, float zoom) const;
  // Replaces the bend points by pixel points, each stored as the grid pair
  // trunc(p / zoom + 0.5) kept to its low 8 bits; an empty list leaves the
  // link straight without a point list.
  void SetPoints(const std::vector<PointF>& points, float zoom) const;
  // The components at the link's start and end; empty where an end is
  // missing.
  void GetComponents(CInstHandle* start, CInstHandle* end) const;

 private:
  CLink* m_pLink = nullptr;
};

namespace kn {
// Every link on an input or output of a listed component, each once, in the
// order found (components in list order, inputs before outputs).
std::vector<CLink*> LinksOf(const std::vector<CInstHandle>& list);
}  // namespace kn
