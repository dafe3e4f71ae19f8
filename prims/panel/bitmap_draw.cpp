/*
 * Turns draw requests into GDI+ image calls. The three DrawStep methods share one path: read the
 * inputs, work out a destination rectangle in device pixels, call DrawImage, then hand the request
 * to DrawBelow whatever happened before. The helpers hold what they have in common: the choice of
 * destination, the optional colour matrix and the fallback zoom. Nothing is kept between requests,
 * so a changed input shows at the next paint.
 */
#include "prims/panel/bitmap_draw.h"

#include <cmath>
#include <cstring>

#include "core/connectors.h"
#include "platform/app_settings.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/area_value.h"
#include "prims/panel/bitmap_values.h"
#include "prims/panel/shapes.h"

using kn::panel::BitmapInput;
using kn::panel::PixelRect;
using kn::panel::ReadBitmapInput;

namespace {

// Draws the source rectangle of the image into the destination, through
// the colour matrix (25 floats, row by row) when there is one.
void DrawImage(Gdiplus::Graphics* g, Gdiplus::Bitmap* image, const Gdiplus::RectF& dest, float sx,
               float sy, float sw, float sh, const float* matrix) {
  // Without a matrix the image is drawn with no attributes, which spares GDI+ the colour
  // transform.
  if (matrix == nullptr) {
    g->DrawImage(image, dest, sx, sy, sw, sh, Gdiplus::UnitPixel);
    return;
  }
  Gdiplus::ColorMatrix cm;
  // Copies 5 × 5 floats, 100 bytes, so the matrix pointer must lead to at least 25 floats; no
  // length comes with it to check.
  std::memcpy(cm.m, matrix, sizeof cm.m);
  Gdiplus::ImageAttributes attributes;
  attributes.SetColorMatrix(&cm, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
  g->DrawImage(image, dest, sx, sy, sw, sh, Gdiplus::UnitPixel, &attributes);
}

// The colour matrix of input k, asked with a fresh id; null without one.
const float* ReadMatrix(CInst* c, int k) {
  // The matrix stays the property of the component that answers; callers use it at once and
  // neither keep nor free it.
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetColorMatrix(c->NewEventId(), k) : nullptr;
}

// The settings' grid size of an image drawn at its natural size (8 when
// the setting holds no usable size).
float DefaultZoom() {
  // Destination divides by this value, so zero, negative, infinite and NaN settings must not get
  // through.
  const float d = GetSettings()->m_fDefaultZoom;
  return std::isfinite(d) && d > 0.0f ? d : 8.0f;
}

// Where the whole image goes: the area's device rectangle, or without an
// area the image at its natural size relative to the default zoom, its
// top-left corner at (left, top).
Gdiplus::RectF Destination(CArea* area, float x, float y, float zoom, const BitmapInput& bitmap, float left,
                           float top) {
  // With an area, left and top are ignored. Without one, a 100 × 50 image at zoom 16 and default
  // zoom 8 becomes 200 × 100 device pixels.
  if (area != nullptr) return PixelRect(area, x, y, zoom);
  const float d = DefaultZoom();
  return Gdiplus::RectF(left, top, zoom * static_cast<float>(bitmap.width) / d,
                        zoom * static_cast<float>(bitmap.height) / d);
}

}  // namespace

// --- Bitmap Draw -----------------------------------------------------------------

CString CInstDrawBitmap::GetHelpText() {
  return "Draws a bitmap onto a View. The bitmap is drawn inside the destination Area provided. If "
         "this is a different size to the bitmap it will be resized to fit";
}

void CInstDrawBitmap::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                               CInstReference* ref, const Gdiplus::RectF* clip) {
  if (g != nullptr) {
    CArea* area = ReadArea(id, 1);
    const BitmapInput bitmap = ReadBitmapInput(this, 2, NewEventId());
    if (bitmap.image != nullptr) {
      // An unlinked alpha input means opaque; a linked one that answers 0 draws the image fully
      // transparent.
      const int alpha = kn::panel::InputLinked(this, 3) ? ReadInt(NewEventId(), 3) : 255;
      const float w = static_cast<float>(bitmap.width), h = static_cast<float>(bitmap.height);
      // Device positions are grid position times zoom minus the offset, so the view's origin lies
      // at (-x, -y).
      const Gdiplus::RectF dest = Destination(area, x, y, zoom, bitmap, -x, -y);
      if (alpha == 255) {
        DrawImage(g, bitmap.image, dest, 0, 0, w, h, nullptr);
      } else {
        // An identity matrix except for alpha: entries 0, 6 and 12 keep red, green and blue, and
        // entry 18 (row 3, column 3) scales alpha. An alpha of 128 gives about 0.502 there.
        float fade[25] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        fade[18] = static_cast<float>(alpha) / 255.0f;
        DrawImage(g, bitmap.image, dest, 0, 0, w, h, fade);
      }
    }
  }
  // Comes after the drawing, so whatever the request reaches further down paints over this image.
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

// --- Bitmap Area -----------------------------------------------------------------

CString CInstDrawBitmapArea::GetHelpText() {
  return "Draws a portion of a bitmap onto a View. The bitmap is drawn inside the destination Area "
         "provided. If this is a different size to the source area, the bitmap will be resized to fit";
}

void CInstDrawBitmapArea::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                                   CInstReference* ref, const Gdiplus::RectF* clip) {
  if (g != nullptr) {
    CArea* source = ReadArea(id, 2);
    CArea* dest = ReadArea(id, 3);
    // Both areas are required here; there is no natural-size fallback, and without them the image
    // is not even asked for.
    if (source != nullptr && dest != nullptr) {
      const BitmapInput bitmap = ReadBitmapInput(this, 1, NewEventId());
      if (bitmap.image != nullptr) {
        const CAreaValue& s = *kn::AsAreaValue(source);
        // Only the destination is scaled by the zoom; the source area's numbers are used directly
        // as image pixels. In a filmstrip of 32 × 32 frames stacked downwards, the area (0, 64,
        // 32, 32) picks the third frame.
        DrawImage(g, bitmap.image, PixelRect(dest, x, y, zoom), s.x, s.y, s.width, s.height, ReadMatrix(this, 4));
      }
    }
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

// --- Bitmap Draw Transform -----------------------------------------------------------

CString CInstDrawBitmapRC::GetHelpText() {
  return "Draws a bitmap onto a View and allows you to transform the result using a colour matrix. "
         "The bitmap is drawn inside the destination Area provided. If this is a different size to "
         "the bitmap it will be resized to fit";
}

void CInstDrawBitmapRC::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                                 CInstReference* ref, const Gdiplus::RectF* clip) {
  if (g != nullptr) {
    CArea* area = ReadArea(id, 1);
    const BitmapInput bitmap = ReadBitmapInput(this, 2, NewEventId());
    if (bitmap.image != nullptr) {
      // The matrix is asked for only once there is an image to draw. A null answer selects the
      // plain drawing path.
      DrawImage(g, bitmap.image, Destination(area, x, y, zoom, bitmap, 0.0f, 0.0f), 0, 0,
                static_cast<float>(bitmap.width), static_cast<float>(bitmap.height), ReadMatrix(this, 3));
    }
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}
