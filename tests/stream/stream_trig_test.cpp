// Poly Sine, Poly Cosine and Poly Tangent against the functions they name.
#include <cmath>
#include <numbers>

#include "stream/stream_trig.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

constexpr short kPolySine = 42, kPolyCosine = 43, kPolyTangent = 44;
constexpr double kPi = std::numbers::pi;

using StreamTrigTest = AudioFixture;

// Sine and cosine turn a quarter circle per unit of x, sin(pi/2 * x), while tangent turns a full
// one, tan(2 * pi * x). So 0.5 expects sin(pi/4) but tan(pi).
struct TrigCase {
  float x;
  double sine, cosine, tangent;  // what each of the three gives for x
};

TEST_F(StreamTrigTest, LookupsGiveTheirFunctionsOnTheirScales) {
  // Inputs 1 and 2 expect the same sine and cosine, held at 16335/65536 of a turn, just short of
  // the quarter at 16384/65536. That leaves a cosine near 0.0047, which the 2e-4 tolerance tells
  // apart from 0.
  const TrigCase cases[] = {
      {0.0f, 0.0, 1.0, 0.0},
      {0.5f, std::sin(kPi / 4), std::cos(kPi / 4), std::tan(kPi)},
      {1.0f, std::sin(2 * kPi * 16335 / 65536), std::cos(2 * kPi * 16335 / 65536), 0.0},
      {2.0f, std::sin(2 * kPi * 16335 / 65536), std::cos(2 * kPi * 16335 / 65536), 0.0},
      {0.125f, std::sin(kPi / 16), std::cos(kPi / 16), 1.0},
      {-0.125f, std::sin(-kPi / 16), std::cos(kPi / 16), -1.0},
      {0.1f, std::sin(0.05 * kPi), std::cos(0.05 * kPi), std::tan(0.2 * kPi)},
      {0.3f, std::sin(0.15 * kPi), std::cos(0.15 * kPi), std::tan(0.6 * kPi)},
  };
  CInst* sine = Make(kPolySine);
  CInst* cosine = Make(kPolyCosine);
  CInst* tangent = Make(kPolyTangent);
  TextPrim* x = Knob(0);
  Feed(sine, {{0, x}});
  Feed(cosine, {{0, x}});
  Feed(tangent, {{0, x}});
  m_runner.LinkToChannel(sine, 0, 0);
  m_runner.LinkToChannel(cosine, 0, 0);
  Render(tangent, 0);
  for (const TrigCase& c : cases) {
    SCOPED_TRACE(c.x);
    Set(x, c.x);
    m_runner.Run(4, 4);  // one computing frame in every four
    EXPECT_NEAR(m_runner.OutputValue(sine, 0), c.sine, 2e-4);
    EXPECT_NEAR(m_runner.OutputValue(cosine, 0), c.cosine, 2e-4);
    // The tolerance becomes relative above 1: x = 0.3 gives about -3.08, so 3.08e-3 is allowed.
    EXPECT_NEAR(m_runner.OutputValue(tangent, 0), c.tangent, 1e-3 * std::max(1.0, std::abs(c.tangent)));
  }
}

TEST_F(StreamTrigTest, TangentIsBoundedAtItsPoles) {
  CInst* tangent = Make(kPolyTangent);
  TextPrim* x = Knob(0);
  Feed(tangent, {{0, x}});
  Render(tangent, 0);
  // With a full turn per unit, the poles lie at odd quarters. The last value sits just past one.
  // Each gets its own lane, so a single frame checks all four.
  const float poles[] = {0.25f, 0.75f, -0.25f, 0.2500001f};
  for (int lane = 0; lane < 4; ++lane) Set(x, poles[lane], lane);
  m_runner.Run(1, 1);
  for (int lane = 0; lane < 4; ++lane) {
    const float t = m_runner.OutputValue(tangent, 0, lane);
    EXPECT_TRUE(std::isfinite(t)) << lane;
    EXPECT_LE(std::abs(t), kTangentLimit) << lane;
    EXPECT_GT(std::abs(t), 1000.0f) << lane;
  }
}

TEST_F(StreamTrigTest, SineAndCosineHoldBetweenTheirComputingFrames) {
  CInst* sine = Make(kPolySine);
  TextPrim* x = Knob(0.5f);
  Feed(sine, {{0, x}});
  // The reference keeps showing the channel as it grows: out[0] was played with 0.5, and the four
  // frames run below become out[1] to out[4].
  const std::vector<float>& out = Render(sine, 1);
  Set(x, 1.0f);
  m_runner.Run(4, 4);
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(out[3], out[0]);
  EXPECT_NE(out[4], out[0]);
}

}  // namespace
}  // namespace kn::test
