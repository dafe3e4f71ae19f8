// The voice envelopes in a poly section: stage timing, release cells and the
// voice lifecycle they decide.
#include <gtest/gtest.h>

#include <cmath>

#include "stream/envelopes.h"
#include "tests/stream/poly_fixture.h"

namespace {

// The times a, d and r are in sample frames and s is a level: an attack of 100 rises by 0.01 a
// frame.
struct Times {
  float a, d, s, r;
  bool hold;
};

class EnvelopeTest : public PolyFixture {
 protected:
  // envelope out0 × velocity → Poly to Mono; the envelope's inputs from a
  // value source.
  template <class Envelope>
  Envelope* Build(const Times& t, bool gateFromMidi = false) {
    // The two extra stream inputs exist only in the gated form. Input 5 takes the gate from the
    // MIDI component below, and input 6 stays unlinked.
    CSymbol* type = gateFromMidi
                        ? m_runner.MakeSymbol({kKindInt, kKindInt, kKindFloat, kKindInt, kKindBoolean,
                                               kKindStreamBoolean, kKindStreamBoolean},
                                              {kKindStream, kKindStream})
                        : m_runner.MakeSymbol({kKindInt, kKindInt, kKindFloat, kKindInt, kKindBoolean},
                                              {kKindStream, kKindStream});
    auto* envelope = m_runner.Add<Envelope>(type);
    CSymbol* sourceType = m_runner.MakeSymbol({}, {kKindInt, kKindInt, kKindFloat, kKindInt, kKindBoolean});
    // The order must match the envelope's inputs 0 to 4, as the loop below links them by index;
    // hold travels as 1.0 or 0.0.
    auto* values = m_runner.Add<ControlValues>(sourceType, std::vector<float>{t.a, t.d, t.s, t.r, t.hold ? 1.0f : 0.0f});
    for (int k = 0; k < 5; ++k) m_runner.Link(values, k, envelope, k);
    if (gateFromMidi) m_runner.Link(m_midi, 3, envelope, 5);
    // Scale also compiles the section, so every link into the envelope has to be made before this
    // call.
    Scale(envelope, 0);
    return envelope;
  }

  // Output `output` of a component × the voice's velocity, to Poly to Mono.
  void Scale(CInst* from, int output) {
    TextPrim* product = m_runner.Add<TextPrim>(m_twoIn, polytexts::kMultiply);
    m_runner.Link(from, output, product, 0);
    m_runner.Link(m_midi, 2, product, 1);
    m_runner.Link(product, 0, m_polyToMono, 0);
    // A fatal assertion can stand only in a function returning void, and it leaves this function
    // alone, not the test that called it.
    ASSERT_TRUE(m_runner.Compile());
  }

  float Stage(CInstPolyADSRBase* envelope, int lane = 0) {
    // A block exists only while a voice plays. The answer -1 cannot be mistaken for a stage, since
    // the tests see stages 1 to 5.
    if (m_midi->BlockCount() == 0) return -1.0f;
    float* cell = envelope->LaneCell(m_midi->Block(0), "stage", lane);
    return cell ? *cell : -1.0f;
  }

  const std::vector<float>& Samples() const { return m_runner.Channel(0); }

  // Frames from `from` until the level is 0.
  int FramesToSilence(std::size_t from) const {
    for (std::size_t i = from; i < Samples().size(); ++i) {
      // A level below 0 counts as silence too, so a release that overshoots its end is still
      // found.
      if (Samples()[i] <= 0.0f) return static_cast<int>(i - from);
    }
    return -1;
  }
};

TEST_F(EnvelopeTest, AutomaticStagesFollowTheirTimes) {
  auto* adsr = Build<CInstPolyADSRsr>({100, 100, 0.5f, 200, true});
  On(60, 127);
  EXPECT_EQ(Stage(adsr), 1.0f);
  Run(1, 1);
  EXPECT_NEAR(Samples()[0], 0.01f, 1e-6f);
  Run(99, 50);
  // Sample 49 is the 50th frame of the attack: 50 * 0.01 = 0.5.
  EXPECT_NEAR(Samples()[49], 0.5f, 1e-3f);
  Run(2, 1);
  EXPECT_GE(Samples()[100], 0.99f);
  EXPECT_EQ(Stage(adsr), 2.0f);
  Run(50, 50);
  // The decay falls from 1.0 to 0.5 in 100 frames, so about 50 frames in it is at 0.75.
  EXPECT_NEAR(Samples()[151], 0.75f, 0.01f);
  Run(148, 50);
  // By now 1 + 99 + 2 + 50 + 148 = 300 frames have run, well past the 200 of attack and decay, and
  // the sustain level is met exactly.
  EXPECT_EQ(Samples().back(), 0.5f);
  EXPECT_EQ(Stage(adsr), 3.0f);

  const std::size_t released = Samples().size();
  Off(60);
  EXPECT_EQ(Stage(adsr), 4.0f);
  Run(100, 50);
  // The release goes from 0.5 to 0 in 200 frames, so halfway it stands at 0.25.
  EXPECT_NEAR(Samples()[released + 99], 0.25f, 0.01f);
  EXPECT_EQ(UsedLanes(), 1);  // held: the lane waits for the release
  Run(150, 50);
  EXPECT_NEAR(FramesToSilence(released), 200, 3);
  EXPECT_EQ(m_midi->BlockCount(), 0);
}

TEST_F(EnvelopeTest, AReleaseDuringTheAttackFallsFromTheLevelReached) {
  Build<CInstPolyADSRsr>({100, 100, 0.5f, 200, true});
  On(60, 127);
  Run(40, 40);
  const float reached = Samples().back();
  EXPECT_NEAR(reached, 0.4f, 1e-3f);
  const std::size_t released = Samples().size();
  Off(60);
  Run(260, 20);
  // The release takes its full 200 frames from whatever level was reached: from 0.4 it falls by
  // 0.002 a frame, not by the slope that a start at the sustain level would give.
  EXPECT_NEAR(FramesToSilence(released), 200, 4);
  EXPECT_EQ(m_midi->BlockCount(), 0);
}

TEST_F(EnvelopeTest, WithoutHoldTheLaneEndsAtReleaseWhileHeldItWaits) {
  Build<CInstPolyADSRsr>({10, 10, 0.5f, 1000, false});
  On(60, 127);
  Run(64);
  Off(60);
  Run(64);
  // The release time is 1000 frames, but without hold the lane does not wait for it and is gone
  // within 64.
  EXPECT_EQ(m_midi->BlockCount(), 0);
}

TEST_F(EnvelopeTest, ANegativeSustainStillEndsTheVoice) {
  // The sustain level is already below 0 when the release starts, so an end test that waited for a
  // fall from above to exactly 0 would never free the lane.
  Build<CInstPolyADSRsr>({10, 10, -0.5f, 10, true});
  On(60, 127);
  Run(64);
  Off(60);
  Run(128);
  EXPECT_EQ(m_midi->BlockCount(), 0);
}

TEST_F(EnvelopeTest, EveryVoiceInALaneComputesItsOwnReleaseSlope) {
  auto* adsr = Build<CInstPolyADSRsr>({100, 100, 0.0f, 50, true});
  // Without this voice the block would go away when lane 1 ends, and the second pass would not
  // reuse the same lane and its cells.
  On(40, 127);  // lane 0 keeps the block alive
  for (int voice = 0; voice < 2; ++voice) {
    On(62, 127);
    CSoundProcess* block = m_midi->Block(0);
    ASSERT_EQ(block->m_note[1], 62);
    // The flag must be 0 again for the second voice; otherwise it would release with the slope
    // worked out for the first.
    EXPECT_EQ(*adsr->LaneCell(block, "bcalculated", 1), 0.0f);
    Run(20, 10);
    Off(62);
    Run(120, 10);
    EXPECT_TRUE(block->IsLaneFree(1)) << "voice " << voice;
    // Stage 5 is the idle stage: a finished envelope rests there, and the manual one starts there.
    EXPECT_EQ(Stage(adsr, 1), 5.0f);
  }
}

TEST_F(EnvelopeTest, FourthFrameAttackStepsWithTheShortestTime) {
  Build<CInstPolyADSR2>({2, 100, 0.5f, 100, true});
  On(60, 127);
  Run(12, 12);
  std::size_t first = 0;
  while (first < Samples().size() && Samples()[first] == 0.0f) ++first;
  ASSERT_LT(first + 4, Samples().size());
  // The level changes on each fourth frame, so up to three silent samples may come first.
  EXPECT_LT(first, 4u);
  // An attack of 2 frames would pass 1.0 in the first step of four. The expected 0.8 is held for
  // four samples before the level reaches 1.0.
  EXPECT_NEAR(Samples()[first], 0.8f, 1e-6f);
  for (std::size_t i = first + 1; i < first + 4; ++i) EXPECT_EQ(Samples()[i], Samples()[first]);
  EXPECT_EQ(Samples()[first + 4], 1.0f);
}

TEST_F(EnvelopeTest, ManualEnvelopeFollowsTheGate) {
  auto* adsr = Build<CInstPolyADSR2Trig>({10, 10, 0.5f, 10, true}, true);
  On(60, 127);
  EXPECT_EQ(Stage(adsr), 5.0f);  // waits for its gate
  Run(40, 40);
  // Attack and decay take 10 frames each, so after 40 the gated envelope rests at its sustain
  // level.
  EXPECT_EQ(Samples().back(), 0.5f);
  Off(60);
  Run(64);
  EXPECT_EQ(m_midi->BlockCount(), 0);
}

TEST_F(EnvelopeTest, ManualEnvelopeWithoutGateStaysSilent) {
  Build<CInstPolyADSR2Trig>({10, 10, 0.5f, 10, true});
  On(60, 127);
  Run(40, 40);
  // With no gate input the envelope never leaves its waiting stage, so the output is exactly 0 and
  // no tolerance is needed.
  for (float s : Samples()) EXPECT_EQ(s, 0.0f);
}

TEST_F(EnvelopeTest, EnvelopeControlStagesOnExecuteRelease) {
  CSymbol* type = m_runner.MakeSymbol({kKindStreamBoolean, kKindBoolean}, {kKindStream, kKindStreamBoolean});
  auto* control = m_runner.Add<CInstPolyADSRsrStage>(type);
  Scale(control, 0);
  On(60, 127);
  On(61, 127);
  Run(1, 1);
  EXPECT_EQ(Samples()[0], 2.0f);  // two voices at 1.0
  Run(1, 1);
  EXPECT_EQ(Samples()[1], 6.0f);  // at 3.0
  Off(61);
  EXPECT_EQ(Stage(control, 1), 4.0f);
  // Blocks of one frame let the lane end between the two samples: first 3 + 4 = 7 with the
  // released voice at stage 4, then 3 from the held voice alone.
  Run(2, 1);
  // Not held: the released lane ends after its block and then plays no more.
  EXPECT_EQ(Samples()[2], 7.0f);
  EXPECT_EQ(Samples()[3], 3.0f);
  EXPECT_TRUE(m_midi->Block(0)->IsLaneFree(1));
}

}  // namespace
