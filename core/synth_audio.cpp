// The engine's side of audio: driver switching, the block handlers that the
// drivers call, the voice-end check and the CPU meter.
#include <algorithm>
#include <array>
#include <atomic>

#include "core/audio_lock.h"
#include "core/engine_components.h"
#include "core/inst.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "platform/app_settings.h"
#include "platform/system.h"
#include "platform/thread_role.h"

kn::AsioInComponent* g_pCurAsioIn = nullptr;
kn::AsioOutComponent* g_pCurAsioOut = nullptr;

namespace {

std::atomic<bool> g_bStopping{false};
// 1 or 0 once known; -1 until the settings were first read.
std::atomic<int> g_nVstInternalMode{-1};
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

// A block's channel pointers moved on by the frames already run, for the
// pieces of a block that runs in pieces.
class PiecePointers {
 public:
  static constexpr int kMaxChannels = 256;
  PiecePointers(float** channels, int count) : m_channels(channels), m_count(std::clamp(count, 0, kMaxChannels)) {}
  // The pointers `offset` frames into the block (null for none).
  float** At(int offset) {
    if (m_channels == nullptr) return nullptr;
    for (int c = 0; c < m_count; ++c) m_moved[c] = m_channels[c] ? m_channels[c] + offset : nullptr;
    return m_moved.data();
  }
  // The number of channels they cover.
  int Count() const { return m_channels ? m_count : 0; }

 private:
  float** m_channels;
  int m_count;
  std::array<float*, kMaxChannels> m_moved{};
};

// The ASIO input's and output's share of a block or of a piece of one.
void RenderAsio(kn::AsioOutComponent* out, float** inputs, float** outputs, int inputCount, int outputCount,
                int frames, int samplePosition) {
  if (g_pCurAsioIn && kn::GetAudioState() == kn::kAudioAsio) {
    g_pCurAsioIn->ReadInputs(inputs, outputs, inputCount, outputCount, frames, samplePosition);
  }
  if (kn::GetAudioState() == kn::kAudioAsio) {
    out->ProcessBuffer(inputs, outputs, inputCount, outputCount, frames, samplePosition);
  } else {
    ZeroOutputs(outputs, outputCount, frames);
  }
}

// The DirectSound output's share of a block: `count` samples of stereo pairs.
void RenderDirectSound(CSynth& synth, int count, short* samples) {
  if (synth.m_pInstDirectSoundOut && kn::GetAudioState() == kn::kAudioDirectSound) {
    synth.m_pInstDirectSoundOut->ProcessBuffer(count, samples);
    if (synth.m_bSuspended) ZeroSamples(samples, count);
  } else {
    ZeroSamples(samples, count);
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
void SetVstInternalMode(bool on) { g_nVstInternalMode.store(on ? 1 : 0); }
void LoadVstInternalMode() { SetVstInternalMode(GetSettings()->IsInternalMode()); }
bool VstInternalMode() {
  int mode = g_nVstInternalMode.load();
  if (mode < 0) {
    int unknown = -1;
    g_nVstInternalMode.compare_exchange_strong(unknown, GetSettings()->IsInternalMode() ? 1 : 0);
    mode = g_nVstInternalMode.load();
  }
  return mode == 1;
}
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
  if (drivers && !drivers->AsioStart(device, 32, 32, 0)) {
    // Nothing plays: the choice is cleared, so that the Audio menu ticks
    // nothing and the next choice of the driver starts it again.
    chosen->ClearSelection();
    return;
  }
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
  if (drivers && !drivers->InitDirectSound(device)) {
    m_pInstDirectSoundOut->ClearSelection();  // as a failed ASIO start
    return 0;
  }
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
  if (!synth->PluginsRun()) {
    RenderAsio(out, inputs, outputs, inputCount, outputCount, frames, samplePosition);
  } else {
    // Hosted plug-ins run before each piece of the block (at most
    // kMaxPluginFrames frames, what their buffers hold), which the compiled
    // code then renders.
    PiecePointers ins(inputs, inputCount), outs(outputs, outputCount);
    int done = 0;
    do {
      const int n = std::min(kMaxPluginFrames, frames - done);
      synth->RunPlugins(n);
      RenderAsio(out, ins.At(done), outs.At(done), ins.Count(), outs.Count(), n, samplePosition + done);
      done += n;
    } while (done < frames);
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
  // The list of plug-ins is read under the lock only.
  if (!kn::VstInternalMode()) {
    RenderDirectSound(*this, count, samples);
  } else {
    // Hosted plug-ins run before each piece of the block (at most
    // kMaxPluginFrames stereo pairs), under the audio lock, so that none of
    // them can be removed meanwhile; the piece is rendered after them.
    const int pairs = std::max(count, 0) / 2;
    int done = 0;
    do {
      const int n = std::min(kMaxPluginFrames, pairs - done);
      {
        kn::AudioLock lock;
        RunPlugins(n);
      }
      RenderDirectSound(*this, 2 * n, samples ? samples + 2 * done : nullptr);
      done += n;
    } while (done < pairs);
    if (count % 2 != 0 && samples) samples[count - 1] = 0;
  }
  if (seconds > 0.0f) UpdateCpuMeter(LoadPercent(start, frequency, seconds), seconds);
}

bool CSynth::PluginsRun() const {
  // The internal mode first: the list is read only under the audio lock.
  return kn::VstInternalMode() && !m_vstInsts.IsEmpty();
}

void CSynth::RunPlugins(int frames) {
  // The editors' idle calls and the plug-ins' own events run on the
  // user-interface thread (the components' timers), never here.
  for (CInst* vst : m_vstInsts) vst->ProcessAudio(frames);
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
