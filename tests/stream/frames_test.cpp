// The frame primitives through the offline runner: the two converters, a
// frame processor between them, and the two frame oscillators, across
// blocks of 64, 100 and 256 frames (the running sample counter).
#include "core/sound_process.h"
#include "stream/frames.h"
#include "tests/stream/audio_fixture.h"
#include "tests/stream/event_probes.h"

namespace kn::test {
namespace {

// Copies every lane of its input frame to its output frame.
class CopyFrame : public CInstFrameBase {
 public:
  using CInstFrameBase::CInstFrameBase;
  void ProcessFrame() override {
    for (int lane = 0; lane < 4; ++lane) std::memcpy(OutputFrame(0, lane), InputFrame(0, lane), kLaneBufferBytes);
  }
};

class FramesTest : public AudioFixture {
 protected:
  // The counter source in `runner`, its lanes 1000 apart once compiled.
  static TextPrim* LaneCounter(OfflineRunner& runner) {
    return runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), kLaneCounter);
  }
  static void SpreadLanes(OfflineRunner& runner, TextPrim* counter) {
    auto* lanes = reinterpret_cast<float*>(runner.Data() + counter->Var("lanes")->m_nAddress);
    for (int k = 0; k < 4; ++k) lanes[k] = 1000.0f * k;
  }
  using AudioFixture::Make;
  static CInst* Make(OfflineRunner& runner, short type) {
    CInst* inst = runner.Root()->CreateInst(&runner.Synth(), runner.Root(), type, 0, 0);
    runner.Adopt(inst);
    return inst;
  }
  // A constant frequency through "Poly to Frame converter" into the frame
  // oscillator of type `type`, played through "Frame to Poly converter" on
  // channel 0; answers the oscillator.
  static CInst* Oscillator(OfflineRunner& runner, short type, float freq) {
    auto* knob = runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), KnobText(freq).GetString());
    CInst* oscillator = Make(runner, type);
    LinkInSeries(runner, {knob, Make(runner, 153), oscillator, Make(runner, 151)});
    return oscillator;
  }
  // Marks lanes active (-1) or free (0) in the running block.
  void SetLaneActive(int lane, bool active) {
    const std::int32_t word = active ? -1 : 0;
    std::memcpy(m_runner.Data() + CSoundProcess::kVoiceAlive + 4 * lane, &word, 4);
  }
  std::vector<float> LaneFrame(CInst* inst, int lane) {
    const float* f = reinterpret_cast<const float*>(m_runner.Data() + inst->R2L_GetOffset(0) + 16 + 1024 * lane);
    return std::vector<float>(f, f + 256);
  }
};

TEST_F(FramesTest, ConvertersPassEveryLaneThroughWithoutDelay) {
  for (int block : {64, 100, 256}) {
    SCOPED_TRACE(block);
    OfflineRunner runner(2);
    TextPrim* counter = LaneCounter(runner);
    CInst* toFrame = Make(runner, 153);
    CInst* toPoly = Make(runner, 151);
    CInst* idle = Make(runner, 151);  // nothing linked: keeps its zero
    LinkInSeries(runner, {counter, toFrame, toPoly});
    runner.LinkToChannel(idle, 0, 1);
    ASSERT_TRUE(runner.Compile());
    SpreadLanes(runner, counter);
    runner.Run(600, block);
    for (int s = 0; s < 600; ++s) ASSERT_EQ(runner.Channel(0)[s], static_cast<float>(s)) << s;
    for (int lane = 1; lane < 4; ++lane) EXPECT_EQ(runner.OutputValue(toPoly, 0, lane), 599.0f + 1000.0f * lane);
    EXPECT_EQ(runner.Channel(1), std::vector<float>(600, 0.0f));
  }
}

TEST_F(FramesTest, AFrameProcessorBetweenTheConvertersIs256SamplesLateExceptAtIndexZero) {
  for (int block : {64, 100, 256}) {
    SCOPED_TRACE(block);
    OfflineRunner runner(1);
    TextPrim* counter = LaneCounter(runner);
    CInst* toFrame = Make(runner, 153);
    auto* copy = runner.Add<CopyFrame>(runner.MakeSymbol({kKindFrame}, {kKindFrame}));
    CInst* toPoly = Make(runner, 151);
    LinkInSeries(runner, {counter, toFrame, copy, toPoly});
    ASSERT_TRUE(runner.Compile());
    SpreadLanes(runner, counter);
    runner.Run(1024, block);
    const std::vector<float>& y = runner.Channel(0);
    for (int s = 256; s < 1024; ++s) ASSERT_EQ(y[s], static_cast<float>(s % 256 == 0 ? s : s - 256)) << s;
    EXPECT_EQ(runner.OutputValue(toPoly, 0, 3), 3000.0f + 1023.0f - 256.0f);
  }
}

TEST_F(FramesTest, FramesSineHasA100SamplePeriodInEveryActiveLaneAndLeavesFreeLanesAlone) {
  CInst* sine = Oscillator(m_runner, 152, 0.01f);
  ASSERT_TRUE(m_runner.Compile());
  for (int lane = 1; lane < 4; ++lane) SetLaneActive(lane, true);
  m_runner.Run(1280, 100);
  // The first frequency frame holds only its index 0 (nothing was written
  // before); from the second boundary on the phase has advanced by 0.01.
  const std::vector<float>& y = m_runner.Channel(0);
  for (int s = 256; s < 1280; ++s) {
    ASSERT_NEAR(y[s], std::sin(2.0 * std::numbers::pi * 0.01 * (s - 255)), 2e-5) << s;
  }
  for (int lane = 1; lane < 4; ++lane) EXPECT_EQ(LaneFrame(sine, lane), LaneFrame(sine, 0)) << lane;

  SetLaneActive(2, false);
  const std::vector<float> kept = LaneFrame(sine, 2);
  const std::vector<float> before = LaneFrame(sine, 1);
  m_runner.Run(256, 64);
  EXPECT_EQ(LaneFrame(sine, 2), kept);
  EXPECT_NE(LaneFrame(sine, 1), before);
}

// A float phase that only grew would stop advancing once the step falls
// below its precision (2^24 after some ten minutes at 0.01): the phase is
// kept wrapped, so the sine goes on at any age.
TEST_F(FramesTest, FramesSinePhaseStaysWrappedAndKeepsAdvancing) {
  auto* sine = static_cast<CInstFrameSine*>(Oscillator(m_runner, 152, 0.01f));
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(512, 256);
  const float phase = m_runner.Cell(sine->m_nPhaseOffset);
  EXPECT_GE(phase, 0.0f);
  EXPECT_LT(phase, 1.0f);
  EXPECT_NEAR(phase, std::fmod(0.01 * 256 + 0.01, 1.0), 1e-5);

  // The phase of an old section, as it stood before the wrap was kept.
  const float old = 16777216.0f;
  std::memcpy(m_runner.Data() + sine->m_nPhaseOffset, &old, 4);
  m_runner.ClearRecordings();
  m_runner.Run(512, 256);
  const std::vector<float>& y = m_runner.Channel(0);
  for (int i = 0; i < 256; ++i) ASSERT_NEAR(y[i], std::sin(2.0 * std::numbers::pi * 0.01 * i), 2e-5) << i;
  EXPECT_LT(m_runner.Cell(sine->m_nPhaseOffset), 1.0f);
}

TEST_F(FramesTest, FramesTriangleIsABandLimitedTriangle) {
  struct Case {
    float freq;
    std::size_t bin;  // the fundamental's bin over 1,000 samples
  };
  for (const Case c : {Case{0.01f, 10}, Case{0.2f, 200}}) {
    SCOPED_TRACE(c.freq);
    OfflineRunner runner(1);
    Oscillator(runner, 161, c.freq);
    ASSERT_TRUE(runner.Compile());
    runner.Run(1512, 100);
    const std::vector<double> bins = Spectrum(runner.Channel(0), 512, 1000);
    const double fundamental = bins[c.bin];
    EXPECT_GT(fundamental, 0.5);
    if (c.bin == 10) {
      // Odd harmonics falling as 1/n^2, no even ones.
      EXPECT_NEAR(bins[30] / fundamental, 1.0 / 9.0, 0.005);
      EXPECT_NEAR(bins[50] / fundamental, 1.0 / 25.0, 0.005);
      EXPECT_LT(bins[20] / fundamental, 1e-3);
    } else {
      // 0.2 cycles a sample leaves room for the fundamental only: nothing
      // folds back (the third harmonic would land at 0.4).
      EXPECT_LT(bins[400] / fundamental, 1e-3);
    }
  }
}

}  // namespace
}  // namespace kn::test
