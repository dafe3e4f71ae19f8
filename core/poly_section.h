// CPolySection: the record that the init-sound pass carries upstream through
// a poly section. The voice source fills the voice-value offsets, the stream
// primitives append their code variables, the event-rate outputs that feed
// the section join its value outputs and the envelopes register themselves;
// the poly-to-mono component then initialises voice lanes from it.
#pragma once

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
  // The id of the pass that last emptied the lists, kept through the pass
  // after it: components that fill the record tell a rebuilt record by it.
  int m_nPassId;
  CObArray m_updateEnvelopes;  // CInst*, told UpdateVoiceEnvelope per voice
  CObArray m_initEnvelopes;    // CInst*, told InitVoiceEnvelope per voice
  int m_nFlag = 1;
};
