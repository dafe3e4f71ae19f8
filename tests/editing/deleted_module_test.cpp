// A module deleted as the editor deletes it (out of its parent, kept by the
// history for an undo) stops everything that runs inside it, however deep:
// a Note Event that sends without pause, a MIDI In and a MIDI Out on real
// devices (a JACK client of the test's own at the other end), a Timer.
// Nothing inside receives or sends after the delete; an undo starts it all
// again, and a second delete stops it again. A module still kept by the
// history when its engine closes is freed cleanly after the close as before
// it.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/synth.h"
#include "editing/component_actions.h"
#include "editing/inst_handle.h"
#include "devices/midi_devices.h"
#include "devices/midi_selectors.h"
#include "platform/midi/midi.h"
#include "prims/data/timers.h"
#include "tests/devices/jack_peer.h"
#include "tests/devices/jack_server.h"
#include "tests/editing/sending_fixture.h"
#include "tests/support/time_limits.h"

namespace kn::test {
namespace {

using namespace std::chrono_literals;

constexpr short kModuleMidiIn = 73;  // a module's MIDI input
constexpr short kMidiIn = 144;       // "MIDI In", the device selector
constexpr short kTimer = 327;
constexpr short kMidiOut = 330;
constexpr short kWirelessOut = 401;
constexpr short kWirelessIn = 402;

// How long a test looks for a message that must not come: several of the
// server's cycles.
constexpr auto kQuietSpell = 300ms;

bool TimerRuns(data::CInstCustomTimer* timer) {
  for (data::CInstCustomTimer* t : data::CInstCustomTimer::RunningTimers()) {
    if (t == timer) return true;
  }
  return false;
}

struct DepthCase {
  const char* name;
  int depth;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class DeletedModuleStops : public SendingFixture, public ::testing::WithParamInterface<DepthCase> {
 protected:
  void SetUp() override {
    m_bServer = m_jack.Start();
    ASSERT_TRUE(m_bServer);
    SendingFixture::SetUp();
  }
  void TearDown() override {
    // A server that did not start left the editor unmade.
    if (m_bServer) SendingFixture::TearDown();
    m_jack.Close();
  }

  CInstCustom* MakeModuleIn(CInstCustom* parent, int level) {
    return MakeModule(parent, 2 + level, 2, ("M" + std::to_string(level)).c_str());
  }

  // What runs in the innermost module, and how to see each run.
  struct Running {
    SendingNoteEvent sender;
    MidiCounter* notes = nullptr;     // what the Note Event sends
    CInstXMidiIn* in = nullptr;       // the peer's output as its device
    MidiCounter* received = nullptr;  // what the MIDI In receives
    CInstXMidiOut* out = nullptr;     // the peer's input as its device; fed by the MIDI In
    data::CInstCustomTimer* timer = nullptr;
    int inDevice = -1;
    int outDevice = -1;
  };

  Running Fill(CInstCustom* module) {
    Running r;
    r.sender = AddNoteEvent(module, 2, 2);
    r.notes = AddCounter(module, 2, 12);
    Link(r.sender.event, 0, r.notes, 0);
    r.inDevice = DeviceIndex(midi::InputDeviceNames(), m_peer->OutPort());
    r.outDevice = DeviceIndex(midi::OutputDeviceNames(), m_peer->InPort());
    EXPECT_GE(r.inDevice, 0);
    EXPECT_GE(r.outDevice, 0);
    r.in = static_cast<CInstXMidiIn*>(Make(module, kMidiIn, 30, 2));
    r.in->ToggleOption(CInstXMidiIn::FirstDeviceOption() + r.inDevice);
    r.received = AddCounter(module, 30, 22);
    Link(r.in, 0, r.received, 0);
    r.out = static_cast<CInstXMidiOut*>(Make(module, kMidiOut, 50, 2));
    r.out->ToggleOption(CInstXMidiOut::FirstDeviceOption() + r.outDevice);
    Link(r.in, 0, r.out, 0);
    r.timer = static_cast<data::CInstCustomTimer*>(Make(module, kTimer, 70, 2));
    r.timer->m_nDuration = 1000;
    r.timer->StartTimer(r.timer->m_nDuration);
    return r;
  }

  // Everything runs: the Note Event's notes arrive, a message from the
  // peer reaches the MIDI In and comes back out of the MIDI Out, the Timer
  // runs.
  void ExpectRunning(Running& r) {
    EXPECT_EQ(m_synth.m_midiInInsts[r.inDevice], r.in);
    EXPECT_EQ(m_synth.m_midiOutInsts[r.outDevice], r.out);
    EXPECT_TRUE(TimerRuns(r.timer));
    const std::size_t notes = r.notes->Count();
    r.sender.Keep();
    EXPECT_TRUE(WaitScaled([&] { return r.notes->Count() > notes; }, 10s)) << "the Note Event sends";
    const std::size_t received = r.received->Count();
    const std::size_t back = m_peer->Received().size();
    ASSERT_TRUE(m_peer->WaitForConnection(true));
    ASSERT_TRUE(m_peer->WaitForConnection(false));
    m_peer->Send({{0x90, 60, 100}});
    EXPECT_TRUE(WaitScaled([&] { return r.received->Count() > received; }, 10s)) << "the MIDI In receives";
    EXPECT_TRUE(m_peer->WaitForReceived(back + 1)) << "the MIDI Out sends";
  }

  // Nothing runs: no note, nothing received from the peer, nothing sent to
  // it (not even a message handed to the MIDI Out itself), no timer.
  void ExpectStopped(Running& r) {
    EXPECT_EQ(m_synth.m_midiInInsts[r.inDevice], nullptr);
    EXPECT_EQ(m_synth.m_midiOutInsts[r.outDevice], nullptr);
    EXPECT_FALSE(TimerRuns(r.timer));
    EXPECT_EQ(r.sender.event->PendingMessages(), 0);
    const std::size_t notes = r.notes->Count();
    const std::size_t received = r.received->Count();
    const std::size_t back = m_peer->Received().size();
    r.sender.event->L2R_TriggerId(r.sender.event->NewEventId(), 4);
    m_peer->Send({{0x90, 61, 100}});
    MidiMessage direct(MidiMessage::kNoteOn, 1, 62, 100, nullptr, 0, MidiMessage::kEngineTag);
    r.out->L2R_MidiEvent(r.out->NewEventId(), &direct, 0);
    std::this_thread::sleep_for(kQuietSpell);
    EXPECT_EQ(r.notes->Count(), notes) << "a note was sent";
    EXPECT_EQ(r.received->Count(), received) << "a message was received";
    EXPECT_EQ(m_peer->Received().size(), back) << "a message went out";
  }

  MidiPeerOnJack m_jack;
  bool m_bServer = false;  // the server started in SetUp
  std::unique_ptr<JackPeer>& m_peer = m_jack.peer;
};

TEST_P(DeletedModuleStops, DeletedUndoneAndDeletedAgain) {
  CInstCustom* holder = MakeModuleIn(m_design, 1);
  CInstCustom* inner = holder;
  for (int level = 2; level <= GetParam().depth; ++level) inner = MakeModuleIn(inner, level);
  Running r = Fill(inner);
  ExpectRunning(r);

  Delete(holder);
  ExpectStopped(r);
  UndoLast();
  ExpectRunning(r);
  Delete(holder);
  ExpectStopped(r);
}

const DepthCase kDepths[] = {
    {"OneLevel", 1},
    {"ThreeLevels", 3},
};

INSTANTIATE_TEST_SUITE_P(Depths, DeletedModuleStops, ::testing::ValuesIn(kDepths),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

// A deleted module kept by the history while its engine closes, freed
// before the close or after it. Inside it, three levels down, a Note Event
// sends without pause through a Wireless pair, beside a Timer, a MIDI In
// and a MIDI Out, and a link from outside reaches it. The sanitizers watch
// both orders; neither leaves a thread running.
struct CloseOrderCase {
  const char* name;
  bool engineFirst;
};

void PrintTo(const CloseOrderCase& c, std::ostream* os) { *os << c.name; }

class ClosingWithADeletedModuleKept : public SendingFixture, public ::testing::WithParamInterface<CloseOrderCase> {};

TEST_P(ClosingWithADeletedModuleKept, IsCleanInEitherOrder) {
  for (int run = 0; run < 5; ++run) {
    auto synth = std::make_unique<CSynth>();
    CInstCustom* top = AsModule(synth->m_pRootModule);
    ASSERT_NE(top, nullptr);
    auto add = [&](CInstCustom* module, short type, int x, int y) {
      CInst* inst = module->CreateInst(synth.get(), module, type, x, y);
      module->m_pContents->AddChild(inst);
      return inst;
    };
    auto* holder = static_cast<CInstCustom*>(add(top, Types::kModule, 20, 2));
    CInstCustom* inner = holder;
    for (int level = 2; level <= 3; ++level) inner = static_cast<CInstCustom*>(add(inner, Types::kModule, 20, 2));
    add(holder, kModuleMidiIn, 2, 2);
    holder->RefreshPanelAndConnectors();
    top->CreateLink(add(top, kNoteEvent, 2, 2), holder, 0, 0);

    auto* event = static_cast<CInstNoteEvent*>(add(inner, kNoteEvent, 2, 2));
    CInst* mono = add(inner, kMidiMono, 12, 2);
    inner->CreateLink(event, mono, 0, 0);
    inner->CreateLink(mono, event, 1, 4);
    CInst* wirelessOut = add(inner, kWirelessOut, 2, 12);
    CInst* wirelessIn = add(inner, kWirelessIn, 12, 12);
    wirelessOut->m_sLabel = wirelessIn->m_sLabel = "notes";
    inner->CreateLink(event, wirelessOut, 0, 0);
    inner->CreateLink(wirelessIn, add(inner, kMidiOut, 22, 12), 0, 0);
    add(inner, kMidiIn, 2, 22);
    auto* timer = static_cast<data::CInstCustomTimer*>(add(inner, kTimer, 12, 22));
    timer->m_nDuration = 1000;
    timer->StartTimer(timer->m_nDuration);
    synth->RelinkWireless();
    event->m_nDurationMs = 0;  // each note on and its note off at once
    event->L2R_TriggerId(event->NewEventId(), 4);
    std::this_thread::sleep_for(10ms);

    CSchematicModifier modifier{nullptr};
    modifier.SetSynth(synth.get());
    modifier.SetSelection({CInstHandle(holder)});
    auto deleted = std::make_unique<ActDeleteSelected>(&modifier);
    deleted->Do();
    deleted->m_bDone = 1;
    EXPECT_EQ(event->PendingMessages(), 0);
    EXPECT_FALSE(TimerRuns(timer));
    std::this_thread::sleep_for(10ms);
    modifier.SetSynth(nullptr);
    if (GetParam().engineFirst) {
      synth.reset();
      deleted.reset();
    } else {
      deleted.reset();
      synth.reset();
    }
  }
}

const CloseOrderCase kCloseOrders[] = {
    {"HistoryFreedFirst", false},
    {"EngineClosedFirst", true},
};

INSTANTIATE_TEST_SUITE_P(Orders, ClosingWithADeletedModuleKept, ::testing::ValuesIn(kCloseOrders),
                         [](const ::testing::TestParamInfo<CloseOrderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kn::test
