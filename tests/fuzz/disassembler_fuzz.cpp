// Fuzz target of the code listing: the input is machine code. The listing
// never reads past the code, and an instruction that is listed advances the
// position by at least one byte and at most to the end. (A minps of an
// unknown shape moves on with an empty line, so an empty line alone says
// nothing about the position.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "asm/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // A copy of exactly the input's size, so that the sanitizer sees any read
  // past the end.
  const std::vector<BYTE> code(data, data + size);
  const auto length = static_cast<std::uint32_t>(size);
  DisassembleCode(code.data(), length);
  for (std::uint32_t position = 0; position < length;) {
    const std::uint32_t before = position;
    const CString line = DisassembleInstruction(code.data(), length, position);
    if (position > length || (!line.IsEmpty() && position == before)) std::abort();
    if (position == before) ++position;  // not recognised: go on from the next byte
  }
  return 0;
}
