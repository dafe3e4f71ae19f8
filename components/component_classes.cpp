// Every subsystem registers its own classes in one function next to them;
// this calls them all.
#include "components/component_classes.h"

#include "devices/audio_device_classes.h"
#include "devices/midi_selectors.h"
#include "modules/module_io.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/data/data_classes.h"

namespace kn {

void RegisterComponentClasses() {
  RegisterModuleClasses();
  RegisterMidiDeviceClasses();
  RegisterAudioDeviceClasses();
  RegisterMidiPrimitiveClasses();
  RegisterDataFlowClasses();
}

}  // namespace kn
