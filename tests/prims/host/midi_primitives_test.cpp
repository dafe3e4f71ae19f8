// The MIDI message primitives: each one by a table of input messages and
// Int inputs → the messages, triggers and values on its outputs.
#include <gtest/gtest.h>

#include <string>

#include "core/tables.h"
#include "platform/msgbox.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_text.h"
#include "tests/support/midi_probes.h"

namespace kn::test {
namespace {

// Drives the MIDI components from a source to a recording sink and compares what arrives with what
// was expected. A component is made from its type number, its Int inputs are fed from the source
// and its outputs are linked to the sink before messages are delivered, so that nothing sent goes
// unrecorded. Components whose answer follows from a short list of messages share one table and
// one parameterised test. Those with held state, event ids or link order to prove have tests of
// their own, and the text conversions are called directly.
struct Case {
  const char* name;
  short type;
  std::vector<std::pair<int, int>> ints;  // (input, value), linked from the source
  std::vector<Msg> in;                    // delivered at input 0
  std::vector<Msg> out0;                  // messages on output 0
  std::vector<int> triggers;              // triggers per output, from output 0
  std::vector<int> values;                // Int requests per output, from output 0
};

// The default tag of -1 stands for a message with no port set. The last member, empty here, holds
// system-exclusive bytes.
Msg Note(int status, int channel, int note, int velocity, int tag = -1) {
  return {status, channel, note, velocity, tag, {}};
}

// Both ends are included: 100 to 127 gives 28 messages. With from above to the result is empty.
std::vector<Msg> Cluster(int status, int channel, int from, int to, int velocity) {
  std::vector<Msg> out;
  for (int n = from; n <= to; ++n) out.push_back(Note(status, channel, n, velocity));
  return out;
}

// An empty out0 demands that output 0 sends no message, while empty triggers or values check
// nothing. Chord rows show both limits: note 100 stops at 127 after 28 notes, note 0 stops after a
// hundred at 99. Pitch bend takes the second data byte as the high seven bits, 127 + 127 * 128 =
// 16383. In the control change row the repeated 64 triggers output 1 both times but output 0 only
// once, and neither the other controller nor the note on counts.
const Case kCases[] = {
    {"FilterPassesOnlyItsChannel", 367, {{1, 2}},
     {Note(144, 1, 60, 100), Note(144, 2, 61, 100), Note(128, 2, 61, 0)},
     {Note(144, 2, 61, 100), Note(128, 2, 61, 0)}, {}, {}},
    {"NoteEqualPassesItsNoteWhateverTheStatus", 212, {{1, 61}},
     {Note(144, 1, 60, 9), Note(176, 3, 61, 5)}, {Note(176, 3, 61, 5)}, {}, {}},
    {"FilterPortWithNoPortInputPassesPortZeroOnly", 517, {},
     {Note(144, 1, 60, 9, 0), Note(144, 1, 62, 9, -1), Note(144, 1, 64, 9, 3)},
     {Note(144, 1, 60, 9, 0)}, {}, {}},
    {"SetPortTagsTheMessage", 518, {{1, 3}}, {Note(144, 1, 60, 9)}, {Note(144, 1, 60, 9, 3)}, {}, {}},
    {"SetPortWithNoPortInputKeepsTheTag", 518, {}, {Note(144, 1, 60, 9, 5)}, {Note(144, 1, 60, 9, 5)}, {}, {}},
    {"GetPortReportsEveryMessage", 516, {}, {Note(144, 1, 60, 9, 5), Note(144, 1, 60, 9, 5)}, {}, {2}, {5}},
    {"SplitterTriggersAllFiveOutputs", 235, {}, {Note(176, 3, 7, 99)}, {}, {1, 1, 1, 1, 1},
     {176, 3, 7, 99}},
    {"AftertouchTriggersOnAChangeOnly", 234, {},
     {Note(208, 1, 40, 0), Note(208, 1, 40, 0), Note(144, 1, 50, 1), Note(208, 1, 41, 0)}, {}, {2}, {41}},
    {"PitchBendCombinesBothDataBytes", 228, {}, {Note(224, 1, 127, 127)}, {}, {1}, {16383}},
    {"ControlChangeSameValueTwice", 166, {{1, 7}},
     {Note(176, 1, 7, 64), Note(176, 1, 7, 64), Note(176, 1, 8, 10), Note(144, 1, 7, 1)}, {}, {1, 2}, {64}},
    {"ChordStartsAtThePlayedNote", 34, {},
     {Note(144, 2, 100, 90), Note(176, 2, 100, 90)}, Cluster(144, 2, 100, 127, 90), {}, {}},
    {"ChordOfTheLowestNoteIsAHundredNotes", 34, {}, {Note(128, 1, 0, 0)}, Cluster(128, 1, 0, 99, 0), {}, {}},
};

class MidiPrimitive : public MidiDesignFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(MidiPrimitive, TurnsMessagesIntoOutputs) {
  const Case& c = GetParam();
  CInst* prim = Add(c.type);
  ASSERT_NE(prim, nullptr);
  // The first number is the component's input, the second the source's value slot. Using the same
  // number for both keeps two inputs of one case from sharing a slot.
  for (auto [input, value] : c.ints) FeedInt(prim, input, input, value);
  LinkToSink(prim);
  for (const Msg& m : c.in) Deliver(prim, m);
  EXPECT_EQ(m_sink->Messages(0), c.out0);
  for (size_t k = 0; k < c.triggers.size(); ++k) EXPECT_EQ(m_sink->Triggers(static_cast<int>(k)), c.triggers[k]) << k;
  // Values are requested after the whole list was delivered, so they show the final state: 41 for
  // aftertouch 40, 40, 41.
  for (size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(prim->R2L_GetInt(0, static_cast<int>(k)), c.values[k]) << k;
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, MidiPrimitive, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiDesignFixture, PassThroughFiltersSendTheReceivedRecordAndId) {
  CInst* filter = Add(367);
  FeedInt(filter, 1, 1, 4);
  LinkToSink(filter);
  MidiMessage message = Make(Note(144, 4, 60, 1));
  // The input is called directly so that the test chooses the event id and can recognise it at the
  // sink.
  filter->L2R_MidiEvent(777, &message, 0);
  ASSERT_EQ(m_sink->Arrivals().size(), 1u);
  EXPECT_EQ(m_sink->Arrivals()[0].id, 777);
}

// The receivers of one delivery see the same message in link order. Set Port writes its tag into
// that message, so the sink reads port 9 although its own link bypasses Set Port. With the two
// links made in the other order, the sink would be served before the tag was written.
TEST_F(MidiDesignFixture, SetPortChangesThePortSeenByLaterReceiversOfTheDelivery) {
  CInst* setPort = Add(518);
  FeedInt(setPort, 1, 1, 9);
  // The source's MIDI output feeds Set Port first, then the sink directly.
  ASSERT_NE(m_root->CreateLink(m_source, setPort, 0, 0), nullptr);
  ASSERT_NE(m_root->CreateLink(m_source, m_sink, 0, 1), nullptr);
  MidiMessage message = Make(Note(144, 1, 60, 1));
  kn::SendMidiOut(m_source, m_source->NewEventId(), message);
  EXPECT_EQ(m_sink->Messages(1), std::vector<Msg>{Note(144, 1, 60, 1, 9)});
}

// 8192 is the middle of the 14-bit range, 64 * 128, and is read before any bend message has come,
// with or without a link. Removing the link gives 0, not the centre.
TEST_F(MidiDesignFixture, PitchBendRestsAtTheCentreWhileLinked) {
  CInst* bend = Add(228);
  EXPECT_EQ(bend->R2L_GetInt(0, 0), 8192);
  CLink* link = m_root->CreateLink(m_source, bend, 0, 0);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(bend->R2L_GetInt(0, 0), 8192);
  Unlink(link);
  EXPECT_EQ(bend->R2L_GetInt(0, 0), 0);
}

TEST_F(MidiDesignFixture, MidiMonoFollowsTheLastHeldNote) {
  CInst* mono = Add(239);
  LinkToSink(mono);
  // The rows build on each other: each one starts with the notes the earlier rows left held, so
  // they cannot be reordered. Releasing 67 falls back to 64, the latest note still held, and after
  // the last release the current note stays at 60 while the count goes to 0.
  const struct {
    Msg msg;
    int current;
    int held;
  } steps[] = {
      {Note(144, 1, 60, 100), 60, 1}, {Note(144, 1, 64, 100), 64, 2}, {Note(144, 1, 67, 100), 67, 3},
      {Note(144, 1, 67, 100), 67, 3},  // already held: nothing
      {Note(128, 1, 67, 0), 64, 2},    {Note(144, 1, 64, 0), 60, 1},  // note on with velocity 0 is an off
      {Note(128, 1, 60, 0), 60, 0},    {Note(128, 1, 61, 0), 60, 0},  // not held: nothing
      {Note(176, 1, 70, 3), 60, 0},
  };
  for (const auto& s : steps) {
    Deliver(mono, s.msg);
    EXPECT_EQ(mono->R2L_GetInt(0, 0), s.current) << s.msg;
    EXPECT_EQ(mono->R2L_GetInt(0, 1), s.held) << s.msg;
  }
  // Six changes, each triggering all three outputs.
  EXPECT_EQ(m_sink->Triggers(0), 6);
  EXPECT_EQ(m_sink->Triggers(2), 6);
  // The third output gives the note's frequency as a fraction of half the sample rate: 441 Hz at a
  // rate of 44100 would read 0.02.
  const double half = m_synth->GetSampleRate() / 2;
  EXPECT_FLOAT_EQ(mono->R2L_GetFloat(0, 2), static_cast<float>(g_noteFreq[60] / half));
  EXPECT_EQ(mono->R2L_GetInt(0, 2), 0);
}

TEST_F(MidiDesignFixture, MidiEventBuildsAMessageOnItsTrigger) {
  CInst* event = Add(199);
  LinkToSink(event);
  // Inputs 0 to 3 are status, channel and the two data bytes, and input 4 sends. The channel is
  // left unlinked at first, which gives channel 1 in the first message; linking it later gives
  // channel 5 in the second.
  FeedInt(event, 0, 1, 176);
  FeedInt(event, 2, 2, 7);
  FeedInt(event, 3, 3, 100);
  event->L2R_TriggerId(55, 0);  // the value inputs send nothing
  event->L2R_TriggerId(56, 4);
  FeedInt(event, 1, 4, 5);
  event->L2R_TriggerId(57, 4);
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{Note(176, 1, 7, 100), Note(176, 5, 7, 100)}));
  const auto arrivals = m_sink->Arrivals();
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].id, 56);
  EXPECT_EQ(arrivals[1].id, 57);
}

TEST_F(MidiDesignFixture, MidiBufferSendsOnFlushAndForgetsOnClear) {
  CInst* buffer = Add(339);
  LinkToSink(buffer);
  buffer->L2R_TriggerId(1, 1);  // flush while empty: only the done trigger
  EXPECT_TRUE(m_sink->Messages(0).empty());
  EXPECT_EQ(m_sink->Triggers(1), 1);
  Deliver(buffer, Note(144, 1, 60, 100, 4));
  Deliver(buffer, {0, 0, 0, 0, -1, {240, 1, 247}});
  Deliver(buffer, Note(128, 1, 60, 0));
  buffer->L2R_TriggerId(2, 1);
  // Port and system-exclusive data are not kept.
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{Note(144, 1, 60, 100), Note(0, 0, 0, 0), Note(128, 1, 60, 0)}));
  EXPECT_EQ(m_sink->Triggers(1), 2);
  // Only the sink's record is emptied here. The buffer was already emptied by the flush, so the
  // note that follows is all that the clear on input 2 has to remove.
  m_sink->Clear();
  Deliver(buffer, Note(144, 1, 62, 100));
  buffer->L2R_TriggerId(3, 2);
  buffer->L2R_TriggerId(4, 1);
  EXPECT_TRUE(m_sink->Messages(0).empty());
}

// Fed twice by its own output, every flush doubles what the buffer holds: it
// keeps up to its bound, drops the rest, says so once, and flushes what it
// kept in full.
TEST_F(MidiDesignFixture, MidiBufferFedByItsOwnFlushesKeepsItsBound) {
  // Takes the place of real message boxes and records what they would have said, so it has to
  // exist before the buffer can overflow.
  kn::ScriptedMessageBoxes boxes;
  CInst* buffer = Add(339);
  // Two links between the same connectors bring each flushed message back twice, so the content
  // grows 1, 2, 4 and so on.
  CLink* self[2] = {m_root->CreateLink(buffer, buffer, 0, 0), m_root->CreateLink(buffer, buffer, 0, 0)};
  ASSERT_NE(self[0], nullptr);
  ASSERT_NE(self[1], nullptr);
  // Only the done trigger is linked for now, which keeps the growing flushes themselves out of the
  // sink's record.
  ASSERT_NE(m_root->CreateLink(buffer, m_sink, 1, 1), nullptr);
  Deliver(buffer, Note(144, 1, 60, 100));
  int flushes = 0;
  // After k flushes the buffer holds 2^k messages. The twentieth leaves 2^20; the twenty-first
  // brings back 2^21, which overflows and raises the box that ends the loop. The limit of 30 ends
  // it if no box ever comes.
  for (; boxes.Asked().empty() && flushes < 30; ++flushes) buffer->L2R_TriggerId(buffer->NewEventId(), 1);
  EXPECT_EQ(flushes, 21) << "2^20 messages fit, twice that does not";
  ASSERT_EQ(boxes.Asked().size(), 1u);
  const std::string text = boxes.Asked()[0].text.GetString();
  EXPECT_NE(text.find("Midi Buffer"), std::string::npos) << text;

  // Without the self links a flush no longer refills the buffer, so the next one empties it.
  for (CLink* link : self) Unlink(link);
  ASSERT_NE(m_root->CreateLink(buffer, m_sink, 0, 0), nullptr);
  buffer->L2R_TriggerId(buffer->NewEventId(), 1);
  // The sink was not cleared, so the total is the kept messages, one done trigger for each of the
  // 21 earlier flushes, and one for this flush.
  EXPECT_EQ(m_sink->Arrivals().size(), static_cast<size_t>(kMaxMidiBufferMessages) + flushes + 1);
  m_sink->Clear();
  Deliver(buffer, Note(144, 1, 62, 100));
  buffer->L2R_TriggerId(buffer->NewEventId(), 1);
  EXPECT_EQ(m_sink->Messages(0), (std::vector<Msg>{Note(144, 1, 62, 100)}));
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

// An octave digit adds twelve for each step above -1, so C4 is 0 + 12 * 5 = 60 and Bb3 is 10 + 48
// = 58. Without a digit nothing is added. The minus sign has no effect, so C-1 gives 24, and B88
// shows that the result is not held to 127.
TEST(MidiText, NoteNames) {
  const struct {
    const char* text;
    int note;
  } cases[] = {{"C4", 60}, {"A4", 69}, {"Db4", 61}, {"Bb3", 58}, {"F#4", 66}, {"  g2 ", 43},
               {"C", 0},   {"x", 0},   {"", 0},     {"C-1", 24}, {"E9", 4},   {"B88", 227}};
  for (const auto& c : cases) EXPECT_EQ(NoteNameToInt(c.text), c.note) << c.text;
}

// The first and last whole pairs give way to 240 and 247 whatever they say. In F0zz7F1 the final 1
// has no partner, which makes 7F the last pair, and only zz is left between the ends. Data bytes
// lose their top bit because MIDI reserves it for status bytes.
TEST(MidiText, HexToSysEx) {
  const struct {
    const char* text;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"F0431000F7", {240, 67, 16, 0, 247}},
      {"F0FF00F7", {240, 127, 0, 247}},  // a pair between the ends keeps 7 bits
      {"F0F", {}},                       // three characters: nothing
      {"0000", {240, 247}},               // the ends are always 240 and 247
      {"F0zz7F1", {240, 0, 247}},         // no leading digit reads 0; the odd character is dropped
      {"F0A", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToSysEx(c.text), c.bytes) << c.text;
}

TEST_F(MidiDesignFixture, SysExTextBothWays) {
  CInst* toText = Add(505);
  CInst* toSysEx = Add(506);
  LinkToSink(toText);
  Deliver(toText, {0, 0, 0, 0, -1, {240, 5, 247}});
  EXPECT_EQ(toText->R2L_GetString(0, 0, nullptr), CString("F005F7"));
  Deliver(toText, Note(144, 1, 60, 1));  // no bytes: empty text, still a trigger
  EXPECT_EQ(toText->R2L_GetString(0, 0, nullptr), CString(""));
  EXPECT_EQ(m_sink->Triggers(1), 2);

  m_sink->Clear();
  ASSERT_NE(m_root->CreateLink(toSysEx, m_sink, 0, 2), nullptr);
  ASSERT_NE(m_root->CreateLink(m_source, toSysEx, 5, 0), nullptr);
  m_source->m_string = "F0431000F7";
  toSysEx->L2R_TriggerId(9, 1);
  // Too short to convert, so this trigger sends no message and the sink keeps just the first one.
  m_source->m_string = "F0F";
  toSysEx->L2R_TriggerId(10, 1);
  EXPECT_EQ(m_sink->Messages(2), (std::vector<Msg>{{0, 0, 0, 0, -1, {240, 67, 16, 0, 247}}}));
}

// The result is stored at a trigger and not read anew on request: 60 is still returned while the
// source already says D4, which would be 62. Removing the link resets it to 0.
TEST_F(MidiDesignFixture, NoteToIntConvertsOncePerTrigger) {
  CInst* toInt = Add(267);
  LinkToSink(toInt);
  CLink* link = m_root->CreateLink(m_source, toInt, 5, 0);
  m_source->m_string = "A4";
  EXPECT_EQ(toInt->R2L_GetInt(0, 0), 69);  // a request before any trigger converts
  m_source->m_string = "C4";
  toInt->L2R_TriggerId(20, 0);
  m_source->m_string = "D4";
  toInt->L2R_TriggerId(20, 0);  // the same id again: nothing
  EXPECT_EQ(toInt->R2L_GetInt(0, 0), 60);
  ASSERT_EQ(m_sink->Arrivals().size(), 1u);
  EXPECT_EQ(m_sink->Arrivals()[0].id, 20);
  Unlink(link);
  EXPECT_EQ(toInt->R2L_GetInt(0, 0), 0);
}

TEST_F(MidiDesignFixture, EveryPrimitiveIsCreatableWithItsName) {
  const struct {
    short type;
    const char* name;
  } types[] = {{518, "Set Port"},        {517, "Filter Port"},        {516, "Get Port"},
               {367, "Filter"},          {212, "Note Equal"},         {235, "MIDI Splitter"},
               {234, "MIDI Aftertouch"}, {228, "MIDI Pitch Bend"},    {166, "MIDI Control Change"},
               {199, "Midi Event"},      {34, "Midi Chord"},          {263, "Note Event"},
               {239, "Midi Mono"},       {339, "Midi Buffer"},        {331, "XMIDI Out"},
               {267, "Note to Int"},     {506, "String to Sysex"},    {505, "Sysex to String"}};
  for (const auto& t : types) {
    CInst* inst = Add(t.type);
    // Ends the test on a missing component, since the next line reads through the pointer.
    ASSERT_NE(inst, nullptr) << t.type;
    EXPECT_EQ(inst->GetName(), CString(t.name));
  }
}

}  // namespace
}  // namespace kn::test
