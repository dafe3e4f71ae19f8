// The graphics a mouse delivery holds on a schematic window's surface.
//
// A press, release, double click or move reaches the components with a
// graphics on the window's surface (the message's m_pGraphics). A
// component may ask for a repaint while it handles the message; that
// repaint must draw through the same graphics, since a second painter on a
// surface that is being painted draws nothing.
//
// Thread rule: deliveries and repaints run on the user-interface thread
// only; the registry of held graphics is touched only there, unguarded.
#pragma once

#include <functional>
#include <optional>

#include "platform/draw/gdiplus.h"
#include "platform/ui/wnd.h"

namespace kn::schematic {

// A graphics on a client DC of the window for one delivery, known to the
// window's direct repaints while it lives. Deliveries may nest (a repaint
// or a message sent from a handler, the window's own hover step after a
// move); a nested one borrows the graphics of the delivery it nests in,
// since a second painter on the surface would draw nothing.
class DeliveryGraphics {
 public:
  explicit DeliveryGraphics(CWnd* wnd);
  ~DeliveryGraphics();
  DeliveryGraphics(const DeliveryGraphics&) = delete;
  DeliveryGraphics& operator=(const DeliveryGraphics&) = delete;
  Gdiplus::Graphics* get() { return m_pGraphics; }

 private:
  friend Gdiplus::Graphics* HeldGraphicsOf(const CWnd* wnd);

  CWnd* m_wnd;
  std::optional<CClientDC> m_dc;          // only when it holds the surface itself
  std::optional<Gdiplus::Graphics> m_own;
  Gdiplus::Graphics* m_pGraphics;
  DeliveryGraphics* m_pOuter;
};

// The graphics of the innermost delivery in progress on the window, else
// null.
Gdiplus::Graphics* HeldGraphicsOf(const CWnd* wnd);

// Runs draw with a graphics on the window's surface in window pixels: the
// graphics of the delivery in progress, its transform and clip set aside
// for the call, or else a graphics of its own.
void DrawOnWindow(CWnd* wnd, const std::function<void(Gdiplus::Graphics*)>& draw);

}  // namespace kn::schematic
