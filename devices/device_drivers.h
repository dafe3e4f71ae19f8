// The engine's audio drivers: the ASIO host and the DirectSound output,
// behind the interface through which the engine switches devices.
#pragma once

#include "core/audio_devices.h"

namespace kn {

class DeviceDrivers : public AudioDrivers {
 public:
  bool AsioStart(int device, int inputs, int outputs, int flags) override;
  void AsioStop() override;
  double AsioGetSampleRate() override;
  int AsioGetBufferSize() override;
  int AsioGetMinBufferSize() override;
  int AsioGetMaxBufferSize() override;
  int AsioGetBufferGranularity() override;
  bool InitDirectSound(int device) override;
  void StopDirectSound() override;
  int DirectSoundGetSampleRate() override;
  void ReleaseEngine(CSynth* synth) override;
};

// Program start: builds the ASIO driver list of this machine, with its
// offline driver paced to real time, and installs the drivers with the
// engine.
void InstallDeviceDrivers();

}  // namespace kn
