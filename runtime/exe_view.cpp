/*
 * Keeps one schematic window as the view's only child and stretches it over the client area, while
 * the view itself moves between being a child of the main frame and a topmost window of its own.
 * The initial update fills the device menus and ties that child to the document's engine. Zoom
 * changes arrive from the frame as update hint 1, and the zoom factor is read back from the frame
 * for centring. The full-screen flag steers the centring, the choice of context menu and the
 * handling of keys.
 */
#include "runtime/exe_view.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "modules/inst_custom.h"
#include "runtime/exe_doc.h"
#include "runtime/main_frame.h"
#include "runtime/pictures.h"

CEXEView::CEXEView() {
  MapCommand(kn::kCmdFullScreen, [this] { ToggleFullScreen(); });
  MapCommand(kn::kCmdCentre, [this] { OnCentre(); });
  MapUpdateCommandUI(kn::kCmdCentre, [this](CCmdUI* ui) { ui->SetCheck(m_bCentre ? 1 : 0); });
  // The view goes back under its saved parent before the exit command is sent, so the frame closes
  // with the view as its child again.
  MapCommand(kn::kCmdExitFullScreenMenu, [this] {
    if (m_pSavedParent != nullptr) SetParent(m_pSavedParent);
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_APP_EXIT);
  });
}

CEXEDoc* CEXEView::GetDocument() const { return dynamic_cast<CEXEDoc*>(CView::GetDocument()); }

BOOL CEXEView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~WS_BORDER;
  return CView::PreCreateWindow(cs);
}

int CEXEView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // The child starts with an empty rectangle and gets its size from OnSize. Its id, 1, is the
  // value OnNotify compares with wParam.
  m_wndSchematic.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 1);
  return 0;
}

void CEXEView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_wndSchematic.m_hWnd) m_wndSchematic.MoveWindow(0, 0, cx, cy, TRUE);
}

void CEXEView::OnSetFocus(CWnd* /*oldWnd*/) {
  if (m_wndSchematic.m_hWnd) m_wndSchematic.SetFocus();
}

void CEXEView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CEXEDoc* doc = GetDocument();
  if (doc == nullptr) return;
  CMenu* bar = AfxGetMainWnd() ? AfxGetMainWnd()->GetMenu() : nullptr;
  doc->FillAudioMenu(bar);
  doc->FillMidiOutMenu(bar);
  doc->FillMidiInMenu(bar);
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->DrawMenuBar();
  doc->UpdateTitle();
  // The window shows the document's engine, in panel mode: only the
  // components' own mouse handling, no editing.
  m_wndSchematic.m_modifier.SetSynth(&doc->m_synth);
  doc->m_synth.m_pSchematicWnd = &m_wndSchematic;
  m_wndSchematic.m_bEditable = false;
  if (doc->HasNoPanel()) m_wndSchematic.ShowWindow(SW_HIDE);
  m_wndSchematic.OpenChildWindows();
  m_wndSchematic.RedrawAll();
}

void CEXEView::OnUpdate(CView* /*sender*/, LPARAM hint, CObject* /*hintObject*/) {
  // CMainFrame sends hint 1 after it has stored a new zoom, so CentrePanel reads the new factor
  // here. Other hints only refresh the schematic window.
  if (hint == 1) {
    if (m_bCentre && m_bFullScreen) CentrePanel();
    m_wndSchematic.RedrawAll();
    RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return;
  }
  m_wndSchematic.Refresh();
}

void CEXEView::OnDraw(CDC* dc) {
  CEXEDoc* doc = GetDocument();
  if (doc == nullptr || !doc->HasNoPanel() || dc->GetSurface() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  QPainter p(dc->GetSurface());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(0, 0, client.Width(), client.Height()), kn::LoadBitmapResource(kn::kBitmapFallback));
}

BOOL CEXEView::OnEraseBkgnd(CDC* dc) {
  CEXEDoc* doc = GetDocument();
  if (doc == nullptr || doc->HasNoPanel()) return CView::OnEraseBkgnd(dc);
  // Without this fill nothing is painted, yet TRUE still reports the erase as done. OnNotify sets
  // m_bRepainting to force the black fill.
  if (m_wndSchematic.IsIdle() || m_bRepainting) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, RGB(0, 0, 0));
  }
  return TRUE;
}

// Shifts the schematic window by half the free space but leaves its size at that of the client
// area, so its right and bottom edges run past the view. With a client of 1920 x 1080 and a panel
// of 800 x 600 at zoom 1.5, the panel takes 1200 x 900 and the offset is 360, 90. A panel larger
// than the client gets offset 0, which keeps its top left corner visible.
void CEXEView::CentrePanel() {
  CRect client;
  GetClientRect(&client);
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  const float zoom = frame ? frame->GetZoomFactor() : 1.0f;
  const int width = static_cast<int>(g_nPanelWidth * zoom);
  const int height = static_cast<int>(g_nPanelHeight * zoom);
  const int sx = std::max(0, static_cast<int>((client.Width() - width) * 0.5 + 0.5));
  const int sy = std::max(0, static_cast<int>((client.Height() - height) * 0.5 + 0.5));
  CRect moved = client;
  moved.OffsetRect(sx, sy);
  m_wndSchematic.MoveWindow(moved, FALSE);
}

void CEXEView::OnCentre() {
  // The flag still holds the old state here, so false means that centring is being switched on.
  // Outside full screen the window stays at the origin and only the flag changes.
  if (!m_bCentre && m_bFullScreen) {
    CentrePanel();
  } else {
    CRect client;
    GetClientRect(&client);
    m_wndSchematic.MoveWindow(client, TRUE);
  }
  m_bCentre = !m_bCentre;
  m_wndSchematic.RedrawAll();
  RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CEXEView::ToggleFullScreen() {
  CRect second;
  for (const MonitorInfo& m : kn::GetMonitors()) {
    if (!m.primary) {
      second = m.rcWork;
      break;
    }
  }
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (m_bFullScreen) {
    m_bFullScreen = false;
    if (m_pSavedParent) SetParent(m_pSavedParent);
    if (frame) {
      frame->ShowWindow(SW_SHOW);
      frame->OnLeaveFullScreen();
      frame->RecalcLayout();
    }
    return;
  }
  m_bFullScreen = true;
  m_pSavedParent = GetParent();
  SetParent(nullptr);
  CRect target = kn::GetDesktopRect();
  if (frame != nullptr && !second.IsRectEmpty()) {
    CRect main;
    frame->GetWindowRect(&main);
    // The first non-primary monitor is chosen only if the frame's top left corner lies outside the
    // desktop rectangle: a frame at left 2000 with a desktop 1920 wide goes there.
    if (main.left < 0 || main.top < 0 || main.left > target.Width() || main.top > target.Height()) {
      target = second;
    }
  }
  SetWindowPos(&CWnd::wndTopMost, target.left, target.top, target.Width(), target.Height(), SWP_SHOWWINDOW);
  // Centring has to follow the resize, because OnSize puts the schematic window back at 0, 0.
  CentrePanel();
  if (frame) frame->OnEnterFullScreen();
}

BOOL CEXEView::PreTranslateMessage(MSG* msg) {
  // Escape leaves full screen; in the normal window it does nothing here.
  if (m_bFullScreen && msg->message == WM_KEYDOWN &&
      (msg->wParam == static_cast<WPARAM>(VK_ESCAPE) || msg->wParam == static_cast<WPARAM>(VK_F11))) {
    ToggleFullScreen();
    return TRUE;
  }
  return CView::PreTranslateMessage(msg);
}

// The indices follow the order in which RegisterRuntimeResources appends "Full" and "Std".
CMenu* CEXEView::ContextSubMenu(CMenu& menu) const { return menu.GetSubMenu(m_bFullScreen ? 0 : 1); }

void CEXEView::OnRButtonDown(UINT flags, CPoint point) {
  if (CEXEDoc* doc = GetDocument()) doc->m_synth.InvalidateInst(nullptr, false, 0, 0, 0, 0, false);
  CMenu menu;
  if (menu.LoadMenu(kn::kMenuContext)) {
    if (CMenu* sub = ContextSubMenu(menu)) {
      ClientToScreen(&point);
      sub->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
    }
  }
  CView::OnRButtonDown(flags, point);
}

BOOL CEXEView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* record = reinterpret_cast<const std::int32_t*>(lParam);
  if (wParam == 1 && record != nullptr && *record == 5) {
    ToggleFullScreen();
    // The flag must stay set until RedrawWindow returns, since RDW_UPDATENOW runs the erase within
    // that call.
    m_bRepainting = true;
    m_wndSchematic.RedrawAll();
    RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_wndSchematic.Refresh();
    m_bRepainting = false;
    return TRUE;
  }
  // After an edit the design's preset parameters may have changed.
  if (wParam == 1 && record != nullptr && *record == CSchematicWnd::kNotifyAfterChange) {
    if (CEXEDoc* doc = GetDocument(); doc && doc->m_pModule) {
      doc->m_pModule->RebuildPresets();
    }
  }
  return CView::OnNotify(wParam, lParam, result);
}
