#include "core/audio_lock.h"

#include <mutex>
#include <utility>

#include "core/audio_devices.h"
#include "core/design_lock.h"
#include "core/ui_services.h"
#include "platform/msgbox.h"
#include "platform/thread_role.h"

namespace {

// The calling thread's holds of the audio lock and of the ASIO gate, and
// whether its outermost hold of the audio lock took the design lock; each
// thread its own.
thread_local int t_nAudioHolds = 0;
thread_local int t_nGateHolds = 0;
thread_local bool t_bDesignWithAudio = false;

// An audio thread takes the audio lock alone: inside a block, or holding
// the ASIO gate, which the block handlers take first.
bool OnAudioThread() { return t_nGateHolds > 0 || kn::CurrentThreadRole() == kn::ThreadRole::kAudio; }

}  // namespace

void LockAudio() {
  if (t_nAudioHolds == 0 && !OnAudioThread()) {
    kn::TheDesignMutex().lock();
    t_bDesignWithAudio = true;
  }
  g_audioMutex.Lock();
  ++t_nAudioHolds;
}
void UnlockAudio() {
  --t_nAudioHolds;
  g_audioMutex.Unlock();
  if (t_nAudioHolds == 0 && t_bDesignWithAudio) {
    t_bDesignWithAudio = false;
    kn::TheDesignMutex().unlock();
  }
}
bool TryLockAudio(DWORD timeoutMs) {
  if (!g_audioMutex.Lock(timeoutMs)) return false;
  ++t_nAudioHolds;
  return true;
}
void LockAsioGate() {
  g_asioGateMutex.Lock();
  ++t_nGateHolds;
}
void UnlockAsioGate() {
  --t_nGateHolds;
  g_asioGateMutex.Unlock();
}

namespace {

std::atomic<int> g_audioState{kn::kAudioNone};
std::atomic<kn::AudioDrivers*> g_drivers{nullptr};

struct UiPosterSlot {
  std::mutex mutex;
  kn::UiPoster poster;
};

UiPosterSlot& PosterSlot() {
  static UiPosterSlot slot;
  return slot;
}

}  // namespace

namespace kn {

bool AudioLockHeldHere() { return t_nAudioHolds > 0 || t_nGateHolds > 0; }

AudioState GetAudioState() { return static_cast<AudioState>(g_audioState.load()); }
void SetAudioState(AudioState state) { g_audioState.store(state); }

void SetAudioDrivers(AudioDrivers* drivers) { g_drivers.store(drivers); }
AudioDrivers* GetAudioDrivers() { return g_drivers.load(); }

UiPoster SetUiPoster(UiPoster poster) {
  UiPosterSlot& slot = PosterSlot();
  std::lock_guard lock(slot.mutex);
  return std::exchange(slot.poster, std::move(poster));
}

bool OnUiThreadOrNone() {
  // Tests and tools without a window layer run everything on one thread
  // that nobody marked.
  return IsUiThread() || !IsUiThreadKnown();
}

bool RunOnUiThread(UiTask task) {
  if (OnUiThreadOrNone()) {
    task();
    return true;
  }
  return PostToUiThread(std::move(task));
}

bool PostToUiThread(UiTask task) {
  UiPoster poster;
  {
    UiPosterSlot& slot = PosterSlot();
    std::lock_guard lock(slot.mutex);
    poster = slot.poster;
  }
  if (!poster) return false;
  poster(std::move(task));
  return true;
}

}  // namespace kn
