// Registration of the MIDI message primitives and the MIDI device lists and
// selects with the factory; one function per source file, and the one that
// calls them all.
#pragma once

namespace kn {

void RegisterMidiFilterClasses();
void RegisterMidiExtractorClasses();
void RegisterMidiBuilderClasses();
void RegisterMidiTextClasses();
void RegisterNoteEventClass();
void RegisterMidiDeviceListClasses();

// Everything above.
void RegisterMidiPrimitiveClasses();

}  // namespace kn
