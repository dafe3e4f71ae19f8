#include "core/design_lock.h"

#include <cstdio>
#include <cstdlib>

#include "core/audio_lock.h"

namespace kn {

DesignMutex& TheDesignMutex() {
  static DesignMutex mutex;
  return mutex;
}

void DesignMutex::Own() {
#ifndef NDEBUG
  // The design lock comes first: a thread that holds the audio lock or the
  // ASIO gate and then waits here could wait for a sending thread that
  // waits for either.
  if (AudioLockHeldHere()) {
    std::fputs("the design lock taken while the audio lock or the ASIO gate is held\n", stderr);
    std::abort();
  }
#endif
  m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  m_nDepth = 1;
}

bool DesignMutex::TryTake() { return !m_bTaken.load() && !m_bTaken.exchange(true); }

void DesignMutex::lock() {
  if (HeldHere()) {
    ++m_nDepth;
    return;
  }
  if (!TryTake()) {
    m_nChangesWaiting.fetch_add(1);
    {
      std::unique_lock wait(m_waitMutex);
      m_released.wait(wait, [this] { return TryTake(); });
    }
    m_nChangesWaiting.fetch_sub(1);
  }
  Own();
}

bool DesignMutex::LockUnless(const std::stop_token& stop) {
  if (stop.stop_requested()) return false;
  if (HeldHere()) {
    ++m_nDepth;
    return true;
  }
  if (m_nChangesWaiting.load() == 0 && TryTake()) {
    Own();
    return true;
  }
  m_nSendersWaiting.fetch_add(1);
  bool taken = false;
  {
    std::unique_lock wait(m_waitMutex);
    // Woken by every release while senders wait, and by the stop; a change
    // that waits goes first.
    taken = m_released.wait(wait, stop, [this] { return m_nChangesWaiting.load() == 0 && TryTake(); });
  }
  m_nSendersWaiting.fetch_sub(1);
  if (taken) Own();
  return taken;
}

void DesignMutex::unlock() {
  if (--m_nDepth > 0) return;
  m_owner.store(std::thread::id(), std::memory_order_relaxed);
  // The release and the waiters' counts are sequentially consistent: either
  // a waiter's try after its count sees the lock free, or this release sees
  // its count and wakes it (the wake waits for the waiter to be waiting, as
  // it holds m_waitMutex while it tries).
  m_bTaken.exchange(false);
  if (m_nChangesWaiting.load() > 0 || m_nSendersWaiting.load() > 0) {
    std::lock_guard wait(m_waitMutex);
    m_released.notify_all();
  }
}

}  // namespace kn
