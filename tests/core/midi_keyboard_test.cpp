// MIDI routing from the input devices and the PC keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app_settings.h"
#include "core/engine_components.h"
#include "core/midi_message.h"
#include "core/pc_keyboard.h"
#include "tests/core/links_fixture.h"
#include "modules/inst_custom.h"
#include "tests/support/midi_in_stand_in.h"

namespace {

// A MIDI In selector (or the PC-keyboard component): one MIDI output;
// option 0 is "PC Keyboard".
using MidiSource = kn::test::MidiInStandIn;

// What a sink keeps of one event. The message is copied, though its sysExData stays a pointer to
// the sender's bytes. The flag is stored as it stood on arrival, because it is back at 0 once the
// routing call returns.
struct Received {
  int id;
  MidiMessage message;
  BYTE midiInActive;
};

// Records the MIDI that reaches its input.
class MidiSink : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new MidiSink(synth, parent, symbol, x, y);
  }
  void L2R_MidiEvent(int id, MidiMessage* msg, int) override { m_received.push_back({id, *msg, g_bMidiInActive}); }
  std::vector<Received> m_received;
};

// A Key Down or Key Up component.
class KeyInst : public CInst, public kn::KeyEventComponent {
 public:
  // Built without engine, module or symbol, so a test must register it with the engine itself. The
  // log is borrowed and has to outlive the component.
  KeyInst(std::string name, std::vector<std::string>* log)
      : CInst(nullptr, nullptr, nullptr, 0, 0), m_name(std::move(name)), m_log(log) {}
  void OnKey(UINT key, UINT repeat, UINT) override {
    // Several components can write to one log, which then shows the order of their calls.
    m_log->push_back(m_name + " " + std::to_string(key) + " " + std::to_string(repeat));
  }
  std::string m_name;
  std::vector<std::string>* m_log;
};

// Checks a short message in full: besides the four values, the system exclusive fields must be
// empty and the tag -1. The status is compared without the channel, which has its own field.
void ExpectMessage(const MidiMessage& m, int status, int channel, int data1, int data2) {
  EXPECT_EQ(m.status, status);
  EXPECT_EQ(m.channel, channel);
  EXPECT_EQ(m.data1, data1);
  EXPECT_EQ(m.data2, data2);
  EXPECT_EQ(m.sysExData, nullptr);
  EXPECT_EQ(m.sysExLength, 0);
  EXPECT_EQ(m.tag, -1);
}

class MidiTest : public LinksFixture {
 protected:
  static constexpr short kSourceType = 611;
  static constexpr short kSinkType = 612;

  void SetUp() override {
    LinksFixture::SetUp();
    MakeSymbol(kSourceType, {}, {kKindMidi});
    RegisterClass(kSourceType, &MidiSource::Create);
    MakeSymbol(kSinkType, {kKindMidi}, {});
    RegisterClass(kSinkType, &MidiSink::Create);
    // The settings object is shared with other tests, so the channel is kept here and restored in
    // TearDown.
    m_channel = GetSettings()->m_nPcKeyboardMidiChannel;
  }
  void TearDown() override {
    GetSettings()->m_nPcKeyboardMidiChannel = m_channel;
    LinksFixture::TearDown();
  }

  template <class T>
  T* Make(short type) {
    // The cast below is unchecked: T must be the class registered for this type number in SetUp.
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), type, 0, 0);
    m_root->m_pContents->AddChild(inst);
    return static_cast<T*>(inst);
  }
  // A source whose output feeds a new sink.
  std::pair<MidiSource*, MidiSink*> Pair() {
    auto* source = Make<MidiSource>(kSourceType);
    auto* sink = Make<MidiSink>(kSinkType);
    m_root->CreateLink(source, sink, 0, 0);
    return {source, sink};
  }

  int m_channel = 1;
};

}  // namespace

TEST_F(MidiTest, ShortMessagesReachTheSelectorOfTheirDevice) {
  auto [source0, sink0] = Pair();
  auto [source5, sink5] = Pair();
  // The index is the device number. The engine only points to the components here.
  m_synth.m_midiInInsts[0] = source0;
  m_synth.m_midiInInsts[5] = source5;
  m_synth.RouteMidiIn(5, 0x90, 0, 60, 100);
  ASSERT_EQ(sink5->m_received.size(), 1u);
  // The channel goes in as 0 and arrives as 1, since messages count channels from 1.
  ExpectMessage(sink5->m_received[0].message, 0x90, 1, 60, 100);
  EXPECT_EQ(sink5->m_received[0].midiInActive, 1);
  EXPECT_TRUE(sink0->m_received.empty());
  EXPECT_EQ(g_bMidiInActive, 0);

  // No selector, or a device number outside 0 to 99: dropped.
  for (short device : {3, 99, 100, -1, 32767}) m_synth.RouteMidiIn(device, 0x80, 15, 1, 2);
  // The one message from before is still the only one, so none of the five devices reached a sink.
  EXPECT_EQ(sink0->m_received.size() + sink5->m_received.size(), 1u);
  EXPECT_EQ(g_bMidiInActive, 0);
  // Cleared by hand, because the module deletes both components in TearDown while the engine still
  // exists.
  m_synth.m_midiInInsts[0] = m_synth.m_midiInInsts[5] = nullptr;
}

TEST_F(MidiTest, SystemExclusiveMessagesDoNotRaiseTheFlag) {
  auto [source, sink] = Pair();
  m_synth.m_midiInInsts[7] = source;
  const BYTE bytes[] = {0xF0, 0x7E, 0xF7};
  m_synth.RouteMidiInLong(7, bytes, 3, 0);
  // Device 100 is past the last slot, so only the first call can deliver.
  m_synth.RouteMidiInLong(100, bytes, 3, 0);
  ASSERT_EQ(sink->m_received.size(), 1u);
  const Received& r = sink->m_received[0];
  // Compares addresses: the message carries the caller's own buffer, so the bytes must stay alive
  // for as long as the message is used.
  EXPECT_EQ(r.message.sysExData, bytes);
  EXPECT_EQ(r.message.sysExLength, 3);
  EXPECT_EQ(r.message.status, 0);
  EXPECT_EQ(r.message.tag, -1);
  EXPECT_EQ(r.midiInActive, 0);
  m_synth.m_midiInInsts[7] = nullptr;
}

TEST(PcKeyboardNote, ScanCodesGiveTwoOctavesFrom48) {
  struct Key {
    char vk;
    UINT scan;
  };
  // Listed by rising pitch, so the loop can expect one note more for each key. The lower row gives
  // the 12 notes from 48 to 59, and Q starts the next octave at 60.
  const Key keys[] = {{'Z', 44}, {'S', 31}, {'X', 45}, {'D', 32}, {'C', 46}, {'V', 47}, {'G', 34},
                      {'B', 48}, {'H', 35}, {'N', 49}, {'J', 36}, {'M', 50}, {'Q', 16}, {'2', 3},
                      {'W', 17}, {'3', 4},  {'E', 18}, {'R', 19}, {'5', 6},  {'T', 20}, {'6', 7},
                      {'Y', 21}, {'7', 8},  {'U', 22}, {'I', 23}};
  int note = 48;
  for (const Key& k : keys) EXPECT_EQ(kn::PcKeyboardNote(static_cast<UINT>(k.vk), k.scan), note++) << k.vk;
  // 25 keys from 48 end at 72, and the counter stands one past it.
  EXPECT_EQ(note, 73);
  // By position: the key in Q's place plays 60 whatever letter it types.
  EXPECT_EQ(kn::PcKeyboardNote('A', 16), 60);
  // Keys outside the ranges, and scan codes outside the table.
  EXPECT_EQ(kn::PcKeyboardNote('1', 2), -1);
  EXPECT_EQ(kn::PcKeyboardNote('4', 5), -1);
  EXPECT_EQ(kn::PcKeyboardNote('L', 38), -1);
  EXPECT_EQ(kn::PcKeyboardNote('O', 24), -1);
  EXPECT_EQ(kn::PcKeyboardNote(0x70, 59), -1);  // F1
  // The scan code decides here: Q is a note key, but scan code 30 has no note.
  EXPECT_EQ(kn::PcKeyboardNote('Q', 30), -1);
}

TEST_F(MidiTest, HeldKeyPlaysOneNoteToBothTargets) {
  auto [component, componentSink] = Pair();
  auto [selector, selectorSink] = Pair();
  m_synth.m_pInstPcKeyboard = component;
  m_synth.m_pPcKeyboardSelector = selector;
  GetSettings()->m_nPcKeyboardMidiChannel = 3;
  std::vector<std::string> log;
  KeyInst down("down", &log), up("up", &log);
  m_synth.AddKeyDownInst(&down);
  m_synth.AddKeyUpInst(&up);

  // Read before the first key, as sending a note takes an id from this counter.
  const int firstId = m_synth.m_nNextId;
  // Three key-down calls for one held key: the note sounds on the first only, while the Key Down
  // component hears all three.
  for (UINT repeat = 1; repeat <= 3; ++repeat) m_synth.OnKeyDown('Q', repeat, 16);
  // The two high bits are what Windows sets on a key release. The note must still be found from
  // the scan code 16 below them.
  m_synth.OnKeyUp('Q', 1, 16 | 0xC000);
  for (MidiSink* sink : {componentSink, selectorSink}) {
    // One note on and one note off for each target, despite the repeats.
    ASSERT_EQ(sink->m_received.size(), 2u);
    ExpectMessage(sink->m_received[0].message, 0x90, 3, 60, 127);
    ExpectMessage(sink->m_received[1].message, 0x80, 3, 60, 127);
  }
  // The component's id comes straight from the engine's counter.
  EXPECT_EQ(componentSink->m_received[0].id, firstId);
  EXPECT_NE(selectorSink->m_received[0].id, componentSink->m_received[0].id);
  const std::vector<std::string> keys{"down 81 1", "down 81 2", "down 81 3", "up 81 1"};
  EXPECT_EQ(log, keys);
  EXPECT_EQ(m_synth.m_keyDown[static_cast<int>('Q')], 0);
  // The engine would otherwise keep pointers to components that TearDown deletes and to the two
  // local key components.
  m_synth.m_pInstPcKeyboard = m_synth.m_pPcKeyboardSelector = nullptr;
  m_synth.RemoveKeyDownInst(&down);
  m_synth.RemoveKeyUpInst(&up);
}

TEST_F(MidiTest, KeysThatPlayNoNoteAreStillMarked) {
  auto [component, sink] = Pair();
  m_synth.m_pInstPcKeyboard = component;
  const struct {
    UINT vk;
    UINT scan;
  } keys[] = {{0x70, 59}, {'1', 2}};  // F1, and 1 outside the ranges
  for (const auto& k : keys) {
    m_synth.OnKeyDown(k.vk, 1, k.scan);
    // The mark follows the key, not the note, so it is set and cleared for keys that play nothing.
    EXPECT_EQ(m_synth.m_keyDown[k.vk], 1);
    m_synth.OnKeyUp(k.vk, 1, k.scan);
    EXPECT_EQ(m_synth.m_keyDown[k.vk], 0);
  }
  m_synth.OnKeyDown(300, 1, 16);  // beyond the key table: ignored
  EXPECT_TRUE(sink->m_received.empty());
  m_synth.m_pInstPcKeyboard = nullptr;

  // Without a target a note key is marked too, and sends nothing on release.
  m_synth.OnKeyDown('Q', 1, 16);
  EXPECT_EQ(m_synth.m_keyDown[static_cast<int>('Q')], 1);
  // The target appears while Q is already marked as held, so the next key-down counts as a repeat
  // and plays no note.
  m_synth.m_pInstPcKeyboard = component;
  m_synth.OnKeyDown('Q', 2, 16);  // still held: no note
  EXPECT_TRUE(sink->m_received.empty());
  m_synth.OnKeyUp('Q', 1, 16);
  // The release goes to the target of this moment, so the sink gets a note off although it never
  // got the note on.
  ASSERT_EQ(sink->m_received.size(), 1u);
  EXPECT_EQ(sink->m_received[0].message.status, 0x80);
  m_synth.m_pInstPcKeyboard = nullptr;
}

TEST_F(MidiTest, TogglePcKeyboard) {
  MidiSource* first = Make<MidiSource>(kSourceType);
  MidiSource* second = Make<MidiSource>(kSourceType);
  first->m_bPcKeyboard = true;
  // The engine's own root is kept and put back at the end; in between, the selector search runs
  // through the test's module.
  CInstContainer* root = m_synth.m_pRootModule;
  m_synth.m_pRootModule = m_root.get();
  // The answer depends on the registered selector, not on the option: first has the option set,
  // but nothing is registered.
  EXPECT_FALSE(m_synth.HasPcKeyboard());
  m_synth.TogglePcKeyboard();  // the first selector without the option
  // Already had the option, so the search passed over it and switched second on.
  EXPECT_TRUE(first->m_bPcKeyboard);
  EXPECT_TRUE(second->m_bPcKeyboard);
  // Registered by hand, after which the toggle acts on this selector without a search.
  m_synth.m_pPcKeyboardSelector = second;
  EXPECT_TRUE(m_synth.HasPcKeyboard());
  m_synth.TogglePcKeyboard();  // the registered selector toggles
  EXPECT_FALSE(second->m_bPcKeyboard);
  m_synth.m_pPcKeyboardSelector = nullptr;
  m_synth.m_pRootModule = root;
}
