#include "devices/device_drivers.h"

#include "devices/asio_host.h"
#include "devices/ds_output.h"
#include "platform/audio/offline_driver.h"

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
int DeviceDrivers::DirectSoundGetSampleRate() { return CDXLMain::GetSampleRate(); }

void DeviceDrivers::ReleaseEngine(CSynth* synth) {
  AsioReleaseSynth(synth);
  CDXLMain::ReleaseSynth(synth);
}

void InstallDeviceDrivers() {
  static DeviceDrivers drivers;
  // The program writes no file: its offline driver stands in for a sound
  // card on a machine without one, so it keeps real time rather than
  // rendering as fast as it can.
  asio::OfflineConfig offline = asio::OfflineSettings();
  offline.paced = true;
  asio::SetOfflineSettings(offline);
  AsioBuildDriverList();
  SetAudioDrivers(&drivers);
}

}  // namespace kn
