// What an assembler encodes for. The two targets differ only where a 32-bit
// x86 form means something else in 64-bit mode: the single-byte `dec eax`
// (48) and `dec ebx` (4B) are REX prefixes there, so for execution in this
// process they become FF C8 and FF CB. Size counting uses the same target as
// the emitter, so jump distances stay right.
#pragma once

namespace kn {

enum class EncodingTarget {
  Listing,  // the classic 32-bit bytes, as listed and stored
  X64,      // bytes that run natively in the 64-bit process
};

}  // namespace kn
