// Plain GDI calls on Qt.
#include "platform/draw/gdi.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "platform/codepage.h"

namespace kn::gdi {

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QString ToQString(std::string_view text) {
  return QString::fromStdU16String(kn::Cp1252ToUtf16(text));
}

}  // namespace

QFont MakeFont(int height, int weight, bool italic, bool underline, std::string_view face) {
  // The view need not end in a zero, which FontFamily's char constructor needs, so the name is
  // copied first.
  const std::string name(face);
  FontFamily family(name.c_str());
  if (family.GetLastStatus() != Ok) family = *FontFamily::GenericSansSerif();
  QFont font(QString::fromStdString(family.face()));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
  // Has to follow the line above: a black face overrides the requested weight, even a normal one.
  if (family.black()) font.setWeight(QFont::Black);
  int em = height == 0 ? 16 : std::abs(height);
  if (height > 0) {
    // The cell is ascent plus descent: find the em that gives that cell.
    QFont probe(font);
    // The probe copies the style and weight set so far, since they can change the metrics.
    probe.setPixelSize(100);
    const QFontMetricsF m(probe);
    // If the probe's ascent and descent sum to 116, a cell height of 29 gives 29 * 100 / 116 = 25.
    // The floor of 1 keeps the pixel size positive, as Qt requires.
    em = std::max(1, int(std::lround(height * 100.0 / (m.ascent() + m.descent()))));
  }
  font.setPixelSize(em);
  return font;
}

CSize GetTextExtent(const QFont& font, std::string_view text) {
  const QFontMetricsF m(font);
  return CSize(int(std::ceil(m.horizontalAdvance(ToQString(text)))),
               int(std::ceil(m.ascent() + m.descent())));
}

void TextOut(QImage& surface, int x, int y, std::string_view text, const QFont& font,
             COLORREF textColour, bool transparent, COLORREF backColour) {
  QPainter p(&surface);
  p.setFont(font);
  const QFontMetricsF m(font);
  const QString str = ToQString(text);
  if (!transparent) {
    // Measured as callers measure it, so the filled cell matches the extent they lay out with.
    const CSize size = GetTextExtent(font, text);
    p.fillRect(QRect(x, y, size.cx, size.cy), ToQColor(backColour));
  }
  p.setPen(ToQColor(textColour));
  // Qt places text by its baseline, so the ascent is added to the cell's top.
  p.drawText(QPointF(x, y + m.ascent()), str);
}

void FillRect(QImage& surface, const CRect& rect, COLORREF colour) {
  if (rect.IsRectEmpty()) return;
  QPainter p(&surface);
  p.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
}

void FrameRect(QImage& surface, const CRect& rect, COLORREF colour) {
  if (rect.IsRectEmpty()) return;
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  FillRect(surface, CRect(l, t, r, t + 1), colour);
  // Right and bottom are exclusive: with b = 5 the last row is y = 4.
  FillRect(surface, CRect(l, b - 1, r, b), colour);
  FillRect(surface, CRect(l, t, l + 1, b), colour);
  FillRect(surface, CRect(r - 1, t, r, b), colour);
}

void BitBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy) {
  // Clip against the source, then the destination.
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  // With sy = -3, y = 5 and h = 10, the copy becomes sy = 0, y = 8 and h = 7, so the remaining
  // rows land where they would have unclipped.
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  w = std::min(w, src.width() - sx);
  h = std::min(h, src.height() - sy);
  if (w <= 0 || h <= 0) return;
  QPainter p(&dst);
  // Replaces destination pixels, alpha included, instead of blending over them.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(x, y), src, QRect(sx, sy, w, h));
}

QImage ToDeviceBitmap(const Image& image, ARGB background) {
  QImage out(image.qimage().size(), QImage::Format_RGB32);
  // Forces full alpha, so 0x00FFFFFF fills as opaque white.
  out.fill(QColor::fromRgba(background | 0xFF000000u));
  QPainter p(&out);
  // The default source-over mode blends translucent pixels with the fill.
  p.drawImage(0, 0, image.qimage());
  return out;
}

}  // namespace kn::gdi
