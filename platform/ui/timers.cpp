// Timers of the user-interface thread: per-window timers, whose WM_TIMER goes
// through pre-translation like a posted message, and window-less ones that
// call their procedure or callback.
#include <QTimerEvent>

#include <algorithm>
#include <type_traits>

#include "platform/system.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/manual_timers.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/wnd.h"

namespace kn::ui {

// TimerEntry is declared in another header; the build stops if its procedure type differs from the
// TIMERPROC that Set stores in it.
static_assert(std::is_same_v<decltype(TimerEntry::proc), TIMERPROC>);

// A window's timer keeps the caller's id and replaces one already running under it. A window-less
// timer keeps its id only if that id is running; otherwise it gets a new one, so callers must use
// the id answered.
UINT_PTR TimerHost::Set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc,
                        std::function<void(UINT_PTR)> cb) {
  if (hwnd || byKey_.count({hwnd, id})) Kill(hwnd, id);
  else id = nextId_++;
  // An interval under 10 ms becomes 10, and the upper limit keeps the value within the int the
  // toolkit takes.
  int qtId = startTimer(static_cast<int>(std::min<UINT>(std::max<UINT>(elapse, 10), 0x7FFFFFFF)),
                        Qt::PreciseTimer);
  if (qtId == 0) return 0;
  timers_[qtId] = {hwnd, id, proc, std::move(cb)};
  byKey_[{hwnd, id}] = qtId;
  return id;
}

bool TimerHost::Kill(HWND hwnd, UINT_PTR id) {
  auto it = byKey_.find({hwnd, id});
  if (it == byKey_.end()) return false;
  killTimer(it->second);
  // Both maps describe the same timers and must change together; the toolkit id is read through
  // the iterator, so byKey_ is erased last.
  timers_.erase(it->second);
  byKey_.erase(it);
  return true;
}

void TimerHost::KillAll(HWND hwnd) {
  for (auto it = byKey_.begin(); it != byKey_.end();) {
    if (it->first.first == hwnd) {
      killTimer(it->second);
      timers_.erase(it->second);
      it = byKey_.erase(it);
    } else {
      ++it;
    }
  }
}

// The procedure comes first, then the callback, and WM_TIMER is sent only when there is neither.
// The timer repeats until it is killed.
void TimerHost::timerEvent(QTimerEvent* event) {
  auto it = timers_.find(event->timerId());
  if (it == timers_.end()) return;
  TimerEntry entry = it->second;  // the callback may kill or replace it
  const GatedEvent gate;
  if (entry.proc) {
    entry.proc(entry.hwnd, WM_TIMER, entry.id, GetTickCount());
  } else if (entry.callback) {
    entry.callback(entry.id);
  } else if (entry.hwnd) {
    MSG msg;
    msg.hwnd = entry.hwnd;
    msg.message = WM_TIMER;
    msg.wParam = entry.id;
    DispatchQueued(msg);
  }
}

namespace {

// Runs fn on the user-interface thread and waits for it.
template <class Fn>
auto OnUiThread(Fn fn) -> decltype(fn()) {
  UiState& s = State();
  if (kn::IsOnUiThread() || !s.dispatcher) return fn();
  // Starts as zero, so a call the toolkit drops answers 0 or FALSE.
  decltype(fn()) result{};
  CallAndWait([&] { result = fn(); });
  return result;
}

}  // namespace
}  // namespace kn::ui

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // Manual timers take over window-less timers only; a window's timer goes to the toolkit even
  // while they are in use.
  if (kn::ui::ManualTimers* manual = kn::ui::CurrentManualTimers(); manual && !hwnd) {
    return manual->Set(elapse, proc, nullptr);
  }
  return kn::ui::OnUiThread([&]() -> UINT_PTR {
    kn::ui::UiState& s = kn::ui::State();
    // Looked up on the user-interface thread; an unknown window gets no timer and the answer is 0.
    if (!s.timers || (hwnd && !kn::ui::Lookup(hwnd))) return 0;
    return s.timers->Set(hwnd, id, elapse, proc, nullptr);
  });
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, std::function<void(UINT_PTR)> callback) {
  if (kn::ui::ManualTimers* manual = kn::ui::CurrentManualTimers(); manual && !hwnd) {
    return manual->Set(elapse, nullptr, std::move(callback));
  }
  return kn::ui::OnUiThread([&]() -> UINT_PTR {
    kn::ui::UiState& s = kn::ui::State();
    if (!s.timers || (hwnd && !kn::ui::Lookup(hwnd))) return 0;
    // The callback is captured by reference and moved from there, which works because OnUiThread
    // waits for the call.
    return s.timers->Set(hwnd, id, elapse, nullptr, std::move(callback));
  });
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (kn::ui::ManualTimers* manual = kn::ui::CurrentManualTimers(); manual && !hwnd) return manual->Kill(id);
  return kn::ui::OnUiThread([&]() -> BOOL {
    kn::ui::UiState& s = kn::ui::State();
    return s.timers && s.timers->Kill(hwnd, id);
  });
}
