// What the schematic window's focus changes ask of the audio and MIDI
// device layer, which installs them. Without them a focus change moves
// only the window's own state.
#pragma once

class CSynth;

namespace kn {

class FocusServices {
 public:
  virtual ~FocusServices() = default;
  // The engine becomes the one the DirectSound and ASIO drivers serve.
  virtual void SetActiveEngine(CSynth* synth) = 0;
  // The engine's MIDI devices are opened for it (a device another engine
  // held is handed over).
  virtual void ReopenMidiDevices(CSynth* synth) = 0;
};

// Installs the services (null removes them); not owned.
void SetFocusServices(FocusServices* services);
FocusServices* GetFocusServices();

}  // namespace kn
