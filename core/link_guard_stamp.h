// What the inputs that combine many links read of the propagation guard
// (core/link_guard.h), kept apart from it so that the link header stays
// small.
#pragma once

#include <cstdint>

#include "core/link_guard.h"

namespace kn {

// A count that changes with every outside event begun and every event sent
// on the calling thread; 0 outside every pass. Two reads with the same
// non-zero count saw no event sent between them.
inline std::uint64_t LinkEventStamp() {
  const guard_detail::ThreadState& s = guard_detail::t_state;
  return s.eventBase == 0 ? 0 : s.eventStamp;
}

}  // namespace kn
