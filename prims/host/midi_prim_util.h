// Small helpers shared by the MIDI message primitives: reading inputs,
// sending triggers and messages on outputs, and the factory line.
#pragma once

#include "core/connectors.h"
#include "core/inst.h"
#include "core/midi_message.h"
#include "modules/inst_custom.h"

namespace kn::midiprim {

inline bool HasLink(CInst* c, int k) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr && in->GetLinkCount() > 0;
}

// An Int input's value; 0 when unlinked.
inline int InInt(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetInt(id, k) : 0;
}

inline CString InString(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetString(id, k, nullptr) : CString();
}

inline void Trigger(CInst* c, int k, int id) {
  if (CInstOutput* out = c->OutputAt(k)) out->L2R_TriggerId(id, k);
}

inline void Send(CInst* c, int k, int id, MidiMessage& message) {
  if (CInstOutput* out = c->OutputAt(k)) out->L2R_MidiEvent(id, &message, k);
}

// A message built here: no system-exclusive data, no port.
inline MidiMessage Channel(int status, int channel, int data1, int data2) {
  return MidiMessage(static_cast<std::int16_t>(status), static_cast<std::int16_t>(channel),
                     static_cast<std::int16_t>(data1), static_cast<std::int16_t>(data2), nullptr, 0,
                     MidiMessage::kEngineTag);
}

template <class T>
CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new T(synth, parent, symbol, x, y);
}

}  // namespace kn::midiprim
