/*
 * Paints into an image the size of the covered rectangle and draws that image onto the target in
 * the destructor. The constructor points m_surface at the image before the background fill, which
 * goes through the same coordinate shift as later fills.
 */
#include "platform/ui/mem_dc.h"

#include <QPainter>

CRect CMemDC::GetClipBox(CDC* dc) {
  if (auto* paint = dynamic_cast<CPaintDC*>(dc)) return paint->m_ps.rcPaint;
  QImage* surface = dc ? dc->GetSurface() : nullptr;
  if (surface == nullptr || surface->isNull()) return CRect();
  return CRect(0, 0, surface->width(), surface->height());
}

CMemDC::CMemDC(CDC* target, const CRect* rect)
    : m_pDC(target),
      m_rect(rect ? *rect : GetClipBox(target)),
      m_bMemDC(target != nullptr && target->GetSurface() != nullptr) {
  if (m_bMemDC) {
    if (!m_rect.IsRectEmpty()) {
      m_bitmap = QImage(m_rect.Width(), m_rect.Height(), target->GetSurface()->format());
    }
    // An empty rectangle makes no image: the surface is null and the destructor copies nothing.
    m_surface = m_bitmap.isNull() ? nullptr : &m_bitmap;
  } else {
    m_surface = target ? target->GetSurface() : nullptr;
  }
  if (target != nullptr) FillSolidRect(m_rect, target->GetBkColor());
}

CMemDC::~CMemDC() {
  if (!m_bMemDC || m_bitmap.isNull()) return;
  QImage* target = m_pDC->GetSurface();
  if (target == nullptr || target->isNull()) return;
  QPainter painter(target);
  // Source mode replaces the target's pixels, alpha included, instead of blending over them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(m_rect.left, m_rect.top, m_bitmap);
}

void CMemDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  CRect moved = rect;
  const CPoint origin = GetWindowOrg();
  // With the covered rectangle at left 20, a fill at left 30 lands at 10.
  moved.OffsetRect(-origin.x, -origin.y);
  CDC::FillSolidRect(moved, colour);
}
