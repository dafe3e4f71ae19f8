// Programs of the DSP code language compiled by a code component and run
// through the offline runner, frame by frame against the same arithmetic
// in C++.
#include <cmath>
#include <functional>
#include <string>

#include "core/tables.h"
#include "tests/lang/code_fixture.h"

namespace {

using kn::test::CodeFixture;
using kn::test::Ramp;
using kn::test::RampText;

constexpr int kFrames = 200;

// The phase counts whole cycles, each 65536 table entries long. Rounding to the nearest entry and
// masking with 65535 wraps phases outside 0 to 1: -0.25 scales to -16384, which the mask turns
// into 49152.
float Sine(float phase) {
  const float scaled = phase * 65536.0f;
  return g_sineTable[static_cast<int>(std::nearbyint(scaled)) & 65535];
}
// Reads the same table a quarter cycle (16384 entries) ahead, so phase 0 reads entry 16384. The
// offset is added as a float before rounding; the exact comparison depends on that order.
float Cosine(float phase) {
  const float scaled = phase * 65536.0f + 16384.0f;
  return g_sineTable[static_cast<int>(std::nearbyint(scaled)) & 65535];
}
// Models a comparison's result combined with a value by "&": the value comes through unchanged
// where the comparison holds, and is 0 elsewhere.
float Mask(bool b, float value) { return b ? value : 0.0f; }

struct RunCase {
  const char* name;
  const char* program;  // input x, output y
  float start, step;    // the ramp on x
  // Programs without an input are predicted from the frame number alone.
  std::function<float(float x, int frame)> expected;
  // Scaled by the larger of 1 and the expected magnitude, so below 1 it acts as an absolute bound.
  float tolerance = 0.0f;  // relative; 0 for the same bits
};

class CodeProgramRun : public CodeFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(CodeProgramRun, MatchesTheReferenceArithmetic) {
  const RunCase& c = GetParam();
  for (BYTE sse2 : {BYTE{1}, BYTE{0}}) {
    SCOPED_TRACE(sse2 ? "SSE2 index conversion" : "x87 index conversion");
    const BYTE saved = g_bHasSSE2;
    g_bHasSSE2 = sse2;
    kn::OfflineRunner& runner = m_runner;
    runner.ClearRecordings();
    CInstCodeEdit* code = Make(154, c.program);
    // Restored before the first ASSERT, because a failing ASSERT returns from the test and would
    // leave the flag changed for later tests.
    g_bHasSSE2 = saved;
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(code->GetCompileError().IsEmpty()) << code->GetCompileError().GetString();
    ASSERT_NE(code->GetCode(), nullptr);
    // The hop, loop and stage programs declare no streamin, so there is nothing to link; their
    // ramp is still computed but ignored.
    if (code->GetInputCount() > 0) runner.Link(Source(RampText(c.start, c.step)), 0, code, 0);
    const std::vector<float> xs = Ramp(c.start, c.step, kFrames);
    const std::vector<float>& ys = Render(code, kFrames);
    ASSERT_EQ(ys.size(), static_cast<std::size_t>(kFrames));
    // Frames must be visited in rising order from 0, since an expectation may keep state from one
    // frame to the next.
    for (int n = 0; n < kFrames; ++n) {
      const float want = c.expected(xs[n], n);
      // Equality here is that of floats: 0.0 matches -0.0, and a NaN on either side fails.
      if (c.tolerance == 0.0f) {
        ASSERT_EQ(ys[n], want) << "frame " << n << " x=" << xs[n];
      } else {
        ASSERT_NEAR(ys[n], want, c.tolerance * std::max(1.0f, std::fabs(want))) << "frame " << n << " x=" << xs[n];
      }
    }
    if (sse2) {  // a fresh component for the other form
      runner.Unlink(runner.Output()->InputAt(0)->GetLink(0));
    }
  }
}

// Each case's name becomes part of its test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Programs, CodeProgramRun,
    ::testing::Values(
        RunCase{"Arithmetic", "streamin x; streamout y; float g=0.5; y = x*g + 3 - x/4;", -1.0f, 0.013f,
                [](float x, int) {
                  // One named float per operation follows the program's left-to-right order. For x
                  // = -1: a = -0.5, b = 2.5, c = -0.25, giving 2.75.
                  const float a = x * 0.5f, b = a + 3.0f, c = x / 4.0f;
                  return b - c;
                }},
        RunCase{"MasksSelect", "streamin x; streamout y; y = ((x > 0.5) & x) + ((x <= 0.5) & 0.25);", 0.0f, 0.01f,
                [](float x, int) { return Mask(x > 0.5f, x) + Mask(x <= 0.5f, 0.25f); }},
        RunCase{"MaxAndMin", "streamin x; streamout y; y = max(x, 0.3) + min(x, 0.6);", 0.0f, 0.005f,
                [](float x, int) { return std::max(x, 0.3f) + std::min(x, 0.6f); }},
        RunCase{"Modulo", "streamin x; streamout y; y = x % 0.3;", -2.0f, 0.021f,
                [](float x, int) { return std::fmod(x, 0.3f); }},
        RunCase{"IntAndRndint", "streamin x; streamout y; y = int(x*10) + rndint(x*3);", -3.0f, 0.0625f,
                [](float x, int) { return std::nearbyint(x * 10.0f) + std::nearbyint(x * 3.0f); }},
        RunCase{"Log10", "streamin x; streamout y; y = log10(x + 1);", 0.0f, 0.37f,
                [](float x, int) { return static_cast<float>(std::log10(static_cast<double>(x + 1.0f))); }, 1e-6f},
        RunCase{"SineAndCosineFromTheTable", "streamin x; streamout y; y = sin1(x) + cos1(x*2);", -1.0f, 0.0123f,
                [](float x, int) { return Sine(x) + Cosine(x * 2.0f); }},
        RunCase{"Tangent", "streamin x; streamout y; y = tan1(x);", -0.2f, 0.002f,
                [](float x, int) { return Sine(x) / Cosine(x); }},
        RunCase{"ArraysClampTheirIndices",
                "streamin x; streamout y; float w[4];\n"
                "w[x] = x + 1;\n"
                "y = w[x - 1] + w[x + 10] * 2 + w[x - 20] * 4;",
                -2.0f, 0.5f,
                [](float x, int frame) {
                  // The array as the program leaves it after this frame.
                  static float w[4];
                  // The static array outlives a pass, so frame 0 clears it to match the newly
                  // built component of the second pass.
                  if (frame == 0) std::fill(std::begin(w), std::end(w), 0.0f);
                  // Clamping comes before rounding, and halves go to the even index: -2 gives 0,
                  // 0.5 gives 0, 1.5 gives 2 and 10 gives 3.
                  auto at = [](float i) { return static_cast<int>(std::nearbyint(std::clamp(i, 0.0f, 3.0f))); };
                  w[at(x)] = x + 1.0f;
                  // Reads follow this frame's write. At frame 0, x = -2 stores -1 in w[0], and the
                  // sum is -1 + 0 * 2 + -1 * 4 = -5.
                  return w[at(x - 1.0f)] + w[at(x + 10.0f)] * 2.0f + w[at(x - 20.0f)] * 4.0f;
                }},
        RunCase{"ReadInsideAnAssignedValue",
                "streamin x; streamout y; float w[2]=7, v[8]; float i=5;\n"
                "v[i] = w[x] + x;\n"
                "y = v[i] + v[1];",
                0.0f, 0.25f, [](float x, int) { return 7.0f + x; }},
        RunCase{"HopRunsEveryFourthFrame", "streamout y; float c; hop(4){ c = c + 1; } y = c;", 0.0f, 0.0f,
                [](float, int frame) { return static_cast<float>(frame / 4 + 1); }},
        RunCase{"LoopRunsThreeTimesAFrame", "streamout y; float c; loop(3){ c = c + 1; } y = c;", 0.0f, 0.0f,
                [](float, int frame) { return 3.0f * static_cast<float>(frame + 1); }},
        RunCase{"StageZeroRunsOnce", "streamout y; float c; stage(0){ c = 5; } c = c + 1; y = c;", 0.0f, 0.0f,
                [](float, int frame) { return 6.0f + static_cast<float>(frame); }}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
