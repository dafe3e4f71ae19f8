// The host library (prims/host/): MIDI primitives, presets, plug-ins, files
// and system primitives. It may include the libraries below it in the layer
// order. Threads: as the operation table allows each operation; MIDI arrives
// on the MIDI-input threads.
//
// Registration of the component classes of the MIDI, preset, plug-in, file
// and system primitives with the factory.
#pragma once

namespace kn {

void RegisterHostClasses();

}  // namespace kn
