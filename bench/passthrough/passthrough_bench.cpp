// Events, requests, voice events and compile walks through components that
// only hand them on: N modules nested one in the other, each a module input
// linked to a module output around the next, and N wireless pairs, each
// wireless input in the module below the output that feeds it. The
// counters report crossings per second (a module boundary or a wireless
// pair counts one).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"

namespace {

constexpr short kModule = 1;
constexpr short kFloatIn = 3, kFloatOut = 5;
constexpr short kPolyIn = 23, kPolyOut = 24;
constexpr short kEndType = 641;
constexpr short kPolyEndType = 642;

// The two ends of a route: answers a fixed value, counts what arrives, and
// is in the list of a compile walk.
class End : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int, int) override { ++m_nArrived; }
  void L2R_VoiceNew(int, int, int, int, int, CInst*, int) override { ++m_nArrived; }
  float R2L_GetFloat(int, int) override { return 0.5f; }
  void R2L_GetCompileInsts(int, CObArray* list, int) override { list->Add(this); }
  void L2R_GetCompileInsts(int, CObArray* list, int) override { list->Add(this); }
  long m_nArrived = 0;
};

CSymbol* EndSymbol(short type, int kind) {
  if (g_symbolsByType[type] == nullptr) {
    auto* s = new CSymbol(&g_catalogue);
    s->m_nType = type;
    s->SetRect(-1, 0, 4, 4);
    s->AddInput(kind, 0.0f, 1.0f, "in");
    s->AddOutput(kind, 3.0f, 1.0f, "out");
    g_symbolsByType[type] = s;
    kn::RegisterComponentClass(type, [](CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                        BYTE y) -> CInst* { return new End(synth, parent, symbol, x, y); });
  }
  return g_symbolsByType[type];
}

enum class Route { kModules, kWireless };

class Design {
 public:
  Design(Route route, int n, int kind) : m_kind(kind) {
    static const bool built = [] {
      BuildCatalogue();
      kn::RegisterComponentClasses();
      return true;
    }();
    (void)built;
    m_endType = kind == kKindPoly ? kPolyEndType : kEndType;
    EndSymbol(m_endType, kind);
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, GetSymbolByType(kModule), 0, 0);
    m_source = static_cast<End*>(Add(m_root.get(), m_endType));
    if (route == Route::kModules) {
      Nest(n);
    } else {
      Wireless(n);
    }
  }

  CInst* Add(CInstCustom* module, short type, const char* label = "") {
    CInst* inst = module->CreateInst(&m_synth, module, type, 0, 0);
    module->m_pContents->AddChild(inst);
    inst->m_sLabel = label;
    return inst;
  }

  // source -> M1 [in -> M2 [ ... ] -> out] -> sink, depth modules.
  void Nest(int depth) {
    const short in = m_kind == kKindPoly ? kPolyIn : kFloatIn;
    const short out = m_kind == kKindPoly ? kPolyOut : kFloatOut;
    CInstCustom* parent = m_root.get();
    CInst* from = m_source;
    std::vector<std::pair<CInstCustom*, CInst*>> closing;  // module, its output component
    for (int i = 0; i < depth; ++i) {
      auto* module = static_cast<CInstCustom*>(Add(parent, kModule));
      CInst* moduleIn = Add(module, in);
      CInst* moduleOut = Add(module, out);
      parent->CreateLink(from, module, 0, 0);
      closing.emplace_back(module, moduleOut);
      parent = module;
      from = moduleIn;
    }
    // Innermost: the input straight to the output; then each module's
    // output to the next output outwards, and the outermost to the sink.
    CInst* to = nullptr;
    for (int i = depth - 1; i >= 0; --i) {
      auto [module, moduleOut] = closing[static_cast<size_t>(i)];
      if (i == depth - 1) {
        module->CreateLink(from, moduleOut, 0, 0);
      } else {
        module->CreateLink(to, moduleOut, 0, 0);
      }
      to = module;
    }
    m_sink = static_cast<End*>(Add(m_root.get(), m_endType));
    m_root->CreateLink(to ? to : m_source, m_sink, 0, 0);
  }

  // source -> out "w0" in M0; M1 below it: in "w0" -> out "w1"; ... the
  // last input feeds the sink, inside the deepest module.
  void Wireless(int pairs) {
    CInstCustom* parent = m_root.get();
    CInst* from = m_source;
    for (int i = 0; i < pairs; ++i) {
      // Appended rather than built with operator+, whose inlined copy
      // GCC 12 at -O3 takes for an overlapping one (-Wrestrict).
      std::string label = "w";
      label += std::to_string(i);
      auto* out = static_cast<CInstWirelessOut*>(Add(parent, CInstWirelessOut::kType, label.c_str()));
      out->SetInType(0, m_kind);
      parent->CreateLink(from, out, 0, 0);
      auto* module = static_cast<CInstCustom*>(Add(parent, kModule));
      auto* in = static_cast<CInstWirelessIn*>(Add(module, CInstWirelessIn::kType, label.c_str()));
      in->SetOutType(0, m_kind);
      parent = module;
      from = in;
    }
    m_sink = static_cast<End*>(Add(parent, m_endType));
    parent->CreateLink(from, m_sink, 0, 0);
    m_synth.RelinkWireless();
  }

  int NewId() { return m_synth.m_nNextId.fetch_add(1); }

  int m_kind;
  short m_endType = 0;
  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
  End* m_source = nullptr;
  End* m_sink = nullptr;
};

void Report(benchmark::State& state, long crossings) {
  state.counters["crossings/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * crossings, benchmark::Counter::kIsRate);
}

template <Route R>
void Trigger(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Design d(R, n, kKindFloat);
  for (auto _ : state) d.m_source->OutputAt(0)->L2R_TriggerId(d.NewId(), 0);
  if (d.m_sink->m_nArrived != static_cast<long>(state.iterations())) state.SkipWithError("lost");
  Report(state, R == Route::kModules ? 2L * n : n);
}

template <Route R>
void Request(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Design d(R, n, kKindFloat);
  // Summed in double: a float sum of halves stops being exact past 2^23,
  // which a run of half a second passes.
  double sum = 0.0;
  for (auto _ : state) sum += d.m_sink->InputAt(0)->R2L_GetFloat(d.NewId(), 0);
  if (sum != 0.5 * static_cast<double>(state.iterations())) state.SkipWithError("lost");
  Report(state, R == Route::kModules ? 2L * n : n);
}

template <Route R>
void VoiceEvent(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Design d(R, n, kKindPoly);
  for (auto _ : state) d.m_source->OutputAt(0)->L2R_VoiceNew(d.NewId(), 1, 60, 100, 0, d.m_source, 0);
  if (d.m_sink->m_nArrived != static_cast<long>(state.iterations())) state.SkipWithError("lost");
  Report(state, R == Route::kModules ? 2L * n : n);
}

template <Route R>
void CompileWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Design d(R, n, kKindPoly);
  CObArray list;
  // Modules are walked up from the sink; a wireless pair carries the walk
  // only downwards, from its output to the inputs it feeds.
  for (auto _ : state) {
    list.RemoveAll();
    if constexpr (R == Route::kModules) {
      d.m_sink->InputAt(0)->R2L_GetCompileInsts(d.NewId(), &list, 0);
    } else {
      d.m_source->OutputAt(0)->L2R_GetCompileInsts(d.NewId(), &list, 0);
    }
  }
  const CObject* farEnd = R == Route::kModules ? d.m_source : d.m_sink;
  bool reached = false;
  for (int i = 0; i < list.GetSize(); ++i) reached = reached || list[i] == farEnd;
  if (!reached) state.SkipWithError("lost");
  Report(state, R == Route::kModules ? 2L * n : n);
}

BENCHMARK(Trigger<Route::kModules>)->Name("TriggerThroughNestedModules")->Arg(10)->Arg(100);
BENCHMARK(Request<Route::kModules>)->Name("RequestThroughNestedModules")->Arg(10)->Arg(100);
BENCHMARK(VoiceEvent<Route::kModules>)->Name("VoiceEventThroughNestedModules")->Arg(10)->Arg(100);
BENCHMARK(CompileWalk<Route::kModules>)->Name("CompileWalkThroughNestedModules")->Arg(10)->Arg(100);
BENCHMARK(Trigger<Route::kWireless>)->Name("TriggerThroughWirelessPairs")->Arg(1)->Arg(10);
BENCHMARK(Request<Route::kWireless>)->Name("RequestThroughWirelessPairs")->Arg(1)->Arg(10);
BENCHMARK(VoiceEvent<Route::kWireless>)->Name("VoiceEventThroughWirelessPairs")->Arg(1)->Arg(10);
BENCHMARK(CompileWalk<Route::kWireless>)->Name("CompileWalkThroughWirelessPairs")->Arg(1)->Arg(10);

}  // namespace
