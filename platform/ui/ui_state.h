// The window layer's shared state: the table of live windows, the object that
// receives posted messages, the host of the timers, focus and capture.
// Private to platform/ui: only the layer's own sources include it.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "platform/ui/wintypes.h"

class CWnd;
class QTimerEvent;

namespace kn::ui {

// Receives the posted messages, in the order they were posted. Lives on the
// user-interface thread; other threads only post to it or queue calls on it
// (message_loop.cpp).
class Dispatcher : public QObject {
 protected:
  void customEvent(QEvent* event) override;
};

struct TimerEntry {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  void (*proc)(HWND, UINT, UINT_PTR, DWORD) = nullptr;  // a TIMERPROC
  std::function<void(UINT_PTR)> callback;
};

// Runs the timers of the user-interface thread (timers.cpp). Every member is
// used on that thread only; the global timer functions move their calls
// there first.
class TimerHost : public QObject {
 public:
  // Sets or replaces the timer (hwnd, id); a window-less timer (hwnd null)
  // gets a new id. Answers the id, 0 when no timer could be started.
  UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT elapse, decltype(TimerEntry::proc) proc,
               std::function<void(UINT_PTR)> cb);
  bool Kill(HWND hwnd, UINT_PTR id);
  // Kills every timer of a window.
  void KillAll(HWND hwnd);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::map<int, TimerEntry> timers_;                   // by the toolkit's timer id
  std::map<std::pair<HWND, UINT_PTR>, int> byKey_;     // (window, id) → toolkit's timer id
  UINT_PTR nextId_ = 1;                                // the next window-less id
};

// What AfxRegisterWndClass registered: the class's cursor and background.
struct WndClass {
  HCURSOR cursor = nullptr;
  bool erase = false;
  COLORREF back = 0;
};

struct UiState {
  std::mutex mutex;  // guards windows and nextHandle
  // Live windows by handle. Written on the user-interface thread (creation,
  // destruction) under mutex; read under mutex by any thread (posting,
  // sending, handle checks).
  std::unordered_map<HWND, CWnd*> windows;
  std::uintptr_t nextHandle = 1;  // under mutex; handles are never reused
  // Made once by InitUi on the user-interface thread, before other threads
  // post or send, and never replaced; read by any thread afterwards.
  Dispatcher* dispatcher = nullptr;
  TimerHost* timers = nullptr;
  // The rest is read and written on the user-interface thread only; nothing
  // guards it.
  CWnd* capture = nullptr;
  CWnd* focus = nullptr;
  HWND focusLost = nullptr;  // the window that lost the focus last, until another gains it
  std::vector<WndClass> classes;
};

// The one state of the layer; it lives to the end of the process.
UiState& State();

// The live window of a handle, or null; callable from any thread.
CWnd* Lookup(HWND hwnd);

// Delivers a posted message (or a window timer's WM_TIMER) on the
// user-interface thread: the owning thread's pre-translation first, then the
// window procedure. Dropped when the window is gone.
void DispatchQueued(MSG& msg);

}  // namespace kn::ui
