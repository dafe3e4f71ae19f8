// Pitch to Freq against equal temperament.
#include <cmath>

#include "platform/low_arena.h"
#include "stream/pitch.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

constexpr short kPitchToFreq = 35;

using PitchTest = AudioFixture;

TEST_F(PitchTest, EveryMidiNoteIsWithinOneCentOfEqualTemperament) {
  CInst* pitch = Make(kPitchToFreq);
  TextPrim* note = Knob(0);
  Feed(pitch, {{0, note}});
  // Zero frames: this gets the section ready to run, and the notes are set afterwards.
  Render(pitch, 0);
  double worst = 0;
  for (int n = 0; n < 128; n += 4) {
    // Each frame tests four notes, one per lane: n = 68 puts 68, 69, 70 and 71 in lanes 0 to 3.
    for (int lane = 0; lane < 4; ++lane) Set(note, static_cast<float>(n + lane), lane);
    m_runner.Run(1, 1);
    for (int lane = 0; lane < 4; ++lane) {
      // The output is a fraction of half the sample rate, so note 69 gives 440 / 22050 and
      // multiplying by 22050 returns 440 Hz.
      const double hz = m_runner.OutputValue(pitch, 0, lane) * kSampleRate / 2;
      const double cents = Cents(hz / (440.0 * std::exp2((n + lane - 69) / 12.0)));
      worst = std::max(worst, std::abs(cents));
      EXPECT_LT(std::abs(cents), 1.0) << "note " << n + lane;
    }
  }
  RecordProperty("worst_cents", std::to_string(worst));
  // The edge values: 69 is 880 / 44,100, 57 is 440 / 44,100.
  Set(note, 69);
  m_runner.Run(1, 1);
  EXPECT_NEAR(m_runner.OutputValue(pitch, 0), 880.0 / 44100, 1e-7);
  Set(note, 57);
  m_runner.Run(1, 1);
  EXPECT_FLOAT_EQ(m_runner.OutputValue(pitch, 0), 440.0f / 44100);
}

TEST_F(PitchTest, RateVectorFollowsTheEngineAndDefaultsToHalfOf44100) {
  // Built without a synth, the instance has no engine to ask for a rate and must fall back to the
  // default.
  auto* loose = new CInstPitchToFreq(nullptr, nullptr, GetSymbolByType(kPitchToFreq), 0, 0);
  EXPECT_FLOAT_EQ(FromAddr32<float>(loose->m_pRateVector)[3], static_cast<float>(440.0 / 22050));
  delete loose;
  auto* pitch = static_cast<CInstPitchToFreq*>(Make(kPitchToFreq));
  Feed(pitch, {{0, Knob(57)}});
  Render(pitch, 1);
  // A new rate reaches the running code without a compile.
  FromAddr32<float>(pitch->m_pRateVector)[0] = 0.5f;
  m_runner.Run(1, 1);
  // The vector holds the value for note 69. Note 57 is an octave lower and halves it: 0.5 x
  // 2^(-12/12) = 0.25.
  EXPECT_FLOAT_EQ(m_runner.Channel(0).back(), 0.25f);
}

}  // namespace
}  // namespace kn::test
