// Sine, Ramp, the two LFOs and Impulse, measured on what they render.
#include <cmath>
#include <numbers>

#include "core/synth.h"
#include "stream/basic_oscillators.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

// Renders each oscillator through the offline runner and compares its samples or spectrum with
// values worked out by hand. Inputs come from knobs, constant streams whose value can be changed
// after a compile. Most tests use the fixture's runner; the sine sweep builds a fresh one for each
// frequency.
constexpr short kRamp = 32, kSine = 33, kImpulse = 36, kRampLfo = 45, kSineLfo = 46;

using BasicOscillatorTest = AudioFixture;

TEST_F(BasicOscillatorTest, SineAtAQuarterOfTheSampleRateSteps0To1To0ToMinus1) {
  CInst* sine = Make(kSine);
  // Frequencies are fractions of half the sample rate: 0.5 is 11025 Hz, a quarter of 44100.
  Feed(sine, {{0, Knob(0.5f)}});
  const std::vector<float>& out = Render(sine, 8);
  const float expected[] = {0, 1, 0, -1, 0, 1, 0, -1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
}

TEST_F(BasicOscillatorTest, SineHasItsFrequencyAndUnitLevel) {
  for (double hz : {50.0, 1000.0, 5000.0, 15000.0}) {
    OfflineRunner runner(1);
    auto* sine = runner.Add<CInstDynSine>(GetSymbolByType(kSine));
    runner.Link(runner.Add<TextPrim>(m_source, KnobText(static_cast<float>(hz / 22050)).GetString()), 0, sine, 0);
    runner.LinkToChannel(sine, 0, 0);
    ASSERT_TRUE(runner.Compile());
    runner.Run(4410, 256);
    const std::vector<double> bins = Spectrum(runner.Channel(0), 0, 4410);
    // 4410 frames at 44100 Hz give bins 10 Hz apart, so each tested tone fits whole cycles and
    // falls in one bin: 50 Hz is bin 5.
    const std::size_t bin = static_cast<std::size_t>(hz / 10);
    EXPECT_NEAR(bins[bin], 1.0, 1e-3) << hz;
    for (std::size_t b = 0; b < bins.size(); ++b) {
      if (b != bin) {
        EXPECT_LT(Decibels(bins[b]), -70.0) << hz << " Hz, bin " << b * 10;
      }
    }
  }
}

TEST_F(BasicOscillatorTest, X87FormOfTheSineRendersAsTheSse2Form) {
  const auto [sse2, x87] = RenderBothForms<CInstDynSine>(kSine, {0.0731f, -0.3f}, 300);
  EXPECT_EQ(sse2, x87);
}

TEST_F(BasicOscillatorTest, RampRisesByHalfTheFrequencyAndSyncRestartsItInTheSameFrame) {
  CInst* ramp = Make(kRamp);
  TextPrim* sync = Knob(0);
  Feed(ramp, {{0, Knob(0.25f)}, {1, sync}});
  const std::vector<float>& out = Render(ramp, 11);
  // An input of 0.25 adds 0.125 a frame, so the ramp climbs from 0 to 0.875 and wraps at the
  // eighth step.
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(out[i], static_cast<float>(i % 8) * 0.125f) << i;
  SetBool(sync, true);
  m_runner.Run(3, 1);
  // Later runs append to the same channel, so index 11 is the first synced frame. Without the sync
  // it would be 11 % 8 * 0.125 = 0.375.
  EXPECT_EQ(out[11], 0.0f);
  EXPECT_EQ(out[12], 0.125f);  // held: no second restart
}

TEST_F(BasicOscillatorTest, SineLfoAdvancesEveryFourthFrameAndHoldsBetween) {
  CInst* lfo = Make(kSineLfo);
  Feed(lfo, {{0, Knob(1.0f / 64)}});
  const std::vector<float>& out = Render(lfo, 64);
  for (int i = 0; i < 64; ++i) {
    // The phase moves before the value is taken, so frames 0 to 3 already hold sin(2 pi / 16),
    // about 0.383.
    EXPECT_NEAR(out[i], std::sin(2 * std::numbers::pi * (i / 4 + 1) / 16), 1e-4) << i;
  }
}

TEST_F(BasicOscillatorTest, RampLfoAddsItsInputEveryFourthFrame) {
  CInst* lfo = Make(kRampLfo);
  Feed(lfo, {{0, Knob(0.25f)}});
  const std::vector<float>& out = Render(lfo, 20);
  // Frames 0 to 3 hold 0.25, then 0.5 and 0.75, and frames 12 to 15 are back at 0.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], static_cast<float>((i / 4 + 1) % 4) * 0.25f) << i;
}

TEST_F(BasicOscillatorTest, ImpulseIsOneFrameOfOnePerInitialisation) {
  CInst* impulse = Make(kImpulse);
  const std::vector<float>& out = Render(impulse, 5);
  EXPECT_EQ(out, (std::vector<float>{1, 0, 0, 0, 0}));
  // Compiling again initialises the stream anew; the five samples already in the channel stay, so
  // the new ones start at index 5.
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(3, 3);
  EXPECT_EQ(std::vector<float>(out.begin() + 5, out.end()), (std::vector<float>{1, 0, 0}));
}

}  // namespace
}  // namespace kn::test
