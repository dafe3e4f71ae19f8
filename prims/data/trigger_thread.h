// The Trigger Thread (262) and the Sleep (261).
//
// The trigger thread sends each trigger it receives on as a wave of its own,
// with a new id, after the trigger has returned. The wave is queued to the
// user-interface thread's loop rather than run on a worker thread of its
// own: waves then never run concurrently with the panel or with each other,
// and they keep the order of their triggers. A wave still queued when the
// component goes is dropped, so nothing runs after the component is gone.
// With no loop to queue to (no window layer), the wave runs at once. At
// most kMaxQueuedWaves wait at once (kn::QueueBound): a component fed more
// than once by its own waves runs dry instead of filling the memory.
//
// The sleep blocks the thread that delivers its trigger for the time on its
// "time" input, then passes the trigger on. The time is clamped to 0 ..
// kMaxSleepMs, so a negative or huge time never blocks the delivering
// thread (the user-interface thread included) for longer than that.
//
// Fields: m_pAlive is made at construction and dropped by the destructor on
// the user-interface thread; the queued waves test it there, so it needs no
// guard beyond the shared pointer's own. The bound it points to is taken by
// triggers on any thread and guarded by its own lock.
#pragma once

#include <memory>

#include "core/queue_bound.h"
#include "prims/data/event_rate.h"

namespace kn::data {

class CInstTriggerThread final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  ~CInstTriggerThread() override;

  // The most waves waiting at once.
  static constexpr int kMaxQueuedWaves = 1 << 16;

  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Trigger Thread"); }
  CString GetHelpText() override;

  // Alive while the component is; a queued wave holds it weakly. A wave
  // holds its place until it has run.
  std::shared_ptr<kn::QueueBound> m_pAlive =
      std::make_shared<kn::QueueBound>(kMaxQueuedWaves, "queue of waves");
};

class CInstSleep final : public CInstDataFlow {
 public:
  // The longest wait, in milliseconds.
  static constexpr int kMaxSleepMs = 1000;

  using CInstDataFlow::CInstDataFlow;

  // The time to wait for the value of the "time" input.
  static int ClampSleepTime(int ms);

  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Sleep"); }
  CString GetHelpText() override { return CString("Sleeps for a specified time in ms"); }
};

}  // namespace kn::data
