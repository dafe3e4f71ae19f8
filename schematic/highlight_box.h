// CHighlightBox: a marked rectangle of the window (a connector under the
// pointer, a drop target). While active the owner window holds the mouse
// capture.
#pragma once

#include "platform/draw/gdiplus.h"

class CWnd;

class CHighlightBox {
 public:
  explicit CHighlightBox(CWnd* owner) : m_pOwner(owner) {}

  // show: activate with the rectangle (nothing when it already shows it);
  // not show: Hide. With invalidate the old and new rectangles are
  // invalidated (erasing).
  void Set(bool show, const RectF& rect, bool invalidate);
  void Hide(bool invalidate);

  bool IsActive() const { return m_bActive; }
  const RectF& GetRect() const { return m_rect; }

 private:
  void InvalidateRectF(const RectF& r);

  CWnd* m_pOwner;
  bool m_bActive = false;
  RectF m_rect;
};
