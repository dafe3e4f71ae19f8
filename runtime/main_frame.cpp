/*
 * Sizes the main window around the design's panel at one of seven zoom levels or at a factor that
 * fits the screen, and registers the menus and shortcuts that select them. A zoom command goes
 * through SetZoom, which scales the document and resizes the window; the handler then tells the
 * views to redraw. The fit state and the level are kept apart, so switching fit off brings the
 * last level back. The view reports entering and leaving full screen, and the frame adjusts the
 * fit state to match.
 */
#include "runtime/main_frame.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <string>

#include "runtime/exe_doc.h"

namespace kn {

// Entry i must hold level i + 1, because AppendZoomEntries finds a level by its position.
const ZoomLevel kZoomLevels[7] = {
    {1, kCmdZoom100, "100%", 1.0f}, {2, kCmdZoom75, "75%", 0.75f},  {3, kCmdZoom50, "50%", 0.5f},
    {4, kCmdZoom25, "25%", 0.25f},  {5, kCmdZoom125, "125%", 1.25f}, {6, kCmdZoom150, "150%", 1.5f},
    {7, kCmdZoom200, "200%", 2.0f},
};

// An unknown level gives 1.0, the same as level 1.
float ZoomFactorOfLevel(int level) {
  for (const ZoomLevel& z : kZoomLevels) {
    if (z.level == level) return z.factor;
  }
  return 1.0f;
}

// The folder is cut off first, so dots in folder names do not matter; then everything from the
// first dot on goes. "C:\Apps\Demo.v2.exe" becomes "Demo.v2.exe" and then "Demo". An empty path
// gives the fixed default caption.
CString CaptionFromProgramPath(const CString& path) {
  if (path.IsEmpty()) return "Kestrion Application";
  std::string s = path.GetString();
  const size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s = s.substr(0, dot);
  return CString(s.c_str());
}

namespace {

// The zoom entries from 200 % down to 25 %, as the menus list them.
void AppendZoomEntries(CMenu& menu) {
  for (int level : {7, 6, 5, 1, 2, 3, 4}) {
    const ZoomLevel& z = kZoomLevels[level - 1];
    menu.AppendMenu(MF_STRING, z.command, z.text);
  }
}

CMenu* NewPopup() {
  auto* menu = new CMenu;
  menu->CreatePopupMenu();
  return menu;
}

// Gives a device submenu one entry to hold its place in the bar until the document fills it.
CMenu* Placeholder() {
  CMenu* menu = NewPopup();
  menu->AppendMenu(MF_STRING, 32800, "Dummy");
  return menu;
}

}  // namespace

// Must run before a menu is loaded by these ids. The order of the submenus is part of the
// contract: the document looks for MIDI In, MIDI Out and Audio at positions 0, 1 and 2, and the
// view picks "Full" at 0 or "Std" at 1.
void RegisterRuntimeResources() {
  RegisterMenuResource(kMenuMain, [](CMenu& bar) {
    bar.CreateMenu();
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(Placeholder()), "MIDI &In");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(Placeholder()), "MIDI &Out");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(Placeholder()), "&Audio");
    CMenu* zoom = NewPopup();
    AppendZoomEntries(*zoom);
    zoom->AppendMenu(MF_SEPARATOR);
    zoom->AppendMenu(MF_STRING, kCmdFullScreen, "Full Screen\tF11");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), "Zoom");
    CMenu* help = NewPopup();
    help->AppendMenu(MF_STRING, ID_APP_ABOUT, "&About...");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Help");
  });
  RegisterMenuResource(kMenuContext, [](CMenu& bar) {
    bar.CreateMenu();
    CMenu* full = NewPopup();
    AppendZoomEntries(*full);
    full->AppendMenu(MF_STRING, kCmdFitScreen, "Fit Screen");
    full->AppendMenu(MF_SEPARATOR);
    full->AppendMenu(MF_STRING, kCmdFullScreen, "Close Full Screen\tF11");
    full->AppendMenu(MF_STRING, kCmdCentre, "Centre");
    full->AppendMenu(MF_SEPARATOR);
    full->AppendMenu(MF_STRING, ID_APP_ABOUT, "&About...");
    full->AppendMenu(MF_SEPARATOR);
    // This entry has its own command instead of ID_APP_EXIT, because the view must return to its
    // parent before the program exits.
    full->AppendMenu(MF_STRING, kCmdExitFullScreenMenu, "E&xit");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(full), "Full");
    CMenu* std = NewPopup();
    AppendZoomEntries(*std);
    std->AppendMenu(MF_SEPARATOR);
    std->AppendMenu(MF_STRING, kCmdFullScreen, "Full Screen\tF11");
    std->AppendMenu(MF_SEPARATOR);
    std->AppendMenu(MF_STRING, ID_APP_ABOUT, "&About...");
    std->AppendMenu(MF_SEPARATOR);
    std->AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(std), "Std");
  });
  // Escape is no accelerator: the view takes it only to leave full screen.
  // The editing entries serve the in-place edits, which take cut, copy and
  // paste from this table.
  RegisterAcceleratorResource(kMenuMain, {
                                             {FVIRTKEY, static_cast<WORD>(VK_F11), static_cast<WORD>(kCmdFullScreen)},
                                             {FVIRTKEY | FCONTROL, 'F', static_cast<WORD>(kCmdFitScreen)},
                                             {FVIRTKEY | FCONTROL, 'X', static_cast<WORD>(ID_EDIT_CUT)},
                                             {FVIRTKEY | FSHIFT, static_cast<WORD>(VK_DELETE), static_cast<WORD>(ID_EDIT_CUT)},
                                             {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
                                             {FVIRTKEY | FCONTROL, static_cast<WORD>(VK_INSERT), static_cast<WORD>(ID_EDIT_COPY)},
                                             {FVIRTKEY | FCONTROL, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
                                             {FVIRTKEY | FSHIFT, static_cast<WORD>(VK_INSERT), static_cast<WORD>(ID_EDIT_PASTE)},
                                         });
}

}  // namespace kn

CMainFrame::CMainFrame() {
  for (const kn::ZoomLevel& z : kn::kZoomLevels) {
    // The handlers run long after the loop, so they capture the level by value. While fit is on,
    // no level entry shows a check mark.
    const int level = z.level;
    MapCommand(z.command, [this, level] { SetZoomLevel(level); });
    MapUpdateCommandUI(z.command, [this, level](CCmdUI* ui) {
      ui->SetCheck(level == m_nZoomLevel && !m_bFitScreen ? 1 : 0);
    });
  }
  MapCommand(kn::kCmdFitScreen, [this] { OnFitScreen(); });
  MapUpdateCommandUI(kn::kCmdFitScreen, [this](CCmdUI* ui) { ui->SetCheck(m_bFitScreen ? 1 : 0); });
}

// In fit mode the smaller ratio wins, so the panel fits in both directions. A screen area of 1920
// x 1040 and a panel of 800 x 520 give 2.4 by width and 2.0 by height, hence 2.0. Both panel sizes
// must be above zero.
float CMainFrame::GetZoomFactor() const {
  if (m_bFitScreen) {
    const float byHeight = static_cast<float>(GetSystemMetrics(SM_CYFULLSCREEN)) / g_nPanelHeight;
    const float byWidth = static_cast<float>(GetSystemMetrics(SM_CXFULLSCREEN)) / g_nPanelWidth;
    return std::min(byHeight, byWidth);
  }
  return kn::ZoomFactorOfLevel(m_nZoomLevel);
}

CSize CMainFrame::CalcFrameSize(float factor) const {
  const int width = static_cast<int>(g_nPanelWidth * factor) + 4 * GetSystemMetrics(SM_CXBORDER) +
                    2 * GetSystemMetrics(SM_CXDLGFRAME);
  // An existing window is measured, which takes in a menu bar of more than one row. Before
  // creation, as when PreCreateWindow calls, the height is estimated from system metrics.
  int nonClient = 0;
  if (m_hWnd != nullptr) {
    // The menu bar's layout is applied lazily; bring the client area up to date.
    if (QWidget* widget = GetQWidget(); widget != nullptr && widget->layout() != nullptr) {
      widget->layout()->activate();
    }
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    nonClient = window.Height() - client.Height();
  } else {
    nonClient = 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYMINIMIZED) +
                GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYDLGFRAME);
  }
  return CSize(width, static_cast<int>(factor * g_nPanelHeight) + nonClient);
}

// Scales the design and resizes the window around it, keeping the top left corner. It neither
// stores the factor nor notifies the views; callers do that. The size is worked out twice because
// the non-client height can be measured correctly only once the new width is in place.
void CMainFrame::SetZoom(float factor) {
  CSize size = CalcFrameSize(factor);
  CRect rect;
  GetWindowRect(&rect);
  if (m_pDoc != nullptr) m_pDoc->ApplyZoom(factor);
  MoveWindow(rect.left, rect.top, size.cx, size.cy, TRUE);
  // The menu bar may wrap at the new width, which changes the non-client height.
  size = CalcFrameSize(factor);
  GetWindowRect(&rect);
  if (size.cx >= 5 * GetSystemMetrics(SM_CYMINIMIZED)) {
    ModifyStyle(0, WS_MINIMIZEBOX);
  } else {
    ModifyStyle(WS_MINIMIZEBOX, 0);
  }
  MoveWindow(rect.left, rect.top, size.cx, size.cy, TRUE);
}

void CMainFrame::SetZoomLevel(int level) {
  SetZoom(kn::ZoomFactorOfLevel(level));
  // The new state has to be stored before UpdateAllViews, since the view asks GetZoomFactor while
  // it handles the hint.
  m_nZoomLevel = level;
  m_bFitScreen = false;
  m_bFitScreenChosen = false;
  if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr, 1);
}

void CMainFrame::OnFitScreen() {
  m_bFitScreen = !m_bFitScreen;
  m_bFitScreenChosen = m_bFitScreen;
  SetZoom(GetZoomFactor());
  if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr, 1);
}

// Turns fit back on if it was active when full screen was last left. The view has set its own
// full-screen flag by then, so the update sent by OnFitScreen can centre the panel.
void CMainFrame::OnEnterFullScreen() {
  m_bFullScreen = true;
  if (m_bFitScreenChosen && !m_bFitScreen) OnFitScreen();
}

void CMainFrame::OnLeaveFullScreen() {
  m_bFullScreen = false;
  // Only m_bFitScreen is cleared; m_bFitScreenChosen remains for the next entry. With level 2
  // stored, the window returns to 0.75, and entering full screen again restores the fit.
  if (m_bFitScreen) {
    m_bFitScreen = false;
    SetZoom(GetZoomFactor());
  }
}

// Until a document is registered, SetZoom resizes the window without scaling a design. The pointer
// is kept, so the document must outlive later zoom changes.
void CMainFrame::RegisterDocument(CEXEDoc* doc, const CString& title) {
  m_pDoc = doc;
  m_sTitle = title;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Replaces the whole style set by the base class instead of adding to it. SetZoom later adds or
  // removes the minimise box according to the width.
  cs.style = WS_SYSMENU;
  const CSize size = CalcFrameSize(1.0f);
  cs.cx = size.cx;
  cs.cy = size.cy;
  return TRUE;
}

void CMainFrame::ActivateFrame(int cmdShow) {
  // The window exists now, so this replaces the estimated height from PreCreateWindow with a
  // measured one before the frame is shown.
  SetZoom(1.0f);
  CFrameWnd::ActivateFrame(cmdShow);
}

// The caption comes from the program's file name alone; the document's title and the argument play
// no part.
void CMainFrame::OnUpdateFrameTitle(BOOL /*addToTitle*/) {
  SetWindowText(kn::CaptionFromProgramPath(g_szProgramPath));
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  // Removes the lower size limit, which could otherwise keep the window larger than a small panel
  // at 25 % needs.
  info->ptMinTrackSize = CPoint(0, 0);
  CFrameWnd::OnGetMinMaxInfo(info);
}
