// Float Add components linked into a chain of 1,000 and a fan of 1,000: a
// trigger relayed end to end through the chain, a trigger spread over the
// fan, and a float request that pulls the sum through the whole chain. The
// counters report link hops per second, comparable with the bare links of
// bench/links; the same chain and fan of bare relays built on the Float Add
// descriptor (same connectors, same layout) give the baseline in the same
// run, so the difference is what the data-flow conventions cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "prims/data/data_classes.h"
#include "prims/data/float_maths.h"

namespace {

constexpr short kFloatAdd = 59;
constexpr int kLinks = 1000;

using kn::data::CInstFloatAdd;

// Passes every trigger on, as a bare link would, with nothing else.
class BareRelay : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override {
    m_nLastTriggerId = id;
    OutputAt(0)->L2R_TriggerId(id, 0);
  }
  int m_nLastTriggerId = -1;
};

class Design {
 public:
  Design() {
    BuildCatalogue();
    kn::RegisterDataFlowClasses();
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  }

  template <typename T>
  T* Add() {
    CInst* inst = std::is_same_v<T, CInstFloatAdd>
                      ? m_root->CreateInst(&m_synth, m_root.get(), kFloatAdd, 0, 0)
                      : new T(&m_synth, m_root.get(), GetSymbolByType(kFloatAdd), 0, 0);
    m_root->m_pContents->AddChild(inst);
    return static_cast<T*>(inst);
  }
  void Link(CInst* from, CInst* to, int in) { m_root->CreateLink(from, to, 0, in); }
  // kLinks + 1 components, each linked into input 0 of the next.
  template <typename T>
  std::vector<T*> Chain() {
    std::vector<T*> chain;
    for (int i = 0; i <= kLinks; ++i) chain.push_back(Add<T>());
    for (int i = 0; i < kLinks; ++i) Link(chain[i], chain[i + 1], 0);
    return chain;
  }
  int NewId() { return m_synth.m_nNextId.fetch_add(1); }

 private:
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
};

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
    d.Link(source, fan.back(), i % 2);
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

BENCHMARK_MAIN();
