// The signal analyser compiles the section in front of it into its own
// buffers and runs it NS frames on the calling thread.
#include "stream/signal_analyser.h"
#include "tests/stream/lane_sources.h"

namespace {

class SignalAnalyser : public StreamFixture {
 protected:
  SignalAnalyser() {
    m_counter = Source(kRunCount);
    m_ns = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindInt}));
    m_analyser = m_runner.Add<CInstRunOnce>(
        m_runner.MakeSymbol({kKindPoly, kKindInt, kKindTrigger}, {kKindFloatArray, kKindString, kKindFloatArray}));
    m_runner.Link(m_counter, 0, m_analyser, 0);
    m_runner.Link(m_ns, 0, m_analyser, 1);
  }
  void Recalc(int ns) {
    m_ns->m_nValue = ns;
    m_analyser->L2R_TriggerId(m_analyser->NewEventId(), 2);
  }

  TextPrim* m_counter;
  ValueSource* m_ns;
  CInstRunOnce* m_analyser;
};

TEST_F(SignalAnalyser, RunsNsFramesFromAFreshBlock) {
  m_ns->m_nValue = 4;
  m_analyser->InitAfterLoad();
  ASSERT_TRUE(m_analyser->IsValid());
  EXPECT_EQ(*m_analyser->R2L_GetFloatArray(0, 0), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(m_analyser->R2L_GetFloatArray(0, 2)->size(), 4u);
  EXPECT_EQ(m_analyser->R2L_GetFloatArray(0, 1), nullptr);

  // Every measurement starts again from the initial values.
  Recalc(1);
  EXPECT_EQ(m_analyser->GetFramesRun(), 1);
  EXPECT_EQ(*m_analyser->R2L_GetFloatArray(0, 0), (std::vector<float>{1}));
  for (float cycles : *m_analyser->R2L_GetFloatArray(0, 2)) EXPECT_GT(cycles, 0.0f);

  const CString listing = m_analyser->R2L_GetString(0, 1, nullptr);
  const int init = listing.Find("***** Init ***** \r\n");
  const int main = listing.Find("***** Sample Rate ***** \r\n");
  EXPECT_EQ(init, 0);
  EXPECT_GT(main, init);
  EXPECT_GT(listing.Find("fadd", main), main);
  EXPECT_EQ(m_analyser->GetMainLength(), 3 + m_counter->GetCode()->GetStageLength(1) + 2);
}

// NS below 1 counts as 1; beyond what one run may take it is refused with a
// message and the last results stay.
TEST_F(SignalAnalyser, BoundsTheNumberOfSamples) {
  m_ns->m_nValue = 3;
  m_analyser->InitAfterLoad();
  Recalc(0);
  EXPECT_EQ(m_analyser->GetFramesRun(), 1);
  Recalc(CInstRunOnce::kMaxSamples + 1);
  EXPECT_EQ(m_analyser->GetFramesRun(), 1);
  EXPECT_EQ(m_analyser->R2L_GetFloatArray(0, 0)->size(), 1u);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  Recalc(CInstRunOnce::kMaxSamples);
  EXPECT_EQ(m_analyser->GetFramesRun(), CInstRunOnce::kMaxSamples);
  EXPECT_EQ(m_analyser->R2L_GetFloatArray(0, 0)->back(), static_cast<float>(CInstRunOnce::kMaxSamples));
}

TEST_F(SignalAnalyser, NothingRunsAfterDeactivation) {
  m_analyser->InitAfterLoad();
  m_analyser->Deactivate();
  EXPECT_FALSE(m_analyser->IsValid());
  Recalc(5);
  EXPECT_NE(m_analyser->GetFramesRun(), 5);
}

}  // namespace
