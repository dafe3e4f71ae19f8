// Bus speed: a value request through a Bus Extract (one name comparison per
// channel of the create), and one sample frame of 16 stream channels carried
// over a bus against the same channels linked directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "stream/bus_components.h"
#include "stream/dyn_base2.h"

namespace {

// Supplies a bus component with its name list. The same text is returned whichever output asks,
// and TriggerOnConnect answers false; WithNames sends the trigger itself.
class Names : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sText; }
  bool TriggerOnConnect(int) override { return false; }
  CString m_sText;
};

// Answers each request with a fixed 1.0, so hardly any of the measured time is spent in the
// source.
class Value : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int, int) override { return 1.0f; }
};

// A stream source whose code loads 0.5 into xmm0 and writes it to out0. m_sCode has to be set
// before Recompile, which is why both happen in the constructor body.
class Constant : public CInstDynBase2 {
 public:
  Constant(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode = "float c=0.5;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n";
    Recompile();
  }
};

// Builds a comma-separated list without spaces: 3 gives "ch0,ch1,ch2", and 0 gives an empty text.
CString NameList(int channels) {
  std::string text;
  for (int i = 0; i < channels; ++i) text += (i ? ",ch" : "ch") + std::to_string(i);
  return CString(text.c_str());
}

// Adds a name source and a bus component of class T, with the source linked to input 0. The order
// matters: the text is set first, then linked, and only then is input 0 triggered, so the names
// are already readable when the bus component handles the event.
template <class T>
T* WithNames(kn::OfflineRunner& runner, CSymbol* type, CSymbol* textType, const CString& names) {
  auto* text = runner.Add<Names>(textType);
  text->m_sText = names;
  T* bus = runner.Add<T>(type);
  runner.Link(text, 0, bus, 0);
  bus->L2R_TriggerId(bus->NewEventId(), 0);
  return bus;
}

// A create of `channels` Float channels and an extract of its last one.
void BM_ExtractValue(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  kn::OfflineRunner runner(1);
  CSymbol* textType = runner.MakeSymbol({}, {kKindString});
  CSymbol* valueType = runner.MakeSymbol({}, {kKindFloat});
  auto* create = WithNames<CInstBusGroup>(runner, runner.MakeSymbol({kKindString}, {kKindBus}),
                                          textType, NameList(channels));
  // Input 0 of the create holds the name text, so channel i enters at input i + 1; with 4
  // channels, ch3 is on input 4.
  for (int i = 0; i < channels; ++i) runner.Link(runner.Add<Value>(valueType), 0, create, i + 1);
  // The last name is the costliest to find in a search from the front: with 255 channels the
  // extract looks for "ch254".
  const std::string last = "ch" + std::to_string(channels - 1);
  auto* extract = WithNames<CInstBusEnd>(runner, runner.MakeSymbol({kKindString, kKindBus}, {}),
                                         textType, CString(last.c_str()));
  runner.Link(create, 0, extract, 1);
  int id = 1;
  // Raises the id before each request, so no two requests of the run share one.
  for (auto _ : state) benchmark::DoNotOptimize(extract->R2L_GetFloat(++id, 0));
}
BENCHMARK(BM_ExtractValue)->Arg(4)->Arg(32)->Arg(255);

// 16 constant stream sources summed at the output, through a bus or direct.
void RunFrames(benchmark::State& state, bool viaBus) {
  // Both variants use the same 16 sources and the same output channel, so the difference between
  // their times is the cost of the bus. Without the bus, create and extract stay null and are not
  // touched.
  constexpr int kChannels = 16;
  kn::OfflineRunner runner(1);
  CSymbol* source = runner.MakeSymbol({}, {kKindStream});
  CSymbol* textType = runner.MakeSymbol({}, {kKindString});
  CInstBusGroup* create = nullptr;
  CInstBusEnd* extract = nullptr;
  if (viaBus) {
    create = WithNames<CInstBusGroup>(runner, runner.MakeSymbol({kKindString}, {kKindBus}),
                                      textType, NameList(kChannels));
    extract = WithNames<CInstBusEnd>(runner, runner.MakeSymbol({kKindString, kKindBus}, {}),
                                     textType, NameList(kChannels));
    runner.Link(create, 0, extract, 1);
  }
  for (int i = 0; i < kChannels; ++i) {
    CInst* s = runner.Add<Constant>(source);
    if (viaBus) {
      // Source i goes in at input i + 1, after the name input, and comes out at extract output i,
      // since both ends were given the same name list. All 16 outputs meet on channel 0, as in the
      // direct variant.
      runner.Link(s, 0, create, i + 1);
      runner.LinkToChannel(extract, i, 0);
    } else {
      runner.LinkToChannel(s, 0, 0);
    }
  }
  // Runs once all links exist and before Compile, the create first and then the extract that reads
  // from it.
  if (viaBus) {
    create->InitAfterLoad();
    extract->InitAfterLoad();
  }
  runner.Compile();
  // One channel of 256 samples, matching the block size and channel count passed to RunBlock.
  float buffer[256];
  float* channels[] = {buffer};
  for (auto _ : state) {
    runner.Driver().RunBlock(256, channels, 1);
    benchmark::DoNotOptimize(buffer[255]);
  }
  // Counts sample frames, not channel samples: a block is 256 items although 16 streams pass
  // through it.
  state.SetItemsProcessed(state.iterations() * 256);
}

void BM_Frames16Direct(benchmark::State& state) { RunFrames(state, false); }
void BM_Frames16ViaBus(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_Frames16Direct);
BENCHMARK(BM_Frames16ViaBus);

}  // namespace
