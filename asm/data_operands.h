// Where a routine's data operands lie. A routine of a stream section runs
// with its data block's base in edi and, after its frame's "push ebp;
// mov ebp,edi;", in ebp; every variable is addressed as ebp plus an offset
// (an array element as ebp plus an index register plus the array's offset).
// Reading the machine code finds each such operand while ebp holds the
// block, so that debug builds can check a routine against the block it is
// to run on.
//
// The reader decodes the x86-64 forms the assemblers emit (legacy prefixes,
// REX, VEX, the one-byte and 0F maps). Where ebp is given another value
// ("mov ebp,<address>", a load, "mov ebp,edi" after edi changed) its
// operands are not the block's, up to the "pop ebp" that takes back the
// value pushed before; a push whose value a call takes away leaves the
// reader unsure, and it then checks nothing more rather than guess. Bytes
// it cannot decode end the reading.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace kn {

struct DataOperand {
  int at = -1;                // the instruction's offset in the routine (-1: none)
  std::int32_t offset = 0;    // ebp + offset (with an index: the array's start)
  int size = 0;               // bytes it reads or writes from there (1 where not known)
  bool indexed = false;       // ebp + index + offset
};

struct DataReach {
  // The first operand of the block outside [0, blockSize), or at == -1.
  DataOperand outside;
  // How many operands of the block were read, and whether the whole
  // routine was decoded.
  int operands = 0;
  bool complete = false;
};

// Reads the `length` bytes of a routine that starts with edi holding the
// data block's base, and checks every data operand against `blockSize`.
// With `operands`, every operand of the block read is appended to it, in
// the routine's order.
DataReach CheckDataOperands(const BYTE* code, int length, int blockSize,
                            std::vector<DataOperand>* operands = nullptr);

}  // namespace kn
