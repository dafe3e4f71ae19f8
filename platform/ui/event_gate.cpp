// The event gate's passage on the user-interface thread: the holds of the
// events in hand, their release around a modal loop, and the calls of the
// gate's holders served while the thread waits for the gate.
#include "platform/ui/event_gate.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/ui_internal.h"

namespace kn {
namespace {

// The installed gate: set at start, read by every thread that calls into
// the window layer.
std::atomic<EventGate*> g_gate{nullptr};

// The gate's holds taken by the events in hand on this thread (the
// user-interface thread's; another thread that dispatches has its own).
thread_local int t_nGateHolds = 0;

// Calls from threads that hold the gate and wait for them, not yet run, and
// the wake of the user-interface thread's wait for the gate while it
// waits; both guarded by mutex.
struct HolderCalls {
  std::mutex mutex;
  std::vector<std::function<void()>> queue;
  std::stop_source* wake = nullptr;
};

HolderCalls& Calls() {
  static HolderCalls calls;
  return calls;
}

// Takes one hold of the gate, serving the calls of its holders while it
// waits (they wait for this thread, and the gate for them).
void EnterServing(EventGate* gate) {
  // A nested event: one hold more, no wait.
  if (gate->HeldHere() && gate->Enter(std::stop_token())) return;
  HolderCalls& calls = Calls();
  for (;;) {
    std::stop_source wake;
    std::vector<std::function<void()>> pending;
    {
      std::lock_guard lock(calls.mutex);
      pending.swap(calls.queue);
      if (pending.empty()) calls.wake = &wake;
    }
    if (!pending.empty()) {
      for (std::function<void()>& call : pending) call();
      continue;
    }
    const bool entered = gate->Enter(wake.get_token());
    {
      std::lock_guard lock(calls.mutex);
      calls.wake = nullptr;
    }
    if (entered) return;
  }
}

}  // namespace

EventGate* SetEventGate(EventGate* gate) { return g_gate.exchange(gate); }

GatedEvent::GatedEvent() : m_pGate(g_gate.load()) {
  if (m_pGate == nullptr) return;
  EnterServing(m_pGate);
  ++t_nGateHolds;
}

GatedEvent::~GatedEvent() {
  if (m_pGate == nullptr) return;
  --t_nGateHolds;
  m_pGate->Leave();
}

namespace ui {

bool CallerHoldsGate() {
  EventGate* gate = g_gate.load();
  return gate != nullptr && gate->HeldHere();
}

void QueueGateHolderCall(std::function<void()> call) {
  HolderCalls& calls = Calls();
  std::lock_guard lock(calls.mutex);
  calls.queue.push_back(std::move(call));
  if (calls.wake != nullptr) calls.wake->request_stop();
}

GateSuspension::GateSuspension() {
  EventGate* gate = g_gate.load();
  const int holds = t_nGateHolds;
  if (gate == nullptr || holds == 0) return;
  for (int i = 0; i < holds; ++i) gate->Leave();
  if (gate->HeldHere()) {
    // Held by the code around the loop as well: kept, with the gate's holds.
    for (int i = 0; i < holds; ++i) gate->Enter(std::stop_token());
    return;
  }
  m_pGate = gate;
  m_nHolds = holds;
  t_nGateHolds = 0;
}

GateSuspension::~GateSuspension() {
  if (m_pGate == nullptr) return;
  EnterServing(m_pGate);
  for (int i = 1; i < m_nHolds; ++i) m_pGate->Enter(std::stop_token());
  t_nGateHolds += m_nHolds;
}

}  // namespace ui
}  // namespace kn
