// The window layer's event gate for designs: every event of the
// user-interface thread holds the design lock (core/design_lock.h).
#pragma once

namespace kn {

// Installs the design's event gate in the window layer; once.
void InstallDesignGate();

}  // namespace kn
