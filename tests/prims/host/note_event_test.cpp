// "Note Event": whole notes from a timer queue, with bounded durations and
// cancellation when the component goes.
#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
}  // namespace kn::test
