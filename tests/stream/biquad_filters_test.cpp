// The biquad filters: coefficients against the bilinear-transform low pass,
// magnitude responses against the analytic response of the same
// coefficients, and finite output at every cutoff and resonance.
#include <cmath>
#include <complex>
#include <numbers>

#include "stream/basic_oscillators.h"
#include "stream/biquad_filters.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

// Measures the biquad filters by rendering them and comparing the result with theory. The
// coefficient stream is read directly from its outputs, while the two filters are driven by a sine
// and their gain is the ratio of output to input amplitude. Those measurements skip the first
// kSettle frames, so that the start-up transient has died away, and then use kWindow frames. The
// last tests feed a constant or a saw instead, and use the four lanes to try several settings in
// one compile.
constexpr short kCoefficientFilter = 40, kCoefficients = 41, kLowPass = 47, kSine = 33, kSaw = 27;
constexpr int kSettle = 4096;
constexpr std::size_t kWindow = 4410;

using BiquadFilterTest = AudioFixture;

// |H| at `hz` of (a0 + a1 z^-1 + a2 z^-2) / (1 + b1 z^-1 + b2 z^-2).
double Response(double hz, double a0, double a1, double a2, double b1, double b2) {
  // A delay of one sample is a turn by -2 pi hz / kSampleRate on the unit circle, so the response
  // is the transfer function evaluated there.
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / kSampleRate);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((a0 + a1 * z1 + a2 * z2) / (1.0 + b1 * z1 + b2 * z2));
}

TEST_F(BiquadFilterTest, LowPassCoefficientsAreTheBilinearButterworthAndTheClampsHold) {
  CInst* coefs = Make(kCoefficients);
  TextPrim* cutoff = Knob(0.5f);
  Feed(coefs, {{0, cutoff}, {1, Knob(0.7071f)}});
  // Render links output 0 only, so the other four are linked here.
  for (int k = 1; k < 5; ++k) m_runner.LinkToChannel(coefs, k, 0);
  Render(coefs, 1);
  // A cutoff of 0.5 is a quarter of the sample rate, where tan(pi / 4) = 1. The divisor is then 1
  // + 1.4142 + 1 = 3.4142, which gives a0 = 1 / 3.4142 = 0.2929, a1 twice that, b1 = 0 and b2 =
  // 0.5858 / 3.4142 = 0.1716.
  const double expected[] = {0.2929, 0.5858, 0.2929, 0.0, 0.1716};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(m_runner.OutputValue(coefs, k), expected[k], 2e-3) << k;

  // Lanes 0 and 1 test the upper limit, lanes 2 and 3 the lower. A value far outside must give
  // exactly the same coefficients as 0.997 or 0.01.
  Set(cutoff, 2.0f, 0);
  Set(cutoff, 0.997f, 1);
  Set(cutoff, -1.0f, 2);
  Set(cutoff, 0.01f, 3);
  m_runner.Run(4, 4);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(m_runner.OutputValue(coefs, k, 0), m_runner.OutputValue(coefs, k, 1)) << k;
    EXPECT_EQ(m_runner.OutputValue(coefs, k, 2), m_runner.OutputValue(coefs, k, 3)) << k;
  }
}

TEST_F(BiquadFilterTest, CoefficientFilterFollowsTheAnalyticResponse) {
  const double a0 = 0.2, a1 = 0.3, a2 = 0.1, b1 = -0.5, b2 = 0.3;
  for (double hz : {100.0, 1000.0, 4000.0, 10000.0, 20000.0}) {
    // Channel 0 takes the sine itself and channel 1 the filtered one, so the sine's own level
    // cancels out of the ratio.
    OfflineRunner runner(2);
    auto* sine = runner.Add<CInstDynSine>(GetSymbolByType(kSine));
    runner.Link(runner.Add<TextPrim>(m_source, KnobText(static_cast<float>(hz / 22050)).GetString()), 0, sine, 0);
    CInst* filter = runner.Root()->CreateInst(&runner.Synth(), runner.Root(), kCoefficientFilter, 0, 0);
    runner.Adopt(filter);
    runner.Link(sine, 0, filter, 0);
    int input = 1;
    // The order of this list matters: it fills inputs 1 to 5 in turn, after the signal on input 0.
    for (double c : {a0, a1, a2, b1, b2}) {
      runner.Link(runner.Add<TextPrim>(m_source, KnobText(static_cast<float>(c)).GetString()), 0, filter, input++);
    }
    runner.LinkToChannel(sine, 0, 0);
    runner.LinkToChannel(filter, 0, 1);
    ASSERT_TRUE(runner.Compile());
    runner.Run(kSettle + static_cast<int>(kWindow), 512);
    // The window holds hz / 10 whole cycles, 10 of them at 100 Hz, which is what Amplitude needs
    // to be exact. New frequencies should be multiples of 10 Hz.
    const double gain = Amplitude(runner.Channel(1), kSettle, kWindow, hz / kSampleRate) /
                        Amplitude(runner.Channel(0), kSettle, kWindow, hz / kSampleRate);
    EXPECT_NEAR(Decibels(gain), Decibels(Response(hz, a0, a1, a2, b1, b2)), 0.01) << hz;
  }
}

struct LowPassCase {
  double cutoffHz;
  float resonance;
};

using LowPassTest = AudioParamFixture<LowPassCase>;

// The cascade of two sections has the gain Q^2 at the cutoff (the bilinear
// transform maps the analogue prototype's corner exactly there).
TEST_P(LowPassTest, GainAtTheCutoffIsTheResonanceSquared) {
  const LowPassCase c = GetParam();
  OfflineRunner runner(2);
  auto* sine = runner.Add<CInstDynSine>(GetSymbolByType(kSine));
  // One knob drives both the sine and the cutoff, so the tone lies exactly at the corner with no
  // rounding between the two.
  TextPrim* freq = runner.Add<TextPrim>(m_source, KnobText(static_cast<float>(c.cutoffHz / 22050)).GetString());
  runner.Link(freq, 0, sine, 0);
  CInst* filter = runner.Root()->CreateInst(&runner.Synth(), runner.Root(), kLowPass, 0, 0);
  runner.Adopt(filter);
  runner.Link(sine, 0, filter, 0);
  runner.Link(freq, 0, filter, 1);
  runner.Link(runner.Add<TextPrim>(m_source, KnobText(c.resonance).GetString()), 0, filter, 2);
  runner.LinkToChannel(sine, 0, 0);
  runner.LinkToChannel(filter, 0, 1);
  ASSERT_TRUE(runner.Compile());
  runner.Run(kSettle + static_cast<int>(kWindow), 512);
  const double gain = Amplitude(runner.Channel(1), kSettle, kWindow, c.cutoffHz / kSampleRate) /
                      Amplitude(runner.Channel(0), kSettle, kWindow, c.cutoffHz / kSampleRate);
  // A resonance of 2 means a gain of 4, about 12 dB; 0.7071 means 0.5, about -6 dB.
  EXPECT_NEAR(Decibels(gain), Decibels(double(c.resonance) * c.resonance), 0.2);
}

INSTANTIATE_TEST_SUITE_P(CutoffsAndResonances, LowPassTest,
                         testing::Values(LowPassCase{1000, 0.7071f}, LowPassCase{1000, 2.0f},
                                         LowPassCase{5000, 0.5f}, LowPassCase{5000, 0.7071f},
                                         LowPassCase{5000, 8.0f}, LowPassCase{11000, 0.7071f},
                                         LowPassCase{11000, 4.0f}, LowPassCase{300, 0.7071f}));

// Unity gain at DC down to the lowest cutoff, where the reciprocal
// estimate's error alone could move a pole to z = 1 and beyond.
TEST_F(BiquadFilterTest, LowPassHasUnityGainAtDcDownToTheLowestCutoff) {
  const float cutoffs[] = {0.02f, 0.005f, 0.005f, 0.001f};
  const float resonances[] = {0.7071f, 0.02f, 5.0f, 0.7071f};
  CInst* filter = Make(kLowPass);
  TextPrim* cutoff = Knob(0);
  TextPrim* resonance = Knob(0);
  Feed(filter, {{0, Knob(1.0f)}, {1, cutoff}, {2, resonance}});
  // Zero frames: this only compiles, because Set writes to the knobs' addresses in the compiled
  // data. The filter therefore never runs with the placeholder zeros.
  Render(filter, 0);
  for (int lane = 0; lane < 4; ++lane) {
    Set(cutoff, cutoffs[lane], lane);
    Set(resonance, resonances[lane], lane);
  }
  // About 1.4 seconds of signal, since a filter with so low a cutoff approaches its final value
  // slowly.
  m_runner.Run(60000, 1000);
  for (int lane = 0; lane < 4; ++lane) EXPECT_NEAR(m_runner.OutputValue(filter, 0, lane), 1.0f, 5e-3) << lane;
}

// Any cutoff and resonance in [0, 1], an unlinked resonance among them, keeps
// the output finite and bounded.
TEST_F(BiquadFilterTest, LowPassStaysFiniteForEveryCutoffAndResonance) {
  const float values[] = {0.0f, 1e-30f, 1e-6f, 0.005f, 0.3f, 0.7071f, 1.0f};
  CInst* saw = Make(kSaw);
  Feed(saw, {{0, Knob(0.05f)}});
  std::vector<CInst*> filters;
  std::vector<TextPrim*> resonances;
  for (float cutoff : values) {
    CInst* filter = Make(kLowPass);
    TextPrim* res = Knob(0);
    Feed(filter, {{0, saw}, {1, Knob(cutoff)}, {2, res}});
    m_runner.LinkToChannel(filter, 0, 0);
    filters.push_back(filter);
    resonances.push_back(res);
  }
  // This filter gets no entry in resonances, so the loop below leaves its input 2 unlinked
  // throughout.
  CInst* unlinked = Make(kLowPass);
  Feed(unlinked, {{0, saw}, {1, Knob(0.3f)}});
  m_runner.LinkToChannel(unlinked, 0, 0);
  filters.push_back(unlinked);
  // The saw is linked only to get everything compiled; the checks read each filter's output
  // directly, not the channel.
  Render(saw, 0);
  for (std::size_t r = 0; r < std::size(values); r += 4) {
    for (int lane = 0; lane < 4; ++lane) {
      // Seven values go into two passes of four lanes. The second pass covers indices 4, 5 and 6,
      // and its last lane would ask for 7, so it repeats 1.0.
      for (TextPrim* res : resonances) Set(res, values[std::min(r + lane, std::size(values) - 1)], lane);
    }
    for (int frame = 0; frame < 3000; ++frame) {
      // One frame at a time, so a brief spike cannot slip between two checks. Nothing is compiled
      // again between the passes, so the second also tests a change of resonance while running.
      m_runner.Run(1, 1);
      for (CInst* filter : filters) {
        for (int lane = 0; lane < 4; ++lane) {
          const float y = m_runner.OutputValue(filter, 0, lane);
          ASSERT_TRUE(std::isfinite(y) && std::abs(y) < 10.0f) << y << " frame " << frame << " lane " << lane;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kn::test
