/*
 * Holds an off-screen picture that is drawn once and then copied to the window. When a draw call
 * returns false, the buffer has just been made anew and empty, and the caller has to paint the
 * picture.
 */
#include "schematic/draw/back_buffer.h"

#include <algorithm>

void CBackBuffer::SetSize(int width, int height) {
  if (width == m_nWidth && height == m_nHeight) return;
  m_nWidth = width;
  m_nHeight = height;
  Free();
}

void CBackBuffer::Free() {
  // The graphics goes before the bitmap it draws on.
  m_pGraphics.reset();
  m_pCached.reset();
  m_pBitmap.reset();
  m_bMade = false;
}

Graphics* CBackBuffer::Create(int width, int height) {
  Free();
  // Set even for an empty size, so the draw calls then report success instead of asking for a
  // picture again.
  m_bMade = true;
  if (width <= 0 || height <= 0) return nullptr;
  m_pBitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppPARGB);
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
    // The cached copy is taken at the first draw; later changes to the bitmap do not show in it
    // until Free drops it.
    if (m_pCached == nullptr) m_pCached = std::make_unique<CachedBitmap>(m_pBitmap.get(), target);
    // Fails when the cached copy no longer suits the target, for instance after a display change.
    if (target->DrawCachedBitmap(m_pCached.get(), 0, 0) == Ok) return true;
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
  // With a 100 by 100 buffer, (-5, 10) to (40, 200) is cut to (0, 10) to (40, 100).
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
