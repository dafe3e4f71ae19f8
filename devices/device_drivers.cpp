#include "devices/device_drivers.h"

#include "devices/asio_host.h"
#include "devices/ds_output.h"

namespace kn {

bool DeviceDrivers::AsioStart(int device, int inputs, int outputs, int) {
  return ::AsioStart(device, inputs, outputs, nullptr);
}
void DeviceDrivers::AsioStop() { ::AsioStop(); }
double DeviceDrivers::AsioGetSampleRate() { return ::AsioGetSampleRate(); }
int DeviceDrivers::AsioGetBufferSize() { return ::AsioGetBufferSize(); }
int DeviceDrivers::AsioGetMinBufferSize() { return ::AsioGetMinBufferSize(); }
int DeviceDrivers::AsioGetMaxBufferSize() { return ::AsioGetMaxBufferSize(); }
int DeviceDrivers::AsioGetBufferGranularity() { return ::AsioGetBufferGranularity(); }
bool DeviceDrivers::InitDirectSound(int device) { return CDXLMain::InitDirectSound(device); }
void DeviceDrivers::StopDirectSound() { CDXLMain::StopDirectSound(); }

void DeviceDrivers::ReleaseEngine(CSynth* synth) {
  AsioReleaseSynth(synth);
  CDXLMain::ReleaseSynth(synth);
}

void InstallDeviceDrivers() {
  static DeviceDrivers drivers;
  AsioBuildDriverList();
  SetAudioDrivers(&drivers);
}

}  // namespace kn
