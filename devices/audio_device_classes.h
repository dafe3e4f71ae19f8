// The factory registration of the audio device components.
#pragma once

namespace kn {

// Registers "ASIO In" (158), "ASIO Out" (160) and "DS Out" (169).
void RegisterAudioDeviceClasses();

}  // namespace kn
