// Per-frame cost of the sound-making primitives: each one (or a small
// voice of them) alone on a mono section, run in blocks of 256 frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "catalogue/catalogue_build.h"
#include "core/conn_kinds.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "stream/dyn_base2.h"
#include "stream/stream_classes.h"

namespace {

// A constant in all four lanes.
class ConstPrim : public CInstDynBase2 {
 public:
  ConstPrim(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, float value)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode = FormatString("float v=%.9g;\nmovaps xmm0,v;\nmovaps out0,xmm0;\n", static_cast<double>(value));
    Recompile();
  }
};

struct Section {
  std::unique_ptr<kn::OfflineRunner> runner = std::make_unique<kn::OfflineRunner>(1);
  CSymbol* source = runner->MakeSymbol({}, {kKindStream});

  CInst* Make(short type) {
    CInst* inst = runner->Root()->CreateInst(&runner->Synth(), runner->Root(), type, 0, 0);
    runner->Adopt(inst);
    return inst;
  }
  CInst* Const(float value) { return runner->Add<ConstPrim>(source, value); }
};

void Run(benchmark::State& state, Section& section, CInst* last) {
  section.runner->LinkToChannel(last, 0, 0);
  section.runner->Compile();
  float buffer[256];
  float* channels[] = {buffer};
  for (auto _ : state) {
    section.runner->Driver().RunBlock(256, channels, 1);
    benchmark::DoNotOptimize(buffer[255]);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}

void Setup() {
  BuildCatalogue();
  kn::RegisterStreamClasses();
}

// One primitive of `type` with a constant on input 0 (and input 1, 2 when
// given).
void BM_Primitive(benchmark::State& state, short type, float in0, float in1) {
  Setup();
  Section s;
  CInst* prim = s.Make(type);
  s.runner->Link(s.Const(in0), 0, prim, 0);
  if (in1 != 0.0f) s.runner->Link(s.Const(in1), 0, prim, 1);
  Run(state, s, prim);
}
BENCHMARK_CAPTURE(BM_Primitive, Sawtooth, 27, 0.05f, 0.0f);
BENCHMARK_CAPTURE(BM_Primitive, Triangle, 165, 0.05f, 0.0f);
BENCHMARK_CAPTURE(BM_Primitive, SawtoothNI, 72, 0.05f, 0.0f);
BENCHMARK_CAPTURE(BM_Primitive, Sine, 33, 0.05f, 0.0f);
BENCHMARK_CAPTURE(BM_Primitive, SineLFO, 46, 0.001f, 0.0f);
BENCHMARK_CAPTURE(BM_Primitive, PitchToFreq, 35, 60.0f, 0.0f);
BENCHMARK_CAPTURE(BM_Primitive, PolyTangent, 44, 0.1f, 0.0f);
BENCHMARK_CAPTURE(BM_Primitive, FilterCoefficients, 41, 0.3f, 0.7f);

// A voice: Pitch to Freq -> Sawtooth -> Biquad Filter (cutoff 0.2, Q 2).
void BM_PitchSawLowPass(benchmark::State& state) {
  Setup();
  Section s;
  CInst* pitch = s.Make(35);
  CInst* saw = s.Make(27);
  CInst* filter = s.Make(47);
  s.runner->Link(s.Const(60), 0, pitch, 0);
  s.runner->Link(pitch, 0, saw, 0);
  s.runner->Link(saw, 0, filter, 0);
  s.runner->Link(s.Const(0.2f), 0, filter, 1);
  s.runner->Link(s.Const(2.0f), 0, filter, 2);
  Run(state, s, filter);
}
BENCHMARK(BM_PitchSawLowPass);

}  // namespace
