/*
 * Ties component type numbers to the functions that create the stream library's classes.
 * RegisterStreamClasses lets the bus and periphery groups register themselves first, then goes
 * through the classes of the headers above in blocks by subject, and hands over to the wave group
 * last. The headers are here for the class definitions that the CreateComponentOf instantiations
 * and the Held members need. No state is kept in this code: the calls pass a number and function
 * pointers on to the registry.
 */
#include "stream/stream_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "stream/basic_oscillators.h"
#include "stream/biquad_filters.h"
#include "stream/bus_components.h"
#include "stream/delays.h"
#include "stream/envelopes.h"
#include "stream/external_outs.h"
#include "stream/midi_to_poly.h"
#include "stream/midi_to_voices.h"
#include "stream/mono_counter.h"
#include "stream/periphery_classes.h"
#include "stream/pitch.h"
#include "stream/poly_to_mono.h"
#include "stream/signal_analyser.h"
#include "stream/stream_conversions.h"
#include "stream/stream_double.h"
#include "stream/stream_maths.h"
#include "stream/stream_taps.h"
#include "stream/stream_trig.h"
#include "stream/voice_layers.h"
#include "stream/voices_to_poly.h"
#include "stream/wave_classes.h"
#include "stream/wavetable_oscillators.h"

namespace kn {
// A class may stand under several numbers, but no number occurs twice in the lines below; keep it
// so when adding one. The numbers are not in order, so search the whole function before taking a
// new one.
void RegisterStreamClasses() {
  RegisterBusClasses();
  RegisterPeripheryClasses();
  // Oscillators, pitch, counters and filters.
  RegisterComponentClass(27, &CreateComponentOf<CInstPolySaw>);
  RegisterComponentClass(157, &CreateComponentOf<CInstPolySaw2>);
  RegisterComponentClass(196, &CreateComponentOf<CInstPolySawDB>);
  RegisterComponentClass(165, &CreateComponentOf<CInstPolyTri>);
  RegisterComponentClass(72, &CreateComponentOf<CInstPolySawNI>);
  RegisterComponentClass(33, &CreateComponentOf<CInstDynSine>);
  RegisterComponentClass(32, &CreateComponentOf<CInstDynRamp>);
  RegisterComponentClass(46, &CreateComponentOf<CInstPolySSine>);
  RegisterComponentClass(45, &CreateComponentOf<CInstPolySRamp>);
  RegisterComponentClass(36, &CreateComponentOf<CInstDynImpulse>);
  RegisterComponentClass(35, &CreateComponentOf<CInstPitchToFreq>);
  RegisterComponentClass(343, &CreateComponentOf<CInstMonoCounter>);
  RegisterComponentClass(47, &CreateComponentOf<CInstFilterLP>);
  // Same class as 47: both numbers create a CInstFilterLP through the same constructor, so a
  // change to that class reaches components of either number.
  RegisterComponentClass(79, &CreateComponentOf<CInstFilterLP>);
  RegisterComponentClass(41, &CreateComponentOf<CInstDynFilterCoefs>);
  RegisterComponentClass(40, &CreateComponentOf<CInstDynFilter2P2Z>);
  RegisterComponentClass(42, &CreateComponentOf<CInstDynMathSine>);
  RegisterComponentClass(43, &CreateComponentOf<CInstDynMathCosine>);
  RegisterComponentClass(44, &CreateComponentOf<CInstDynMathTan>);
  // Maths, comparisons and conversions.
  for (short type : {15, 298}) RegisterComponentClass(type, &CreateComponentOf<CInstDynAdd>);
  // In these pairs both numbers share one class and one code template. For subtract and divide the
  // operand order is fixed in the template: input 0 is the left side, input 1 the right.
  for (short type : {295, 297}) RegisterComponentClass(type, &CreateComponentOf<CInstDynSub>);
  for (short type : {20, 78}) RegisterComponentClass(type, &CreateComponentOf<CInstDynMult>);
  for (short type : {294, 296}) RegisterComponentClass(type, &CreateComponentOf<CInstDynDiv>);
  for (short type : {86, 307}) RegisterComponentClass(type, &CreateComponentOf<CInstDynMin>);
  for (short type : {85, 308}) RegisterComponentClass(type, &CreateComponentOf<CInstDynMax>);
  RegisterComponentClass(38, &CreateComponentOf<CInstDynOneOverX>);
  // Integer addition needs a class of its own: it emits paddd, whereas CInstDynAdd emits addps,
  // which would treat the integer bit patterns as floats.
  RegisterComponentClass(640, &CreateComponentOf<CInstDynAddInt>);
  // The comparison classes look at these numbers again at run time: GetName in stream_maths.cpp
  // tests for the first of each pair (318 to 321) to return the "Stream" name and gives the "Mono"
  // name otherwise. Renumbering here therefore needs the same change there.
  for (short type : {318, 322}) RegisterComponentClass(type, &CreateComponentOf<CInstDynLess>);
  for (short type : {319, 323}) RegisterComponentClass(type, &CreateComponentOf<CInstDynLessEqual>);
  for (short type : {320, 324}) RegisterComponentClass(type, &CreateComponentOf<CInstDynGreater>);
  for (short type : {321, 325}) RegisterComponentClass(type, &CreateComponentOf<CInstDynGreaterEqual>);
  // Mind the direction of the neighbours: 186 turns ints into floats, 185 turns floats into ints.
  RegisterComponentClass(186, &CreateComponentOf<CInstPolyIntToPoly>);
  RegisterComponentClass(185, &CreateComponentOf<CInstPolyToPolyInt>);
  RegisterComponentClass(644, &CreateComponentOf<CInstIntToPolyInt>);
  RegisterComponentClass(205, &CreateComponentOf<CInstPack>);
  RegisterComponentClass(206, &CreateComponentOf<CInstUnpack>);
  RegisterComponentClass(19, &CreateComponentOf<CInstFloatToPoly>);
  RegisterComponentClass(201, &CreateComponentOf<CInstPolyToPoly>);
  // Double precision.
  RegisterComponentClass(519, &CreateComponentOf<CInstDCounter>);
  RegisterComponentClass(520, &CreateComponentOf<CInstS2D>);
  RegisterComponentClass(521, &CreateComponentOf<CInstD2S>);
  RegisterComponentClass(522, &CreateComponentOf<CInstDynDAdd>);
  // In spite of the class name the result is still a double stream, rounded to whole values; no
  // int stream comes out.
  RegisterComponentClass(523, &CreateComponentOf<CInstD2I>);
  RegisterComponentClass(524, &CreateComponentOf<CInstDynDSub>);
  RegisterComponentClass(525, &CreateComponentOf<CInstDynDMult>);
  // Taps and small stream components.
  RegisterComponentClass(227, &CreateComponentOf<CInstMonoToFloat>);
  RegisterComponentClass(233, &CreateComponentOf<CInstMonoToGraph2>);
  RegisterComponentClass(368, &CreateComponentOf<CInstOSdown>);
  RegisterComponentClass(12, &CreateComponentOf<CInstMonoTest>);
  RegisterComponentClass(145, &CreateComponentOf<CInstRunOnce>);
  // The two outputs go through a different call, which takes the class's Held function along with
  // the creation function.
  RegisterSingleInstanceClass(9, &CreateComponentOf<CInstLeftOut>, &CInstLeftOut::Held);
  RegisterSingleInstanceClass(10, &CreateComponentOf<CInstRightOut>, &CInstRightOut::Held);
  // Delays.
  RegisterComponentClass(30, &CreateComponentOf<CInstDynDelaySample>);
  RegisterComponentClass(77, &CreateComponentOf<CInstDynDelay>);
  RegisterComponentClass(369, &CreateComponentOf<CInstStreamDelay>);
  // Voices: sources, sections and envelopes.
  RegisterComponentClass(8, &CreateComponentOf<CInstPolyToMono>);
  RegisterComponentClass(13, &CreateComponentOf<CInstMidiToPoly>);
  RegisterComponentClass(365, &CreateComponentOf<CInstMidiToVoices>);
  RegisterComponentClass(492, &CreateComponentOf<CInstMidiToMultiVoice>);
  RegisterComponentClass(217, &CreateComponentOf<CInstPolyADSRsr>);
  RegisterComponentClass(28, &CreateComponentOf<CInstPolyADSR2>);
  RegisterComponentClass(461, &CreateComponentOf<CInstPolyADSR2Trig>);
  RegisterComponentClass(481, &CreateComponentOf<CInstPolyADSRsrStage>);
  RegisterComponentClass(366, &CreateComponentOf<CInstVoicesToPoly>);
  RegisterComponentClass(488, &CreateComponentOf<CInstVoiceFilterLayer>);
  RegisterWaveClasses();
}

}  // namespace kn
