// The registration of the stream primitives' component classes with the
// factory, by catalogue type.
#pragma once

namespace kn {
void RegisterStreamClasses();
}  // namespace kn
