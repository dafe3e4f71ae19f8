#include "prims/host/engine_quiet.h"

#include "core/design_lock.h"
#include "core/inst_ops.h"
#include "core/ui_services.h"
#include "devices/asio_host.h"
#include "devices/ds_output.h"
#include "modules/module_stream.h"

namespace kn {

namespace {

// The drivers' pause flags, set or cleared under the ASIO gate, with the
// host told that the change begins (5) or ends (6).
void SetDriversPaused(CSynth* synth, bool paused) {
  AsioGate gate;
  AsioSetPaused(paused);
  CDXLMain::SetPaused(paused);
  NotifyHost(synth, paused ? 5 : 6);
}

// The engine flags back as they were before the quiet.
void RestoreFlags(CSynth* synth) {
  AudioLock lock;
  synth->m_bNoRecompile = 0;
  synth->m_bNoUpdate = 0;
  --synth->m_nBusy;
  synth->m_bSuspended = 0;
}

bool EngineAlive(const CSynth* synth) {
  const DesignLock design;
  for (CObject* o : g_synths) {
    if (o == synth) return true;
  }
  return false;
}

// The end of a quiet on the user-interface thread. The engine may have gone
// while the end waited for that thread: the drivers' pause ends anyway.
void FinishOnUiThread(CSynth* synth, bool pause) {
  if (EngineAlive(synth)) {
    RestoreFlags(synth);
    synth->ClearAudio();
    synth->InvalidateInst(nullptr, false, 0, 0, 0, 0, true);
    synth->HostProgramChanged(0);
  }
  if (pause) SetDriversPaused(EngineAlive(synth) ? synth : nullptr, false);
}

}  // namespace

void NotifyHost(CSynth* synth, int code) {
  if (synth != nullptr && g_nHostMode != 0 && synth->m_pfnHostCallback2 != nullptr && synth->m_pHostContext2 != nullptr) {
    synth->m_pfnHostCallback2(synth->m_pHostContext2, code, 0);
  }
}

EngineQuiet::EngineQuiet(CSynth* synth, bool pauseDrivers) : m_pSynth(synth), m_bPause(pauseDrivers) {
  if (m_pSynth == nullptr) return;
  if (m_bPause) SetDriversPaused(m_pSynth, true);
  m_pSynth->m_bSuspended = 1;
  AudioLock lock;
  ++m_pSynth->m_nBusy;
  m_pSynth->m_bNoRecompile = 1;
  m_pSynth->m_bNoUpdate = 1;
  m_pSynth->KillAllVoices();
}

EngineQuiet::~EngineQuiet() {
  if (m_pSynth == nullptr || m_bFinished) return;
  RestoreFlags(m_pSynth);
  if (m_bPause) SetDriversPaused(m_pSynth, false);
}

void EngineQuiet::Finish() {
  if (m_pSynth == nullptr || m_bFinished) return;
  m_bFinished = true;
  if (MayCallOp(OpThread::kUi)) {
    FinishOnUiThread(m_pSynth, m_bPause);
    return;
  }
  CSynth* synth = m_pSynth;
  const bool pause = m_bPause;
  if (!RunOnUiThread([synth, pause] { FinishOnUiThread(synth, pause); })) {
    // No way to reach the user-interface thread: the flags come back without
    // a recompile, so the audio does not stay silent.
    RestoreFlags(synth);
    if (pause) SetDriversPaused(synth, false);
  }
}

}  // namespace kn
