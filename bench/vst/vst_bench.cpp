// Hosting a VST 2 plug-in: one real plug-in (Debian's 3BandEQ, an effect;
// Kars, a synth playing a note; and MVerb, a heavier effect) in a design run
// by the offline runner, per block of 256 frames, against the same plug-in's
// processReplacing called directly.
//
// BM_VstHosted runs three forms in alternation, 16 blocks of each in turn,
// timed apart, so that all see the same load of a shared machine:
//   hosted  the design's block: the MIDI hand-over, the plug-in, the
//           component's per-frame ring code, and the runner's block and
//           frame loop;
//   direct  processReplacing on the same plug-in instance, the same buffers
//           (the component's), the same block size and the same notes;
//   design  the runner's block of a design whose channels come from a
//           component with two outputs, no code and no plug-in: what any
//           design run by the offline runner pays.
// Denormals are flushed (FTZ and DAZ) in all three, so that no figure
// depends on how slowly the processor treats them. It reports each form's
// time per block, `overhead`, the hosted time over the direct time less
// one, and `hosting`, the same with the design's own time taken off the
// hosted time: what hosting the plug-in adds to a design.
#include <benchmark/benchmark.h>
#include <pmmintrin.h>

#include "bench/common/alternation.h"
#include "catalogue/catalogue_build.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/midi_message.h"
#include "core/symbol.h"
#include "devices/offline_runner.h"
#include "platform/app_settings.h"
#include "prims/host/inst_vst2.h"
#include "stream/dyn_base2.h"

namespace {

constexpr int kFrames = 256;
// A note starts again every this many blocks in both forms.
constexpr int kNoteEvery = 32;
// Blocks of each form in one turn.
constexpr int kTurn = 16;
constexpr const char* kFolder = "/usr/lib/vst";

const char* const kPlugins[] = {"3BandEQ-vst.so", "Kars-vst.so", "MVerb-vst.so"};

const char* PluginName(const benchmark::State& state) { return kPlugins[state.range(0)]; }

// One run per plug-in, named after it.
void EachPlugin(benchmark::internal::Benchmark* b) {
  b->ArgName("plugin");
  for (int i = 0; i < 3; ++i) b->Arg(i);
}

// The settings a design needs to run a hosted plug-in.
void UseSystemPlugins() {
  GetSettings()->m_sPluginsFolder = kFolder;
  GetSettings()->m_nInternal = GetSettings()->m_nInternalKey;
  kn::LoadVstInternalMode();
}

// Flush-to-zero and denormals-are-zero for the scope.
class FlushDenormals {
 public:
  FlushDenormals() : m_saved(_mm_getcsr()) { _mm_setcsr(m_saved | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON); }
  ~FlushDenormals() { _mm_setcsr(m_saved); }
  FlushDenormals(const FlushDenormals&) = delete;
  FlushDenormals& operator=(const FlushDenormals&) = delete;

 private:
  unsigned m_saved;
};

// A stream component with no code: the design form's source.
class Silence : public CInstDynBase2 {
 public:
  using CInstDynBase2::CInstDynBase2;
};

void BM_VstHosted(benchmark::State& state) {
  const FlushDenormals flush;
  BuildCatalogue();
  UseSystemPlugins();
  kn::OfflineRunner runner(2);
  auto* vst = runner.Add<CInstVst2>(GetSymbolByType(CInstVst2::kType));
  if (!vst->LoadPlugin(PluginName(state))) {
    state.SkipWithError("the plug-in does not load (is dpf-plugins-vst installed?)");
    return;
  }
  int channel = 0;
  for (int j = 0; j < vst->GetOutputCount() && channel < 2; ++j) runner.LinkToChannel(vst, j, channel++);
  runner.Compile();
  kn::OfflineRunner design(2);
  auto* silence = design.Add<Silence>(design.MakeSymbol({}, {kKindMono, kKindMono}));
  for (int c = 0; c < 2; ++c) design.LinkToChannel(silence, c, c);
  design.Compile();
  CVSTPlugin& plugin = *vst->m_pPlugin;
  AEffect* effect = plugin.m_pEffect;
  float** ins = vst->m_ppInBuffers.empty() ? nullptr : vst->m_ppInBuffers.data();
  float** outs = vst->m_ppOutBuffers.data();
  // The direct call's note, handed over as the component hands its queue.
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  VstEventsOf<1> events;
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&note);
  const bool synth = plugin.m_bIsSynth != 0;
  int hostedBlock = 0, directBlock = 0;
  kn::bench::Alternation turns;
  for (auto _ : state) {
    turns.Turn(
        [&] {
          for (int i = 0; i < kTurn; ++i) {
            if (synth && hostedBlock++ % kNoteEvery == 0) {
              MidiMessage on(MidiMessage::kNoteOn, 1, 60, 100, nullptr, 0, MidiMessage::kEngineTag);
              vst->L2R_MidiEvent(0, &on, 0);
            }
            runner.Run(kFrames, kFrames);
            runner.ClearRecordings();
          }
        },
        [&] {
          for (int i = 0; i < kTurn; ++i) {
            if (synth && directBlock++ % kNoteEvery == 0) plugin.Dispatch(effProcessEvents, 0, 0, events.Get(), 0.0f);
            effect->processReplacing(effect, ins, outs, kFrames);
            benchmark::DoNotOptimize(outs[0][kFrames - 1]);
          }
        },
        [&] {
          for (int i = 0; i < kTurn; ++i) {
            design.Run(kFrames, kFrames);
            design.ClearRecordings();
          }
        });
  }
  const double blocks = static_cast<double>(state.iterations()) * kTurn;
  state.counters["hosted_us"] = turns.Seconds(0) * 1e6 / blocks;
  state.counters["direct_us"] = turns.Seconds(1) * 1e6 / blocks;
  state.counters["design_us"] = turns.Seconds(2) * 1e6 / blocks;
  state.counters["overhead_%"] = 100.0 * (turns.Ratio(0, 1) - 1.0);
  state.counters["hosting_%"] = 100.0 * (turns.Seconds(0) - turns.Seconds(2) - turns.Seconds(1)) / turns.Seconds(1);
  state.SetLabel(PluginName(state));
}
BENCHMARK(BM_VstHosted)->Apply(EachPlugin)->Unit(benchmark::kMicrosecond);

}  // namespace
