#include "prims/stream/stream_classes.h"

#include "modules/inst_custom.h"
#include "prims/stream/envelopes.h"
#include "prims/stream/midi_to_poly.h"
#include "prims/stream/poly_to_mono.h"

namespace kn {
namespace {

template <class T>
CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new T(synth, parent, symbol, x, y);
}

}  // namespace

void RegisterStreamClasses() {
  // Voices: sources, sections and envelopes.
  RegisterComponentClass(8, &Create<CInstPolyToMono>);
  RegisterComponentClass(13, &Create<CInstMidiToPoly>);
  RegisterComponentClass(217, &Create<CInstPolyADSRsr>);
  RegisterComponentClass(28, &Create<CInstPolyADSR2>);
  RegisterComponentClass(461, &Create<CInstPolyADSR2Trig>);
  RegisterComponentClass(481, &Create<CInstPolyADSRsrStage>);
}

}  // namespace kn
