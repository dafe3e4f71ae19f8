/*
 * Keeps the running deliveries as a linked stack, so that drawing asked for in the middle of one
 * finds the graphics already held on its window.
 */
#include "schematic/delivery_graphics.h"

namespace kn::schematic {

namespace {

// The innermost delivery of any window; each links to the one it nests in.
DeliveryGraphics* g_pInnermost = nullptr;

}  // namespace

// The lookup runs before this delivery joins the stack, so it can find only an outer one.
DeliveryGraphics::DeliveryGraphics(CWnd* wnd) : m_wnd(wnd), m_pGraphics(HeldGraphicsOf(wnd)), m_pOuter(g_pInnermost) {
  if (m_pGraphics == nullptr) {
    m_dc.emplace(wnd);
    m_own.emplace(m_dc->GetSurface());
    m_pGraphics = &*m_own;
  }
  g_pInnermost = this;
}

// Deliveries must end in the reverse order of their making, or the stack's top would be wrong.
DeliveryGraphics::~DeliveryGraphics() { g_pInnermost = m_pOuter; }

Gdiplus::Graphics* HeldGraphicsOf(const CWnd* wnd) {
  for (DeliveryGraphics* d = g_pInnermost; d != nullptr; d = d->m_pOuter) {
    if (d->m_wnd == wnd) return d->get();
  }
  return nullptr;
}

void DrawOnWindow(CWnd* wnd, const std::function<void(Gdiplus::Graphics*)>& draw) {
  if (Gdiplus::Graphics* held = HeldGraphicsOf(wnd)) {
    const Gdiplus::GraphicsState state = held->Save();
    held->ResetTransform();
    held->ResetClip();
    draw(held);
    held->Restore(state);
    return;
  }
  CClientDC dc(wnd);
  Gdiplus::Graphics g(dc.GetSurface());
  draw(&g);
}

}  // namespace kn::schematic
