#include "program/vst_plugin_design.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "app/container_reader.h"
#include "app/design_archive.h"
#include "app/design_header.h"
#include "app/module_export.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/design_lock.h"
#include "core/midi_message.h"
#include "core/sound_process.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "devices/host_endpoints.h"
#include "modules/inst_custom.h"
#include "platform/app_paths.h"
#include "platform/code_buffer.h"
#include "platform/file.h"
#include "platform/low_arena.h"
#include "platform/thread_role.h"
#include "platform/thunks.h"
#include "prims/host/host_info.h"
#include "prims/host/preset_base.h"
#include "prims/host/preset_manager.h"

namespace kn {

namespace {

constexpr short kTypeVstIn = 207;
constexpr short kTypeMonoOut = 332;

// Silence for an output whose section has no value.
const float kSilence = 0.0f;

}  // namespace

// The host's MIDI as a component: its output 0 (kind Midi) is linked to a
// MIDI input of the module, and every message the host hands over leaves
// it with a fresh event id, as a "MIDI In" sends a device's messages.
class HostMidiSource : public CInst {
 public:
  HostMidiSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol) : CInst(synth, parent, symbol, 0, 0) {}
  CString GetName() override { return "Host MIDI"; }
  void Send(MidiMessage& message) { SendMidiOut(this, NewEventId(), message); }
};

PluginDesign::PluginDesign() : m_pHostTime(new (LowAllocZeroed(sizeof(HostTimeInfo))) HostTimeInfo) {
  m_midiQueue.reserve(kMidiQueueLength);
}

PluginDesign::~PluginDesign() {
  CloseEngine();
  m_pHostTime->~HostTimeInfo();
  LowFree(m_pHostTime);
}

void PluginDesign::CloseEngine() {
  if (m_pSynth == nullptr) return;
  AudioLock lock;
  m_pModule = nullptr;
  m_pPresets = nullptr;
  m_inputs.clear();
  m_outputs.clear();
  m_midiSources.clear();
  const CSynth* engine = m_pSynth.get();
  m_pSynth.reset();  // the components, the host ends among them, go with it
  SetEngineHostTime(engine, nullptr);
}

bool PluginDesign::Load(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  CContainerReader reader;
  if (reader.ReadDirectory(file) != CONTAINER_SUCCESS) return false;
  // The last plug-in entry of the directory.
  int index = -1;
  for (int i = 0; i < reader.GetCount(); ++i) {
    if (reader.GetEntry(i).m_sName == kVstEntryName) index = i;
  }
  if (index < 0) return false;
  const CContainerEntry& entry = reader.GetEntry(index);
  std::vector<BYTE> bytes(entry.m_nSize);
  try {
    if (ULONGLONG{entry.m_nOffset} + entry.m_nSize > file.GetLength()) return false;
    file.Seek(entry.m_nOffset, CFile::begin);
    if (file.Read(bytes.data(), entry.m_nSize) != entry.m_nSize) return false;
  } catch (const std::exception&) {
    return false;
  }
  file.Close();

  // No thread enters the design until it is whole, or gone again; the
  // process-wide records (the program path, the build flags, the list of
  // engines the new engine joins) change under the lock as other instances
  // play.
  const DesignLock design;
  // Relative file names of the design are taken from the plug-in's folder.
  SetProgramPath(path);
  g_bExportedBuild = true;
  g_bStandalone = false;
  m_pSynth = std::make_unique<CSynth>();
  SetEngineHostTime(m_pSynth.get(), m_pHostTime);
  CMemFile stream(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    ReadDesignEntry(stream, [this](CArchive& ar) { LoadDesign(ar); });
  } catch (const std::exception&) {
    CloseEngine();
    return false;
  }
  return true;
}

void PluginDesign::LoadDesign(CArchive& ar) {
  CSynth& synth = *m_pSynth;
  m_header.Read(ar);
  if (!IsDesignZoom(m_header.designZoom) || !IsDesignZoom(m_header.editorZoom)) {
    throw CArchiveException(CArchiveException::badSchema);
  }
  CInstCustom* top = AsModule(synth.m_pRootModule);
  top->m_fZoom = m_header.designZoom;
  ++synth.m_nBusy;
  synth.m_bNoRecompile = 1;

  synth.m_bitmapStore.Load(ar);
  WORD rootType = 0;
  ar >> rootType;
  auto module = std::make_unique<CInstCustom>(&synth, top, nullptr, 10, 10);
  module->LoadBin(ar, CSynth::GetSchematicVersion());
  m_pModule = module.release();
  top->m_pContents->AddChild(m_pModule);

  WireHostEnds();
  synth.RelinkWireless();
  m_pModule->InitAfterLoad();
  synth.m_bitmapStore.PurgeUnused(true);
  synth.RelinkWireless();
  m_pModule->RebuildPresets();

  // The design's own host ends follow the module's.
  for (CInst* in : synth.m_vstInInsts) {
    if (std::find(m_inputs.begin(), m_inputs.end(), in) == m_inputs.end()) m_inputs.push_back(in);
  }
  for (CInst* out : synth.m_monoExtOuts) {
    if (std::find(m_outputs.begin(), m_outputs.end(), out) == m_outputs.end()) m_outputs.push_back(out);
  }
  m_copies.resize(m_outputs.size());
  for (CInst* manager : synth.m_presetManagers) {
    if ((m_pPresets = dynamic_cast<CInstPresetManager*>(manager)) != nullptr) break;
  }

  synth.m_bNoRecompile = 0;
  synth.Recompile(true);
  synth.TriggerAfterLoad();
  --synth.m_nBusy;
}

CInst* PluginDesign::AddHostComponent(short type, int x, int y) {
  CInstCustom* top = AsModule(m_pSynth->m_pRootModule);
  CInst* inst = top->CreateInst(m_pSynth.get(), top, type, x, y);
  if (inst != nullptr) top->m_pContents->AddChild(inst);
  return inst;
}

void PluginDesign::WireHostEnds() {
  CInstCustom* top = AsModule(m_pSynth->m_pRootModule);
  for (int i = 0; i < m_pModule->GetInputCount(); ++i) {
    int kind = m_pModule->InputAt(i)->GetType();
    if (kind == kKindStream) {
      m_pModule->SetInType(i, kKindMono);
      kind = kKindMono;
    }
    if (kind == kKindMono) {
      if (CInst* in = AddHostComponent(kTypeVstIn, 2, 2 + 2 * i)) {
        top->CreateLink(in, m_pModule, 0, i);
        m_inputs.push_back(in);
      }
    } else if (kind == kKindMidi) {
      if (m_pMidiSymbol == nullptr) {
        m_pMidiSymbol = std::make_unique<CSymbol>();
        m_pMidiSymbol->m_nType = 0;
        m_pMidiSymbol->SetRect(-1, 0, 4, 4);
        m_pMidiSymbol->AddOutput(kKindMidi, 3.0f, 1.0f, "MIDI");
      }
      auto* source = new HostMidiSource(m_pSynth.get(), top, m_pMidiSymbol.get());
      top->m_pContents->AddChild(source);
      top->CreateLink(source, m_pModule, 0, i);
      m_midiSources.push_back(source);
    }
  }
  for (int j = 0; j < m_pModule->GetOutputCount(); ++j) {
    int kind = m_pModule->OutputAt(j)->GetType();
    if (kind == kKindStream) {
      m_pModule->SetOutType(j, kKindMono);
      kind = kKindMono;
    }
    if (kind != kKindMono) continue;
    if (CInst* out = AddHostComponent(kTypeMonoOut, 100, 2 + 2 * j)) {
      top->CreateLink(m_pModule, out, j, 0);
      m_outputs.push_back(out);
    }
  }
}

void PluginDesign::SetSampleRate(float rate) {
  if (m_pSynth == nullptr || !(rate >= 1.0f && rate <= 1.0e6f)) return;
  m_pSynth->SetSampleRate(static_cast<int>(rate + 0.5f));
}

// --- Audio and MIDI ----------------------------------------------------------------

void PluginDesign::QueueMidi(int delta, int status, int data1, int data2) {
  std::lock_guard lock(m_midiMutex);
  if (static_cast<int>(m_midiQueue.size()) >= kMidiQueueLength) return;
  m_midiQueue.push_back({std::max(delta, 0), status & 0xFF, data1 & 0x7F, data2 & 0x7F});
}

void PluginDesign::DeliverMidi(const QueuedMidi& m) {
  // Status bytes only: running status and system messages do not come
  // from a host as short events.
  if (m.status < 0x80 || m.status >= 0xF0) return;
  MidiMessage message(static_cast<std::int16_t>(m.status & 0xF0), static_cast<std::int16_t>((m.status & 0x0F) + 1),
                      static_cast<std::int16_t>(m.data1), static_cast<std::int16_t>(m.data2), nullptr, 0,
                      MidiMessage::kEngineTag);
  for (HostMidiSource* source : m_midiSources) source->Send(message);
}

void PluginDesign::Process(const float* const* inputs, float* const* outputs, int frames) {
  {
    std::lock_guard lock(m_midiMutex);
    m_block.swap(m_midiQueue);
    m_midiQueue.clear();
  }
  std::stable_sort(m_block.begin(), m_block.end(),
                   [](const QueuedMidi& a, const QueuedMidi& b) { return a.delta < b.delta; });
  // In turn with the host's other calls and the design's sending threads
  // (the lock is fair): the block waits for the call in hand, and the
  // changes queued ahead of it. The MIDI goes in as a sending thread's
  // (unmarked), each piece of frames runs as an audio block.
  const DesignLock design;
  std::size_t next = 0;
  for (int done = 0; done < frames;) {
    // Messages reach the design at their frame: the block runs in pieces
    // between them.
    while (next < m_block.size() && m_block[next].delta <= done) DeliverMidi(m_block[next++]);
    int end = frames;
    if (next < m_block.size()) end = std::min(end, m_block[next].delta);
    const int n = std::min(end - done, kMaxPieceFrames);
    RunPiece(inputs, outputs, done, n);
    done += n;
  }
  // Messages beyond the block reach the design after it.
  while (next < m_block.size()) DeliverMidi(m_block[next++]);
  m_block.clear();
}

void PluginDesign::RunPiece(const float* const* inputs, float* const* outputs, int offset, int frames) {
  // The audio lock is free: every holder but an audio thread holds the
  // design lock too.
  const ThreadRoleScope audio(ThreadRole::kAudio);
  const AudioLock lock;
  CSynth& synth = *m_pSynth;
  CSoundProcess* process = synth.m_pSoundProcess;
  if (process == nullptr || synth.m_bSuspended.load()) {
    for (std::size_t o = 0; o < m_outputs.size(); ++o) std::fill_n(outputs[o] + offset, frames, 0.0f);
    return;
  }
  if (synth.PluginsRun()) synth.RunPlugins(frames);
  // The host's input into the rings the "VST input" code reads from its
  // read position on.
  for (std::size_t i = 0; i < m_inputs.size(); ++i) {
    auto* in = static_cast<CInstVstIn*>(m_inputs[i]);
    const float* source = inputs != nullptr ? inputs[i] : nullptr;
    for (int f = 0; f < frames; ++f) {
      in->m_ring[(in->m_nReadPos + f) & (CInstVstIn::kRingFrames - 1)] = source ? source[offset + f] : 0.0f;
    }
  }
  // Each output's value cell in the engine's section (the compile may have
  // moved it since the last piece).
  std::vector<FrameCopy>& copies = m_copies;
  for (std::size_t o = 0; o < m_outputs.size(); ++o) {
    const float* cell = &kSilence;
    for (std::size_t k = 0; k < synth.m_monoExtOuts.size() && k < synth.m_monoExtOutAddrs.size(); ++k) {
      if (synth.m_monoExtOuts[static_cast<int>(k)] == m_outputs[o] && synth.m_monoExtOutAddrs[k] != nullptr) {
        cell = synth.m_monoExtOutAddrs[k];
      }
    }
    copies[o] = {cell, outputs[o] + offset};
  }
  const auto counter = static_cast<std::uint32_t>(synth.m_nHostSamplePos);
  RunFrames(synth.m_pCodeBuffer->Address(), Addr32(process->m_pData), counter, static_cast<std::uint32_t>(frames),
            copies.data(), static_cast<std::uint32_t>(copies.size()));
  synth.m_nHostSamplePos = static_cast<int>(counter + static_cast<std::uint32_t>(frames));
  synth.CheckVoiceEnds(frames);
}

// --- Parameters and programs ----------------------------------------------------------

int PluginDesign::ParameterCount() const {
  const DesignLock lock;
  return m_pPresets != nullptr ? static_cast<int>(m_pPresets->m_automationTable.size()) : 0;
}

void PluginDesign::SetParameter(int index, float value) {
  AudioLock lock;
  if (index < 0 || index >= ParameterCount()) return;
  if (CInstPresetBase* p = m_pPresets->m_automationTable[static_cast<std::size_t>(index)]) {
    p->SetParameter(index, std::clamp(value, 0.0f, 1.0f));
  }
}

float PluginDesign::GetParameter(int index) {
  AudioLock lock;
  if (index < 0 || index >= ParameterCount()) return 0.0f;
  CInstPresetBase* p = m_pPresets->m_automationTable[static_cast<std::size_t>(index)];
  return p != nullptr ? p->GetParameter(index) : 0.0f;
}

CString PluginDesign::ParameterText(int index, int which) {
  AudioLock lock;
  if (index < 0 || index >= ParameterCount()) return CString();
  CInstPresetBase* p = m_pPresets->m_automationTable[static_cast<std::size_t>(index)];
  if (p == nullptr) return CString();
  switch (which) {
    case 0: return p->GetParamName(index);
    case 1: return p->GetParamDisplay(index);
    default: return p->GetParamLabel(index);
  }
}

int PluginDesign::ProgramCount() const {
  const DesignLock lock;
  return m_pPresets != nullptr ? m_pPresets->GetProgramCount() : 0;
}

int PluginDesign::CurrentProgram() const {
  const DesignLock lock;
  return m_pPresets != nullptr ? m_pPresets->m_nCurrentProgram : 0;
}

void PluginDesign::SetProgram(int index) {
  // Not under the audio lock: the program change pauses the audio itself.
  const DesignLock lock;
  if (m_pPresets == nullptr || index < 0 || index >= m_pPresets->GetProgramCount()) return;
  m_pPresets->ChangeProgram(index);
}

CString PluginDesign::ProgramName(int index) const {
  const DesignLock lock;
  return m_pPresets != nullptr ? m_pPresets->ProgramName(index) : CString();
}

CString PluginDesign::CurrentProgramName() const {
  const DesignLock lock;
  return ProgramName(CurrentProgram());
}

}  // namespace kn
