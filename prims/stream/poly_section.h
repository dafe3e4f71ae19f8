// CPolySection: the record that the init-sound pass carries upstream through
// a poly section. The voice source fills the voice-value offsets, the stream
// primitives append their code variables and the envelopes register
// themselves; the poly-to-mono component then initialises voice lanes from
// it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/collections.h"

class CPolySection : public CObject {
 public:
  // Indexes of m_voiceOffsets.
  enum VoiceValue { voiceFrequency, voicePitch, voiceVelocity, voiceGate, voiceTag, voicePan, voiceValueCount };

  CPolySection() { Reset(); }

  // Empties every list, sets the voice offsets to -1, the first-pass flag to
  // 1 and the pass id to -1.
  void Reset() {
    for (int& offset : m_voiceOffsets) offset = -1;
    m_vars.RemoveAll();
    m_doubleVars.RemoveAll();
    m_valueOutputs.RemoveAll();
    m_updateEnvelopes.RemoveAll();
    m_initEnvelopes.RemoveAll();
    m_bFirstPass = 1;
    m_nPassId = -1;
  }

  // Filled and read under the audio lock only (init-sound passes, voice
  // starts).
  int m_voiceOffsets[voiceValueCount];
  CObArray m_vars;             // CVar*, single precision, not owned
  CObArray m_doubleVars;       // CVar*, double precision, not owned
  CObArray m_valueOutputs;     // CInstOutput*, event-rate outputs feeding the section
  int m_bFirstPass;
  int m_nPassId;
  CObArray m_updateEnvelopes;  // CInst*, told UpdateVoiceEnvelope per voice
  CObArray m_initEnvelopes;    // CInst*, told InitVoiceEnvelope per voice
  int m_nFlag = 1;
};

namespace kn {

// Voice blocks are moved into their allocations by one of 28 steps of 144
// bytes (nine cells), so that the blocks' cells spread over the offsets
// modulo 4 KiB: the stagger of the index-th block a voice source makes.
inline int VoiceBlockStagger(unsigned index) {
  constexpr unsigned kSteps = 28;
  constexpr int kStep = 144;
  return static_cast<int>(index % kSteps) * kStep;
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
