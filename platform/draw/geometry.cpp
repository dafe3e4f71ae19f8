// Matrices, paths and regions of the drawing layer.
#include <algorithm>
#include <cmath>

#include <QPainterPath>

#include "platform/draw/gdiplus.h"

namespace Gdiplus {

namespace {

// Degrees become radians through this constant in Rotate and appendArc.
constexpr double kPi = 3.14159265358979323846;
// With the size below, this spans -4194304 to 4194304 on both axes; both values are powers of two,
// so a REAL holds them exactly.
constexpr REAL kInfiniteOrigin = -4194304.0f;
constexpr REAL kInfiniteSize = 8388608.0f;

}  // namespace

// ---------------------------------------------------------------- Matrix

Matrix::Matrix(const RectF& rect, const PointF* dst) {
  // On a null dst or a rectangle without width or height, t_ keeps its default, the identity,
  // which also avoids dividing by zero below.
  if (!dst || rect.Width == 0 || rect.Height == 0) return;
  // dst holds the images of the top-left, top-right and bottom-left corners, in that order. Each
  // edge divided by the rectangle's side gives one row of the matrix: a rect 10 wide whose top
  // edge maps from (5,5) to (25,5) gives m11 = 2 and m12 = 0.
  const double m11 = (dst[1].X - dst[0].X) / rect.Width;
  const double m12 = (dst[1].Y - dst[0].Y) / rect.Width;
  const double m21 = (dst[2].X - dst[0].X) / rect.Height;
  const double m22 = (dst[2].Y - dst[0].Y) / rect.Height;
  // The offset cancels the mapped position of the rectangle's own corner, so that (rect.X, rect.Y)
  // lands exactly on dst[0].
  t_ = QTransform(m11, m12, m21, m22, dst[0].X - rect.X * m11 - rect.Y * m21,
                  dst[0].Y - rect.X * m12 - rect.Y * m22);
}

// Writes six values, so m must have room for them, in the same order as SetElements takes them.
// The doubles held in t_ are narrowed to REAL on the way out.
Status Matrix::GetElements(REAL* m) const {
  if (!m) return InvalidParameter;
  m[0] = REAL(t_.m11()); m[1] = REAL(t_.m12());
  m[2] = REAL(t_.m21()); m[3] = REAL(t_.m22());
  m[4] = REAL(t_.dx());  m[5] = REAL(t_.dy());
  return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  t_ = QTransform(m11, m12, m21, m22, dx, dy);
  return Ok;
}

// Row vectors: prepending applies op first (op · M), appending applies it
// after the matrix (M · op).
void Matrix::combine(const QTransform& op, MatrixOrder order) {
  t_ = order == MatrixOrderAppend ? t_ * op : op * t_;
}

Status Matrix::Multiply(const Matrix* m, MatrixOrder order) {
  if (!m) return InvalidParameter;
  combine(m->t_, order);
  return Ok;
}

// Order matters once the matrix scales. On a matrix that scales by 2, a prepended shift of 10
// takes x = 1 to 11 and then 22, while an appended one takes it to 2 and then 12.
Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order) {
  combine(QTransform::fromTranslate(dx, dy), order);
  return Ok;
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order) {
  combine(QTransform::fromScale(sx, sy), order);
  return Ok;
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
  const double r = angle * kPi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  // A positive angle turns the x axis towards the y axis, which looks clockwise when y points
  // down: at 90 degrees (1,0) becomes (0,1).
  combine(QTransform(c, s, -s, c, 0, 0), order);
  return Ok;
}

// Builds the whole rotation in a separate matrix first, so that order applies to it as one unit.
// For 90 degrees about (10,10), the point (20,10) moves to (10,0), turns to (0,10) and moves back
// to (10,20).
Status Matrix::RotateAt(REAL angle, const PointF& center, MatrixOrder order) {
  Matrix op;
  op.Translate(-center.X, -center.Y, MatrixOrderAppend);
  op.Rotate(angle, MatrixOrderAppend);
  op.Translate(center.X, center.Y, MatrixOrderAppend);
  combine(op.t_, order);
  return Ok;
}

Status Matrix::Shear(REAL sx, REAL sy, MatrixOrder order) {
  // Gives x' = x + sx·y and y' = y + sy·x; sy therefore goes in the m12 slot and sx in m21.
  combine(QTransform(1, sy, sx, 1, 0, 0), order);
  return Ok;
}

// A singular matrix, such as one scaled by 0, has no inverse; the call then fails and t_ stays as
// it was.
Status Matrix::Invert() {
  bool ok = false;
  const QTransform inv = t_.inverted(&ok);
  if (!ok) return InvalidParameter;
  t_ = inv;
  return Ok;
}

// Works in place and overwrites the caller's points. A count of zero is an error here, so callers
// with possibly empty arrays must check first, as GraphicsPath::Transform does.
Status Matrix::TransformPoints(PointF* pts, INT count) const {
  if (!pts || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    const QPointF p = t_.map(QPointF(pts[i].X, pts[i].Y));
    pts[i] = PointF(REAL(p.x()), REAL(p.y()));
  }
  return Ok;
}

Status Matrix::TransformPoints(Point* pts, INT count) const {
  if (!pts || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    const QPointF p = t_.map(QPointF(pts[i].X, pts[i].Y));
    // Rounds to the nearest integer with halves going away from zero, so 2.5 becomes 3 and -2.5
    // becomes -3.
    pts[i] = Point(INT(std::lround(p.x())), INT(std::lround(p.y())));
  }
  return Ok;
}

// Applies the linear part alone and leaves out dx and dy, because a vector is a difference between
// points and does not change when both are shifted.
Status Matrix::TransformVectors(PointF* pts, INT count) const {
  if (!pts || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    const double x = pts[i].X, y = pts[i].Y;
    pts[i] = PointF(REAL(x * t_.m11() + y * t_.m21()), REAL(x * t_.m12() + y * t_.m22()));
  }
  return Ok;
}

// ---------------------------------------------------------------- GraphicsPath

GraphicsPath::GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode)
    : fillMode_(fillMode) {
  // Unusable input leaves an empty path. points_ and types_ run in parallel, one type per point,
  // and the other methods rely on their sizes staying equal.
  if (!points || !types || count <= 0) return;
  points_.assign(points, points + count);
  types_.assign(types, types + count);
  // If the last point closes its figure, the next segment must open a new one; otherwise it
  // continues from that point.
  newFigure_ = (types_.back() & PathPointTypeCloseSubpath) != 0;
}

// Restores the fill mode to alternate as well, so a path built with another mode loses it here.
Status GraphicsPath::Reset() {
  points_.clear();
  types_.clear();
  newFigure_ = true;
  fillMode_ = FillModeAlternate;
  return Ok;
}

// Closing is a flag on the figure's last point, with no point added. On an empty path it just
// leaves newFigure_ set.
Status GraphicsPath::CloseFigure() {
  if (!types_.empty()) types_.back() |= PathPointTypeCloseSubpath;
  newFigure_ = true;
  return Ok;
}

// A figure ends right before the next start point, so the flag goes on the point preceding each
// start. The last figure has no start after it and is left to CloseFigure.
Status GraphicsPath::CloseAllFigures() {
  for (std::size_t i = 1; i < types_.size(); ++i)
    if ((types_[i] & PathPointTypePathTypeMask) == PathPointTypeStart)
      types_[i - 1] |= PathPointTypeCloseSubpath;
  return CloseFigure();
}

// Decides how a new segment joins the path. With no open figure, first becomes a start point; in
// an open one it is reached by a connecting line, or skipped if it equals the current last point,
// so that no zero-length line appears. Afterwards the path ends at first, which is what the
// callers append to.
void GraphicsPath::beginSegment(const PointF& first) {
  if (newFigure_ || points_.empty()) {
    points_.push_back(first);
    types_.push_back(PathPointTypeStart);
    newFigure_ = false;
  } else if (!(points_.back() == first)) {
    points_.push_back(first);
    types_.push_back(PathPointTypeLine);
  }
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  const PointF pts[2] = {{x1, y1}, {x2, y2}};
  return AddLines(pts, 2);
}

Status GraphicsPath::AddLines(const PointF* points, INT count) {
  if (!points || count <= 0) return InvalidParameter;
  beginSegment(points[0]);
  for (INT i = 1; i < count; ++i) {
    points_.push_back(points[i]);
    types_.push_back(PathPointTypeLine);
  }
  return Ok;
}

// Angles are measured on the ellipse itself: the point at angle a lies on the
// ray from the centre at a degrees, clockwise from the x axis.
void GraphicsPath::appendArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  const double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
  sweep = std::clamp(sweep, -360.0f, 360.0f);
  // Converts an angle seen from the centre to the ellipse parameter t used by at(). On a circle
  // the two agree; with rx = 20 and ry = 10, 45 degrees gives atan2(2, 1), about 63.4 degrees. The
  // result lies within half a turn of zero, which is why the sweep needs correcting below.
  auto param = [&](double deg) {
    const double r = deg * kPi / 180.0;
    return std::atan2(std::fabs(rx) * std::sin(r), std::fabs(ry) * std::cos(r));
  };
  const double t0 = param(start);
  double t1;
  // A full turn has to be handled apart, since start and end give the same parameter and their
  // difference would be about 0.
  if (std::fabs(sweep) >= 360.0f) {
    t1 = t0 + (sweep > 0 ? 2 * kPi : -2 * kPi);
  } else {
    // The parametric sweep keeps the sign of sweep and stays within a turn.
    double delta = param(double(start) + sweep) - t0;
    // Undoes the wrap of atan2. On a circle, start 90 and sweep 180 give t0 = π/2 and an end of
    // -π/2; the difference of -π becomes +π. The small tolerance keeps rounding noise from turning
    // a tiny sweep into a full turn.
    if (sweep > 0 && delta < -1e-9) delta += 2 * kPi;
    if (sweep < 0 && delta > 1e-9) delta -= 2 * kPi;
    if (sweep == 0) delta = 0;
    t1 = t0 + delta;
  }
  auto at = [&](double t) { return PointF(REAL(cx + rx * std::cos(t)), REAL(cy + ry * std::sin(t))); };
  // One Bézier covers at most a quarter turn, which keeps the approximation close. Subtracting
  // 1e-9 stops rounding from making two pieces out of an exact 90 degrees; max keeps one piece for
  // a zero sweep.
  const int n = std::max(1, int(std::ceil(std::fabs(t1 - t0) / (kPi / 2) - 1e-9)));
  const double step = (t1 - t0) / n;
  // Length of the control arms relative to the radii, about 0.5523 for a quarter turn. It takes
  // the sign of step, so the arms also point the right way when the sweep is negative.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  beginSegment(at(t0));
  for (int i = 0; i < n; ++i) {
    const double a = t0 + i * step, b = a + step;
    const PointF p0 = at(a), p3 = at(b);
    // The control points lie along the tangent (-rx·sin t, ry·cos t): forward from the start of
    // the piece, backward from its end.
    points_.push_back(PointF(REAL(p0.X - k * rx * std::sin(a)), REAL(p0.Y + k * ry * std::cos(a))));
    points_.push_back(PointF(REAL(p3.X + k * rx * std::sin(b)), REAL(p3.Y - k * ry * std::cos(b))));
    points_.push_back(p3);
    types_.insert(types_.end(), 3, BYTE(PathPointTypeBezier));
  }
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  appendArc(x, y, w, h, start, sweep);
  return Ok;
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3,
                               const PointF& p4) {
  const PointF pts[4] = {p1, p2, p3, p4};
  return AddBeziers(pts, 4);
}

Status GraphicsPath::AddBeziers(const PointF* points, INT count) {
  // Needs one start point plus three per curve, so counts of 4, 7 or 10 pass while 5 or 6 fail.
  if (!points || count < 4 || (count - 1) % 3 != 0) return InvalidParameter;
  beginSegment(points[0]);
  for (INT i = 1; i < count; ++i) {
    points_.push_back(points[i]);
    types_.push_back(PathPointTypeBezier);
  }
  return Ok;
}

namespace {

// Béziers of a cardinal spline: the segment from P[i] to P[i+1] has the
// control points P[i] + t/3·(P[i+1] − P[i−1]) and P[i+1] − t/3·(P[i+2] − P[i]).
// Open curves repeat their end points; closed ones wrap around.
std::vector<PointF> CardinalBeziers(const PointF* p, INT n, REAL tension, bool closed) {
  auto at = [&](INT i) {
    // The second modulo is needed because -1 % n is -1 in C++; with n = 4 the index -1 becomes 3.
    if (closed) return p[((i % n) + n) % n];
    return p[std::clamp(i, 0, n - 1)];
  };
  // With tension 0.5, k is 1/6. For an open curve through x = 0, 30, 60, the first segment gets
  // control points at 0 + 30/6 = 5 and 30 - 60/6 = 20. Tension 0 puts the control points on the
  // ends, which gives straight segments.
  const REAL k = tension / 3.0f;
  const INT segments = closed ? n : n - 1;
  // Reads p[0] unconditionally, so n must be at least 1. The output has 1 + 3 · segments points,
  // the shape AddBeziers accepts.
  std::vector<PointF> out{p[0]};
  for (INT i = 0; i < segments; ++i) {
    const PointF a = at(i), b = at(i + 1);
    const PointF d0 = at(i + 1) - at(i - 1), d1 = at(i + 2) - at(i);
    out.push_back(PointF(a.X + k * d0.X, a.Y + k * d0.Y));
    out.push_back(PointF(b.X - k * d1.X, b.Y - k * d1.Y));
    out.push_back(b);
  }
  return out;
}

}  // namespace

// Joins an open figure like the other open segments: AddBeziers links the first point to the
// current end.
Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension) {
  if (!points || count < 2) return InvalidParameter;
  const auto bez = CardinalBeziers(points, count, tension, false);
  return AddBeziers(bez.data(), INT(bez.size()));
}

Status GraphicsPath::AddClosedCurve(const PointF* points, INT count, REAL tension) {
  if (!points || count < 3) return InvalidParameter;
  const auto bez = CardinalBeziers(points, count, tension, true);
  // Set before adding so the curve is not linked to a figure still open. The last Bézier already
  // returns to points[0], and CloseFigure then marks that point as closing.
  newFigure_ = true;
  AddBeziers(bez.data(), INT(bez.size()));
  return CloseFigure();
}

// Stores four points, not five; the fourth side comes from the close flag that AddPolygon sets. A
// negative width or height is kept and reverses the winding.
Status GraphicsPath::AddRectangle(const RectF& r) {
  const PointF pts[4] = {{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height},
                         {r.X, r.Y + r.Height}};
  return AddPolygon(pts, 4);
}

Status GraphicsPath::AddRectangles(const RectF* rects, INT count) {
  if (!rects || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i) AddRectangle(rects[i]);
  return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
  newFigure_ = true;
  // The outline starts at the rightmost point and takes four quarter pieces, 13 points in all.
  appendArc(x, y, w, h, 0, 360);
  return CloseFigure();
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  newFigure_ = true;
  // The centre opens the figure, so appendArc finds it open and draws a line to the start of the
  // arc. CloseFigure supplies the other straight side.
  beginSegment(PointF(x + w / 2, y + h / 2));
  appendArc(x, y, w, h, start, sweep);
  return CloseFigure();
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  newFigure_ = true;
  AddLines(points, count);
  return CloseFigure();
}

Status GraphicsPath::AddPath(const GraphicsPath* path, BOOL connect) {
  if (!path) return InvalidParameter;
  for (std::size_t i = 0; i < path->points_.size(); ++i) {
    BYTE type = path->types_[i];
    // Connecting replaces the kind of the first incoming point with a line and keeps its flag
    // bits. If the current figure is closed or there is none, the point keeps its start type even
    // when connect is set.
    if (i == 0 && connect && !newFigure_ && !points_.empty())
      type = (type & ~PathPointTypePathTypeMask) | PathPointTypeLine;
    points_.push_back(path->points_[i]);
    types_.push_back(type);
  }
  // The path now ends as the appended one did, open or closed. An empty one leaves the state
  // alone.
  if (!path->points_.empty()) newFigure_ = path->newFigure_;
  return Ok;
}

Status GraphicsPath::Transform(const Matrix* matrix) {
  if (!matrix) return InvalidParameter;
  // TransformPoints rejects a count of zero, so the check lets an empty path succeed.
  if (!points_.empty()) matrix->TransformPoints(points_.data(), INT(points_.size()));
  return Ok;
}

namespace {

// Halves a Bézier until its second differences, which bound how far it
// strays from its chord, are within flatness; then appends the end point.
void FlattenBezier(const PointF& p0, const PointF& p1, const PointF& p2, const PointF& p3,
                   double flatness, int depth, std::vector<PointF>* out) {
  // Each halving cuts this value to a quarter or less. A bend of 4 with flatness 0.25 falls to at
  // most 1, then at most 0.25, and stops with no more than four lines.
  const double bend = std::max(std::hypot(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                               std::hypot(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
  // The depth limit bounds the recursion, and so the output at 65536 points per curve, however
  // small flatness is.
  if (depth >= 16 || !(bend > flatness)) {  // a non-finite curve is not split
    out->push_back(p3);
    return;
  }
  auto mid = [](const PointF& a, const PointF& b) {
    return PointF((a.X + b.X) / 2, (a.Y + b.Y) / 2);
  };
  // De Casteljau's construction: repeated midpoints give m, the point on the curve at its middle,
  // and the control points of both halves.
  const PointF a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  const PointF ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
  // The first half goes first so that points come out in path order. Each leaf adds its end point
  // and not its start, so m appears once.
  FlattenBezier(p0, a, ab, m, flatness, depth + 1, out);
  FlattenBezier(m, bc, c, p3, flatness, depth + 1, out);
}

}  // namespace

Status GraphicsPath::Flatten(const Matrix* matrix, REAL flatness) {
  // The matrix comes first so that flatness is measured in the transformed coordinates, where an
  // enlarged curve needs more lines.
  if (matrix) Transform(matrix);
  if (flatness <= 0) flatness = 0.25f;
  std::vector<PointF> pts;
  std::vector<BYTE> types;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const BYTE kind = types_[i] & PathPointTypePathTypeMask;
    // A Bézier needs the point before it and two after it; a path given
    // point types that break that keeps such points as line ends.
    if (kind != PathPointTypeBezier || i == 0 || i + 2 >= points_.size()) {
      pts.push_back(points_[i]);
      types.push_back(kind == PathPointTypeBezier ? BYTE(PathPointTypeLine | (types_[i] & 0x80))
                                                  : types_[i]);
      continue;
    }
    const std::size_t before = pts.size();
    // Reads from points_ while writing to pts, since the start of this curve is the untouched
    // point before it. At least one point is appended, so types.back() below belongs to this
    // curve.
    FlattenBezier(points_[i - 1], points_[i], points_[i + 1], points_[i + 2], flatness, 0, &pts);
    types.insert(types.end(), pts.size() - before, BYTE(PathPointTypeLine));
    // The close flag sits on the curve's end point and has to move to the last line, or the figure
    // would come out open.
    types.back() |= types_[i + 2] & PathPointTypeCloseSubpath;
    i += 2;
  }
  points_ = std::move(pts);
  types_ = std::move(types);
  return Ok;
}

// Rebuilds the Qt path from the point and type arrays on each call; bounds and hit tests go
// through it.
QPainterPath GraphicsPath::toQPainterPath() const {
  QPainterPath path;
  path.setFillRule(fillMode_ == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const BYTE kind = types_[i] & PathPointTypePathTypeMask;
    BYTE last = types_[i];
    if (kind == PathPointTypeStart) {
      path.moveTo(points_[i].X, points_[i].Y);
    } else if (kind == PathPointTypeBezier && i + 2 < points_.size()) {
      path.cubicTo(points_[i].X, points_[i].Y, points_[i + 1].X, points_[i + 1].Y,
                   points_[i + 2].X, points_[i + 2].Y);
      // The flag that matters is the one on the end point, the third of the Bézier's points, and
      // not the one on the first control point.
      last = types_[i + 2];
      i += 2;
    } else {
      path.lineTo(points_[i].X, points_[i].Y);
    }
    if (last & PathPointTypeCloseSubpath) path.closeSubpath();
  }
  return path;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
  if (!bounds) return InvalidParameter;
  QPainterPath path = toQPainterPath();
  // The outline is mapped before it is measured, so a rotated shape gets the box of its rotated
  // form instead of a box around its rotated box.
  if (matrix) path = matrix->transform().map(path);
  QRectF r = path.boundingRect();
  if (pen) {
    // Half the width is added on every side: a pen of width 4 turns a 10 by 10 box into 14 by 14.
    const double half = pen->GetWidth() / 2.0;
    r.adjust(-half, -half, half, half);
  }
  *bounds = RectF(REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height()));
  return Ok;
}

Status GraphicsPath::GetPathPoints(PointF* points, INT count) const {
  // A null buffer gives the same status as one that is too small. A larger count is fine, and
  // entries past the path's points are left untouched.
  if (!points || count < GetPointCount()) return InsufficientBuffer;
  std::copy(points_.begin(), points_.end(), points);
  return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const {
  if (!types || count < GetPointCount()) return InsufficientBuffer;
  std::copy(types_.begin(), types_.end(), types);
  return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* last) const {
  if (!last || points_.empty()) return InvalidParameter;
  *last = points_.back();
  return Ok;
}

BOOL GraphicsPath::IsVisible(REAL x, REAL y) const {
  // Follows the fill rule, so with alternate mode a point inside two nested figures counts as
  // outside.
  return toQPainterPath().contains(QPointF(x, y));
}

// ---------------------------------------------------------------- Region

namespace {

QPainterPath RectPath(const RectF& r) {
  QPainterPath p;
  // Normalizing lets negative sizes describe the same area: x = 10 with width -4 becomes x = 6
  // with width 4.
  p.addRect(QRectF(r.X, r.Y, r.Width, r.Height).normalized());
  return p;
}

// A finite rectangle used where Qt's path operations need a real shape for an infinite region.
QPainterPath InfinitePath() {
  return RectPath(RectF(kInfiniteOrigin, kInfiniteOrigin, kInfiniteSize, kInfiniteSize));
}

}  // namespace

Region::Region() : path_(std::make_unique<QPainterPath>()) {}
Region::Region(const RectF& r) : path_(std::make_unique<QPainterPath>(RectPath(r))), infinite_(false) {}
Region::Region(const Rect& r) : Region(RectF(r)) {}
// A null path gives an empty region, not an infinite one.
Region::Region(const GraphicsPath* path)
    : path_(std::make_unique<QPainterPath>(path ? path->toQPainterPath() : QPainterPath())),
      infinite_(false) {}
// Copies the painter path itself, so the two regions never share one and can change independently.
Region::Region(const Region& o)
    : path_(std::make_unique<QPainterPath>(*o.path_)), infinite_(o.infinite_) {}
Region& Region::operator=(const Region& o) {
  *path_ = *o.path_;
  infinite_ = o.infinite_;
  return *this;
}
Region::~Region() = default;

// Code that needs a shape must come through here, because *path_ says nothing about the area while
// infinite_ is set.
QPainterPath Region::path() const { return infinite_ ? InfinitePath() : *path_; }

// Clears infinite_ along with storing the path; setting one without the other would leave the new
// shape ignored.
void Region::setPath(const QPainterPath& p) {
  *path_ = p;
  infinite_ = false;
}

Status Region::MakeInfinite() {
  *path_ = QPainterPath();
  infinite_ = true;
  return Ok;
}

Status Region::MakeEmpty() {
  setPath(QPainterPath());
  return Ok;
}

// Flags are resolved first where the answer is known without geometry; the other modes fall back
// on the large rectangle. other may be this region's own path, which works because the results are
// computed before being stored. An unknown mode changes nothing and returns InvalidParameter.
Status Region::combine(const QPainterPath& other, bool otherInfinite, CombineMode mode) {
  switch (mode) {
    case CombineModeReplace:
      *path_ = other;
      infinite_ = otherInfinite;
      return Ok;
    case CombineModeIntersect:
      // Intersecting with everything changes nothing, and if this region is the infinite one the
      // result is simply the other shape.
      if (otherInfinite) return Ok;
      if (infinite_) { setPath(other); return Ok; }
      setPath(path_->intersected(other));
      return Ok;
    case CombineModeUnion:
      if (infinite_ || otherInfinite) return MakeInfinite();
      setPath(path_->united(other));
      return Ok;
    case CombineModeXor: {
      const QPainterPath a = path(), b = otherInfinite ? InfinitePath() : other;
      // Takes the parts found in just one of the two. The result is stored as finite: infinite xor
      // a rectangle is the large rectangle with a hole.
      setPath(a.subtracted(b).united(b.subtracted(a)));
      return Ok;
    }
    case CombineModeExclude:
      setPath(path().subtracted(otherInfinite ? InfinitePath() : other));
      return Ok;
    case CombineModeComplement:
      // The reverse of Exclude: what remains is the other shape minus this region.
      setPath((otherInfinite ? InfinitePath() : other).subtracted(path()));
      return Ok;
  }
  return InvalidParameter;
}

Status Region::Combine(const Region* r, CombineMode mode) {
  if (!r) return InvalidParameter;
  return combine(*r->path_, r->infinite_, mode);
}

Status Region::Intersect(const RectF& r) { return combine(RectPath(r), false, CombineModeIntersect); }
Status Region::Intersect(const Region* r) { return Combine(r, CombineModeIntersect); }
Status Region::Intersect(const GraphicsPath* p) {
  if (!p) return InvalidParameter;
  return combine(p->toQPainterPath(), false, CombineModeIntersect);
}
Status Region::Union(const RectF& r) { return combine(RectPath(r), false, CombineModeUnion); }
Status Region::Union(const Region* r) { return Combine(r, CombineModeUnion); }
Status Region::Xor(const RectF& r) { return combine(RectPath(r), false, CombineModeXor); }
Status Region::Xor(const Region* r) { return Combine(r, CombineModeXor); }
Status Region::Exclude(const RectF& r) { return combine(RectPath(r), false, CombineModeExclude); }
Status Region::Exclude(const Region* r) { return Combine(r, CombineModeExclude); }
Status Region::Complement(const RectF& r) { return combine(RectPath(r), false, CombineModeComplement); }
Status Region::Complement(const Region* r) { return Combine(r, CombineModeComplement); }

Status Region::Translate(REAL dx, REAL dy) {
  // An infinite region stays infinite wherever it is moved, so there is nothing to shift.
  if (!infinite_) path_->translate(dx, dy);
  return Ok;
}

Status Region::Transform(const Matrix* m) {
  if (!m) return InvalidParameter;
  if (!infinite_) *path_ = m->transform().map(*path_);
  return Ok;
}

// Gives a zero rectangle for an empty region and the large finite rectangle for an infinite one.
Status Region::GetBounds(RectF* rect, const Graphics*) const {
  if (!rect) return InvalidParameter;
  if (IsEmpty()) { *rect = RectF(); return Ok; }
  const QRectF b = path().boundingRect();
  *rect = RectF(REAL(b.x()), REAL(b.y()), REAL(b.width()), REAL(b.height()));
  return Ok;
}

Status Region::GetBounds(Rect* rect, const Graphics* g) const {
  if (!rect) return InvalidParameter;
  RectF f;
  GetBounds(&f, g);
  // Rounds outward so that the integer box covers the whole region: X = 1.2 with width 2.5 gives
  // left 1, right 4 and width 3.
  const INT l = INT(std::floor(f.X)), t = INT(std::floor(f.Y));
  *rect = Rect(l, t, INT(std::ceil(f.X + f.Width)) - l, INT(std::ceil(f.Y + f.Height)) - t);
  return Ok;
}

BOOL Region::IsEmpty(const Graphics*) const {
  if (infinite_) return FALSE;
  const QRectF b = path_->boundingRect();
  // A shape without area, such as a rectangle of zero width, counts as empty even though its path
  // has elements.
  return path_->isEmpty() || b.width() <= 0 || b.height() <= 0;
}

BOOL Region::IsInfinite(const Graphics*) const { return infinite_; }

BOOL Region::IsVisible(REAL x, REAL y, const Graphics*) const {
  // The flag is tested first, so points beyond the large finite rectangle are also inside an
  // infinite region.
  return infinite_ || path_->contains(QPointF(x, y));
}

BOOL Region::Equals(const Region* r, const Graphics*) const {
  if (!r) return FALSE;
  // Must precede the Xor, which would replace an infinite region with the large rectangle and find
  // it equal to a finite region of that size.
  if (infinite_ || r->infinite_) return infinite_ == r->infinite_;
  // Works on a copy, as Xor changes its target. Two regions are equal when no area belongs to just
  // one of them, however differently their outlines are built.
  Region x(*this);
  x.Xor(r);
  return x.IsEmpty();
}

}  // namespace Gdiplus
