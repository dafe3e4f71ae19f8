/*
 * Keeps one off-screen picture so that callers repaint only when it is gone. A draw call that
 * finds no picture makes a cleared one and answers false; the caller paints through the graphics
 * and draws again. SetSize with a new size, or Free, drops the picture, so the next draw starts
 * that cycle afresh.
 */
#include "canvas/back_buffer.h"

#include <QImage>
#include <algorithm>
#include <cmath>

void CBackBuffer::SetSize(int width, int height) {
  if (width == m_nWidth && height == m_nHeight) return;
  m_nWidth = width;
  m_nHeight = height;
  Free();
}

void CBackBuffer::Free() {
  // The graphics draws on the bitmap, so it is destroyed before the bitmap moves away. With no
  // current bitmap the spare stays, so freeing twice does not lose it.
  m_pGraphics.reset();
  if (m_pBitmap) m_pSpare = std::move(m_pBitmap);
  m_bMade = false;
}

Graphics* CBackBuffer::Create(int width, int height) {
  Free();
  // Set before the size check, so that a zero-sized buffer counts as made and the draw calls
  // answer true instead of asking for a repaint each time.
  m_bMade = true;
  if (width <= 0 || height <= 0) return nullptr;
  if (m_pSpare && static_cast<int>(m_pSpare->GetWidth()) == width &&
      static_cast<int>(m_pSpare->GetHeight()) == height) {
    m_pBitmap = std::move(m_pSpare);
    m_pBitmap->qimage().fill(0);
  } else {
    m_pSpare.reset();
    m_pBitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppPARGB);
  }
  m_pGraphics = std::make_unique<Graphics>(static_cast<Image*>(m_pBitmap.get()));
  return m_pGraphics.get();
}

Graphics* CBackBuffer::Recreate() {
  if (m_nWidth == 0 || m_nHeight == 0) return nullptr;
  return Create(m_nWidth, m_nHeight);
}

void CBackBuffer::MakeEmptyPicture() { Create(m_nWidth, m_nHeight); }

bool CBackBuffer::DrawCached(Graphics* target) {
  if (m_bMade) {
    if (m_nWidth <= 0 || m_nHeight <= 0 || m_pBitmap == nullptr) return true;
    // A blit at a whole device pixel, as a cached bitmap is drawn; the
    // picture is read in place, not copied.
    Matrix world;
    target->GetTransform(&world);
    const QTransform& t = world.transform();
    if (t.type() <= QTransform::TxTranslate) {
      // The offset cancels the fraction of the translation: at dx = 10.3, x is -0.3 and the
      // picture lands on pixel 10.
      const REAL x = static_cast<REAL>(std::round(t.dx()) - t.dx());
      const REAL y = static_cast<REAL>(std::round(t.dy()) - t.dy());
      const REAL w = static_cast<REAL>(m_pBitmap->GetWidth());
      const REAL h = static_cast<REAL>(m_pBitmap->GetHeight());
      if (target->DrawImage(m_pBitmap.get(), RectF(x, y, w, h), 0, 0, w, h, UnitPixel) == Ok) {
        return true;
      }
    }
    Free();
  }
  MakeEmptyPicture();
  return false;
}

bool CBackBuffer::DrawArea(Graphics* target, const CRect* rect) {
  if (!m_bMade) {
    MakeEmptyPicture();
    return false;
  }
  if (m_pBitmap == nullptr) return true;
  if (rect == nullptr) {
    target->DrawImage(m_pBitmap.get(), 0.0f, 0.0f);
    return true;
  }
  // Source and target use the same coordinates, so one clipping serves both: left = -5 becomes 0.
  const int left = std::max(0, static_cast<int>(rect->left));
  const int top = std::max(0, static_cast<int>(rect->top));
  const int right = std::min(m_nWidth, static_cast<int>(rect->right));
  const int bottom = std::min(m_nHeight, static_cast<int>(rect->bottom));
  if (right <= left || bottom <= top) return true;
  const int w = right - left;
  const int h = bottom - top;
  target->DrawImage(m_pBitmap.get(), RectF(REAL(left), REAL(top), REAL(w), REAL(h)), REAL(left),
                    REAL(top), REAL(w), REAL(h), UnitPixel);
  return true;
}
