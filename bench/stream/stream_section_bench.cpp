// Stream section speed: full compile and relink of a 1,000-primitive chain
// (each under the audio lock, as the driver takes it), both over chains of
// 100 to 30,000 primitives (items are primitives, so the rate shows whether
// the cost per primitive stays flat), the same series each in alternation
// with the 1,000-primitive chain (the ratio of the costs per primitive,
// which holds better on a loaded machine), a full compile and a relink
// after an edit elsewhere in the design, and the cost of one sample frame of
// an empty section and of a 100-primitive chain.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "asm/code.h"
#include "core/conn_kinds.h"
#include "core/inst.h"
#include "devices/offline_runner.h"
#include "stream/dyn_base2.h"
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

// A runner whose one channel ends a chain of `length` primitives. Each
// primitive's code is 21 bytes; the output's code buffer and limit (70,000
// bytes by default, about 3,300 primitives) are made large enough for the
// chain, since a section that does not fit is never installed and every
// relink of it falls back to a full compile that fails again. Null, and
// the benchmark marked as failed, when the chain's section is not installed.
std::unique_ptr<kn::OfflineRunner> Chain(benchmark::State& state, int length) {
  kn::SectionDriverConfig config;
  config.codeLimit = std::max(config.codeLimit, 32 * length + 4096);
  config.codeBufferSize = std::max(config.codeBufferSize, config.codeLimit + 4096);
  auto runner = std::make_unique<kn::OfflineRunner>(1, config);
  CSymbol* type = runner->MakeSymbol({kKindStream}, {kKindStream});
  CInst* previous = nullptr;
  for (int i = 0; i < length; ++i) {
    CInst* prim = runner->Add<AddPrim>(type);
    if (previous) runner->Link(previous, 0, prim, 0);
    previous = prim;
  }
  if (previous) runner->LinkToChannel(previous, 0, 0);
  if (!runner->Compile()) {
    state.SkipWithError("the chain's section was not installed");
    runner.reset();
  }
  return runner;
}

void BM_FullCompile1000(benchmark::State& state) {
  auto runner = Chain(state, 1000);
  for (auto _ : state) {
    if (!runner->Compile()) {
      state.SkipWithError("a compile was not installed");
      break;
    }
  }
}
BENCHMARK(BM_FullCompile1000)->Unit(benchmark::kMicrosecond);

void BM_Relink1000(benchmark::State& state) {
  auto runner = Chain(state, 1000);
  for (auto _ : state) {
    if (!runner->Relink()) {
      state.SkipWithError("a relink was not installed");
      break;
    }
  }
}
BENCHMARK(BM_Relink1000)->Unit(benchmark::kMicrosecond);

// The chain lengths of the series. The allocation and init passes of a full
// compile visit each primitive's input first, so a chain is a recursion as
// deep as it is long; the sanitizer build's larger frames stop at shorter
// chains.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLongestChain = 3000;
#else
constexpr int kLongestChain = 30000;
#endif

void ChainLengths(benchmark::internal::Benchmark* b) {
  for (int length : {100, 300, 1000, 3000, 10000, 30000}) {
    if (length <= kLongestChain) b->Arg(length);
  }
}

// A series: on a chain of state.range(0) primitives, `edit` then `step`
// (a compile or a relink) each time; items are primitives.
template <class Edit>
void Series(benchmark::State& state, bool (kn::OfflineRunner::*step)(), Edit edit) {
  auto runner = Chain(state, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    edit();
    if (!((*runner).*step)()) {
      state.SkipWithError("a compile or relink was not installed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FullCompileSeries(benchmark::State& state) { Series(state, &kn::OfflineRunner::Compile, [] {}); }
BENCHMARK(BM_FullCompileSeries)->Apply(ChainLengths)->Unit(benchmark::kMicrosecond);

// A full compile after an edit of some code object elsewhere in the design
// (counted as a code edit, the design unchanged): no binding the last
// compile kept holds, so every component's variables are bound again and
// the init pass reads them.
void BM_FullCompileAfterEditSeries(benchmark::State& state) {
  Series(state, &kn::OfflineRunner::Compile, [] { kn::NoteStageCodeEdit(); });
}
BENCHMARK(BM_FullCompileAfterEditSeries)->Apply(ChainLengths)->Unit(benchmark::kMicrosecond);

void BM_RelinkSeries(benchmark::State& state) { Series(state, &kn::OfflineRunner::Relink, [] {}); }
BENCHMARK(BM_RelinkSeries)->Apply(ChainLengths)->Unit(benchmark::kMicrosecond);

// A relink after an edit somewhere else in the design (counted as a link
// edit, the design unchanged): the walk cannot take the chain from the
// record the last walk kept; it goes through the objects and keeps a new one.
void BM_RelinkAfterEditSeries(benchmark::State& state) {
  Series(state, &kn::OfflineRunner::Relink, [] { kn::NoteInputLinkEdit(); });
}
BENCHMARK(BM_RelinkAfterEditSeries)->Apply(ChainLengths)->Unit(benchmark::kMicrosecond);

// How a chain's cost per primitive compares with the 1,000-primitive
// chain's: `step` runs on the two chains in alternation, as many times on
// each that both handle the same number of primitives, timed apart, so
// that both see the same load of a shared machine. Counters: ns per
// primitive of each, and their ratio.
template <class Step>
void Scaling(benchmark::State& state, Step step) {
  constexpr int kReference = 1000;
  const int length = static_cast<int>(state.range(0));
  auto reference = Chain(state, kReference);
  auto runner = reference ? Chain(state, length) : nullptr;
  if (!runner) return;
  const int referenceSteps = std::max(1, length / kReference);
  const int steps = std::max(1, kReference / length);
  using Clock = std::chrono::steady_clock;
  Clock::duration referenceTime{}, time{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < referenceSteps; ++i) step(*reference);
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < steps; ++i) step(*runner);
    referenceTime += middle - start;
    time += Clock::now() - middle;
  }
  const double n = static_cast<double>(state.iterations());
  const double perPrimitive = std::chrono::duration<double, std::nano>(time).count() / (n * steps * length);
  const double referencePerPrimitive =
      std::chrono::duration<double, std::nano>(referenceTime).count() / (n * referenceSteps * kReference);
  state.counters["ns_per_primitive"] = perPrimitive;
  state.counters["ns_per_primitive_1000"] = referencePerPrimitive;
  state.counters["ratio"] = perPrimitive / referencePerPrimitive;
}

void BM_FullCompileScaling(benchmark::State& state) {
  Scaling(state, [&](kn::OfflineRunner& runner) {
    if (!runner.Compile()) state.SkipWithError("a compile was not installed");
  });
}
BENCHMARK(BM_FullCompileScaling)->Apply(ChainLengths)->Unit(benchmark::kMillisecond);

void BM_RelinkScaling(benchmark::State& state) {
  Scaling(state, [&](kn::OfflineRunner& runner) {
    if (!runner.Relink()) state.SkipWithError("a relink was not installed");
  });
}
BENCHMARK(BM_RelinkScaling)->Apply(ChainLengths)->Unit(benchmark::kMillisecond);

// Per sample frame, in blocks of 256.
void RunFrames(benchmark::State& state, int length) {
  auto runner = Chain(state, length);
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
