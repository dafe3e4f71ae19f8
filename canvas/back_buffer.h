// CBackBuffer: an off-screen picture in 32-bit premultiplied ARGB with a
// graphics on it, blitted to a target. A freed picture's memory is kept
// for the next picture of the same size (cleared first), so repainting
// the whole window does not allocate.
#pragma once

#include <memory>

#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"

class CBackBuffer {
 public:
  CBackBuffer() = default;
  ~CBackBuffer() = default;
  CBackBuffer(const CBackBuffer&) = delete;
  CBackBuffer& operator=(const CBackBuffer&) = delete;

  // Stores a different size and frees the pictures; the same size keeps them.
  void SetSize(int width, int height);
  void Free();
  // A new picture of width x height pixels with a graphics on it.
  Graphics* Create(int width, int height);
  // Create with the stored size when both sides are non-zero.
  Graphics* Recreate();
  // Draws the picture at (0, 0) and answers true. Without a picture it makes
  // an empty one of the stored size and answers false: the caller paints into
  // GetGraphics() and calls again. A zero-sized buffer answers true once its
  // empty picture exists.
  bool DrawCached(Graphics* target);
  // Copies the part of the picture inside rect (all of it for null) to the
  // same place of the target; false (after making an empty picture) when
  // there is none. A rectangle outside the picture draws nothing.
  bool DrawArea(Graphics* target, const CRect* rect);

  Graphics* GetGraphics() const { return m_pGraphics.get(); }
  Bitmap* GetBitmap() const { return m_pBitmap.get(); }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

 private:
  void MakeEmptyPicture();

  std::unique_ptr<Bitmap> m_pBitmap;
  std::unique_ptr<Graphics> m_pGraphics;
  // The last freed picture, reused by Create at the same size.
  std::unique_ptr<Bitmap> m_pSpare;
  // True once the (possibly zero-sized) picture objects exist.
  bool m_bMade = false;
  int m_nWidth = 0;
  int m_nHeight = 0;
};
