// The frame routine of a stream section: one routine that runs all the
// frames of a block, in place of a call of the main routine per frame.
//
// For frame i it sets edi to the data block and ecx to counter + i, as the
// call per frame does, runs the main routine's own code (its frame of push
// ebp ... pop ebp included, its closing return left out), then copies each
// value cell's float into element i of its destination. When the code may
// change the x87 control word (it calls out, or loads a control word of its
// own) the routine gives the next frame the generated code's word again,
// as RunFrames does. It is entered through kn::RunFrameRoutine
// (platform/thunks.h), which hands it the data block, the counter, the
// frame count and the destinations.
//
// Only code that the system's assemblers wrote is copied, and only when
// every byte of it is understood, it has no return but the closing one and
// it names no esp in an operand (its stack is another frame's now); the
// section driver calls the main routine frame by frame otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace kn {

// The frame routine of the main routine `main` (`length` bytes, ending in
// its return) whose values lie at `valueOffsets` in the data block (the
// destination of value c is element c of the destinations); empty when the
// main routine cannot be copied.
std::vector<BYTE> BuildFrameRoutine(const BYTE* main, int length, const std::vector<std::int32_t>& valueOffsets);

}  // namespace kn
