// The poly-section helpers of the voice sources and the poly-to-mono
// component; the section record itself is core/poly_section.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/poly_section.h"

namespace kn {

// Voice blocks are moved into their allocations by one of 28 steps of 144
// bytes (nine cells), so that the blocks' cells spread over the offsets
// modulo 4 KiB: the stagger of the index-th block a voice source makes.
inline int VoiceBlockStagger(unsigned index) {
  constexpr unsigned kSteps = 28;
  constexpr int kStep = 144;
  return static_cast<int>(index % kSteps) * kStep;
}

// The serial of the poly section routine being built: a Poly to Mono
// advances it before it builds its per-frame routine, so that what a voice
// source emits once per routine (the gate copy) reaches every section of a
// compile pass. Changed and read under the audio lock (compiles).
inline unsigned& PolyRoutineSerial() {
  static unsigned serial = 0;
  return serial;
}

// Appends the 14 bytes that copy the four lanes' gate words into a voice
// source's gate output: movaps xmm0,[ebp+4112]; movaps [ebp+out],xmm0.
inline void AppendGateCopy(CString* buffer, int* position, int gateWords, std::int32_t outOffset) {
  BYTE bytes[14] = {0x0F, 0x28, 0x85, 0, 0, 0, 0, 0x0F, 0x29, 0x85};
  std::memcpy(bytes + 3, &gateWords, 4);
  std::memcpy(bytes + 10, &outOffset, 4);
  const int at = *position < 0 ? 0 : *position;
  char* chars = buffer->GetBufferSetLength(std::max(buffer->GetLength(), at + 14));
  std::memcpy(chars + at, bytes, 14);
  *position = at + 14;
}

}  // namespace kn
