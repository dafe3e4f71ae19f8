/*
 * Makes images on a trigger and announces them, or answers the size of an input image. The makers
 * check their inputs first, then pass the finished or still blank image to Replace, which owns the
 * deletion of the old one. Bitmap Create and Draw to Bitmap next call DrawOnto, which works on
 * m_pImage and so must follow Replace. Triggers come last, so listeners that ask back get the new
 * image.
 */
#include "prims/panel/bitmap_makers.h"

#include <cmath>
#include <memory>

#include "core/connectors.h"
#include "platform/app_settings.h"
#include "prims/panel/bitmap_values.h"

using namespace kn::panel;

namespace {

// A step that is not a number draws as zoom 0 (everything collapses to the
// top-left pixel, as an unlinked step does).
float UsableStep(float step) { return std::isfinite(step) ? step : 0.0f; }

}  // namespace

CInstBitmapMaker::~CInstBitmapMaker() { delete m_pImage; }

// The new image must not be the one already held, which would be deleted and then kept.
void CInstBitmapMaker::Replace(Gdiplus::Bitmap* image) {
  delete m_pImage;
  m_pImage = image;
}

void CInstBitmapMaker::DrawOnto(float step) {
  // The graphics object lives only for this call; its destruction ends the drawing before the
  // caller sends triggers.
  Gdiplus::Graphics g(static_cast<Gdiplus::Image*>(m_pImage));
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  if (CInstOutput* out = OutputAt(1)) out->L2R_Draw(NewEventId(), &g, 0.0f, 0.0f, UsableStep(step), 1, nullptr, nullptr);
}

// --- Bitmap Create ---------------------------------------------------------------------

void CInstBitmapCreate::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 3) return;
  const int w = InputInt(this, 0, NewEventId());
  const int h = InputInt(this, 1, NewEventId());
  const float step = InputFloat(this, 2, NewEventId());
  // Checked before Replace, so a refused size leaves the previous image in place.
  if (!BitmapSizeAllowed(w, h)) return;
  Replace(new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppARGB));
  DrawOnto(step);
  SendTrigger(this, 0, NewEventId());
  SendTrigger(this, 2, NewEventId());
}

// --- Draw to Bitmap --------------------------------------------------------------------

void CInstBitmapToView::L2R_TriggerId(int, int) {
  // The input number is not looked at, so a trigger on any input redraws.
  Gdiplus::Bitmap* source = InputImage(this, 0, NewEventId());
  if (source == nullptr) return;
  const float step = InputLinked(this, 1) ? InputFloat(this, 1, NewEventId()) : GetSettings()->m_fDefaultZoom;
  // The copy is complete before Replace deletes the old image, so the source may be this
  // component's own output.
  Replace(CopyToPargb(source));
  DrawOnto(step);
  SendTrigger(this, 0, NewEventId());
  SendTrigger(this, 2, NewEventId());
}

// --- Bitmap Resize ---------------------------------------------------------------------

void CInstBitmapResize::L2R_TriggerId(int, int k) {
  if (kn::ConnIndex(k) != 2) return;
  Gdiplus::Bitmap* source = InputImage(this, 0, NewEventId());
  const float scale = InputFloat(this, 1, NewEventId());
  if (source == nullptr) return;
  // In single precision, truncated toward zero; checked before it becomes
  // an integer.
  const float w = static_cast<float>(source->GetWidth()) * scale;
  const float h = static_cast<float>(source->GetHeight()) * scale;
  // Written as a negated test so that NaN, which fails every comparison, is refused. The + 1
  // allows for truncation: a side just above kMaxBitmapSide still becomes kMaxBitmapSide.
  if (!(w >= 0.0f && h >= 0.0f && w < kMaxBitmapSide + 1.0f && h < kMaxBitmapSide + 1.0f)) return;
  // A width of 101 at scale 0.5 gives 50.5 and becomes 50.
  const int nw = static_cast<int>(w), nh = static_cast<int>(h);
  if (!BitmapSizeAllowed(nw, nh)) return;
  auto image = std::make_unique<Gdiplus::Bitmap>(nw, nh, Gdiplus::PixelFormat32bppARGB);
  {
    // The inner block destroys the graphics object before the image is handed over and announced.
    // The old image stays alive until then, as it may be the source.
    Gdiplus::Graphics g(static_cast<Gdiplus::Image*>(image.get()));
    g.DrawImage(source, Gdiplus::RectF(0.0f, 0.0f, static_cast<float>(nw), static_cast<float>(nh)), 0.0f, 0.0f,
                static_cast<float>(source->GetWidth()), static_cast<float>(source->GetHeight()), Gdiplus::UnitPixel);
  }
  Replace(image.release());
  SendTrigger(this, 0, NewEventId());
  SendTrigger(this, 1, NewEventId());
}

// --- Bitmap Size -----------------------------------------------------------------------

void CInstBitmapSize::L2R_TriggerId(int id, int) {
  // Passes the incoming id on unchanged, where the makers take a fresh one for each trigger.
  SendTrigger(this, 0, id);
  SendTrigger(this, 1, id);
}

int CInstBitmapSize::R2L_GetInt(int, int k) {
  const BitmapInput bitmap = ReadBitmapInput(this, 0, NewEventId());
  // A shared bitmap without an image still has its size answered; 0 is given only when both are
  // absent. Nothing is cached, so the answer follows the input.
  if (bitmap.image == nullptr && bitmap.shared == nullptr) return 0;
  switch (kn::ConnIndex(k)) {
    case 0: return bitmap.width;
    case 1: return bitmap.height;
    default: return 0;
  }
}
