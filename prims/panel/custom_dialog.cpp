/*
 * Runs the dialog's window side: it draws the owner's panel into the client area and turns
 * client-pixel mouse events into CMouseMsg objects in grid units. Presses, moves and releases all
 * go through SendToOwner, which also remembers the last point. A press that lands on a mouse area
 * sets m_bButtonDown, and that flag decides whether later moves count as drags and whether the
 * release goes out as a capture end.
 */
#include "prims/panel/custom_dialog.h"

#include <memory>

#include "platform/draw/gdiplus.h"

namespace {

// The inverse of kZoom, so the two must change together: pixel 20 is grid position 20 * 0.125 =
// 2.5.
constexpr float kPixelToGrid = 0.125f;

// The dialog's resource: a plain captioned box that the panel fills.
void RegisterTemplate() {
  // The static's initialiser runs once, so constructing further dialogs does not register the
  // template again.
  static const bool registered = [] {
    kn::DialogTemplate t;
    t.caption = "Dialog";
    t.size = CSize(200, 150);
    kn::RegisterDialogTemplate(CKNCustomDlg::kTemplate, std::move(t));
    return true;
  }();
  (void)registered;
}

}  // namespace

CKNCustomDlg::CKNCustomDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterTemplate(); }

void CKNCustomDlg::OnPaint() {
  CPaintDC dc(this);
  QImage* surface = dc.GetSurface();
  if (surface == nullptr) return;
  Gdiplus::Graphics g(surface);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  if (m_pOwner != nullptr) m_pOwner->PaintView(&g);
}

void CKNCustomDlg::SendToOwner(int kind, CPoint point) {
  m_lastPoint = point;
  if (m_pOwner == nullptr) return;
  CClientDC dc(this);
  QImage* surface = dc.GetSurface();
  std::unique_ptr<Gdiplus::Graphics> g;
  if (surface != nullptr) g = std::make_unique<Gdiplus::Graphics>(surface);
  int pixel[2] = {point.x, point.y};
  CMouseMsg msg;
  // The message borrows g and pixel, which live only until this call returns; g is null when the
  // window has no surface.
  msg.m_pGraphics = g.get();
  msg.m_fX = msg.m_fPanelX = static_cast<float>(point.x) * kPixelToGrid;
  msg.m_fY = msg.m_fPanelY = static_cast<float>(point.y) * kPixelToGrid;
  msg.m_fZoom = kZoom;
  msg.m_pPixel = pixel;
  msg.m_nKind = kind;
  m_pOwner->OnBodyMouse(&msg);
}

void CKNCustomDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (m_pOwner != nullptr) {
    if (m_pOwner->HitTestBody(static_cast<float>(point.x) * kPixelToGrid,
                              static_cast<float>(point.y) * kPixelToGrid)) {
      m_bButtonDown = true;
    }
    // The press is sent even when it misses the mouse areas; its release then goes out as
    // LButtonUp.
    SendToOwner(CMouseMsg::LButtonDown, point);
  }
  if (GetCapture() != this) SetCapture();
  CDialog::OnLButtonDown(flags, point);
}

void CKNCustomDlg::EndPress(CPoint point) {
  const int kind = m_bButtonDown ? CMouseMsg::CaptureEnd : CMouseMsg::LButtonUp;
  m_bButtonDown = false;  // before the capture goes, so its loss ends nothing more
  SendToOwner(kind, point);
}

void CKNCustomDlg::OnLButtonUp(UINT flags, CPoint point) {
  EndPress(point);
  if (GetCapture() == this) ReleaseCapture();
  CDialog::OnLButtonUp(flags, point);
}

void CKNCustomDlg::OnMouseMove(UINT flags, CPoint point) {
  if (m_pOwner != nullptr) {
    if (m_pOwner->HitTestBody(static_cast<float>(point.x) * kPixelToGrid,
                              static_cast<float>(point.y) * kPixelToGrid)) {
      if (HCURSOR cursor = LoadCursor(nullptr, kAreaCursor)) SetCursor(cursor);
    }
    SendToOwner(m_bButtonDown ? CMouseMsg::MouseDrag : CMouseMsg::MouseOver, point);
  }
  CDialog::OnMouseMove(flags, point);
}

void CKNCustomDlg::OnCaptureChanged(CWnd* newCapture) {
  // The new capture window comes without a position, so the last point sent is used for the
  // release.
  if (newCapture != this && m_bButtonDown) EndPress(m_lastPoint);
  CDialog::OnCaptureChanged(newCapture);
}
