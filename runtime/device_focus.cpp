/*
 * Routes the schematic window's focus calls to the device layer: one engine change reaches both
 * DirectSound and ASIO, while MIDI devices are reopened through a separate call.
 */
#include "runtime/device_focus.h"

#include "devices/asio_host.h"
#include "devices/ds_output.h"
#include "devices/midi_devices.h"
#include "schematic/focus_services.h"

namespace kn {
namespace {

class DeviceFocusServices : public FocusServices {
 public:
  void SetActiveEngine(CSynth* synth) override {
    CDXLMain::SetActiveSynth(synth);
    AsioSetActiveSynth(synth);
  }
  void ReopenMidiDevices(CSynth* synth) override { MidiReopenDevices(synth); }
};

}  // namespace

void InstallDeviceFocusServices() {
  // Static, so the address handed over stays valid after this returns.
  static DeviceFocusServices services;
  SetFocusServices(&services);
}

}  // namespace kn
