// The Graphics surface: state, transform, clip and drawing on a QPainter.
#include <algorithm>
#include <cmath>
#include <deque>

#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include "platform/codepage.h"
#include "platform/draw/qt_bridge.h"

namespace Gdiplus {

namespace {

// Turns a caller's text into an owned string: null gives an empty one, a negative length means the
// text ends at its terminator, and otherwise exactly length units are taken, embedded zeros
// included.
std::u16string WideText(const WCHAR* text, INT length) {
  if (!text) return {};
  if (length < 0) return std::u16string(text);
  return std::u16string(text, std::size_t(length));
}

// A path all of whose corners are corners of its bounding box is that box.
bool IsRectanglePath(const QPainterPath& p, QRectF* rect) {
  const QRectF b = p.boundingRect();
  if (p.elementCount() > 6) return false;
  for (int i = 0; i < p.elementCount(); ++i) {
    const QPainterPath::Element e = p.elementAt(i);
    if (e.isCurveTo()) return false;
    if ((e.x != b.left() && e.x != b.right()) || (e.y != b.top() && e.y != b.bottom())) return false;
  }
  *rect = b;
  return true;
}

// Colours an image through a 5×5 matrix: (r, g, b, a, 1) · m, each in 0..1.
QImage ApplyColorMatrix(const QImage& src, const ColorMatrix& cm) {
  // ARGB32 holds colours not multiplied by alpha, so each channel enters the matrix at its own
  // value even in translucent pixels.
  QImage img = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // All the inputs are read before the pixel is overwritten, because each result channel may
      // depend on every source channel.
      const float in[5] = {qRed(line[x]) / 255.0f, qGreen(line[x]) / 255.0f,
                           qBlue(line[x]) / 255.0f, qAlpha(line[x]) / 255.0f, 1.0f};
      int out[4];
      for (int c = 0; c < 4; ++c) {
        float v = 0;
        for (int r = 0; r < 5; ++r) v += in[r] * cm.m[r][c];
        // Sums outside 0..1 are clamped before scaling, so an offset can saturate a channel but
        // never wrap it round.
        out[c] = int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      }
      line[x] = qRgba(out[0], out[1], out[2], out[3]);
    }
  }
  return img;
}

}  // namespace

// The part of the surface that is copied whole by Save and put back by Restore.
struct Graphics::State {
  QTransform world;
  // Kept in device coordinates, so a later change of the world transform does not move a clip that
  // is already set.
  Region clip;  // device coordinates
};

// One entry of the Save stack: the state plus the drawing modes kept directly in Graphics. The
// device limit is not among them, so Restore leaves it as it is.
struct Graphics::Saved {
  GraphicsState id;
  State state;
  SmoothingMode smoothing;
  TextRenderingHint textHint;
  PixelOffsetMode pixelOffset;
  InterpolationMode interpolation;
  CompositingMode compositing;
};

Graphics::Graphics(QImage* image) { init(image, nullptr); }
Graphics::Graphics(QPaintDevice* device) { init(device, nullptr); }
// A borrowed painter also supplies the device, which is needed for sizes, resolution and text
// layout.
Graphics::Graphics(QPainter* painter) { init(painter ? painter->device() : nullptr, painter); }
Graphics::Graphics(Image* image) { init(image ? &image->qimage() : nullptr, nullptr); }

// Common to all constructors. Either a painter is borrowed from the caller or one is opened on the
// device; if neither yields an active painter, painter_ stays null and the drawing methods answer
// with status_.
void Graphics::init(QPaintDevice* device, QPainter* borrowed) {
  // Made before anything can fail, since the state, transform and clip methods dereference it
  // without a check, even on a surface that has no painter.
  state_ = std::make_unique<State>();
  device_ = device;
  if (borrowed) {
    painter_ = borrowed;
    // Paired with the restore in the destructor: transform, clip, hints and pen are changed freely
    // in between, and the caller gets its own settings back.
    painter_->save();
  } else if (device && device->width() > 0 && device->height() > 0) {
    ownPainter_ = std::make_unique<QPainter>(device);
    painter_ = ownPainter_.get();
  }
  if (!painter_ || !painter_->isActive()) {
    painter_ = nullptr;
    status_ = InvalidParameter;
  }
}

// An own painter is ended, which completes the drawing on its device. A borrowed one is only
// restored and stays active for its owner.
Graphics::~Graphics() {
  if (!painter_) return;
  if (ownPainter_) ownPainter_->end();
  else painter_->restore();
}

// ---------------------------------------------------------------- state

Status Graphics::SetSmoothingMode(SmoothingMode m) {
  // The range check relies on the modes being consecutive enumerators. A rejected value leaves the
  // current mode in place; an accepted one reaches the painter at the next preparedPainter call.
  if (m < SmoothingModeDefault || m > SmoothingModeAntiAlias) return InvalidParameter;
  smoothing_ = m;
  return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint h) {
  // Later only the two single-bit hints turn text antialiasing off; the other accepted values all
  // turn it on.
  if (h < TextRenderingHintSystemDefault || h > TextRenderingHintClearTypeGridFit)
    return InvalidParameter;
  textHint_ = h;
  return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode m) {
  // The mode takes effect through deviceTransform, and there only while antialiasing is on.
  if (m < PixelOffsetModeDefault || m > PixelOffsetModeHalf) return InvalidParameter;
  pixelOffset_ = m;
  return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode m) {
  // The stored mode is reduced to one choice when drawing: nearest neighbour samples plainly,
  // every other mode samples smoothly.
  if (m < InterpolationModeDefault || m > InterpolationModeHighQualityBicubic)
    return InvalidParameter;
  interpolation_ = m;
  return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode m) {
  if (m != CompositingModeSourceOver && m != CompositingModeSourceCopy) return InvalidParameter;
  compositing_ = m;
  return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality q) {
  // Qt blends in one quality; the request is accepted as a hint.
  return q < CompositingQualityDefault || q > CompositingQualityAssumeLinear ? InvalidParameter
                                                                              : Ok;
}

Status Graphics::SetPageUnit(Unit u) {
  // Nothing is stored: only the units that equal one device pixel here are accepted, which is what
  // lets TransformPoints treat page and device space as one.
  return u == UnitPixel || u == UnitDisplay ? Ok : NotImplemented;
}

// Without a device the usual 96 dots per inch is reported.
REAL Graphics::GetDpiX() const { return device_ ? REAL(device_->logicalDpiX()) : 96.0f; }
REAL Graphics::GetDpiY() const { return device_ ? REAL(device_->logicalDpiY()) : 96.0f; }

// Pushes a full copy of the state and returns its id. Ids only count upwards, so the id of an
// entry that has been dropped does not come to name a newer one.
GraphicsState Graphics::Save() {
  const GraphicsState id = nextSaveId_++;
  saved_.push_back(
      Saved{id, *state_, smoothing_, textHint_, pixelOffset_, interpolation_, compositing_});
  return id;
}

// Returns to the entry with this id and drops it together with everything saved after it. After
// saves a, b and c, restoring b removes b and c; c is then InvalidParameter, while a can still be
// restored.
Status Graphics::Restore(GraphicsState id) {
  const auto it = std::find_if(saved_.begin(), saved_.end(),
                               [&](const Saved& s) { return s.id == id; });
  if (it == saved_.end()) return InvalidParameter;
  *state_ = it->state;
  smoothing_ = it->smoothing;
  textHint_ = it->textHint;
  pixelOffset_ = it->pixelOffset;
  interpolation_ = it->interpolation;
  compositing_ = it->compositing;
  // Must come after the copies above, because erasing invalidates the iterator.
  saved_.erase(it, saved_.end());
  // The painter still holds the clip of the state just left, so it has to be set again before the
  // next draw.
  clipDirty_ = true;
  return Ok;
}

// ---------------------------------------------------------------- transform

Status Graphics::SetTransform(const Matrix* m) {
  if (!m) return InvalidParameter;
  state_->world = m->transform();
  return Ok;
}

Status Graphics::GetTransform(Matrix* m) const {
  if (!m) return InvalidParameter;
  // Gives the plain world transform, without the half-pixel shift that deviceTransform may add.
  m->setTransform(state_->world);
  return Ok;
}

Status Graphics::ResetTransform() {
  state_->world.reset();
  return Ok;
}

// As in the three methods below, the work is done on a Matrix copy that is then stored back, so
// the order argument means the same for all. In a world scaled by 2, a translation by 10 moves
// drawing 20 pixels when prepended and 10 when appended.
Status Graphics::MultiplyTransform(const Matrix* m, MatrixOrder order) {
  if (!m) return InvalidParameter;
  Matrix w(state_->world);
  w.Multiply(m, order);
  state_->world = w.transform();
  return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  Matrix w(state_->world);
  w.Translate(dx, dy, order);
  state_->world = w.transform();
  return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  Matrix w(state_->world);
  w.Scale(sx, sy, order);
  state_->world = w.transform();
  return Ok;
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
  Matrix w(state_->world);
  w.Rotate(angle, order);
  state_->world = w.transform();
  return Ok;
}

// Converts the points in place. The world matrix leads from world to device, so it is used as it
// is in that direction and inverted for the way back.
Status Graphics::TransformPoints(CoordinateSpace dest, CoordinateSpace src, PointF* pts,
                                 INT count) {
  if (!pts || count <= 0) return InvalidParameter;
  // Pages are in pixels: page and device coordinates coincide.
  const bool srcWorld = src == CoordinateSpaceWorld, destWorld = dest == CoordinateSpaceWorld;
  // Either both are world or neither is, and page equals device, so the points are already right.
  if (srcWorld == destWorld) return Ok;
  Matrix m(state_->world);
  // A world transform that flattens the plane, such as a scale by 0, has no inverse; the points
  // are then left untouched.
  if (destWorld && m.Invert() != Ok) return InvalidParameter;
  return m.TransformPoints(pts, count);
}

// Qt's pixel (i, j) covers [i, i+1) × [j, j+1); GDI+ centres its pixels on
// integer coordinates unless the offset mode says half. That matters only to
// anti-aliased drawing: aliased, both fill the pixels right and below.
QTransform Graphics::deviceTransform() const {
  const bool aa = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality;
  if (!aa || pixelOffset_ == PixelOffsetModeHalf || pixelOffset_ == PixelOffsetModeHighQuality)
    return state_->world;
  // The shift stands on the right of the product, so it is applied after the world transform and
  // stays half a device pixel at any scale. An antialiased line at x = 10 lands on 10.5, the
  // middle of pixel column 10.
  return state_->world * QTransform::fromTranslate(0.5, 0.5);
}

// ---------------------------------------------------------------- clip

Status Graphics::SetClip(const Region* region, CombineMode mode) {
  if (!region) return InvalidParameter;
  Region r(*region);
  const Matrix w(state_->world);
  r.Transform(&w);
  clipDirty_ = true;
  return state_->clip.Combine(&r, mode);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
  const Region r(rect);
  return SetClip(&r, mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
  if (!path) return InvalidParameter;
  const Region r(path);
  return SetClip(&r, mode);
}

// Both clips are in device coordinates already, so they combine without passing through either
// world transform.
Status Graphics::SetClip(const Graphics* g, CombineMode mode) {
  if (!g) return InvalidParameter;
  clipDirty_ = true;
  return state_->clip.Combine(&g->state_->clip, mode);
}

Status Graphics::ResetClip() {
  clipDirty_ = true;
  return state_->clip.MakeInfinite();
}

Status Graphics::TranslateClip(REAL dx, REAL dy) {
  // The offset is in world units: move by its device image.
  PointF v(dx, dy);
  // Transformed as a vector, so the translation of the world is left out: under a scale by 2 and a
  // shift by 100, an offset of 5 moves the clip by 10 pixels, not 110.
  Matrix(state_->world).TransformVectors(&v, 1);
  clipDirty_ = true;
  return state_->clip.Translate(v.X, v.Y);
}

// The reverse of SetClip: the stored device clip is copied out and taken back to world coordinates
// through the inverse transform.
Status Graphics::GetClip(Region* region) const {
  if (!region) return InvalidParameter;
  *region = state_->clip;
  Matrix inv(state_->world);
  if (inv.Invert() != Ok) return InvalidParameter;
  return region->Transform(&inv);
}

Status Graphics::GetClipBounds(RectF* rect) const {
  if (!rect) return InvalidParameter;
  Region r;
  GetClip(&r);
  return r.GetBounds(rect);
}

// Cuts a copy of the clip down to the device and the optional limit while all three are in device
// coordinates, and converts to world coordinates last.
Status Graphics::GetVisibleClipBounds(RectF* rect) const {
  if (!rect) return InvalidParameter;
  Region r(state_->clip);
  if (device_) r.Intersect(RectF(0, 0, REAL(device_->width()), REAL(device_->height())));
  if (limited_) r.Intersect(RectF(deviceLimit_));
  Matrix inv(state_->world);
  if (inv.Invert() != Ok) return InvalidParameter;
  r.Transform(&inv);
  return r.GetBounds(rect);
}

BOOL Graphics::IsClipEmpty() const { return state_->clip.IsEmpty(); }

// Tests in device space against the device, then the limit, then the clip. Left and top edges
// count as inside and right and bottom as outside: on a device 100 wide, 99.9 is visible and 100
// is not.
BOOL Graphics::IsVisible(REAL x, REAL y) const {
  const QPointF d = state_->world.map(QPointF(x, y));
  if (device_ && (d.x() < 0 || d.y() < 0 || d.x() >= device_->width() || d.y() >= device_->height()))
    return FALSE;
  if (limited_ && (d.x() < deviceLimit_.GetLeft() || d.y() < deviceLimit_.GetTop() ||
                   d.x() >= deviceLimit_.GetRight() || d.y() >= deviceLimit_.GetBottom()))
    return FALSE;
  return state_->clip.IsVisible(REAL(d.x()), REAL(d.y()));
}

// Sets a bound in device pixels that holds in addition to the clip; null removes it. It is kept
// apart from the clip, so SetClip and ResetClip cannot widen drawing beyond it.
void Graphics::LimitToDeviceRect(const Rect* rect) {
  limited_ = rect != nullptr;
  if (rect) deviceLimit_ = *rect;
  clipDirty_ = true;
}

// Hands the stored clip, narrowed by the device limit, to the painter. Called from preparedPainter
// only when clipDirty_ is set, so every method that changes the clip or the limit must set that
// flag.
void Graphics::applyClip() {
  // The painter reads clip shapes through its current transform. These are in device coordinates
  // already, so it must be the identity while they are set.
  painter_->setTransform(QTransform());
  const Region& clip = state_->clip;
  // Meaningful only while limited_ is set; every use below is guarded by it.
  const QRect limit(deviceLimit_.X, deviceLimit_.Y, deviceLimit_.Width, deviceLimit_.Height);
  QRectF rect;
  if (clip.IsInfinite()) {
    if (limited_) painter_->setClipRect(limit);
    else painter_->setClipping(false);
  } else if (clip.IsEmpty()) {
    // An empty clip needs a clip of no size. Switching clipping off, as for the infinite one,
    // would let everything through.
    painter_->setClipRect(QRect(0, 0, 0, 0));
  } else if (const QPainterPath path = clip.path(); IsRectanglePath(path, &rect)) {
    // A rectangular clip is passed as a rectangle, which the painter handles more cheaply than a
    // general path.
    painter_->setClipRect(limited_ ? rect.intersected(QRectF(limit)) : rect);
  } else {
    // With a limit, the rectangle replaces the old clip and the path then intersects it; without
    // one, the path itself must do the replacing.
    if (limited_) painter_->setClipRect(limit);
    painter_->setClipPath(path, limited_ ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  clipDirty_ = false;
}

// Every draw starts here, so that the painter's clip, transform, hints and composition mode match
// the stored state whatever the previous draw left behind. Pen and brush are up to the caller.
// Null means there is no painter.
QPainter* Graphics::preparedPainter(bool forText) {
  if (!painter_) return nullptr;
  if (clipDirty_) applyClip();
  // Text and images pass true and get the plain world transform; outlines and fills get the one
  // that may be shifted by half a pixel.
  painter_->setTransform(forText ? state_->world : deviceTransform());
  const bool aa = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality;
  painter_->setRenderHint(QPainter::Antialiasing, aa);
  painter_->setRenderHint(QPainter::TextAntialiasing,
                          textHint_ != TextRenderingHintSingleBitPerPixel &&
                              textHint_ != TextRenderingHintSingleBitPerPixelGridFit);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                          interpolation_ != InterpolationModeNearestNeighbor);
  painter_->setCompositionMode(compositing_ == CompositingModeSourceCopy
                                   ? QPainter::CompositionMode_Source
                                   : QPainter::CompositionMode_SourceOver);
  return painter_;
}

// ---------------------------------------------------------------- outlines

namespace {

// An anchor cap at the end of a figure: its tip or centre at end, pointing
// along dir, sized by the pen width.
QPainterPath AnchorShape(LineCap cap, QPointF end, QPointF dir, double w) {
  // The direction turned by a quarter, used for the width of the shapes.
  const QPointF n(-dir.y(), dir.x());
  QPainterPath p;
  switch (cap) {
    case LineCapArrowAnchor:
      p.moveTo(end);
      p.lineTo(end - 2 * w * dir + w * n);
      p.lineTo(end - 2 * w * dir - w * n);
      p.closeSubpath();
      break;
    case LineCapRoundAnchor: p.addEllipse(end, w, w); break;
    case LineCapSquareAnchor:
      p.moveTo(end + w * dir + w * n);
      p.lineTo(end + w * dir - w * n);
      p.lineTo(end - w * dir - w * n);
      p.lineTo(end - w * dir + w * n);
      p.closeSubpath();
      break;
    case LineCapDiamondAnchor:
      p.moveTo(end + w * dir);
      p.lineTo(end + w * n);
      p.lineTo(end - w * dir);
      p.lineTo(end - w * n);
      p.closeSubpath();
      break;
    // Other cap values give an empty path, which draws nothing.
    default: break;
  }
  return p;
}

}  // namespace

// Every outline method ends here. The line is drawn by Qt with a converted pen, and anchor caps,
// which Qt pens do not have, are then filled as separate shapes at the ends of open figures.
Status Graphics::strokePath(const Pen* pen, const GraphicsPath& path) {
  if (!pen) return InvalidParameter;
  if (!painter_) return status_;
  QPen qpen;
  if (!kn::draw::ToQPen(*pen, &qpen)) return NotImplemented;  // pen of a path-gradient brush
  QPainter* p = preparedPainter();
  p->setPen(qpen);
  p->setBrush(Qt::NoBrush);
  p->drawPath(path.toQPainterPath());

  // In the GDI+ enumeration the anchor caps share this bit; flat, square, round and triangle caps
  // do not have it.
  const bool startAnchor = pen->GetStartCap() & 0x10, endAnchor = pen->GetEndCap() & 0x10;
  if (!startAnchor && !endAnchor) return Ok;
  GraphicsPath flat(path);
  // Flattening turns curves into short chords, so the neighbouring point gives the direction in
  // which a curve arrives at its end.
  flat.Flatten();
  const auto& pts = flat.points();
  const auto& types = flat.types();
  // Pens thinner than 1 still get anchors sized as for a width of 1, so they stay visible.
  const double w = std::max(1.0f, pen->GetWidth());
  p->setPen(Qt::NoPen);
  // Anchors are filled with the pen's own brush and no outline, so they match the line and keep
  // their exact size.
  p->setBrush(qpen.brush());
  // Walks from the end point into the figure until a point differs from it, since coinciding
  // points give no direction. For (0,0), (0,0), (10,0) at the start, the first step has length 0
  // and the second gives (-1, 0), pointing out of the line. If all points coincide, nothing is
  // drawn.
  auto anchor = [&](LineCap cap, std::size_t at, int step, std::size_t stop) {
    const QPointF end(pts[at].X, pts[at].Y);
    // stop is the index of the figure's other end. Halting there keeps i + step inside the figure;
    // a step of -1 relies on unsigned wrap-around to give i - 1.
    for (std::size_t i = at; i != stop; i = std::size_t(long(i) + step)) {
      const QPointF q(pts[i + std::size_t(step)].X, pts[i + std::size_t(step)].Y);
      const QPointF d = end - q;
      const double len = std::hypot(d.x(), d.y());
      if (len > 1e-6) {
        p->drawPath(AnchorShape(cap, end, d / len, w));
        return;
      }
    }
  };
  // Splits the flattened points into figures s..e. A figure ends before the next start point, at a
  // point carrying the close flag, or at the last point.
  for (std::size_t s = 0; s < pts.size();) {
    std::size_t e = s;
    while (e + 1 < pts.size() && (types[e + 1] & PathPointTypePathTypeMask) != PathPointTypeStart &&
           !(types[e] & PathPointTypeCloseSubpath))
      ++e;
    // Closed figures have no ends, and a single point has no direction, so neither gets anchors.
    if (!(types[e] & PathPointTypeCloseSubpath) && e > s) {
      if (startAnchor) anchor(pen->GetStartCap(), s, 1, e);
      if (endAnchor) anchor(pen->GetEndCap(), e, -1, s);
    }
    s = e + 1;
  }
  return Ok;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  GraphicsPath path;
  path.AddLine(x1, y1, x2, y2);
  return strokePath(pen, path);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  // Checked here so that fewer than two points are reported rather than drawn as an empty path.
  if (!points || count < 2) return InvalidParameter;
  GraphicsPath path;
  path.AddLines(points, count);
  return strokePath(pen, path);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  GraphicsPath path;
  path.AddRectangle(RectF(x, y, w, h));
  return strokePath(pen, path);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  GraphicsPath path;
  path.AddEllipse(x, y, w, h);
  return strokePath(pen, path);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  GraphicsPath path;
  path.AddArc(x, y, w, h, start, sweep);
  return strokePath(pen, path);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  GraphicsPath path;
  path.AddPie(x, y, w, h, start, sweep);
  return strokePath(pen, path);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  GraphicsPath path;
  // A point list the path refuses is reported with the path's own status, before pen or painter
  // are looked at.
  if (const Status s = path.AddPolygon(points, count); s != Ok) return s;
  return strokePath(pen, path);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3,
                            const PointF& p4) {
  GraphicsPath path;
  path.AddBezier(p1, p2, p3, p4);
  return strokePath(pen, path);
}

Status Graphics::DrawBeziers(const Pen* pen, const PointF* points, INT count) {
  GraphicsPath path;
  if (const Status s = path.AddBeziers(points, count); s != Ok) return s;
  return strokePath(pen, path);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
  GraphicsPath path;
  if (const Status s = path.AddCurve(points, count, tension); s != Ok) return s;
  return strokePath(pen, path);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
  GraphicsPath path;
  if (const Status s = path.AddClosedCurve(points, count, tension); s != Ok) return s;
  return strokePath(pen, path);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!path) return InvalidParameter;
  return strokePath(pen, *path);
}

// ---------------------------------------------------------------- fills

Status Graphics::Clear(const Color& color) {
  if (!painter_) return status_;
  QPainter* p = preparedPainter();
  // The rectangle is in device pixels, so the world transform must not act on it.
  p->setTransform(QTransform());
  // Source mode writes the colour's alpha as well; clearing to a transparent colour therefore
  // empties the pixels instead of leaving them unchanged, whatever compositing mode is set.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(QRect(0, 0, device_->width(), device_->height()), kn::draw::ToQColor(color));
  return Ok;
}

// Every fill method ends here. Path gradients are computed pixel by pixel in fillPathGradient;
// other brushes are converted to a QBrush and left to the painter.
Status Graphics::fillPath(const Brush* brush, const GraphicsPath& path) {
  if (!brush) return InvalidParameter;
  if (!painter_) return status_;
  if (brush->GetLastStatus() != Ok) return brush->GetLastStatus();
  QPainter* p = preparedPainter();
  QPainterPath qpath = path.toQPainterPath();
  if (brush->GetType() == BrushTypePathGradient)
    return fillPathGradient(static_cast<const PathGradientBrush&>(*brush),
                            deviceTransform().map(qpath));
  QBrush qbrush;
  if (!kn::draw::ToQBrush(*brush, &qbrush)) return NotImplemented;  // hatch brushes
  if (brush->GetType() == BrushTypeTextureFill) {
    const auto& tb = static_cast<const TextureBrush&>(*brush);
    // A Qt texture brush repeats without end, so clamping is done by cutting the path down to the
    // single tile, placed by the brush's transform. A 16×16 texture without a transform fills only
    // 16×16 of a 100×100 rectangle.
    if (tb.GetWrapMode() == WrapModeClamp) {
      QPainterPath tile;
      tile.addRect(QRectF(tb.texture().rect()));
      qpath = qpath.intersected(tb.transform().map(tile));
    }
  }
  p->fillPath(qpath, qbrush);
  return Ok;
}

// The brush is evaluated at every device pixel the path covers, mapped back
// to world coordinates, and the result filled through the path.
Status Graphics::fillPathGradient(const PathGradientBrush& brush, const QPainterPath& devicePath) {
  // The work grows with the area of the box, so it is limited to pixels on the device and, below,
  // to the bounds of the clip.
  QRect box = devicePath.boundingRect().toAlignedRect() &
              QRect(0, 0, device_->width(), device_->height());
  if (!state_->clip.IsInfinite()) {
    RectF cb;
    state_->clip.GetBounds(&cb);
    box &= QRectF(cb.X, cb.Y, cb.Width, cb.Height).toAlignedRect();
  }
  if (box.isEmpty()) return Ok;
  bool invertible = false;
  // Inverts the same transform that mapped the path, half-pixel shift included, so colours and
  // outline stay aligned.
  const QTransform toWorld = deviceTransform().inverted(&invertible);
  if (!invertible) return InvalidParameter;
  QImage tex(box.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < box.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(tex.scanLine(y));
    for (int x = 0; x < box.width(); ++x) {
      // Sampled at pixel centres: with the box at x = 40, the first column is evaluated at device
      // x 40.5, which an unscaled antialiased world maps back to 40.
      const QPointF w = toWorld.map(QPointF(box.x() + x + 0.5, box.y() + y + 0.5));
      line[x] = qPremultiply(brush.ColorAt(REAL(w.x()), REAL(w.y())));
    }
  }
  QBrush qbrush(tex);
  // A texture starts at the origin by default. Moving it to the corner of the box puts each
  // computed pixel on the device pixel it was computed for.
  qbrush.setTransform(QTransform::fromTranslate(box.x(), box.y()));
  // The path is in device coordinates already; the world transform set by preparedPainter would be
  // applied a second time.
  painter_->setTransform(QTransform());
  painter_->fillPath(devicePath, qbrush);
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  GraphicsPath path;
  path.AddRectangle(RectF(x, y, w, h));
  return fillPath(brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  GraphicsPath path;
  path.AddEllipse(x, y, w, h);
  return fillPath(brush, path);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start,
                         REAL sweep) {
  GraphicsPath path;
  path.AddPie(x, y, w, h, start, sweep);
  return fillPath(brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode) {
  // The fill mode decides which parts count as inside where the outline crosses itself, so it has
  // to be given to the path itself.
  GraphicsPath path(mode);
  if (const Status s = path.AddPolygon(points, count); s != Ok) return s;
  return fillPath(brush, path);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count,
                                 FillMode mode, REAL tension) {
  GraphicsPath path(mode);
  if (const Status s = path.AddClosedCurve(points, count, tension); s != Ok) return s;
  return fillPath(brush, path);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!path) return InvalidParameter;
  return fillPath(brush, *path);
}

// Rebuilds the region's outline as a GraphicsPath so that it goes through fillPath like any other
// shape.
Status Graphics::FillRegion(const Brush* brush, const Region* region) {
  if (!region) return InvalidParameter;
  // Nothing to paint is a success, but a missing brush is still reported.
  if (region->IsEmpty()) return brush ? Ok : InvalidParameter;
  const QPainterPath qp = region->path();
  std::vector<PointF> pts;
  std::vector<BYTE> types;
  for (int i = 0; i < qp.elementCount(); ++i) {
    const QPainterPath::Element e = qp.elementAt(i);
    pts.push_back(PointF(REAL(e.x), REAL(e.y)));
    // Qt stores a cubic as one curve element and two data elements. All three become Bezier
    // points, which is the three-per-curve form that GDI+ paths use.
    types.push_back(e.isMoveTo() ? BYTE(PathPointTypeStart)
                                 : e.isLineTo() ? BYTE(PathPointTypeLine) : BYTE(PathPointTypeBezier));
  }
  // The fill rule is carried over, since a region with holes depends on it.
  const GraphicsPath path(pts.data(), types.data(), INT(pts.size()),
                          qp.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate);
  return fillPath(brush, path);
}

// ---------------------------------------------------------------- images

namespace {

// A part of a picture scaled to a size in device pixels, premultiplied, and
// what it was made from. Until `made`, the draw was asked only once.
struct ScaledCopy {
  qint64 key = 0;  // the picture's QImage::cacheKey()
  QRectF source;
  QSize size;
  // This and antialias are compared because the painter's hints influence the scaled pixels.
  bool smooth = false;
  bool antialias = false;
  bool made = false;
  QImage image;
};

// The largest scaled copy kept, in pixels, and how many each thread keeps.
constexpr qint64 kMostScaledCopyPixels = 2048 * 2048;
constexpr std::size_t kKeptScaledCopies = 8;

// Each thread's most recent scaled draws, the latest first.
thread_local std::deque<ScaledCopy> t_scaledCopies;

// A picture drawn scaled again and again at one place (a skin's background
// at every redraw of a panel) is scaled once: when the same part of the same
// pixels is drawn at the same size a second time, a premultiplied copy at the
// device size is made by the painter's own scaled draw onto transparent
// pixels, and from then on that copy is drawn unscaled, which gives the same
// pixels. Only for a plain scale and translation onto whole device pixels,
// while nothing paints on the picture and for pixels the picture owns. A
// change of the pixels changes the picture's cache key, so a copy of the
// old pixels is never found again. Answers whether it drew.
bool DrawScaledCopy(QPainter* p, const QImage& pixels, const QRectF& src, const QRectF& dst) {
  const QTransform t = p->transform();
  // Rotation, shear and perspective rank above TxScale. Mirrored scales have a negative factor and
  // are refused too, since the copy is made upright.
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return false;
  // An open painter, or a caller writing directly into its own memory, can change pixels without
  // giving the picture a new cache key, and the copy would then be stale.
  if (pixels.paintingActive() || kn::draw::HasCallerOwnedPixels(pixels)) return false;
  const QRectF device = t.mapRect(dst);
  // Allows for rounding in the transform: an edge at 9.9996 counts as 10, one at 10.4 does not.
  // All four edges are tested, so the size is whole as well.
  auto whole = [](qreal v) { return std::fabs(v - std::round(v)) < 1e-3; };
  if (!whole(device.left()) || !whole(device.top()) || !whole(device.right()) || !whole(device.bottom())) {
    return false;
  }
  const QSize size(int(std::lround(device.width())), int(std::lround(device.height())));
  // Unscaled draws are fast already.
  if (size.isEmpty() || qint64(size.width()) * size.height() > kMostScaledCopyPixels ||
      QSizeF(size) == src.size()) {
    return false;
  }
  const bool smooth = p->testRenderHint(QPainter::SmoothPixmapTransform);
  const bool antialias = p->testRenderHint(QPainter::Antialiasing);
  const qint64 key = pixels.cacheKey();
  auto found = std::find_if(t_scaledCopies.begin(), t_scaledCopies.end(), [&](const ScaledCopy& c) {
    return c.key == key && c.source == src && c.size == size && c.smooth == smooth && c.antialias == antialias;
  });
  if (found == t_scaledCopies.end()) {
    // First sighting: only the description is stored and the caller draws in the ordinary way, so
    // a picture drawn once costs no copy. Beyond eight entries the one unused longest goes; nine
    // different draws in strict rotation would therefore never match.
    t_scaledCopies.push_front({key, src, size, smooth, antialias, false, QImage()});
    if (t_scaledCopies.size() > kKeptScaledCopies) t_scaledCopies.pop_back();
    return false;
  }
  if (found != t_scaledCopies.begin()) {
    // Moved out first, because erase and push_front both invalidate found. Putting the entry in
    // front keeps the deque ordered by last use.
    ScaledCopy latest = std::move(*found);
    t_scaledCopies.erase(found);
    t_scaledCopies.push_front(std::move(latest));
  }
  ScaledCopy& copy = t_scaledCopies.front();
  if (!copy.made) {
    copy.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    copy.image.fill(Qt::transparent);
    QPainter scaler(&copy.image);
    scaler.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    scaler.setRenderHint(QPainter::Antialiasing, antialias);
    // Scales from the original with the hints of the real draw. The target begins at (0, 0), as
    // the position is applied only when the copy is drawn.
    scaler.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), pixels, src);
    // Ends painting on the copy before it is read as a source below.
    scaler.end();
    copy.made = true;
  }
  // Unscaled at whole pixels, antialiasing and smooth sampling change
  // nothing, and without them the painter takes its straight copy road.
  // The next draw prepares the painter's transform and hints again.
  p->setTransform(QTransform());
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p->drawImage(QPoint(int(std::lround(device.left())), int(std::lround(device.top()))), copy.image);
  return true;
}

}  // namespace

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image) return InvalidParameter;
  // At the image's physical size, as GDI+ does: pixels scaled by 96 / its dpi.
  const REAL sx = 96.0f / std::max(1.0f, image->GetHorizontalResolution());
  const REAL sy = 96.0f / std::max(1.0f, image->GetVerticalResolution());
  const REAL w = REAL(image->GetWidth()), h = REAL(image->GetHeight());
  // Resolutions within about one percent of 96 count as 96, so an image at 96.012 keeps its exact
  // pixel size and is not resampled. At 192 dpi the factor is 0.5, and 200 pixels are drawn 100
  // wide.
  const bool native = std::fabs(sx - 1) < 0.01f && std::fabs(sy - 1) < 0.01f;
  return DrawImage(image, RectF(x, y, native ? w : w * sx, native ? h : h * sy), 0, 0, w, h,
                   UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
  if (!image) return InvalidParameter;
  return DrawImage(image, RectF(x, y, w, h), 0, 0, REAL(image->GetWidth()),
                   REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcw,
                           REAL srch, Unit srcUnit) {
  // The destination takes the size of the source part, so the part is drawn unscaled in world
  // units.
  return DrawImage(image, RectF(x, y, srcw, srch), srcx, srcy, srcw, srch, srcUnit);
}

// The other DrawImage overloads end here. With a colour matrix the needed part is recoloured at
// every draw; otherwise DrawScaledCopy is tried first and the painter scales if it declines.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw,
                           REAL srch, Unit srcUnit, const ImageAttributes* attributes) {
  if (!image || image->qimage().isNull()) return InvalidParameter;
  if (srcUnit != UnitPixel) return NotImplemented;  // source rectangles in pixels only
  if (!painter_) return status_;
  QPainter* p = preparedPainter(true);
  const QRectF src(srcx, srcy, srcw, srch);
  QRectF dst(dest.X, dest.Y, dest.Width, dest.Height);
  // A negative width or height mirrors the image: its first column (row) stays
  // at dest.X (dest.Y) and the rest runs leftwards (upwards).
  if (dst.width() < 0 || dst.height() < 0) {
    const qreal sx = dst.width() < 0 ? -1 : 1, sy = dst.height() < 0 ? -1 : 1;
    // Combined in front of the world transform, with dst negated to match. For X = 100 and width
    // -50, dst becomes -100..-50, which the mirror takes to 100..50, so the first column stays at
    // 100.
    p->setTransform(QTransform::fromScale(sx, sy), true);
    dst = QRectF(sx * dst.x(), sy * dst.y(), std::fabs(dst.width()), std::fabs(dst.height()));
  }
  if (attributes && attributes->colorMatrix()) {
    // Only the whole pixels that the source rectangle touches are copied and recoloured, limited
    // to the image.
    const QRect part = src.toAlignedRect() & image->qimage().rect();
    const QImage recoloured = ApplyColorMatrix(image->qimage().copy(part), *attributes->colorMatrix());
    // The copy begins at the corner of part, so src moves with it: a source starting at 10.5 in a
    // part starting at 10 is read from 0.5.
    p->drawImage(dst, recoloured, src.translated(-part.topLeft()));
  } else if (!DrawScaledCopy(p, image->qimage(), src, dst)) {
    p->drawImage(dst, image->qimage(), src);
  }
  return Ok;
}

// Draws the bitmap pixel for pixel. Only the translation of the world is honoured; under a scale
// or rotation the answer is WrongState.
Status Graphics::DrawCachedBitmap(CachedBitmap* cached, INT x, INT y) {
  if (!cached || cached->GetLastStatus() != Ok) return InvalidParameter;
  if (!painter_) return status_;
  const QTransform& w = state_->world;
  if (w.type() > QTransform::TxTranslate) return WrongState;
  QPainter* p = preparedPainter(true);
  p->setTransform(QTransform());
  // The position is rounded to a whole pixel so that nothing is resampled: x = 10 with a shift of
  // 0.6 draws at 11.
  p->drawImage(QPointF(std::round(x + w.dx()), std::round(y + w.dy())), cached->qimage());
  return Ok;
}

// ---------------------------------------------------------------- text

Status Graphics::text(const std::u16string& str, const Font* font, const RectF& layout,
                      const StringFormat* format, const Brush* brush, bool fromPoint) {
  if (!font || !brush) return InvalidParameter;
  if (font->GetLastStatus() != Ok) return font->GetLastStatus();
  if (!painter_) return status_;
  QBrush qbrush;
  if (!kn::draw::ToQBrush(*brush, &qbrush)) return NotImplemented;  // path-gradient text
  const StringFormat& fmt = format ? *format : *StringFormat::GenericDefault();
  QPainter* p = preparedPainter(true);
  // The layout clip below is set directly on the painter without touching clipDirty_, so it must
  // be undone by the restore or it would cut later draws.
  p->save();
  // Qt colours text with the pen, so the brush is carried by the pen.
  p->setPen(QPen(qbrush, 0));
  // Text placed at a point gets a box of no size, which also rules out the clip below.
  const RectF box = fromPoint ? RectF(layout.X, layout.Y, 0, 0) : layout;
  // The rectangle is in world units and follows the painter's transform; intersecting keeps the
  // surface's own clip in force.
  if (!(fmt.GetFormatFlags() & StringFormatFlagsNoClip) && box.Width > 0 && box.Height > 0)
    p->setClipRect(QRectF(box.X, box.Y, box.Width, box.Height), Qt::IntersectClip);
  kn::draw::LayoutText(str, *font, box, fmt, device_, p, nullptr, nullptr, nullptr);
  p->restore();
  return Ok;
}

Status Graphics::DrawString(const WCHAR* str, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  if (!str) return InvalidParameter;
  return text(WideText(str, length), font, layout, format, brush, false);
}

Status Graphics::DrawString(const WCHAR* str, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
  return DrawString(str, length, font, origin, nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* str, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
  if (!str) return InvalidParameter;
  return text(WideText(str, length), font, RectF(origin.X, origin.Y, 0, 0), format, brush, true);
}

Status Graphics::DrawString(const char* str, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  if (!str) return InvalidParameter;
  // length counts bytes here. They are converted to UTF-16 first, so this text takes the same path
  // as wide text.
  const std::string_view bytes = length < 0 ? std::string_view(str) : std::string_view(str, std::size_t(length));
  return text(kn::Cp1252ToUtf16(bytes), font, layout, format, brush, false);
}

// Needs no painter, so text can be measured on a surface that cannot draw. bounds is required;
// fitted and lines may be null, as the overload taking a point passes them.
Status Graphics::measure(const std::u16string& str, const Font* font, const RectF& layout,
                         const StringFormat* format, bool fromPoint, RectF* bounds, INT* fitted,
                         INT* lines) const {
  if (!font || !bounds) return InvalidParameter;
  if (font->GetLastStatus() != Ok) return font->GetLastStatus();
  const StringFormat& fmt = format ? *format : *StringFormat::GenericDefault();
  const RectF box = fromPoint ? RectF(layout.X, layout.Y, 0, 0) : layout;
  kn::draw::LayoutText(str, *font, box, fmt, device_, nullptr, bounds, fitted, lines);
  return Ok;
}

Status Graphics::MeasureString(const WCHAR* str, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds, INT* fitted,
                               INT* lines) const {
  if (!str) return InvalidParameter;
  return measure(WideText(str, length), font, layout, format, false, bounds, fitted, lines);
}

Status Graphics::MeasureString(const WCHAR* str, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) const {
  if (!str) return InvalidParameter;
  return measure(WideText(str, length), font, RectF(origin.X, origin.Y, 0, 0), format, true,
                 bounds, nullptr, nullptr);
}

Status Graphics::MeasureString(const char* str, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds, INT* fitted,
                               INT* lines) const {
  if (!str) return InvalidParameter;
  const std::string_view bytes = length < 0 ? std::string_view(str) : std::string_view(str, std::size_t(length));
  return measure(kn::Cp1252ToUtf16(bytes), font, layout, format, false, bounds, fitted, lines);
}

// ---------------------------------------------------------------- startup

Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput*) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = 1;
  return QGuiApplication::instance() ? Ok : GdiplusNotInitialized;
}

// Startup acquires nothing, so there is nothing to release and the token is not looked at.
void GdiplusShutdown(std::uintptr_t) {}

}  // namespace Gdiplus
