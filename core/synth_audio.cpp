// The engine's side of audio: driver switching, the block handlers that the
// drivers call, the voice-end check and the CPU meter.
#include <algorithm>
#include <atomic>

#include "core/audio_lock.h"
#include "core/engine_components.h"
#include "core/inst.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "platform/system.h"
#include "platform/thread_role.h"

kn::AsioInComponent* g_pCurAsioIn = nullptr;
kn::AsioOutComponent* g_pCurAsioOut = nullptr;

namespace {

std::atomic<bool> g_bStopping{false};
std::atomic<bool> g_bVstInternalMode{false};
std::atomic<CSynth*> g_pAudioOwner{nullptr};

void ZeroOutputs(float** outputs, int count, int frames) {
  if (outputs == nullptr) return;
  for (int c = 0; c < count; ++c) {
    if (outputs[c]) std::fill_n(outputs[c], std::max(frames, 0), 0.0f);
  }
}

void ZeroSamples(short* samples, int count) {
  if (samples) std::fill_n(samples, std::max(count, 0), short{0});
}

bool HasDevice(kn::AudioDeviceComponent* c) { return c != nullptr && c->HasDevice(); }

// Raises the stop flag for the life of a driver stop.
class StoppingScope {
 public:
  StoppingScope() { g_bStopping.store(true); }
  ~StoppingScope() { g_bStopping.store(false); }
  StoppingScope(const StoppingScope&) = delete;
  StoppingScope& operator=(const StoppingScope&) = delete;
};

// Stops the running driver: the stop waits for a callback in progress, so it
// runs outside the audio lock, with the stop flag raised so that callbacks
// meanwhile render silence without the lock; the state changes under the
// lock afterwards.
void StopDriver(kn::AudioState which) {
  kn::AudioDrivers* drivers = kn::GetAudioDrivers();
  StoppingScope stopping;
  if (which == kn::kAudioAsio) {
    {
      kn::AudioLock lock;
      g_pCurAsioIn = nullptr;
      g_pCurAsioOut = nullptr;
    }
    if (drivers) drivers->AsioStop();
  } else if (drivers) {
    drivers->StopDirectSound();
  }
  kn::AudioLock lock;
  kn::SetAudioState(kn::kAudioNone);
  g_pAudioOwner.store(nullptr);
}

// With no driver running, the engine's own block is the running one.
void RepointSamplePositions(CSynth& synth) {
  kn::AudioLock lock;
  synth.UpdateSamplePosInsts();
}

LONGLONG Counter() {
  LONGLONG c = 0;
  QueryPerformanceCounter(&c);
  return c;
}

LONGLONG Frequency() {
  LONGLONG f = 1;
  QueryPerformanceFrequency(&f);
  return f > 0 ? f : 1;
}

// The per-block hooks of hosted plug-ins in the internal mode.
void RunVstHooks(CSynth* synth, int frames) {
  if (!kn::VstInternalMode()) return;
  for (CObject* o : synth->m_vstInsts) {
    auto* vst = static_cast<CInst*>(o);
    vst->ProcessAudio(frames);
    vst->IdleTick();
  }
}

// The percentage of the block's duration the block took.
float LoadPercent(LONGLONG start, LONGLONG frequency, float seconds) {
  const auto elapsed = static_cast<float>(static_cast<double>(Counter() - start) / static_cast<double>(frequency));
  return seconds > 0.0f ? 100.0f * elapsed / seconds : 0.0f;
}

}  // namespace

namespace kn {

bool AudioStopping() { return g_bStopping.load(); }
void SetVstInternalMode(bool on) { g_bVstInternalMode.store(on); }
bool VstInternalMode() { return g_bVstInternalMode.load(); }
CSynth* GetAudioOwner() { return g_pAudioOwner.load(); }

}  // namespace kn

// --- Driver queries ----------------------------------------------------------

bool CSynth::HasAsioDevice() { return HasDevice(m_pInstAsioOut) || HasDevice(m_pInstAsioIn); }

bool CSynth::HasDirectSoundDevice() { return HasDevice(m_pInstDirectSoundOut); }

int CSynth::GetAsioDevice() {
  if (m_pInstAsioOut && m_pInstAsioOut->GetSelected() >= 0) return m_pInstAsioOut->GetSelected();
  if (m_pInstAsioIn && m_pInstAsioIn->GetSelected() >= 0) return m_pInstAsioIn->GetSelected();
  return -1;
}

int CSynth::GetDirectSoundDevice() {
  if (m_pInstDirectSoundOut && m_pInstDirectSoundOut->GetSelected() >= 0) {
    return m_pInstDirectSoundOut->GetSelected();
  }
  return -1;
}

namespace {

// A value of the running ASIO driver; 0 while ASIO does not run.
int AsioValue(int (kn::AudioDrivers::*query)()) {
  kn::AudioDrivers* drivers = kn::GetAudioDrivers();
  if (kn::GetAudioState() != kn::kAudioAsio || drivers == nullptr) return 0;
  return (drivers->*query)();
}

}  // namespace

int CSynth::GetAsioBufferSize() { return AsioValue(&kn::AudioDrivers::AsioGetBufferSize); }
int CSynth::GetAsioMinBufferSize() { return AsioValue(&kn::AudioDrivers::AsioGetMinBufferSize); }
int CSynth::GetAsioMaxBufferSize() { return AsioValue(&kn::AudioDrivers::AsioGetMaxBufferSize); }
int CSynth::GetAsioBufferGranularity() { return AsioValue(&kn::AudioDrivers::AsioGetBufferGranularity); }

CSoundProcess* CSynth::GetActiveSoundProcess() {
  const kn::AudioState state = kn::GetAudioState();
  if (state == kn::kAudioAsio && HasDevice(m_pInstAsioOut)) return m_pInstAsioOut->GetSoundProcess();
  if (state == kn::kAudioDirectSound && HasDevice(m_pInstDirectSoundOut)) {
    return m_pInstDirectSoundOut->GetSoundProcess();
  }
  return m_pSoundProcess;
}

// --- Driver switching ----------------------------------------------------------

void CSynth::StartAsio(bool preferInput) {
  if (m_pInstAsioIn == nullptr && m_pInstAsioOut == nullptr) return;
  if (kn::GetAudioState() == kn::kAudioNone) Recompile(true);
  if (kn::GetAudioState() == kn::kAudioDirectSound) {
    StopDriver(kn::kAudioDirectSound);
    if (m_pInstDirectSoundOut) m_pInstDirectSoundOut->ClearSelection();
  }
  if (kn::GetAudioState() == kn::kAudioAsio) StopDriver(kn::kAudioAsio);

  kn::AudioLock lock;
  if (kn::GetAudioState() != kn::kAudioNone) return;
  kn::AudioDeviceComponent* chosen = preferInput && m_pInstAsioIn
                                         ? static_cast<kn::AudioDeviceComponent*>(m_pInstAsioIn)
                                         : static_cast<kn::AudioDeviceComponent*>(m_pInstAsioOut);
  if (!HasDevice(chosen)) return;
  const int device = chosen->GetSelected();
  kn::AudioDrivers* drivers = kn::GetAudioDrivers();
  if (drivers && !drivers->AsioStart(device, 32, 32, 0)) return;
  g_pCurAsioIn = m_pInstAsioIn;
  g_pCurAsioOut = m_pInstAsioOut;
  kn::SetAudioState(kn::kAudioAsio);
  g_pAudioOwner.store(this);
  UpdateSamplePosInsts();  // the running block is the driver's now
  if (preferInput) {
    if (m_pInstAsioOut) m_pInstAsioOut->SetDriver(device);
  } else if (m_pInstAsioIn) {
    m_pInstAsioIn->SetDriver(device);
  }
}

int CSynth::StartDirectSound() {
  if (m_pInstDirectSoundOut == nullptr) return 0;
  const int device = m_pInstDirectSoundOut->GetSelected();
  if (device < 0) return device;
  if (kn::GetAudioState() == kn::kAudioNone) Recompile(true);
  if (kn::GetAudioState() == kn::kAudioAsio) StopAsio(true);
  if (kn::GetAudioState() == kn::kAudioDirectSound) StopDriver(kn::kAudioDirectSound);

  kn::AudioLock lock;
  kn::AudioDrivers* drivers = kn::GetAudioDrivers();
  if (drivers && !drivers->InitDirectSound(device)) return 0;
  kn::SetAudioState(kn::kAudioDirectSound);
  g_pAudioOwner.store(this);
  UpdateSamplePosInsts();  // the running block is the driver's now
  return 1;
}

void CSynth::StopAsio(bool clearSelection) {
  if (kn::GetAudioState() != kn::kAudioAsio) return;
  StopDriver(kn::kAudioAsio);
  RepointSamplePositions(*this);
  if (clearSelection) {
    if (m_pInstAsioIn) m_pInstAsioIn->ClearSelection();
    if (m_pInstAsioOut) m_pInstAsioOut->ClearSelection();
  }
}

void CSynth::StopDirectSound(bool clearSelection) {
  if (kn::GetAudioState() != kn::kAudioDirectSound) return;
  StopDriver(kn::kAudioDirectSound);
  RepointSamplePositions(*this);
  if (clearSelection && m_pInstDirectSoundOut) m_pInstDirectSoundOut->ClearSelection();
}

void CSynth::KillAllVoices() {
  if (auto* host = dynamic_cast<kn::HostVoices*>(m_pInstTPVoices)) host->KillAllVoices();
  for (CObject* o : m_voiceSources) static_cast<CInst*>(o)->ResetVoices();
}

// --- Block handlers ------------------------------------------------------------

void CSynth::AsioBufferSwitch(float** inputs, float** outputs, int inputCount, int outputCount,
                              int frames, int samplePosition) {
  kn::AsioGate gate;
  if (kn::AudioStopping()) {
    ZeroOutputs(outputs, outputCount, frames);
    return;
  }
  kn::AudioLock lock;
  ProcessAsioBlock(inputs, outputs, inputCount, outputCount, frames, samplePosition);
}

int CSynth::ProcessAsioBlock(float** inputs, float** outputs, int inputCount, int outputCount,
                             int frames, int samplePosition) {
  kn::ThreadRoleScope audio(kn::ThreadRole::kAudio);
  kn::AsioOutComponent* out = g_pCurAsioOut;
  CSynth* synth = out ? out->DeviceSynth() : nullptr;
  if (synth == nullptr) {
    ZeroOutputs(outputs, outputCount, frames);
    return 0;
  }
  const float seconds = static_cast<float>(frames) / static_cast<float>(synth->m_nSampleRate);
  const LONGLONG frequency = Frequency();
  const LONGLONG start = Counter();
  RunVstHooks(synth, frames);
  if (g_pCurAsioIn && kn::GetAudioState() == kn::kAudioAsio) {
    g_pCurAsioIn->ReadInputs(inputs, outputs, inputCount, outputCount, frames, samplePosition);
  }
  if (kn::GetAudioState() == kn::kAudioAsio) {
    out->ProcessBuffer(inputs, outputs, inputCount, outputCount, frames, samplePosition);
  } else {
    ZeroOutputs(outputs, outputCount, frames);
  }
  // A block of no frames has no duration to measure; (0, 0) is the
  // meter's reset and must not come from a block.
  if (seconds > 0.0f) synth->UpdateCpuMeter(LoadPercent(start, frequency, seconds), seconds);
  return 0;
}

void CSynth::ProcessDirectSoundBlock(int count, short* samples) {
  kn::ThreadRoleScope audio(kn::ThreadRole::kAudio);
  if (m_bSuspended || kn::AudioStopping()) {
    ZeroSamples(samples, count);
    return;
  }
  // The whole block under the audio lock, as an ASIO block: the output's
  // compiled state (its code, its data block, whether it compiled) changes
  // only under the lock. The output's callback takes it first (re-entrant).
  kn::AudioLock lock;
  const int rate = std::atomic_ref<int>(m_nSampleRate).load(std::memory_order_relaxed);
  const float seconds = static_cast<float>(count) / (2.0f * static_cast<float>(rate));
  const LONGLONG frequency = Frequency();
  const LONGLONG start = Counter();
  if (kn::VstInternalMode()) RunVstHooks(this, count / 2);
  if (m_pInstDirectSoundOut && kn::GetAudioState() == kn::kAudioDirectSound) {
    m_pInstDirectSoundOut->ProcessBuffer(count, samples);
    if (m_bSuspended) ZeroSamples(samples, count);
  } else {
    ZeroSamples(samples, count);
  }
  if (seconds > 0.0f) UpdateCpuMeter(LoadPercent(start, frequency, seconds), seconds);
}

void CSynth::CheckVoiceEnds(int frames) {
  kn::AudioLock lock;
  // A check may dispose of its process, which leaves the array: the next
  // process then stands at the same index and is checked there (stepping on
  // would skip it until the next block).
  for (int i = 0; i < m_activeProcesses.GetSize();) {
    if (!static_cast<CSoundProcess*>(m_activeProcesses[i])->CheckLaneEnds(frames)) ++i;
  }
}

void CSynth::UpdateCpuMeter(float load, float seconds) {
  if (load == 0.0f && seconds == 0.0f) {
    m_nCpuBlocks = 0;
    m_fCpuAverage = 0.0f;
    m_fCpuTime = 0.0f;
    m_fCpuLoad = -1.0f;
    return;
  }
  // The first block of a window enters the average with its own load.
  m_fCpuAverage = (load + static_cast<float>(m_nCpuBlocks) * m_fCpuAverage) /
                  static_cast<float>(m_nCpuBlocks + 1);
  ++m_nCpuBlocks;
  m_fCpuTime += seconds;
  if (m_fCpuTime >= 0.5f) {
    m_fCpuLoad = m_fCpuAverage;
    m_fCpuAverage = 0.0f;
    m_fCpuTime = 0.0f;
    m_nCpuBlocks = 0;
  }
}
