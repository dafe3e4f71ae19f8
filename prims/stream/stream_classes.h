// The registration of the stream primitives' component classes with the
// factory.
#pragma once

namespace kn {

// One line per type number; called once by RegisterComponentClasses.
void RegisterStreamClasses();

}  // namespace kn
