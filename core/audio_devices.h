// What the engine asks of the audio device layer: the device components
// ("ASIO In", "ASIO Out", "DS Out") and the drivers (the ASIO host and the
// DirectSound stream). The device layer implements these and installs its
// drivers with SetAudioDrivers; the engine calls them from its driver
// switching and block handlers.
#pragma once

class CSoundProcess;
class CSynth;

namespace kn {

// An audio device component as the engine sees it.
class AudioDeviceComponent {
 public:
  virtual ~AudioDeviceComponent() = default;
  // The engine the component belongs to.
  virtual CSynth* DeviceSynth() = 0;
  // The selected device index (the first one of a multiple selection), or a
  // negative value when none is selected.
  virtual int GetSelected() = 0;
  virtual void ClearSelection() = 0;
  // Selects device n.
  virtual void SetDriver(int device) = 0;
  // The sound process of the component's section, or null.
  virtual CSoundProcess* GetSoundProcess() = 0;

  bool HasDevice() { return GetSelected() >= 0; }
};

class AsioInComponent : public AudioDeviceComponent {
 public:
  // Copies the driver's input channels into the component's buffers.
  virtual void ReadInputs(float** inputs, float** outputs, int inputCount, int outputCount,
                          int frames, int samplePosition) = 0;
};

class AsioOutComponent : public AudioDeviceComponent {
 public:
  // Renders one block into the output buffers (zeros while the engine is
  // suspended) and then calls CSynth::CheckVoiceEnds.
  virtual void ProcessBuffer(float** inputs, float** outputs, int inputCount, int outputCount,
                             int frames, int samplePosition) = 0;
  // Compiles the component's section with the engine's current pass id
  // (CSynth::m_nNextId): return at once in both code buffers, the offset
  // pass, a new sound process, both routines, the init routine run once.
  virtual void Compile() = 0;
};

class DirectSoundOutComponent : public AudioDeviceComponent {
 public:
  // Renders count interleaved stereo 16-bit samples and then calls
  // CSynth::CheckVoiceEnds (count / 2).
  virtual void ProcessBuffer(int count, short* samples) = 0;
  // As AsioOutComponent::Compile.
  virtual void Compile() = 0;
};

// The drivers. Start and stop run on the user-interface thread; a stop may
// wait for a callback in progress.
class AudioDrivers {
 public:
  virtual ~AudioDrivers() = default;
  virtual bool AsioStart(int device, int inputs, int outputs, int flags) = 0;
  virtual void AsioStop() = 0;
  virtual double AsioGetSampleRate() = 0;
  virtual int AsioGetBufferSize() = 0;
  virtual int AsioGetMinBufferSize() = 0;
  virtual int AsioGetMaxBufferSize() = 0;
  virtual int AsioGetBufferGranularity() = 0;
  virtual bool InitDirectSound(int device) = 0;
  virtual void StopDirectSound() = 0;
  // The sample rate the DirectSound output plays at while it runs.
  virtual int DirectSoundGetSampleRate() = 0;
  // The engine is going: a driver that serves it stops and forgets it.
  virtual void ReleaseEngine(CSynth* /*synth*/) {}
};

}  // namespace kn

// The "ASIO In" and "ASIO Out" components that the ASIO callback serves: set
// when ASIO starts, cleared when it stops (under the audio lock).
extern kn::AsioInComponent* g_pCurAsioIn;
extern kn::AsioOutComponent* g_pCurAsioOut;

namespace kn {

// Installs the drivers (null: none; every switch then only changes state).
void SetAudioDrivers(AudioDrivers* drivers);
AudioDrivers* GetAudioDrivers();

}  // namespace kn
