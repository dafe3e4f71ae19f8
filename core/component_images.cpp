/*
 * Paints a component by blitting a stored picture of it, which is drawn on the first request for
 * its key. DrawThroughImageStore first refuses the cases where a blit could differ from direct
 * drawing, then finds or makes the picture. A false answer means that the caller must draw for
 * itself. The pixel total and the map change together, so the store is emptied only through
 * ClearComponentImages.
 */
#include "core/component_images.h"
#include "platform/draw/gdiplus.h"

#include <QImage>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace kn {

namespace {

struct Picture {
  std::unique_ptr<Gdiplus::CachedBitmap> image;  // null: always drawn directly
  ImageExtent extent;
};

// The store; user-interface thread only (see the header). It outlives
// every symbol (they clear it as they go, also while the process ends).
std::unordered_map<std::string, Picture>& Store() {
  static auto* store = new std::unordered_map<std::string, Picture>;
  return *store;
}
long long g_storedPixels = 0;

// Beyond these the store starts again rather than grow without end.
constexpr std::size_t kMaxPictures = 8192;
constexpr long long kMaxPixels = 16LL * 1024 * 1024;

// The tolerance of a thousandth absorbs float rounding: 12.0004 counts as whole, 12.01 does not.
bool WholePixel(double v) { return std::fabs(v - std::round(v)) < 1e-3; }

// True when nothing was drawn on the picture's outermost rows and columns.
bool EdgesClear(const QImage& image) {
  // Paint on the border suggests that the drawing goes on beyond it and was cut off.
  const int w = image.width(), h = image.height();
  for (int x = 0; x < w; ++x) {
    if (qAlpha(image.pixel(x, 0)) != 0 || qAlpha(image.pixel(x, h - 1)) != 0) return false;
  }
  for (int y = 0; y < h; ++y) {
    if (qAlpha(image.pixel(0, y)) != 0 || qAlpha(image.pixel(w - 1, y)) != 0) return false;
  }
  return true;
}

}  // namespace

bool DrawThroughImageStore(Gdiplus::Graphics* g, const std::string& key, float x, float y,
                           const ImageExtent& extent,
                           const std::function<void(Gdiplus::Graphics*)>& draw) {
  using namespace Gdiplus;
  if (g == nullptr) return false;
  if (g->GetCompositingMode() != CompositingModeSourceOver) return false;
  Matrix world;
  g->GetTransform(&world);
  const QTransform& t = world.transform();
  // Qt orders the transform types by complexity, so this refuses scaling, rotation and shear.
  if (t.type() > QTransform::TxTranslate) return false;
  if (!WholePixel(t.dx()) || !WholePixel(t.dy()) || !WholePixel(x) || !WholePixel(y)) return false;
  const int w = extent.left + extent.right, h = extent.top + extent.bottom;
  // One picture may take at most an eighth of the pixel limit, 2097152 pixels, and needs a pixel
  // inside its clear border.
  if (w <= 2 || h <= 2 || static_cast<long long>(w) * h > kMaxPixels / 8) return false;

  auto& store = Store();
  auto it = store.find(key);
  if (it == store.end()) {
    if (store.size() >= kMaxPictures || g_storedPixels + static_cast<long long>(w) * h > kMaxPixels) {
      ClearComponentImages();
    }
    Picture picture;
    picture.extent = extent;
    Bitmap bitmap(w, h, PixelFormat32bppPARGB);
    {
      Graphics ig(static_cast<Image*>(&bitmap));
      ig.SetSmoothingMode(g->GetSmoothingMode());
      ig.SetTextRenderingHint(g->GetTextRenderingHint());
      ig.SetPixelOffsetMode(g->GetPixelOffsetMode());
      ig.SetInterpolationMode(g->GetInterpolationMode());
      ig.TranslateTransform(static_cast<REAL>(extent.left), static_cast<REAL>(extent.top));
      draw(&ig);
    }
    if (EdgesClear(bitmap.qimage())) {
      picture.image = std::make_unique<CachedBitmap>(&bitmap, g);
      if (picture.image->GetLastStatus() != Ok) picture.image.reset();
    }
    if (picture.image) g_storedPixels += static_cast<long long>(w) * h;
    // A key whose picture failed is stored too, with a null image, so later paints do not try it
    // again.
    it = store.emplace(key, std::move(picture)).first;
  }
  const Picture& picture = it->second;
  if (picture.image == nullptr) return false;
  // The stored extent counts here, not the argument, so one key must always mean one extent and
  // one look. With x = 100 and left = 8 the blit starts at 92.
  const int px = static_cast<int>(std::lround(x)) - picture.extent.left;
  const int py = static_cast<int>(std::lround(y)) - picture.extent.top;
  return g->DrawCachedBitmap(picture.image.get(), px, py) == Ok;
}

void ClearComponentImages() {
  Store().clear();
  g_storedPixels = 0;
}

int ComponentImageCount() { return static_cast<int>(Store().size()); }

}  // namespace kn
