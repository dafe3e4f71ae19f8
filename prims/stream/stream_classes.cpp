#include "prims/stream/stream_classes.h"

#include "modules/inst_custom.h"
#include "prims/stream/basic_oscillators.h"
#include "prims/stream/biquad_filters.h"
#include "prims/stream/mono_counter.h"
#include "prims/stream/pitch.h"
#include "prims/stream/stream_trig.h"
#include "prims/stream/wavetable_oscillators.h"

namespace kn {
namespace {

template <class T>
CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new T(synth, parent, symbol, x, y);
}

}  // namespace

void RegisterStreamClasses() {
  // Oscillators, pitch, counters and filters.
  RegisterComponentClass(27, &Create<CInstPolySaw>);
  RegisterComponentClass(157, &Create<CInstPolySaw2>);
  RegisterComponentClass(196, &Create<CInstPolySawDB>);
  RegisterComponentClass(165, &Create<CInstPolyTri>);
  RegisterComponentClass(72, &Create<CInstPolySawNI>);
  RegisterComponentClass(33, &Create<CInstDynSine>);
  RegisterComponentClass(32, &Create<CInstDynRamp>);
  RegisterComponentClass(46, &Create<CInstPolySSine>);
  RegisterComponentClass(45, &Create<CInstPolySRamp>);
  RegisterComponentClass(36, &Create<CInstDynImpulse>);
  RegisterComponentClass(35, &Create<CInstPitchToFreq>);
  RegisterComponentClass(343, &Create<CInstMonoCounter>);
  RegisterComponentClass(47, &Create<CInstFilterLP>);
  RegisterComponentClass(79, &Create<CInstFilterLP>);
  RegisterComponentClass(41, &Create<CInstDynFilterCoefs>);
  RegisterComponentClass(40, &Create<CInstDynFilter2P2Z>);
  RegisterComponentClass(42, &Create<CInstDynMathSine>);
  RegisterComponentClass(43, &Create<CInstDynMathCosine>);
  RegisterComponentClass(44, &Create<CInstDynMathTan>);
}

}  // namespace kn
