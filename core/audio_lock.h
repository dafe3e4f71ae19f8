// The process-wide audio lock and the ASIO gate, and the process-wide audio
// state (which driver runs).
//
// The audio lock (g_audioMutex) is re-entrant per thread. It is held by the
// ASIO buffer thread and by the DirectSound callback for each whole block,
// by the voice-end check, and by every change that the audio thread must
// not see half done. The ASIO gate is always taken before
// the audio lock. A thread that is not an audio thread takes the design
// lock (core/design_lock.h) before its outermost hold of the audio lock and
// lets go of it with that hold: such a change is one that no thread sending
// into the design may see half done either. An audio thread (one inside a
// block, or holding the ASIO gate) takes the audio lock alone.
#pragma once

#include <atomic>

#include "core/statics.h"

class CSynth;

void LockAudio();
void UnlockAudio();
// An audio thread's wait for the audio lock at the start of a block: at
// most timeoutMs, and without the design lock; true when taken (UnlockAudio
// releases it).
bool TryLockAudio(DWORD timeoutMs);
void LockAsioGate();
void UnlockAsioGate();

namespace kn {

// True while the calling thread holds the audio lock or the ASIO gate (each
// thread counts its own holds).
bool AudioLockHeldHere();

// The audio lock for a scope.
class AudioLock {
 public:
  AudioLock() { LockAudio(); }
  ~AudioLock() { UnlockAudio(); }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
};

// The ASIO gate for a scope.
class AsioGate {
 public:
  AsioGate() { LockAsioGate(); }
  ~AsioGate() { UnlockAsioGate(); }
  AsioGate(const AsioGate&) = delete;
  AsioGate& operator=(const AsioGate&) = delete;
};

enum AudioState : int { kAudioNone = 0, kAudioDirectSound = 1, kAudioAsio = 2 };

// Which driver runs. Changed only under the audio lock.
AudioState GetAudioState();
void SetAudioState(AudioState state);

// Raised while a driver is being stopped: buffers asked for meanwhile are
// filled with silence without taking the audio lock, so a driver stop that
// waits for its running callback cannot wait on a thread that waits on us.
bool AudioStopping();

// The hidden internal mode of hosted plug-ins (the settings' "Internal"
// value equal to "Internal Key"): every audio block then runs each listed
// plug-in's ProcessAudio. Read from the settings at the first question;
// LoadVstInternalMode reads them again, SetVstInternalMode overrides them.
void SetVstInternalMode(bool on);
void LoadVstInternalMode();
bool VstInternalMode();

// The engine whose output a running driver serves, or null.
CSynth* GetAudioOwner();

}  // namespace kn
