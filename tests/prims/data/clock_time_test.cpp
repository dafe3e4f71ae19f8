// Clock Cycles (its counter code in a running section, the ring of 40
// measures) and Time (one reading per Get, the stored reading).
#include "platform/low_arena.h"
#include "prims/data/clock_time.h"
#include "tests/prims/data/data_fixture.h"
#include "tests/prims/data/section_fixture.h"

namespace kn::test {
namespace {

using namespace kn::data;

// Covers a component that measures the code compiled upstream of it and one that holds a date and
// time reading. The first is compiled and played in a section, then its generated bytes are
// compared with the expected frame; its average is tested separately with tick values set by hand.
// The second takes a reading on a trigger, and later requests answer from that reading until
// another trigger or a load replaces it.
class ClockCycles : public SectionTest {};

TEST_F(ClockCycles, ItsCodeFramesTheUpstreamStageOneCode) {
  auto* clock = Add<CInstClockCycles>(284);
  ConstSource* source = Const(2.5f);
  Link(source, 0, clock, 0);
  ToChannel(clock, 0);
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(Play(), 2.5f) << "the poly output passes the input through";
  EXPECT_NE(clock->m_nStartTicks, 0u);
  EXPECT_GE(clock->m_nEndTicks, clock->m_nStartTicks);

  // The bytes of stage 1: the counter into m_nStartTicks, the source's code,
  // the counter into m_nEndTicks.
  CString buffer;
  int position = 0;
  // A fresh id makes this a new pass, so the component emits its code again, this time into the
  // local buffer.
  const int id = m_runner.Synth().m_nNextId.fetch_add(1);
  clock->R2L_Compile(id, nullptr, 1, &buffer, &position, 0);
  auto counter = [](const void* cell) {
    // The cell's 32-bit address goes in low byte first: 0x12345678 gives 78 56 34 12. With four
    // bytes before it and six after, the sequence is 14 long.
    const std::uint32_t a = kn::Addr32(cell);
    return std::vector<unsigned>{0x53, 0x0F, 0x31, 0xBB, a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF, a >> 24,
                                 0x89, 0x03, 0x89, 0x53, 0x04, 0x5B};
  };
  // Two sequences of 14 make 28, so anything above that is the source's own code between them.
  ASSERT_GT(position, 28);
  EXPECT_EQ(Bytes(buffer, 0, 14), counter(&clock->m_nStartTicks));
  EXPECT_EQ(Bytes(buffer, position - 14, position), counter(&clock->m_nEndTicks));
  const int again = position;
  clock->R2L_Compile(id, nullptr, 1, &buffer, &position, 0);
  EXPECT_EQ(position, again) << "once per pass and stage";
}

TEST_F(ClockCycles, UpdateAveragesTheLastFortyMeasures) {
  auto* clock = Add<CInstClockCycles>(284);
  EXPECT_EQ(clock->OutputAt(1)->R2L_GetInt(1, 0), 0);
  clock->m_nStartTicks = 0x1'0000'1000;
  clock->m_nEndTicks = 0x1'0000'1000 + 4000;
  clock->L2R_TriggerId(clock->NewEventId(), 0);  // input 0 does nothing
  EXPECT_EQ(clock->OutputAt(1)->R2L_GetInt(1, 0), 0);
  clock->L2R_TriggerId(clock->NewEventId(), 1);
  // One measure of 4000 among 40 entries, the rest still zero, gives 4000 / 40 = 100.
  EXPECT_EQ(clock->OutputAt(1)->R2L_GetInt(1, 0), 100);
  // With the earlier one this makes 46 measures, enough to replace all 40 entries.
  for (int i = 0; i < 45; ++i) clock->L2R_TriggerId(clock->NewEventId(), 1);
  EXPECT_EQ(clock->OutputAt(1)->R2L_GetInt(1, 0), 4000);
}

class SystemTime : public DataFlowTest {};

TEST_F(SystemTime, OneReadingPerGetAndTheStoredReadingAfterLoading) {
  auto* time = Make<CInstSystemTime>(484);
  std::vector<Probe*> outs;
  for (int k = 0; k < 8; ++k) outs.push_back(Listen(time, k));
  const int id = NewId();
  Trigger(time, 0, id);
  for (Probe* p : outs) EXPECT_EQ(p->m_triggers, std::vector<int>{id});
  const int year = AskInt(time, 3);
  EXPECT_GE(year, 2000);
  EXPECT_GE(AskInt(time, 2), 1);
  EXPECT_LE(AskInt(time, 2), 12);
  EXPECT_LE(AskInt(time, 0), 6);
  EXPECT_EQ(AskInt(time, 3), year) << "requests read the reading, not the clock";
  EXPECT_EQ(time->R2L_GetInt(NewId(), 8), 0);

  // A year below the 2000 checked above, so a new reading would be noticed.
  time->m_time.year = 1999;
  Trigger(time, 0, id);  // a repeated id reads nothing
  EXPECT_EQ(AskInt(time, 3), 1999);
  EXPECT_EQ(outs[0]->m_triggers.size(), 1u);

  // Eight 16-bit values, low byte first, in output order: 208 + 7 * 256 = 2000 and 231 + 3 * 256 =
  // 999.
  Load(time, {0, 0, 25, 0, 12, 0, 208, 7, 23, 0, 59, 0, 58, 0, 231, 3}, 100);
  const int expected[] = {0, 25, 12, 2000, 23, 59, 58, 999};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(AskInt(time, k), expected[k]) << k;
  EXPECT_EQ(Saved(time), (std::vector<BYTE>{0, 0, 25, 0, 12, 0, 208, 7, 23, 0, 59, 0, 58, 0, 231, 3}));
}

}  // namespace
}  // namespace kn::test
