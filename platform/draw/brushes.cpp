// Brushes and pens of the drawing layer.
#include <algorithm>
#include <cmath>

#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>

#include "platform/draw/qt_bridge.h"

namespace Gdiplus {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Directions sampled around the full turn for a path gradient, about 0.18 degrees apart.
constexpr int kRayCount = 2048;

// The difference is computed as int, so falling values work too: 200 to 100 at 0.25 gives 175. t
// must lie in 0 to 1 for the result to fit a byte.
BYTE Lerp(BYTE a, BYTE b, double t) { return BYTE(std::lround(a + (b - a) * t)); }

}  // namespace

// ---------------------------------------------------------------- linear gradient

// The gradient line crosses the rectangle's centre in the direction of the
// angle; its ends are where the rectangle's extreme corners project, so the
// whole rectangle spans colour 1 to colour 2. A scalable angle is meant for a
// square and stretched with the rectangle.
LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                                         REAL angle, BOOL isAngleScalable)
    : Brush(BrushTypeLinearGradient), rect_(rect), c1_(c1), c2_(c2) {
  const double r = angle * kPi / 180.0;
  double dx = std::cos(r), dy = std::sin(r);
  // At 45 degrees in a 200 by 100 rectangle the direction becomes (0.447, 0.894), at right angles
  // to the diagonal from bottom left to top right, so both those corners get the middle colour. An
  // empty side is left out, as it would divide by zero.
  if (isAngleScalable && rect.Width != 0 && rect.Height != 0) {
    dx /= rect.Width;
    dy /= rect.Height;
    const double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
  }
  const double cx = rect.X + rect.Width / 2.0, cy = rect.Y + rect.Height / 2.0;
  // Half the length of the rectangle's projection on the direction; the absolute values make it
  // hold for any quadrant. At angle 0 and width 100 it is 50, so the line runs from the left edge
  // to the right one.
  const double reach = (std::fabs(rect.Width * dx) + std::fabs(rect.Height * dy)) / 2.0;
  start_ = PointF(REAL(cx - dx * reach), REAL(cy - dy * reach));
  end_ = PointF(REAL(cx + dx * reach), REAL(cy + dy * reach));
}

namespace {

// The angle of a gradient mode; the diagonals run corner to corner.
REAL ModeAngle(LinearGradientMode mode) {
  switch (mode) {
    case LinearGradientModeVertical: return 90;
    case LinearGradientModeForwardDiagonal: return 45;
    case LinearGradientModeBackwardDiagonal: return 135;
    case LinearGradientModeHorizontal: break;
  }
  // Horizontal, and any value outside the enumeration, gives 0.
  return 0;
}

}  // namespace

// Only the diagonals ask for scaling; for the horizontal and vertical modes it would make no
// difference to the direction.
LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(rect, c1, c2, ModeAngle(mode),
                          mode == LinearGradientModeForwardDiagonal ||
                              mode == LinearGradientModeBackwardDiagonal) {}

// The points are the ends of the gradient line as they stand. The rectangle is just their bounding
// box and has no width or height when the line is vertical or horizontal.
LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1,
                                         const Color& c2)
    : Brush(BrushTypeLinearGradient),
      rect_(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::fabs(p2.X - p1.X),
            std::fabs(p2.Y - p1.Y)),
      c1_(c1), c2_(c2), start_(p1), end_(p2) {}

Status LinearGradientBrush::SetWrapMode(WrapMode m) {
  if (m == WrapModeClamp) return InvalidParameter;  // as GDI+ answers
  wrap_ = m;
  return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
  if (!colors) return InvalidParameter;
  colors[0] = c1_;
  colors[1] = c2_;
  return Ok;
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
  c1_ = c1;
  c2_ = c2;
  return Ok;
}

// ---------------------------------------------------------------- path gradient

PathGradientBrush::PathGradientBrush(const GraphicsPath* path)
    : Brush(BrushTypePathGradient) {
  // A refused path leaves the boundary empty and the error in status_.
  if (!path || path->GetPointCount() < 2) { status_ = InvalidParameter; return; }
  // Flattens a copy, so the caller's path keeps its curves. The boundary code below works with
  // straight edges only.
  GraphicsPath flat(*path);
  flat.Flatten(nullptr, 0.1f);
  boundary_ = flat.points();
  prepare();
}

PathGradientBrush::PathGradientBrush(const PointF* points, INT count)
    : Brush(BrushTypePathGradient) {
  if (!points || count < 2) { status_ = InvalidParameter; return; }
  boundary_.assign(points, points + count);
  prepare();
}

// The default centre is the centroid of the boundary's area (of its points
// when the area is 0).
void PathGradientBrush::prepare() {
  double a = 0, cx = 0, cy = 0;
  const std::size_t n = boundary_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PointF& p = boundary_[i];
    // The index wraps, so the last point is joined to the first and the boundary counts as closed.
    const PointF& q = boundary_[(i + 1) % n];
    // The cross products add up to twice the signed area, hence the division by 3a below. The
    // square (0,0), (2,0), (2,2), (0,2) gives a = 8 and cx = 24, so the centre's x is 24 / 24 = 1.
    // The sign cancels, so the winding direction does not matter.
    const double cross = double(p.X) * q.Y - double(q.X) * p.Y;
    a += cross;
    cx += (p.X + q.X) * cross;
    cy += (p.Y + q.Y) * cross;
  }
  if (std::fabs(a) > 1e-9) {
    centerPoint_ = PointF(REAL(cx / (3 * a)), REAL(cy / (3 * a)));
  } else {
    for (const PointF& p : boundary_) { cx += p.X; cy += p.Y; }
    centerPoint_ = PointF(REAL(cx / double(n)), REAL(cy / double(n)));
  }
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, INT* count) {
  if (!colors || !count || *count <= 0 || *count > INT(boundary_.size())) return InvalidParameter;
  // All colours are compared before one is stored, so a refused call keeps the old surround
  // colour.
  for (INT i = 1; i < *count; ++i)
    if (!(colors[i] == colors[0])) return NotImplemented;  // one surround colour only
  surround_ = colors[0];
  return Ok;
}

Status PathGradientBrush::GetSurroundColors(Color* colors, INT* count) const {
  if (!colors || !count || *count < 1) return InvalidParameter;
  // Writes one entry however large the array is, and tells the caller so through count.
  colors[0] = surround_;
  *count = 1;
  return Ok;
}

Status PathGradientBrush::GetRectangle(RectF* r) const {
  if (!r || boundary_.empty()) return InvalidParameter;
  REAL l = boundary_[0].X, t = boundary_[0].Y, rr = l, b = t;
  for (const PointF& p : boundary_) {
    l = std::min(l, p.X); rr = std::max(rr, p.X);
    t = std::min(t, p.Y); b = std::max(b, p.Y);
  }
  *r = RectF(l, t, rr - l, b - t);
  return Ok;
}

// The furthest crossing of the boundary by the ray from the centre.
double PathGradientBrush::rayDistance(double angle) const {
  const double ux = std::cos(angle), uy = std::sin(angle);
  const double cx = centerPoint_.X, cy = centerPoint_.Y;
  double best = 0;
  const std::size_t n = boundary_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double ax = boundary_[i].X - cx, ay = boundary_[i].Y - cy;
    const double bx = boundary_[(i + 1) % n].X - cx, by = boundary_[(i + 1) % n].Y - cy;
    const double ex = bx - ax, ey = by - ay;
    // Solves s·u = a + t·e, with a and e the edge's start and direction relative to the centre.
    // For the ray (1,0) and the edge from (5,-5) to (5,5), den is 10, s is 5 and t is 0.5. A den
    // near 0 means that ray and edge are parallel.
    const double den = ux * ey - uy * ex;
    if (std::fabs(den) < 1e-12) continue;
    const double s = (ax * ey - ay * ex) / den;  // distance along the ray
    const double t = (ax * uy - ay * ux) / den;  // position along the edge
    // Crossings behind the centre are dropped. The small tolerance on t keeps a ray through a
    // corner from slipping between the two edges that meet there. A concave boundary can be
    // crossed several times, and the largest distance wins.
    if (s > 0 && t >= -1e-9 && t <= 1 + 1e-9) best = std::max(best, s);
  }
  return best;
}

double PathGradientBrush::boundaryDistance(double ux, double uy) const {
  // The table is filled on first use, so that colouring a pixel need not walk all edges. Its
  // distances belong to the present boundary and centre; after a change to either it has to be
  // emptied to be built anew.
  if (rays_.empty()) {
    rays_.resize(kRayCount + 1);
    for (int k = 0; k < kRayCount; ++k) rays_[k] = rayDistance(2 * kPi * k / kRayCount);
    // The extra entry repeats the first, so that interpolation past the last direction runs on
    // into angle 0.
    rays_[kRayCount] = rays_[0];
  }
  double a = std::atan2(uy, ux);
  // atan2 answers from -π to π, while the table runs from 0 to 2π.
  if (a < 0) a += 2 * kPi;
  const double pos = a / (2 * kPi) * kRayCount;
  // Rounding can bring pos up to 2048; the limit keeps k + 1 inside the table. An angle of 1
  // degree gives pos 5.69, a blend of entries 5 and 6.
  const int k = std::min(int(pos), kRayCount - 1);
  const double f = pos - k;
  return rays_[k] * (1 - f) + rays_[k + 1] * f;
}

// The colour depends on where the point lies between the focus path and the boundary on its own
// ray from the centre: the centre colour up to the focus path, the surround colour from the
// boundary outwards, and a linear blend between them.
ARGB PathGradientBrush::ColorAt(REAL x, REAL y) const {
  const double vx = x - centerPoint_.X, vy = y - centerPoint_.Y;
  const double r = std::hypot(vx, vy);
  // At the centre itself there is no direction to divide out.
  if (r < 1e-9) return center_.GetValue();
  const double ux = vx / r, uy = vy / r;
  const double outer = boundaryDistance(ux, uy);
  // The focus path is the boundary scaled about the centre: along u it lies
  // where the unscaled boundary lies along S⁻¹u, scaled back by S.
  double inner = 0;
  if (focusX_ > 0 && focusY_ > 0) {
    // With the boundary 10 away and both focus scales 0.5, u = (1,0) becomes w = (2,0) of length
    // 2, and the focus path lies at 10 / 2 = 5.
    const double wx = ux / focusX_, wy = uy / focusY_, wl = std::hypot(wx, wy);
    inner = boundaryDistance(wx / wl, wy / wl) / wl;
  }
  // With outer 10 and inner 5, a distance of 7.5 gives 0.5. When the focus path reaches or passes
  // the boundary there is no band to blend over, and the colour switches at the boundary instead.
  double t = 1;
  if (outer > inner) t = std::clamp((r - inner) / (outer - inner), 0.0, 1.0);
  else if (r < outer) t = 0;
  const Color a = center_, b = surround_;
  // Alpha is blended like the other channels, each on its own.
  return Color::MakeARGB(Lerp(a.GetA(), b.GetA(), t), Lerp(a.GetR(), b.GetR(), t),
                         Lerp(a.GetG(), b.GetG(), t), Lerp(a.GetB(), b.GetB(), t));
}

// ---------------------------------------------------------------- texture

namespace {

// The tile a wrap mode repeats: the image, mirrored copies beside it.
QImage WrapTile(const QImage& img, WrapMode wrap) {
  const bool fx = wrap == WrapModeTileFlipX || wrap == WrapModeTileFlipXY;
  const bool fy = wrap == WrapModeTileFlipY || wrap == WrapModeTileFlipXY;
  if (!fx && !fy) return img;
  QImage tile(img.width() * (fx ? 2 : 1), img.height() * (fy ? 2 : 1), img.format());
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x) {
      // In a tile from an image 4 wide, columns 4 to 7 read columns 3 to 0, so the edge column
      // appears twice at the fold and the repeated tiles join without a jump.
      const int sx = x < img.width() ? x : 2 * img.width() - 1 - x;
      const int sy = y < img.height() ? y : 2 * img.height() - 1 - y;
      tile.setPixel(x, y, img.pixel(sx, sy));
    }
  return tile;
}

}  // namespace

// A null image passes an empty rectangle on, and the other constructor turns it down.
TextureBrush::TextureBrush(Image* image, WrapMode wrap)
    : TextureBrush(image, wrap,
                   image ? RectF(0, 0, REAL(image->GetWidth()), REAL(image->GetHeight())) : RectF()) {}

TextureBrush::TextureBrush(Image* image, WrapMode wrap, const RectF& src)
    : Brush(BrushTypeTextureFill), texture_(std::make_unique<QImage>()), wrap_(wrap) {
  // texture_ already holds an empty image here, so copying a refused brush still finds something
  // to copy.
  if (!image || src.Width <= 0 || src.Height <= 0) { status_ = InvalidParameter; return; }
  // The brush takes its own copy of the pixels. A fractional rectangle is widened to whole pixels:
  // x 0.5 with width 2 takes columns 0 to 2.
  const QImage part = image->qimage()
                          .copy(QRectF(src.X, src.Y, src.Width, src.Height).toAlignedRect())
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  *texture_ = WrapTile(part, wrap);
}

TextureBrush::TextureBrush(const TextureBrush& o)
    : Brush(o), texture_(std::make_unique<QImage>(*o.texture_)), wrap_(o.wrap_),
      transform_(o.transform_) {}

TextureBrush::~TextureBrush() = default;

Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  // Works on a copy of the transform and stores the result; order decides on which side of the
  // existing transform the shift is applied.
  Matrix m(transform_);
  m.Translate(dx, dy, order);
  transform_ = m.transform();
  return Ok;
}

// ---------------------------------------------------------------- pens

Pen::Pen(const Color& color, REAL width, Unit unit) : color_(color), width_(width), unit_(unit) {}

Pen::Pen(const Brush* brush, REAL width, Unit unit) : width_(width), unit_(unit) {
  // A pen without a brush keeps its default colour and carries the error in status_.
  if (!brush) { status_ = InvalidParameter; return; }
  SetBrush(brush);
}

// Clones the brush, so that each pen owns its own. The members are listed by hand, so a new one
// must be added here or copies will lose it.
Pen::Pen(const Pen& o)
    : color_(o.color_), brush_(o.brush_ ? o.brush_->Clone() : nullptr), width_(o.width_),
      unit_(o.unit_), dashStyle_(o.dashStyle_), customDash_(o.customDash_),
      dashOffset_(o.dashOffset_), dashCap_(o.dashCap_), join_(o.join_),
      miterLimit_(o.miterLimit_), startCap_(o.startCap_), endCap_(o.endCap_), status_(o.status_) {}

Pen::~Pen() = default;

Status Pen::SetColor(const Color& c) {
  color_ = c;
  // A pen draws with its brush if it has one, and otherwise with its colour; an old brush left in
  // place would hide the new colour.
  brush_.reset();
  return Ok;
}

Status Pen::SetBrush(const Brush* b) {
  if (!b) return InvalidParameter;
  // A solid brush is reduced to its colour, so brush_ only ever holds the other kinds. Those are
  // cloned, and the caller keeps ownership of b.
  if (b->GetType() == BrushTypeSolidColor) {
    static_cast<const SolidBrush*>(b)->GetColor(&color_);
    brush_.reset();
  } else {
    brush_.reset(b->Clone());
  }
  return Ok;
}

Status Pen::SetDashStyle(DashStyle s) {
  // The custom style can be chosen before a pattern is set; the pattern is then empty and ToQPen
  // draws a solid line.
  if (s < DashStyleSolid || s > DashStyleCustom) return InvalidParameter;
  dashStyle_ = s;
  return Ok;
}

Status Pen::SetDashPattern(const REAL* pattern, INT count) {
  if (!pattern || count <= 0) return InvalidParameter;
  // Each length is checked before the pen changes, so a refused pattern leaves the old one and its
  // style in force.
  for (INT i = 0; i < count; ++i)
    if (pattern[i] <= 0) return InvalidParameter;
  customDash_.assign(pattern, pattern + count);
  dashStyle_ = DashStyleCustom;
  return Ok;
}

Status Pen::GetDashPattern(REAL* pattern, INT count) const {
  const auto p = dashPattern();
  // The array must hold the whole pattern. A solid pen has an empty one, and the call then
  // succeeds without writing.
  if (!pattern || count < INT(p.size())) return InvalidParameter;
  std::copy(p.begin(), p.end(), pattern);
  return Ok;
}

// GDI+'s patterns: dash 3 on 1 off, dot 1 on 1 off, in multiples of the width.
std::vector<REAL> Pen::dashPattern() const {
  switch (dashStyle_) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return customDash_;
    case DashStyleSolid: break;
  }
  return {};
}

Status Pen::SetStartCap(LineCap c) { startCap_ = c; return Ok; }
Status Pen::SetEndCap(LineCap c) { endCap_ = c; return Ok; }
Status Pen::SetLineCap(LineCap start, LineCap end, DashCap dash) {
  startCap_ = start;
  endCap_ = end;
  dashCap_ = dash;
  return Ok;
}

Status Pen::SetAlignment(PenAlignment a) {
  return a == PenAlignmentCenter ? Ok : NotImplemented;  // inset pens are not drawn inset
}

}  // namespace Gdiplus

namespace kn::draw {

// Translates a brush for Qt. Path gradients and hatches answer false and leave *out alone, so the
// caller has to handle them separately.
bool ToQBrush(const Brush& brush, QBrush* out) {
  switch (brush.GetType()) {
    case BrushTypeSolidColor: {
      Color c;
      static_cast<const SolidBrush&>(brush).GetColor(&c);
      *out = QBrush(ToQColor(c));
      return true;
    }
    case BrushTypeLinearGradient: {
      const auto& lg = static_cast<const LinearGradientBrush&>(brush);
      Color cs[2];
      lg.GetLinearColors(cs);
      QLinearGradient g(lg.start().X, lg.start().Y, lg.end().X, lg.end().Y);
      g.setColorAt(0, ToQColor(cs[0]));
      g.setColorAt(1, ToQColor(cs[1]));
      // Plain tiling starts again at colour 1 beyond the end of the line; the flip modes run back
      // from colour 2 to colour 1.
      g.setSpread(lg.GetWrapMode() == WrapModeTile ? QGradient::RepeatSpread
                                                   : QGradient::ReflectSpread);
      *out = QBrush(g);
      return true;
    }
    case BrushTypeTextureFill: {
      const auto& tb = static_cast<const TextureBrush&>(brush);
      QBrush b(tb.texture());
      b.setTransform(tb.transform());
      *out = b;
      return true;
    }
    case BrushTypePathGradient:
    case BrushTypeHatchFill:
      break;
  }
  return false;
}

// Translates a pen for Qt, and answers false without touching *out when its brush has no Qt
// counterpart.
bool ToQPen(const Pen& pen, QPen* out) {
  QBrush brush;
  if (pen.GetBrush()) {
    if (!ToQBrush(*pen.GetBrush(), &brush)) return false;
  } else {
    Color c;
    pen.GetColor(&c);
    brush = QBrush(ToQColor(c));
  }
  // A negative width counts as 0, which Qt draws as a line one pixel wide whatever the transform.
  QPen q(brush, std::max(0.0f, pen.GetWidth()));
  // A width in pixels is not scaled by the painter's transform.
  q.setCosmetic(pen.GetUnit() == UnitPixel);
  auto cap = [](LineCap c) {
    switch (c & 0x0F) {
      case LineCapSquare: return Qt::SquareCap;
      case LineCapRound: return Qt::RoundCap;
      default: return Qt::FlatCap;
    }
  };
  // Qt has one cap for both ends: a round or square end wins over a flat one.
  const LineCap s = (pen.GetStartCap() & 0x10) ? LineCapFlat : pen.GetStartCap();
  // Caps with bit 0x10, the anchors, count as flat. Without this test the mask above would turn
  // the square anchor 0x11 into a square cap.
  const LineCap e = (pen.GetEndCap() & 0x10) ? LineCapFlat : pen.GetEndCap();
  // The start cap is preferred when both ends have one: round at the start and square at the end
  // gives round.
  q.setCapStyle(cap(s) != Qt::FlatCap ? cap(s) : cap(e));
  switch (pen.GetLineJoin()) {
    case LineJoinBevel: q.setJoinStyle(Qt::BevelJoin); break;
    case LineJoinRound: q.setJoinStyle(Qt::RoundJoin); break;
    case LineJoinMiterClipped: q.setJoinStyle(Qt::MiterJoin); break;
    // Past the miter limit this join falls back to a bevel, while Qt::MiterJoin cuts the point off
    // at the limit.
    case LineJoinMiter: q.setJoinStyle(Qt::SvgMiterJoin); break;
  }
  q.setMiterLimit(pen.miterLimit());
  const auto dashes = pen.dashPattern();
  if (!dashes.empty()) {
    QList<qreal> pattern(dashes.begin(), dashes.end());
    // An odd pattern is doubled: 3, 1, 2 becomes 3, 1, 2, 3, 1, 2, with dashes and gaps changing
    // places in the second half.
    if (pattern.size() % 2) pattern.append(pattern);  // Qt needs on/off pairs
    // Both sides measure dashes in multiples of the pen width, so the numbers pass unchanged.
    q.setDashPattern(pattern);
    q.setDashOffset(pen.GetDashOffset());
    // Qt caps every dash with the line cap; the dash cap is the one to use
    // there (a round or square line cap would close the gaps), so the line's
    // own end caps are not drawn on dashed lines.
    q.setCapStyle(pen.GetDashCap() == DashCapRound ? Qt::RoundCap : Qt::FlatCap);
  }
  *out = q;
  return true;
}

}  // namespace kn::draw
