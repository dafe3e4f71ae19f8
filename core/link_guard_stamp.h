// What the inputs that combine many links read of the propagation guard
// (core/link_guard.h), kept apart from it so that the link header stays
// small.
#pragma once

#include <cstdint>

class CInstInput;

namespace kn {

// A count that changes with every outside event begun and every event that
// crosses a link on the calling thread; 0 outside every crossing and send.
// Two reads with the same non-zero count saw no event between them.
std::uint64_t LinkEventStamp();

// Called by a link as an event crosses it into `input`, after the count
// moved: a combined answer that the input kept stays valid when this
// arrival is the only event since (connectors.cpp).
void NoteCombinedInputArrival(const CInstInput* input);

}  // namespace kn
