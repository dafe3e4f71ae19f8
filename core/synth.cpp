#include "core/synth.h"

#include <algorithm>
#include <atomic>
#include <bitset>

#include "core/audio_lock.h"
#include "core/design_lock.h"
#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/engine_components.h"
#include "core/section_code.h"
#include "core/section_layout.h"
#include "core/sound_process.h"
#include "core/tables.h"
#include "core/inst_container.h"
#include "core/repaint_merge.h"
#include "core/taken_out.h"
#include "platform/app_paths.h"
#include "platform/code_buffer.h"
#include "platform/msgbox.h"
#include "platform/system.h"

BYTE g_bHasSSE2 = 0;

namespace {

template <class Container>
bool Contains(const Container& c, const CObject* item) {
  return std::find(c.begin(), c.end(), item) != c.end();
}

void RemoveEvery(CObArray& array, const CObject* item) {
  auto& v = array.vec();
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

template <class Fn>
void ForEachInst(const CSynth::UiRegistry& registry, Fn fn) {
  for (CInst* inst : registry) fn(inst);
}

// Calls fn on every module below (not including) the module.
template <class Fn>
void ForEachModuleBelow(CInstContainer* module, Fn& fn) {
  if (module == nullptr || module->m_pContents == nullptr) return;
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    CInst* child = module->m_pContents->GetChild(i);
    if (child == nullptr || !child->IsModule()) continue;
    auto* sub = static_cast<CInstContainer*>(child);
    fn(sub);
    ForEachModuleBelow(sub, fn);
  }
}

bool TreeContains(CInstContainer* module, const CInst* inst) {
  if (module == nullptr) return false;
  if (module == inst) return true;
  if (module->m_pContents == nullptr) return false;
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    CInst* child = module->m_pContents->GetChild(i);
    if (child == inst) return true;
    if (child && child->IsModule() && TreeContains(static_cast<CInstContainer*>(child), inst)) return true;
  }
  return false;
}

bool IsLiveSynth(const CSynth* synth) {
  const kn::DesignLock design;
  return Contains(g_synths, synth);
}

// A merged repaint, on the user-interface thread: through the engine's own
// requests, which paint at once there.
void PaintMerged(const kn::RepaintRequest& r) {
  if (!IsLiveSynth(r.engine) || (r.inst != nullptr && !TreeContains(r.engine->m_pRootModule, r.inst))) return;
  if (r.again) {
    r.inst->R2L_Invalidate(r.inst->NewEventId(), 0);
  } else if (r.ifShown) {
    r.engine->RepaintIfShown(r.inst);
  } else {
    r.engine->InvalidateInst(r.inst, r.hasRect, r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.navigator);
  }
}

}  // namespace

kn::RepaintMerge& kn::OtherThreadRepaints() {
  static RepaintMerge& merge = *new RepaintMerge(&PaintMerged);
  return merge;
}

// --- Construction and destruction ----------------------------------------------

CSynth::CSynth() {
  g_bHasSSE2 = __builtin_cpu_supports("sse2") ? 1 : 0;
  InitTables();
  m_pSoundProcess = new CSoundProcess(this);
  m_pCodeBuffer = std::make_unique<kn::CodeBuffer>(kCodeBufferSize);
  m_pCodeBuffer2 = std::make_unique<kn::CodeBuffer>(kCodeBufferSize);
  CreateTopContainer();
  const kn::DesignLock design;
  g_synths.Add(this);
}

CSynth::~CSynth() {
  // No thread sends into the engine while it closes: a sending thread that
  // waits for the lock meanwhile is either stopped with its component below
  // or finds its engine gone (core/design_lock.h).
  const kn::DesignLock design;
  m_bClosing = 1;
  // What an undo history still keeps of the design lets go of it, so that
  // freeing it later touches nothing of this engine.
  kn::CutTakenOutLoose(this);
  for (CInst* inst : m_wirelessOuts) {
    if (auto* out = dynamic_cast<kn::WirelessOutput*>(inst)) out->UnlinkAll();
  }
  m_bSuspended = 1;
  KillAllVoices();
  RemoveEvery(g_synths, this);
  kn::OtherThreadRepaints().Forget(this);
  // A driver serving this engine is stopped before the lock is taken: its
  // stop waits for the callback in progress, which needs the lock.
  if (kn::GetAudioOwner() == this) {
    StopAsio(false);
    StopDirectSound(false);
  }
  // Nor may a driver keep serving an engine that is gone.
  if (kn::AudioDrivers* drivers = kn::GetAudioDrivers()) drivers->ReleaseEngine(this);
  {
    kn::AudioLock lock;
    if (m_pSoundProcess) m_pSoundProcess->Delete(nullptr);
    m_pSoundProcess = nullptr;
    m_pCodeBuffer.reset();
    m_pCodeBuffer2.reset();
    delete m_pRootModule;
    m_pRootModule = nullptr;
    m_pCurrentModule = nullptr;
  }
}

void CSynth::CreateTopContainer() {
  // The module class makes the top container; without it registered the
  // engine has none (nothing can be loaded into it).
  if (kn::ComponentCreator make = kn::FindComponentClass(kn::kModuleClassType)) {
    CInst* top = make(this, nullptr, nullptr, 10, 10);
    m_pRootModule = dynamic_cast<CInstContainer*>(top);
    if (m_pRootModule == nullptr) delete top;
  }
  m_pCurrentModule = m_pRootModule;
  Recompile(true);
}

// --- Design and view -------------------------------------------------------------

void CSynth::CaptureMouse() {
  if (m_pSchematicWnd) m_pSchematicWnd->CaptureMouse();
}

bool CSynth::PanelHasKeyboardFocus() { return m_pSchematicWnd != nullptr && m_pSchematicWnd->HasKeyboardFocus(); }

void CSynth::SetModifiedFlag(BYTE value) {
  if (m_pDoc) m_pDoc->SetModifiedFlag(value == 1);
  m_bModified = value;
}

void CSynth::InvalidateInst(CInst* inst, bool hasRect, int left, int top, int right, int bottom,
                            bool navigator) {
  const CRect rect(left, top, right, bottom);
  if (kn::OnUiThreadOrNone()) {
    InvalidateOnUiThread(inst, hasRect, rect, navigator);
    return;
  }
  // Raised on another thread: merged with the others that wait, and
  // painted on the user-interface thread while the engine and the
  // component still exist there.
  kn::OtherThreadRepaints().Ask(kn::RepaintRequest{this, inst, hasRect, rect, navigator, false});
}

void CSynth::RepaintIfShown(CInst* inst) {
  if (inst == nullptr) return;
  if (kn::OnUiThreadOrNone()) {
    if (inst->m_pParent != nullptr && m_pCurrentModule == inst->m_pParent) {
      InvalidateOnUiThread(inst, false, CRect(0, 0, 0, 0), false);
    }
    return;
  }
  kn::OtherThreadRepaints().Ask(kn::RepaintRequest{this, inst, false, CRect(), false, true});
}

void CSynth::InvalidateOnUiThread(CInst* inst, bool hasRect, const CRect& rect, bool navigator) {
  if (m_pCustomDlg) m_pCustomDlg->InvalidateAll();
  if (m_pSchematicWnd == nullptr || m_nBusy != 0 || !m_pSchematicWnd->IsVisible()) return;
  if (hasRect) {
    m_pSchematicWnd->RedrawComponentRect(inst, rect);
  } else if (inst) {
    m_pSchematicWnd->RedrawComponent(inst);
  } else {
    m_pSchematicWnd->Refresh();
  }
  if (navigator) {
    const int mode = m_pSchematicWnd->NavigatorMode();
    if (mode < 2) m_pSchematicWnd->UpdateNavigator(mode == 0);
  }
}

void CSynth::PostVoiceFinished(CInst* source, int voiceId) {
  void* voice = reinterpret_cast<void*>(static_cast<std::intptr_t>(voiceId));
  if (kn::OnUiThreadOrNone()) {
    source->VoiceFinished(voice);
    return;
  }
  kn::RunOnUiThread([this, source, voice] {
    if (!IsLiveSynth(this) || !TreeContains(m_pRootModule, source)) return;
    source->VoiceFinished(voice);
  });
}

// The folder of the program path the document stored (the running
// executable while none is stored).
CString CSynth::GetBaseFolder() { return ::GetProgramFolder(); }

short CSynth::NewModuleId() {
  if (m_nNextModuleId != 65535 && !m_bModuleIdsWrapped) {
    return static_cast<short>(m_nNextModuleId++);
  }
  if (m_nNextModuleId == 65535) m_nNextModuleId = 1;
  m_bModuleIdsWrapped = 1;
  // The ids in use, gathered once for the search.
  std::bitset<65536> used;
  auto mark = [&used](CInstContainer* module) { used.set(static_cast<WORD>(module->m_nSyncId)); };
  ForEachModuleBelow(m_pRootModule, mark);
  WORD found = 0;
  for (WORD id = m_nNextModuleId; id <= 65534 && !found; ++id) {
    if (!used[id]) found = id;
  }
  for (WORD id = 1; id < m_nNextModuleId && !found; ++id) {
    if (!used[id]) found = id;
  }
  m_nNextModuleId = static_cast<WORD>(found + 1);
  return static_cast<short>(found);
}

void CSynth::TriggerAfterLoad() {
  ForEachInst(m_afterLoadInsts, [](CInst* inst) {
    if (CInstOutput* out = inst->OutputAt(0)) out->L2R_TriggerId(inst->NewEventId(), 0);
  });
}

// --- Sample rate -----------------------------------------------------------------

bool CSynth::UpdateSampleRate(bool force) {
  int rate = 44100;
  kn::AudioDrivers* drivers = kn::GetAudioDrivers();
  if (kn::GetAudioState() == kn::kAudioAsio && drivers) {
    rate = static_cast<int>(drivers->AsioGetSampleRate());
  } else if (kn::GetAudioState() == kn::kAudioDirectSound && drivers) {
    rate = drivers->DirectSoundGetSampleRate();
  }
  if (!force && rate == m_nSampleRate) return false;
  SetSampleRate(rate);
  return true;
}

void CSynth::SetSampleRate(int rate) {
  // The audio thread reads the rate in every block and the components'
  // stream state in their compiled code: both change only while no block
  // runs. The DirectSound block reads the rate before it takes the lock.
  kn::AudioLock audio;
  std::atomic_ref<int>(m_nSampleRate).store(rate, std::memory_order_relaxed);
  for (CInst* inst : m_sampleRateInsts) inst->SampleRateChanged();
}

void CSynth::AllSampleRateChanged(double rate) {
  // Reported on the driver's thread: shown and applied on the
  // user-interface thread, where the rate and its components live.
  kn::RunOnUiThread([this, rate] {
    if (!IsLiveSynth(this)) return;
    AfxMessageBox(FormatString("CSynth::AllSampleRateChanged> sampleRate=%f", rate));
    UpdateSampleRate(true);
  });
}

// --- Registries ------------------------------------------------------------------

void CSynth::AddVoiceSource(CInst* inst) { m_voiceSources.AddOnce(inst); }
void CSynth::RemoveVoiceSource(CInst* inst) { m_voiceSources.RemoveEvery(inst); }
void CSynth::AddPolyToMono(CInst* inst) { m_polyToMonos.AddOnce(inst); }
void CSynth::RemovePolyToMono(CInst* inst) { m_polyToMonos.RemoveEvery(inst); }
void CSynth::AddKeyDownInst(CInst* inst) { m_keyDownInsts.AddOnce(inst); }
void CSynth::RemoveKeyDownInst(CInst* inst) { m_keyDownInsts.RemoveEvery(inst); }
void CSynth::AddKeyUpInst(CInst* inst) { m_keyUpInsts.AddOnce(inst); }
void CSynth::RemoveKeyUpInst(CInst* inst) { m_keyUpInsts.RemoveEvery(inst); }
void CSynth::AddMonoToFloat(CInst* inst) { m_monoToFloats.AddOnce(inst); }
void CSynth::RemoveMonoToFloat(CInst* inst) { m_monoToFloats.RemoveEvery(inst); }
void CSynth::AddMonoToGraph(CInst* inst) { m_monoToGraphs.AddOnce(inst); }
void CSynth::RemoveMonoToGraph(CInst* inst) { m_monoToGraphs.RemoveEvery(inst); }

void CSynth::AddDebugInst(CInst* inst) {
  m_debugInsts.AddOnce(inst);
  m_bDebug = 1;
}

void CSynth::RemoveDebugInst(CInst* inst) {
  m_debugInsts.RemoveEvery(inst);
  if (m_debugInsts.IsEmpty()) m_bDebug = 0;
}

void CSynth::AddVst(CInst* inst) { m_vstInsts.Append(inst); }

void CSynth::RemoveVst(CInst* inst) { m_vstInsts.RemoveEvery(inst); }

void CSynth::RemovePolyDisplay(CInst* inst) { m_polyDisplays.RemoveEvery(inst); }

void CSynth::AddActiveProcess(CSoundProcess* process) { m_activeProcesses.Append(process); }

void CSynth::RemoveActiveProcess(CSoundProcess* process) {
  m_activeProcesses.RemoveEvery(process);
}

void CSynth::AddVstIn(CInst* inst) { m_vstInInsts.Append(inst); }

bool CSynth::RemoveVstIn(CInst* inst) { return m_vstInInsts.RemoveFirst(inst); }

void CSynth::AddMonoExtOut(CInst* inst) { m_monoExtOuts.Append(inst); }

bool CSynth::RemoveMonoExtOut(CInst* inst) { return m_monoExtOuts.RemoveFirst(inst); }

bool CSynth::AddSamplePosInst(CInst* inst) { return m_samplePosInsts.Append(inst); }
bool CSynth::RemoveSamplePosInst(CInst* inst) { return inst != nullptr && (m_samplePosInsts.RemoveEvery(inst), true); }
bool CSynth::AddSampleRateInst(CInst* inst) { return m_sampleRateInsts.Append(inst); }
bool CSynth::RemoveSampleRateInst(CInst* inst) { return inst != nullptr && (m_sampleRateInsts.RemoveEvery(inst), true); }
bool CSynth::AddPresetManager(CInst* inst) { return m_presetManagers.Append(inst); }
bool CSynth::RemovePresetManager(CInst* inst) { return inst != nullptr && (m_presetManagers.RemoveEvery(inst), true); }

// --- Passes over registries ------------------------------------------------------

void CSynth::UpdateSamplePosInsts() {
  for (CInst* inst : m_samplePosInsts) inst->StreamCompiled();
}

void CSynth::CompileMonoToFloats(int id, CCode* code, const kn::StageOutputs& out) {
  ForEachInst(m_monoToFloats, [&](CInst* inst) {
    kn::NoteAddressed(*inst);
    inst->R2L_CompileStages(id, code, out, 0);
  });
}

void CSynth::CompileMonoToGraphs(int id, CCode* code, const kn::StageOutputs& out) {
  ForEachInst(m_monoToGraphs, [&](CInst* inst) {
    kn::NoteAddressed(*inst);
    inst->R2L_CompileStages(id, code, out, 0);
  });
}

void CSynth::AllocateMonoToFloatOffsets(int id, int* offsets) {
  ForEachInst(m_monoToFloats, [&](CInst* inst) {
    kn::NoteLaidOut(*inst);
    inst->R2L_AllocateOffsets(id, offsets, 0);
  });
}

void CSynth::InitMonoToFloatData(int id, CSoundProcess* process, int lane) {
  ForEachInst(m_monoToFloats, [&](CInst* inst) { inst->R2L_InitData(id, process, lane, 0); });
}

void CSynth::AllocateMonoToGraphOffsets(int id, int* offsets) {
  ForEachInst(m_monoToGraphs, [&](CInst* inst) {
    kn::NoteLaidOut(*inst);
    inst->R2L_AllocateOffsets(id, offsets, 0);
  });
}

void CSynth::InitMonoToGraphData(int id, CSoundProcess* process, int lane) {
  ForEachInst(m_monoToGraphs, [&](CInst* inst) { inst->R2L_InitData(id, process, lane, 0); });
}
