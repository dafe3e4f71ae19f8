// Edits while the design's own threads send into it. A Note Event's thread
// sends notes without pause (its Send fed by a Midi Mono's count of held
// notes) and a MIDI input device's thread delivers thousands of messages;
// meanwhile the editor drops components on their path, links them, moves
// and deletes them, undoes deletes, and the design recompiles and relinks
// its wireless links. No thread meets an edit half done (the sanitizers and
// the thread checker watch the walks), nothing sent is lost, and deleting or
// closing never waits for a thread that waits for it.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/design_lock.h"
#include "core/midi_message.h"
#include "devices/midi_devices.h"
#include "editing/component_actions.h"
#include "editing/design_change.h"
#include "editing/link_actions.h"
#include "prims/host/note_event.h"
#include "tests/editing/sending_fixture.h"
#include "tests/support/time_limits.h"

namespace kn::test {
namespace {

using namespace std::chrono_literals;

constexpr short kIntBox = 29;
constexpr short kModuleMidiIn = 73;  // a module's MIDI input
constexpr short kMidiIn = 144;       // "MIDI In", the device selector
constexpr short kMidiMono = 239;
constexpr short kNoteEvent = 263;
constexpr short kWirelessOut = 401;
constexpr short kWirelessIn = 402;

// How many rounds of edits a test makes. A release build run by hand takes
// KN_TEST_EDIT_ROUNDS (100,000 edits crashed the program before every
// sending thread took the design lock).
int EditRounds(int usual) {
  const char* asked = std::getenv("KN_TEST_EDIT_ROUNDS");
  return asked != nullptr ? std::max(1, std::atoi(asked)) : usual;
}

class SendingThreadsTest : public SendingFixture {
 protected:
  // The editor's own steps, each recorded by the window as a user's is.
  CInst* Drop(short type, int x, int y) {
    const float zoom = m_design->GetZoom();
    const CInstHandle made = Modifier().CreateComponent(CInstHandle(m_design), static_cast<int>(x * zoom),
                                                        static_cast<int>(y * zoom), type);
    EXPECT_FALSE(made.IsEmpty()) << type;
    m_wnd->CommitAction(new ActDropItems(&Modifier(), {made}));
    return made.Inst();
  }
  void LinkByEditor(CInst* from, int output, CInst* to, int input) {
    m_wnd->CommitAction(new ActCreateNewLink(&Modifier(), CInstHandle(from), output, CInstHandle(to), input,
                                             false, true));
  }
  void Move(CInst* inst) {
    SelectInWindow({inst});
    m_wnd->CommitAction(new ActOffsetSelected(&Modifier(), 2 * m_design->GetZoom(), 0));
  }

  // One round of edits on the path out of `from`'s output: a component of
  // `type` dropped and linked to it, sometimes moved, deleted (sometimes
  // undone and deleted again); now and then the design relinks and
  // recompiles, and the history is cleared, which frees what it kept.
  void EditRound(CInst* from, int output, short type, int round) {
    CInst* made = Drop(type, 40 + round % 20, 2 + round % 30);
    if (made == nullptr) return;
    LinkByEditor(from, output, made, 0);
    if (round % 10 == 0) Move(made);
    Delete(made);
    if (round % 10 == 5) {
      UndoLast();
      Delete(made);
    }
    if (round % 50 == 49) {
      m_synth.RelinkWireless();
      m_synth.Recompile(true);
    }
    if (round % 100 == 99) m_wnd->m_undoStack.Clear();
  }

  // Deletes the component by the editor, then undoes the delete.
  void DeleteAndUndo(CInst* inst) {
    Delete(inst);
    UndoLast();
  }
};

TEST_F(SendingThreadsTest, NoteEventSendsThroughEditsOfItsPath) {
  SendingNoteEvent sender = AddNoteEvent(m_design, 2, 2);
  MidiCounter* counter = AddCounter(m_design, 2, 12);
  Link(sender.event, 0, counter, 0);
  sender.Keep();
  ASSERT_TRUE(WaitScaled([&] { return !counter->Numbers().empty(); }, 10s));
  const int rounds = EditRounds(300);
  for (int round = 0; round < rounds; ++round) {
    sender.Keep();
    EditRound(sender.mono, 1, kIntBox, round);
    EditRound(sender.event, 0, kMidiMono, round);
    // The thread's own component and the one that feeds it back, deleted
    // and put back while it sends: the delete stops the thread (and its
    // queued notes), the put-back component plays again from its next note.
    if (round % 25 == 12) DeleteAndUndo(sender.mono);
    if (round % 25 == 20) DeleteAndUndo(sender.event);
  }
  const std::size_t before = counter->Numbers().size();
  sender.Keep();
  EXPECT_TRUE(WaitScaled([&] { return counter->Numbers().size() > before; }, 10s)) << "the Note Event plays on";
  EXPECT_EQ(sender.event->OutputAt(0)->GetLinkCount(), 2);
  EXPECT_EQ(sender.event->InputAt(4)->GetLinkCount(), 1);
}

// Every message the device delivers arrives, in order, though the edits
// make it wait for each of them.
TEST_F(SendingThreadsTest, MidiInputArrivesWholeAndInOrderThroughEdits) {
  CInst* in = Make(m_design, kMidiIn, 2, 2);
  {
    const kn::DesignLock lock;
    m_synth.m_midiInInsts[0] = in;
  }
  MidiCounter* counter = AddCounter(m_design, 2, 12);
  Link(in, 0, counter, 0);
  CInst* mono = Make(m_design, kMidiMono, 12, 2);
  Link(in, 0, mono, 0);
  CKNMidiReceiver receiver;
  receiver.m_nDevice = 0;
  receiver.m_pSynth = &m_synth;

  // A player's worth in the test build; the count that showed the fault
  // before when the edits are asked for by hand.
  const int kMessages = std::getenv("KN_TEST_EDIT_ROUNDS") != nullptr ? 40000 : 10000;
  std::atomic<bool> sent{false};
  std::jthread device([&] {
    for (int i = 0; i < kMessages; ++i) {
      const DWORD number = static_cast<DWORD>(i % 16384);
      receiver.OnShortMessage(0xB0 | (number % 128) << 8 | (number / 128) << 16, 0);
    }
    sent = true;
  });
  const int rounds = EditRounds(300);
  for (int round = 0; round < rounds || !sent; ++round) {
    EditRound(mono, 1, kIntBox, round);
    EditRound(in, 0, kMidiMono, round);
    if (round % 25 == 12) DeleteAndUndo(mono);
  }
  device.join();
  const std::vector<int> numbers = counter->Numbers();
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i % 16384) << i;
}

// The shapes of a Note Event's output that once held a close for good: its
// thread waited for the audio lock in a Wireless Out while the close held
// that lock and waited for the thread.
enum class Sink { kWirelessPair, kModule };

struct CloseCase {
  const char* name;
  Sink sink;
  bool deleteAloneFirst;  // the Note Event (last of many) deleted under an edit's locks, then the engine closed
};

class ClosingWhileSending : public ::testing::TestWithParam<CloseCase> {
 protected:
  static void SetUpTestSuite() { EditingFixture::SetUpTestSuite(); }
};

TEST_P(ClosingWhileSending, EndsAtOnce) {
  const CloseCase& c = GetParam();
  for (int run = 0; run < 20; ++run) {
    auto synth = std::make_unique<CSynth>();
    CInstCustom* top = kn::AsModule(synth->m_pRootModule);
    ASSERT_NE(top, nullptr);
    auto add = [&](CInstCustom* module, short type, int x, int y) {
      CInst* inst = module->CreateInst(synth.get(), module, type, x, y);
      module->m_pContents->AddChild(inst);
      return inst;
    };
    // Components the close takes out before the Note Event and what it
    // sends into, while it holds its locks.
    std::vector<CInst*> before;
    for (int i = 0; i < 200; ++i) before.push_back(add(top, kIntBox, 2 + i % 20, 40 + i / 20));
    CInst* sink = nullptr;
    if (c.sink == Sink::kWirelessPair) {
      sink = add(top, kWirelessOut, 2, 12);
      CInst* in = add(top, kWirelessIn, 12, 12);
      sink->m_sLabel = in->m_sLabel = "notes";
      top->CreateLink(in, add(top, kMidiMono, 22, 12), 0, 0);
    } else {
      auto* module = dynamic_cast<CInstCustom*>(add(top, 1, 2, 22));
      ASSERT_NE(module, nullptr);
      CInst* inside = add(module, kModuleMidiIn, 2, 2);
      module->CreateLink(inside, add(module, kMidiMono, 12, 2), 0, 0);
      module->RefreshPanelAndConnectors();
      sink = module;
    }
    CInst* mono = add(top, kMidiMono, 12, 2);
    auto* event = static_cast<CInstNoteEvent*>(add(top, kNoteEvent, 2, 2));
    top->CreateLink(event, mono, 0, 0);
    top->CreateLink(mono, event, 1, 4);
    top->CreateLink(event, sink, 0, 0);
    synth->RelinkWireless();
    event->m_nDurationMs = 0;  // each note on and its note off at once
    event->L2R_TriggerId(event->NewEventId(), 4);
    std::this_thread::sleep_for(10ms);
    const auto start = std::chrono::steady_clock::now();
    if (c.deleteAloneFirst) {
      // As the editor deletes a selection: out of the design, then freed,
      // under the edit's locks.
      const kn::DesignChange change(synth.get());
      before.push_back(event);
      for (CInst* inst : before) top->m_pContents->RemoveChild(inst);
      for (CInst* inst : before) delete inst;
    }
    synth.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kn::test::ScaledLimit(1s)) << "run " << run;
  }
}

const CloseCase kCloseCases[] = {
    {"IntoAWirelessOut", Sink::kWirelessPair, false},
    {"IntoAModule", Sink::kModule, false},
    {"IntoAWirelessOutDeletedFirst", Sink::kWirelessPair, true},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ClosingWhileSending, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kn::test
