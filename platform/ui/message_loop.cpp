// The message loop: posting and sending messages across threads, their
// delivery on the user-interface thread, and the application loop's quit.
#include <QCoreApplication>
#include <QThread>

#include <utility>

#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/wnd.h"

namespace kn::ui {
namespace {

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
 public:
  explicit MessageEvent(const MSG& m) : QEvent(kMessageEvent), msg(m) {}
  MSG msg;
};

// The application loop's state; the user-interface thread only (the quit is
// queued to it).
bool g_mainLoopRunning = false;
bool g_quitPending = false;

}  // namespace

void Dispatcher::customEvent(QEvent* event) {
  if (event->type() == kMessageEvent) DispatchQueued(static_cast<MessageEvent*>(event)->msg);
}

void DispatchQueued(MSG& msg) {
  CWnd* wnd = Lookup(msg.hwnd);
  if (!wnd) return;
  CWinThread* thread = wnd->WindowThread();
  if (thread ? thread->PreTranslateMessage(&msg) : WalkPreTranslateTree(wnd, &msg)) return;
  if ((wnd = Lookup(msg.hwnd))) wnd->SendMessage(msg.message, msg.wParam, msg.lParam);
}

bool EnterMainLoop() {
  if (std::exchange(g_quitPending, false)) return false;
  g_mainLoopRunning = true;
  return true;
}

void LeaveMainLoop() { g_mainLoopRunning = false; }

}  // namespace kn::ui

namespace kn {

void InitUi() {
  ui::UiState& s = ui::State();
  if (!s.dispatcher) {
    s.dispatcher = new ui::Dispatcher;
    s.timers = new ui::TimerHost;
    ui::InstallMessageBoxPresenter();
  }
  SetUiThread();
}

bool IsOnUiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

bool WindowsAvailable() { return ui::State().dispatcher != nullptr; }

void ProcessPendingEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace kn

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (kn::IsOnUiThread()) {
    CWnd* wnd = kn::ui::Lookup(hwnd);
    return wnd ? wnd->SendMessage(message, wParam, lParam) : 0;
  }
  kn::ui::UiState& s = kn::ui::State();
  if (!s.dispatcher || !kn::ui::Lookup(hwnd)) return 0;
  LRESULT result = 0;
  QMetaObject::invokeMethod(
      s.dispatcher,
      [&] {
        if (CWnd* wnd = kn::ui::Lookup(hwnd)) result = wnd->SendMessage(message, wParam, lParam);
      },
      Qt::BlockingQueuedConnection);
  return result;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  kn::ui::UiState& s = kn::ui::State();
  std::lock_guard lock(s.mutex);
  if (!s.dispatcher || !hwnd || !s.windows.count(hwnd)) return FALSE;
  MSG msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  QCoreApplication::postEvent(s.dispatcher, new kn::ui::MessageEvent(msg));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  // Ends the application's message loop once the current message is
  // handled; before the loop runs it keeps the loop from starting. (The
  // toolkit's own quit would end every later modal loop at once.)
  QMetaObject::invokeMethod(
      qApp,
      [exitCode] {
        if (kn::ui::g_mainLoopRunning) QCoreApplication::exit(exitCode);
        else kn::ui::g_quitPending = true;
      },
      Qt::QueuedConnection);
}
