// Hosting a VST 2 plug-in: one real plug-in (Debian's 3BandEQ, an effect;
// Kars, a synth playing a note; and, for scale, MVerb, a heavier effect) in
// a design run by the offline runner, per block of 256 frames, beside the
// same plug-in's processReplacing called directly on buffers of its own.
// The difference is the hosting's cost: the MIDI hand-over, the component's
// per-frame ring code, and the runner's block and frame loop, which any
// design pays (BM_DesignWithoutPlugin).
#include <benchmark/benchmark.h>

#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/audio_lock.h"
#include "core/midi_message.h"
#include "core/symbol.h"
#include "devices/offline_runner.h"
#include "platform/app_settings.h"
#include "prims/host/inst_vst2.h"

namespace {

constexpr int kFrames = 256;
// A note starts again every this many blocks in both forms.
constexpr int kNoteEvery = 32;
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

void BM_VstHostedInDesign(benchmark::State& state) {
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
  const bool synth = vst->m_pPlugin->m_bIsSynth != 0;
  int block = 0;
  for (auto _ : state) {
    if (synth && block++ % kNoteEvery == 0) {
      MidiMessage on(MidiMessage::kNoteOn, 1, 60, 100, nullptr, 0, MidiMessage::kEngineTag);
      vst->L2R_MidiEvent(0, &on, 0);
    }
    runner.Run(kFrames, kFrames);
    runner.ClearRecordings();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetLabel(PluginName(state));
}
BENCHMARK(BM_VstHostedInDesign)->Apply(EachPlugin)->Unit(benchmark::kMicrosecond);

// The same runner and channels with no plug-in: the part of the hosted
// figure that any design run by the offline runner pays.
void BM_DesignWithoutPlugin(benchmark::State& state) {
  BuildCatalogue();
  kn::OfflineRunner runner(2);
  runner.Compile();
  for (auto _ : state) {
    runner.Run(kFrames, kFrames);
    runner.ClearRecordings();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_DesignWithoutPlugin)->Unit(benchmark::kMicrosecond);

// The plug-in's own time: processReplacing on buffers of 256 frames, with
// the same notes handed over the same way.
void BM_VstProcessReplacingDirect(benchmark::State& state) {
  UseSystemPlugins();
  CVSTPlugin plugin(nullptr, 44100.0, CInstVst2::kBufferFrames);
  if (plugin.Load(CString(kFolder) + "/" + PluginName(state)) != CVSTPlugin::kLoaded) {
    state.SkipWithError("the plug-in does not load (is dpf-plugins-vst installed?)");
    return;
  }
  AEffect* effect = plugin.m_pEffect;
  std::vector<std::vector<float>> in(plugin.m_nNumInputs, std::vector<float>(kFrames, 0.0f));
  std::vector<std::vector<float>> out(plugin.m_nNumOutputs, std::vector<float>(kFrames, 0.0f));
  std::vector<float*> ins, outs;
  for (auto& b : in) ins.push_back(b.data());
  for (auto& b : out) outs.push_back(b.data());
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = 24;
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  VstEventsOf<1> events;
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&note);
  const bool synth = plugin.m_bIsSynth != 0;
  int block = 0;
  for (auto _ : state) {
    if (synth && block++ % kNoteEvery == 0) plugin.Dispatch(effProcessEvents, 0, 0, events.Get(), 0.0f);
    effect->processReplacing(effect, ins.empty() ? nullptr : ins.data(), outs.data(), kFrames);
    benchmark::DoNotOptimize(out[0][kFrames - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetLabel(PluginName(state));
}
BENCHMARK(BM_VstProcessReplacingDirect)->Apply(EachPlugin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
