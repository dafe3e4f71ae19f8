// Reading machine code that the system's own assemblers wrote (the stage
// assembler's forms, the section assembler's language), as code generators
// that copy it into routines of their own read it: each instruction's
// length and what such a generator must know of it (calls, returns, jumps,
// the memory it writes, the registers it names). Anything else is unknown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace kn {

struct CodeInstruction {
  int offset = 0;
  int length = 0;
  bool unknown = false;
  bool call = false;
  bool ret = false;
  bool jump = false;       // 0F 8x rel32
  bool writesEbp = false;  // ebp is the base of every data operand
  // A memory write: at ebp + writeOffset for writeSize bytes when known.
  bool writes = false;
  bool writeKnown = false;
  std::int32_t writeOffset = 0;
  int writeSize = 0;
  // An SSE instruction (0F op, no prefix) that reads ebp + sseOffset.
  int sseOp = -1;
  int sseReg = 0;
  std::int32_t sseOffset = 0;
  int predicate = 0;
  // movaps to ebp + d32 (writeOffset) from this register.
  int storeReg = -1;
  // The SSE register the instruction writes (-1: none).
  int xmmWritten = -1;
  // The 32-bit general registers it names, as a register operand or in an
  // address (bit r: 0 eax, 1 ecx, 2 edx, 3 ebx, 4 esp, 5 ebp, 6 esi, 7
  // edi); (a byte register or a register the form implies is not counted).
  int registersNamed = 0;
  static constexpr int kEcx = 1 << 1, kEbp = 1 << 5, kEsi = 1 << 6, kEsp = 1 << 4, kEdi = 1 << 7;
  // It names a byte register (al to bh: part of eax to ebx), which
  // registersNamed does not count.
  bool byteRegisters = false;
  // An x87 load of the control word or of the whole environment (fldcw,
  // fldenv, frstor).
  bool loadsControlWord = false;
};

// The general registers an instruction names, as a mask of registersNamed:
// with eax to ebx when it names a byte register.
inline int RegistersTouched(const CodeInstruction& i) { return i.registersNamed | (i.byteRegisters ? 0xF : 0); }

// The instruction at `at`; `unknown` when its bytes are not understood.
CodeInstruction ReadInstruction(const BYTE* code, int length, int at);
// The code's instructions, or false where a byte is not understood.
bool ReadCode(const BYTE* code, int length, std::vector<CodeInstruction>& out);
// The little-endian 32-bit word at `p`.
std::int32_t ReadCodeWord(const BYTE* p);

}  // namespace kn
