// Events and requests travelling over links: a trigger relayed along a chain
// of 1,000 linked components, a trigger spread over 1,000 links of one
// output, and a float request summed over 1,000 links of one input. The
// counters report link hops per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"

namespace {

constexpr short kRelayType = 640;
constexpr int kLinks = 1000;

// A float component that passes every trigger on and answers a fixed value.
class Relay : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int) override {
    ++m_nTriggers;
    OutputAt(0)->L2R_TriggerId(id, 0);
  }
  float R2L_GetFloat(int, int) override { return 0.5f; }
  long m_nTriggers = 0;
};

CInst* CreateRelay(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new Relay(synth, parent, symbol, x, y);
}

// A module of relays, built once per benchmark.
class Design {
 public:
  Design() {
    if (g_inputTemplates[1] == nullptr) BuildConnectorSymbols();
    // The factory creates only the types below the catalogue's type count.
    g_symbolTypeCount = kSymbolSlots;
    if (g_symbolsByType[kRelayType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kRelayType;
      s->SetRect(-1, 0, 4, 4);
      s->AddInput(kKindFloat, 0.0f, 1.0f, "in");
      s->AddOutput(kKindFloat, 3.0f, 1.0f, "out");
      g_symbolsByType[kRelayType] = s;
      kn::RegisterComponentClass(kRelayType, &CreateRelay);
    }
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  }

  Relay* Add() {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), kRelayType, 0, 0);
    m_root->m_pContents->AddChild(inst);
    return static_cast<Relay*>(inst);
  }
  void Link(Relay* from, Relay* to) { m_root->CreateLink(from, to, 0, 0); }
  int NewId() { return m_synth.m_nNextId.fetch_add(1); }

 private:
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
};

void TriggerThroughChain(benchmark::State& state) {
  Design d;
  std::vector<Relay*> chain;
  for (int i = 0; i <= kLinks; ++i) chain.push_back(d.Add());
  for (int i = 0; i < kLinks; ++i) d.Link(chain[i], chain[i + 1]);
  for (auto _ : state) chain[0]->OutputAt(0)->L2R_TriggerId(d.NewId(), 0);
  if (chain.back()->m_nTriggers != static_cast<long>(state.iterations())) state.SkipWithError("lost");
  state.SetItemsProcessed(state.iterations() * kLinks);
  state.counters["hops/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLinks, benchmark::Counter::kIsRate);
}
BENCHMARK(TriggerThroughChain);

void TriggerFanOut(benchmark::State& state) {
  Design d;
  Relay* source = d.Add();
  std::vector<Relay*> sinks;
  for (int i = 0; i < kLinks; ++i) {
    sinks.push_back(d.Add());
    d.Link(source, sinks.back());
  }
  for (auto _ : state) source->OutputAt(0)->L2R_TriggerId(d.NewId(), 0);
  if (sinks.back()->m_nTriggers != static_cast<long>(state.iterations())) state.SkipWithError("lost");
  state.SetItemsProcessed(state.iterations() * kLinks);
  state.counters["hops/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLinks, benchmark::Counter::kIsRate);
}
BENCHMARK(TriggerFanOut);

void FloatRequestFanIn(benchmark::State& state) {
  Design d;
  Relay* sink = d.Add();
  for (int i = 0; i < kLinks; ++i) d.Link(d.Add(), sink);
  float sum = 0.0f;
  for (auto _ : state) {
    sum = sink->InputAt(0)->R2L_GetFloat(d.NewId(), 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLinks);
  state.counters["hops/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLinks, benchmark::Counter::kIsRate);
}
BENCHMARK(FloatRequestFanIn);

}  // namespace
