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

struct DesignMutex::Waiter {
  const bool change;
  bool granted = false;
  Waiter* next = nullptr;
};

bool DesignMutex::TryTake() { return !m_bTaken.load() && !m_bTaken.exchange(true); }

bool DesignMutex::Wait(Waiter& me, const std::stop_token* stop) {
  std::unique_lock wait(m_waitMutex);
  // Counted before it tries: a release either sees the count or leaves the
  // lock free for this try. With no one queued ahead, a free lock is its.
  m_nWaiting.fetch_add(1);
  if (m_pFirst == nullptr && TryTake()) {
    m_nWaiting.fetch_sub(1);
    return true;
  }
  Waiter** end = &m_pFirst;
  while (*end != nullptr) end = &(*end)->next;
  *end = &me;
  const auto granted = [&me] { return me.granted; };
  if (stop == nullptr) {
    m_released.wait(wait, granted);
    return true;
  }
  if (m_released.wait(wait, *stop, granted)) return true;
  // Stopped before its turn: out of the queue, holding nothing.
  for (Waiter** at = &m_pFirst; *at != nullptr; at = &(*at)->next) {
    if (*at == &me) {
      *at = me.next;
      break;
    }
  }
  m_nWaiting.fetch_sub(1);
  return false;
}

void DesignMutex::HandOn() {
  Waiter** next = &m_pFirst;
  for (Waiter** at = &m_pFirst; *at != nullptr; at = &(*at)->next) {
    if ((*at)->change) {
      next = at;
      break;
    }
  }
  Waiter* chosen = *next;
  *next = chosen->next;
  chosen->granted = true;
  m_nWaiting.fetch_sub(1);
  m_released.notify_all();
}

void DesignMutex::lock() {
  if (HeldHere()) {
    ++m_nDepth;
    return;
  }
  if (m_nWaiting.load() != 0 || !TryTake()) {
    Waiter me{true};
    Wait(me, nullptr);
  }
  Own();
}

bool DesignMutex::LockUnless(const std::stop_token& stop) {
  if (stop.stop_requested()) return false;
  if (HeldHere()) {
    ++m_nDepth;
    return true;
  }
  if (m_nWaiting.load() != 0 || !TryTake()) {
    Waiter me{false};
    if (!Wait(me, &stop)) return false;
  }
  Own();
  return true;
}

void DesignMutex::unlock() {
  if (--m_nDepth > 0) return;
  m_owner.store(std::thread::id(), std::memory_order_relaxed);
  if (m_nWaiting.load() == 0) {
    // The release and the waiters' count are sequentially consistent:
    // either a waiter's try after its count sees the lock free, or this
    // release sees its count and hands it the lock (unless a thread that
    // asked meanwhile took it: that one's release hands it on).
    m_bTaken.exchange(false);
    if (m_nWaiting.load() == 0) return;
    std::lock_guard wait(m_waitMutex);
    if (m_pFirst != nullptr && TryTake()) HandOn();
    return;
  }
  // Threads wait: the lock goes to the next in turn without being let go,
  // so this thread's next take queues behind them.
  std::lock_guard wait(m_waitMutex);
  if (m_pFirst != nullptr) {
    HandOn();
  } else {
    m_bTaken.exchange(false);
  }
}

}  // namespace kn
