// Stream section speed: full compile and relink of a 1,000-primitive chain
// (each under the audio lock, as the driver takes it), both over chains of
// 100 to 30,000 primitives (items are primitives, so the rate shows whether
// the cost per primitive stays flat), and the cost of one sample frame of an
// empty section and of a 100-primitive chain.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/conn_kinds.h"
#include "devices/offline_runner.h"
#include "prims/stream/dyn_base2.h"
#include "modules/inst_custom.h"

namespace {

// Adds a constant to its input in all four lanes.
class AddPrim : public CInstDynBase2 {
 public:
  AddPrim(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode = "float step=0.5;\nmovaps xmm0,in0;\naddps xmm0,step;\nmovaps out0,xmm0;\n";
    Recompile();
  }
};

// A runner whose one channel ends a chain of `length` primitives.
std::unique_ptr<kn::OfflineRunner> Chain(int length) {
  auto runner = std::make_unique<kn::OfflineRunner>(1);
  CSymbol* type = runner->MakeSymbol({kKindStream}, {kKindStream});
  CInst* previous = nullptr;
  for (int i = 0; i < length; ++i) {
    CInst* prim = runner->Add<AddPrim>(type);
    if (previous) runner->Link(previous, 0, prim, 0);
    previous = prim;
  }
  if (previous) runner->LinkToChannel(previous, 0, 0);
  runner->Compile();
  return runner;
}

void BM_FullCompile1000(benchmark::State& state) {
  auto runner = Chain(1000);
  for (auto _ : state) benchmark::DoNotOptimize(runner->Compile());
}
BENCHMARK(BM_FullCompile1000)->Unit(benchmark::kMicrosecond);

void BM_Relink1000(benchmark::State& state) {
  auto runner = Chain(1000);
  for (auto _ : state) benchmark::DoNotOptimize(runner->Relink());
}
BENCHMARK(BM_Relink1000)->Unit(benchmark::kMicrosecond);

void BM_FullCompileSeries(benchmark::State& state) {
  auto runner = Chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(runner->Compile());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullCompileSeries)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_RelinkSeries(benchmark::State& state) {
  auto runner = Chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(runner->Relink());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RelinkSeries)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// Per sample frame, in blocks of 256.
void RunFrames(benchmark::State& state, int length) {
  auto runner = Chain(length);
  float buffer[256];
  float* channels[] = {buffer};
  for (auto _ : state) {
    runner->Driver().RunBlock(256, channels, 1);
    benchmark::DoNotOptimize(buffer[255]);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}

void BM_FrameEmptySection(benchmark::State& state) { RunFrames(state, 0); }
BENCHMARK(BM_FrameEmptySection);

void BM_FrameChain100(benchmark::State& state) { RunFrames(state, 100); }
BENCHMARK(BM_FrameChain100);

}  // namespace

BENCHMARK_MAIN();
