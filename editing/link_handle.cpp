/*
 * Answers questions about the shape of one link and edits its bend points. Bends are stored as
 * bytes in grid units, while callers work in pixels, so reads multiply by zoom and writes divide
 * by it. GetPoints joins the ends and bends, GetCurvePoints flattens them into short segments, and
 * HitTestSegment searches those for IsNear and InsertBendPoint. A null m_pPoints means a straight
 * link, and SetPoints and DeleteBendPoint return to that state when no bends remain.
 */
#include "editing/link_handle.h"

#include <algorithm>
#include <cmath>

#include "platform/app_settings.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"

namespace {

// The tension for AddCurve. GetCurvePoints and GetBounds must use the same value, or hit testing
// and bounds would describe different curves.
float Curvature() { return GetSettings()->m_fLinkCurvature; }

// Grid units to a byte: value + 0.5 limited to 0..255, truncated.
BYTE ToGridByte(float pixel, float zoom) {
  // The limit comes before the cast because converting an out-of-range float to BYTE is undefined.
  // Pixel 600 at zoom 2 gives 300.5 and is stored as 255; pixel 37 gives 19.
  const float v = pixel / zoom + 0.5f;
  return static_cast<BYTE>(std::clamp(v, 0.0f, 255.0f));
}

}  // namespace

CLinkEnds CLinkHandle::GetEnds() const {
  CLinkEnds ends;
  if (m_pLink == nullptr || m_pLink->m_pStart == nullptr || m_pLink->m_pEnd == nullptr) return ends;
  CInst* from = m_pLink->m_pStart->m_pOwner;
  CInst* to = m_pLink->m_pEnd->m_pOwner;
  ends.start = CInstHandle(from);
  ends.end = CInstHandle(to);
  // Connector indices count inputs first: output 1 of a component with 3 inputs is connector 4.
  // The end needs no such shift.
  ends.startConnector = from->GetInputCount() + m_pLink->m_pStart->m_outIndex;
  ends.endConnector = m_pLink->m_pEnd->m_inIndex;
  return ends;
}

PointF CLinkHandle::GetStartPoint(float zoom) const {
  if (m_pLink == nullptr || m_pLink->m_pStart == nullptr) return PointF();
  return PointF(zoom * m_pLink->m_pStart->GetX(), zoom * m_pLink->m_pStart->GetY());
}

PointF CLinkHandle::GetEndPoint(float zoom) const {
  if (m_pLink == nullptr || m_pLink->m_pEnd == nullptr) return PointF();
  return PointF(zoom * m_pLink->m_pEnd->GetX(), zoom * m_pLink->m_pEnd->GetY());
}

std::vector<PointF> CLinkHandle::GetBendPoints(float zoom) const {
  std::vector<PointF> points;
  if (!HasBendPoints()) return points;
  const CLinkPoints* p = m_pLink->m_pPoints;
  for (int i = 0; i < p->GetCount(); ++i) points.emplace_back(p->GetX(i) * zoom, p->GetY(i) * zoom);
  return points;
}

// Bend i sits at index i + 1, after the start point.
std::vector<PointF> CLinkHandle::GetPoints(float zoom) const {
  std::vector<PointF> points;
  if (m_pLink == nullptr) return points;
  points.push_back(GetStartPoint(zoom));
  for (const PointF& p : GetBendPoints(zoom)) points.push_back(p);
  points.push_back(GetEndPoint(zoom));
  return points;
}

std::vector<PointF> CLinkHandle::GetCurvePoints(float zoom) const {
  if (m_pLink == nullptr) return {};
  if (!HasBendPoints()) return {GetStartPoint(zoom), GetEndPoint(zoom)};
  // Flattening is done in grid units and the result scaled afterwards, so the curve has the same
  // number of segments at every zoom and a segment index means the same place.
  const std::vector<PointF> grid = GetPoints(1.0f);
  GraphicsPath path;
  path.AddCurve(grid.data(), static_cast<INT>(grid.size()), Curvature());
  path.Flatten(nullptr, 1.0f);
  std::vector<PointF> flat(static_cast<size_t>(path.GetPointCount()));
  path.GetPathPoints(flat.data(), static_cast<INT>(flat.size()));
  for (PointF& p : flat) p = PointF(p.X * zoom, p.Y * zoom);
  return flat;
}

RectF CLinkHandle::GetBounds(float zoom) const {
  if (m_pLink == nullptr) return RectF();
  if (!HasBendPoints()) {
    const PointF a = GetStartPoint(zoom);
    const PointF b = GetEndPoint(zoom);
    return RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(a.X - b.X),
                 std::fabs(a.Y - b.Y));
  }
  const std::vector<PointF> points = GetPoints(zoom);
  GraphicsPath path;
  path.AddCurve(points.data(), static_cast<INT>(points.size()), Curvature());
  RectF bounds;
  path.GetBounds(&bounds);
  return bounds;
}

// Returns the first segment of the flattened curve that is near enough, not the nearest one; the
// index is not a bend index. foot and t are optional and are left untouched on a miss.
int CLinkHandle::HitTestSegment(float x, float y, float tolerance, float zoom, PointF* foot,
                                float* t) const {
  const std::vector<PointF> curve = GetCurvePoints(zoom);
  for (size_t i = 0; i + 1 < curve.size(); ++i) {
    const PointF p = curve[i];
    const PointF d = curve[i + 1] - p;
    const float len2 = d.X * d.X + d.Y * d.Y;
    // Coinciding points would lead to a division by zero below.
    if (len2 <= 0.0f) continue;
    const float rx = x - p.X;
    const float ry = y - p.Y;
    // s is the position of the foot along the segment. For a segment from (0,0) to (10,0) and the
    // point (4,3), s is 0.4 and the distance is 3, which misses at a tolerance of 3 because the
    // limit is exclusive.
    const float s = (rx * d.X + ry * d.Y) / len2;
    // A point whose foot lies beyond either end does not count, however close it is to that end.
    if (s < 0.0f || s > 1.0f) continue;
    const float distance = std::fabs(rx * d.Y - ry * d.X) / std::sqrt(len2);
    if (distance >= tolerance) continue;
    if (foot) *foot = PointF(p.X + s * d.X, p.Y + s * d.Y);
    if (t) *t = s;
    return static_cast<int>(i);
  }
  return -1;
}

bool CLinkHandle::IsNear(float x, float y, float tolerance, float zoom) const {
  return HitTestSegment(x, y, tolerance, zoom, nullptr, nullptr) >= 0;
}

int CLinkHandle::HitTestBendPoint(float x, float y, float radius, float zoom, PointF* point) const {
  const std::vector<PointF> bends = GetBendPoints(zoom);
  for (size_t i = 0; i < bends.size(); ++i) {
    const PointF& b = bends[i];
    // A square, not a circle, with its right and bottom edges excluded: for a bend at 10 and
    // radius 3, x = 7 hits and x = 13 misses.
    if (x >= b.X - radius && x < b.X + radius && y >= b.Y - radius && y < b.Y + radius) {
      if (point) *point = b;
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CLinkHandle::InsertBendPoint(float x, float y, float zoom) const {
  if (m_pLink == nullptr) return -1;
  float t = 0.0f;
  // A tolerance of zoom pixels is one grid unit, so a point farther from the curve than that
  // inserts nothing.
  const int s = HitTestSegment(x, y, zoom, zoom, nullptr, &t);
  if (s < 0) return -1;
  // Grid bytes, wrapped as the stored form keeps them.
  const BYTE gx = static_cast<BYTE>(static_cast<int>(x / zoom + 0.5f) % 256);
  const BYTE gy = static_cast<BYTE>(static_cast<int>(y / zoom + 0.5f) % 256);
  if (m_pLink->m_pPoints == nullptr) m_pLink->m_pPoints = new CLinkPoints;
  CLinkPoints* p = m_pLink->m_pPoints;
  // Read before the insertion, so the segment found above and those found for the old bends refer
  // to the same curve.
  const std::vector<PointF> bends = GetBendPoints(zoom);
  for (size_t i = 0; i < bends.size(); ++i) {
    float ti = 0.0f;
    const int si = HitTestSegment(bends[i].X, bends[i].Y, 1.0f, zoom, nullptr, &ti);
    // The new bend goes before the first old one that lies further along the curve, by segment and
    // then by position within it. With the click at segment 4 and bends at segments 2 and 7, it is
    // inserted at index 1.
    if (s < si || (s == si && t < ti)) {
      p->InsertAt(static_cast<int>(i), gx, gy);
      return static_cast<int>(i);
    }
  }
  // Reached when the new point lies past the existing bends or there are none yet.
  p->Add(gx, gy);
  return p->GetCount() - 1;
}

void CLinkHandle::SetBendPoint(int i, float x, float y, float zoom) const {
  if (!HasBendPoints() || i < 0 || i >= m_pLink->m_pPoints->GetCount()) return;
  m_pLink->m_pPoints->SetAt(i, ToGridByte(x, zoom), ToGridByte(y, zoom));
}

void CLinkHandle::DeleteBendPoint(int i) const {
  if (!HasBendPoints() || i < 0 || i >= m_pLink->m_pPoints->GetCount()) return;
  m_pLink->m_pPoints->RemoveAt(i);
  // An empty list must not stay behind, since HasBendPoints looks only at the pointer.
  if (m_pLink->m_pPoints->GetCount() == 0) {
    delete m_pLink->m_pPoints;
    m_pLink->m_pPoints = nullptr;
  }
}

void CLinkHandle::OffsetBendPoints(int dx, int dy) const {
  if (HasBendPoints()) m_pLink->m_pPoints->Offset(dx, dy);
}

bool CLinkHandle::HasBendPoints() const { return m_pLink && m_pLink->m_pPoints; }
bool CLinkHandle::IsFrozen() const { return m_pLink && m_pLink->IsLoop(); }
int CLinkHandle::GetOutPos() const { return m_pLink ? m_pLink->m_nOutPos : -1; }
int CLinkHandle::GetInPos() const { return m_pLink ? m_pLink->m_nInPos : -1; }

int CLinkHandle::GetStartOutputIndex() const {
  return m_pLink && m_pLink->m_pStart ? m_pLink->m_pStart->m_outIndex : -1;
}

int CLinkHandle::GetEndInputIndex() const {
  return m_pLink && m_pLink->m_pEnd ? m_pLink->m_pEnd->m_inIndex : -1;
}

// Takes the bends alone, without the link's start and end, and replaces the whole list.
void CLinkHandle::SetPoints(const std::vector<PointF>& points, float zoom) const {
  if (m_pLink == nullptr) return;
  if (points.empty()) {
    delete m_pLink->m_pPoints;
    m_pLink->m_pPoints = nullptr;
    return;
  }
  if (m_pLink->m_pPoints == nullptr) m_pLink->m_pPoints = new CLinkPoints;
  CLinkPoints* p = m_pLink->m_pPoints;
  p->RemoveAll();
  for (const PointF& point : points) {
    p->Add(static_cast<BYTE>(static_cast<int>(point.X / zoom + 0.5f)),
           static_cast<BYTE>(static_cast<int>(point.Y / zoom + 0.5f)));
  }
}

void CLinkHandle::GetComponents(CInstHandle* start, CInstHandle* end) const {
  *start = CInstHandle(m_pLink && m_pLink->m_pStart ? m_pLink->m_pStart->m_pOwner : nullptr);
  *end = CInstHandle(m_pLink && m_pLink->m_pEnd ? m_pLink->m_pEnd->m_pOwner : nullptr);
}

void CLinkHandle::DrawShifted(Graphics* g, float dx, float dy, float zoom) const {
  if (m_pLink == nullptr) return;
  const GraphicsState state = g->Save();
  // The shift is negative, so (dx, dy) becomes the origin of the drawing; Save and Restore keep it
  // from reaching the caller's later output.
  g->TranslateTransform(-dx, -dy);
  m_pLink->Draw(g, zoom, false, 0.0f, 0.0f);
  g->Restore(state);
}

namespace kn {

namespace {
void AddOnce(std::vector<CLink*>& out, CLink* link) {
  // A link between two listed components is met from both ends and must appear once. The search is
  // linear, and the order of first meeting is kept.
  if (link && std::find(out.begin(), out.end(), link) == out.end()) out.push_back(link);
}
}  // namespace

// A link is included even when just one of its ends is on a listed component. Empty handles are
// skipped.
std::vector<CLink*> LinksOf(const std::vector<CInstHandle>& list) {
  std::vector<CLink*> out;
  for (const CInstHandle& h : list) {
    CInst* inst = h.Inst();
    if (inst == nullptr) continue;
    for (CObject* o : inst->m_inputs) {
      for (CObject* l : static_cast<CInstInput*>(o)->m_links) AddOnce(out, static_cast<CLink*>(l));
    }
    for (CObject* o : inst->m_outputs) {
      for (CObject* l : static_cast<CInstOutput*>(o)->m_links) AddOnce(out, static_cast<CLink*>(l));
    }
  }
  return out;
}

}  // namespace kn
