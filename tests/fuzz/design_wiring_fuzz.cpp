// Fuzz target of a design's wiring: the input is a recipe
// (tests/fuzz/design_wiring_recipe.h) that builds a design of components of
// every creatable type in nested modules, links them into any shape (self-
// loops, an output twice into one input, fan-outs, rings inside a module and
// across modules, wireless pairs), sends values, triggers, MIDI and
// requests into it, compiles its stream sections and renders some blocks
// offline, deletes components and links and compiles again. It plays
// notes into voice components and renders them, draws panels and presses
// and asks them with the mouse, rebuilds presets, delivers MIDI through the
// engine's routing, relinks and renders, saves a module to the module
// stream and loads it back as the program loads a design, makes components
// from stored fields, types into them, deletes, undoes and moves with the
// editor's own steps, saves and loads the whole design into a fresh engine
// and closes it. It builds modules that hold senders (a Note Event sending
// without pause, a MIDI In, a MIDI Out, a Timer) and takes them out as the
// editor does; the window thread paints, saves, copies and exports while
// the threads send. The promise checked: however the design is wired and
// whatever its threads do meanwhile, no event, request, edit, compile,
// render, load or close crashes or hangs, nothing the design made outlives
// it, and nothing inside what was taken out of the design sends or
// receives any more.
//
// The threads are the program's: the fuzzer's thread is the window thread
// (marked so, with a queue of the work other threads hand it, run between
// steps as the window's loop would); the MIDI input thread delivers through
// the device's receiver, once a step's worth or on and on across the
// following steps; a Note Event runs its own thread for as long as it lives;
// an audio thread renders blocks under the audio lock as a driver's thread
// does. The window thread edits as the editor does, under the editor's lock
// (kn::DesignChange) and with nothing of its own around it, so that what the
// threads meet is what they meet in the program. Not reached: devices,
// files, dialogs and the window object itself (its repaint requests, its
// controls and pointer; its picture is painted through its model, the
// editor's shown module); the device layer of MIDI is stood in for by a
// receiver of device 0, a "MIDI In" class bound to it and a "MIDI Out"
// class bound to device 0's output.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/audio_lock.h"
#include "core/component_registry.h"
#include "core/conn_kinds.h"
#include "core/design_lock.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/midi_message.h"
#include "core/mouse_msg.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "devices/midi_devices.h"
#include "devices/offline_runner.h"
#include "editing/component_actions.h"
#include "editing/design_change.h"
#include "editing/inst_handle.h"
#include "editing/undo_stack.h"
#include "editing/value_actions.h"
#include "lang/code_component.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/panel_root.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/archive.h"
#include "platform/draw/gdiplus.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/thread_role.h"
#include "platform/ui/event_gate.h"
#include "platform/ui/manual_timers.h"
#include "prims/data/timers.h"
#include "prims/host/note_event.h"
#include "schematic/design_gate.h"
#include "schematic/schematic_modifier.h"
#include "tests/fuzz/design_wiring_recipe.h"
#include "tests/support/fresh_compile.h"
#include "tests/support/ui_task_queue.h"

// Qt's font libraries use dynamic thread-local storage, whose ranges the
// leak checker misreads; and what the toolkit and fontconfig keep for the
// process is no leak of the design's.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libQt6\n"; }

namespace {

using namespace kn::fuzz;

// Types that reach outside the process or the test's own folder (sound and
// MIDI devices, files, folders, child processes, databases, plug-in
// libraries, the desktop), open a dialog or start a thread of their own
// (but the Note Event, whose thread is one of the program's event threads).
// The rest of the catalogue is fair game.
constexpr short kOutsideWorld[] = {
    6,   9,   10,  144, 158, 160, 169, 330, 331, 332, 486, 487, 500,  // sound and MIDI devices
    512, 513, 514, 515, 516, 517, 518,                                // MIDI device selectors and ports
    103, 171,                                                         // file and colour dialogs
    285, 371,                                                         // the design's own dialogs
    156, 191, 287, 288, 340, 345, 355, 363, 377, 378, 379, 380,       // files read or written
    451, 452, 482, 489, 491, 608,                                     //   (waves, sfz, text)
    271, 286, 351, 455,                                               // folder search, programs, database, web
    329, 485,                                                         // the pointer, full screen
    262,                                                              // a thread of its own
    140, 204, 427, 453, 456,                                          // plug-in libraries
    // 2.7 s of work a trigger: an input that reaches it is no longer fast.
    621,
};

// The plain relays of long chains and the module edges that join their
// parts: cheap to make, so up to kMostComponents of them.
constexpr short kRelayTypes[] = {3, 5, 11, 29, 63, 91, 92};

// "MIDI In": here the stand-in below, bound to the receiver of device 0.
constexpr short kMidiInType = 144;
// "MIDI Out": here the stand-in below, bound to device 0's output.
constexpr short kMidiOutType = 330;
// The module output ("Out", which takes the kind of what feeds it) through
// which a channel of the offline output is fed from inside the design.
constexpr short kDesignOutputType = 139;
// The offline output's channels.
constexpr int kChannels = 2;

// The catalogue slot of the recipe's source (see InstallSourceType). Set on
// the window thread at set-up, before any engine; only read afterwards.
short g_sourceType = 0;
// The catalogue slot of the recipe's tally (see InstallTallyType); set and
// read as g_sourceType.
short g_tallyType = 0;

bool IsRelay(int type) {
  return std::find(std::begin(kRelayTypes), std::end(kRelayTypes), type) != std::end(kRelayTypes);
}

bool Creatable(int type) {
  return type != g_sourceType && type != g_tallyType &&
         std::find(std::begin(kOutsideWorld), std::end(kOutsideWorld), type) == std::end(kOutsideWorld);
}

// The receiver of device 0: the process's, as the device layer's table
// holds it. Thread rule: its engine changes only under the design lock
// (core/design_lock.h), as the device layer changes it.
CKNMidiReceiver& DeviceReceiver() {
  static auto* receiver = [] {
    auto* r = new CKNMidiReceiver;
    r->m_nDevice = 0;
    return r;
  }();
  return *receiver;
}

// The recipe's values, on six outputs (SourceOutput); a component type of
// its own, so that a design saves and loads its sources with their values.
class FuzzSource : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int, int) override {
    std::lock_guard lock(m_mutex);
    return m_float;
  }
  int R2L_GetInt(int, int) override {
    std::lock_guard lock(m_mutex);
    return m_int;
  }
  bool R2L_GetBoolean(int, int) override {
    std::lock_guard lock(m_mutex);
    return m_bool;
  }
  CString R2L_GetString(int, int, CInstReference*) override {
    std::lock_guard lock(m_mutex);
    return m_text;
  }
  void SaveData(CArchive& ar) override {
    std::lock_guard lock(m_mutex);
    ar << m_float << m_int << static_cast<BYTE>(m_bool ? 1 : 0) << m_text;
  }
  void LoadData(CArchive& ar, short) override {
    float f = 0.0f;
    int i = 0;
    BYTE b = 0;
    CString text;
    ar >> f >> i >> b >> text;
    std::lock_guard lock(m_mutex);
    m_float = f;
    m_int = i;
    m_bool = b != 0;
    m_text = text;
  }
  // The value's bits as a float, an int and a boolean (its lowest bit).
  void Set(std::uint32_t value, const CString& text) {
    std::lock_guard lock(m_mutex);
    std::memcpy(&m_float, &value, sizeof value);
    m_int = static_cast<int>(value);
    m_bool = (value & 1) != 0;
    m_text = text;
  }

 private:
  // Guards the values: the window thread sets them, any thread that asks
  // along a link reads them.
  std::mutex m_mutex;
  float m_float = 0.0f;
  int m_int = 0;
  bool m_bool = false;
  CString m_text;
};

// A descriptor of the name in the highest empty catalogue slot, which it
// keeps for the process.
CSymbol* NewSymbolInFreeSlot(const char* name) {
  for (int type = g_symbolTypeCount - 1; type > kn::kModuleClassType; --type) {
    if (g_symbolsByType[type] != nullptr) continue;
    auto* symbol = new CSymbol;
    symbol->m_nType = static_cast<short>(type);
    symbol->m_sName = name;
    g_symbolsByType[type] = symbol;
    return symbol;
  }
  std::abort();  // a full catalogue: the target has no type of its own
}

// A catalogue slot that the program leaves empty holds the source: the
// highest one below the catalogue's count. Its descriptor lives as long as
// the process, as the catalogue's do.
short InstallSourceType() {
  CSymbol* symbol = NewSymbolInFreeSlot("Recipe Source");
  const int kinds[kSourceOutputs] = {kKindFloat, kKindInt, kKindString, kKindBoolean, kKindTrigger, kKindMidi};
  symbol->SetRect(-1, 0, 4, 2.0f * kSourceOutputs + 2.0f);
  for (int i = 0; i < kSourceOutputs; ++i) symbol->AddOutput(kinds[i], 3.0f, 2.0f * i + 1.0f, "out");
  kn::RegisterComponentClass(symbol->m_nType, &kn::CreateComponentOf<FuzzSource>);
  return symbol->m_nType;
}

// A device selector of the target's own: out of the design, itself or
// inside a module taken out, it lets its device go as the program's
// selectors do (a module taken out tells what lies inside it through
// UnregisterFromSynth), and takes it again when it is put back.
class FuzzSelector : public CInst {
 public:
  using CInst::CInst;
  void Deactivate() override {
    UnregisterFromSynth();
    CInst::Deactivate();
  }
  void Activate() override {
    CInst::Activate();
    RegisterWithSynth();
  }
  void UnregisterFromSynth() override { Choose(false); }
  void RegisterWithSynth() override { Choose(true); }

 protected:
  // The device taken (when free) or let go (when this one holds it).
  virtual void Choose(bool take) = 0;
};

// The "MIDI In" of device 0, as far as the engine's routing sees it: while
// it lives in the design it is the engine's selector of device 0 (when no
// other one is), and the device, open for the whole process, serves its
// engine when it serves none; its one output sends what the device
// delivers. As the program's selector, it lets the device go when it leaves
// the design or goes, and an engine that closes is let go at once.
class FuzzMidiIn final : public FuzzSelector {
 public:
  FuzzMidiIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : FuzzSelector(synth, parent, symbol, x, y) {
    Choose(true);
  }
  ~FuzzMidiIn() override {
    Choose(false);
    if (IsSynthClosing()) Detach(GetSynth());
  }

 private:
  // Device 0 taken for the engine when no selector of it holds the device,
  // or let go when this one holds it, under the design lock.
  void Choose(bool take) override {
    CSynth* synth = GetSynth();
    if (synth == nullptr) return;
    kn::DesignLock lock;
    CInst*& holder = synth->m_midiInInsts[0];
    if (take && holder == nullptr) {
      holder = this;
      if (DeviceReceiver().m_pSynth == nullptr) DeviceReceiver().m_pSynth = synth;
    } else if (!take && holder == this) {
      holder = nullptr;
      Detach(synth);
    }
  }
  static void Detach(CSynth* synth) {
    kn::DesignLock lock;
    if (DeviceReceiver().m_pSynth == synth) DeviceReceiver().m_pSynth = nullptr;
  }
};

// "MIDI Out": here bound to device 0's output. While it lives in the
// design it is the engine's registered output of device 0 (when no other
// one is), as the program's selector registers its device, and lets the
// registration go when it leaves the design or goes; what reaches its input
// is what it would send to the device, counted.
class FuzzMidiOut final : public FuzzSelector {
 public:
  FuzzMidiOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : FuzzSelector(synth, parent, symbol, x, y) {
    Choose(true);
  }
  ~FuzzMidiOut() override { Choose(false); }
  void L2R_MidiEvent(int, MidiMessage*, int) override {
    if (kn::CurrentThreadRole() != kn::ThreadRole::kAudio) m_sent.fetch_add(1, std::memory_order_relaxed);
  }
  // Messages sent to the device so far, by the design's own threads.
  int Sent() const { return m_sent.load(std::memory_order_relaxed); }

 private:
  // Device 0's output registered for the engine when free, or let go when
  // this one holds it, under the design lock.
  void Choose(bool take) override {
    CSynth* synth = GetSynth();
    if (synth == nullptr) return;
    kn::DesignLock lock;
    CInst*& holder = synth->m_midiOutInsts[0];
    if (take && holder == nullptr) holder = this;
    if (!take && holder == this) holder = nullptr;
  }
  std::atomic<int> m_sent{0};  // any thread counts, the window thread reads
};

// The recipe's tally: counts the MIDI messages (input 0) and triggers
// (input 1) that the design's threads and the window thread deliver to it
// (not the audio thread's: code installed before a delete plays on until
// the next compile). A type of its own, made only by kSenders.
class FuzzTally : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage*, int) override { Count(); }
  void L2R_TriggerId(int, int) override { Count(); }
  int Reached() const { return m_reached.load(std::memory_order_relaxed); }

 private:
  void Count() {
    if (kn::CurrentThreadRole() != kn::ThreadRole::kAudio) m_reached.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int> m_reached{0};  // any thread counts, the window thread reads
};

// The tally's descriptor, in the highest empty catalogue slot left (after
// the source's).
short InstallTallyType() {
  CSymbol* symbol = NewSymbolInFreeSlot("Recipe Tally");
  symbol->SetRect(-1, 0, 4, 4);
  symbol->AddInput(kKindMidi, 0.0f, 1.0f, "midi");
  symbol->AddInput(kKindTrigger, 0.0f, 3.0f, "trigger");
  kn::RegisterComponentClass(symbol->m_nType, &kn::CreateComponentOf<FuzzTally>);
  return symbol->m_nType;
}

// The window thread's queue of work handed over by other threads (the MIDI
// input thread, a Note Event's thread), run between the recipe's steps as
// the window's loop runs it between a user's actions. The fuzzer's thread
// is the window thread.
kn::test::UiTaskQueue& WindowQueue() {
  static auto* queue = new kn::test::UiTaskQueue;
  return *queue;
}

// A short message of device 0 as the device's receiver gets it: the status
// (its command bit set), data 1 and data 2 in one word.
DWORD ShortMessage(int status, int data1, int data2) {
  return static_cast<DWORD>(0x80 | (status & 0x7F)) | static_cast<DWORD>(data1 & 0x7F) << 8 |
         static_cast<DWORD>(data2 & 0x7F) << 16;
}

// Delivers short messages of device 0 as the device's worker does: on a
// thread marked as the MIDI input thread, through the device's receiver
// (which takes the design lock and routes into the engine it serves).
void DeliverMidi(int count, int status, int data1, int data2) {
  kn::ThreadRoleScope midi(kn::ThreadRole::kMidi);
  for (int i = 0; i < count; ++i) DeviceReceiver().OnShortMessage(ShortMessage(status, data1, data2 + i), 0);
}

// A thread of the target's own that does its rounds one after another,
// marked with its role, until it has done them all or is stopped. Started
// and stopped by the window thread.
class RoundsThread {
 public:
  RoundsThread() = default;
  ~RoundsThread() { Stop(); }
  RoundsThread(const RoundsThread&) = delete;
  RoundsThread& operator=(const RoundsThread&) = delete;

  // round(i) for i from 0 to count - 1, on a new thread with its own copy
  // of round; a running thread is stopped first.
  template <class Round>
  void Start(kn::ThreadRole role, int count, Round round) {
    Stop();
    m_stop.store(false);
    m_done.store(0);
    m_thread = std::thread([this, role, count, round]() mutable {
      kn::ThreadRoleScope scope(role);
      for (int i = 0; i < count && !m_stop.load(std::memory_order_relaxed); ++i) {
        round(i);
        m_done.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  // Answers how many rounds it did since it started.
  int Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
    return m_done.load();
  }
  bool Running() const { return m_thread.joinable(); }

 private:
  std::atomic<bool> m_stop{false};  // the window thread sets it, the thread reads it
  std::atomic<int> m_done{0};       // the thread counts, the window thread reads
  std::thread m_thread;             // the window thread's only
};

// The MIDI input thread that goes on across steps: a round delivers one
// message of device 0 as DeliverMidi does, the message and its release
// (data 2 of 0) by turns, and lets the thread go on as a device hands over
// what arrives, one message at a time.
void StartSending(RoundsThread& thread, int count, int status, int data1, int data2) {
  thread.Start(kn::ThreadRole::kMidi, count, [status, data1, data2](int i) {
    DeviceReceiver().OnShortMessage(ShortMessage(status, data1, i % 2 == 0 ? data2 : 0), 0);
    std::this_thread::yield();
  });
}

// A driver's thread: a round renders a block of the offline output's
// section as a device's block (OfflineRunner::RenderBlock), then pauses
// where a driver waits for its device. It renders into buffers of its own;
// the runner's recordings stay the window thread's.
constexpr auto kDevicePause = std::chrono::microseconds(200);
void StartPlaying(RoundsThread& thread, kn::OfflineRunner& runner, int frames, int blocks) {
  std::vector<float> samples(static_cast<size_t>(kChannels * frames));
  thread.Start(kn::ThreadRole::kAudio, blocks, [&runner, frames, samples](int) mutable {
    float* channels[kChannels] = {samples.data(), samples.data() + frames};
    runner.RenderBlock(frames, channels, kChannels);
    std::this_thread::sleep_for(kDevicePause);
  });
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_pos >= m_size; }
  int Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  int Word() { return Byte() | Byte() << 8; }
  std::uint32_t Long() {
    const auto low = static_cast<std::uint32_t>(Word());
    return low | static_cast<std::uint32_t>(Word()) << 16;
  }
  CString Text() {
    const int length = Byte();
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), m_size - std::min(m_pos, m_size)));
    CString text(reinterpret_cast<const char*>(m_data + std::min(m_pos, m_size)), n);
    m_pos += static_cast<size_t>(length);
    return text;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Whether x is c or lies inside it.
bool Within(CInst* x, CInst* c) {
  for (; x != nullptr; x = x->m_pParent) {
    if (x == c) return true;
  }
  return false;
}

class Design {
 public:
  Design() {
    OpenEngine();
    NewDesign();
  }
  // The recipe has ended: its MIDI input thread stops, then the design
  // closes (its Note Events may still be sending).
  ~Design() {
    m_sender.Stop();
    Close();
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  void Run(Reader& in) {
    for (int step = 0; step < kMostSteps && !in.AtEnd(); ++step) {
      const size_t outs = m_outs.size();
      Step(in);
      CheckTakenOut(outs);
      const kn::GatedEvent posted;
      WindowQueue().Run();
    }
  }

 private:
  // The steps that stand for events of the window's thread: each holds
  // the window layer's event gate as the window's own events do, so the
  // sending threads meet them as they meet a paint or a click.
  static bool WindowEvent(int op) {
    switch (op) {
      case kValue: case kTrigger: case kRequest: case kText: case kAfterLoad: case kPanel:
      case kPresets: case kTyped: case kWindow: case kSenders: case kCut: case kEditDelete: case kUndo:
      case kMove: return true;
      default: return false;
    }
  }

  void Step(Reader& in) {
    const int op = in.Byte() % kOpCount;
    std::optional<kn::GatedEvent> event;
    if (WindowEvent(op)) event.emplace();
    switch (op) {
      case kAdd: {
        CInstCustom* module = Module(in.Byte());
        Add(module, static_cast<short>(in.Word()));
        break;
      }
      case kLink: {
        CInst* from = Component(in.Word());
        const int output = in.Byte();
        CInst* to = Component(in.Word());
        Link(from, output, to, in.Byte());
        break;
      }
      case kRing: Ring(in, true); break;
      case kChain: Ring(in, false); break;
      case kWireless: {
        CInstCustom* outModule = Module(in.Byte());
        CInstCustom* inModule = Module(in.Byte());
        Wireless(outModule, inModule, in.Byte());
        break;
      }
      case kSource: AddOwn(Module(in.Byte()), g_sourceType); break;
      case kValue: Value(in); break;
      case kTrigger: {
        CInst* c = Component(in.Word());
        const int input = in.Byte();
        if (c && c->GetInputCount() > 0 && Event()) c->L2R_TriggerId(c->NewEventId(), input % c->GetInputCount());
        break;
      }
      case kMidi: {
        CInst* c = Component(in.Word());
        const int input = in.Byte(), status = in.Byte(), data1 = in.Byte(), data2 = in.Byte();
        if (c && c->GetInputCount() > 0 && Settled() && Event()) {
          Midi(c, input % c->GetInputCount(), status, data1, data2);
        }
        break;
      }
      case kRequest: {
        CInst* c = Component(in.Word());
        const int connector = in.Byte();
        if (c && Event()) Request(c, connector);
        break;
      }
      case kText: {
        CInst* c = Component(in.Word());
        const CString text = in.Text();
        if (auto* code = dynamic_cast<CInstCodeEdit*>(c)) SetText(code, text);
        break;
      }
      case kChannel: {
        CInst* c = Component(in.Word());
        const int output = in.Byte(), channel = in.Byte();
        if (c && c->m_pParent == m_design && c->GetOutputCount() > 0 && Linkable()) {
          Channel(c, output % c->GetOutputCount(), channel % kChannels);
        }
        break;
      }
      case kCompile: {
        const int frames = (in.Byte() % 8 + 1) * 16;
        if (Compile() && m_compiled && !m_audio.Running()) m_runner->Run(frames, 16);
        break;
      }
      case kRender: {
        const int frames = (in.Byte() % 8 + 1) * 16;
        if (!m_audio.Running() && m_renders++ < kMostRenders && Settled() && m_compiled) m_runner->Run(frames, 16);
        break;
      }
      case kDelete: Delete(Component(in.Word())); break;
      case kUnlink: {
        CInst* c = Component(in.Word());
        const int input = in.Byte(), which = in.Byte();
        Unlink(c, input, which);
        break;
      }
      case kAfterLoad:
        if (Event()) {
          CSynth& synth = Synth();
          synth.RelinkWireless();
          m_runner->Root()->InitAfterLoad();
          synth.TriggerAfterLoad();
        }
        break;
      case kRelink:
        if (m_compiles > 0) m_runner->Relink();
        break;
      case kPanel: {
        CInst* c = Component(in.Word());
        const int action = in.Byte() % kPanelActions;
        const float x = static_cast<float>(in.Byte() % 64) / 2.0f, y = static_cast<float>(in.Byte() % 64) / 2.0f;
        if (c && Event()) Panel(c, action, x, y);
        break;
      }
      case kPresets: {
        CInstCustom* module = Module(in.Byte());
        if (Event()) module->RebuildPresets();
        break;
      }
      case kMidiIn: AddOwn(Module(in.Byte()), kMidiInType); break;
      case kRouteMidi: {
        const int status = in.Byte(), data1 = in.Byte(), data2 = in.Byte();
        if (Settled() && Event()) std::thread([&] { DeliverMidi(1, status, data1, data2); }).join();
        break;
      }
      case kThread: {
        CInst* c = Component(in.Word());
        const int input = in.Byte(), count = in.Byte() % kMostThreadEvents + 1;
        const int status = in.Byte(), data1 = in.Byte(), data2 = in.Byte();
        if (Settled() && Event()) Together(c, input, count, status, data1, data2);
        break;
      }
      case kReload: {
        CInstCustom* module = Module(in.Byte());
        if (module != m_design && m_reloads++ < kMostReloads) Reload(module);
        break;
      }
      case kWait: {
        const int ms = std::min(in.Byte() % 11, kMostWait - m_waited);
        m_waited += ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        break;
      }
      case kSend: {
        const int asked = in.Word(), status = in.Byte(), data1 = in.Byte(), data2 = in.Byte();
        StopSending();
        const int count = std::min(asked, kMostSent - m_sent);
        // Notes start voices in the installed code, as kThread's do.
        if (count > 0 && Settled()) {
          m_sent += count;
          m_sending = count;
          StartSending(m_sender, count, status, data1, data2);
        }
        break;
      }
      case kStop:
        StopSending();
        StopAudio();
        break;
      case kAudio: {
        const int frames = (in.Byte() % 8 + 1) * 16;
        StopAudio();
        StartAudio(frames);
        break;
      }
      case kStored: {
        CInstCustom* module = Module(in.Byte());
        const auto type = static_cast<short>(in.Word());
        const int offset = in.Byte();
        Stored(module, type, offset, in.Text());
        break;
      }
      case kTyped: {
        CInst* c = Component(in.Word());
        Typed(c, in.Text());
        break;
      }
      case kEditDelete: EditDelete(Component(in.Word())); break;
      case kUndo: Undo(); break;
      case kMove: {
        CInst* c = Component(in.Word());
        const auto dx = static_cast<std::int8_t>(in.Byte()), dy = static_cast<std::int8_t>(in.Byte());
        Move(c, dx, dy);
        break;
      }
      case kLoad:
        if (m_loads++ < kMostLoads) LoadWhole();
        break;
      case kClose:
        if (m_closes++ < kMostCloses) {
          Close();
          StopSending();
          OpenEngine();
          NewDesign();
        }
        break;
      case kChurn: {
        CInst* from = Component(in.Word());
        const int output = in.Byte();
        const auto type = static_cast<short>(in.Word());
        const int input = in.Byte(), count = in.Word();
        Churn(from, output, type, input, count);
        break;
      }
      case kSenders: {
        CInstCustom* module = Module(in.Byte());
        const int depth = in.Byte() % 3 + 1, which = in.Byte() & 0x0F;
        Senders(module, depth, which != 0 ? which : 0x0F);
        break;
      }
      case kCut: Cut(Component(in.Word())); break;
      case kWindow: {
        CInstCustom* module = Module(in.Byte());
        const int what = in.Byte() & 0x0F, ms = in.Byte() % 32;
        if (m_windowTurns++ < kMostWindowTurns) WindowTurn(module, what != 0 ? what : 0x0F, ms);
        break;
      }
      default: break;
    }
  }

  CSynth& Synth() { return m_runner->Synth(); }

  // A new engine, its top container shown in the editor.
  void OpenEngine() {
    m_runner = std::make_unique<kn::OfflineRunner>(kChannels);
    m_modifier.SetSynth(&Synth());
    Show(m_runner->Root());
  }
  // An empty design: the design's module in the engine's top container, as
  // a new or loaded design's.
  void NewDesign() {
    m_design = new CInstCustom(&Synth(), m_runner->Root(), nullptr, 10, 10);
    m_runner->Root()->m_pContents->AddChild(m_design);
    m_modules = {m_design};
  }

  // Closes the design as the program does: the audio thread (the driver
  // serving the engine) stops first, the editor's history goes as the
  // window's does when it closes (under the audio lock, marked as torn
  // down), then the engine is destroyed, while the MIDI input thread and
  // the design's own threads may still send. What the target's own steps
  // kept out goes in turn with what the history's steps took out, so that
  // each goes while what it was taken out of still exists.
  void Close() {
    if (!m_runner) return;
    StopAudio();
    CSynth& synth = Synth();
    {
      kn::AudioLock lock;
      const BYTE saved = synth.m_bTearingDown;
      synth.m_bTearingDown = 1;
      for (const Out& out : m_outs) {
        if (out.component != nullptr) {
          delete out.component;
          continue;
        }
        auto& undo = m_history.m_undo;
        if (const auto it = std::find(undo.begin(), undo.end(), out.step); it != undo.end()) {
          undo.erase(it);
          if (m_history.m_pCleanMark == out.step) m_history.m_pCleanMark = nullptr;
          delete out.step;
        }
      }
      m_history.Clear();
      synth.m_bTearingDown = saved;
    }
    m_recorded.clear();
    m_outs.clear();
    m_undoFloor = 0;
    m_modifier.ClearSelection(false);
    m_modifier.SetSynth(nullptr);
    m_runner.reset();
    m_design = nullptr;
    m_components.clear();
    m_modules.clear();
    m_compiled = false;
    m_removed = false;
  }

  void StopSending() {
    if (m_sender.Running()) m_sent -= m_sending - m_sender.Stop();
    m_sending = 0;
  }

  // The audio thread renders blocks of the frames, as many as the input
  // still affords.
  void StartAudio(int frames) {
    m_audioFrames = frames;
    if (m_blocks < kMostBlocks) StartPlaying(m_audio, *m_runner, frames, kMostBlocks - m_blocks);
  }
  void StopAudio() {
    if (m_audio.Running()) m_blocks += m_audio.Stop();
  }

  // Whether the installed code addresses only what the design still holds.
  // The program compiles in full after each edit, so a note (which starts
  // voices in the installed code) or a render after a deletion comes after
  // that compile: made here, false when it is no longer afforded. Code that
  // misses what was added since is the design's own (the audio plays it
  // until the compile has run), and so is a relinked section.
  bool Settled() { return m_compiles == 0 || !m_removed || Compile(); }

  // A full compile, when still afforded.
  bool Compile() {
    if (m_compiles++ >= kMostCompiles) return false;
    m_compiled = m_runner->Compile();
    m_removed = false;
    // The compile lays every section out as a fresh compile of the same
    // design does.
    if (const std::string difference = kn::test::FreshCompileDifference(*m_runner, m_design); !difference.empty()) {
      std::fprintf(stderr, "kestrion: a compile in place differs from a fresh compile of the design:\n%s",
                   difference.c_str());
      std::abort();
    }
    return true;
  }

  // The recipe's picks, among what the editor reaches: a component inside
  // a module that a step took out (deleted, cut, or a copy undone and kept
  // for redo) is not in the design, and no step of the editor reaches it.
  // A module out of the design stands for the design's own; a component out
  // of it for none.
  CInstCustom* Module(int n) {
    CInstCustom* module = m_modules[static_cast<size_t>(n) % m_modules.size()];
    return InDesign(module) ? module : m_design;
  }
  CInst* Component(int n) {
    CInst* c = m_components.empty() ? nullptr : m_components[static_cast<size_t>(n) % m_components.size()];
    return InDesign(c) ? c : nullptr;
  }
  // A component taken out keeps its parent (an undo puts it back there):
  // each step up must be among its parent's children.
  bool InDesign(const CInst* c) const {
    for (const CInst* x = c; x != nullptr; x = x->m_pParent) {
      if (x == m_design) return true;
      const CInstCustom* parent = x->m_pParent ? kn::AsModule(x->m_pParent) : nullptr;
      if (parent == nullptr) return false;
      bool held = false;
      for (int i = 0; i < parent->m_pContents->GetChildCount() && !held; ++i) {
        held = parent->m_pContents->GetChild(i) == x;
      }
      if (!held) return false;
    }
    return false;
  }
  bool Event() { return m_events++ < kMostEvents; }
  bool Linkable() { return m_links++ < kMostLinks; }
  bool Edit() { return m_edits++ < kMostEdits; }

  // A component of the type, made in the module but not yet in it; null
  // when not creatable or no longer afforded.
  CInst* Make(CInstCustom* module, short type) {
    if (m_made >= kMostComponents || !Creatable(type) || !module->CanAddChild()) return nullptr;
    if (!IsRelay(type) && m_others >= kMostOtherComponents) return nullptr;
    CInst* c = module->CreateInst(&Synth(), module, type, 2 * (m_made % 100), 2 * (m_made / 100));
    if (c == nullptr) return nullptr;
    ++m_made;
    if (!IsRelay(type)) ++m_others;
    return c;
  }
  // The component made a child of its module, as the editor adds it.
  void Place(CInstCustom* module, CInst* c) {
    {
      kn::DesignChange change(&Synth());
      module->m_pContents->AddChild(c);
    }
    m_components.push_back(c);
    if (c->IsModule()) m_modules.push_back(kn::AsModule(static_cast<CInstContainer*>(c)));
  }
  CInst* Add(CInstCustom* module, short type) {
    CInst* c = Make(module, type);
    if (c) Place(module, c);
    return c;
  }
  // One of the recipe's own types: its source or the MIDI In of device 0.
  CInst* AddOwn(CInstCustom* module, short type) {
    if (m_made >= kMostComponents || !module->CanAddChild()) return nullptr;
    CInst* c = module->CreateInst(&Synth(), module, type, 0, 0);
    if (c == nullptr) return nullptr;
    ++m_made;
    Place(module, c);
    return c;
  }

  // As the editor links: the link in the module that holds both ends, then
  // both connectors told, under the editor's lock.
  CLink* Link(CInst* from, int output, CInst* to, int input) {
    if (!from || !to || from->m_pParent == nullptr || from->m_pParent != to->m_pParent) return nullptr;
    if (from->GetOutputCount() == 0 || to->GetInputCount() == 0 || !Linkable()) return nullptr;
    CInstCustom* module = kn::AsModule(from->m_pParent);
    CLink* link = nullptr;
    {
      kn::DesignChange change(&Synth());
      link = module->CreateLink(from, to, output % from->GetOutputCount(), input % to->GetInputCount());
      Notify(link);
    }
    // A link at a wireless end changes what the pair carries: relinked as
    // the editor does after such a link.
    if (link && (IsWireless(from) || IsWireless(to))) Synth().RelinkWireless();
    return link;
  }
  static bool IsWireless(CInst* c) {
    return dynamic_cast<CInstWirelessOut*>(c) != nullptr || dynamic_cast<CInstWirelessIn*>(c) != nullptr;
  }
  static void Notify(CLink* link) {
    if (link == nullptr || link->m_pStart == nullptr || link->m_pEnd == nullptr) return;
    link->m_pEnd->OnLinksChanged();
    link->m_pStart->OnLinksChanged();
    link->m_pEnd->OnLinksChanged();
  }

  // The component's output fed to a channel of the offline output: through
  // a module output of the design beside it, whose output on the design's
  // module is linked to the channel as a device component is wired.
  void Channel(CInst* c, int output, int channel) {
    if (!m_design->CanAddChild()) return;
    CInst* pin = m_design->CreateInst(&Synth(), m_design, kDesignOutputType, 250, 2 * m_design->GetOutputCount());
    if (pin == nullptr) return;
    {
      kn::DesignChange change(&Synth());
      m_design->m_pContents->AddChild(pin);
    }
    Link(c, output, pin, 0);
    const auto* edge = dynamic_cast<CInstCustomOut*>(pin);
    if (edge == nullptr || edge->m_outIndex < 0 || edge->m_outIndex >= m_design->GetOutputCount()) return;
    kn::DesignChange change(&Synth());
    Notify(m_runner->LinkToChannel(m_design, edge->m_outIndex, channel));
  }


  // A ring, or with closed false a chain.
  void Ring(Reader& in, bool closed) {
    CInstCustom* module = Module(in.Byte());
    const auto type = static_cast<short>(in.Word());
    const int count = std::clamp(in.Word(), 1, kMostRing);
    const int perModule = std::min(in.Byte(), kMostPerModule);
    const int output = in.Byte(), input = in.Byte();
    const auto edgeIn = static_cast<short>(in.Word()), edgeOut = static_cast<short>(in.Word());
    const CString text = in.Text();
    auto member = [&](CInstCustom* m) {
      CInst* c = Make(m, type);
      if (c == nullptr) return c;
      if (auto* code = dynamic_cast<CInstCodeEdit*>(c); code && !text.IsEmpty()) code->SetText(text);
      Place(m, c);
      return c;
    };
    if (perModule == 0 || count <= perModule) {
      std::vector<CInst*> ring;
      for (int i = 0; i < count; ++i) {
        if (CInst* c = member(module)) ring.push_back(c);
      }
      for (size_t i = 0; i + 1 < ring.size(); ++i) Link(ring[i], output, ring[i + 1], input);
      if (closed && !ring.empty()) Link(ring.back(), output, ring.front(), input);
      return;
    }
    // Parts of perModule in sibling modules, each entered through its edge
    // in and left through its edge out.
    std::vector<CInst*> parts;
    for (int first = 0; first < count; first += perModule) {
      auto* part = dynamic_cast<CInstCustom*>(Add(module, kn::kModuleClassType));
      if (part == nullptr) break;
      CInst* from = Add(part, edgeIn);
      for (int i = first; i < std::min(count, first + perModule); ++i) {
        CInst* c = member(part);
        Link(from, output, c, input);
        from = c;
      }
      Link(from, output, Add(part, edgeOut), 0);
      parts.push_back(part);
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) Link(parts[i], 0, parts[i + 1], 0);
    if (closed && !parts.empty()) Link(parts.back(), 0, parts.front(), 0);
  }

  // A wireless output and input of the label, named before they join the
  // design, then matched as the editor matches them.
  void Wireless(CInstCustom* outModule, CInstCustom* inModule, int label) {
    const CString name = FormatString("w%d", label);
    if (CInst* out = Make(outModule, CInstWirelessOut::kType)) {
      out->m_sLabel = name;
      Place(outModule, out);
    }
    if (CInst* in = Make(inModule, CInstWirelessIn::kType)) {
      in->m_sLabel = name;
      Place(inModule, in);
    }
    Synth().RelinkWireless();
  }

  void Value(Reader& in) {
    auto* source = dynamic_cast<FuzzSource*>(Component(in.Word()));
    const int output = in.Byte() % kSourceOutputs;
    const std::uint32_t value = in.Long();
    const CString text = in.Text();
    if (source == nullptr || !Event()) return;
    source->Set(value, text);
    CInstOutput* out = source->OutputAt(output);
    if (output != kSourceMidi) {
      out->L2R_TriggerId(source->NewEventId(), output);
      return;
    }
    MidiMessage message(static_cast<std::int16_t>(0x80 | (value & 0x70)), static_cast<std::int16_t>(value % 16 + 1),
                        static_cast<std::int16_t>(value >> 8 & 0x7F), static_cast<std::int16_t>(value >> 16 & 0x7F),
                        nullptr, 0, MidiMessage::kEngineTag);
    out->L2R_MidiEvent(source->NewEventId(), &message, output);
  }
  static void Midi(CInst* c, int input, int status, int data1, int data2) {
    MidiMessage message(static_cast<std::int16_t>(0x80 | (status & 0x70)), static_cast<std::int16_t>(status % 16 + 1),
                        static_cast<std::int16_t>(data1 & 0x7F), static_cast<std::int16_t>(data2 & 0x7F), nullptr, 0,
                        MidiMessage::kEngineTag);
    c->L2R_MidiEvent(c->NewEventId(), &message, input);
  }

  // A request of the connector's kind: an input asks along its links, an
  // output asks its component.
  static void Request(CInst* c, int connector) {
    const int count = c->GetInputCount() + c->GetOutputCount();
    if (count == 0) return;
    const int k = connector % count;
    const int id = c->NewEventId();
    if (k < c->GetInputCount()) {
      CInstInput* in = c->InputAt(k);
      switch (in->GetType()) {
        case kKindFloat: (void)in->R2L_GetFloat(id, k); break;
        case kKindInt: (void)in->R2L_GetInt(id, k); break;
        case kKindBoolean: (void)in->R2L_GetBoolean(id, k); break;
        case kKindString: (void)in->R2L_GetString(id, k, nullptr); break;
        case kKindFloatArray: (void)in->R2L_GetFloatArray(id, k); break;
        case kKindIntArray: (void)in->R2L_GetIntArray(id, k); break;
        case kKindStringArray: (void)in->R2L_GetStringArray(id, k); break;
        default: break;
      }
      return;
    }
    CInstOutput* out = c->OutputAt(k - c->GetInputCount());
    switch (out->GetType()) {
      case kKindFloat: (void)out->R2L_GetFloat(id, 0); break;
      case kKindInt: (void)out->R2L_GetInt(id, 0); break;
      case kKindBoolean: (void)out->R2L_GetBoolean(id, 0); break;
      case kKindString: (void)out->R2L_GetString(id, 0, nullptr); break;
      case kKindFloatArray: (void)c->R2L_GetFloatArray(id, out->m_outIndex); break;
      case kKindIntArray: (void)c->R2L_GetIntArray(id, out->m_outIndex); break;
      case kKindStringArray: (void)c->R2L_GetStringArray(id, out->m_outIndex); break;
      default: break;
    }
  }


  // A code component's text, as the editor ends a code edit: under the
  // audio lock, so that no block runs half-changed code, and the editor's
  // lock. While the audio thread plays, the section is compiled again
  // before the audio lock is let go; without a compile left the text stays.
  void SetText(CInstCodeEdit* code, const CString& text) {
    if (m_audio.Running() && m_compiles >= kMostCompiles) return;
    kn::AudioLock lock;
    {
      kn::DesignChange change(&Synth());
      code->SetText(text);
    }
    m_removed = true;  // the code it had
    if (m_audio.Running()) Compile();
  }

  // As the editor deletes: out of its module (the module's connectors
  // arranged again) under the editor's lock, and kept whole until the
  // close, as the editor's history keeps what it took out.
  void Delete(CInst* c) {
    if (c == nullptr || c->m_pParent == nullptr) return;
    CInstCustom* parent = kn::AsModule(c->m_pParent);
    {
      kn::DesignChange change(&Synth());
      if (!parent->m_pContents->RemoveChild(c)) return;
      parent->ArrangeConnectors();
    }
    Drop(c);
    KeepOut(c);
    Synth().RelinkWireless();
  }

  // The component and what lies inside it leave the recipe's lists.
  void Drop(CInst* c) {
    std::erase_if(m_components, [c](CInst* x) { return Within(x, c); });
    std::erase_if(m_modules, [c](CInstCustom* m) { return Within(m, c); });
  }

  // What a step of the target's own took out of the design: destroyed at
  // the close, in turn with what the editor's history took out. The
  // editor's steps recorded before it are no longer undone (the program
  // undoes its steps in turn, and none of it took this out).
  void KeepOut(CInst* c) {
    m_removed = true;
    m_outs.push_back({c, nullptr});
    m_undoFloor = m_history.m_undo.size();
  }

  // Taken out of the input's links under the editor's lock, then destroyed
  // (no section's code addresses a link).
  void Unlink(CInst* c, int input, int which) {
    if (c == nullptr || c->GetInputCount() == 0) return;
    CInstInput* in = c->InputAt(input % c->GetInputCount());
    if (in->GetLinkCount() == 0) return;
    CLink* link = in->GetLink(which % in->GetLinkCount());
    {
      kn::DesignChange change(&Synth());
      link->Detach(true);
    }
    delete link;
    m_removed = true;
  }
  // A panel action on the component's first View input, as a link from a
  // panel above delivers it; on a module, through its body and its shown
  // panel, as the window hands them to it.
  void Panel(CInst* c, int action, float x, float y) {
    const int id = c->NewEventId();
    QImage image(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    Gdiplus::Graphics g(&image);
    CMouseMsg press;
    press.m_pGraphics = &g;
    press.m_fX = press.m_fPanelX = x;
    press.m_fY = press.m_fPanelY = y;
    press.m_fZoom = kZoom;
    if (c->IsModule()) {
      auto* module = kn::AsModule(static_cast<CInstContainer*>(c));
      kn::PanelRoot* panel = module->FindFrontPanel();
      switch (action) {
        case kPanelDraw:
          module->Draw(&g, kZoom, 0, 0);
          if (panel) panel->DrawPanel(0.0f, 0.0f, &g, kZoom, nullptr, nullptr, false);
          break;
        case kPanelPress:
          if (!module->HitTestBody(x, y)) break;
          module->OnBodyMouse(&press);
          press.m_nKind = CMouseMsg::LButtonUp;
          press.m_bHandled = press.m_bStop = 0;
          module->OnBodyMouse(&press);
          break;
        case kPanelQuery: (void)module->HitTestBody(x, y); break;
        case kPanelArea:
          if (panel) (void)panel->GetMouseCursorAt(x, y);
          break;
        case kPanelWalk: {
          CObArray list;
          (void)module->CollectPanelItems(list);
          break;
        }
        default: (void)module->GetBodyCursor(static_cast<int>(x), static_cast<int>(y)); break;
      }
      return;
    }
    int view = 0;
    while (view < c->GetInputCount() && c->InputAt(view)->GetType() != kKindView) ++view;
    if (view == c->GetInputCount()) return;
    switch (action) {
      case kPanelDraw: {
        const Gdiplus::RectF clip(0.0f, 0.0f, kCanvas, kCanvas);
        c->L2R_Draw(id, &g, 0.0f, 0.0f, kZoom, view, nullptr, &clip);
        break;
      }
      case kPanelPress:
        c->L2R_MouseEvent(id, &press, view);
        press.m_nKind = CMouseMsg::LButtonUp;
        press.m_bHandled = press.m_bStop = 0;
        c->L2R_MouseEvent(c->NewEventId(), &press, view);
        break;
      case kPanelQuery: (void)c->L2R_MouseQuery(0, id, x, y, view); break;
      case kPanelArea: {
        float ax = x, ay = y, aw = 0.0f, ah = 0.0f;
        (void)c->InputAt(view)->R2L_GetWndArea(id, &ax, &ay, &aw, &ah, view);
        break;
      }
      case kPanelWalk: {
        CObArray list;
        c->L2R_GetGuiInsts(id, &list, view);
        break;
      }
      default: (void)c->InputAt(view)->R2L_GetViewArea(id, view); break;
    }
  }

  // The MIDI input thread delivers count messages of device 0 while this
  // thread, the window's, sends count triggers into the component's input:
  // both pass events through the same design, each trigger a window event
  // under the event gate, as in the program.
  static void Together(CInst* c, int input, int count, int status, int data1, int data2) {
    std::thread midi([&] { DeliverMidi(count, status, data1, data2); });
    if (c && c->GetInputCount() > 0) {
      for (int i = 0; i < count; ++i) {
        const kn::GatedEvent event;
        c->L2R_TriggerId(c->NewEventId(), input % c->GetInputCount());
      }
    }
    midi.join();
  }

  // The bytes written through an archive on a file in memory; throws what
  // the writing throws.
  template <class Write>
  static std::vector<BYTE> Saved(Write write) {
    CMemFile file(1024);
    {
      CArchive ar(&file, CArchive::store);
      write(ar);
    }
    return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
  }

  // The module through the module stream and back, as the program saves a
  // design and loads it: the copy is loaded beside the original, wired to
  // what the original was wired to in its module, initialised as after a
  // load; then the original goes (kept until the close) and the copy's
  // components take its components' places (a stream that cannot be read
  // back leaves the original).
  void Reload(CInstCustom* module) {
    CInstCustom* parent = kn::AsModule(module->m_pParent);
    CSynth& synth = Synth();
    std::vector<BYTE> bytes;
    try {
      bytes = Saved([module](CArchive& ar) { module->SaveBin(ar); });
    } catch (const std::exception&) {
      return;  // the module cannot be saved; it said so
    }
    if (!parent->CanAddChild()) return;
    CMemFile stored(bytes.data(), static_cast<UINT>(bytes.size()));
    auto* copy = new CInstCustom(&synth, parent, module->m_pSymbol, module->m_x, module->m_y);
    ++synth.m_nBusy;
    synth.m_bNoRecompile = 1;
    try {
      CArchive ar(&stored, CArchive::load);
      WORD type = 0;
      ar >> type;
      copy->LoadBin(ar, CSynth::GetSchematicVersion());
    } catch (const std::exception&) {
      delete copy;  // the program drops what it read and says so
      synth.m_bNoRecompile = 0;
      --synth.m_nBusy;
      return;
    }
    {
      kn::DesignChange change(&synth);
      parent->m_pContents->AddChild(copy);
    }
    // The original's links in its module, made again at the copy.
    std::vector<std::pair<CInstOutput*, CInstInput*>> outer;
    for (int i = 0; i < parent->m_pContents->GetLinkCount(); ++i) {
      CLink* link = parent->m_pContents->GetLink(i);
      if (link->m_pStart && link->m_pEnd &&
          (link->m_pStart->m_pOwner == module || link->m_pEnd->m_pOwner == module)) {
        outer.emplace_back(link->m_pStart, link->m_pEnd);
      }
    }
    for (const auto& [start, end] : outer) {
      CInst* from = start->m_pOwner == module ? copy : start->m_pOwner;
      CInst* to = end->m_pOwner == module ? copy : end->m_pOwner;
      if (start->m_outIndex < from->GetOutputCount() && end->m_inIndex < to->GetInputCount()) {
        Link(from, start->m_outIndex, to, end->m_inIndex);
      }
    }
    synth.RelinkWireless();
    copy->InitAfterLoad();
    synth.RelinkWireless();
    copy->RebuildPresets();
    synth.m_bNoRecompile = 0;
    --synth.m_nBusy;
    // The copy's components in the original's places.
    for (CInst*& c : m_components) c = Counterpart(module, copy, c);
    for (CInstCustom*& m : m_modules) m = dynamic_cast<CInstCustom*>(Counterpart(module, copy, m));
    std::erase(m_components, nullptr);
    std::erase(m_modules, nullptr);
    {
      kn::DesignChange change(&synth);
      parent->m_pContents->RemoveChild(module);
      parent->ArrangeConnectors();
    }
    KeepOut(module);
    synth.RelinkWireless();
    if (Event()) synth.TriggerAfterLoad();
  }

  // c's place in the module, as the places among their modules' children
  // from the module down; false when c lies outside the module.
  static bool PlaceIn(CInstCustom* module, CInst* c, std::vector<int>& places) {
    places.clear();
    for (CInst* x = c; x != module; x = x->m_pParent) {
      if (x->m_pParent == nullptr) return false;
      const CInstCustomContents& siblings = *kn::AsModule(x->m_pParent)->m_pContents;
      int place = 0;
      for (int i = 0; i < siblings.GetChildCount() && siblings.GetChild(i) != x; ++i) {
        if (siblings.GetChild(i) != nullptr) ++place;
      }
      places.push_back(place);
    }
    std::reverse(places.begin(), places.end());
    return true;
  }
  // The component at the places in the module, or null when it has none
  // there.
  static CInst* At(CInstCustom* module, const std::vector<int>& places) {
    CInst* found = module;
    for (const int place : places) {
      if (!found->IsModule()) return nullptr;
      const CInstCustomContents& children = *kn::AsModule(static_cast<CInstContainer*>(found))->m_pContents;
      CInst* next = nullptr;
      for (int i = 0, at = 0; i < children.GetChildCount() && next == nullptr; ++i) {
        if (children.GetChild(i) != nullptr && at++ == place) next = children.GetChild(i);
      }
      if (next == nullptr) return nullptr;
      found = next;
    }
    return found;
  }
  // c itself when outside the original; else the component at the same
  // place in the copy, or null when the copy has none there.
  static CInst* Counterpart(CInstCustom* original, CInstCustom* copy, CInst* c) {
    std::vector<int> places;
    return PlaceIn(original, c, places) ? At(copy, places) : c;
  }

  // A component of the type made as a load makes it: the type's own stored
  // fields with the text written over them from the offset, read back by
  // the component before it joins the design, then initialised as a loaded
  // or pasted component is; a record it refuses drops it, as a load drops
  // what it read.
  void Stored(CInstCustom* module, short type, int offset, const CString& text) {
    CInst* c = Make(module, type);
    if (c == nullptr) return;
    try {
      std::vector<BYTE> fields = Saved([c](CArchive& ar) { c->SaveData(ar); });
      const size_t at = static_cast<size_t>(offset) % (fields.size() + 1);
      const auto* bytes = reinterpret_cast<const BYTE*>(text.GetString());
      const auto n = static_cast<size_t>(text.GetLength());
      if (fields.size() < at + n) fields.resize(at + n);
      std::copy(bytes, bytes + n, fields.begin() + static_cast<std::ptrdiff_t>(at));
      CMemFile file(fields.data(), static_cast<UINT>(fields.size()));
      CArchive ar(&file, CArchive::load);
      c->LoadData(ar, CSynth::GetSchematicVersion());
    } catch (const std::exception&) {
      delete c;
      return;
    }
    Place(module, c);
    c->ReInit();
  }

  // The module shown in the editor, its path followed.
  void Show(CInstCustom* module) {
    Synth().m_pCurrentModule = module;
    m_modifier.RebuildPath();
  }

  // An editor's step on a component, as the schematic window makes it: the
  // component's module shown and the component selected, the step made
  // (make answers it) and recorded as the window records it (applied, the
  // design marked modified, wireless relinked and components initialised as
  // the step asks, the engine updated once; the window's copies for
  // synchronised modules aside). Then the selection is emptied and the
  // engine's top shown again, so that the window's model names nothing the
  // target's own steps take out.
  template <class MakeStep>
  void Record(CInst* c, MakeStep make, std::vector<CInst*> out = {}) {
    Show(kn::AsModule(c->m_pParent));
    m_modifier.SetSelection({CInstHandle(c)});
    ModifierAction* action = make();
    m_history.Push(action);
    m_modifier.SetModifiedFlag(m_history.IsModified() ? 1 : 0);
    action->RelinkWirelessAfter(true, false, false);
    action->ReinitAfter(true, false, false);
    Synth().UpdateAfterChange(action->NeedsAudioReset(), false, true);
    m_modifier.ClearSelection(false);
    Show(m_runner->Root());
    m_recorded.push_back({kn::AsModule(c->m_pParent), std::move(out), {}});
  }

  // Text typed into the component's in-place edit; its end recorded as the
  // window records it when the text changed.
  void Typed(CInst* c, const CString& text) {
    if (c == nullptr || c->m_pParent == nullptr || !CInstHandle(c).CanEditInPlace()) return;
    CString before;
    if (std::unique_ptr<CPtrArray> data(c->GetData()); data && data->GetSize() > 0 && data->GetAt(0) != nullptr) {
      before = *static_cast<CString*>(data->GetAt(0));
    }
    if (before == text || !Edit()) return;
    Record(c, [&] { return new ActChangeEdit(&m_modifier, CInstHandle(c), before, text); });
  }

  // The editor's Delete of the component: out of the design, kept by the
  // step until the close or its undo.
  void EditDelete(CInst* c) {
    if (c == nullptr || c->m_pParent == nullptr || !Edit()) return;
    std::vector<CInst*> out;
    for (CInst* x : m_components) {
      if (Within(x, c)) out.push_back(x);
    }
    Record(c, [&] { return new ActDeleteSelected(&m_modifier); }, out);
    m_outs.push_back({nullptr, m_history.m_undo.back()});
    Drop(c);
    m_removed = true;
  }

  // The editor's Move of the component by whole grid units.
  void Move(CInst* c, int dx, int dy) {
    if (c == nullptr || c->m_pParent == nullptr || !Edit()) return;
    Record(c, [&] {
      const float zoom = m_modifier.GetZoom();
      return new ActOffsetSelected(&m_modifier, static_cast<float>(dx) * zoom, static_cast<float>(dy) * zoom);
    });
  }

  // The last recorded step undone as the window undoes a step: reverted in
  // its module, wireless relinked and components initialised as the step
  // asks after an undo, the engine updated once; the step goes to the redo
  // list, and what it had taken out is back in the recipe's lists, last.
  void Undo() {
    if (m_history.m_undo.size() <= m_undoFloor || !Edit()) return;
    auto* action = static_cast<ModifierAction*>(m_history.m_undo.back());
    const Recorded step = m_recorded.back();
    m_recorded.pop_back();
    // What it took out is back in the design: nothing of it goes at the
    // close but with the design.
    std::erase_if(m_outs, [action](const Out& out) { return out.step == action; });
    Show(step.module);
    action->Undo();
    action->m_bDone = 0;
    m_history.m_undo.pop_back();
    m_history.m_redo.push_back(action);
    m_modifier.SetModifiedFlag(m_history.IsModified() ? 1 : 0);
    action->RelinkWirelessAfter(false, false, true);
    action->ReinitAfter(false, false, true);
    Synth().UpdateAfterChange(action->NeedsAudioReset(), false, true);
    Show(m_runner->Root());
    for (CInst* c : step.out) {
      m_components.push_back(c);
      if (c->IsModule()) m_modules.push_back(kn::AsModule(static_cast<CInstContainer*>(c)));
    }
    UndoneChecks(step.out, step.made);
  }

  // The whole design saved as the program saves one (the engine's bitmaps,
  // then the design's module) and, once its engine has closed, loaded into
  // a fresh engine as the program loads one: the module read, the devices
  // wired to it (here the offline output's channels, as they were), wireless
  // relinked, the components initialised, unused bitmaps purged, presets
  // rebuilt, the engine compiled (and the playing output: the audio thread
  // plays on with the new engine), the "After Load" components triggered.
  // The recipe's components are the loaded ones at their places; a design
  // that does not load leaves an empty one, as a new design. As the
  // program's load, the load and the discard of a design that does not load
  // hold the design lock: no thread sends into the design until it is whole,
  // or gone again.
  void LoadWhole() {
    std::vector<BYTE> bytes;
    bool saved = false;
    {
      // The save is a command of the window's, as in the program.
      const kn::GatedEvent command;
      saved = SaveWhole(bytes);
    }
    if (!saved) return;  // the design cannot be saved; it said so
    std::vector<std::pair<int, int>> wiring;  // the design's output, the channel it feeds
    const CInstCustomContents& top = *m_runner->Root()->m_pContents;
    for (int i = 0; i < top.GetLinkCount(); ++i) {
      const CLink* link = top.GetLink(i);
      if (link->m_pStart && link->m_pEnd && link->m_pStart->m_pOwner == m_design &&
          link->m_pEnd->m_pOwner == m_runner->Output()) {
        wiring.emplace_back(link->m_pStart->m_outIndex, link->m_pEnd->m_inIndex);
      }
    }
    std::vector<std::vector<int>> places(m_components.size());
    for (size_t i = 0; i < m_components.size(); ++i) PlaceIn(m_design, m_components[i], places[i]);
    const bool playing = m_audio.Running();
    Close();
    OpenEngine();
    CSynth& synth = Synth();
    CInstCustom* root = m_runner->Root();
    const int busy = synth.m_nBusy;
    const BYTE noRecompile = synth.m_bNoRecompile;
    const kn::OutOfRoomNotice notice;
    {
      const kn::DesignLock lock;
      auto* design = new CInstCustom(&synth, root, nullptr, 10, 10);
      try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        ++synth.m_nBusy;
        synth.m_bNoRecompile = 1;
        synth.m_bitmapStore.Load(ar);
        WORD type = 0;
        ar >> type;
        design->LoadBin(ar, CSynth::GetSchematicVersion());
      } catch (const std::exception&) {
        delete design;
        synth.m_nBusy = busy;
        synth.m_bNoRecompile = noRecompile;
        synth.RelinkWireless();
        synth.Recompile(true);
        design = nullptr;
      }
      if (design != nullptr) {
        root->m_pContents->AddChild(design);
        m_design = design;
        for (const auto& [output, channel] : wiring) {
          if (output < design->GetOutputCount()) m_runner->LinkToChannel(design, output, channel);
        }
        synth.RelinkWireless();
        design->InitAfterLoad();
        synth.m_bitmapStore.PurgeUnused(true);
        synth.RelinkWireless();
        design->RebuildPresets();
        synth.m_bNoRecompile = 0;
        synth.Recompile(true);
        if (playing) Compile();
        synth.TriggerAfterLoad();
        --synth.m_nBusy;
      }
    }
    if (m_design == nullptr) {
      NewDesign();
      if (playing) StartAudio(m_audioFrames);
      return;
    }
    m_modules = {m_design};
    for (const std::vector<int>& place : places) {
      CInst* c = At(m_design, place);
      if (c == nullptr || c == m_design) continue;
      m_components.push_back(c);
      if (c->IsModule()) m_modules.push_back(kn::AsModule(static_cast<CInstContainer*>(c)));
    }
    if (playing) StartAudio(m_audioFrames);
  }

  // Components of the type come and go beside from: each added, fed from
  // from's output and deleted, as kAdd, kLink and kDelete do it.
  void Churn(CInst* from, int output, short type, int input, int count) {
    if (from == nullptr || from->m_pParent == nullptr) return;
    CInstCustom* module = kn::AsModule(from->m_pParent);
    for (int i = 0; i < count && m_churned < kMostChurn; ++i, ++m_churned) {
      CInst* c = Add(module, type);
      if (c == nullptr) return;
      Link(from, output, c, input);
      Delete(c);
    }
  }

  // --- Senders in modules taken out, and the window thread's turns ---

  // Catalogue types that kSenders makes.
  static constexpr short kNoteEventType = 263;
  static constexpr short kMidiMonoType = 239;
  static constexpr short kTimerType = 327;

  // A nest of depth modules in the module; in the innermost a tally and
  // the senders of the bits, each feeding the tally (see the recipe).
  void Senders(CInstCustom* module, int depth, int bits) {
    // A Timer runs on the window's clock, which the window's turns move.
    if (!m_timers) m_timers.emplace();
    CInstCustom* inner = module;
    for (int i = 0; i < depth; ++i) {
      auto* m = dynamic_cast<CInstCustom*>(Add(inner, kn::kModuleClassType));
      if (m == nullptr) return;
      inner = m;
    }
    CInst* tally = AddOwn(inner, g_tallyType);
    if (tally == nullptr) return;
    CInst* noteEvent = nullptr;
    CInst* midiIn = nullptr;
    if (bits & kSendNoteEvent) {
      noteEvent = Add(inner, kNoteEventType);
      CInst* mono = Add(inner, kMidiMonoType);
      auto* duration = static_cast<FuzzSource*>(AddOwn(inner, g_sourceType));
      Link(noteEvent, 0, mono, 0);
      Link(mono, 1, noteEvent, 4);
      Link(duration, kSourceInt, noteEvent, 3);
      Link(noteEvent, 0, tally, 0);
      SendInt(duration, 0);
    }
    if (bits & kSendMidiIn) {
      midiIn = AddOwn(inner, kMidiInType);
      Link(midiIn, 0, tally, 0);
    }
    if (bits & kSendMidiOut) {
      CInst* out = AddOwn(inner, kMidiOutType);
      Link(noteEvent != nullptr ? noteEvent : midiIn, 0, out, 0);
    }
    if (bits & kSendTimer) {
      CInst* timer = Add(inner, kTimerType);
      auto* duration = static_cast<FuzzSource*>(AddOwn(inner, g_sourceType));
      Link(duration, kSourceInt, timer, 0);
      Link(timer, 0, tally, 1);
      SendInt(duration, 1);
      if (timer != nullptr) timer->L2R_TriggerId(timer->NewEventId(), 1);  // Start
    }
    if (noteEvent != nullptr) noteEvent->L2R_TriggerId(noteEvent->NewEventId(), 4);  // Send
  }
  // The source's int set and sent (a source not made: nothing).
  static void SendInt(FuzzSource* source, int value) {
    if (source == nullptr) return;
    source->Set(static_cast<std::uint32_t>(value), CString());
    source->OutputAt(kSourceInt)->L2R_TriggerId(source->NewEventId(), kSourceInt);
  }

  // The editor's Cut: the component's record kept as a copy keeps it, then
  // the editor's Delete.
  void Cut(CInst* c) {
    if (c == nullptr || c->m_pParent == nullptr) return;
    try {
      (void)Saved([c](CArchive& ar) {
        if (c->IsModule()) {
          kn::AsModule(static_cast<CInstContainer*>(c))->SaveBin(ar);
        } else {
          c->SaveData(ar);
        }
      });
    } catch (const std::exception&) {
      return;  // it cannot be copied; it said so
    }
    EditDelete(c);
  }

  // The window thread's turn while the design's threads send: what it
  // reads of the design (a paint, a save, a copy, an export), made as the
  // window makes it, then its timers run on.
  void WindowTurn(CInstCustom* module, int what, int ms) {
    if (what & 1) PaintShown(module);
    if (what & 2) {
      std::vector<BYTE> bytes;
      (void)SaveWhole(bytes);
    }
    if (what & 4) Copy(module);
    if (what & 8) Export(module);
    RunTimers(ms);
  }

  // The module shown and painted as the schematic window paints its
  // picture (the components of the shown module over the backdrop), and
  // its panel drawn, then the engine's top shown again.
  void PaintShown(CInstCustom* module) {
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    Gdiplus::Graphics g(&image);
    Show(module);
    m_modifier.DrawSchematic(&g, Gdiplus::RectF(0.0f, 0.0f, kWindowWidth, kWindowHeight), false);
    Show(m_runner->Root());
    if (kn::PanelRoot* panel = module->FindFrontPanel()) {
      panel->DrawPanel(0.0f, 0.0f, &g, kZoom, nullptr, nullptr, false);
    }
  }

  // The whole design as the program saves it: the engine's bitmaps, then
  // the design's module. False when it cannot be saved (it said so).
  bool SaveWhole(std::vector<BYTE>& bytes) {
    try {
      bytes = Saved([this](CArchive& ar) {
        Synth().m_bitmapStore.Save(ar);
        m_design->SaveBin(ar);
      });
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }

  // The editor's Duplicate of a module inside the design (its copy made
  // through its own record, CInstCustom::Clone), recorded as the window
  // records a drop; the copy and what lies inside it join the recipe's
  // components, last. Only while the components it holds are still
  // afforded.
  void Copy(CInstCustom* module) {
    if (module == m_design || module->m_pParent == nullptr || m_copies >= kMostCopies) return;
    int inside = 0;
    ForInside(module, [&](CInst*) { ++inside; });
    if (m_made + inside > kMostComponents || m_others + inside > kMostOtherComponents || !Edit()) return;
    ++m_copies;
    std::vector<CInstHandle> copies;
    Record(module, [&] {
      m_modifier.DuplicateSelection(0, 0);
      copies = m_modifier.GetSelection();
      return new ActDropItems(&m_modifier, copies);
    });
    for (const CInstHandle& copy : copies) {
      ForInside(copy.Inst(), [&](CInst* c) {
        ++m_made;
        ++m_others;
        m_components.push_back(c);
        if (c->IsModule()) m_modules.push_back(kn::AsModule(static_cast<CInstContainer*>(c)));
        m_recorded.back().made.push_back(c);
      });
    }
  }

  // The module exported as a standalone program, into memory: the
  // program's header and the module's stream, as the export writes them
  // before they go into the file.
  static void Export(CInstCustom* module) {
    try {
      (void)Saved([module](CArchive& ar) { module->WriteExeStream(ar, "design", "design", CString(), 0); });
    } catch (const std::exception&) {
      // it cannot be exported; it said so
    }
  }

  // The window's timers run on by ms, and the work handed to the window.
  void RunTimers(int ms) {
    if (m_timers) m_timers->Advance(static_cast<UINT>(ms));
    WindowQueue().Run();
  }

  // c and everything inside it, outermost first.
  template <class Visit>
  static void ForInside(CInst* c, Visit visit) {
    if (c == nullptr) return;
    visit(c);
    if (!c->IsModule()) return;
    const CInstCustomContents& children = *kn::AsModule(static_cast<CInstContainer*>(c))->m_pContents;
    for (int i = 0; i < children.GetChildCount(); ++i) ForInside(children.GetChild(i), visit);
  }

  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "design_wiring: %s\n", what);
    std::abort();
  }

  // What the step took out of the design (kept since `outs`) sends and
  // receives nothing from now on.
  void CheckTakenOut(size_t outs) {
    for (size_t i = outs; i < m_outs.size(); ++i) {
      if (m_outs[i].component != nullptr) {
        CheckStopped(m_outs[i].component);
      } else if (auto* step = dynamic_cast<ActDeleteSelected*>(m_outs[i].step)) {
        for (const CInstHandle& h : step->m_selection) CheckStopped(h.Inst());
      }
    }
  }

  // Nothing inside `out`, which has just left the design, sends or
  // receives: it holds no MIDI device, runs no timer, holds no note, and
  // no tally inside counts anything more while the window's timers run,
  // the MIDI input thread delivers and a moment passes.
  void CheckStopped(CInst* out) {
    std::vector<FuzzTally*> tallies;
    std::vector<FuzzMidiOut*> midiOuts;
    std::vector<CInstNoteEvent*> noteEvents;
    ForInside(out, [&](CInst* c) {
      if (auto* tally = dynamic_cast<FuzzTally*>(c)) tallies.push_back(tally);
      if (auto* midiOut = dynamic_cast<FuzzMidiOut*>(c)) midiOuts.push_back(midiOut);
      if (auto* noteEvent = dynamic_cast<CInstNoteEvent*>(c)) noteEvents.push_back(noteEvent);
    });
    CSynth& synth = Synth();
    {
      const kn::DesignLock lock;
      for (CInst* holder : synth.m_midiInInsts) {
        if (holder != nullptr && Within(holder, out)) Fail("a MIDI In taken out of the design still holds its device");
      }
      for (CInst* holder : synth.m_midiOutInsts) {
        if (holder != nullptr && Within(holder, out)) Fail("a MIDI Out taken out of the design still holds its device");
      }
    }
    for (kn::data::CInstCustomTimer* timer : kn::data::CInstCustomTimer::RunningTimers()) {
      if (Within(timer, out)) Fail("a timer taken out of the design still runs");
    }
    for (CInstNoteEvent* noteEvent : noteEvents) {
      if (noteEvent->PendingMessages() > 0) Fail("a Note Event taken out of the design still holds notes");
    }
    if (tallies.empty() && midiOuts.empty()) return;
    auto reached = [&] {
      int sum = 0;
      for (FuzzTally* tally : tallies) sum += tally->Reached();
      for (FuzzMidiOut* midiOut : midiOuts) sum += midiOut->Sent();
      return sum;
    };
    const int before = reached();
    RunTimers(kStillMs);
    // A controller change: it starts no voice in code compiled before the
    // step.
    if (!m_sender.Running()) std::thread([] { DeliverMidi(1, 0x30, 1, 64); }).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(kStillMs));
    if (reached() != before) Fail("a component taken out of the design still sends or receives");
  }

  // An undone step's components are back, and what it had added is out:
  // the recipe's lists follow, a MIDI In or MIDI Out put back holds its
  // device again, and what went out sends and receives nothing.
  void UndoneChecks(const std::vector<CInst*>& out, const std::vector<CInst*>& made) {
    for (CInst* c : made) {
      std::erase(m_components, c);
      std::erase_if(m_modules, [c](CInstCustom* m) { return m == c; });
    }
    // Each copy the step made, with what lies inside it.
    for (CInst* c : made) {
      if (std::find(made.begin(), made.end(), c->m_pParent) == made.end()) CheckStopped(c);
    }
    bool midiIn = false, midiOut = false;
    for (CInst* c : out) {
      ForInside(c, [&](CInst* x) {
        midiIn |= dynamic_cast<FuzzMidiIn*>(x) != nullptr;
        midiOut |= dynamic_cast<FuzzMidiOut*>(x) != nullptr;
      });
    }
    const kn::DesignLock lock;
    if (midiIn && Synth().m_midiInInsts[0] == nullptr) Fail("a MIDI In put back by an undo holds no device");
    if (midiOut && Synth().m_midiOutInsts[0] == nullptr) Fail("a MIDI Out put back by an undo holds no device");
  }

  static constexpr int kStillMs = 2;  // of the window's timers and of waiting, in a check
  static constexpr int kWindowWidth = 512, kWindowHeight = 384;  // pixels of the window's picture

  static constexpr int kCanvas = 256;  // pixels of a drawing's image
  static constexpr float kZoom = 8.0f;

  // Everything here is the window thread's; the threads' own state is in
  // their objects.
  // The window's clock of timers, from the first kSenders on (a Timer
  // started before it would run on no clock); made first, so that it goes
  // after the engine.
  std::optional<kn::ui::ManualTimers> m_timers;
  // The engine, replaced by a whole-design load and by a close.
  std::unique_ptr<kn::OfflineRunner> m_runner;
  CInstCustom* m_design = nullptr;  // the design's module, a child of the engine's top container
  // The schematic window's model side (the shown module, the selection)
  // and its history, as the editor's steps use them.
  CSchematicModifier m_modifier{nullptr};
  UndoStack m_history;
  // For each step in the history's undo list, oldest first: the module it
  // was made in, and the recipe's components it took out.
  struct Recorded {
    CInstCustom* module;
    std::vector<CInst*> out;
    std::vector<CInst*> made;  // the recipe's components it added, which its undo takes out
  };
  std::vector<Recorded> m_recorded;
  // What is out of the design until the close, in the order it went: a
  // component the target's own steps took out, or the editor's delete step
  // that took one out.
  struct Out {
    CInst* component;
    Action* step;
  };
  std::vector<Out> m_outs;
  // The history's steps before this one are no longer undone.
  size_t m_undoFloor = 0;
  RoundsThread m_sender;  // the MIDI input thread that goes on across steps
  RoundsThread m_audio;   // the audio thread
  int m_audioFrames = 0;  // of its blocks
  std::vector<CInstCustom*> m_modules;  // the design's module first
  std::vector<CInst*> m_components;     // in the order made
  int m_made = 0, m_others = 0, m_links = 0, m_events = 0, m_compiles = 0, m_renders = 0, m_reloads = 0, m_waited = 0;
  int m_sent = 0;     // messages given to the MIDI input thread
  int m_sending = 0;  // of them, the running thread's
  int m_blocks = 0, m_edits = 0, m_loads = 0, m_closes = 0, m_churned = 0;
  bool m_compiled = false;  // the last compile installed the output's section
  bool m_removed = false;   // a component, link or code has gone since
  int m_windowTurns = 0, m_copies = 0;
};

}  // namespace


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    BuildCatalogue();
    kn::RegisterComponentClasses();
    // The device layer's part stood in for: "MIDI In" is bound to device 0's
    // receiver, and the recipe's source has a type of its own.
    kn::RegisterComponentClass(kMidiInType, &kn::CreateComponentOf<FuzzMidiIn>);
    g_sourceType = InstallSourceType();
    g_tallyType = InstallTallyType();
    kn::RegisterComponentClass(kMidiOutType, &kn::CreateComponentOf<FuzzMidiOut>);
    // Text is drawn with the toolkit's fonts, which need its application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_design_wiring";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    // The window thread's events hold the design lock, as the program's do.
    kn::InstallDesignGate();
    WindowQueue();
    return true;
  }();
  (void)ready;
  if (size > 1 << 16) return 0;
  // A fresh engine each time: components live in the low arena, which the
  // leak checker does not scan, so nothing may outlive the input.
  kn::ScriptedMessageBoxes quiet;
  {
    Reader in(data, size);
    Design design;
    design.Run(in);
  }
  WindowQueue().Drop();
  return 0;
}
