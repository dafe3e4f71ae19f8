// Conversions between the drawing layer's values and Qt's, shared by the
// layer's own sources.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>

#include "platform/draw/gdiplus.h"

namespace kn::draw {

inline QColor ToQColor(const Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }

// Solid, linear-gradient and texture brushes; false for a path gradient,
// which the graphics paints itself.
bool ToQBrush(const Brush& brush, QBrush* out);

// The pen as Qt strokes it, without anchor caps (the graphics draws those).
// False when the pen's brush has no Qt form.
bool ToQPen(const Pen& pen, QPen* out);

// Whether the image's pixels are a caller's (a Bitmap over scan0): they
// change unseen. Any thread.
bool HasCallerOwnedPixels(const QImage& image);

}  // namespace kn::draw

class QFont;
class QPaintDevice;
class QPainter;

namespace kn::draw {

// The Qt font of a GDI+ font on a device of the given dots per inch.
QFont ToQFont(const Font& font, double dpi);

// Lays text out in the layout rectangle as GDI+ does (padding of a sixth of
// the em on each side unless typographic, word wrap unless no-wrap, the two
// alignments, right-to-left and vertical flags). A layout rectangle of width
// or height 0 does not limit that direction. Draws with the painter when one
// is given, its pen already set; fills what is asked for.
void LayoutText(const std::u16string& text, const Font& font, const RectF& layout,
                const StringFormat& format, QPaintDevice* device, QPainter* painter,
                RectF* bounds, INT* fitted, INT* lines);

}  // namespace kn::draw
