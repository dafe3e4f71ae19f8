// The frame routine of a stream section: one routine that runs all the
// frames of a block, in place of a call of the main routine per frame.
//
// For frame i it runs the main routine's own code with edi the data block
// and ecx counter + i, as the call per frame does, then copies each value
// cell's float into element i of its destination. What the code does not
// read, the routine does not set up: the frame of push ebp; mov ebp,edi ...
// pop ebp becomes one mov ebp of the data block (none when the code never
// names ebp), and edi and ecx are set only when the code names them. A
// call of a routine with an inline form (core/frame_inlines.h) runs as a
// copy of that form in place of the call. When the code may change the x87
// control word (it calls out, or loads a control word of its own) the
// routine gives the next frame the generated code's word again, as
// RunFrames does. It is entered through kn::RunFrameRoutine
// (platform/thunks.h), which hands it the data block, the counter, the
// frame count and the destinations.
//
// Only code that the system's assemblers wrote is copied, and only when
// every byte of it is understood, it has no return but the closing one and
// it names no esp in an operand (its stack is another frame's now); the
// section driver calls the main routine frame by frame otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/frame_inlines.h"
#include "platform/types.h"

namespace kn {

// The inline form of the routine a main routine calls at an address, or
// null (the call stays).
using InlineLookup = std::function<const InlineRoutine*(std::uint32_t address)>;

// The frame routine of the main routine `main` (`length` bytes, ending in
// its return) whose values lie at `valueOffsets` in the data block (the
// destination of value c is element c of the destinations); empty when the
// main routine cannot be copied. `inlines` (may be empty) gives the inline
// forms of the routines the code calls.
std::vector<BYTE> BuildFrameRoutine(const BYTE* main, int length, const std::vector<std::int32_t>& valueOffsets,
                                    const InlineLookup& inlines = {});

}  // namespace kn
