#include "core/walk_guard.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kn::walk_detail {

constinit thread_local std::uint64_t t_walkThread = 0;

namespace {

// The numbers of threads that note walks: 1 to 65,534, each held by one
// living thread, and given back when it ends. Thread rule: under the mutex.
struct ThreadNumbers {
  std::mutex mutex;
  std::uint32_t next = 1;
  std::vector<std::uint16_t> free;
};

ThreadNumbers& Numbers() {
  static ThreadNumbers* numbers = new ThreadNumbers;  // lives as long as the process's threads
  return *numbers;
}

// Gives the thread's number back when the thread ends.
struct NumberHeld {
  std::uint16_t number = 0;
  ~NumberHeld() {
    if (number == 0) return;
    ThreadNumbers& n = Numbers();
    const std::lock_guard lock(n.mutex);
    n.free.push_back(number);
    t_walkThread = kUnnumberedThread;  // walks in later thread-exit code follow no marks
  }
};

}  // namespace

std::uint64_t TakeWalkThread() {
  thread_local NumberHeld held;
  ThreadNumbers& n = Numbers();
  {
    const std::lock_guard lock(n.mutex);
    if (!n.free.empty()) {
      held.number = n.free.back();
      n.free.pop_back();
    } else if (n.next < 0xFFFF) {
      held.number = static_cast<std::uint16_t>(n.next++);
    }
  }
  t_walkThread = held.number != 0 ? std::uint64_t{held.number} << kThreadShift : kUnnumberedThread;
  return t_walkThread;
}

bool Passing(std::uint64_t word, std::uint64_t thread, const void* op, const std::uint64_t* bits,
             std::uint32_t count) {
  while (word != 0 && OfThread(word, thread)) {
    const auto* note = reinterpret_cast<const WalkNote*>(static_cast<std::uintptr_t>(word & kAddressMask));
    if (note->op == op && note->count == count && std::equal(bits, bits + count, note->bits)) return true;
    word = note->was;
  }
  return false;
}

}  // namespace kn::walk_detail
