// The window library (platform/ui/): windows, dialogs, menus, timers, the
// clipboard and the message loop on Qt 6 widgets. It includes platform/ and
// platform/draw/. Threads: the user-interface thread only, except posting a
// message (PostMessage), which any thread may do.
//
// Windows of the window system on Qt widgets: command targets and command
// routing, CWnd with its messages, painting into a back buffer, mouse
// capture, focus, timers, cursors, menus, accelerators and system metrics.
//
// Messages are delivered by calling CWnd::WindowProc, which calls the
// virtual On… handler of the message (the message map of the framework is
// the set of handlers a class overrides). A handler that wants the default
// processing calls Default(); for input that came from the toolkit the
// default processing is the toolkit widget's own handling of the event.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/ui/keys.h"
#include "platform/ui/wintypes.h"

class QEvent;
class QImage;
class QWidget;
class QFont;
class CWinThread;
class CWnd;
class CMenu;

// ---------------------------------------------------------------------------
// Command routing.

struct AFX_CMDHANDLERINFO {
  class CCmdTarget* pTarget = nullptr;
};

// The state a command-update handler sets for one menu entry.
class CCmdUI {
 public:
  UINT m_nID = 0;
  void Enable(BOOL on = TRUE) { m_enableSet = true; m_enabled = on != 0; }
  void SetCheck(int check = 1) { m_check = check; }
  void SetText(const char* text) { m_textSet = true; m_text = text; }

  bool m_enableSet = false;
  bool m_enabled = true;
  int m_check = -1;  // -1: not set
  bool m_textSet = false;
  CString m_text;
};

// An object that takes commands. Its command map (the ON_COMMAND,
// ON_COMMAND_RANGE and ON_UPDATE_COMMAND_UI entries of a message map) is
// filled by the constructor of each class with the Map… calls.
class CCmdTarget : public CObject {
 public:
  // nCode CN_COMMAND runs the handler (with pHandlerInfo set it only says
  // whether there is one); CN_UPDATE_COMMAND_UI runs the update handler
  // with pExtra a CCmdUI*. TRUE when this object answered.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

 protected:
  void MapCommand(UINT id, std::function<void()> handler);
  void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
  void MapUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler);
  void MapUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);
  // A control notification (EN_CHANGE…) from child ids first to last.
  void MapControlRange(UINT code, UINT first, UINT last, std::function<void(UINT)> handler);

 private:
  struct CommandEntry {
    int code;
    UINT first, last;
    std::function<void(UINT)> command;
    std::function<void(CCmdUI*)> update;
  };
  std::vector<CommandEntry> m_commands;
};

// Runs the update handlers for one entry through target's routing; an entry
// without update handler is enabled when a command handler exists.
void UpdateCommandUI(CCmdTarget* target, CCmdUI& ui);

// ---------------------------------------------------------------------------
// Device contexts: a surface to draw on.

class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour) { m_colour = colour; m_valid = true; return TRUE; }
  BOOL DeleteObject() { m_valid = false; return TRUE; }
  bool IsValid() const { return m_valid; }
  COLORREF Colour() const { return m_colour; }

 private:
  COLORREF m_colour = 0;
  bool m_valid = false;
};

class CFont {
 public:
  CFont();
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;
  // height > 0: the cell height in pixels; height < 0: the character height.
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
  // Height in tenths of a point.
  BOOL CreatePointFont(int pointSize10, LPCTSTR faceName);
  BOOL DeleteObject();
  bool IsValid() const { return m_font != nullptr; }
  const QFont* GetQFont() const { return m_font.get(); }

 private:
  std::unique_ptr<QFont> m_font;
};

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// A device context of a window: its back buffer, a QImage in premultiplied
// ARGB that the drawing layer draws on; the window blits it to the screen.
class CDC {
 public:
  CDC() = default;
  explicit CDC(QImage* surface) : m_surface(surface) {}
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  QImage* GetSurface() const { return m_surface; }
  void FillSolidRect(const CRect& rect, COLORREF colour);
  COLORREF SetTextColor(COLORREF c) { COLORREF o = m_text; m_text = c; return o; }
  COLORREF SetBkColor(COLORREF c) { COLORREF o = m_back; m_back = c; return o; }
  int SetBkMode(int mode) { int o = m_bkMode; m_bkMode = mode; return o; }
  COLORREF GetTextColor() const { return m_text; }
  COLORREF GetBkColor() const { return m_back; }
  int GetBkMode() const { return m_bkMode; }

 protected:
  QImage* m_surface = nullptr;
  COLORREF m_text = RGB(0, 0, 0);
  COLORREF m_back = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
};

struct PAINTSTRUCT {
  CRect rcPaint;
  BOOL fErase = FALSE;
};

// The context of a WM_PAINT handler: rcPaint is the part to repaint.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  PAINTSTRUCT m_ps;
};

// Drawing outside WM_PAINT; what is drawn reaches the screen when the
// context goes away.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 private:
  CWnd* m_wnd;
};

// ---------------------------------------------------------------------------
// Windows.

struct CREATESTRUCT {
  LPCTSTR lpszClass = nullptr;
  LPCTSTR lpszName = nullptr;
  DWORD style = 0;
  DWORD dwExStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  CWnd* pParent = nullptr;
  UINT id = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Window classes: cursor and background. A null brush erases nothing.
CString AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            void* icon = nullptr);

class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  static CWnd* FromHandle(HWND hwnd);

  // Pseudo windows for SetWindowPos' insert-after argument.
  static const CWnd wndTop, wndBottom, wndTopMost, wndNoTopMost;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const CRect& rect, CWnd* parent,
              UINT id);
  // For a pop-up window the parent is its owner.
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                int width, int height, CWnd* parent, UINT id = 0);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const CRect& rect,
                CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();
  // After the window is gone; a window object created with new deletes itself here.
  virtual void PostNcDestroy() {}

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default processing of the message being handled.
  LRESULT Default();
  // Offered each input and posted message before dispatch; TRUE consumes it.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // A notification a child sent to this window offered back to the child
  // (reflection); TRUE when the child took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Geometry. Child positions are in the parent's client coordinates,
  // top-level positions on the screen.
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const CRect& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(CRect* rect) const;
  void GetClientRect(CRect* rect) const;
  void ClientToScreen(CPoint* point) const;
  void ClientToScreen(CRect* rect) const;
  void ScreenToClient(CPoint* point) const;
  void ScreenToClient(CRect* rect) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);

  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindow() const { return m_hWnd != nullptr; }
  DWORD GetStyle() const { return m_style; }
  DWORD GetExStyle() const { return m_exStyle; }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  CWnd* GetParent() const { return m_parent; }
  CWnd* SetParent(CWnd* newParent);
  CWnd* GetOwner() const { return m_owner ? m_owner : m_parent; }
  void SetOwner(CWnd* owner) { m_owner = owner; }
  CWnd* GetTopLevelParent() const;
  int GetDlgCtrlID() const { return static_cast<int>(m_id); }
  CWnd* GetDlgItem(int id) const;
  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  CString GetWindowTextString() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const { return m_font; }
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  BOOL IsTopLevel() const { return !(m_style & WS_CHILD); }

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const CRect* rect, BOOL erase = TRUE);
  void ValidateRect(const CRect* rect);
  void UpdateWindow();
  BOOL RedrawWindow(const CRect* rect = nullptr, UINT flags = RDW_INVALIDATE | RDW_ERASE);
  // The back buffer, the size of the client area.
  QImage* GetSurface();

  // Focus and capture.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();

  // Timers of this window: WM_TIMER with the id, or the callback.
  using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Menus of top-level windows.
  virtual CMenu* GetMenu() const { return nullptr; }

  // Message handlers. Each base handler runs the default processing.
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnClose();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual void OnMButtonDown(UINT flags, CPoint point);
  virtual void OnMButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  // point in screen coordinates, as the window system gives it.
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnCaptureChanged(CWnd* newCapture);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnTimer(UINT_PTR id);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual UINT OnGetDlgCode();
  virtual void OnShowWindow(BOOL show, UINT status);

  // The window's text; controls keep theirs in their widget.
  virtual void SetTextImpl(const CString& text);
  virtual CString GetTextImpl() const;

  // The user-interface thread the window belongs to (the application when null).
  CWinThread* WindowThread() const;
  void SetWindowThread(CWinThread* thread) { m_pThread = thread; }
  // Expires when the window object is deleted.
  std::weak_ptr<int> LifeToken() const { return m_life; }

  // Toolkit side, for the layer and for tests.
  QWidget* GetQWidget() const { return m_widget; }
  // Where children go and where the client area is (a frame's is below its menu bar).
  virtual QWidget* ClientWidget() const { return m_widget; }
  // Routes a toolkit event to messages; true when it was taken.
  bool HandleQtEvent(QEvent* event);
  void OnWidgetGone();

 protected:
  // The widget this window stands on; controls make theirs.
  virtual QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent);
  // The toolkit's own handling of an event (the default processing).
  virtual bool BaseQtEvent(QEvent* event);
  // Before a control paints itself.
  virtual void BeforeQtPaint() {}
  // Dispatches an input message: thread and window pre-translation, then
  // WindowProc. True when the default processing was reached.
  bool DispatchInput(MSG& msg, QEvent* qtEvent, bool deferQt);
  void HandlePaint(const CRect& rect);
  // Erases and paints the invalid part into the back buffer; false when the window went.
  bool PaintInvalid();
  void ResizeSurface();
  void ApplyWindowFlags();

  CWnd* m_parent = nullptr;
  CWnd* m_owner = nullptr;
  QWidget* m_widget = nullptr;
  DWORD m_style = 0;
  DWORD m_exStyle = 0;
  UINT m_id = 0;
  CFont* m_font = nullptr;
  HCURSOR m_classCursor = nullptr;
  bool m_classErase = true;
  COLORREF m_classBack = RGB(255, 255, 255);
  CWinThread* m_pThread = nullptr;
  // The window paints its client area from its back buffer; controls paint themselves.
  bool m_ownPaint = true;

 private:
  friend class CPaintDC;
  friend class CWinThread;
  struct Frame {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    QEvent* qtEvent;
    bool deferQt;
    bool defaultReached;
  };
  std::vector<Frame> m_frames;
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
  CString m_text;
  CRect m_invalid;
  bool m_everPainted = false;
  friend class CClientDC;
  friend class CFrameWnd;
  friend class CEdit;
  friend class CDialog;
  std::unique_ptr<QImage> m_surface;
  bool m_erasePending = true;
  CRect m_paintRect;
  bool m_inPaint = false;
  void RouteQtKey(QEvent* event, bool up);
  void RouteQtMouse(QEvent* event);
};

// Walks from the window up to its top-level window offering the message to
// each PreTranslateMessage; TRUE when one took it.
BOOL WalkPreTranslateTree(CWnd* target, MSG* msg);

// Global forms of the window functions.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the window's queue on the user-interface thread; callable from
// any thread. FALSE when the window no longer exists.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
CWnd* SetCapture(CWnd* wnd);
BOOL ReleaseCapture();
CWnd* GetCapture();

// Timers. With hwnd null the timer is window-less: the id passed is
// ignored, a new id is answered and the callback runs on the message loop.
// Callbacks may set and kill timers, their own included.
using TIMERPROC = CWnd::TIMERPROC;
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, std::function<void(UINT_PTR)> callback);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Cursors.
HCURSOR LoadCursor(void* instance, UINT id);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(CPoint* point);

// Screens.
int GetSystemMetrics(int index);
struct MonitorInfo {
  CRect rcMonitor;
  CRect rcWork;
  bool primary = false;
};

namespace kn {

// The user-interface thread's setup: a QApplication must exist. Called by
// the application start and by tests; marks the calling thread as the
// user-interface thread and installs the message-box presenter.
void InitUi();
bool IsOnUiThread();
// Whether windows can be made: InitUi has run.
bool WindowsAvailable();
// The native X11 window beneath a window, into which another toolkit's
// window (a hosted plug-in's editor) can embed itself; 0 where windows are
// not X11 windows (the off-screen platform, Wayland) or for no window.
std::uintptr_t NativeX11Window(const CWnd* wnd);
// Runs the pending events of the loop once (the framework's message pump).
void ProcessPendingEvents();
// While one exists, messages posted to windows (commands, a close) are not
// delivered: they wait, in order, until the last one goes. Paints, timers,
// the toolkit's input and posted functions go on, so a long operation can
// pump for its progress display without running commands meanwhile.
// User-interface thread.
class HoldPostedMessages {
 public:
  HoldPostedMessages();
  ~HoldPostedMessages();
  HoldPostedMessages(const HoldPostedMessages&) = delete;
  HoldPostedMessages& operator=(const HoldPostedMessages&) = delete;
};

// A custom cursor resource: an image with its hot spot.
void RegisterCursorResource(UINT id, const QImage& image, CPoint hotSpot);

// The monitors, the primary one marked; the monitor that holds most of a
// window (its centre), the primary one when none does.
std::vector<MonitorInfo> GetMonitors();
MonitorInfo GetMonitorOf(const CWnd* wnd);
CRect GetDesktopRect();

// What a menu resource holds, built by a function the program registers.
void RegisterMenuResource(UINT id, std::function<void(CMenu&)> build);

}  // namespace kn

// ---------------------------------------------------------------------------
// Menus.

class CMenu {
 public:
  CMenu() = default;
  ~CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // From a registered menu resource.
  BOOL LoadMenu(UINT resourceId);
  BOOL DestroyMenu();

  // With MF_POPUP, idOrPopup is a CMenu made with new; this menu takes it.
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
  BOOL DeleteMenu(UINT position, UINT flags);
  CMenu* GetSubMenu(int position) const;
  int GetMenuItemCount() const;
  // The command id at a position; -1 for a submenu, 0 for a separator.
  UINT GetMenuItemID(int position) const;
  UINT CheckMenuItem(UINT idOrPosition, UINT check);
  UINT EnableMenuItem(UINT idOrPosition, UINT enable);
  // The MF_ state flags; 0xFFFFFFFF when there is no such entry.
  UINT GetMenuState(UINT idOrPosition, UINT flags) const;
  int GetMenuString(UINT idOrPosition, CString& text, UINT flags) const;

  // Shows the menu at a screen point; the chosen command is posted to the
  // owner as WM_COMMAND, or answered with TPM_RETURNCMD (0 when none).
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const CRect* rect = nullptr);

  struct Item {
    UINT flags = 0;
    UINT id = 0;
    CString text;
    std::unique_ptr<CMenu> popup;
  };
  const std::vector<Item>& Items() const { return m_items; }
  // Runs the update handlers of every entry through target (recursively).
  void UpdateItems(CCmdTarget* target);
  // Incremented on every change; a menu bar rebuilds when it changed.
  unsigned Revision() const;

 private:
  Item* Find(UINT idOrPosition, UINT flags);
  const Item* Find(UINT idOrPosition, UINT flags) const;
  std::vector<Item> m_items;
  CMenu* m_parentMenu = nullptr;
  unsigned m_revision = 0;
  void Touch();
};

// Accelerators.
struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};
using HACCEL = const std::vector<ACCEL>*;

namespace kn {
void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> table);
}  // namespace kn

HACCEL LoadAccelerators(void* instance, UINT id);
// For a key-down message matching an entry: sends WM_COMMAND (notification
// code 1) to hwnd and answers TRUE.
BOOL TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);
