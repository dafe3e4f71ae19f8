#include "schematic/delivery_graphics.h"

namespace kn::schematic {

namespace {

// The innermost delivery of any window; each links to the one it nests in.
DeliveryGraphics* g_pInnermost = nullptr;

}  // namespace

DeliveryGraphics::DeliveryGraphics(CWnd* wnd)
    : m_wnd(wnd), m_dc(wnd), m_g(m_dc.GetSurface()), m_pOuter(g_pInnermost) {
  g_pInnermost = this;
}

DeliveryGraphics::~DeliveryGraphics() { g_pInnermost = m_pOuter; }

Gdiplus::Graphics* HeldGraphicsOf(const CWnd* wnd) {
  for (DeliveryGraphics* d = g_pInnermost; d != nullptr; d = d->m_pOuter) {
    if (d->m_wnd == wnd) return d->get();
  }
  return nullptr;
}

}  // namespace kn::schematic
