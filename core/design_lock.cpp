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

void DesignMutex::lock() {
  if (HeldHere()) {
    ++m_nDepth;
    return;
  }
  m_nChangesWaiting.fetch_add(1);
  m_mutex.lock();
  m_nChangesWaiting.fetch_sub(1);
  Own();
}

bool DesignMutex::LockUnless(const std::stop_token& stop) {
  if (stop.stop_requested()) return false;
  if (HeldHere()) {
    ++m_nDepth;
    return true;
  }
  if (m_nChangesWaiting.load() == 0 && m_mutex.try_lock()) {
    Own();
    return true;
  }
  m_nSendersWaiting.fetch_add(1);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  bool taken = false;
  {
    std::unique_lock wait(m_waitMutex);
    // Woken by every release while senders wait, and by the stop; a change
    // that waits goes first.
    taken = m_released.wait(wait, stop, [this] { return m_nChangesWaiting.load() == 0 && m_mutex.try_lock(); });
  }
  m_nSendersWaiting.fetch_sub(1);
  if (taken) Own();
  return taken;
}

void DesignMutex::unlock() {
  if (--m_nDepth > 0) return;
  m_owner.store(std::thread::id(), std::memory_order_relaxed);
  m_mutex.unlock();
  // Pairs with the waiting sender's count and fence: either the sender sees
  // the lock free, or this release sees the sender and wakes it.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (m_nSendersWaiting.load() > 0) {
    std::lock_guard wait(m_waitMutex);
    m_released.notify_all();
  }
}

}  // namespace kn
