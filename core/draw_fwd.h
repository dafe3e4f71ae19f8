// Forward declarations of the drawing types that the component model passes
// through without using them itself (they belong to the drawing layer).
#pragma once

namespace Gdiplus {
class Graphics;
class GraphicsPath;
class Pen;
class Font;
class StringFormat;
class Bitmap;
class Region;
struct RectF;
}  // namespace Gdiplus

class CDC;
class CWnd;
