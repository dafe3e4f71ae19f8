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

// The most messages a "Midi Buffer" keeps between two flushes; what comes
// while it is full is dropped.
inline constexpr int kMaxMidiBufferMessages = 1 << 20;

// Everything above.
void RegisterMidiPrimitiveClasses();

}  // namespace kn
