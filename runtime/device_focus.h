// What a focus change of the panel window asks of the audio and MIDI
// devices: the engine of the window that gains the focus becomes the one
// the DirectSound and ASIO drivers serve, and its MIDI devices move to it
// (devices that still run on the same port stay open).
#pragma once

namespace kn {
// Program start: installs them for the schematic window.
void InstallDeviceFocusServices();
}  // namespace kn
