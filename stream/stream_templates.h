// Pieces of assembly text that several stream primitives share: the
// per-lane table lookup, the single wrap of a phase, the rising-edge sync and
// the test that lets a body run only in every fourth sample frame.
#pragma once

#include "platform/cstring.h"

namespace kn {

// Replaces lane `lane` of the float cell `cell` by table[round(cell) AND
// mask], where `table` is an assembler table name ("sine", "sawtooth",
// "triangle") and the rounding is the x87 one (to nearest).
void AppendLaneLookup(CString& text, const char* cell, int lane, const char* table, int mask);
// The same for the four lanes.
void AppendLookup(CString& text, const char* cell, const char* table, int mask);
// Subtracts 1.0 once from the lanes of xmm`value` that are 1.0 or more
// (uses xmm`scratch` and the variable `one`).
void AppendWrapOnce(CString& text, int value, int scratch);
// Rising edge of the boolean stream `sync` against the variable `prev`:
// leaves the phase `var` with those lanes cleared in xmm1 (uses xmm0, xmm2).
void AppendSyncPhase(CString& text, const char* sync);
// Skips to the label "end" unless the frame counter is a multiple of 4.
void AppendEveryFourthFrame(CString& text);

}  // namespace kn
