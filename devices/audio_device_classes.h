// The factory registration of the audio device components.
#pragma once

namespace kn {

// Registers "ASIO In" (158), "ASIO Out" (160), "DS Out" (169) and the host
// endpoints "VST input" (207), "Mono Out" (332), "Voices" (486), "Audio
// Output" (487) and "Audio Input" (500).
void RegisterAudioDeviceClasses();

}  // namespace kn
