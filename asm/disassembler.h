// The code listing: turns the machine code that the program's assemblers
// emit back into text, one instruction a line, each line ending in "\r\n".
// A diagnostic: components that report their compiled code embed it. It
// knows only the instruction shapes the assemblers write (both the classic
// bytes and the x86-64 execution bytes of `dec eax`/`dec ebx`); it is not a
// general x86 decoder.
#pragma once

#include <cstdint>

#include "platform/cstring.h"
#include "platform/types.h"

// The line of the instruction at `position` in the `length` bytes of
// `code`; advances `position` past it. Bytes it does not recognise, or an
// instruction that would run past `length`, give an empty line and leave
// `position` unchanged.
CString DisassembleInstruction(const BYTE* code, std::uint32_t length, std::uint32_t& position);

// The listing of at most 400 instructions from offset 0, never reading past
// `length`; it ends at the first bytes that are not recognised.
CString DisassembleCode(const BYTE* code, std::uint32_t length);
