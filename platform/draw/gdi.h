// The plain GDI calls a few windows make (popup list, tooltip, code view,
// memory contexts, bitmap comparison), on the same Qt base as the GDI+
// classes. The window layer's device contexts delegate here; surfaces are
// the QImage back buffers they hold. Texts are Windows-1252.
#pragma once

#include <string_view>

#include <QFont>
#include <QImage>

#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"

namespace kn::gdi {

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A font as CreateFont makes it: height > 0 is the cell height (ascent plus
// descent), height < 0 the character (em) height, 0 a default of 16 pixels.
// The face resolves as GDI+ family names do, to the default sans serif when
// unknown. Weights of 600 and above are bold.
QFont MakeFont(int height, int weight, bool italic, bool underline, std::string_view face);

// Width and cell height of a single line of text.
CSize GetTextExtent(const QFont& font, std::string_view text);

// Text with its cell's top-left at (x, y). Opaque mode fills the cell
// rectangle with the background colour first.
void TextOut(QImage& surface, int x, int y, std::string_view text, const QFont& font,
             COLORREF textColour, bool transparent, COLORREF backColour);

void FillRect(QImage& surface, const CRect& rect, COLORREF colour);
// A one-pixel frame just inside the rectangle.
void FrameRect(QImage& surface, const CRect& rect, COLORREF colour);

// A source copy of w × h pixels from (sx, sy) of src to (x, y) of dst,
// clipped to both surfaces.
void BitBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy);

// The opaque device form of an image, composed on a background colour, as
// the bitmap comparison reads it.
QImage ToDeviceBitmap(const Image& image, ARGB background);

}  // namespace kn::gdi
