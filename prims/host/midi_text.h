// The conversions of the MIDI text primitives.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace kn {

// "C4" → 60: letter, then "#", "b" or an octave digit, then an octave digit;
// white space at the ends is ignored; 0 when nothing matches.
int NoteNameToInt(const CString& text);
// Pairs of hexadecimal digits → bytes of 7 bits, the first made 240 and the
// last 247; empty for a text of 3 characters or fewer.
std::vector<BYTE> HexToSysEx(const CString& text);
// Bytes → two upper-case hexadecimal digits each, no separators.
CString SysExToHex(const BYTE* data, int length);

}  // namespace kn
