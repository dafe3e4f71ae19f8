// Hand-offs between threads through the toolkit's queues: posted events,
// queued functions and blocking calls to the user-interface thread. The
// toolkit orders them with locks of its own that the thread checker cannot
// see (the library is not built for it), so without these marks the checker
// takes what the sender wrote before the hand-off and what the receiver
// reads after it for a race. HandOff before the hand-off and TakeOver after
// it, on the same token, tell it the order the queue guarantees. They do
// nothing in other builds.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KN_HANDOFF_MARKS 1
#endif
#endif

#if defined(KN_HANDOFF_MARKS)
#include <sanitizer/tsan_interface.h>
#endif

namespace kn {

inline void HandOff([[maybe_unused]] const void* token) {
#if defined(KN_HANDOFF_MARKS)
  __tsan_release(const_cast<void*>(token));
#endif
}

inline void TakeOver([[maybe_unused]] const void* token) {
#if defined(KN_HANDOFF_MARKS)
  __tsan_acquire(const_cast<void*>(token));
#endif
}

}  // namespace kn
