// The "VST plugin" component (type 140): hosts one VST 2 plug-in inside a
// design. It loads the plug-in's shared object from the plug-ins folder,
// makes connectors for the plug-in's audio channels and MIDI, moves audio
// between the compiled stream code and the plug-in through buffers of
// kBufferFrames floats, queues MIDI for the plug-in, passes on the MIDI the
// plug-in sends, answers the VST parameter components, and stores the
// plug-in's state with the design: its chunk, or for a plug-in without
// chunks its parameter values (vst_parameter_record.h). The editor window, the choice
// dialog and the body are in inst_vst2_body.cpp and vst_dialogs.*.
//
// Per block: the engine calls ProcessAudio before the compiled code runs
// (the internal mode only); the plug-in reads the input samples the code
// stored during the previous block and writes the samples the code reads
// during this one. The code keeps its place in m_nRingPos.
//
// Threads: loading, saving, drawing, the mouse, the parameter requests and
// everything the plug-in raised (its MIDI, display updates, the editor's
// idle calls, delivered by a user-interface timer) run on the
// user-interface thread; ProcessAudio runs on the audio thread under the
// audio lock; MIDI arrives on the thread that delivers it. See each field.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/synth.h"
#include "prims/host/vst_dialogs.h"
#include "prims/host/vst_plugin.h"
#include "stream/dyn_base2.h"

// What R2L_GetVstParamInfo answers: one parameter of the plug-in.
struct VstParamInfo {
  float m_fValue = 0.0f;
  CString m_sName;
  CString m_sLabel;
  CString m_sDisplay;
};

class CInstVst2 : public CInstDynBase2, public kn::VstPluginOwner {
 public:
  static constexpr short kType = 140;
  static constexpr int kBufferFrames = CSynth::kMaxPluginFrames;
  static constexpr int kMaxQueuedEvents = 64;
  // Plug-in MIDI held for the user-interface thread at most.
  static constexpr int kMaxOutgoingEvents = 256;
  // How often the user-interface timer delivers what the plug-in raised.
  static constexpr UINT kDeliveryMs = 10;

  CInstVst2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstVst2() override;

  // ---- overrides of the component interface ----
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void ProcessAudio(int frames) override;
  int R2L_GetInt(int id, int k) override;
  bool R2L_GetVstCanDo(int id, CString query, int k) override;
  void* R2L_GetVstParamInfo(int id, int parameter, int k) override;
  void R2L_WalkStream(int id, CObArray* list, int k) override;
  void L2R_MidiEvent(int id, MidiMessage* msg, int k) override;
  CString GetName() override;
  CString GetHelpText() override;
  void IdleTick() override;
  void SampleRateChanged() override;

  // ---- the plug-in ----
  // Loads the plug-in file `name` of the plug-ins folder (Plugins Folder
  // in the settings) unless one is loaded or the stored one is missing:
  // connectors, buffers, code, the editor window. False when it could not
  // be loaded; nothing has changed then and nothing is shown, and
  // m_sLoadError says what is wrong with the file (empty when a plug-in
  // is loaded or missing already).
  bool LoadPlugin(const CString& name);
  // Shows why the plug-in `name` could not be loaded (m_sLoadError), once.
  void ReportLoadFailure(const CString& name);
  // audioMasterUpdateDisplay, on the user-interface thread.
  void UpdateDisplay();
  // Sends a message the plug-in produced out of the MIDI output (channel
  // 0 to 15 as the plug-in gave it); nothing without a MIDI output.
  void ReceiveMidiFromPlugin(int status, int channel, int data1, int data2);
  // The queue of MIDI for the plug-in: at most kMaxQueuedEvents, handed
  // over at the start of the next block. Any thread.
  void QueueMidiEvent(int status, int data1, int data2);
  // Audio thread.
  void FlushMidiEvents();
  // Delivers, on the user-interface thread, what the plug-in raised on
  // other threads (its MIDI, display updates) and idles its editor. The
  // component's timer runs it; without a window layer the caller does.
  void DeliverPluginEvents();
  // The number of events queued for the plug-in (for the tests).
  int QueuedEvents();

  // ---- the body (inst_vst2_body.cpp) ----
  void OpenEditor();
  void DrawCaption(float gx, float gy, Gdiplus::Graphics* g, float zoom);

  // kn::VstPluginOwner: both may come on the audio thread; they are held
  // for DeliverPluginEvents.
  void PluginUpdateDisplay() override;
  void PluginMidiOut(int status, int channel, int data1, int data2) override;

  // Written on the user-interface thread under the audio lock (LoadPlugin,
  // the destructor); the audio thread reads it in ProcessAudio.
  CVSTPlugin* m_pPlugin = nullptr;
  // User-interface thread only.
  float m_fBodyWidth = 10.0f;
  float m_fBodyHeight = 6.0f;
  CDlgVstGui m_dlgEditor;
  BYTE m_bEditorCreated = 0;
  // The queue for the plug-in, guarded by m_queueLock; the audio thread
  // hands m_handedEvents over (they stay valid until the next block). The
  // count is written under the lock only; the audio thread reads it
  // without the lock to pass over an empty queue.
  std::mutex m_queueLock;
  std::atomic<int> m_nQueuedEvents{0};
  VstMidiEvent m_midiEvents[kMaxQueuedEvents] = {};
  VstMidiEvent m_handedEvents[kMaxQueuedEvents] = {};
  VstEventsOf<kMaxQueuedEvents> m_events;
  // The buffers (kBufferFrames floats each, in the low arena: the compiled
  // code holds their addresses) and their pointer arrays. Made by LoadPlugin
  // before the plug-in is published, freed by the destructor.
  std::vector<float*> m_ppOutBuffers;
  std::vector<float*> m_ppInBuffers;
  int m_nNumOutputs = 0;
  int m_nNumInputs = 0;
  // Read and advanced by the compiled code, reset by ProcessAudio: the
  // audio thread only.
  std::int32_t m_nRingPos = 0;
  // User-interface thread only.
  CString m_sPluginName;
  std::unique_ptr<VstParamInfo> m_pParamInfo;
  int m_nWalkId = -1;
  CString m_sCaption = "Load plugin...";
  BYTE m_bPluginMissing = 0;
  // Why the last LoadPlugin failed; empty after a load. A refused choice
  // shows it (ReportLoadFailure); a plug-in missing at a restore keeps the
  // message that asks for the file.
  CString m_sLoadError;
  int m_nMidiOutIndex = -1;
  BYTE* m_pChunk = nullptr;
  DWORD m_nChunkSize = 0;
  // Connector counts a missing plug-in was restored with, written back as
  // they were.
  BYTE m_nStoredInputs = 0;
  BYTE m_nStoredOutputs = 0;
  int m_nUpdateCount = 0;

 private:
  struct OutgoingMidi {
    int status, channel, data1, data2;
  };
  void FreeChunk();
  void AddConnectors(bool midiIn, bool midiOut);
  void AddPlaceholders(int inputs, int outputs);
  CString BuildCodeText() const;
  void StartDeliveryTimer();
  void StopDeliveryTimer();

  // What the plug-in raised for the user-interface thread, guarded by
  // m_outgoingLock.
  std::mutex m_outgoingLock;
  std::vector<OutgoingMidi> m_outgoing;
  std::atomic<int> m_nPendingUpdates{0};
  // The delivery timer (user-interface thread); 0 while none runs.
  UINT_PTR m_nDeliveryTimer = 0;
};

namespace kn {

// Registers the "VST plugin" component and the VST parameter components.
void RegisterVstClasses();

}  // namespace kn
