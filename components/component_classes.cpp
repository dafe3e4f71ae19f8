// Every subsystem registers its own classes in one function next to them;
// this calls them all.
#include "components/component_classes.h"

#include "devices/audio_device_classes.h"
#include "devices/midi_selectors.h"
#include "lang/code_component.h"
#include "modules/module_io.h"
#include "prims/data/data_classes.h"
#include "prims/host/host_classes.h"
#include "prims/panel/panel_classes.h"
#include "stream/stream_classes.h"

namespace kn {

void RegisterComponentClasses() {
  RegisterModuleClasses();
  RegisterMidiDeviceClasses();
  RegisterHostClasses();
  RegisterAudioDeviceClasses();
  RegisterDataFlowClasses();
  RegisterStreamClasses();
  RegisterPanelClasses();
  RegisterLangClasses();
}

}  // namespace kn
