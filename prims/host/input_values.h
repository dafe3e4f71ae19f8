// Input readers and the trigger sender of the preset, host-information and
// file primitives: the MIDI primitives' helpers and the value kinds they
// lack. Each reads input k with the id being served and answers the neutral
// value (0, 0.0, false, "", none) for a component without input k.
#pragma once

#include "prims/host/midi_prim_util.h"

namespace kn::hostio {

using midiprim::HasLink;
using midiprim::InInt;
using midiprim::InString;
using midiprim::Trigger;

inline float InFloat(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetFloat(id, k) : 0.0f;
}

inline bool InBool(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr && in->R2L_GetBoolean(id, k);
}

inline FloatVector* InFloatArray(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetFloatArray(id, k) : nullptr;
}

// A trigger with a new event id out of output k.
inline void TriggerNew(CInst* c, int k) { Trigger(c, k, c->NewEventId()); }

}  // namespace kn::hostio
