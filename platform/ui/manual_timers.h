// The window-less timers on a clock that a test moves. While a ManualTimers
// lives, SetTimer and KillTimer with no window keep their timers here
// instead of the toolkit's: nothing expires by itself, and Advance runs the
// timers that fall due, one expiration at a time in the order of their due
// times (equal times by id), as the message loop would deliver them. A
// timer's procedure or callback may set and kill timers, its own included.
// Window timers are not affected.
//
// Thread rule: made, used and destroyed on the user-interface thread (the
// test's thread), where the timers are set and killed.
#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "platform/ui/wnd.h"

namespace kn::ui {

class ManualTimers {
 public:
  ManualTimers();
  ~ManualTimers();
  ManualTimers(const ManualTimers&) = delete;
  ManualTimers& operator=(const ManualTimers&) = delete;

  // Moves the clock on by `ms` milliseconds, running what falls due.
  void Advance(UINT ms);
  // The timers running now, and the period of one (0 when it does not run).
  std::size_t Count() const { return m_timers.size(); }
  UINT Period(UINT_PTR id) const;
  // Milliseconds since this clock was made.
  unsigned long long Now() const { return m_now; }

  // The window layer's side: SetTimer and KillTimer with no window.
  UINT_PTR Set(UINT elapse, TIMERPROC proc, std::function<void(UINT_PTR)> callback);
  bool Kill(UINT_PTR id);

 private:
  struct Timer {
    UINT period = 0;
    unsigned long long due = 0;
    TIMERPROC proc = nullptr;
    std::function<void(UINT_PTR)> callback;
  };
  std::map<UINT_PTR, Timer> m_timers;
  unsigned long long m_now = 0;
  UINT_PTR m_nextId = 1;
  ManualTimers* m_pPrevious = nullptr;
};

// The clock in force, or null when the toolkit's timers run.
ManualTimers* CurrentManualTimers();

}  // namespace kn::ui
