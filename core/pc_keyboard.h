// The PC keyboard as a two-octave MIDI keyboard: keys by their scan code
// (their place on the keyboard, whatever the layout), notes 48 to 72.
#pragma once

#include "platform/types.h"

namespace kn {

// The note of a key, from its virtual-key code (only the letter and digit
// keys of the two rows count) and its scan code; -1 when it plays none.
int PcKeyboardNote(UINT key, UINT scanCode);

// The scan code in the flags word of a key event (bits 0 to 7).
constexpr UINT ScanCodeOfKeyFlags(UINT flags) { return flags & 0xFF; }

}  // namespace kn
