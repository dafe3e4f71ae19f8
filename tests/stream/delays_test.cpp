// Delays in compiled sections: one sample through the stage order, N
// samples through the component's line (wrapping it), and "Stream Delay"
// per lane.
#include <limits>

#include "stream/delays.h"
#include "tests/stream/lane_sources.h"

namespace {

// out0 = the frame counter as a float, in all four lanes.
constexpr const char* kFrameSource = "int c=0;\nmov eax,ecx;\nmov c[0],eax;\nfild c[0];\nfstp out0[0];\n"
                                     "movaps xmm0,out0;\nshufps xmm0,xmm0,0;\nmovaps out0,xmm0;\n";

class Delays : public StreamFixture {
 protected:
  Delays() : StreamFixture(2) {}
  TextPrim* Frames() {
    TextPrim* p = Source(kFrameSource);
    EXPECT_NE(p->GetCode(), nullptr) << p->GetCodeError().GetString();
    return p;
  }
};

TEST_F(Delays, OneSampleOnEveryLaneAndInAFeedbackLoop) {
  TextPrim* frames = Frames();
  auto* delay = m_runner.Add<CInstDynDelaySample>(m_oneInOneOut);
  TextPrim* copy = Prim(texts::kCopy);
  m_runner.Link(frames, 0, delay, 0);
  m_runner.Link(delay, 0, copy, 0);
  m_runner.LinkToChannel(copy, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(4, 3);
  // The stage-1 consumer reads the previous frame's input.
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{0, 0, 1, 2}));
  // Stage 3 of the last frame wrote that frame's input, on every lane.
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m_runner.OutputValue(delay, 0, lane), 3.0f) << lane;

  // out = previous out + 1, closed through the delay.
  kn::OfflineRunner loop(1);
  auto* d = loop.Add<CInstDynDelaySample>(loop.MakeSymbol({kKindStream}, {kKindStream}));
  TextPrim* inc = loop.Add<TextPrim>(loop.MakeSymbol({kKindStream}, {kKindStream}), texts::kAddOne);
  loop.Link(d, 0, inc, 0);
  loop.Link(inc, 0, d, 0);
  loop.LinkToChannel(inc, 0, 0);
  ASSERT_TRUE(loop.Compile());
  loop.Run(4, 4);
  EXPECT_EQ(loop.Channel(0), (std::vector<float>{1, 2, 3, 4}));
}

// The line's output of frame n is the input of frame n - L; a stage-1
// consumer sees it one frame later still. NS is bounded to 1..262143.
TEST_F(Delays, DelayByNWrapsItsLineAndBoundsNs) {
  TextPrim* frames = Frames();
  auto* ns = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindInt}));
  auto* delay = m_runner.Add<CInstDynDelay>(m_runner.MakeSymbol({kKindMono, kKindInt}, {kKindMono}));
  TextPrim* copy = Prim(texts::kCopy);
  ASSERT_NE(delay->GetCode(), nullptr) << delay->GetCodeError().GetString();
  m_runner.Link(frames, 0, delay, 0);
  m_runner.Link(ns, 0, delay, 1);
  m_runner.Link(delay, 0, copy, 0);
  m_runner.LinkToChannel(delay, 0, 0);
  m_runner.LinkToChannel(copy, 0, 1);
  ns->m_nValue = 3;
  delay->L2R_TriggerId(delay->NewEventId(), 1);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(10, 4);  // the line of 3 wraps three times
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(m_runner.Channel(1), (std::vector<float>{0, 0, 0, 0, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(m_runner.OutputValue(delay, 0, 1), 0.0f);  // mono: lane 0 only

  // A new NS restarts the line from silence.
  ns->m_nValue = 1;
  delay->L2R_TriggerId(delay->NewEventId(), 1);
  m_runner.ClearRecordings();
  m_runner.Run(3, 3);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{0, 10, 11}));

  const struct {
    int ns, length;
  } bounds[] = {{0, 1}, {-5, 1}, {262143, 262143}, {1 << 30, 262143}};
  for (const auto& row : bounds) {
    ns->m_nValue = row.ns;
    delay->L2R_TriggerId(delay->NewEventId(), 1);
    EXPECT_EQ(delay->m_nLength, row.length) << row.ns;
  }
}

// Per lane: delay 0 passes through, larger ones reach back, NaN counts as 0
// and values beyond "max" are held at "max".
TEST_F(Delays, StreamDelayPerLane) {
  TextPrim* frames = Frames();
  TextPrim* amounts = Source(kLaneSource);
  auto* max = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindInt}));
  auto* delay =
      m_runner.Add<CInstStreamDelay>(m_runner.MakeSymbol({kKindStream, kKindInt, kKindStream}, {kKindStream}));
  ASSERT_NE(delay->GetCode(), nullptr) << delay->GetCodeError().GetString();
  m_runner.Link(frames, 0, delay, 0);
  m_runner.Link(max, 0, delay, 1);
  m_runner.Link(amounts, 0, delay, 2);
  m_runner.LinkToChannel(delay, 0, 0);
  max->m_nValue = 4;
  delay->L2R_TriggerId(delay->NewEventId(), 1);
  ASSERT_TRUE(m_runner.Compile());
  SetLanes(m_runner, amounts, std::array<float, 4>{0.0f, 2.4f, std::numeric_limits<float>::quiet_NaN(), 100.0f});
  m_runner.Run(20, 7);
  EXPECT_EQ(Lanes<float>(m_runner, delay), (std::array<float, 4>{19, 17, 19, 15}));
}

}  // namespace
