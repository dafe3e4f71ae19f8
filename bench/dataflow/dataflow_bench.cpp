// Float Add components linked into a chain of 1,000 and a fan of 1,000: a
// trigger relayed end to end through the chain, a trigger spread over the
// fan, and a float request that pulls the sum through the whole chain. The
// counters report link hops per second, comparable with the bare links of
// bench/links; the same chain and fan of bare relays built on the Float Add
// descriptor (same connectors, same layout) give the baseline in the same
// run, so the difference is what the data-flow conventions cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/dataflow/designs.h"

namespace {

using kn::bench::dataflow::BareRelay;
using kn::bench::dataflow::Design;
using kn::bench::dataflow::kLinks;
using kn::data::CInstFloatAdd;

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kLinks);
  state.counters["hops/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLinks,
                                                benchmark::Counter::kIsRate);
}

template <typename T>
void ChainTrigger(benchmark::State& state) {
  Design d;
  const std::vector<T*> chain = d.Chain<T>();
  int id = 0;
  for (auto _ : state) {
    id = d.NewId();
    chain[0]->OutputAt(0)->L2R_TriggerId(id, 0);
  }
  if (chain.back()->m_nLastTriggerId != id) state.SkipWithError("lost");
  Report(state);
}
BENCHMARK(ChainTrigger<CInstFloatAdd>)->Name("FloatAddChainTrigger");
BENCHMARK(ChainTrigger<BareRelay>)->Name("BareRelayChainTrigger");

template <typename T>
void FanTrigger(benchmark::State& state) {
  Design d;
  T* source = d.Add<T>();
  std::vector<T*> fan;
  for (int i = 0; i < kLinks; ++i) {
    fan.push_back(d.Add<T>());
    d.Connect(source, 0, fan.back(), i % 2);
  }
  int id = 0;
  for (auto _ : state) {
    id = d.NewId();
    source->OutputAt(0)->L2R_TriggerId(id, 0);
  }
  if (fan.back()->m_nLastTriggerId != id) state.SkipWithError("lost");
  Report(state);
}
BENCHMARK(FanTrigger<CInstFloatAdd>)->Name("FloatAddFanTrigger");
BENCHMARK(FanTrigger<BareRelay>)->Name("BareRelayFanTrigger");

void FloatAddChainRequest(benchmark::State& state) {
  Design d;
  const std::vector<CInstFloatAdd*> chain = d.Chain<CInstFloatAdd>();
  float sum = 0.0f;
  for (auto _ : state) {
    sum = chain.back()->OutputAt(0)->R2L_GetFloat(d.NewId(), 0);
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}
BENCHMARK(FloatAddChainRequest);

}  // namespace
