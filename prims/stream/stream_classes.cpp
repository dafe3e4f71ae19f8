/*
 * Ties numeric component types to the C++ classes that implement them, so that the factory can
 * build a component from its type number. RegisterStreamClasses makes one registration call after
 * another, pairing a number with the instance of the Create template for its class. Nothing is
 * constructed here: function pointers are handed over, and a component comes into being when one
 * of them is called. The mapping is many-to-one in places, so a number leads to one class while a
 * class may answer to several numbers.
 */
#include "prims/stream/stream_classes.h"

#include "modules/inst_custom.h"
#include "prims/stream/basic_oscillators.h"
#include "prims/stream/biquad_filters.h"
#include "prims/stream/delays.h"
#include "prims/stream/envelopes.h"
#include "prims/stream/external_outs.h"
#include "prims/stream/midi_to_poly.h"
#include "prims/stream/mono_counter.h"
#include "prims/stream/pitch.h"
#include "prims/stream/poly_to_mono.h"
#include "prims/stream/signal_analyser.h"
#include "prims/stream/stream_conversions.h"
#include "prims/stream/stream_double.h"
#include "prims/stream/stream_maths.h"
#include "prims/stream/stream_taps.h"
#include "prims/stream/stream_trig.h"
#include "prims/stream/wavetable_oscillators.h"

namespace kn {
namespace {

// Registration takes a plain function pointer, and a constructor has no address, so this template
// gives a class a free function with the common signature. T must derive from CInst and accept
// these five arguments, or the instantiation does not compile. The object comes from new and goes
// to the caller as a raw pointer.
template <class T>
CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new T(synth, parent, symbol, x, y);
}

}  // namespace

// A number paired with the wrong class still compiles, since the factories share one signature;
// the mistake shows up when a component of that type is created.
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
  // Types 47 and 79 share one class, and Create is not told which of the two numbers led to it.
  RegisterComponentClass(79, &Create<CInstFilterLP>);
  RegisterComponentClass(41, &Create<CInstDynFilterCoefs>);
  RegisterComponentClass(40, &Create<CInstDynFilter2P2Z>);
  RegisterComponentClass(42, &Create<CInstDynMathSine>);
  RegisterComponentClass(43, &Create<CInstDynMathCosine>);
  RegisterComponentClass(44, &Create<CInstDynMathTan>);
  // Maths, comparisons and conversions.
  for (short type : {15, 298}) RegisterComponentClass(type, &Create<CInstDynAdd>);
  // Both numbers of a pair get the same function pointer: 295 and 297 each build a CInstDynSub.
  for (short type : {295, 297}) RegisterComponentClass(type, &Create<CInstDynSub>);
  for (short type : {20, 78}) RegisterComponentClass(type, &Create<CInstDynMult>);
  for (short type : {294, 296}) RegisterComponentClass(type, &Create<CInstDynDiv>);
  for (short type : {86, 307}) RegisterComponentClass(type, &Create<CInstDynMin>);
  for (short type : {85, 308}) RegisterComponentClass(type, &Create<CInstDynMax>);
  RegisterComponentClass(38, &Create<CInstDynOneOverX>);
  RegisterComponentClass(640, &Create<CInstDynAddInt>);
  for (short type : {318, 322}) RegisterComponentClass(type, &Create<CInstDynLess>);
  for (short type : {319, 323}) RegisterComponentClass(type, &Create<CInstDynLessEqual>);
  for (short type : {320, 324}) RegisterComponentClass(type, &Create<CInstDynGreater>);
  for (short type : {321, 325}) RegisterComponentClass(type, &Create<CInstDynGreaterEqual>);
  RegisterComponentClass(186, &Create<CInstPolyIntToPoly>);
  RegisterComponentClass(185, &Create<CInstPolyToPolyInt>);
  RegisterComponentClass(644, &Create<CInstIntToPolyInt>);
  RegisterComponentClass(205, &Create<CInstPack>);
  RegisterComponentClass(206, &Create<CInstUnpack>);
  RegisterComponentClass(19, &Create<CInstFloatToPoly>);
  RegisterComponentClass(201, &Create<CInstPolyToPoly>);
  // Double precision.
  RegisterComponentClass(519, &Create<CInstDCounter>);
  RegisterComponentClass(520, &Create<CInstS2D>);
  RegisterComponentClass(521, &Create<CInstD2S>);
  RegisterComponentClass(522, &Create<CInstDynDAdd>);
  RegisterComponentClass(523, &Create<CInstD2I>);
  RegisterComponentClass(524, &Create<CInstDynDSub>);
  RegisterComponentClass(525, &Create<CInstDynDMult>);
  // Taps and small stream components.
  RegisterComponentClass(227, &Create<CInstMonoToFloat>);
  RegisterComponentClass(233, &Create<CInstMonoToGraph2>);
  RegisterComponentClass(368, &Create<CInstOSdown>);
  RegisterComponentClass(12, &Create<CInstMonoTest>);
  RegisterComponentClass(145, &Create<CInstRunOnce>);
  // The two outputs use the single-instance call, which takes a third argument, the class's own
  // Held. Left and right pass different ones, so the two classes are told apart.
  RegisterSingleInstanceClass(9, &Create<CInstLeftOut>, &CInstLeftOut::Held);
  RegisterSingleInstanceClass(10, &Create<CInstRightOut>, &CInstRightOut::Held);
  // Delays.
  RegisterComponentClass(30, &Create<CInstDynDelaySample>);
  RegisterComponentClass(77, &Create<CInstDynDelay>);
  RegisterComponentClass(369, &Create<CInstStreamDelay>);
  // Voices: sources, sections and envelopes.
  RegisterComponentClass(8, &Create<CInstPolyToMono>);
  RegisterComponentClass(13, &Create<CInstMidiToPoly>);
  RegisterComponentClass(217, &Create<CInstPolyADSRsr>);
  RegisterComponentClass(28, &Create<CInstPolyADSR2>);
  RegisterComponentClass(461, &Create<CInstPolyADSR2Trig>);
  RegisterComponentClass(481, &Create<CInstPolyADSRsrStage>);
}

}  // namespace kn
