// What the engine asks of the components it drives outside the component
// interface: voice allocators, the host voices, wireless outputs, preset
// managers, Key Down and Key Up components and the MIDI In selectors. The component classes
// implement these next to CInst; the engine finds them in its registries.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CSoundProcess;

namespace kn {

// "Midi to Voices" and "Midi to Multi Voice".
class VoiceAllocator {
 public:
  virtual ~VoiceAllocator() = default;
  // Empties the voice vectors and the per-note table.
  virtual void ClearVoiceLists() = 0;
};

// The host program's "Voices" component: the source of the voices a host
// plays through a plug-in build. Its voice ids are the 32-bit addresses of
// its host voice records.
class HostVoices {
 public:
  virtual ~HostVoices() = default;
  // Ends every host voice (part of the engine's KillAllVoices).
  virtual void KillAllVoices() = 0;
  // Binds the host voice `voiceId` to the block and lane that play it; a
  // voice id of no record of this component is ignored.
  virtual void AttachVoice(CSoundProcess* process, int lane, int voiceId) = 0;
  // The counts shown by the status text of "Voices to Poly".
  virtual int HostVoiceCount() const = 0;
  virtual int HostStolenCount() const = 0;
};

// A wireless output.
class WirelessOutput {
 public:
  virtual ~WirelessOutput() = default;
  // Detaches every matched wireless input.
  virtual void UnlinkAll() = 0;
  // Unlinks all, then matches and links the wireless inputs in its scope.
  virtual void Relink() = 0;
  // The number of wireless inputs matched now.
  virtual int MatchedInputCount() const = 0;
};

// A Preset Manager.
class PresetManager {
 public:
  virtual ~PresetManager() = default;
  virtual void RefreshProgramList() = 0;
};

// A Key Down or Key Up component.
class KeyEventComponent {
 public:
  virtual ~KeyEventComponent() = default;
  // Stores the key event and sends it on its outputs.
  virtual void OnKey(UINT key, UINT repeatCount, UINT flags) = 0;
};

// A MIDI In selector; option 0 is "PC Keyboard".
class MidiInSelector {
 public:
  virtual ~MidiInSelector() = default;
  virtual bool IsOptionSelected(int index) = 0;
  // Deselects a selected option, else selects it when available.
  virtual void ToggleOption(int index) = 0;
};

// The "VST Plugin Info" component: defaults of a module's export, each from
// an input (an empty text, or an unlinked input, gives none).
class PluginInfo {
 public:
  virtual ~PluginInfo() = default;
  virtual bool HasType() = 0;
  virtual bool IsEffect() = 0;
  virtual CString GetPluginName() = 0;
  virtual CString GetVendorName() = 0;
  virtual CString GetVersionNumber() = 0;
  virtual CString GetTargetFolder() = 0;
  virtual CString GetFourCharId() = 0;
  virtual bool GetSupportSSE() = 0;
  virtual bool HasSupportSSE() = 0;
};

}  // namespace kn
