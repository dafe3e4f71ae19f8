// RunnerAsioOut: an "ASIO Out" device component that plays the section of
// an offline runner through the ASIO host, so that a design built in a
// runner can be heard through a driver (the JACK driver, or the offline
// driver writing a WAV file) exactly as the runner renders it.
#pragma once

#include <algorithm>

#include "core/audio_devices.h"
#include "core/synth.h"
#include "devices/offline_runner.h"

namespace kn {

class RunnerAsioOut : public AsioOutComponent {
 public:
  explicit RunnerAsioOut(OfflineRunner& runner, int device = 0) : m_runner(runner), m_selected(device) {}

  CSynth* DeviceSynth() override { return &m_runner.Synth(); }
  int GetSelected() override { return m_selected; }
  void ClearSelection() override { m_selected = -1; }
  void SetDriver(int device) override { m_selected = device; }
  CSoundProcess* GetSoundProcess() override { return m_runner.Driver().GetSoundProcess(); }

  // Audio thread, under the gate and the audio lock of the host's block.
  void ProcessBuffer(float** /*inputs*/, float** outputs, int /*inputCount*/, int outputCount, int frames,
                     int /*samplePosition*/) override {
    if (m_runner.Synth().m_bSuspended.load()) {
      for (int c = 0; c < outputCount; ++c) std::fill_n(outputs[c], frames, 0.0f);
    } else {
      m_runner.Driver().RunBlock(frames, outputs, outputCount);
    }
    m_runner.Synth().CheckVoiceEnds(frames);
  }
  // The engine's recompile (under the audio lock): the runner's section
  // with the engine's current pass id.
  void Compile() override { m_runner.Driver().Compile(); }

 private:
  OfflineRunner& m_runner;
  int m_selected;  // user-interface thread
};

}  // namespace kn
