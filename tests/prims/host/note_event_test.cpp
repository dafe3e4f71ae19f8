// "Note Event": whole notes from a timer queue, with bounded durations,
// cancellation when the component goes, and a bounded queue.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/msgbox.h"

#include "prims/host/note_event.h"
#include "tests/support/midi_probes.h"

namespace kn::test {
namespace {

class NoteEventTest : public MidiDesignFixture {
 protected:
  void SetUp() override {
    MidiDesignFixture::SetUp();
    m_event = static_cast<CInstNoteEvent*>(Add(263));
    ASSERT_NE(m_event, nullptr);
    LinkToSink(m_event);
  }
  // Sets the duration input and lets the component read it.
  void SetDuration(int ms) {
    if (!m_durationLinked) FeedInt(m_event, 3, 3, ms);
    m_durationLinked = true;
    m_source->m_ints[3] = ms;
    m_event->L2R_TriggerId(m_event->NewEventId(), 3);
  }
  CInstNoteEvent* m_event = nullptr;
  bool m_durationLinked = false;
};

TEST_F(NoteEventTest, DurationIsBroughtIntoRange) {
  const struct {
    int input;
    int used;
  } cases[] = {{-5, 0}, {-2147483647 - 1, 0}, {250, 250}, {1000000000, CInstNoteEvent::kMaxDurationMs}};
  for (const auto& c : cases) {
    SetDuration(c.input);
    EXPECT_EQ(m_event->m_nDurationMs, c.used) << c.input;
  }
}

TEST_F(NoteEventTest, EveryNoteEndsAfterItsDurationWhileOthersStart) {
  FeedInt(m_event, 1, 1, 60);
  FeedInt(m_event, 2, 2, 90);
  m_event->InitAfterLoad();  // channel 1 (unlinked), note 60, velocity 90, duration 0 (unlinked)
  SetDuration(20);
  m_event->L2R_TriggerId(100, 4);
  m_source->m_ints[1] = 62;
  m_event->L2R_TriggerId(101, 1);
  m_event->L2R_TriggerId(102, 4);
  ASSERT_TRUE(WaitForArrivals(4));
  const auto arrivals = m_sink->Arrivals();
  auto indexOf = [&](int status, int note) {
    for (size_t i = 0; i < arrivals.size(); ++i) {
      if (arrivals[i].msg.status == status && arrivals[i].msg.data1 == note) return static_cast<int>(i);
    }
    return -1;
  };
  for (int note : {60, 62}) {
    const int on = indexOf(0x90, note), off = indexOf(0x80, note);
    ASSERT_GE(on, 0);
    ASSERT_GT(off, on);
    EXPECT_EQ(arrivals[on].msg, (Msg{0x90, 1, note, 90, -1, {}}));
    EXPECT_EQ(arrivals[off].msg, (Msg{0x80, 1, note, 0, -1, {}}));
    EXPECT_NE(arrivals[on].id, arrivals[off].id);
    EXPECT_NE(arrivals[on].thread, std::this_thread::get_id());  // the trigger returned at once
  }
  EXPECT_EQ(m_event->PendingMessages(), 0);
}

TEST_F(NoteEventTest, DestroyingCancelsPendingNotes) {
  SetDuration(1000000000);  // the longest note there is
  m_event->L2R_TriggerId(7, 4);
  ASSERT_TRUE(WaitForArrivals(1));
  EXPECT_EQ(m_event->PendingMessages(), 1);
  const auto start = std::chrono::steady_clock::now();
  Remove(m_event);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(m_sink->Messages(0).size(), 1u);  // the note off never comes
}

TEST_F(NoteEventTest, BurstsThatFitAreDeliveredInFull) {
  kn::ScriptedMessageBoxes boxes;
  FeedInt(m_event, 1, 1, 60);
  FeedInt(m_event, 2, 2, 90);
  m_event->InitAfterLoad();
  const struct {
    int notes;
    int durationMs;
    size_t arrivals;  // note ons, and note offs when they are due
    int pending;
  } cases[] = {
      {1000, 0, 2000, 0},
      // Half the queue in note offs of the longest duration, all waiting.
      {CInstNoteEvent::kMaxPendingMessages / 2, CInstNoteEvent::kMaxDurationMs,
       CInstNoteEvent::kMaxPendingMessages / 2, CInstNoteEvent::kMaxPendingMessages / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.notes << " notes of " << c.durationMs << " ms");
    m_sink->Clear();
    SetDuration(c.durationMs);
    for (int i = 0; i < c.notes; ++i) m_event->L2R_TriggerId(m_event->NewEventId(), 4);
    ASSERT_TRUE(WaitScaled([&] { return m_sink->Arrivals().size() >= c.arrivals; }, std::chrono::seconds(30)));
    EXPECT_TRUE(WaitScaled([&] { return m_event->PendingMessages() == c.pending; }, std::chrono::seconds(30)));
    EXPECT_EQ(m_sink->Messages(0).size(), c.arrivals);
    EXPECT_EQ(m_event->Places().Dropped(), 0);
  }
  EXPECT_TRUE(boxes.Asked().empty());
}

// The Send fed by what the notes change: a Midi Mono counts the held notes
// and its count triggers the Send. With notes of no duration every message
// sent queues two more, so the queue fills; it stops at its bound, runs dry,
// and the design says so once and goes on playing.
TEST_F(NoteEventTest, ASendFedByItsOwnNotesStaysWithinTheQueueAndSaysOnce) {
  kn::ScriptedMessageBoxes boxes;
  FeedInt(m_event, 1, 1, 60);
  FeedInt(m_event, 2, 2, 90);
  m_event->InitAfterLoad();  // duration 0 (unlinked)
  CInst* mono = Add(239);
  ASSERT_NE(mono, nullptr);
  ASSERT_NE(m_root->CreateLink(m_event, mono, 0, 0), nullptr);
  ASSERT_NE(m_root->CreateLink(mono, m_event, 1, 4), nullptr);
  auto idle = [&] { return m_event->Places().Queued() == 0 && !m_event->Places().Refusing(); };

  m_event->L2R_TriggerId(m_event->NewEventId(), 4);
  ASSERT_TRUE(WaitScaled([&] { return m_event->Places().Dropped() > 0 && idle(); }, std::chrono::seconds(60)));
  EXPECT_LE(m_event->Places().Peak(), CInstNoteEvent::kMaxPendingMessages);
  EXPECT_GE(m_event->Places().Peak(), CInstNoteEvent::kMaxPendingMessages - 2) << "the queue filled";
  // Everything queued was sent: the first note's two messages and two for
  // each note taken before the queue was full.
  EXPECT_GE(m_sink->Messages(0).size(), static_cast<size_t>(CInstNoteEvent::kMaxPendingMessages));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  const std::string text = boxes.Asked()[0].text.GetString();
  EXPECT_NE(text.find("Note Event"), std::string::npos) << text;
  EXPECT_NE(text.find("note queue"), std::string::npos) << text;

  // A later note plays; when it sets the loop off again, that is not said
  // again.
  m_sink->Clear();
  m_event->L2R_TriggerId(m_event->NewEventId(), 4);
  ASSERT_TRUE(WaitForArrivals(1));
  EXPECT_EQ(m_sink->Arrivals()[0].msg, (Msg{0x90, 1, 60, 90, -1, {}}));
  ASSERT_TRUE(WaitScaled(idle, std::chrono::seconds(60)));
  EXPECT_LE(m_event->Places().Peak(), CInstNoteEvent::kMaxPendingMessages);
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

}  // namespace
}  // namespace kn::test
