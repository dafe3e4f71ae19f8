/*
 * Keeps timers in a map ordered by id and runs them against a counter that Advance moves. Each new
 * clock makes itself g_current and remembers the one before it, so clocks nest and the innermost,
 * destroyed first, hands back to the outer one.
 */
#include "platform/ui/manual_timers.h"

#include <utility>

namespace kn::ui {

namespace {
// Thread rule: user-interface thread only.
ManualTimers* g_current = nullptr;
}  // namespace

ManualTimers* CurrentManualTimers() { return g_current; }

ManualTimers::ManualTimers() : m_pPrevious(g_current) { g_current = this; }

ManualTimers::~ManualTimers() {
  if (g_current == this) g_current = m_pPrevious;
}

UINT ManualTimers::Period(UINT_PTR id) const {
  auto it = m_timers.find(id);
  return it == m_timers.end() ? 0 : it->second.period;
}

UINT_PTR ManualTimers::Set(UINT elapse, TIMERPROC proc, std::function<void(UINT_PTR)> callback) {
  // The toolkit's timers never fire sooner than every 10 ms either.
  const UINT period = elapse < 10 ? 10 : elapse;
  const UINT_PTR id = m_nextId++;
  m_timers[id] = Timer{period, m_now + period, proc, std::move(callback)};
  return id;
}

bool ManualTimers::Kill(UINT_PTR id) { return m_timers.erase(id) > 0; }

void ManualTimers::Advance(UINT ms) {
  const unsigned long long end = m_now + ms;
  for (;;) {
    auto next = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
      // The strict comparison keeps the first of equal due times, which is the lowest id.
      if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due)) next = it;
    }
    if (next == m_timers.end()) break;
    m_now = next->second.due;
    // Moved on before the procedure runs, so a Kill inside it simply removes the entry. With
    // period 10, Advance(25) from 0 runs it at 10 and 20 and leaves due at 30.
    next->second.due += next->second.period;
    const UINT_PTR id = next->first;
    Timer timer = next->second;  // the procedure may kill or replace it
    if (timer.proc) {
      timer.proc(nullptr, WM_TIMER, id, static_cast<DWORD>(m_now));
    } else if (timer.callback) {
      timer.callback(id);
    }
  }
  m_now = end;
}

}  // namespace kn::ui
