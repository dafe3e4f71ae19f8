// The registration of the frame primitives, the plug-in host, the custom
// wavetables and the graph conversions.
#pragma once

namespace kn {

// One line per type number; called by RegisterStreamClasses.
void RegisterPeripheryClasses();

}  // namespace kn
