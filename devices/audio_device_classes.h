// The devices library (devices/): the audio devices ("ASIO In", "ASIO Out",
// "DS Out") and their drivers (the ASIO host with its JACK and offline
// drivers, the DirectSound output on PortAudio), the section driver, the MIDI
// devices and selectors, and the offline runner. It may include the libraries
// below it in the layer order. Threads: the drivers' audio threads run the
// block handlers, each MIDI input device has a worker thread, and opening,
// closing and choosing devices is done on the user-interface thread, outside
// the audio lock.
//
// The factory registration of the audio device components.
#pragma once

namespace kn {

// Registers "ASIO In" (158), "ASIO Out" (160), "DS Out" (169) and the host
// endpoints "VST input" (207), "Mono Out" (332), "Voices" (486), "Audio
// Output" (487) and "Audio Input" (500).
void RegisterAudioDeviceClasses();

}  // namespace kn
