/*
 * Single entry point that registers the MIDI primitives with the component factory, group by
 * group.
 */
#include "prims/host/midi_primitive_classes.h"

namespace kn {

void RegisterMidiPrimitiveClasses() {
  RegisterMidiFilterClasses();
  RegisterMidiExtractorClasses();
  RegisterMidiBuilderClasses();
  RegisterMidiTextClasses();
  RegisterNoteEventClass();
  RegisterMidiDeviceListClasses();
}

}  // namespace kn
