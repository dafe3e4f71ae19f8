// Hosting real VST 2 plug-ins in the tests: the Debian plug-ins of the
// system's VST folder and the tests' own (KN_TEST_PLUGIN_DIR, see
// plugins/), through an offline runner whose engine runs its hosted
// plug-ins before every block. Sources and a sink stand in for the rest of
// a design.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "core/symbol.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "prims/host/inst_vst2.h"
#include "stream/dyn_base2.h"
#include "tests/prims/host/plugins/probe_state.h"
#include "tests/support/stored_data.h"

namespace kn::test {

// Where Debian's dpf-plugins-vst, amsynth and zynaddsubfx-vst put their
// plug-ins; lsp-plugins-vst uses a folder inside it, dragonfly-reverb-vst
// one of its own.
inline constexpr const char* kSystemPluginFolder = "/usr/lib/vst";
inline constexpr const char* kLspPluginFolder = "/usr/lib/vst/lsp-plugins";
inline constexpr const char* kLxvstPluginFolder = "/usr/lib/lxvst";
inline constexpr const char* kOwnPluginFolder = KN_TEST_PLUGIN_DIR;

// Plug-ins of other packages leak what they make as they load (amsynth's
// and ZynAddSubFX's entry points, and the shared core that LSP's plug-ins
// open and close again): for the life of the scope the leak checker passes
// over what this thread allocates. The tests' own plug-ins and DISTRHO's
// are checked in full.
class ForeignPluginAllocations {
 public:
  ForeignPluginAllocations() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~ForeignPluginAllocations() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  ForeignPluginAllocations(const ForeignPluginAllocations&) = delete;
  ForeignPluginAllocations& operator=(const ForeignPluginAllocations&) = delete;
};

// For the life of the scope: the settings' plug-ins folder and the
// internal mode in which the engine runs its plug-ins.
class PluginSettingsScope {
 public:
  explicit PluginSettingsScope(const char* folder) : m_saved(*GetSettings()) {
    Use(folder);
    GetSettings()->m_nInternal = GetSettings()->m_nInternalKey;
    LoadVstInternalMode();
  }
  ~PluginSettingsScope() {
    *GetSettings() = m_saved;
    LoadVstInternalMode();
  }
  PluginSettingsScope(const PluginSettingsScope&) = delete;
  PluginSettingsScope& operator=(const PluginSettingsScope&) = delete;
  static void Use(const char* folder) { GetSettings()->m_sPluginsFolder = folder; }

 private:
  CAppSettings m_saved;
};

// The probe plug-in's record, opened as the host opens it (one shared
// object, one record); set to its defaults, and back to them at the end
// (the host keeps the plug-in mapped, record and all, once it loaded it).
class ProbeLibrary {
 public:
  ProbeLibrary() : m_handle(dlopen(KN_TEST_PLUGIN_DIR "/KnProbe.so", RTLD_NOW | RTLD_LOCAL)) {
    auto state = m_handle ? reinterpret_cast<KnProbeStateProc>(dlsym(m_handle, "KnProbeState")) : nullptr;
    m_state = state ? state() : nullptr;
    if (m_state) *m_state = ProbeState();
  }
  ~ProbeLibrary() {
    if (m_state) *m_state = ProbeState();
    if (m_handle) dlclose(m_handle);
  }
  ProbeLibrary(const ProbeLibrary&) = delete;
  ProbeLibrary& operator=(const ProbeLibrary&) = delete;
  ProbeState& State() { return *m_state; }
  ProbeConfig& Config() { return m_state->config; }
  ProbeLog& Log() { return m_state->log; }
  bool Loaded() const { return m_state != nullptr; }

 private:
  void* m_handle;
  ProbeState* m_state = nullptr;
};

// A stream source: a sine of amplitude 0.5 and about 420 Hz at 44.1 kHz.
class SineSource : public CInstDynBase2 {
 public:
  SineSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode =
        "float phase=0.0;\nfloat step=0.06;\nfloat half=0.5;\n"
        "fld phase[0];\nfsin;\nfld half[0];\nfmul;\nfstp out0[0];\n"
        "fld phase[0];\nfld step[0];\nfadd;\nfstp phase[0];\n";
    Recompile();
  }
};

// Outputs that answer what the test sets: 0 String, 1 Int.
class PluginValueSource : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_text; }
  int R2L_GetInt(int, int) override { return m_int; }
  CString m_text;
  int m_int = 0;
};

// Records the messages and triggers that reach its inputs.
class PluginEventSink : public CInst {
 public:
  struct Message {
    int status, channel, data1, data2;
    friend bool operator==(const Message&, const Message&) = default;
  };
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* m, int) override {
    std::lock_guard hold(m_lock);
    m_messages.push_back({m->status, m->channel, m->data1, m->data2});
  }
  void L2R_TriggerId(int id, int k) override {
    std::lock_guard hold(m_lock);
    m_triggers.push_back({ConnIndex(k), id});
  }
  std::vector<Message> Messages() {
    std::lock_guard hold(m_lock);
    return m_messages;
  }
  int Triggers(int input) {
    std::lock_guard hold(m_lock);
    int n = 0;
    for (auto [k, id] : m_triggers) n += k == input ? 1 : 0;
    return n;
  }

 private:
  std::mutex m_lock;
  std::vector<Message> m_messages;
  std::vector<std::pair<int, int>> m_triggers;
};

inline MidiMessage Note(int status, int channel, int note, int velocity) {
  return MidiMessage(static_cast<std::int16_t>(status), static_cast<std::int16_t>(channel),
                     static_cast<std::int16_t>(note), static_cast<std::int16_t>(velocity), nullptr, 0,
                     MidiMessage::kEngineTag);
}

// The largest magnitude of a recording from `from` on.
inline float Peak(const std::vector<float>& samples, std::size_t from = 0) {
  float peak = 0.0f;
  for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

class VstFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterComponentClasses();
  }
  explicit VstFixture(const char* folder = kOwnPluginFolder, int channels = 6)
      : m_settings(folder), m_runner(channels) {}

  CInstVst2* AddVst() { return m_runner.Add<CInstVst2>(GetSymbolByType(CInstVst2::kType)); }
  // A "VST plugin" with the plug-in loaded; fails the test when it is not.
  CInstVst2* LoadVst(const char* name) {
    CInstVst2* vst = AddVst();
    EXPECT_TRUE(vst->LoadPlugin(name)) << name;
    return vst;
  }
  SineSource* AddSine() { return AddSineTo(m_runner); }
  static SineSource* AddSineTo(OfflineRunner& runner) {
    return runner.Add<SineSource>(runner.MakeSymbol({}, {kKindStream}));
  }
  // Four inputs: 0 MIDI, 1 to 3 any value.
  PluginEventSink* AddSink() {
    return m_runner.Add<PluginEventSink>(m_runner.MakeSymbol({kKindMidi, kKindTemplate, kKindTemplate, kKindTemplate}, {}));
  }
  // The stored data of a "VST plugin" that held the probe plug-in, in a
  // design of its own that is gone again; `prepare` sees the plug-in first.
  template <class Prepare>
  static std::vector<BYTE> SavedProbe(Prepare prepare) {
    OfflineRunner runner(1);
    auto* vst = runner.Add<CInstVst2>(GetSymbolByType(CInstVst2::kType));
    if (!vst->LoadPlugin("KnProbe.so")) return {};
    prepare(vst->m_pPlugin->m_pEffect);
    return SavedData(vst);
  }
  // Links the plug-in's audio outputs to the runner's channels in order.
  void LinkOutputs(CInstVst2* vst) { LinkOutputsIn(m_runner, vst); }
  static void LinkOutputsIn(OfflineRunner& runner, CInstVst2* vst) {
    int channel = 0;
    for (int j = 0; j < vst->GetOutputCount(); ++j) {
      if (vst->OutputAt(j)->GetType() == kKindMono) runner.LinkToChannel(vst, j, channel++);
    }
  }
  // Feeds every audio input from one sine.
  void FeedInputs(CInstVst2* vst) { FeedInputsIn(m_runner, vst); }
  static void FeedInputsIn(OfflineRunner& runner, CInstVst2* vst) {
    SineSource* sine = nullptr;
    for (int i = 0; i < vst->GetInputCount(); ++i) {
      if (vst->InputAt(i)->GetType() != kKindMono) continue;
      if (sine == nullptr) sine = AddSineTo(runner);
      runner.Link(sine, 0, vst, i);
    }
  }

  ScriptedMessageBoxes m_boxes;
  PluginSettingsScope m_settings;
  OfflineRunner m_runner;
};

}  // namespace kn::test
