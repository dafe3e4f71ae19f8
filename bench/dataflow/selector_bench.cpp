// A Selector switching among 16 Float sources and a Multiplexer spreading
// one input over 16 outputs, in events per second. The bare link hop of the
// same run (BareRelayChainTrigger, dataflow_bench.cpp) is the yardstick: a
// switch should cost no more than three hops.
//
//   SelectorSwitch16     an Index trigger that changes the selection: the
//                        selector reads the Index and sends a wave of its own
//   SelectorPass16       a trigger from the selected source passes through
//   MultiplexerFanOut16  a trigger at the data input leaves the selected one
//                        of 16 outputs, the Index moving on every time
//   MultiplexerSwitch16  an Index trigger that changes the selection leaves
//                        the newly selected output
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "prims/data/data_classes.h"

namespace {

constexpr int kWays = 16;
constexpr short kFloatAdd = 59;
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

class Design {
 public:
  Design() {
    BuildCatalogue();
    kn::RegisterDataFlowClasses();
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  }

  CInst* Add(short type) {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), type, 0, 0);
    m_root->m_pContents->AddChild(inst);
    return inst;
  }
  // Built on the Float Add descriptor: one Float input, one Float output.
  template <typename T>
  T* AddOwn() {
    auto* inst = new T(&m_synth, m_root.get(), GetSymbolByType(kFloatAdd), 0, 0);
    m_root->m_pContents->AddChild(inst);
    return inst;
  }
  // As the editor links: both ends are told.
  void Link(CInst* from, int out, CInst* to, int in) {
    CLink* link = m_root->CreateLink(from, to, out, in);
    link->m_pStart->OnLinksChanged();
    link->m_pEnd->OnLinksChanged();
  }
  int NewId() { return m_synth.m_nNextId.fetch_add(1); }

 private:
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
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
    index = d.AddOwn<IndexSource>();
    d.Link(index, 0, selector, 0);
    out = d.AddOwn<Counter>();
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
      outs.push_back(d.AddOwn<Counter>());
      d.Link(multiplexer, i, outs.back(), 0);
    }
    index = d.AddOwn<IndexSource>();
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
