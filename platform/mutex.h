// CMutex: an unnamed mutex that the owning thread may take again, like the
// framework's; CSingleLock takes one for a scope.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/thread_sanitizer.h"
#include "platform/types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;

class CMutex {
 public:
  CMutex() = default;
  CMutex(const CMutex&) = delete;
  CMutex& operator=(const CMutex&) = delete;

  // Waits at most timeoutMs (INFINITE: without limit); answers whether the
  // mutex was taken.
  bool Lock(DWORD timeoutMs = INFINITE) {
    if (timeoutMs == INFINITE) {
      m_m.lock();
      return true;
    }
#if KN_TSAN_BUILD
    // ThreadSanitizer (clang 14) does not see the clock-based lock call
    // behind try_lock_for, and then reports the matching unlock as an
    // unlock of an unlocked mutex: poll with the call it does see.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_m.try_lock()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
#else
    return m_m.try_lock_for(std::chrono::milliseconds(timeoutMs));
#endif
  }
  bool Unlock() {
    m_m.unlock();
    return true;
  }

  // For std::lock_guard and friends.
  void lock() { m_m.lock(); }
  void unlock() { m_m.unlock(); }
  bool try_lock() { return m_m.try_lock(); }

 private:
  std::recursive_timed_mutex m_m;
};

class CSingleLock {
 public:
  explicit CSingleLock(CMutex* mutex, bool initialLock = false) : m_mutex(mutex) {
    if (initialLock) Lock();
  }
  ~CSingleLock() { Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  bool Lock(DWORD timeoutMs = INFINITE) {
    if (!m_locked && m_mutex) m_locked = m_mutex->Lock(timeoutMs);
    return m_locked;
  }
  bool Unlock() {
    if (m_locked) {
      m_mutex->Unlock();
      m_locked = false;
    }
    return true;
  }
  bool IsLocked() const { return m_locked; }

 private:
  CMutex* m_mutex;
  bool m_locked = false;
};
