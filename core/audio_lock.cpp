#include "core/audio_lock.h"

#include <mutex>
#include <utility>

#include "core/audio_devices.h"
#include "core/ui_services.h"
#include "platform/msgbox.h"

void LockAudio() { g_audioMutex.Lock(); }
void UnlockAudio() { g_audioMutex.Unlock(); }
void LockAsioGate() { g_asioGateMutex.Lock(); }
void UnlockAsioGate() { g_asioGateMutex.Unlock(); }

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
