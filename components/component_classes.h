// The components library (components/): registers every component class.
// It includes every library that has component classes. Threads: called
// once at start on the user-interface thread, before any engine exists.
//
// The one place that knows every subsystem with component classes: it sits
// above all of them, so no subsystem library names another one above it.
#pragma once

namespace kn {

// Fills the factory's class registry with every component class of the
// program. Idempotent; called once at start-up after BuildCatalogue.
void RegisterComponentClasses();

}  // namespace kn
