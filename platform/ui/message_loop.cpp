// The message loop: posting and sending messages across threads, their
// delivery on the user-interface thread, and the application loop's quit.
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/thread_handoff.h"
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

// A call made by CallAndWait: run once, by the loop or, when its caller
// holds the event gate, by the user-interface thread's wait for the gate;
// its caller waits for its end.
struct WaitedCall {
  WaitedCall(const std::function<void()>& f, bool held) : fn(f), callerHoldsGate(held) {}
  // Runs the call unless it ran already.
  void Run() {
    if (!taken.exchange(true)) fn();
    End();
  }
  // Tells the caller: the call ran, or never will (the toolkit dropped it).
  void End() {
    std::lock_guard lock(mutex);
    done = true;
    ended.notify_all();
  }
  const std::function<void()>& fn;  // the caller's; read only before End
  // The caller holds the gate and waits: the call runs under its hold.
  const bool callerHoldsGate;
  std::atomic<bool> taken{false};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;  // guarded by mutex
};

const QEvent::Type kFunctionEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A function posted to the user-interface thread, or a waited call. The
// event is made by the sender and deleted on the user-interface thread
// after the call, or unrun when the toolkit drops it; a waiting caller is
// told either way.
class FunctionEvent : public QEvent {
 public:
  explicit FunctionEvent(std::function<void()> fn) : QEvent(kFunctionEvent), m_fn(std::move(fn)) {}
  explicit FunctionEvent(std::shared_ptr<WaitedCall> call) : QEvent(kFunctionEvent), m_call(std::move(call)) {}
  ~FunctionEvent() override {
    if (m_call) m_call->End();
  }
  void Run() {
    if (m_call && m_call->callerHoldsGate) {
      m_call->Run();
      return;
    }
    const GatedEvent gate;
    if (m_call) m_call->Run();
    else m_fn();
  }

 private:
  std::function<void()> m_fn;
  std::shared_ptr<WaitedCall> m_call;
};

// Posts the event to the dispatcher, ordered for the thread checker before
// what the user-interface thread does with it.
bool Post(QEvent* event) {
  UiState& s = State();
  if (!s.dispatcher) {
    delete event;
    return false;
  }
  HandOff(event);
  QCoreApplication::postEvent(s.dispatcher, event);
  return true;
}

// Messages held back by HoldPostedMessages, in the order they came; the
// user-interface thread only.
int g_holdDepth = 0;
std::vector<MSG> g_heldMessages;

// The application loop's state; the user-interface thread only (the quit is
// queued to it).
bool g_mainLoopRunning = false;
bool g_quitPending = false;

}  // namespace

void Dispatcher::customEvent(QEvent* event) {
  // Before anything of the event is read, its type included: the sender
  // made it on its own thread.
  TakeOver(event);
  if (event->type() == kMessageEvent) {
    const GatedEvent gate;
    DispatchQueued(static_cast<MessageEvent*>(event)->msg);
  } else if (event->type() == kFunctionEvent) {
    static_cast<FunctionEvent*>(event)->Run();
  }
}

void DispatchQueued(MSG& msg) {
  if (g_holdDepth > 0) {
    g_heldMessages.push_back(msg);
    return;
  }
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

bool MainLoopRunning() { return g_mainLoopRunning; }

void CallAndWait(const std::function<void()>& fn) {
  auto call = std::make_shared<WaitedCall>(fn, CallerHoldsGate());
  if (!Post(new FunctionEvent(call))) return;
  // The user-interface thread may be waiting for the gate this thread
  // holds: it runs the call from there.
  if (call->callerHoldsGate) QueueGateHolderCall([call] { call->Run(); });
  std::unique_lock lock(call->mutex);
  call->ended.wait(lock, [&] { return call->done; });
}

void PostFunction(std::function<void()> fn) { Post(new FunctionEvent(std::move(fn))); }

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

void PostToUiLoop(std::function<void()> fn) { ui::PostFunction(std::move(fn)); }
bool WindowsAvailable() { return ui::State().dispatcher != nullptr; }

HoldPostedMessages::HoldPostedMessages() { ++ui::g_holdDepth; }

HoldPostedMessages::~HoldPostedMessages() {
  if (--ui::g_holdDepth > 0) return;
  // Posted again, in the order they came.
  for (MSG& msg : std::exchange(ui::g_heldMessages, {})) ui::Post(new ui::MessageEvent(msg));
}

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
  kn::ui::CallAndWait([&] {
    if (CWnd* wnd = kn::ui::Lookup(hwnd)) result = wnd->SendMessage(message, wParam, lParam);
  });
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
  return kn::ui::Post(new kn::ui::MessageEvent(msg)) ? TRUE : FALSE;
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
