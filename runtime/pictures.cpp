/*
 * Paints the program's built-in bitmaps at run time instead of loading them. LoadBitmapResource
 * picks size and colours by id, Backdrop lays down gradient and waves, and the splash then gets
 * its name drawn on top.
 */
#include "runtime/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kn {

namespace {

QImage Backdrop(int width, int height, QColor top, QColor bottom) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  p.fillRect(image.rect(), gradient);
  // A row of waves across the middle.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 90), 2));
  for (int k = 0; k < 3; ++k) {
    QPainterPath path;
    // The three waves are centred at 45 %, 55 % and 65 % of the height, so y 45, 55 and 65 in the
    // 100 pixel high fallback, with a swing of 8 either way.
    const double mid = height * (0.45 + 0.1 * k);
    path.moveTo(0, mid);
    for (int x = 0; x <= width; x += 4) {
      // Shifting x by 37 per wave keeps the curves from running parallel.
      path.lineTo(x, mid + height * 0.08 * std::sin((x + 37 * k) * 0.05));
    }
    p.drawPath(path);
  }
  return image;
}

}  // namespace

QImage LoadBitmapResource(UINT id) {
  if (id == kBitmapFallback) return Backdrop(200, 100, QColor(40, 44, 60), QColor(10, 10, 16));
  if (id == kBitmapSplash) {
    QImage image = Backdrop(320, 160, QColor(60, 70, 110), QColor(15, 15, 25));
    QPainter p(&image);
    QFont font("DejaVu Sans", 22, QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(230, 230, 240));
    p.drawText(image.rect().adjusted(0, 40, 0, 0), Qt::AlignHCenter | Qt::AlignTop, "Kestrion");
    return image;
  }
  return QImage();
}

}  // namespace kn
