// Hand-offs between threads through the toolkit's queues: posted events,
// queued functions and blocking calls to the user-interface thread. The
// toolkit orders them with locks of its own that the thread checker cannot
// see (the library is not built for it), so without these marks the checker
// takes what the sender wrote before the hand-off and what the receiver
// reads after it for a race. HandOff before the hand-off and TakeOver after
// it, on the same token, tell it the order the queue guarantees. They do
// nothing in other builds.
#pragma once

#include "platform/thread_sanitizer.h"

#if KN_TSAN_BUILD
#include <sanitizer/tsan_interface.h>
#endif

namespace kn {

inline void HandOff([[maybe_unused]] const void* token) {
#if KN_TSAN_BUILD
  __tsan_release(const_cast<void*>(token));
#endif
}

inline void TakeOver([[maybe_unused]] const void* token) {
#if KN_TSAN_BUILD
  __tsan_acquire(const_cast<void*>(token));
#endif
}

}  // namespace kn
