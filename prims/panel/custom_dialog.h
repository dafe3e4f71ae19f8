// CKNCustomDlg: the modal dialog of the Custom Dialog component. Its client
// area shows the panel that its owner's View output draws, 8 pixels to a
// grid unit, and the user's mouse actions reach that panel as mouse
// messages. The background is never erased: the panel draws over what the
// window showed before.
//
// A left press takes the mouse capture, so the release that ends a drag
// reaches the panel even when it happens outside the window; a capture lost
// to another window ends the drag as that release would.
//
// Fields: user-interface thread only.
#pragma once

#include "core/mouse_msg.h"
#include "platform/ui/controls.h"

// What the dialog asks of the component whose panel it shows.
class CCustomDlgOwner {
 public:
  // Draws the panel into g at zoom 8 with the origin at the client's top-left.
  virtual void PaintView(Gdiplus::Graphics* g) = 0;
  // Whether a mouse area of the panel lies at the grid point.
  virtual bool HitTestBody(float x, float y) = 0;
  // Sends the message down the panel, with the owner as its root.
  virtual void OnBodyMouse(CMouseMsg* msg) = 0;

 protected:
  ~CCustomDlgOwner() = default;
};

class CKNCustomDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 179;
  static constexpr float kZoom = 8.0f;
  // The pointer over a mouse area of the panel.
  static constexpr UINT kAreaCursor = 104;

  explicit CKNCustomDlg(CWnd* parent = nullptr);

  bool m_bButtonDown = false;           // the last left press landed on a mouse area
  CCustomDlgOwner* m_pOwner = nullptr;  // set before the dialog opens

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnCaptureChanged(CWnd* newCapture) override;

 private:
  // A message of the kind at the client pixel, handed to the owner.
  void SendToOwner(int kind, CPoint point);
  // The release that ends the press: capture end after a press on an area.
  void EndPress(CPoint point);

  CPoint m_lastPoint;
};
