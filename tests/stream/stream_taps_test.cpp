// Taps of a running section read from the user-interface side, and
// down-sampling.
#include <atomic>
#include <thread>

#include "core/synth.h"
#include "stream/stream_taps.h"
#include "tests/stream/lane_sources.h"

namespace {

using StreamTaps = StreamFixture;

class Downsample : public StreamFixture {
 protected:
  Downsample() : StreamFixture(2) {}
};

// The stage-1 code in front runs twice per frame; a source that another
// consumer compiled first runs once, outside the loop.
TEST_F(Downsample, RunsTheUpstreamStageOneTwice) {
  TextPrim* counter = Source(kRunCount);
  auto* down = m_runner.Add<CInstOSdown>(m_oneInOneOut);
  m_runner.Link(counter, 0, down, 0);
  m_runner.LinkToChannel(down, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(4, 3);
  EXPECT_EQ(m_runner.Channel(0), (std::vector<float>{2, 4, 6, 8}));

  kn::OfflineRunner shared(2);
  TextPrim* c2 = shared.Add<TextPrim>(shared.MakeSymbol({}, {kKindStream}), kRunCount);
  auto* d2 = shared.Add<CInstOSdown>(shared.MakeSymbol({kKindStream}, {kKindStream}));
  shared.LinkToChannel(c2, 0, 0);
  shared.Link(c2, 0, d2, 0);
  shared.LinkToChannel(d2, 0, 1);
  ASSERT_TRUE(shared.Compile());
  shared.Run(3, 3);
  EXPECT_EQ(shared.Channel(1), (std::vector<float>{1, 2, 3}));
}

// Mono to Float samples the running section on the audio side; the
// user-interface side takes the value with a trigger, and a second trigger
// without a change sends nothing.
TEST_F(StreamTaps, MonoToFloatReadsARunningSectionFromAnotherThread) {
  TextPrim* counter = Source(kRunCount);
  auto* tap = m_runner.Add<CInstMonoToFloat>(m_runner.MakeSymbol({kKindMono, kKindTrigger}, {kKindFloat}));
  auto* sink = m_runner.Add<ValueSource>(m_runner.MakeSymbol({kKindFloat}, {}));
  m_runner.Link(counter, 0, tap, 0);
  m_runner.Link(tap, 0, sink, 0);
  m_runner.LinkToChannel(counter, 0, 0);
  ASSERT_TRUE(m_runner.Compile());

  std::atomic<bool> done{false};
  std::thread audio([&] {
    m_runner.Run(20000, 64);
    done = true;
  });
  float seen = 0.0f;
  while (!done) {
    tap->L2R_TriggerId(tap->NewEventId(), 1);
    const float now = tap->R2L_GetFloat(0, 0);
    EXPECT_GE(now, seen);  // the counter only grows
    EXPECT_LE(now, 20000.0f);
    seen = now;
  }
  audio.join();
  tap->L2R_TriggerId(tap->NewEventId(), 1);
  EXPECT_EQ(tap->R2L_GetFloat(0, 0), 20000.0f);
  EXPECT_EQ(tap->m_fDelivered, tap->m_fSampled);
}

// Mono to Graph keeps the last NS samples, oldest first; NS is held to
// 1..16384.
TEST_F(StreamTaps, MonoToGraphKeepsTheLastSamples) {
  TextPrim* counter = Source(kRunCount);
  auto* ns = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindInt}));
  auto* tap = m_runner.Add<CInstMonoToGraph2>(m_runner.MakeSymbol({kKindMono, kKindInt, kKindTrigger}, {kKindFloatArray}));
  m_runner.Link(counter, 0, tap, 0);
  m_runner.Link(ns, 0, tap, 1);
  m_runner.LinkToChannel(counter, 0, 0);
  ns->m_nValue = 5;
  tap->L2R_TriggerId(tap->NewEventId(), 1);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(13, 4);
  tap->L2R_TriggerId(tap->NewEventId(), 2);
  EXPECT_EQ(*tap->R2L_GetFloatArray(0, 0), (std::vector<float>{9, 10, 11, 12, 13}));

  for (const auto& [asked, held] : {std::pair{0, 1}, {20000, 16384}, {-3, 1}}) {
    ns->m_nValue = asked;
    tap->L2R_TriggerId(tap->NewEventId(), 1);
    EXPECT_EQ(tap->m_nCount, held) << asked;
    EXPECT_EQ(tap->R2L_GetFloatArray(0, 0)->size(), static_cast<std::size_t>(held));
  }
}

TEST_F(StreamTaps, TapsLeaveTheEngineRegistriesWithTheComponent) {
  CSymbol* symbol = m_runner.MakeSymbol({kKindMono, kKindTrigger}, {kKindFloat});
  auto* tap = m_runner.Add<CInstMonoToFloat>(symbol);
  EXPECT_EQ(m_runner.Synth().m_monoToFloats.GetSize(), 1);
  tap->Deactivate();
  EXPECT_EQ(m_runner.Synth().m_monoToFloats.GetSize(), 0);
  tap->Activate();
  tap->Activate();
  EXPECT_EQ(m_runner.Synth().m_monoToFloats.GetSize(), 1);
}

}  // namespace
