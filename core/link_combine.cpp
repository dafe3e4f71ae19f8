/*
 * Encodes one SSE instruction at a running position in a code buffer, so successive calls lay
 * instructions back to back.
 */
#include "core/link_combine.h"

#include <algorithm>

void kn::EmitSseSum(CString* buffer, int* position, SseSumOp op, int offset) {
  // Unsigned, so a negative offset splits into its two's complement bytes: -16 gives F0 FF FF FF.
  const auto u = static_cast<std::uint32_t>(offset);
  const char bytes[kSseSumInstructionSize] = {
      '\x0F', static_cast<char>(op), '\x85', static_cast<char>(u & 0xFF),
      static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
      static_cast<char>(u >> 24)};
  // A negative position counts as 0; at 5, a shorter buffer is first zero-filled to 12 bytes.
  const int at = std::max(*position, 0);
  while (buffer->GetLength() < at + kSseSumInstructionSize) *buffer += '\0';
  for (int i = 0; i < kSseSumInstructionSize; ++i) buffer->SetAt(at + i, bytes[i]);
  *position = at + kSseSumInstructionSize;
}
