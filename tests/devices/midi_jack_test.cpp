// MIDI between the design and another JACK client, both ways, on a private
// JACK server with the dummy backend.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/design_lock.h"
#include "core/statics.h"
#include "devices/midi_device_tables.h"
#include "devices/midi_devices.h"
#include "devices/midi_selectors.h"
#include "platform/midi/midi.h"
#include "platform/msgbox.h"
#include "tests/devices/jack_peer.h"
#include "tests/devices/jack_server.h"
#include "tests/support/midi_probes.h"
#include "tests/support/module_round_trip.h"
#include "tests/support/time_limits.h"
#include "tests/support/ui_task_queue.h"

namespace kn::test {
namespace {

class MidiJack : public MidiDesignFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_jack.Start());
    MidiDesignFixture::SetUp();
  }
  void TearDown() override {
    MidiReopenDevices(nullptr);
    MidiDesignFixture::TearDown();
    m_jack.Close();
  }
  MidiPeerOnJack m_jack;
  std::unique_ptr<JackServer>& m_server = m_jack.server;
  std::unique_ptr<JackPeer>& m_peer = m_jack.peer;
};

// A client of the server that records the name of every other client that
// comes, in order.
class ClientWatch {
 public:
  ClientWatch() {
    m_client = jack_client_open("client watch", JackNoStartServer, nullptr);
    if (m_client == nullptr) return;
    jack_set_client_registration_callback(m_client, &ClientWatch::OnClient, this);
    m_ok = jack_activate(m_client) == 0;
  }
  ~ClientWatch() {
    if (m_client) jack_client_close(m_client);
  }
  ClientWatch(const ClientWatch&) = delete;
  ClientWatch& operator=(const ClientWatch&) = delete;
  bool Ok() const { return m_ok; }
  std::vector<std::string> Came() {
    std::lock_guard lock(m_mutex);
    return m_came;
  }

 private:
  static void OnClient(const char* name, int registered, void* arg) {
    auto* self = static_cast<ClientWatch*>(arg);
    std::lock_guard lock(self->m_mutex);
    if (registered) self->m_came.emplace_back(name);
  }
  jack_client_t* m_client = nullptr;
  bool m_ok = false;
  // Written by the client's notification thread, read by the test's.
  std::mutex m_mutex;
  std::vector<std::string> m_came;
};

TEST_F(MidiJack, InputReachesTheEngineInOrderOnTheMidiThread) {
  // A standalone exported program: "PC Keyboard" is option 0 of "MIDI In"
  // but no entry of the device table, whose entry d is device d.
  const bool exported = g_bExportedBuild, standalone = g_bStandalone;
  g_bExportedBuild = g_bStandalone = true;
  ResetMidiDeviceTables();
  FillMidiInDeviceTable();
  MidiDeviceTable& table = MidiInDeviceTable();
  const int device = DeviceIndex(midi::InputDeviceNames(), m_peer->OutPort());
  ASSERT_GE(device, 0);
  ASSERT_EQ(table.names[device], CString(m_peer->OutPort()));
  for (int e = 0; e < table.count; ++e) MarkMidiInDeviceUnavailable(e);
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  ASSERT_EQ(in->GetOptionName(device + 1), CString(m_peer->OutPort()));
  LinkToSink(in);
  in->CInstOptionSelector::ToggleOption(0);
  in->CInstOptionSelector::ToggleOption(device + 1);
  ASSERT_TRUE(in->IsSelected(device + 1));
  EXPECT_EQ(m_synth->m_midiInInsts[device], in);
  std::vector<int> marks(static_cast<size_t>(table.count), 0);
  marks[static_cast<size_t>(device)] = 1;  // the device's own entry, and nothing for the keyboard
  EXPECT_EQ(table.available, marks);
  g_bExportedBuild = exported;
  g_bStandalone = standalone;
  ResetMidiDeviceTables();
  ASSERT_TRUE(m_peer->WaitForConnection(true));

  std::vector<unsigned char> longSysEx(1500, 0x11);
  longSysEx.front() = 0xF0;
  longSysEx.back() = 0xF7;
  m_peer->Send({{0x90, 60, 100}, {0xF8}, {0xB2, 7, 99}, {0xF0, 0x43, 0x10, 0xF7}, {0xE0, 0, 64}, longSysEx,
                {0x80, 60, 0}});
  ASSERT_TRUE(WaitForArrivals(7));
  const std::vector<BYTE> first(longSysEx.begin(), longSysEx.begin() + 1000);
  const std::vector<BYTE> rest(longSysEx.begin() + 1000, longSysEx.end());
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{{0x90, 1, 60, 100, -1, {}},
                                                   {0xB0, 3, 7, 99, -1, {}},
                                                   {0, 0, 0, 0, -1, {0xF0, 0x43, 0x10, 0xF7}},
                                                   {0xE0, 1, 0, 64, -1, {}},
                                                   {0, 0, 0, 0, -1, first},
                                                   {0, 0, 0, 0, -1, rest},
                                                   {0x80, 1, 60, 0, -1, {}}}));
  const auto arrivals = m_sink->Arrivals();
  for (const Arrival& a : arrivals) EXPECT_NE(a.thread, std::this_thread::get_id());
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NE(arrivals[i].id, arrivals[i - 1].id);

  // Opening it again changes nothing; moving the devices to the engine
  // again keeps a healthy device open.
  midi::CMIDIInDevice* open = MidiInDeviceAt(device);
  EXPECT_TRUE(OpenMidiInDevice(m_synth.get(), device));
  EXPECT_EQ(MidiInDeviceAt(device), open);
  MidiReopenDevices(m_synth.get());
  EXPECT_EQ(MidiInDeviceAt(device), open);
  m_sink->Clear();
  m_peer->Send({{0x91, 61, 1}});
  ASSERT_TRUE(WaitForArrivals(1));
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{{0x90, 2, 61, 1, -1, {}}}));

  // Deselected, the device stays open but its messages are dropped; the
  // next move closes it.
  in->CInstOptionSelector::ToggleOption(device + 1);
  EXPECT_EQ(m_synth->m_midiInInsts[device], nullptr);
  EXPECT_NE(MidiInDeviceAt(device), nullptr);
  MidiReopenDevices(m_synth.get());
  EXPECT_EQ(MidiInDeviceAt(device), nullptr);
  // The last "MIDI In" of a device that goes, with its engine or alone,
  // leaves no receiver pointing at the engine, which may go next.
  for (const bool closing : {true, false}) {
    in->CInstOptionSelector::ToggleOption(device + 1);
    ASSERT_NE(MidiInDeviceAt(device), nullptr);
    ASSERT_EQ(MidiInReceiverAt(device)->m_pSynth, m_synth.get());
    m_synth->m_bClosing = closing;
    Remove(in);
    m_synth->m_bClosing = 0;
    EXPECT_EQ(MidiInReceiverAt(device)->m_pSynth, nullptr);
    in = static_cast<CInstXMidiIn*>(Add(144));
  }
  LinkToSink(in);
  // The device left open serves the next selector that chooses it.
  in->CInstOptionSelector::ToggleOption(device + 1);
  ASSERT_TRUE(in->IsSelected(device + 1));
  m_sink->Clear();
  m_peer->Send({{0x92, 62, 3}});
  ASSERT_TRUE(WaitForArrivals(1));
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{{0x90, 3, 62, 3, -1, {}}}));
  // Without an engine every device closes.
  MidiReopenDevices(nullptr);
  EXPECT_EQ(MidiInDeviceAt(device), nullptr);
}

// While the design holds the MIDI thread the device's queue fills: it keeps
// its bound, drops what comes after, says so once naming the MIDI In, and
// delivers what it kept, in order, once the design lets go.
TEST_F(MidiJack, AFullInputQueueDropsWhatComesAfterAndSaysOnce) {
  ScriptedMessageBoxes boxes;
  UiTaskQueue window;  // the window's thread: this one
  const bool exported = g_bExportedBuild, standalone = g_bStandalone;
  g_bExportedBuild = g_bStandalone = true;
  ResetMidiDeviceTables();
  FillMidiInDeviceTable();
  const int device = DeviceIndex(midi::InputDeviceNames(), m_peer->OutPort());
  ASSERT_GE(device, 0);
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  LinkToSink(in);
  in->CInstOptionSelector::ToggleOption(0);
  in->CInstOptionSelector::ToggleOption(device + 1);
  g_bExportedBuild = exported;
  g_bStandalone = standalone;
  ResetMidiDeviceTables();
  ASSERT_EQ(m_synth->m_midiInInsts[device], in);
  ASSERT_TRUE(m_peer->WaitForConnection(true));
  midi::CMIDIInDevice* open = MidiInDeviceAt(device);
  ASSERT_NE(open, nullptr);

  constexpr size_t kKept = midi::CMIDIInDevice::kMaxQueuedInput;
  constexpr size_t kOver = 1000;
  std::vector<std::vector<unsigned char>> burst;
  for (size_t i = 0; i < kKept + 1 + kOver; ++i) burst.push_back({0xB0, 7, static_cast<unsigned char>(i % 128)});
  {
    // The MIDI thread takes the first message and waits here for the rest.
    kn::DesignLock hold;
    m_peer->Send(std::move(burst));
    ASSERT_TRUE(WaitScaled([&] { return open->DroppedMessages() >= kOver; }, std::chrono::seconds(60)));
  }
  ASSERT_TRUE(WaitScaled([&] { return m_sink->Arrivals().size() >= kKept + 1; }, std::chrono::seconds(60)));
  EXPECT_EQ(open->DroppedMessages(), kOver);
  const std::vector<Msg> arrived = m_sink->Messages(0);
  ASSERT_EQ(arrived.size(), kKept + 1);
  for (size_t i = 0; i < arrived.size(); i += 4099) EXPECT_EQ(arrived[i].data2, static_cast<int>(i % 128)) << i;
  // The drop is met on the MIDI thread, once it may take the design lock
  // the test held, and said on the window's thread: wait for it there.
  ASSERT_TRUE(WaitScaled(
      [&] {
        window.Run();
        return !boxes.Asked().empty();
      },
      std::chrono::seconds(60)));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  const std::string text = boxes.Asked()[0].text.GetString();
  EXPECT_NE(text.find("MIDI input queue"), std::string::npos) << text;

  // The device goes on.
  m_sink->Clear();
  m_peer->Send({{0x90, 60, 100}});
  ASSERT_TRUE(WaitForArrivals(1));
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{{0x90, 1, 60, 100, -1, {}}}));
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

// Closing while messages arrive never waits for the MIDI thread: the device
// closed while a change holds the design lock (its delivery waiting for the
// lock gives up), and the design destroyed while its device delivers (a
// delivery in progress ends first, the rest find no engine).
TEST_F(MidiJack, ClosingWhileMessagesArriveNeverWaitsForTheMidiThread) {
  const int device = DeviceIndex(midi::InputDeviceNames(), m_peer->OutPort());
  ASSERT_GE(device, 0);
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  LinkToSink(in);
  std::vector<std::vector<unsigned char>> burst;
  for (int i = 0; i < 20000; ++i) burst.push_back({0xB0, 7, static_cast<unsigned char>(i % 128)});
  for (const bool engineGoes : {false, true}) {
    SCOPED_TRACE(engineGoes ? "the design goes" : "the device closes");
    in->CInstOptionSelector::ToggleOption(device + 1);
    ASSERT_TRUE(in->IsSelected(device + 1));
    ASSERT_TRUE(m_peer->WaitForConnection(true));
    m_sink->Clear();
    m_peer->Send(burst);
    ASSERT_TRUE(WaitScaled([&] { return m_sink->Arrivals().size() >= 100; }, std::chrono::seconds(30)));
    const auto start = std::chrono::steady_clock::now();
    if (engineGoes) {
      m_root.reset();
      m_synth.reset();
    } else {
      const kn::DesignLock change;
      MidiReopenDevices(nullptr);
      in->CInstOptionSelector::ToggleOption(device + 1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, ScaledLimit(std::chrono::seconds(2)));
    if (!engineGoes) {
      EXPECT_LT(m_sink->Arrivals().size(), burst.size()) << "closed before the burst was through";
    }
  }
  MidiReopenDevices(nullptr);
  EXPECT_EQ(MidiInDeviceAt(device), nullptr);
}

// Modules loaded into the design, linked to the MIDI path and deleted again,
// round after round, while messages arrive without pause: each load and
// delete holds the design lock, as the program's and the editor's do, so the
// MIDI thread never walks a module half loaded or half deleted, and every
// message reaches the sink once, in order, the ones that arrived during a
// load after it.
TEST_F(MidiJack, ModulesLoadedAndDeletedWhileMessagesArriveLoseNone) {
  constexpr short kModuleMidiIn = 73, kMidiMono = 239;
  const int device = DeviceIndex(midi::InputDeviceNames(), m_peer->OutPort());
  ASSERT_GE(device, 0);
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  LinkToSink(in);
  // The module's bytes: a Module MIDI In feeding 30 Midi Monos.
  std::vector<BYTE> bytes;
  {
    auto* module = new CInstCustom(m_synth.get(), m_root.get(), GetSymbolByType(1), 30, 10);
    m_root->m_pContents->AddChild(module);
    CInst* moduleIn = module->CreateInst(m_synth.get(), module, kModuleMidiIn, 2, 2);
    module->m_pContents->AddChild(moduleIn);
    for (int i = 0; i < 30; ++i) {
      CInst* mono = module->CreateInst(m_synth.get(), module, kMidiMono, 12, static_cast<BYTE>(2 + 4 * i));
      module->m_pContents->AddChild(mono);
      ASSERT_NE(module->CreateLink(moduleIn, mono, 0, 0), nullptr);
    }
    module->RefreshPanelAndConnectors();
    CInstCustom* copy = ModuleThroughStream(module, m_synth.get(), m_root.get(), &bytes);
    for (CInst* gone : {static_cast<CInst*>(module), static_cast<CInst*>(copy)}) {
      m_root->m_pContents->RemoveChild(gone);
      delete gone;
    }
  }
  auto load = [&] {
    const kn::DesignLock change;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    WORD type = 0;
    ar >> type;
    auto* loaded = new CInstCustom(m_synth.get(), m_root.get(), GetSymbolByType(1), 30, 10);
    m_root->m_pContents->AddChild(loaded);
    loaded->LoadBin(ar, CSynth::GetSchematicVersion());
    loaded->InitAfterLoad();
    EXPECT_NE(m_root->CreateLink(in, loaded, 0, 0), nullptr);
    return loaded;
  };
  auto remove = [&](CInstCustom* loaded) {
    const kn::DesignLock change;
    m_root->m_pContents->RemoveChild(loaded);
    delete loaded;
  };

  in->CInstOptionSelector::ToggleOption(device + 1);
  ASSERT_TRUE(in->IsSelected(device + 1));
  ASSERT_TRUE(m_peer->WaitForConnection(true));
  // Each message numbered by its two data bytes, 16,384 numbers round.
  constexpr int kMessages = 60000;
  std::vector<std::vector<unsigned char>> burst;
  std::vector<Msg> expected;
  for (int i = 0; i < kMessages; ++i) {
    const int number = i % 16384;
    burst.push_back({0xB0, static_cast<unsigned char>(number / 128), static_cast<unsigned char>(number % 128)});
    expected.push_back({0xB0, 1, number / 128, number % 128, -1, {}});
  }
  m_peer->Send(burst);
  int rounds = 0;
  const auto limit = std::chrono::steady_clock::now() + ScaledLimit(std::chrono::seconds(60));
  while ((rounds < 20 || m_sink->Arrivals().size() < burst.size()) && std::chrono::steady_clock::now() < limit) {
    remove(load());
    ++rounds;
  }
  ASSERT_TRUE(WaitScaled([&] { return m_sink->Arrivals().size() >= burst.size(); }, std::chrono::seconds(10)));
  EXPECT_GE(rounds, 20);
  EXPECT_EQ(m_sink->Messages(0), expected);
}

TEST_F(MidiJack, OutputSendsExactlyTheBytes) {
  JackPeer other("other");
  ASSERT_TRUE(other.Ok());
  const int device = DeviceIndex(midi::OutputDeviceNames(), m_peer->InPort());
  const int otherDevice = DeviceIndex(midi::OutputDeviceNames(), other.InPort());
  ASSERT_GE(device, 0);
  ASSERT_GT(otherDevice, device);
  auto* out = static_cast<CInstXMidiOut*>(Add(330));
  auto* second = static_cast<CInstXMidiOut*>(Add(330));
  EXPECT_EQ(out->GetOptionName(device), CString(m_peer->InPort()));
  out->ToggleOption(device);
  ASSERT_TRUE(out->IsSelected(device));
  EXPECT_TRUE(IsMidiOutDeviceOpen(device));
  second->ToggleOption(device);  // held by the first
  EXPECT_FALSE(second->IsSelected(device));
  EXPECT_TRUE(second->IsOptionUnavailable(device));
  ASSERT_TRUE(m_peer->WaitForConnection(false));
  out->ToggleOption(otherDevice);
  ASSERT_TRUE(other.WaitForConnection(false));

  const std::vector<BYTE> sysEx = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  const Msg sent[] = {
      {0x90, 1, 60, 100, -1, {}},  {0xC0, 16, 5, 0, -1, {}},   {0, 0, 0, 0, -1, sysEx},
      {0x90, 0, 60, 100, -1, {}},  // no channel 0: not sent
      {0x90, 17, 60, 100, -1, {}},  // nor 17
      {0x35, 1, 1, 1, -1, {}},      // no status
      {0xB0, 3, 200, 7, -1, {}},    // data bytes keep 7 bits
      {0x80, 1, 60, 0, -1, {}},
  };
  for (const Msg& m : sent) {
    MidiMessage message = Make(m);
    out->L2R_MidiEvent(out->NewEventId(), &message, 0);
  }
  ASSERT_TRUE(m_peer->WaitForReceived(5));
  const std::vector<std::vector<unsigned char>> expected = {
      {0x90, 60, 100}, {0xCF, 5}, {sysEx.begin(), sysEx.end()}, {0xB2, 72, 7}, {0x80, 60, 0}};
  EXPECT_EQ(m_peer->Received(), expected);
  ASSERT_TRUE(other.WaitForReceived(5));  // every selected device gets every message
  EXPECT_EQ(other.Received(), expected);
}

TEST_F(MidiJack, DevicesThatGoAwayAreNotChosen) {
  JackPeer other("other");
  ASSERT_TRUE(other.Ok());
  auto* out = static_cast<CInstXMidiOut*>(Add(330));
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  const int device = DeviceIndex(midi::OutputDeviceNames(), other.InPort());
  const int inDevice = DeviceIndex(midi::InputDeviceNames(), other.OutPort());
  ASSERT_GE(device, 0);
  ASSERT_GE(inDevice, 0);
  in->CInstOptionSelector::ToggleOption(inDevice + 1);
  ASSERT_EQ(m_synth->m_midiInInsts[inDevice], in);
  other.Close();  // the ports go away: before the output's trial open, after the input was chosen

  // The next move to the engine finds the input device gone and deselects it.
  MidiReopenDevices(m_synth.get());
  EXPECT_FALSE(in->IsSelected(inDevice + 1));
  EXPECT_EQ(m_synth->m_midiInInsts[inDevice], nullptr);
  EXPECT_EQ(MidiInDeviceAt(inDevice), nullptr);

  EXPECT_TRUE(out->IsOptionUnavailable(device));
  EXPECT_EQ(out->GetOptionName(device), CString("<in use by other application>"));
  out->ToggleOption(device);
  EXPECT_FALSE(out->IsSelected(device));
  EXPECT_EQ(m_synth->m_midiOutInsts[device], nullptr);

  // A failed system-exclusive send is reported once, and never blocks the
  // thread that sends.
  const int peerDevice = DeviceIndex(midi::OutputDeviceNames(), m_peer->InPort());
  ASSERT_TRUE(OpenMidiOutDevice(m_synth.get(), peerDevice));
  ClearMessageLog();
  const BYTE notSysEx[] = {0x90, 60, 1};
  std::thread midiThread([&] {
    EXPECT_FALSE(SendMidiOutLong(static_cast<short>(peerDevice), notSysEx, 3));
    EXPECT_FALSE(SendMidiOutLong(static_cast<short>(peerDevice), notSysEx, 3));
  });
  midiThread.join();
  EXPECT_EQ(MessageLog().size(), 1u);
}

// A server that stops answering (here: its process stopped) holds no move
// of the devices: each waits a bounded time for the port lists, and the
// chosen input stays chosen and open; while that listing still waits, the
// next move asks nothing. With the server back, moves list again and the
// device plays on.
TEST_F(MidiJack, AServerThatStopsAnsweringHoldsNoMove) {
  const int device = DeviceIndex(midi::InputDeviceNames(), m_peer->OutPort());
  ASSERT_GE(device, 0);
  auto* in = static_cast<CInstXMidiIn*>(Add(144));
  LinkToSink(in);
  in->CInstOptionSelector::ToggleOption(device + 1);
  ASSERT_EQ(m_synth->m_midiInInsts[device], in);
  ASSERT_TRUE(m_peer->WaitForConnection(true));
  midi::CMIDIInDevice* open = MidiInDeviceAt(device);
  ASSERT_NE(open, nullptr);

  struct ThawAtEnd {
    JackServer& server;
    ~ThawAtEnd() { server.Thaw(); }
  } thaw{*m_server};
  m_server->Freeze();
  for (const auto limit : {std::chrono::seconds(10), std::chrono::seconds(1)}) {
    SCOPED_TRACE(limit.count());
    const auto start = std::chrono::steady_clock::now();
    MidiReopenDevices(m_synth.get());
    EXPECT_LT(std::chrono::steady_clock::now() - start, ScaledLimit(limit));
    EXPECT_TRUE(in->IsSelected(device + 1));
    EXPECT_EQ(m_synth->m_midiInInsts[device], in);
    EXPECT_EQ(MidiInDeviceAt(device), open);
  }
  m_server->Thaw();

  ASSERT_TRUE(WaitScaled([] { return midi::InputDeviceNamesWithin(std::chrono::seconds(1)).has_value(); },
                         std::chrono::seconds(20)));
  MidiReopenDevices(m_synth.get());
  EXPECT_EQ(MidiInDeviceAt(device), open);
  m_sink->Clear();
  m_peer->Send({{0x90, 60, 100}});
  ASSERT_TRUE(WaitForArrivals(1));
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{{0x90, 1, 60, 100, -1, {}}}));
}

TEST_F(MidiJack, AMoveWithNoDeviceChosenOrOpenAsksTheServerNothing) {
  // The program moves its devices at every focus change: with none chosen
  // or open, no client comes to the server (one whose server dies while it
  // is made could hold the user-interface thread).
  ClientWatch watch;
  ASSERT_TRUE(watch.Ok());
  MidiReopenDevices(m_synth.get());
  MidiReopenDevices(m_synth.get());
  // The server tells of clients in the order they came: the listing's own
  // client, once told, comes after any the moves made.
  const std::string listing = "kn" + std::to_string(getpid()) + "-list";
  midi::InputDeviceNames();
  ASSERT_TRUE(WaitScaled([&] { return !watch.Came().empty(); }, std::chrono::seconds(5)));
  EXPECT_EQ(watch.Came(), std::vector<std::string>{listing});
  // A chosen or open device still has its ports looked up at a move (see
  // the tests above and DevicesThatGoAwayAreNotChosen).
}

}  // namespace
}  // namespace kn::test
