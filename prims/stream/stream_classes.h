// The factory registration of the stream primitives and voices.
#pragma once

namespace kn {

void RegisterStreamClasses();

}  // namespace kn
