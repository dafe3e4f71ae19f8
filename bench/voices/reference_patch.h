// The reference patch: 64 voices, voice v a naive sawtooth at 100 + 7v Hz
// (2·phase − 1, then the phase advances and wraps by subtracting 1) through
// a two-pole biquad (direct form II) with fixed coefficients, scaled by
// 1/64 and summed to mono; 44,100 Hz, 256-frame blocks.
//
// As a design: MIDI to Poly → one code primitive (saw and biquad in one
// template on the stream base) → Poly to Mono → the runner's output. The
// system's own saw oscillators read band-limited wavetables and its biquads
// flush near-denormal state and compute their coefficients per frame, so
// neither has this exact arithmetic; the code primitive does.
#pragma once

#include <cstdio>
#include <memory>

#include "core/conn_kinds.h"
#include "core/midi_message.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "stream/midi_to_poly.h"
#include "stream/poly_to_mono.h"
#include "stream/stream_maths.h"

namespace kn::bench {

constexpr int kVoices = 64;
constexpr int kBlock = 256;
constexpr int kRate = 44100;
constexpr int kBlocksPer10s = (10 * kRate) / kBlock;
constexpr short kFirstNote = 30;
constexpr float kFb1 = 1.60105228f;
constexpr float kFb2 = -0.668327212f;
constexpr float kFf1 = 0.0168187283f;
constexpr float kFf2 = 0.0336374566f;
constexpr float kFf3 = 0.0168187283f;
constexpr float kScale = 1.0f / kVoices;
// Voice v plays note kFirstNote + v; its phase step is (100 + 7v) / rate =
// note × kStepPerNote + kStepBase.
constexpr float kStepPerNote = 7.0f / kRate;
constexpr float kStepBase = (100.0f - 7.0f * kFirstNote) / kRate;

// The step as the design computes it from the voice's pitch (one rounded
// product, one rounded sum), so that both renderings play the same phases.
inline float Step(int voice) {
  const float product = static_cast<float>(kFirstNote + voice) * kStepPerNote;
  return product + kStepBase;
}

// The reference voice: stage 0 derives the phase step from the voice's
// pitch, stage 1 runs saw and biquad for the four lanes.
inline CString SawBiquadTemplate() {
  char constants[512];
  std::snprintf(constants, sizeof constants,
                "float perNote=%.9g;\nfloat base=%.9g;\nfloat fb1=%.9g;\nfloat fb2=%.9g;\nfloat ff1=%.9g;\n"
                "float ff2=%.9g;\nfloat ff3=%.9g;\nfloat scale=%.9g;\n",
                kStepPerNote, kStepBase, kFb1, kFb2, kFf1, kFf2, kFf3, kScale);
  return CString(constants) +
         "float phase=0.0;\nfloat step=0.0;\nfloat w1=0.0;\nfloat w2=0.0;\nfloat one=1.0;\nfloat two=2.0;\n"
         "stage 0;\n"
         "movaps xmm0,in0;\nmulps xmm0,perNote;\naddps xmm0,base;\nmovaps step,xmm0;\n"
         "stage 1;\n"
         // the constant 1 is loaded once, into xmm7
         "movaps xmm7,one;\n"
         // saw: x = 2·phase − 1, then advance and wrap
         "movaps xmm0,phase;\nmovaps xmm1,xmm0;\nmulps xmm1,two;\nsubps xmm1,xmm7;\n"
         "addps xmm0,step;\nmovaps xmm2,xmm0;\ncmpps xmm2,xmm7,5;\nandps xmm2,xmm7;\nsubps xmm0,xmm2;\n"
         "movaps phase,xmm0;\n"
         // biquad, direct form II
         "movaps xmm3,w1;\nmovaps xmm4,w2;\n"
         "movaps xmm5,xmm3;\nmulps xmm5,fb1;\naddps xmm1,xmm5;\n"
         "movaps xmm5,xmm4;\nmulps xmm5,fb2;\naddps xmm1,xmm5;\n"
         "movaps xmm6,xmm1;\nmulps xmm6,ff1;\n"
         "movaps xmm5,xmm3;\nmulps xmm5,ff2;\naddps xmm6,xmm5;\n"
         "movaps xmm5,xmm4;\nmulps xmm5,ff3;\naddps xmm6,xmm5;\n"
         "movaps w2,xmm3;\nmovaps w1,xmm1;\n"
         "mulps xmm6,scale;\nmovaps out0,xmm6;\n";
}

// A voice that only passes its phase cell (always 0) to its output: the
// design played with it measures what the voice-block loop costs by itself.
constexpr const char* kEmptyVoiceTemplate = "float phase=0.0;\nstage 1;\nmovaps xmm0,phase;\nmovaps out0,xmm0;\n";

// The design in a runner of its own. `Compile` then `StartVoices`; a runner
// played through a device is compiled by the engine instead.
struct SystemPatch {
  std::unique_ptr<kn::OfflineRunner> runner = std::make_unique<kn::OfflineRunner>(1);
  CInstMidiToPoly* midi = nullptr;

  explicit SystemPatch(const CString& voiceTemplate = SawBiquadTemplate()) {
    CSymbol* midiType = runner->MakeSymbol({kKindMidi}, {kKindPoly, kKindPoly, kKindPoly, kKindPolyBoolean});
    CSymbol* voiceType = runner->MakeSymbol({kKindStream}, {kKindStream});
    CSymbol* polyToMonoType = runner->MakeSymbol({kKindPoly}, {kKindMono, kKindString});
    midi = runner->Add<CInstMidiToPoly>(midiType);
    auto* voice = runner->Add<CInstDynTemplate>(voiceType, voiceTemplate.GetString());
    auto* polyToMono = runner->Add<CInstPolyToMono>(polyToMonoType);
    runner->Link(midi, 1, voice, 0);
    runner->Link(voice, 0, polyToMono, 0);
    runner->LinkToChannel(polyToMono, 0, 0);
  }
  // Compiles the design and starts its voices: nullptr, or what failed.
  const char* Start() {
    if (!runner->Compile()) return "the design does not compile";
    StartVoices();
    return midi->BlockCount() == kVoices / 4 ? nullptr : "the voices did not start";
  }
  void StartVoices() {
    for (int v = 0; v < kVoices; ++v) {
      MidiMessage on(MidiMessage::kNoteOn, 1, static_cast<std::int16_t>(kFirstNote + v), 100, nullptr, 0,
                     MidiMessage::kEngineTag);
      midi->L2R_MidiEvent(midi->NewEventId(), &on, 0);
    }
  }
};

}  // namespace kn::bench
