/*
 * Marks one rectangle of the owner window by invalidating it; the drawing itself is not done here.
 * When the mark moves, the old place is invalidated before the new one, so the next paint can
 * clear the first and show the second.
 */
#include "schematic/highlight_box.h"

#include <cmath>

#include "platform/ui/wnd.h"

void CHighlightBox::InvalidateRectF(const RectF& r) {
  if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr) return;
  // Rounding outward repaints partly covered edge pixels too: X 10.4 with width 5.2 gives 10 to
  // 16.
  const CRect rect(static_cast<int>(std::floor(r.X)), static_cast<int>(std::floor(r.Y)),
                   static_cast<int>(std::ceil(r.GetRight())), static_cast<int>(std::ceil(r.GetBottom())));
  m_pOwner->InvalidateRect(&rect, TRUE);
}

void CHighlightBox::Set(bool show, const RectF& rect, bool invalidate) {
  if (!show) {
    if (m_bActive) Hide(invalidate);
    return;
  }
  const bool same = rect.X == m_rect.X && rect.Y == m_rect.Y && rect.Width == m_rect.Width &&
                    rect.Height == m_rect.Height;
  if (m_bActive && same) return;
  if (m_bActive) {
    m_bActive = false;
    if (invalidate) InvalidateRectF(m_rect);
  }
  if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SetCapture();
  m_rect = rect;
  m_bActive = true;
  if (invalidate) InvalidateRectF(m_rect);
}

void CHighlightBox::Hide(bool invalidate) {
  ReleaseCapture();
  m_bActive = false;
  if (invalidate) InvalidateRectF(m_rect);
  m_rect = RectF();
}
