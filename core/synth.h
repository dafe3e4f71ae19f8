// The core library (core/): the component base and its operation table,
// connectors, links, the container half of a module, the class registry,
// tables, section code and the engine (CSynth) with its block handlers. It
// includes platform/, platform/draw/ and asm/. Threads: the user-interface,
// audio and MIDI-input threads all enter it; each operation of the
// component interface names the threads that may call it (the THREAD column
// of core/inst_ops.h), changes the audio thread must not see half done take
// the audio lock (core/audio_lock.h), and each shared field states its rule.
//
// CSynth: the engine object, one per document. It owns the top container
// module (and through it the loaded design), the engine's two code buffers
// and its own sound process, the bitmap store of the design, and the
// registries in which special components enter themselves. It holds the
// sample rate, the pass and event id counter, the repaint path to the panel
// window, the flags that hold off recompilation and repaints, and the CPU
// meter. Audio switching and the block handlers are in core/synth_audio.cpp.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <vector>

#include "core/audio_devices.h"
#include "core/bitmap_store.h"
#include "core/draw_fwd.h"
#include "core/module_view.h"
#include "core/registry.h"
#include "core/ui_services.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CCode;
class CInst;
class CInstContainer;
class CProgressCounter;
class CWnd;
class CSoundProcess;

namespace kn {
class CodeBuffer;
struct StageOutputs;
}  // namespace kn

using CInstList = std::list<CInst*>;
using CInstVector = std::vector<CInst*>;

class CSynth : public CObject {
 public:
  // Builds the engine: tables, its own sound process, the code buffers and
  // the top container module; joins g_synths.
  CSynth();
  ~CSynth() override;
  CSynth(const CSynth&) = delete;
  CSynth& operator=(const CSynth&) = delete;

  static constexpr int kCodeBufferSize = 100000;
  static constexpr int kMidiDevices = 100;

  // The version of the module stream that this program writes.
  static short GetSchematicVersion() { return 100; }
  // Frees the wavetable banks and the sine and cosine tables (program exit).
  static void FreeTables();

  // --- Design and view ------------------------------------------------------
  void CreateTopContainer();
  void SetModifiedFlag(BYTE value);
  // Takes the platform mouse capture for the panel window; nothing without
  // a window. User-interface thread.
  void CaptureMouse();
  // True while the panel window has the keyboard focus; false without one.
  bool PanelHasKeyboardFocus();
  // Makes the module the shown one: the module shown so far rebuilds its
  // connectors, tells its children that the view leaves them and closes
  // their windows; the new one opens its children's windows for the window
  // at the zoom and view position (x, y) and tells them that the view
  // enters. Showing the top container forgets where the view came from.
  // User-interface thread; nothing for a null module.
  void ShowModule(CInstContainer* module, CWnd* window, float zoom, int x, int y);
  // As ShowModule, for the module the reference component shows; the
  // reference is remembered as the place the view came from. Nothing when it
  // shows no module.
  void ShowModuleOf(CInst* reference, CWnd* window, float zoom, int x, int y);
  // The shown module's children open their windows; nothing without one.
  void OpenCurrentModuleWindows(CWnd* window, float zoom, int x, int y);
  // Repaint requests; see the source for when they are dropped.
  void InvalidateInst(CInst* inst, bool hasRect, int left, int top, int right, int bottom,
                      bool navigator);
  // Repaints the component when its module is the shown one. Which module is
  // shown is the user-interface thread's to read: asked on another thread,
  // the question goes to that thread with the repaint.
  void RepaintIfShown(CInst* inst);
  // Repaints the region (in the grid units of the component's frame, from
  // its grid position) in the pixels of the component's parent module: its
  // bounds times the parent's zoom less its view origin, truncated, two
  // pixels wider and taller; the navigator follows. Nothing without a
  // window, a component or a region.
  void InvalidateInstRegion(CInst* inst, Gdiplus::Region* region);
  // Zeroes the record and fills it: the module tree's counts (modules,
  // primitives, links, synced modules, as asked) and, with wireless, the
  // matched inputs of every wireless output.
  void GetSchematicStats(kn::SchematicStats& record, bool modules, bool primitives, bool links, bool wireless,
                         bool synced);
  CString GetBaseFolder();
  // A new module sync id, 1 to 65534; 0 when every id is in use.
  short NewModuleId();
  // Every "After Load" component sends a trigger with a new id on output 0.
  void TriggerAfterLoad();

  // A lane of a voice block has ended (audio thread): the block's voice
  // source is told `VoiceFinished` with the voice id on the user-interface
  // thread, unless the engine or the source has gone by then.
  void PostVoiceFinished(CInst* source, int voiceId);

  // --- Sample rate ----------------------------------------------------------
  double GetSampleRate() const { return m_nSampleRate; }
  bool UpdateSampleRate(bool force);
  // Makes `rate` the engine's sample rate and tells the components that
  // follow it (a plug-in's host gives its rate this way).
  void SetSampleRate(int rate);
  // The driver reports a new rate: shown and applied on the user-interface
  // thread.
  void AllSampleRateChanged(double rate);

  // --- Registries -----------------------------------------------------------
  void AddVoiceSource(CInst* inst);
  void RemoveVoiceSource(CInst* inst);
  void AddPolyToMono(CInst* inst);
  void RemovePolyToMono(CInst* inst);
  void AddKeyDownInst(CInst* inst);
  void RemoveKeyDownInst(CInst* inst);
  void AddKeyUpInst(CInst* inst);
  void RemoveKeyUpInst(CInst* inst);
  void AddMonoToFloat(CInst* inst);
  void RemoveMonoToFloat(CInst* inst);
  void AddMonoToGraph(CInst* inst);
  void RemoveMonoToGraph(CInst* inst);
  void AddDebugInst(CInst* inst);
  void RemoveDebugInst(CInst* inst);
  void AddVst(CInst* inst);
  void RemoveVst(CInst* inst);
  void RemovePolyDisplay(CInst* inst);
  void AddActiveProcess(CSoundProcess* process);
  void RemoveActiveProcess(CSoundProcess* process);
  void AddVstIn(CInst* inst);
  bool RemoveVstIn(CInst* inst);
  void AddMonoExtOut(CInst* inst);
  bool RemoveMonoExtOut(CInst* inst);
  bool AddSamplePosInst(CInst* inst);
  bool RemoveSamplePosInst(CInst* inst);
  bool AddSampleRateInst(CInst* inst);
  bool RemoveSampleRateInst(CInst* inst);
  bool AddPresetManager(CInst* inst);
  bool RemovePresetManager(CInst* inst);

  // --- Passes over registries -------------------------------------------------
  // Every Sample Position reads the running block's position anew; called
  // under the audio lock whenever the running block may have changed (a
  // compile, a driver started or stopped, an output component gone).
  void UpdateSamplePosInsts();
  void CompileMonoToFloats(int id, CCode* code, const kn::StageOutputs& out);
  void CompileMonoToGraphs(int id, CCode* code, const kn::StageOutputs& out);
  void AllocateMonoToFloatOffsets(int id, int* offsets);
  void InitMonoToFloatData(int id, CSoundProcess* process, int lane);
  void AllocateMonoToGraphOffsets(int id, int* offsets);
  void InitMonoToGraphData(int id, CSoundProcess* process, int lane);
  // Host notifications: no embedding host in a standalone program, so
  // none of them has an effect. The MIDI ones take a short message (status,
  // channel 1 to 16, two data bytes) or a system-exclusive message's bytes.
  void HostProgramChanged(int) {}
  void HostSendMidi(int /*status*/, int /*channel*/, int /*data1*/, int /*data2*/) {}
  void HostParameterChanged(int, float) {}
  void TPHostSendMidi(int /*status*/, int /*channel*/, int /*data1*/, int /*data2*/) {}
  void TPHostSendSysEx(const BYTE* /*data*/, int /*length*/) {}

  // --- Recompilation (core/recompile.cpp) --------------------------------------
  // Rebuilds the stream code: the running audio output's sections, else the
  // engine's own section. Nothing (0) while m_bNoRecompile is set.
  int Recompile(bool releaseVoices);
  void RecompileOutputs(bool releaseVoices);
  // The two poly passes of every recompile: the poly sections' offsets, laid
  // out one after the other from the first component offset (before the
  // outputs compile), and the voice sources' compile of their sections
  // (after), with the data block of the section that runs them.
  void AllocatePolyToMonoOffsets(int id);
  void CompileVoiceSources(int id, BYTE* data);
  void CompileExtraOutputs(bool releaseVoices);
  // Rebuilds the engine's own routines after a relink, once per pass id.
  void RelinkExtraOutputs(int passId);
  void ClearAudio();
  void UpdateAfterChange(bool clearAudio, bool relinkWireless, bool resetShown);
  void RelinkWireless();
  void RefreshPresetManagers();

  // --- MIDI and the PC keyboard (core/midi_routing.cpp, core/pc_keyboard.cpp) --
  void RouteMidiIn(short device, short status, short channel, short data1, short data2);
  void RouteMidiInLong(short device, const BYTE* data, int length, int ignored);
  void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
  void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
  void TogglePcKeyboard();
  bool HasPcKeyboard() const { return m_pPcKeyboardSelector != nullptr; }

  // --- Audio (core/synth_audio.cpp) -------------------------------------------
  bool HasAsioDevice();
  bool HasDirectSoundDevice();
  int GetAsioDevice();
  int GetDirectSoundDevice();
  int GetAsioBufferSize();
  int GetAsioMinBufferSize();
  int GetAsioMaxBufferSize();
  int GetAsioBufferGranularity();
  CSoundProcess* GetActiveSoundProcess();
  void StartAsio(bool preferInput);
  int StartDirectSound();
  void StopAsio(bool clearSelection);
  void StopDirectSound(bool clearSelection);
  void KillAllVoices();
  // Block handlers, called on the drivers' threads. ProcessAsioBlock serves
  // the current "ASIO Out"; the caller holds the ASIO gate and the audio lock
  // (AsioBufferSwitch takes them).
  static int ProcessAsioBlock(float** inputs, float** outputs, int inputCount, int outputCount,
                              int frames, int samplePosition);
  static void AsioBufferSwitch(float** inputs, float** outputs, int inputCount, int outputCount,
                               int frames, int samplePosition);
  void ProcessDirectSoundBlock(int count, short* samples);
  void CheckVoiceEnds(int frames);
  // Hosted plug-ins: the most frames one is handed at once (its buffers
  // hold this many; the block handlers and the offline runner run a longer
  // block in pieces), whether the block handlers run them (the internal
  // mode, and a plug-in listed; asked under the audio lock), and the run of every listed plug-in's
  // ProcessAudio for one block or piece, in list order (audio thread, under
  // the audio lock).
  static constexpr int kMaxPluginFrames = 4096;
  bool PluginsRun() const;
  void RunPlugins(int frames);
  void UpdateCpuMeter(float load, float seconds);

  // --- Design and view fields -------------------------------------------------
  // Thread rule: the user-interface thread writes and reads these; the design
  // tree changes under the audio lock while the engine runs (see
  // CInstCustomContents), the pointers themselves have no guard.
  // The top container, owned; made by the module class (core/component_registry.h),
  // null while no module class is registered.
  CInstContainer* m_pRootModule = nullptr;
  CInstContainer* m_pCurrentModule = nullptr;
  CInst* m_pShownFrom = nullptr;
  int m_nShownIndex = -1;
  kn::SchematicView* m_pSchematicWnd = nullptr;
  kn::CustomDialogView* m_pCustomDlg = nullptr;
  // The document, told of modifications.
  class Document {
   public:
    virtual ~Document() = default;
    virtual void SetModifiedFlag(bool modified) = 0;
  };
  Document* m_pDoc = nullptr;
  BYTE m_bModified = 0;
  // The module whose panel is handling a press or double click on its body;
  // null at every other time.
  CInstContainer* m_pPressedModule = nullptr;
  CProgressCounter* m_pProgress = nullptr;
  // The components that hold a mouse capture, in the order they took it
  // (the panel drag primitives add themselves at the press and remove every
  // entry of themselves at the end), and the one that holds the engine's
  // capture, the panel mouse drag (null while none is held). User-interface
  // thread only.
  std::vector<CInst*> m_captureInsts;
  CInst* m_pCaptureOwner = nullptr;
  // Locks the schematic (no editing, hit tests find modules only); nothing in
  // this program sets it. User-interface thread only.
  BYTE m_bLocked = 0;
  // Set by the schematic window around the overlays of a selection drag, so
  // that front-panel roots keep their cached pictures. User-interface thread.
  BYTE m_bDragPainting = 0;
  // Set while a schematic window tears its history down. User-interface thread.
  BYTE m_bTearingDown = 0;
  CString m_sFilePath;

  // --- Counters and flags -----------------------------------------------------
  // Thread rule: the atomics are shared with the audio and MIDI threads; the
  // plain flags and counters belong to the user-interface thread (compiles,
  // loading, repaint requests) and have no guard.
  // Pass and event ids: handed out by CInst::NewEventId; ids are only
  // compared for equality. Atomic because the MIDI thread starts passes too.
  std::atomic<int> m_nNextId{0};
  // Trigger sends over outputs with two or more links now in progress.
  std::atomic<int> m_nFanOutCount{0};
  // Set when a propagation along the design's links has been cut and said
  // (core/link_guard.h), so that it is said once; any event thread.
  std::atomic<bool> m_bLinkCutSaid{false};
  BYTE m_bLinkLoopChanged = 0;
  // While set, the block handlers render silence; read by the audio threads.
  std::atomic<BYTE> m_bSuspended{0};
  BYTE m_bNoRecompile = 0;
  BYTE m_bNoUpdate = 0;
  // While non-zero, repaint requests are dropped.
  int m_nBusy = 0;
  // Set first thing by the destructor.
  BYTE m_bClosing = 0;
  BYTE m_bDebug = 0;
  WORD m_nNextModuleId = 1;  // sync ids 1 to 65534
  BYTE m_bModuleIdsWrapped = 0;
  int m_nLastRelinkPass = -1;

  // --- Audio fields -----------------------------------------------------------
  // Thread rule: the devices, the sound process and the code buffers change on
  // the user-interface thread under the audio lock, which the block handlers
  // hold while they use them. m_nSampleRate is written on the user-interface
  // thread under the audio lock (UpdateSampleRate, one aligned store) and read
  // by the ASIO block under the lock and by the DirectSound block before it; m_nHostSamplePos by the block handler. The CPU
  // meter's sums belong to the block handler, which publishes m_fCpuLoad.
  int m_nSampleRate = 44100;
  kn::AsioInComponent* m_pInstAsioIn = nullptr;
  kn::AsioOutComponent* m_pInstAsioOut = nullptr;
  kn::DirectSoundOutComponent* m_pInstDirectSoundOut = nullptr;
  // The host endpoints "Audio Output", "Audio Input" and "Voices" (used
  // when the program runs inside a host); written under the audio lock.
  CInst* m_pInstTPOut = nullptr;
  CInst* m_pInstTPIn = nullptr;
  CInst* m_pInstTPVoices = nullptr;
  CSoundProcess* m_pSoundProcess = nullptr;  // owned
  int m_nHostSamplePos = 0;
  std::unique_ptr<kn::CodeBuffer> m_pCodeBuffer;
  std::unique_ptr<kn::CodeBuffer> m_pCodeBuffer2;
  kn::Registry<CSoundProcess, kn::AudioLocked> m_activeProcesses;
  float m_fCpuAverage = 0.0f;
  float m_fCpuTime = 0.0f;
  int m_nCpuBlocks = 0;
  std::atomic<float> m_fCpuLoad{-1.0f};

  // --- MIDI and keyboard ------------------------------------------------------
  // Thread rule: the device tables are written on the user-interface thread
  // and read by the MIDI routing with no guard (each cell is one pointer,
  // replaced whole); the key state belongs to the user-interface thread.
  CInst* m_midiInInsts[kMidiDevices] = {};
  CInst* m_midiOutInsts[kMidiDevices] = {};
  CInst* m_pInstPcKeyboard = nullptr;
  CInst* m_pPcKeyboardSelector = nullptr;
  // The "XLeft Out" and "XRight Out" components (one each, null when none):
  // set on the user-interface thread, cleared under the audio lock.
  CInst* m_pLeftOut = nullptr;
  CInst* m_pRightOut = nullptr;
  BYTE m_keyDown[256] = {};

  // --- Registries -------------------------------------------------------------
  // Each registry's type says who may change it (core/registry.h): the ones
  // the audio thread reads are AudioLocked, the rest live on the
  // user-interface thread.
  using UiRegistry = kn::Registry<CInst, kn::UiThreadOnly>;
  using AudioRegistry = kn::Registry<CInst, kn::AudioLocked>;
  UiRegistry m_voiceAllocators;
  UiRegistry m_presetManagers;
  UiRegistry m_wirelessOuts;
  UiRegistry m_debugInsts;
  UiRegistry m_afterLoadInsts;
  UiRegistry m_monoToFloats;
  UiRegistry m_monoToGraphs;
  UiRegistry m_keyUpInsts;
  UiRegistry m_keyDownInsts;
  AudioRegistry m_polyDisplays;
  AudioRegistry m_vstInsts;
  AudioRegistry m_voiceSources;
  UiRegistry m_polyToMonos;
  UiRegistry m_samplePosInsts;
  UiRegistry m_sampleRateInsts;
  // The "VST Editor Open" components, and the editor state they answer: the
  // engine's editor counts as open from its construction (a host
  // integration would change it). User-interface thread.
  UiRegistry m_editorOpenInsts;
  BYTE m_bEditorOpen = 1;
  AudioRegistry m_vstInInsts;
  AudioRegistry m_monoExtOuts;
  // Written by the compile (user-interface thread, under the audio lock).
  std::vector<float*> m_monoExtOutAddrs;

  // --- Other members ----------------------------------------------------------
  CBitmapStore m_bitmapStore;
  CInst* m_pExportInst = nullptr;
  CString m_sExportPath;
  BYTE m_bExporting = 0;
  // Set while an export writes a design whose code components store their
  // code for the other kind of processor too ("Save SSE with plugin").
  BYTE m_bSaveCompiledCode = 0;
  BYTE m_nExportOption = 0;
  BYTE m_bBitmapsByStore = 1;
  // The callback of a host that runs the program as a plug-in, with its
  // context: called with (context, code, value), code 10 when a module is
  // loaded, 2 after the presets are rebuilt. Null in this program.
  using HostCallback = void (*)(void* context, int code, int value);
  HostCallback m_pfnHostCallback2 = nullptr;
  void* m_pHostContext2 = nullptr;

 private:
  void InvalidateOnUiThread(CInst* inst, bool hasRect, const CRect& rect, bool navigator);
  bool ModuleTreeHasSyncId(short id);
};

// Every engine of the process.
extern CObArray g_synths;
// 1 when the processor has SSE2; written by every engine constructor.
extern BYTE g_bHasSSE2;
