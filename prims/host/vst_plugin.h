// CVSTPlugin: one loaded VST 2 plug-in (its shared object, its effect
// record, the transport it is shown) and VstHostCallback, the host callback
// that every plug-in receives. The owner hears what the plug-in raises
// (display updates, MIDI it sends) through kn::VstPluginOwner; the "VST
// plugin" component is the owner in a design.
//
// Threads: loading, unloading and the dispatcher requests of the user
// interface (names, parameters, chunks, the editor) run on the
// user-interface thread; the audio thread processes and hands over events.
// The host callback runs on whichever thread the plug-in calls it from.
#pragma once

#include <cstdint>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/vst2.h"

namespace kn {

// What a loaded plug-in reaches of its host beyond the answers of the
// callback. Both calls may come on any thread (mostly the audio thread,
// inside processing).
class VstPluginOwner {
 public:
  virtual ~VstPluginOwner() = default;
  // audioMasterUpdateDisplay.
  virtual void PluginUpdateDisplay() = 0;
  // A short MIDI message the plug-in sent: the status's command bits, the
  // channel bits (0 to 15) and the two data bytes (0 to 127).
  virtual void PluginMidiOut(int status, int channel, int data1, int data2) = 0;
};

// The plug-in file `name` inside `folder`, or empty when the name is not a
// plain file name (IsPlainFileName: not empty, "." or "..", no path
// separator) or the folder is empty: plug-ins load only from the folder
// the settings name.
CString PluginFilePath(const CString& folder, const CString& name);

}  // namespace kn

class CVSTPlugin : public CObject {
 public:
  // Result codes of Load.
  static constexpr int kLoaded = 0;
  static constexpr int kNoLibrary = -1;
  static constexpr int kNoEntry = -2;
  static constexpr int kNoEffect = -3;
  // The effect claims more audio inputs or outputs than kMaxChannels.
  static constexpr int kTooManyChannels = -4;
  // The most audio inputs, and the most outputs, a plug-in may have: with
  // a MIDI connector beside them a component's side holds 127 connectors,
  // as many as its connector rows (two grid units apart from row 3) and
  // the stored connector count (one byte) can hold.
  static constexpr int kMaxChannels = 126;

  // Not loaded yet. The plug-in is told `sampleRate` and, as its largest
  // block, `maxBlockFrames`.
  CVSTPlugin(kn::VstPluginOwner* owner, double sampleRate, int maxBlockFrames);
  ~CVSTPlugin() override;
  CVSTPlugin(const CVSTPlugin&) = delete;
  CVSTPlugin& operator=(const CVSTPlugin&) = delete;

  // Loads the shared object at `path`, calls its entry with the host
  // callback, opens the effect and tells it the sample rate and block size.
  // Answers kLoaded, or the failure (the effect is closed again and
  // m_sLoadError says what is wrong). A library that was loaded stays
  // mapped for the life of the process, unloaded or not: a plug-in's
  // toolkit (GTK and the like) leaves its types registered with libraries
  // the process keeps, and would find its code gone at the next load.
  int Load(const CString& path);
  // The effect's dispatcher; 0 without an effect.
  virtual std::intptr_t Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                 float opt);
  // effCanDo with the text: true when the answer is above 0.
  bool CanDo(const char* text);
  bool CanReceiveMidi() { return CanDo("receiveVstMidiEvent"); }
  bool CanSendMidi() { return CanDo("sendVstMidiEvent"); }
  // A new sample rate: the effect is suspended, told and resumed.
  void SetSampleRate(double rate);
  // Hands the plug-in's events (audioMasterProcessEvents) to the owner.
  void ReceiveEvents(const VstEvents* events);

  // Written while loading and unloading (user-interface thread, before the
  // owner publishes the plug-in to the audio thread); read-only otherwise,
  // except m_timeInfo: samplePos belongs to the audio thread, sampleRate
  // changes under the audio lock.
  void* m_hModule = nullptr;
  VstTimeInfo m_timeInfo;
  BYTE m_bLoaded = 0;
  BYTE m_bIsSynth = 0;
  int m_nNumInputs = 0;
  int m_nNumOutputs = 0;
  CString m_sEffectName;
  // Why the last Load failed, in a sentence for the user; empty after a
  // load that succeeded.
  CString m_sLoadError;
  AEffect* m_pEffect = nullptr;
  kn::VstPluginOwner* m_pOwner;
  int m_nMaxBlockFrames;

 private:
  void Unload();
};

// The host callback handed to every plug-in.
std::intptr_t VstHostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                              void* ptr, float opt);
