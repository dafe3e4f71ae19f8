// The design inside an exported plug-in: the plug-in header, an engine with
// the module loaded from the container appended to the plug-in's own file,
// and the host's ends wired to the module's connectors. The module's Mono
// (and Stream) inputs are fed by "VST input" components, its Mono outputs
// end in "Mono Out" components, and its MIDI inputs hear the host's MIDI;
// the design's own "VST input" and "Mono Out" components follow as further
// inputs and outputs. The host's audio callback runs the engine's own
// section (the Mono Outs and everything upstream of them) frame by frame.
//
// Threads: Load and the destructor on the host's thread that opens and
// closes the plug-in (the entry lets no other call of the host's in or
// still run while it closes); Process on the host's audio thread; QueueMidi
// on whichever thread hands over events (the queue has its own mutex); the
// parameter, program and sample-rate requests on any host thread. These are
// the threads that enter the design, and each holds the design lock for
// every call: the requests as changes (the audio lock, which brings the
// design lock first, or the design lock alone where the call quiets the
// audio itself), and the block as the host's MIDI sender and the design's
// audio thread at once: it takes the design lock, queued in turn as a
// change, delivers the block's MIDI at its frames, and runs each piece of
// frames marked an audio thread under the audio lock (which is free then:
// every other holder off the audio threads holds the design lock). The lock
// being fair, the sound waits for the call in hand and the changes queued
// ahead of it, never for a run of them. Only QueueMidi and the host-time
// record stay outside the lock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "app/plugin_header.h"
#include "platform/cstring.h"
#include "platform/thunks.h"

class CInst;
class CInstCustom;
class CInstPresetManager;
class CSymbol;
class CSynth;

namespace kn {

class HostMidiSource;
struct HostTimeInfo;

class PluginDesign {
 public:
  // Most MIDI messages kept for one block; later ones wait for the next.
  static constexpr int kMidiQueueLength = 512;
  // The longest piece of a block the engine runs at once (the "VST input"
  // rings and the hosted plug-ins' buffers hold this many frames).
  static constexpr int kMaxPieceFrames = 4096;

  PluginDesign();
  ~PluginDesign();
  PluginDesign(const PluginDesign&) = delete;
  PluginDesign& operator=(const PluginDesign&) = delete;

  // Reads the plug-in entry of the container appended to the file at
  // `path` and loads its design; false (nothing loaded) when the file has
  // no plug-in entry or the entry is damaged.
  bool Load(const CString& path);

  const PluginHeader& Header() const { return m_header; }
  int InputCount() const { return static_cast<int>(m_inputs.size()); }
  int OutputCount() const { return static_cast<int>(m_outputs.size()); }
  bool HearsMidi() const { return !m_midiSources.empty(); }

  void SetSampleRate(float rate);
  // Takes a short MIDI message (status byte with channel, two data bytes)
  // for the frame `delta` of the next block.
  void QueueMidi(int delta, int status, int data1, int data2);
  // Runs `frames` frames: inputs[i] for each input, outputs[i] for each
  // output (written over). Queued MIDI reaches the design at its frame.
  void Process(const float* const* inputs, float* const* outputs, int frames);

  // Host automation and programs, through the module's preset manager.
  int ParameterCount() const;
  void SetParameter(int index, float value);
  float GetParameter(int index);
  CString ParameterText(int index, int which);  // 0 name, 1 display, 2 label
  int ProgramCount() const;
  int CurrentProgram() const;
  void SetProgram(int index);
  CString ProgramName(int index) const;
  CString CurrentProgramName() const;

  // The instance's own transport record, which its design's host-information
  // components read (in the low arena; written by the audio thread before
  // each block, field by field, atomically).
  HostTimeInfo& HostTimeRecord() { return *m_pHostTime; }

 private:
  struct QueuedMidi {
    int delta;
    int status, data1, data2;
  };

  void LoadDesign(CArchive& ar);
  // The engine and everything of it gone (under the lock).
  void CloseEngine();
  void WireHostEnds();
  CInst* AddHostComponent(short type, int x, int y);
  void DeliverMidi(const QueuedMidi& message);
  void RunPiece(const float* const* inputs, float* const* outputs, int offset, int frames);

  PluginHeader m_header;
  HostTimeInfo* m_pHostTime;  // owned; for the life of the instance
  std::unique_ptr<CSynth> m_pSynth;
  CInstCustom* m_pModule = nullptr;  // a child of the engine's top module
  CInstPresetManager* m_pPresets = nullptr;
  // The plug-in's inputs ("VST input") and outputs ("Mono Out"), in order.
  std::vector<CInst*> m_inputs;
  std::vector<CInst*> m_outputs;
  std::unique_ptr<CSymbol> m_pMidiSymbol;
  std::vector<HostMidiSource*> m_midiSources;  // children of the top module

  std::mutex m_midiMutex;  // guards m_midiQueue
  std::vector<QueuedMidi> m_midiQueue;
  std::vector<QueuedMidi> m_block;  // the block's messages (audio thread)
  std::vector<FrameCopy> m_copies;  // the piece's output copies, one per output (audio thread)
};

}  // namespace kn
