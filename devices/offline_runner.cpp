#include "devices/offline_runner.h"

#include <algorithm>
#include <cstring>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/sound_process.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"

namespace kn {

// The output component at the end of an offline section: stream inputs, one
// per channel, and a String output ("Code") that answers the code report and
// is triggered after every compile.
class OfflineOutput : public CInst {
 public:
  OfflineOutput(CSynth* synth, CInstCustom* parent, CSymbol* symbol, const SectionDriverConfig& config)
      : CInst(synth, parent, symbol, 0, 0), m_driver(this, config) {}

  void L2R_ReLink(int id, int) override { m_driver.Relink(id); }
  // The offline output always runs: poly sections that reach it play.
  bool L2R_AmIRunning(int, int) override { return true; }
  CString R2L_GetString(int, int k, CInstReference*) override {
    return ConnIndex(k) == 0 ? m_driver.CodeReport() : CString();
  }
  CString GetName() override { return "Offline Output"; }

  SectionDriver m_driver;
};

OfflineRunner::OfflineRunner(int channels, const SectionDriverConfig& config) {
  if (g_inputTemplates[1] == nullptr) BuildConnectorSymbols();
  // The runner's engine needs the module class for its top container.
  if (kn::FindComponentClass(kn::kModuleClassType) == nullptr) kn::RegisterModuleClasses();
  m_pSynth = std::make_unique<CSynth>();
  m_pRoot = kn::AsModule(m_pSynth->m_pRootModule);
  std::vector<int> inputs(static_cast<std::size_t>(std::max(channels, 0)), kKindStream);
  auto symbol = std::make_unique<CSymbol>();
  symbol->m_nType = 0;
  symbol->SetRect(-1, 0, 4, 2.0f * static_cast<float>(inputs.size()) + 2.0f);
  for (std::size_t i = 0; i < inputs.size(); ++i) symbol->AddInput(kKindStream, 0.0f, 2.0f * i + 1.0f, "in");
  symbol->AddOutput(kKindString, 3.0f, 1.0f, "Code");
  m_pOutput = new OfflineOutput(m_pSynth.get(), m_pRoot, symbol.get(), config);
  m_symbols.push_back(std::move(symbol));
  Adopt(m_pOutput);
  m_recordings.resize(inputs.size());
}

OfflineRunner::~OfflineRunner() = default;

CInst* OfflineRunner::Output() { return m_pOutput; }
SectionDriver& OfflineRunner::Driver() { return m_pOutput->m_driver; }

CSymbol* OfflineRunner::MakeSymbol(std::initializer_list<int> inputs, std::initializer_list<int> outputs) {
  auto symbol = std::make_unique<CSymbol>();
  symbol->m_nType = 0;
  const int rows = static_cast<int>(std::max(inputs.size(), outputs.size()));
  symbol->SetRect(-1, 0, 4, 2.0f * rows + 2.0f);
  int i = 0;
  for (int kind : inputs) symbol->AddInput(kind, 0.0f, 2.0f * i++ + 1.0f, "in");
  i = 0;
  for (int kind : outputs) symbol->AddOutput(kind, 3.0f, 2.0f * i++ + 1.0f, "out");
  m_symbols.push_back(std::move(symbol));
  return m_symbols.back().get();
}

void OfflineRunner::Adopt(CInst* inst) { m_pRoot->m_pContents->AddChild(inst); }

CLink* OfflineRunner::Link(CInst* from, int output, CInst* to, int input) {
  return m_pRoot->CreateLink(from, to, output, input);
}

CLink* OfflineRunner::LinkToChannel(CInst* from, int output, int channel) {
  return Link(from, output, m_pOutput, channel);
}

void OfflineRunner::Unlink(CLink* link) {
  if (link == nullptr) return;
  link->Detach(false);
  delete link;
}

bool OfflineRunner::Compile() {
  // As the engine's recompile: every voice ends, poly sections are laid
  // out first, the output section compiles with the same pass id (reaching
  // each poly section's summing loop), and the voice sources compile their
  // sections last.
  bool installed = false;
  {
    AudioLock lock;
    m_pSynth->KillAllVoices();
    const int id = m_pSynth->m_nNextId;
    m_pSynth->AllocatePolyToMonoOffsets(id);
    installed = Driver().Compile();
    m_pSynth->CompileVoiceSources(id, Driver().GetData());
  }
  ++m_pSynth->m_nNextId;
  return installed;
}

bool OfflineRunner::Relink() { return Driver().Relink(m_pOutput->NewEventId()); }

void OfflineRunner::Run(int frames, int blockSize) {
  blockSize = std::max(blockSize, 1);
  const std::size_t channels = m_recordings.size();
  m_block.resize(channels * static_cast<std::size_t>(blockSize));
  m_pointers.resize(channels);
  for (std::size_t c = 0; c < channels; ++c) m_pointers[c] = m_block.data() + c * static_cast<std::size_t>(blockSize);
  for (int done = 0; done < frames;) {
    const int n = RenderBlock(std::min(blockSize, frames - done), m_pointers.data(), static_cast<int>(channels));
    for (std::size_t c = 0; c < channels; ++c) {
      m_recordings[c].insert(m_recordings[c].end(), m_pointers[c], m_pointers[c] + n);
    }
    done += n;
  }
}

int OfflineRunner::RenderBlock(int frames, float* const* channels, int channelCount) {
  // The block under one audio lock, as a device's block: hosted plug-ins
  // first, in pieces no longer than their buffers, then the section, then
  // the engine's check of its voices.
  AudioLock lock;
  if (m_pSynth->PluginsRun()) {
    frames = std::min(frames, CSynth::kMaxPluginFrames);
    m_pSynth->RunPlugins(frames);
  }
  Driver().RunBlock(frames, channels, channelCount);
  m_pSynth->CheckVoiceEnds(frames);
  return frames;
}

void OfflineRunner::ClearRecordings() {
  for (auto& r : m_recordings) r.clear();
}

BYTE* OfflineRunner::Data() const { return m_pOutput->m_driver.GetData(); }

float OfflineRunner::Cell(int offset, int lane) const {
  float value = 0.0f;
  std::memcpy(&value, Data() + offset + 4 * lane, sizeof value);
  return value;
}

std::int32_t OfflineRunner::CellInt(int offset, int lane) const {
  std::int32_t value = 0;
  std::memcpy(&value, Data() + offset + 4 * lane, sizeof value);
  return value;
}

float OfflineRunner::OutputValue(CInst* inst, int output, int lane) const {
  return Cell(inst->R2L_GetOffset(output), lane);
}

}  // namespace kn
