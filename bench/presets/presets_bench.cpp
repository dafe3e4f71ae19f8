// Presets on a design of 128 "VST Parameter" components whose values all
// feed the running stream section: a program change of the "Preset
// Manager" from its trigger to the last parameter's value sent, and the
// whole change with its recompile of the running section; and the load of
// a preset text file of 128 parameters by 128 programs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "devices/runner_asio_out.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "platform/text_files.h"
#include "prims/host/preset_manager.h"
#include "prims/host/preset_parameters.h"
#include "prims/host/preset_table.h"
#include "prims/host/preset_text_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kParameters = 128;
constexpr int kPrograms = 128;

// Notes when a trigger reaches it.
class TimeProbe : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int, int) override { m_last = Clock::now(); }
  Clock::time_point m_last;
};

class Design {
 public:
  Design() : m_runner(1), m_out(m_runner) {
    BuildCatalogue();
    kn::RegisterComponentClasses();
    CInstCustom* root = m_runner.Root();
    m_manager = static_cast<CInstPresetManager*>(Create(190));
    m_manager->m_nPrograms = kPrograms;
    for (int i = 0; i < kParameters; ++i) {
      auto* p = static_cast<CInstPreset*>(Create(189));
      p->m_values.resize(kPrograms);
      for (int program = 0; program < kPrograms; ++program) p->m_values[program] = 0.001f * (i + program);
      p->m_nPrograms = p->m_nCapacity = kPrograms;
      m_runner.Link(m_manager, 0, p, 0);
      m_runner.LinkToChannel(p, 0, 0);
      m_parameters.push_back(p);
    }
    m_probe = m_runner.Add<TimeProbe>(m_runner.MakeSymbol({kKindTemplate}, {}));
    m_runner.Link(m_parameters.back(), 0, m_probe, 0);
    m_file = static_cast<CInstPresetSave*>(Create(191));
    for (CInstPreset* p : m_parameters) m_runner.Link(m_file, 0, p, 0);
    m_runner.Compile();
    // The runner's section is the one that runs, as on an audio device.
    m_runner.Synth().m_pInstAsioOut = &m_out;
    kn::AudioLock lock;
    kn::SetAudioState(kn::kAudioAsio);
    (void)root;
  }
  ~Design() {
    {
      kn::AudioLock lock;
      kn::SetAudioState(kn::kAudioNone);
    }
    m_runner.Synth().m_pInstAsioOut = nullptr;
  }

  CInst* Create(short type) {
    CInstCustom* root = m_runner.Root();
    CInst* inst = root->CreateInst(&m_runner.Synth(), root, type, 0, 0);
    m_runner.Adopt(inst);
    return inst;
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  kn::RunnerAsioOut m_out;
  CInstPresetManager* m_manager = nullptr;
  CInstPresetSave* m_file = nullptr;
  std::vector<CInstPreset*> m_parameters;
  TimeProbe* m_probe = nullptr;
};

// From the trigger to the last parameter's value trigger.
void BM_ProgramChangeToLastParameter(benchmark::State& state) {
  Design design;
  int program = 0;
  for (auto _ : state) {
    program = (program + 1) % kPrograms;
    const Clock::time_point start = Clock::now();
    design.m_manager->ChangeProgram(program);
    state.SetIterationTime(std::chrono::duration<double>(design.m_probe->m_last - start).count());
  }
}
BENCHMARK(BM_ProgramChangeToLastParameter)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole change: pause, values, the recompile of the running section of
// 128 summed values, resume.
void BM_ProgramChangeWhole(benchmark::State& state) {
  Design design;
  int program = 0;
  for (auto _ : state) {
    program = (program + 1) % kPrograms;
    design.m_manager->ChangeProgram(program);
  }
}
BENCHMARK(BM_ProgramChangeWhole)->Unit(benchmark::kMicrosecond);

// A preset text file of 128 parameters by 128 programs, loaded.
void BM_LoadPresetFile(benchmark::State& state) {
  Design design;
  std::vector<kn::PresetFileEntry> entries;
  for (int i = 0; i < kParameters; ++i) entries.push_back({design.m_parameters[i], FormatString("P%03d", i)});
  const std::string path = "/tmp/kn-bench-presets-" + std::to_string(getpid()) + ".txt";
  kn::WriteWholeFile(CString(path), kn::WritePresetTable(entries, CStringArray(), false, false));
  // The parameters answer the names of the file through their Name inputs.
  CSymbol* textType = design.m_runner.MakeSymbol({}, {kKindString});
  struct Name : CInst {
    Name(CSynth* s, CInstCustom* p, CSymbol* y, BYTE a, BYTE b, CString text) : CInst(s, p, y, a, b), m_text(text) {}
    CString R2L_GetString(int, int, CInstReference*) override { return m_text; }
    CString m_text;
  };
  for (int i = 0; i < kParameters; ++i) {
    auto* name = design.m_runner.Add<Name>(textType, entries[i].name);
    design.m_runner.Link(name, 0, design.m_parameters[i], 2);
  }
  auto* pathSource = design.m_runner.Add<Name>(textType, CString(path));
  design.m_runner.Link(pathSource, 0, design.m_file, 0);
  for (auto _ : state) design.m_file->L2R_TriggerId(design.m_file->NewEventId(), 2);
  state.SetItemsProcessed(state.iterations() * kParameters * kPrograms);
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadPresetFile)->Unit(benchmark::kMicrosecond);

}  // namespace
