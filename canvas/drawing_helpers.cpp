/*
 * Draws and measures the shared shapes and texts on a graphics the caller owns. The
 * rounded-rectangle calls build one path and then stroke or fill it; the label tag is measured
 * first, and its box and text height then size the fill, the outline and the text. Measuring
 * without a graphics falls back to a shared one-pixel surface. Some helpers change the text
 * rendering hint, which CHighQualityScope can restore for a whole block of drawing.
 */
#include "canvas/drawing_helpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kn {

namespace {
constexpr TextRenderingHint kHighQualityText = static_cast<TextRenderingHint>(4);
constexpr ARGB kTagFrom = 0xC8D2D2D2;
constexpr ARGB kTagTo = 0xC8F0F0F0;
constexpr ARGB kTagOutline = 0xFFC0C0C0;
constexpr ARGB kTagText = 0xFF404040;
constexpr ARGB kValueMarked = 0xFFFF8080;

// The measuring surface of callers without a graphics.
Graphics* MeasuringGraphics() {
  // Made on the first call and never deleted, so later measurements reuse the same pair.
  static Bitmap* bitmap = new Bitmap(1, 1, PixelFormat32bppPARGB);
  static Graphics* g = new Graphics(static_cast<Image*>(bitmap));
  return g;
}
}  // namespace

// The old modes are read in the initialiser list, before the body changes them. The destructor
// writes through the kept pointer, so g must outlive the scope.
CHighQualityScope::CHighQualityScope(Graphics* g)
    : m_g(g), m_smoothing(g->GetSmoothingMode()), m_hint(g->GetTextRenderingHint()) {
  g->SetSmoothingMode(SmoothingModeHighQuality);
  g->SetTextRenderingHint(kHighQualityText);
}

CHighQualityScope::~CHighQualityScope() {
  m_g->SetSmoothingMode(m_smoothing);
  m_g->SetTextRenderingHint(m_hint);
}

void AddRoundedRectPath(GraphicsPath* path, REAL x, REAL y, REAL w, REAL h, REAL d,
                        bool squareCorner) {
  // The outline runs clockwise from the left end of the top-left arc. An arc reaches d/2 from its
  // corner while an explicit side starts d from it, and the open figure joins the gap along the
  // same edge: with w = 10 and d = 2 the top arc ends at x + 1, the side runs from x + 2 to x + 8
  // and the next arc starts at x + 9.
  path->StartFigure();
  path->AddArc(x, y, d, d, 180.0f, 90.0f);
  if (w - 2 * d > 0) path->AddLine(x + d, y, x + w - d, y);
  path->AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
  if (h - 2 * d > 0) path->AddLine(x + w, y + d, x + w, y + h - d);
  path->AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
  if (squareCorner) {
    // The bottom edge runs right into the corner and the left edge back up to y + d; closing the
    // figure joins it to the start of the first arc.
    path->AddLine(x + w - d, y + h, x, y + h);
    path->AddLine(x, y + h, x, y + d);
  } else {
    if (w - 2 * d > 0) path->AddLine(x + w - d, y + h, x + d, y + h);
    path->AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
    if (h - 2 * d > 0) path->AddLine(x, y + h - d, x, y + d);
  }
  path->CloseFigure();
}

void DrawRoundedRect(Graphics* g, const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL d) {
  GraphicsPath path;
  AddRoundedRectPath(&path, x, y, w, h, d, false);
  g->DrawPath(pen, &path);
}

void FillRoundedRect(Graphics* g, const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL d) {
  GraphicsPath path;
  AddRoundedRectPath(&path, x, y, w, h, d, false);
  g->FillPath(brush, &path);
}

void DrawRoundedRectSquare(Graphics* g, const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL d) {
  GraphicsPath path;
  AddRoundedRectPath(&path, x, y, w, h, d, true);
  g->DrawPath(pen, &path);
}

void FillRoundedRectSquare(Graphics* g, const Brush* brush, REAL x, REAL y, REAL w, REAL h,
                           REAL d) {
  GraphicsPath path;
  AddRoundedRectPath(&path, x, y, w, h, d, true);
  g->FillPath(brush, &path);
}

void DrawTextString(Graphics* g, const CString& text, const char* family, REAL size, ARGB colour,
                    StringAlignment align, StringAlignment lineAlign, const RectF& layout,
                    INT style, bool antiAlias) {
  Font font(family, size, style, UnitPixel);
  StringFormat format;
  format.SetAlignment(align);
  format.SetLineAlignment(lineAlign);
  SolidBrush brush{Color(colour)};
  if (antiAlias) g->SetTextRenderingHint(kHighQualityText);
  g->DrawString(static_cast<const char*>(text), -1, &font, layout, &format, &brush);
  // The hint the caller had is not put back, so later text that needs another hint must set it
  // again, even inside a CHighQualityScope.
  if (antiAlias) g->SetTextRenderingHint(TextRenderingHintSystemDefault);
}

RectF MeasureTextString(Graphics* g, const CString& text, const char* family, REAL size, INT style,
                        REAL maxWidth) {
  if (g == nullptr) g = MeasuringGraphics();
  Font font(family, size, style, UnitPixel);
  RectF bounds;
  g->MeasureString(static_cast<const char*>(text), -1, &font, RectF(0, 0, maxWidth, 100.0f),
                   nullptr, &bounds);
  return bounds;
}

LabelTagGeometry MeasureLabelTag(Graphics* g, const CString& text, REAL x, REAL y, REAL size,
                                 REAL width) {
  if (g == nullptr) g = MeasuringGraphics();
  Font font("Arial", size, FontStyleRegular, UnitPixel);
  RectF m;
  g->MeasureString(static_cast<const char*>(text), -1, &font, RectF(0, 0, 400.0f, 100.0f),
                   nullptr, &m);
  // Only a text wider than the body moves the box, left by half the excess. A text 50 wide and 10
  // high over a body of 40 overflows by 10: the box starts 5 further left and is 56 wide and 14
  // high, with its top 3 above the text.
  const REAL overflow = m.Width > width ? m.Width - width : 0.0f;
  const REAL h = m.Height;
  LabelTagGeometry out;
  out.textHeight = h;
  out.box = RectF(m.X + x - overflow / 2, m.Y + y - 0.3f * h, m.Width + 0.6f * h, 1.4f * h);
  return out;
}

void DrawLabelTag(Graphics* g, const CString& text, REAL x, REAL y, REAL size, REAL width) {
  const LabelTagGeometry tag = MeasureLabelTag(g, text, x, y, size, width);
  const RectF& b = tag.box;
  const REAL h = tag.textHeight;
  // At 270 degrees the gradient runs upwards, from the darker grey at the bottom to the lighter
  // one at the top.
  LinearGradientBrush fill(b, Color(kTagFrom), Color(kTagTo), 270.0f, FALSE);
  FillRoundedRect(g, &fill, b.X, b.Y, b.Width, b.Height, 0.2f * b.Height);
  Pen outline(Color(kTagOutline), 0.05f * h);
  DrawRoundedRect(g, &outline, b.X, b.Y, b.Width, b.Height, 0.2f * b.Height);
  // Centred on a point: a zero-sized layout rectangle with both alignments
  // centred.
  const REAL cx = b.X + b.Width / 2;
  // Rounding keeps the text on a whole pixel vertically: a box at y = 7 with height 14 and h = 10
  // gives 15, and the added pixel makes it 16.
  const REAL cy = std::round(b.Y + b.Height / 2 + 0.1f * h) + 1.0f;
  DrawTextString(g, text, "Arial", size, kTagText, StringAlignmentCenter, StringAlignmentCenter,
                 RectF(cx, cy, 0, 0), FontStyleRegular, false);
}

void DrawValueLabel(Graphics* g, const CString& text, REAL x, REAL y, REAL size, bool marked) {
  const REAL w = 4 * size;
  SolidBrush fill{Color(marked ? kValueMarked : ARGB(0xFFFFFFFF))};
  FillRoundedRect(g, &fill, x - w / 2, y, w, size, size / 2);
  g->SetTextRenderingHint(kHighQualityText);
  // An unmarked text gets a layout twice as wide as the box, so it can run past the box on both
  // sides before the layout limits it; a marked one is held to the box. At size 10 that is 80
  // against 40.
  const RectF layout = marked ? RectF(x - w / 2, y, w, size) : RectF(x - w, y, 2 * w, size);
  Font font("Arial", size, FontStyleRegular, UnitPixel);
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  SolidBrush black{Color(ARGB(0xFF000000))};
  g->DrawString(static_cast<const char*>(text), -1, &font, layout, &format, &black);
}

// The result is written even when there is no overlap, and its sides may then be negative: spans 0
// to 10 and 12 to 17 give a width of -2 and false. Rectangles that only touch give 0 and also
// false. Both inputs are read before the store, so out may point to either of them.
bool IntersectRect(Rect* out, const Rect& a, const Rect& b) {
  const INT left = std::max(a.X, b.X);
  const INT top = std::max(a.Y, b.Y);
  const INT right = std::min(a.X + a.Width, b.X + b.Width);
  const INT bottom = std::min(a.Y + a.Height, b.Y + b.Height);
  *out = Rect(left, top, right - left, bottom - top);
  return out->Width > 0 && out->Height > 0;
}

// An empty rectangle still counts as a position: one at (0, 0) stretches the result to the origin.
RectF UnionRect(const RectF& a, const RectF& b) {
  const REAL left = std::min(a.X, b.X);
  const REAL top = std::min(a.Y, b.Y);
  return RectF(left, top, std::max(a.GetRight(), b.GetRight()) - left,
               std::max(a.GetBottom(), b.GetBottom()) - top);
}

}  // namespace kn
