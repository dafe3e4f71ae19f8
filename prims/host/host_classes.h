// Registration of the component classes of the MIDI, preset, plug-in, file
// and system primitives with the factory.
#pragma once

namespace kn {

void RegisterHostClasses();

}  // namespace kn
