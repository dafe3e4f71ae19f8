// The reference patch: 64 voices, voice v a naive sawtooth at 100 + 7v Hz
// through a two-pole biquad (direct form II), scaled by 1/64 and summed to
// mono; 44,100 Hz, 256-frame blocks, 10 s per iteration.
//
// BM_ReferencePatchSystem plays it as a design: MIDI to Poly → a code
// primitive (saw and biquad in one template on the stream base) → Poly to
// Mono → the offline output, compiled by the system and run block by block
// as the audio driver runs it. BM_ReferencePatchFused runs the same
// arithmetic as a fused SSE loop in C++ (four voices per register, four
// groups interleaved). Both report ns per voice-sample.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/conn_kinds.h"
#include "core/midi_message.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "prims/stream/dyn_base2.h"
#include "prims/stream/midi_to_poly.h"
#include "prims/stream/poly_to_mono.h"
#include "modules/inst_custom.h"

namespace {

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

float Step(int voice) { return (100.0f + 7.0f * static_cast<float>(voice)) / kRate; }

// The voice as one code primitive: stage 0 derives the phase step from the
// voice's pitch, stage 1 runs saw and biquad for the four lanes.
class SawBiquadVoice : public CInstDynBase2 {
 public:
  SawBiquadVoice(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    char constants[512];
    std::snprintf(constants, sizeof constants,
                  "float perNote=%.9g;\nfloat base=%.9g;\nfloat fb1=%.9g;\nfloat fb2=%.9g;\nfloat ff1=%.9g;\n"
                  "float ff2=%.9g;\nfloat ff3=%.9g;\nfloat scale=%.9g;\n",
                  kStepPerNote, kStepBase, kFb1, kFb2, kFf1, kFf2, kFf3, kScale);
    m_sCode = CString(constants) +
              "float phase=0.0;\nfloat step=0.0;\nfloat w1=0.0;\nfloat w2=0.0;\nfloat one=1.0;\nfloat two=2.0;\n"
              "stage 0;\n"
              "movaps xmm0,in0;\nmulps xmm0,perNote;\naddps xmm0,base;\nmovaps step,xmm0;\n"
              "stage 1;\n"
              // saw: x = 2·phase − 1, then advance and wrap
              "movaps xmm0,phase;\nmovaps xmm1,xmm0;\nmulps xmm1,two;\nsubps xmm1,one;\n"
              "addps xmm0,step;\nmovaps xmm2,xmm0;\ncmpps xmm2,one,5;\nandps xmm2,one;\nsubps xmm0,xmm2;\n"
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
    Recompile();
  }
};

struct SystemPatch {
  std::unique_ptr<kn::OfflineRunner> runner = std::make_unique<kn::OfflineRunner>(1);
  CInstMidiToPoly* midi = nullptr;

  SystemPatch() {
    CSymbol* midiType = runner->MakeSymbol({kKindMidi}, {kKindPoly, kKindPoly, kKindPoly, kKindPolyBoolean});
    CSymbol* voiceType = runner->MakeSymbol({kKindStream}, {kKindStream});
    CSymbol* polyToMonoType = runner->MakeSymbol({kKindPoly}, {kKindMono, kKindString});
    midi = runner->Add<CInstMidiToPoly>(midiType);
    auto* voice = runner->Add<SawBiquadVoice>(voiceType);
    auto* polyToMono = runner->Add<CInstPolyToMono>(polyToMonoType);
    runner->Link(midi, 1, voice, 0);
    runner->Link(voice, 0, polyToMono, 0);
    runner->LinkToChannel(polyToMono, 0, 0);
    runner->Compile();
    for (int v = 0; v < kVoices; ++v) {
      MidiMessage on(MidiMessage::kNoteOn, 1, static_cast<std::int16_t>(kFirstNote + v), 100, nullptr, 0,
                     MidiMessage::kEngineTag);
      midi->L2R_MidiEvent(midi->NewEventId(), &on, 0);
    }
  }
};

void BM_ReferencePatchSystem(benchmark::State& state) {
  SystemPatch patch;
  if (patch.midi->BlockCount() != kVoices / 4) {
    state.SkipWithError("the voices did not start");
    return;
  }
  float buffer[kBlock];
  float* channels[] = {buffer};
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPer10s; ++b) {
      patch.runner->Driver().RunBlock(kBlock, channels, 1);
      patch.runner->Synth().CheckVoiceEnds(kBlock);
    }
    benchmark::DoNotOptimize(buffer[kBlock - 1]);
  }
  state.counters["ns_per_voice_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlocksPer10s * kBlock * kVoices,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ReferencePatchSystem)->Unit(benchmark::kMillisecond);

// The same arithmetic in C++: state in arrays, four registers of four voices
// processed together per step.
struct alignas(16) FusedState {
  float phase[kVoices] = {};
  float step[kVoices] = {};
  float w1[kVoices] = {};
  float w2[kVoices] = {};
};

void RenderFused(FusedState& s, float* out, int frames) {
  const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
  const __m128 fb1 = _mm_set1_ps(kFb1), fb2 = _mm_set1_ps(kFb2);
  const __m128 ff1 = _mm_set1_ps(kFf1), ff2 = _mm_set1_ps(kFf2), ff3 = _mm_set1_ps(kFf3);
  const __m128 scale = _mm_set1_ps(kScale);
  for (int i = 0; i < frames; ++i) {
    __m128 sum = _mm_setzero_ps();
    for (int g = 0; g < kVoices; g += 16) {
      __m128 y[4];
      for (int j = 0; j < 4; ++j) {
        const int v = g + 4 * j;
        __m128 p = _mm_load_ps(s.phase + v);
        __m128 x = _mm_sub_ps(_mm_mul_ps(p, two), one);
        p = _mm_add_ps(p, _mm_load_ps(s.step + v));
        p = _mm_sub_ps(p, _mm_and_ps(_mm_cmpnlt_ps(p, one), one));
        _mm_store_ps(s.phase + v, p);
        const __m128 w1 = _mm_load_ps(s.w1 + v), w2 = _mm_load_ps(s.w2 + v);
        const __m128 w = _mm_add_ps(_mm_add_ps(x, _mm_mul_ps(w1, fb1)), _mm_mul_ps(w2, fb2));
        const __m128 out4 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w, ff1), _mm_mul_ps(w1, ff2)), _mm_mul_ps(w2, ff3));
        _mm_store_ps(s.w2 + v, w1);
        _mm_store_ps(s.w1 + v, w);
        y[j] = _mm_mul_ps(out4, scale);
      }
      sum = _mm_add_ps(sum, _mm_add_ps(_mm_add_ps(y[0], y[1]), _mm_add_ps(y[2], y[3])));
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, sum);
    out[i] = lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }
}

void BM_ReferencePatchFused(benchmark::State& state) {
  FusedState s;
  for (int v = 0; v < kVoices; ++v) s.step[v] = Step(v);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPer10s; ++b) RenderFused(s, out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_voice_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlocksPer10s * kBlock * kVoices,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ReferencePatchFused)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
