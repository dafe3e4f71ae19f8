/*
 * Registers the host library's component classes by calling one registration function per group:
 * MIDI, presets and files, plug-ins, system.
 */
#include "prims/host/host_classes.h"

#include "prims/host/inst_vst2.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/preset_file_classes.h"
#include "prims/host/system_classes.h"

namespace kn {

void RegisterHostClasses() {
  RegisterMidiPrimitiveClasses();
  RegisterPresetAndFileClasses();
  RegisterVstClasses();
  RegisterSystemClasses();
}

}  // namespace kn
