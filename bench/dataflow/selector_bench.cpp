// A Selector switching among 16 Float sources and a Multiplexer spreading
// one input over 16 outputs, in events per second. The bare link hop
// (BareRelayChainTrigger, dataflow_bench.cpp) is the yardstick: a switch
// should cost no more than three hops, which SelectorSwitchInHops measures
// in alternation with the hops.
//
//   SelectorSwitch16     an Index trigger that changes the selection: the
//                        selector reads the Index and sends a wave of its own
//   SelectorSwitchInHops the same switch, in bare link hops
//   SelectorPass16       a trigger from the selected source passes through
//   MultiplexerFanOut16  a trigger at the data input leaves the selected one
//                        of 16 outputs, the Index moving on every time
//   MultiplexerSwitch16  an Index trigger that changes the selection leaves
//                        the newly selected output
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/alternation.h"
#include "bench/dataflow/designs.h"

namespace {

using kn::bench::dataflow::BareRelay;
using kn::bench::dataflow::Design;
using kn::bench::dataflow::kLinks;

constexpr int kWays = 16;
constexpr short kFloatAdd = kn::bench::dataflow::kFloatAdd;
constexpr short kSelector = 137;
constexpr short kMultiplexer = 149;

// An output whose value the benchmark sets.
class IndexSource : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int) override { return m_nIndex; }
  float R2L_GetFloat(int, int) override { return static_cast<float>(m_nIndex); }
  bool TriggerOnConnect(int) override { return false; }
  int m_nIndex = 0;
};

// Counts the triggers that reach it.
class Counter : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int, int) override { ++m_nCount; }
  bool TriggerOnConnect(int) override { return false; }
  long m_nCount = 0;
};

void Report(benchmark::State& state, long delivered) {
  if (delivered < static_cast<long>(state.iterations())) state.SkipWithError("lost");
  state.SetItemsProcessed(state.iterations());
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A selector with 16 linked Float sources, its Index and its output linked.
struct SelectorDesign {
  Design d;
  std::vector<CInst*> sources;
  IndexSource* index;
  CInst* selector;
  Counter* out;

  SelectorDesign() {
    selector = d.Add(kSelector);
    for (int i = 0; i < kWays; ++i) {
      sources.push_back(d.Add(kFloatAdd));
      d.Link(sources.back(), 0, selector, i + 1);
    }
    index = d.Add<IndexSource>();
    d.Link(index, 0, selector, 0);
    out = d.Add<Counter>();
    d.Link(selector, 0, out, 0);
    out->m_nCount = 0;
  }
};

void SelectorSwitch16(benchmark::State& state) {
  SelectorDesign s;
  int i = 0;
  for (auto _ : state) {
    s.index->m_nIndex = ++i % kWays;
    s.index->OutputAt(0)->L2R_TriggerId(s.d.NewId(), 0);
  }
  Report(state, s.out->m_nCount);
}
BENCHMARK(SelectorSwitch16);

// The switch in link hops: kLinks switches as in SelectorSwitch16 and one
// trigger relayed through a chain of kLinks bare relays, in alternation, so
// that `hops` (a switch's time over a hop's) is measured under one load.
void SelectorSwitchInHops(benchmark::State& state) {
  SelectorDesign s;
  const std::vector<BareRelay*> chain = s.d.Chain<BareRelay>();
  CInstOutput* first = chain[0]->OutputAt(0);
  kn::bench::Alternation turns;
  int i = 0, id = 0;
  for (auto _ : state) {
    turns.Turn(
        [&] {
          for (int n = 0; n < kLinks; ++n) {
            s.index->m_nIndex = ++i % kWays;
            s.index->OutputAt(0)->L2R_TriggerId(s.d.NewId(), 0);
          }
        },
        [&] {
          id = s.d.NewId();
          first->L2R_TriggerId(id, 0);
        });
  }
  if (chain.back()->m_nLastTriggerId != id || s.out->m_nCount < state.iterations() * kLinks) {
    state.SkipWithError("lost");
  }
  state.SetItemsProcessed(state.iterations() * kLinks);
  const double events = static_cast<double>(state.iterations()) * kLinks;
  state.counters["switch_ns"] = turns.Seconds(0) * 1e9 / events;
  state.counters["hop_ns"] = turns.Seconds(1) * 1e9 / events;
  state.counters["hops"] = turns.Ratio(0, 1);
}
BENCHMARK(SelectorSwitchInHops);

void SelectorPass16(benchmark::State& state) {
  SelectorDesign s;
  s.index->m_nIndex = 5;
  CInstOutput* selected = s.sources[5]->OutputAt(0);
  for (auto _ : state) selected->L2R_TriggerId(s.d.NewId(), 0);
  Report(state, s.out->m_nCount);
}
BENCHMARK(SelectorPass16);

// A multiplexer with its data input and 16 outputs linked.
struct MultiplexerDesign {
  Design d;
  CInst* source;
  IndexSource* index;
  CInst* multiplexer;
  std::vector<Counter*> outs;

  MultiplexerDesign() {
    multiplexer = d.Add(kMultiplexer);
    source = d.Add(kFloatAdd);
    d.Link(source, 0, multiplexer, 1);
    for (int i = 0; i < kWays; ++i) {
      outs.push_back(d.Add<Counter>());
      d.Link(multiplexer, i, outs.back(), 0);
    }
    index = d.Add<IndexSource>();
    d.Link(index, 0, multiplexer, 0);
    for (Counter* c : outs) c->m_nCount = 0;
  }
  long Delivered() const {
    long sum = 0;
    for (const Counter* c : outs) sum += c->m_nCount;
    return sum;
  }
};

void MultiplexerFanOut16(benchmark::State& state) {
  MultiplexerDesign m;
  int i = 0;
  CInstOutput* data = m.source->OutputAt(0);
  for (auto _ : state) {
    m.index->m_nIndex = ++i % kWays;
    data->L2R_TriggerId(m.d.NewId(), 0);
  }
  Report(state, m.Delivered());
}
BENCHMARK(MultiplexerFanOut16);

void MultiplexerSwitch16(benchmark::State& state) {
  MultiplexerDesign m;
  int i = 0;
  for (auto _ : state) {
    m.index->m_nIndex = ++i % kWays;
    m.index->OutputAt(0)->L2R_TriggerId(m.d.NewId(), 0);
  }
  Report(state, m.Delivered());
}
BENCHMARK(MultiplexerSwitch16);

}  // namespace
