/*
 * Passes triggers on, either as a separate wave queued to the user-interface thread
 * (CInstTriggerThread) or under the same id after a wait on the calling thread (CInstSleep).
 */
#include "prims/data/trigger_thread.h"

#include <chrono>
#include <thread>

#include "core/ui_services.h"

namespace kn::data {

CInstTriggerThread::~CInstTriggerThread() { m_pAlive.reset(); }

CString CInstTriggerThread::GetHelpText() {
  return CString(
      "Creates a new thread and sends a trigger out from the new thread.\nWARNING: This component is not "
      "stable and should be avoided unless you have a specific use for it that you have tried and are "
      "happy with");
}

void CInstTriggerThread::L2R_TriggerId(int, int) {
  // With no place left the trigger is dropped.
  if (!m_pAlive->Take(this)) return;
  std::weak_ptr<kn::QueueBound> alive = m_pAlive;
  const bool queued = kn::PostToUiThread([this, alive] {
    const std::shared_ptr<kn::QueueBound> places = alive.lock();
    if (!places) return;  // the component has gone
    Send(NewEventId());
    // Only now, so that the triggers the wave set off found its place taken.
    places->Release();
  });
  if (queued) return;
  // Given back before sending, since no queued wave will do it here.
  m_pAlive->Release();
  Send(NewEventId());
}

int CInstSleep::ClampSleepTime(int ms) { return ms < 0 ? 0 : ms > kMaxSleepMs ? kMaxSleepMs : ms; }

void CInstSleep::L2R_TriggerId(int id, int k) {
  // A trigger on the time input alone neither waits nor sends.
  if (kn::ConnIndex(k) != 0) return;
  const int ms = ClampSleepTime(InInt(1, NewEventId()));
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  Send(id);
}

}  // namespace kn::data
