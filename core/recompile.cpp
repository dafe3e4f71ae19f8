// The stream recompilation driver: when the stream code is rebuilt, which
// sections are compiled in which order, how data-block offsets are handed
// out, and the engine's own section (the Mono Out, Mono to Float and Mono to
// Graph components and everything upstream of them).
#include <algorithm>
#include <vector>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/engine_components.h"
#include "core/inst.h"
#include "core/section_code.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "core/inst_container.h"
#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "platform/thunks.h"

namespace {

// An offset record: the running byte offset, then a second integer (0).
struct OffsetRecord {
  int values[2] = {CSoundProcess::kFirstComponentData, 0};
  int* get() { return values; }
};

constexpr kn::SectionMessages kEngineMessages = {
    "CSynth::CompileExtraOutputs> error: code>100000",
    "CSynth::CompileExtraOutputs> error: codeInit>100000",
    "CSynth::CompileExtraOutputs> error: the stream code does not assemble:",
};

constexpr kn::SectionMessages kRelinkMessages = {
    "CSynth::RelinkExtraOutputs> error: code>100000",
    "CSynth::RelinkExtraOutputs> error: codeInit>100000",
    "CSynth::RelinkExtraOutputs> error: the stream code does not assemble:",
};

bool OutputRuns(kn::AudioDeviceComponent* output, kn::AudioState state) {
  return output != nullptr && kn::GetAudioState() == state && output->HasDevice();
}

template <class Registry, class Fn>
void ForEachInst(const Registry& registry, Fn fn) {
  for (CInst* inst : registry) fn(inst);
}

// A Mono Out (to host) component answers its four compile operations by
// passing them to its input 0.
CInstInput* MonoOutInput(CInst* monoOut) { return monoOut->GetInputCount() > 0 ? monoOut->InputAt(0) : nullptr; }

// The data offset of a Mono Out's value; negative when it has none.
int MonoOutOffset(CInst* monoOut) {
  CInstInput* in = MonoOutInput(monoOut);
  return in != nullptr && in->GetLinkCount() > 0 ? in->R2L_GetOffset(0) : -1;
}

void ShowMessages(const std::vector<CString>& messages) {
  for (const CString& m : messages) AfxMessageBox(m);
}

// The code of all four stages of the engine's own section.
void CompileEngineStages(CSynth& synth, int id, BYTE* data, const kn::StageOutputs& out) {
  CCode* arg = kn::SectionDataArg(data);
  for (CInst* monoOut : synth.m_monoExtOuts) {
    if (CInstInput* in = MonoOutInput(monoOut)) in->R2L_CompileStages(id, arg, out, 0);
  }
  synth.CompileMonoToFloats(id, arg, out);
  synth.CompileMonoToGraphs(id, arg, out);
}

// Builds the main routine (stages 1 to 3) and the init routine (stage 0) of
// the engine's own section and installs them when both may be; the buffers
// return at once otherwise. Routines that would address outside the
// section's block are never installed: a full compile says so (with
// `sayOutside`), a relink leaves the section silent without a word more.
bool BuildEngineSection(CSynth& synth, int id, BYTE* data, const kn::SectionMessages& texts,
                        std::vector<CString>& messages, bool sayOutside) {
  kn::SectionRoutine main, init;
  kn::BuildSectionRoutines(
      main, init, [&](const kn::StageOutputs& out) { CompileEngineStages(synth, id, data, out); });
  std::vector<CString> outside;
  if (!kn::SectionStaysInBlock(main, init, synth.m_pSoundProcess->m_nDataSize, "the engine's section", outside)) {
    if (sayOutside) messages.insert(messages.end(), outside.begin(), outside.end());
    return false;
  }
  return kn::InstallSection(*synth.m_pCodeBuffer, *synth.m_pCodeBuffer2, main, init,
                            CSynth::kCodeBufferSize, texts, messages);
}

void ClearActiveProcess(CSynth& synth, bool releaseVoices) {
  if (CSoundProcess* active = synth.GetActiveSoundProcess()) active->Clear(nullptr);
  if (releaseVoices) synth.KillAllVoices();
}

}  // namespace

void CSynth::AllocatePolyToMonoOffsets(int id) {
  OffsetRecord record;
  ForEachInst(m_polyToMonos, [&](CInst* inst) { inst->vAllocateOffsets(id, record.get()); });
}

void CSynth::CompileVoiceSources(int id, BYTE* data) {
  const int arg = static_cast<int>(kn::Addr32(data));
  ForEachInst(m_voiceSources, [&](CInst* inst) { inst->vCompile(id, arg); });
}

int CSynth::Recompile(bool releaseVoices) {
  if (m_bNoRecompile) return 0;
  if (OutputRuns(m_pInstAsioOut, kn::kAudioAsio) || OutputRuns(m_pInstDirectSoundOut, kn::kAudioDirectSound)) {
    RecompileOutputs(releaseVoices);
  } else {
    CompileExtraOutputs(releaseVoices);
  }
  return 1;
}

void CSynth::RecompileOutputs(bool releaseVoices) {
  {
    kn::AudioLock lock;
    ClearActiveProcess(*this, releaseVoices);
    const int id = m_nNextId;
    AllocatePolyToMonoOffsets(id);
    // Each output compiles its section with the engine's current pass id.
    if (OutputRuns(m_pInstAsioOut, kn::kAudioAsio)) m_pInstAsioOut->Compile();
    if (OutputRuns(m_pInstDirectSoundOut, kn::kAudioDirectSound)) m_pInstDirectSoundOut->Compile();
    CSoundProcess* running = GetActiveSoundProcess();
    CompileVoiceSources(id, running ? running->m_pData : nullptr);
  }
  ++m_nNextId;
}

void CSynth::CompileExtraOutputs(bool releaseVoices) {
  std::vector<CString> messages;
  {
    kn::AudioLock lock;
    ClearActiveProcess(*this, releaseVoices);
    const int id = m_nNextId;
    AllocatePolyToMonoOffsets(id);
    kn::MakeReturnAtOnce(*m_pCodeBuffer);
    kn::MakeReturnAtOnce(*m_pCodeBuffer2);

    // Plug-ins upstream of the Mono Outs, in processing order.
    OffsetRecord record;
    CObArray upstream;
    for (CInst* monoOut : m_monoExtOuts) {
      if (CInstInput* in = MonoOutInput(monoOut)) in->R2L_WalkStream(id, &upstream, 0);
    }
    // They run first, in that order; every other plug-in the engine lists
    // stays listed after them (the standalone program's plug-ins feed the
    // devices' sections, not a Mono Out).
    std::vector<CInst*> order;
    for (CObject* o : upstream) order.push_back(static_cast<CInst*>(o));
    for (CInst* vst : m_vstInsts) {
      if (std::find(order.begin(), order.end(), vst) == order.end()) order.push_back(vst);
    }
    m_vstInsts.Clear();
    for (CInst* vst : order) m_vstInsts.Append(vst);
    for (CInst* monoOut : m_monoExtOuts) {
      if (CInstInput* in = MonoOutInput(monoOut)) in->R2L_AllocateOffsets(id, record.get(), 0);
    }
    AllocateMonoToFloatOffsets(id, record.get());
    AllocateMonoToGraphOffsets(id, record.get());

    if (m_pSoundProcess) m_pSoundProcess->Delete(nullptr);
    m_pSoundProcess = new CSoundProcess(this, record.values[0]);
    UpdateSamplePosInsts();
    m_pSoundProcess->VoiceAlive()[0] = -1;  // lane 0 of the engine's section always plays
    BYTE* data = m_pSoundProcess->m_pData;

    const bool installed = BuildEngineSection(*this, id, data, kEngineMessages, messages, true);

    m_monoExtOutAddrs.clear();
    for (CInst* monoOut : m_monoExtOuts) {
      const int offset = MonoOutOffset(monoOut);
      m_monoExtOutAddrs.push_back(offset < 0 ? nullptr : reinterpret_cast<float*>(data + offset));
    }
    for (CInst* monoOut : m_monoExtOuts) {
      CInstInput* in = MonoOutInput(monoOut);
      for (int lane = 0; in && lane < CSoundProcess::kLanes; ++lane) in->R2L_InitData(id, m_pSoundProcess, lane, 0);
    }
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) InitMonoToFloatData(id, m_pSoundProcess, lane);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) InitMonoToGraphData(id, m_pSoundProcess, lane);
    CompileVoiceSources(id, data);

    // The init routine runs once; the main routine stays ready and is not
    // run per frame (the sections that sound are the audio outputs').
    if (installed) {
      kn::RunCode(m_pCodeBuffer2->Address(), kn::Addr32(data), static_cast<std::uint32_t>(m_nHostSamplePos));
    }
  }
  ++m_nNextId;
  ShowMessages(messages);
}

void CSynth::RelinkExtraOutputs(int passId) {
  if (passId == m_nLastRelinkPass) return;
  m_nLastRelinkPass = passId;
  std::vector<CString> messages;
  {
    kn::AudioLock lock;
    const int id = m_nNextId;
    kn::MakeReturnAtOnce(*m_pCodeBuffer);
    kn::MakeReturnAtOnce(*m_pCodeBuffer2);
    BuildEngineSection(*this, id, m_pSoundProcess->m_pData, kRelinkMessages, messages, false);
  }
  ++m_nNextId;
  ShowMessages(messages);
}

void CSynth::ClearAudio() {
  for (CInst* inst : m_voiceAllocators) {
    if (auto* allocator = dynamic_cast<kn::VoiceAllocator*>(inst)) allocator->ClearVoiceLists();
  }
  Recompile(true);
}

void CSynth::UpdateAfterChange(bool clearAudio, bool relinkWireless, bool resetShown) {
  if (m_bNoUpdate) return;
  kn::AudioLock lock;
  if (relinkWireless) RelinkWireless();
  if (clearAudio) ClearAudio();
  if (!resetShown) return;
  if (m_pCurrentModule && m_pCurrentModule->m_pContents) {
    CInstCustomContents* contents = m_pCurrentModule->m_pContents;
    for (int i = 0; i < contents->GetChildCount(); ++i) {
      CInst* child = contents->GetChild(i);
      if (child && !child->IsModule()) child->Reload();
    }
  }
  RefreshPresetManagers();
}

void CSynth::RelinkWireless() {
  kn::AudioLock lock;
  std::vector<kn::WirelessOutput*> outputs;
  for (CInst* inst : m_wirelessOuts) {
    if (auto* out = dynamic_cast<kn::WirelessOutput*>(inst)) outputs.push_back(out);
  }
  for (kn::WirelessOutput* out : outputs) out->UnlinkAll();
  for (kn::WirelessOutput* out : outputs) out->Relink();
}

void CSynth::RefreshPresetManagers() {
  ++m_nBusy;
  for (CInst* inst : m_presetManagers) {
    if (auto* manager = dynamic_cast<kn::PresetManager*>(inst)) manager->RefreshProgramList();
  }
  --m_nBusy;
}
