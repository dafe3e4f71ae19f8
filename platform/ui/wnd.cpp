// The window class: creation and destruction, the window procedure and the
// default handlers, toolkit events turned into messages, painting into the
// back buffer, geometry, focus and capture.
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWheelEvent>

#include <cstring>

#include "platform/system.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_state.h"

using kn::ui::FromQt;
using kn::ui::ToQt;

namespace kn {
namespace {

// Builds the wParam of mouse messages. The buttons are the ones still held after the event, so a
// left release with nothing else down gives 0, and Ctrl with the left button gives 0x09.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

void RecordModifiers(Qt::KeyboardModifiers mods) {
  RecordKeyState(VK_SHIFT, mods & Qt::ShiftModifier);
  RecordKeyState(VK_CONTROL, mods & Qt::ControlModifier);
  RecordKeyState(VK_MENU, mods & Qt::AltModifier);
}

void RecordButtons(Qt::MouseButtons buttons) {
  RecordKeyState(VK_LBUTTON, buttons & Qt::LeftButton);
  RecordKeyState(VK_RBUTTON, buttons & Qt::RightButton);
  RecordKeyState(VK_MBUTTON, buttons & Qt::MiddleButton);
}

// The left or right form of a modifier key, from its scan code.
int SidedVk(const KeyStroke& k) {
  // Only Shift is told apart by scan code; Ctrl and Alt go by the extended flag. Other keys give
  // 0.
  switch (k.vk) {
    case VK_SHIFT: return k.scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return k.extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return k.extended ? VK_RMENU : VK_LMENU;
    default: return 0;
  }
}

// Brings a widget to the top of its siblings or of the screen's windows (the
// off-screen platform has no stacking of windows).
void Raise(QWidget* widget) {
  if (widget->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  widget->raise();
}

}  // namespace
}  // namespace kn

using kn::ui::State;

// ---------------------------------------------------------------------------
// Window classes.

CString AfxRegisterWndClass(UINT /*classStyle*/, HCURSOR cursor, HBRUSH background, void* /*icon*/) {
  auto& classes = State().classes;
  // The brush's colour is read here and the brush itself is not kept. A null or invalid brush
  // registers a class that does not erase.
  classes.push_back({cursor, background && background->IsValid(), background ? background->Colour() : 0});
  // The size after the push is the 1-based place of the new entry: the first class is named
  // KnClass:1. CreateEx parses the number back and subtracts one.
  return FormatString("KnClass:%zu", classes.size());
}

// ---------------------------------------------------------------------------
// CWnd.

const CWnd CWnd::wndTop;
// These four objects have no window; SetWindowPos compares only their addresses to tell which
// stacking place is asked for.
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // By now the derived part of the object is gone, so the messages of this late destruction reach
  // CWnd's own handlers, not an override. A derived class that needs its OnDestroy has to destroy
  // the window earlier.
  if (m_hWnd) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) { return kn::ui::Lookup(hwnd); }

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const CRect& rect, CWnd* parent,
                  UINT id) {
  return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const CRect& rect,
                    CWnd* parent, UINT id) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.Width(), rect.Height(),
                  parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, CWnd* parent, UINT id) {
  // An object holds one window at a time, and no widget can exist before the QApplication does.
  if (m_hWnd || !qApp) return FALSE;
  kn::InitUi();
  CREATESTRUCT cs;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = style;
  cs.dwExStyle = exStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.pParent = parent;
  cs.id = id;
  // The override gets cs by reference and may change it, which is why the code from here on reads
  // cs and not the parameters.
  if (!PreCreateWindow(cs)) return FALSE;
  if ((cs.style & WS_CHILD) && !cs.pParent) return FALSE;

  // WS_VISIBLE is held back until ShowWindow sets it at the end, so the style does not claim a
  // visible window while WM_CREATE runs.
  m_style = cs.style & ~WS_VISIBLE;
  m_exStyle = cs.dwExStyle;
  m_id = cs.id;
  m_text = cs.lpszName ? cs.lpszName : "";
  m_pThread = AfxGetThread();
  if (m_style & WS_CHILD) {
    m_parent = cs.pParent;
  } else {
    // A window without WS_CHILD is owned rather than contained: a control passed as parent is
    // replaced by its top-level window.
    m_owner = cs.pParent ? cs.pParent->GetTopLevelParent() : nullptr;
  }
  m_classCursor = LoadCursor(nullptr, IDC_ARROW);
  m_classErase = true;
  m_classBack = RGB(255, 255, 255);
  if (cs.lpszClass && std::strncmp(cs.lpszClass, "KnClass:", 8) == 0) {
    // strtoul gives 0 when no digits follow, and the range check then leaves the default arrow and
    // white background in place.
    size_t index = std::strtoul(cs.lpszClass + 8, nullptr, 10);
    const auto& classes = State().classes;
    if (index >= 1 && index <= classes.size()) {
      const kn::ui::WndClass& c = classes[index - 1];
      m_classCursor = c.cursor;
      m_classErase = c.erase;
      m_classBack = c.back;
    }
  }

  QWidget* qtParent = nullptr;
  if (m_parent) qtParent = m_parent->ClientWidget();
  else if (m_owner) qtParent = m_owner->GetQWidget();
  m_widget = CreateWidget(cs, qtParent);
  if (!m_widget) return FALSE;
  {
    kn::ui::UiState& s = State();
    std::lock_guard lock(s.mutex);
    // The counter starts at 1 and only moves up, so a handle is neither null nor reused: 1 gives
    // 0x10, 2 gives 0x20. The window must be in the table before the first message, since handlers
    // look handles up.
    m_hWnd = reinterpret_cast<HWND>(s.nextHandle++ << 4);
    s.windows[m_hWnd] = this;
  }
  ApplyWindowFlags();
  m_widget->setAttribute(Qt::WA_DeleteOnClose, false);
  m_widget->setMouseTracking(true);
  if (!(m_style & WS_CHILD)) m_widget->setWindowTitle(ToQt(m_text));
  if (m_style & WS_DISABLED) m_widget->setEnabled(false);
  MoveWindow(cs.x, cs.y, cs.cx, cs.cy, FALSE);
  ResizeSurface();

  if (!(m_style & WS_CHILD)) {
    // The handler sees the widget's present limits and may change them. They are applied before
    // WM_CREATE, with the minimum kept at 0 or more and the maximum at QWIDGETSIZE_MAX or less.
    MINMAXINFO info;
    info.ptMinTrackSize = CPoint(m_widget->minimumWidth(), m_widget->minimumHeight());
    info.ptMaxTrackSize = CPoint(m_widget->maximumWidth(), m_widget->maximumHeight());
    SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    m_widget->setMinimumSize(std::max(info.ptMinTrackSize.x, 0), std::max(info.ptMinTrackSize.y, 0));
    m_widget->setMaximumSize(std::min(info.ptMaxTrackSize.x, QWIDGETSIZE_MAX),
                             std::min(info.ptMaxTrackSize.y, QWIDGETSIZE_MAX));
  }
  // An OnCreate answer of -1 vetoes the window. The check of m_hWnd after it covers a handler that
  // destroyed the window itself yet answered something else.
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  if (!m_hWnd) return FALSE;
  CRect client;
  GetClientRect(&client);
  // Sent by hand so that OnSize runs at least once after OnCreate and before the window is shown,
  // whatever the toolkit sent earlier.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  if (m_hWnd && (cs.style & WS_VISIBLE)) ShowWindow((m_exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  return m_hWnd != nullptr;
}

QWidget* CWnd::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* qtParent) {
  auto* widget = new kn::ui::Host<QWidget>(this, qtParent);
  widget->setAttribute(Qt::WA_OpaquePaintEvent);
  widget->setAttribute(Qt::WA_NoSystemBackground);
  widget->setFocusPolicy(Qt::StrongFocus);
  return widget;
}

void CWnd::ApplyWindowFlags() {
  if (!m_widget) return;
  if (m_style & WS_CHILD && m_parent) return;
  Qt::WindowFlags flags = (m_exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
  if ((m_style & WS_POPUP) && !(m_style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
  if (m_style & WS_CHILD) flags |= Qt::FramelessWindowHint;  // a child taken out of its parent
  if (m_exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (m_exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  if (!(flags & Qt::FramelessWindowHint)) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (m_style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  }
  // setWindowFlags hides the widget and may recreate its native window, so it is skipped when
  // nothing changes, and a visible widget is shown again afterwards.
  if (m_widget->windowFlags() == flags) return;
  bool visible = m_widget->isVisible();
  m_widget->setWindowFlags(flags);
  m_widget->setAttribute(Qt::WA_ShowWithoutActivating, (m_exStyle & WS_EX_NOACTIVATE) != 0);
  if (visible) m_widget->show();
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND hwnd = m_hWnd;
  // m_life ends with this object, so the weak pointer tells, after a call into a handler, whether
  // the handler deleted it; until that is checked no member may be touched.
  std::weak_ptr<int> life = m_life;
  // Children and owned windows go first.
  std::vector<HWND> dependants;
  {
    kn::ui::UiState& s = State();
    std::lock_guard lock(s.mutex);
    // Handles are collected first and destroyed after the lock is released: DestroyWindow takes
    // the same non-recursive mutex and changes the map. Looking each handle up again skips a
    // window that went along with an earlier one.
    for (auto& [h, w] : s.windows)
      if (w->m_parent == this || w->m_owner == this) dependants.push_back(h);
  }
  for (HWND h : dependants)
    if (CWnd* w = kn::ui::Lookup(h)) w->DestroyWindow();
  if (life.expired() || !m_hWnd) return TRUE;

  kn::ui::UiState& s = State();
  if (s.focus == this) {
    // Hiding the focus window takes the focus from it first.
    s.focus = nullptr;
    SendMessage(WM_KILLFOCUS, 0, 0);
    if (life.expired() || !m_hWnd) return TRUE;
  }
  if (s.capture == this) {
    s.capture = nullptr;
    if (m_widget) m_widget->releaseMouse();
  }
  // The handle is still valid in OnDestroy, so the handler can reach the window's text, timers and
  // widget. Timers and the table entry go after it, which also catches a timer started in the
  // handler.
  SendMessage(WM_DESTROY);
  if (life.expired()) return TRUE;
  if (s.focus == this) s.focus = nullptr;
  if (s.timers) s.timers->KillAll(hwnd);
  {
    std::lock_guard lock(s.mutex);
    s.windows.erase(hwnd);
  }
  m_hWnd = nullptr;
  if (QWidget* widget = std::exchange(m_widget, nullptr)) {
    // The host's back pointer is cut because the widget lives on until the event loop carries out
    // deleteLater, by which time this object may be gone.
    if (auto* host = dynamic_cast<kn::ui::HostBase*>(widget)) host->wnd = nullptr;
    widget->hide();
    // The toolkit may be inside an event of this widget or of a child of it
    // (a button that closed its dialog): the widget goes when the loop next runs.
    widget->deleteLater();
  }
  m_surface.reset();
  m_parent = nullptr;
  m_owner = nullptr;
  CWinThread* thread = m_pThread;
  m_pThread = nullptr;
  if (thread) thread->OnWindowDestroyed(this);
  // Checked once more because the thread's handler may have deleted the object. PostNcDestroy
  // comes last and nothing is touched after it, so an override may delete the object there.
  if (!life.expired()) PostNcDestroy();
  return TRUE;
}

void CWnd::OnWidgetGone() {
  // The toolkit deleted the widget (its parent widget went): the window goes too.
  m_widget = nullptr;
  // With m_widget already null, DestroyWindow sends its messages and clears the tables but does
  // not hide or delete the dying widget a second time.
  if (m_hWnd) DestroyWindow();
}

// ---- messages --------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return 0;
  // The frame stack belongs to the user-interface thread, so a call from another thread goes
  // through the global function instead.
  if (!kn::IsOnUiThread()) return ::SendMessage(m_hWnd, message, wParam, lParam);
  std::weak_ptr<int> life = m_life;
  // The frame remembers the message for Default. It is popped only if the object survived, as
  // m_frames dies with it.
  m_frames.push_back({message, wParam, lParam, nullptr, false, false});
  LRESULT result = WindowProc(message, wParam, lParam);
  if (!life.expired()) m_frames.pop_back();
  return result;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Repeats the message of the innermost frame with its original parameters, so arguments that a
  // handler changed have no effect here. Called outside of a message it does nothing and answers
  // 0.
  if (m_frames.empty()) return 0;
  const Frame& f = m_frames.back();
  return DefWindowProc(f.message, f.wParam, f.lParam);
}

bool CWnd::BaseQtEvent(QEvent* event) {
  auto* host = dynamic_cast<kn::ui::HostBase*>(m_widget);
  return host ? host->CallBase(event) : false;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_frames.empty()) {
    Frame& f = m_frames.back();
    // Toolkit default processing runs at most once for a frame: the event is taken out before it
    // is passed on. A call for another message than the frame's leaves the event alone, and a
    // deferred event is only noted as reached, for DispatchInput to report.
    if (f.message == message && !f.defaultReached) {
      f.defaultReached = true;
      if (f.qtEvent && !f.deferQt) {
        QEvent* event = std::exchange(f.qtEvent, nullptr);
        BaseQtEvent(event);
        event->accept();
      }
    }
  }
  switch (message) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_ERASEBKGND:
      if (m_classErase && wParam) {
        CRect client;
        GetClientRect(&client);
        reinterpret_cast<CDC*>(wParam)->FillSolidRect(client, m_classBack);
        return 1;
      }
      return 0;
    case WM_SETCURSOR:
      if (m_classCursor) {
        ::SetCursor(m_classCursor);
        return TRUE;
      }
      return FALSE;
    case WM_SETTEXT:
      SetTextImpl(CString(reinterpret_cast<const char*>(lParam)));
      return TRUE;
    case WM_GETDLGCODE:
      return 0;
    default:
      (void)lParam;
      return 0;
  }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto point = [lParam] { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); };
  UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_SIZE: OnSize(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point()); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, point()); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point()); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point()); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, point()); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point()); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, point()); return 0;
    case WM_MBUTTONUP: OnMButtonUp(flags, point()); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, point()); return 0;
    case WM_MOUSEWHEEL:
      return OnMouseWheel(LOWORD(wParam), static_cast<short>(GET_WHEEL_DELTA_WPARAM(wParam)), point());
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    case WM_KEYDOWN: OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_KEYUP: OnKeyUp(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SYSKEYUP: OnSysKeyUp(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CHAR: OnChar(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_SETCURSOR:
      return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      return DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wParam, lParam, &result)) return result;
      return DefWindowProc(message, wParam, lParam);
    }
    default: return DefWindowProc(message, wParam, lParam);
  }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // EN_CHANGE from an edit with id 5 arrives as wParam 0x03000005 with its handle in lParam,
  // giving id 5 and code 0x300. Without a handle the high word is replaced by CN_COMMAND, so menu
  // and accelerator look alike to OnCmdMsg.
  int code = HIWORD(wParam);
  if (lParam) {
    // A control's notification: offered to the control first.
    CWnd* child = FromHandle(reinterpret_cast<HWND>(lParam));
    LRESULT result = 0;
    if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &result)) return TRUE;
  } else {
    code = CN_COMMAND;  // from a menu or an accelerator
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Offered back to the child with that id. The record is not read here:
  // senders pass records of their own shape, not always a full NMHDR.
  CWnd* child = GetDlgItem(static_cast<int>(wParam));
  return child && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL WalkPreTranslateTree(CWnd* target, MSG* msg) {
  for (CWnd* w = target; w; w = w->GetParent()) {
    // The handle is saved first: if the override destroys this window, w may dangle, and only the
    // failed lookup of the saved handle shows it. FALSE then just ends the climb; the caller has
    // to check its own window.
    HWND hwnd = w->m_hWnd;
    if (w->PreTranslateMessage(msg)) return TRUE;
    if (!CWnd::FromHandle(hwnd)) return FALSE;
  }
  return FALSE;
}

// ---- default handlers ------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These defaults all go through Default. An override that calls neither its base nor Default
// therefore withholds the toolkit's own processing of the event.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }

// ---- toolkit events --------------------------------------------------------

bool CWnd::DispatchInput(MSG& msg, QEvent* qtEvent, bool deferQt) {
  // Sends one input message through pre-translation and then the window procedure, with the
  // toolkit event riding in the frame. True means the default processing was reached and the
  // window still exists, so the caller may go on with follow-up work.
  msg.hwnd = m_hWnd;
  msg.time = GetTickCount();
  GetCursorPos(&msg.pt);
  std::weak_ptr<int> life = m_life;
  CWinThread* thread = WindowThread();
  BOOL taken = thread ? thread->PreTranslateMessage(&msg) : WalkPreTranslateTree(this, &msg);
  if (taken || life.expired() || !m_hWnd) return false;
  m_frames.push_back({msg.message, msg.wParam, msg.lParam, qtEvent, deferQt, false});
  WindowProc(msg.message, msg.wParam, msg.lParam);
  if (life.expired()) return false;
  bool reached = m_frames.back().defaultReached;
  m_frames.pop_back();
  return reached && m_hWnd;
}

bool CWnd::HandleQtEvent(QEvent* event) {
  // True means the event has been dealt with here, including any toolkit processing that a handler
  // let through by calling Default; false leaves it to the caller.
  if (!m_hWnd) return false;
  switch (event->type()) {
    case QEvent::Paint:
      if (!m_ownPaint) {
        // A widget that paints itself keeps its own paint event; painting through the surface
        // applies only when m_ownPaint is set.
        BeforeQtPaint();
        return false;
      }
      HandlePaint(kn::ToCRect(static_cast<QPaintEvent*>(event)->rect()));
      return true;
    case QEvent::Resize:
      if (ClientWidget() == m_widget) {
        // The surface is resized first, so that OnSize finds a buffer of the new size. A window
        // whose client area is a separate widget gets no WM_SIZE from its outer widget here.
        ResizeSurface();
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_widget->width(), m_widget->height()));
      }
      return false;
    case QEvent::Move:
      SendMessage(WM_MOVE, 0, MAKELPARAM(m_widget->x(), m_widget->y()));
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      RouteQtMouse(event);
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      RouteQtKey(event, event->type() == QEvent::KeyRelease);
      return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      bool in = event->type() == QEvent::FocusIn;
      kn::ui::UiState& s = State();
      // The window losing the focus hears of the one gaining it, and the
      // other way round.
      CWnd* other = in ? (s.focus ? s.focus : kn::ui::Lookup(std::exchange(s.focusLost, nullptr)))
                       : kn::ui::WindowOf(QApplication::focusWidget());
      // The state changes before the message, so GetFocus inside the handler already gives the new
      // answer. When the focus goes from A to B, A's handle is kept in focusLost and B looks it
      // up; a handle rather than a pointer, so that an A destroyed in between yields null.
      if (in) {
        s.focus = this;
      } else if (s.focus == this) {
        s.focus = nullptr;
        s.focusLost = m_hWnd;
      }
      MSG msg;
      msg.message = in ? WM_SETFOCUS : WM_KILLFOCUS;
      msg.wParam = reinterpret_cast<WPARAM>(other && other != this ? other->m_hWnd : nullptr);
      std::weak_ptr<int> life = m_life;
      m_frames.push_back({msg.message, msg.wParam, 0, event, false, false});
      WindowProc(msg.message, msg.wParam, 0);
      if (!life.expired()) m_frames.pop_back();
      // A pointer grab never outlives the focus of the window that holds it
      // (the window has heard of the loss first and may have let go itself).
      if (!in && !life.expired() && State().capture == this) ::ReleaseCapture();
      return true;
    }
    case QEvent::Close:
      // Ignoring the event keeps the toolkit from closing the widget; whether the window goes is
      // left to OnClose, whose default destroys it.
      event->ignore();
      SendMessage(WM_CLOSE);
      return true;
    case QEvent::ContextMenu: {
      // The default processing shows the control's own menu.
      QPoint global = static_cast<QContextMenuEvent*>(event)->globalPos();
      MSG msg;
      msg.message = WM_CONTEXTMENU;
      msg.wParam = reinterpret_cast<WPARAM>(m_hWnd);
      msg.lParam = MAKELPARAM(global.x(), global.y());
      DispatchInput(msg, event, false);
      return true;
    }
    default:
      return false;
  }
}

void CWnd::RouteQtMouse(QEvent* event) {
  MSG msg;
  QPoint local;
  if (event->type() == QEvent::Wheel) {
    auto* we = static_cast<QWheelEvent*>(event);
    kn::RecordButtons(we->buttons());
    kn::RecordModifiers(we->modifiers());
    QPoint global = we->globalPosition().toPoint();
    msg.message = WM_MOUSEWHEEL;
    // The cast chain keeps the sign in 16 bits: a delta of -120 becomes 0xFF88 and does not
    // disturb the low word.
    msg.wParam = MAKEWPARAM(kn::MouseFlags(we->buttons(), we->modifiers()),
                            static_cast<unsigned>(static_cast<std::uint16_t>(we->angleDelta().y())));
    msg.lParam = MAKELPARAM(global.x(), global.y());
    DispatchInput(msg, event, false);
    event->accept();
    return;
  }
  auto* me = static_cast<QMouseEvent*>(event);
  kn::RecordButtons(me->buttons());
  kn::RecordModifiers(me->modifiers());
  local = me->position().toPoint();
  if (ClientWidget() != m_widget) local = ClientWidget()->mapFrom(m_widget, local);
  Qt::MouseButton b = me->button();
  auto pick = [b](UINT left, UINT right, UINT middle) {
    // A button that is neither right nor middle is reported as left.
    return b == Qt::RightButton ? right : b == Qt::MiddleButton ? middle : left;
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      msg.message = pick(WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
      break;
    case QEvent::MouseButtonDblClick:
      msg.message = pick(WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
      break;
    case QEvent::MouseButtonRelease:
      msg.message = pick(WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP);
      break;
    default:
      msg.message = WM_MOUSEMOVE;
      break;
  }
  std::weak_ptr<int> life = m_life;
  // The cursor is asked for before the move is delivered, and not while a window holds the
  // capture, so the cursor of a drag stays. The handler may destroy the window, hence the check.
  if (msg.message == WM_MOUSEMOVE && !State().capture) {
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(1, WM_MOUSEMOVE));
    if (life.expired() || !m_hWnd) return;
  }
  msg.wParam = kn::MouseFlags(me->buttons(), me->modifiers());
  msg.lParam = MAKELPARAM(local.x(), local.y());
  DispatchInput(msg, event, false);
  event->accept();
}

void CWnd::RouteQtKey(QEvent* event, bool up) {
  auto* ke = static_cast<QKeyEvent*>(event);
  kn::KeyStroke key = kn::TranslateKey(ke->key(), (ke->modifiers() & Qt::KeypadModifier) != 0,
                                       ke->nativeScanCode());
  // Must be read before the key is recorded below, or every press would look like a repeat.
  bool wasDown = ke->isAutoRepeat() || kn::IsKeyRecordedDown(key.vk);
  bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
  kn::RecordModifiers(ke->modifiers());
  // Recorded after the modifiers, so that for a modifier key its own press or release has the last
  // word over the event's flags.
  kn::RecordKeyState(key.vk, !up);
  kn::RecordKeyState(kn::SidedVk(key), !up);
  LPARAM lParam = kn::KeyMessageLParam(key, ke->count(), up, wasDown, alt);
  std::weak_ptr<int> life = m_life;
  MSG msg;
  msg.lParam = lParam;
  msg.wParam = static_cast<WPARAM>(key.vk);
  if (up) {
    msg.message = alt || key.vk == VK_MENU ? WM_SYSKEYUP : WM_KEYUP;
    if (key.vk) DispatchInput(msg, event, false);
    else BaseQtEvent(event);
    event->accept();
    return;
  }
  QString text = ke->text();
  // Only the first UTF-16 unit of the text is converted; 0 means that no WM_CHAR follows.
  unsigned char ch = text.isEmpty() ? 0 : kn::CodePointToCp1252(text.at(0).unicode());
  bool defaultReached = true;
  if (key.vk) {
    msg.message = alt || key.vk == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
    // When a character follows, the event is deferred: a text control would otherwise insert the
    // character at WM_KEYDOWN, before OnChar could refuse it.
    defaultReached = DispatchInput(msg, event, ch != 0);
    if (life.expired() || !m_hWnd) return;
  }
  if (ch && !alt) {
    MSG charMsg;
    charMsg.message = WM_CHAR;
    charMsg.wParam = ch;
    charMsg.lParam = lParam;
    // WM_CHAR is sent even if a handler kept WM_KEYDOWN from the default, but then without the
    // event, so the toolkit does not act on the key.
    DispatchInput(charMsg, defaultReached ? event : nullptr, false);
  } else if (!key.vk && defaultReached) {
    BaseQtEvent(event);
  }
  if (!life.expired()) event->accept();
}

// ---- painting ----------------------------------------------------------------

QImage* CWnd::GetSurface() {
  if (!m_surface) ResizeSurface();
  return m_surface.get();
}

void CWnd::ResizeSurface() {
  QWidget* client = ClientWidget();
  if (!client) return;
  QSize size(std::max(client->width(), 0), std::max(client->height(), 0));
  if (m_surface && m_surface->size() == size) return;
  auto surface = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
  surface->fill(kn::ToQColor(m_classBack));
  // The old picture is copied to the top left corner, so growing shows the previous content beside
  // background colour until the repaint. Source mode replaces pixels instead of blending them.
  if (m_surface) {
    QPainter painter(surface.get());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, *m_surface);
  }
  m_surface = std::move(surface);
  m_invalid = CRect(0, 0, size.width(), size.height());
  m_erasePending = true;
}

bool CWnd::PaintInvalid() {
  // Also a paint asked for outside the loop (UpdateWindow) reads the
  // window's content under the event gate.
  const kn::GatedEvent gate;
  QImage* surface = GetSurface();
  CRect client(0, 0, surface->width(), surface->height());
  if (!m_everPainted) m_invalid = client;
  if (m_invalid.IsRectEmpty()) return true;
  CRect paint;
  paint.IntersectRect(m_invalid, client);
  // Cleared before the handlers run, so an area they invalidate while painting is kept for the
  // next paint instead of being wiped at the end.
  m_invalid.SetRectEmpty();
  m_everPainted = true;
  m_inPaint = true;
  m_paintRect = paint;
  std::weak_ptr<int> life = m_life;
  if (m_erasePending) {
    m_erasePending = false;
    CDC dc(surface);
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
  }
  // False tells callers that a handler destroyed the window and that neither surface nor widget
  // may be used; an empty invalid area answers true, since the buffer is current and can still be
  // copied.
  if (life.expired() || !m_hWnd) return false;
  SendMessage(WM_PAINT);
  if (life.expired() || !m_hWnd) return false;
  m_inPaint = false;
  return true;
}

void CWnd::HandlePaint(const CRect& rect) {
  if (!PaintInvalid()) return;
  // Only the exposed rectangle is copied, one to one. An expose without an invalid area therefore
  // costs a copy and sends no WM_PAINT.
  QPainter painter(ClientWidget());
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  QRect r = kn::ToQRect(rect);
  painter.drawImage(r, *GetSurface(), r);
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const CRect* rect, BOOL erase) {
  if (!m_widget) return;
  CRect client;
  GetClientRect(&client);
  CRect r = rect ? *rect : client;
  r.IntersectRect(r, client);
  if (r.IsRectEmpty()) return;
  // UnionRect gives one bounding box: (0,0,10,10) and (90,90,100,100) leave (0,0,100,100) to
  // paint.
  m_invalid.UnionRect(m_invalid, r);
  if (erase) m_erasePending = true;
  ClientWidget()->update(kn::ToQRect(r));
}

void CWnd::ValidateRect(const CRect* rect) {
  // The invalid area is a single rectangle, so it is dropped only when rect covers it entirely:
  // with (10,10,50,50) invalid, validating (0,0,40,60) changes nothing.
  if (!rect) m_invalid.SetRectEmpty();
  else if (rect->left <= m_invalid.left && rect->top <= m_invalid.top && rect->right >= m_invalid.right &&
           rect->bottom >= m_invalid.bottom)
    m_invalid.SetRectEmpty();
}

void CWnd::UpdateWindow() {
  if (!m_widget || !m_ownPaint || m_invalid.IsRectEmpty() || !ClientWidget()->isVisible()) return;
  // Paint into the back buffer now; the blit follows with the toolkit's paint.
  QRect r = kn::ToQRect(m_invalid);
  if (PaintInvalid()) ClientWidget()->update(r);
}

BOOL CWnd::RedrawWindow(const CRect* rect, UINT flags) {
  if (flags & RDW_INVALIDATE) InvalidateRect(rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW) UpdateWindow();
  return TRUE;
}

// ---- geometry ----------------------------------------------------------------

void CWnd::MoveWindow(const CRect& rect, BOOL repaint) {
  MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  if (!m_widget) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (m_widget->isWindow()) {
    // Outer rectangle on the screen; the toolkit places the inner one.
    QRect frame = m_widget->frameGeometry(), inner = m_widget->geometry();
    // Frame widths are the gaps between outer and inner rectangle. With 8 at the sides and bottom
    // and 30 at the top, an outer 400 x 300 at (100, 100) places the inner 384 x 262 at (108,
    // 130).
    int l = inner.left() - frame.left(), t = inner.top() - frame.top();
    int r = frame.right() - inner.right(), b = frame.bottom() - inner.bottom();
    m_widget->setGeometry(x + l, y + t, std::max(width - l - r, 0), std::max(height - t - b, 0));
  } else {
    m_widget->setGeometry(x, y, width, height);
  }
  if (repaint) Invalidate();
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!m_widget) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == &wndTopMost || insertAfter == &wndNoTopMost) {
      DWORD ex = insertAfter == &wndTopMost ? (m_exStyle | WS_EX_TOPMOST) : (m_exStyle & ~WS_EX_TOPMOST);
      // ApplyWindowFlags may hide and show the window, so it runs only on a real change. An
      // insertAfter that is not one of the four markers leaves the stacking as it is.
      if (ex != m_exStyle) {
        m_exStyle = ex;
        ApplyWindowFlags();
      }
      if (insertAfter == &wndTopMost) kn::Raise(m_widget);
    } else if (insertAfter == &wndTop) {
      kn::Raise(m_widget);
    } else if (insertAfter == &wndBottom) {
      m_widget->lower();
    }
  }
  CRect rect;
  // Starts from the current rectangle, in the parent's client coordinates for a child, so that a
  // suppressed move or resize keeps its part: at (10,10) sized 50 x 20, SWP_NOMOVE with cx 80 and
  // cy 40 gives (10,10,90,50).
  GetWindowRect(&rect);
  if (!m_widget->isWindow() && m_parent) m_parent->ScreenToClient(&rect);
  if (!(flags & SWP_NOMOVE)) rect.OffsetRect(x - rect.left, y - rect.top);
  if (!(flags & SWP_NOSIZE)) rect.SetRect(rect.left, rect.top, rect.left + cx, rect.top + cy);
  if (!(flags & (SWP_NOMOVE | SWP_NOSIZE)) || (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
    MoveWindow(rect, !(flags & SWP_NOREDRAW));
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

void CWnd::GetWindowRect(CRect* rect) const {
  if (!m_widget) { rect->SetRectEmpty(); return; }
  if (m_widget->isWindow()) {
    *rect = kn::ToCRect(m_widget->frameGeometry());
  } else {
    QPoint origin = m_widget->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + m_widget->width(), origin.y() + m_widget->height());
  }
}

void CWnd::GetClientRect(CRect* rect) const {
  QWidget* client = ClientWidget();
  *rect = client ? CRect(0, 0, client->width(), client->height()) : CRect();
}

void CWnd::ClientToScreen(CPoint* point) const {
  if (!ClientWidget()) return;
  QPoint p = ClientWidget()->mapToGlobal(QPoint(point->x, point->y));
  *point = CPoint(p.x(), p.y());
}

void CWnd::ClientToScreen(CRect* rect) const {
  CPoint tl = rect->TopLeft();
  ClientToScreen(&tl);
  // Only the corner is mapped, and the rectangle is shifted by the difference, so its size stays
  // the same.
  rect->OffsetRect(tl.x - rect->left, tl.y - rect->top);
}

void CWnd::ScreenToClient(CPoint* point) const {
  if (!ClientWidget()) return;
  QPoint p = ClientWidget()->mapFromGlobal(QPoint(point->x, point->y));
  *point = CPoint(p.x(), p.y());
}

void CWnd::ScreenToClient(CRect* rect) const {
  CPoint tl = rect->TopLeft();
  ScreenToClient(&tl);
  rect->OffsetRect(tl.x - rect->left, tl.y - rect->top);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  if (!m_widget) return;
  CRect area;
  CWnd* owner = alternateOwner ? alternateOwner : (IsTopLevel() ? m_owner : m_parent);
  if (owner && owner->IsWindowVisible()) {
    owner->GetWindowRect(&area);
  } else {
    QScreen* screen = m_widget->screen() ? m_widget->screen() : QGuiApplication::primaryScreen();
    area = screen ? kn::ToCRect(screen->availableGeometry()) : CRect();
  }
  CRect own;
  GetWindowRect(&own);
  // In an area 1000 wide from 0, a window 400 wide lands at 300; one wider than the area starts to
  // the left of it.
  int x = area.left + (area.Width() - own.Width()) / 2, y = area.top + (area.Height() - own.Height()) / 2;
  if (!IsTopLevel() && m_parent) {
    CPoint p(x, y);
    m_parent->ScreenToClient(&p);
    x = p.x;
    y = p.y;
  }
  MoveWindow(x, y, own.Width(), own.Height(), FALSE);
}

BOOL CWnd::ShowWindow(int cmd) {
  if (!m_widget) return FALSE;
  BOOL was = m_widget->isVisible();
  switch (cmd) {
    case SW_HIDE:
      m_widget->hide();
      m_style &= ~WS_VISIBLE;
      // Returns here so that the line after the switch does not set WS_VISIBLE again. Like the
      // other cases it answers the visibility before the call.
      return was;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      m_widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
      m_widget->show();
      break;
    case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: m_widget->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (m_widget->isWindow()) m_widget->showNormal();
      else m_widget->show();
      break;
    default: m_widget->show(); break;
  }
  m_style |= WS_VISIBLE;
  // A window that was hidden is marked for a complete repaint, background included.
  if (!was) {
    CRect client;
    GetClientRect(&client);
    m_invalid = client;
    m_erasePending = true;
  }
  if (m_widget->isWindow() && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
      !(m_exStyle & WS_EX_NOACTIVATE))
    m_widget->activateWindow();
  return was;
}

BOOL CWnd::IsWindowVisible() const { return m_widget && m_widget->isVisible(); }
BOOL CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!m_widget) return FALSE;
  BOOL wasDisabled = !m_widget->isEnabled();
  m_widget->setEnabled(enable != 0);
  if (enable) m_style &= ~WS_DISABLED;
  else m_style |= WS_DISABLED;
  return wasDisabled;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT /*flags*/) {
  // Removal comes first, so a bit named in both masks ends up set. FALSE means nothing changed,
  // not a failure.
  DWORD style = (m_style & ~remove) | add;
  if (style == m_style) return FALSE;
  m_style = style;
  ApplyWindowFlags();
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT /*flags*/) {
  DWORD ex = (m_exStyle & ~remove) | add;
  if (ex == m_exStyle) return FALSE;
  m_exStyle = ex;
  ApplyWindowFlags();
  return TRUE;
}

CWnd* CWnd::SetParent(CWnd* newParent) {
  if (!m_widget) return nullptr;
  CWnd* old = m_parent;
  bool visible = m_widget->isVisible();
  m_parent = newParent;
  if (newParent) {
    // Changing a widget's parent hides it, hence the show at the end for a window that was
    // visible. m_style is not touched, so a WS_CHILD window without a parent is made frameless by
    // ApplyWindowFlags.
    m_widget->setParent(newParent->ClientWidget(), Qt::Widget);
  } else {
    m_widget->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    ApplyWindowFlags();
  }
  if (visible) m_widget->show();
  return old;
}

CWnd* CWnd::GetTopLevelParent() const {
  const CWnd* w = this;
  while (w->m_parent && (w->m_style & WS_CHILD)) w = w->m_parent;
  return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
  kn::ui::UiState& s = State();
  std::lock_guard lock(s.mutex);
  // The lock is held only to walk the map. With a duplicate id the answer is whichever child the
  // unordered map yields first.
  for (auto& [h, w] : s.windows)
    if (w->m_parent == this && static_cast<int>(w->m_id) == id) return w;
  return nullptr;
}

void CWnd::SetWindowText(LPCTSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }

void CWnd::SetTextImpl(const CString& text) {
  m_text = text;
  if (m_widget && m_widget->isWindow()) m_widget->setWindowTitle(ToQt(text));
}

CString CWnd::GetTextImpl() const { return m_text; }
void CWnd::GetWindowText(CString& text) const { text = GetTextImpl(); }
CString CWnd::GetWindowTextString() const { return GetTextImpl(); }
int CWnd::GetWindowTextLength() const { return GetTextImpl().GetLength(); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  m_font = font;
  if (m_widget && font && font->GetQFont()) m_widget->setFont(*font->GetQFont());
  if (redraw) Invalidate();
}

BOOL CWnd::SetForegroundWindow() {
  if (!m_widget) return FALSE;
  kn::Raise(m_widget->window());
  m_widget->window()->activateWindow();
  return TRUE;
}

void CWnd::BringWindowToTop() {
  if (m_widget) kn::Raise(m_widget);
}

// ---- focus, capture, timers ----------------------------------------------------

CWnd* CWnd::SetFocus() {
  // Read first, because setFocus brings focus events that change the state.
  CWnd* old = State().focus;
  if (!m_widget) return old;
  QWidget* top = m_widget->window();
  if (top->isVisible() && QApplication::activeWindow() != top) QApplication::setActiveWindow(top);
  m_widget->setFocus(Qt::OtherFocusReason);
  return old;
}

CWnd* CWnd::GetFocus() { return State().focus; }

CWnd* CWnd::SetCapture() {
  kn::ui::UiState& s = State();
  CWnd* old = s.capture;
  if (!m_hWnd) return old;
  // The new holder is set before the old one hears WM_CAPTURECHANGED, so the handler sees the
  // right answer from GetCapture. Capturing again with the same window sends nothing.
  s.capture = this;
  if (m_widget && m_widget->isVisible()) m_widget->grabMouse();
  if (old && old != this) {
    if (old->m_widget && QWidget::mouseGrabber() == old->m_widget) old->m_widget->releaseMouse();
    old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
  }
  return old;
}

CWnd* CWnd::GetCapture() { return State().capture; }

CWnd* SetCapture(CWnd* wnd) { return wnd ? wnd->SetCapture() : nullptr; }
CWnd* GetCapture() { return State().capture; }

BOOL ReleaseCapture() {
  kn::ui::UiState& s = State();
  // Emptied before the message, so a handler that calls ReleaseCapture again finds no holder and
  // the calls do not recurse.
  CWnd* old = std::exchange(s.capture, nullptr);
  if (!old) return TRUE;
  if (old->GetQWidget() && QWidget::mouseGrabber() == old->GetQWidget()) old->GetQWidget()->releaseMouse();
  old->SendMessage(WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // Without a window, 0 is answered; a null handle passed on would ask for a window-less timer
  // instead.
  return m_hWnd ? ::SetTimer(m_hWnd, id, elapse, proc) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

namespace kn::ui {

CWnd* CaptureWindow() { return State().capture; }

void ForgetThread(CWinThread* thread) {
  UiState& s = State();
  // Windows that outlive their thread object fall back to the application's pre-translation, as
  // WindowThread answers AfxGetApp once the pointer is null. The lock guards the walk over the
  // table; nothing called inside may take it again.
  std::lock_guard lock(s.mutex);
  for (auto& [h, w] : s.windows)
    if (w->WindowThread() == thread) w->SetWindowThread(nullptr);
}

}  // namespace kn::ui

CWinThread* CWnd::WindowThread() const { return m_pThread ? m_pThread : AfxGetApp(); }

std::uintptr_t kn::NativeX11Window(const CWnd* wnd) {
  QWidget* widget = wnd ? wnd->GetQWidget() : nullptr;
  // 0 means no X11 window. winId creates the native window if the widget has none yet, so it is
  // asked for only on that platform.
  if (widget == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  return static_cast<std::uintptr_t>(widget->winId());
}
