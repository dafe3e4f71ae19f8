// Kind conversions in compiled sections: PolyInt <-> Poly in the SSE2 and
// the x87 forms, Int to PolyInt and Float to Poly through their cells,
// Pack and Unpack, and "Poly To Poly".
#include <cmath>
#include <limits>

#include "stream/stream_conversions.h"
#include "tests/stream/lane_sources.h"

namespace {

// Feeds chosen lane values through conversion primitives in a compiled section, runs one frame and
// compares the output cells lane by lane. The tests link the primitives and attach the result to a
// channel, then compile once. Lane sources are set after the compile, so one section can run again
// with new values. The event-rate test instead changes its value sources and carries the change
// across with a trigger.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The smallest int, 0x80000000, is what both SSE2 and x87 store when a float has no int32
// equivalent.
constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();

class StreamConversions : public StreamFixture {
 protected:
  StreamConversions() : StreamFixture(4) {}
  TextPrim* LaneSource() { return m_runner.Add<TextPrim>(m_source, kLaneSource); }
};

// Both forms round to nearest (ties to even); what no int holds (NaN, the
// infinities, values beyond the range) becomes the integer indefinite, so a
// bad value never turns into a NaN downstream.
TEST_F(StreamConversions, FloatToIntInBothFormsRoundsToNearest) {
  // The ties 2.5 and 3.5 go to the even neighbours 2 and 4. The denormal 1e-40 and -0.5 both give
  // 0, and 3e9 lies above the int32 maximum of 2147483647.
  const struct {
    std::array<float, 4> in;
    std::array<std::int32_t, 4> out;
  } rows[] = {
      {{2.6f, -2.6f, 2.5f, 3.5f}, {3, -3, 2, 4}},
      {{-0.5f, -0.0f, 1e-40f, 16777216.0f}, {0, 0, 0, 16777216}},
      {{kNaN, kInf, -kInf, 3e9f}, {kIndefinite, kIndefinite, kIndefinite, kIndefinite}},
  };
  for (bool sse2 : {true, false}) {
    SCOPED_TRACE(sse2 ? "SSE2" : "x87");
    // Each form gets its own runner, so the section under test holds just that form and its
    // source.
    kn::OfflineRunner runner(1);
    TextPrim* src = runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), kLaneSource);
    // Passing the template text to a TextPrim lets the test pick the form through the argument.
    TextPrim* conv = runner.Add<TextPrim>(runner.MakeSymbol({kKindPoly}, {kKindPolyInt}),
                                          CInstPolyToPolyInt::Template(sse2));
    ASSERT_NE(conv->GetCode(), nullptr) << conv->GetCodeError().GetString();
    runner.Link(src, 0, conv, 0);
    runner.LinkToChannel(conv, 0, 0);
    ASSERT_TRUE(runner.Compile());
    for (const auto& row : rows) {
      SetLanes(runner, src, row.in);
      runner.Run(1, 1);
      EXPECT_EQ(Lanes<std::int32_t>(runner, conv), row.out) << row.in[0];
    }
  }
}

TEST_F(StreamConversions, IntToFloatInBothFormsIsExactOrNearest) {
  // 16777217 is 2^24 + 1, which a float cannot hold. It lies halfway between 16777216 and
  // 16777218, and the tie goes to the even significand, 16777216. The smallest int is -2^31, a
  // power of two, so it converts exactly.
  const std::array<std::int32_t, 4> in = {-7, 0, 16777217, kIndefinite};
  const std::array<float, 4> out = {-7.0f, 0.0f, 16777216.0f, -2147483648.0f};
  for (bool sse2 : {true, false}) {
    SCOPED_TRACE(sse2 ? "SSE2" : "x87");
    kn::OfflineRunner runner(1);
    TextPrim* src = runner.Add<TextPrim>(runner.MakeSymbol({}, {kKindStream}), kLaneSource);
    TextPrim* conv = runner.Add<TextPrim>(runner.MakeSymbol({kKindPolyInt}, {kKindPoly}),
                                          CInstPolyIntToPoly::Template(sse2));
    ASSERT_NE(conv->GetCode(), nullptr) << conv->GetCodeError().GetString();
    runner.Link(src, 0, conv, 0);
    runner.LinkToChannel(conv, 0, 0);
    ASSERT_TRUE(runner.Compile());
    SetLanes(runner, src, in);
    runner.Run(1, 1);
    EXPECT_EQ(Lanes<float>(runner, conv), out);
  }
}

TEST_F(StreamConversions, PackAndUnpackRoundTripFourChannels) {
  TextPrim* sources[4];
  auto* pack = m_runner.Add<CInstPack>(m_runner.MakeSymbol({kKindMono, kKindMono, kKindMono, kKindMono}, {kKindMono4}));
  auto* unpack =
      m_runner.Add<CInstUnpack>(m_runner.MakeSymbol({kKindMono4}, {kKindMono, kKindMono, kKindMono, kKindMono}));
  for (int i = 0; i < 4; ++i) {
    sources[i] = LaneSource();
    m_runner.Link(sources[i], 0, pack, i);
    m_runner.LinkToChannel(unpack, i, i);
  }
  m_runner.Link(pack, 0, unpack, 0);
  ASSERT_TRUE(m_runner.Compile());
  // Infinity and a denormal must come through unchanged; a denormal flushed on the way would
  // arrive as 0.
  const float values[4] = {1.25f, -3.0f, kInf, 1e-40f};
  for (int i = 0; i < 4; ++i) {
    // Only lane 0 of each mono source counts.
    SetLanes(m_runner, sources[i], std::array<float, 4>{values[i], 99.0f, 99.0f, 99.0f});
  }
  m_runner.Run(1, 1);
  // Lane i must hold source i's lane 0. The 99s would show up here if pack read another lane.
  EXPECT_EQ(Lanes<float>(m_runner, pack), (std::array<float, 4>{values[0], values[1], values[2], values[3]}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m_runner.Channel(i).back(), values[i]) << i;
    // A mono output carries its value in lane 0, and lane 1 must read zero rather than a
    // neighbouring channel's value.
    EXPECT_EQ(m_runner.OutputValue(unpack, i, 1), 0.0f) << i;
  }
}

// The event-rate values reach every lane, and a trigger reaches the next
// frame without a compile.
TEST_F(StreamConversions, IntAndFloatCellsFillEveryLaneAndFollowTriggers) {
  auto* ints = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindInt}));
  auto* floats = m_runner.Add<ValueSource>(m_runner.MakeSymbol({}, {kKindFloat}));
  auto* i2p = m_runner.Add<CInstIntToPolyInt>(m_runner.MakeSymbol({kKindInt}, {kKindPolyInt}));
  auto* f2p = m_runner.Add<CInstFloatToPoly>(m_runner.MakeSymbol({kKindFloat}, {kKindPoly}));
  m_runner.Link(ints, 0, i2p, 0);
  m_runner.Link(floats, 0, f2p, 0);
  m_runner.LinkToChannel(i2p, 0, 0);
  m_runner.LinkToChannel(f2p, 0, 1);
  // Set before the compile, so the first frame must already show 0.75 without a trigger.
  floats->m_fValue = 0.75f;
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(1, 1);
  EXPECT_EQ(Lanes<float>(m_runner, f2p), (std::array<float, 4>{0.75f, 0.75f, 0.75f, 0.75f}));

  ints->m_nValue = -42;
  floats->m_fValue = 2.5f;
  // Changing the source's field is followed by a trigger on input 0 of each converter, under a
  // fresh event id. The section is not compiled again, so the new values have to reach the cells
  // that the existing code reads.
  i2p->L2R_TriggerId(i2p->NewEventId(), 0);
  f2p->L2R_TriggerId(f2p->NewEventId(), 0);
  m_runner.Run(1, 1);
  EXPECT_EQ(Lanes<std::int32_t>(m_runner, i2p), (std::array<std::int32_t, 4>{-42, -42, -42, -42}));
  EXPECT_EQ(Lanes<float>(m_runner, f2p), (std::array<float, 4>{2.5f, 2.5f, 2.5f, 2.5f}));
}

TEST_F(StreamConversions, PolyToPolyPassesEveryLane) {
  TextPrim* src = LaneSource();
  auto* p2p = m_runner.Add<CInstPolyToPoly>(m_runner.MakeSymbol({kKindPoly}, {kKindPoly}));
  m_runner.Link(src, 0, p2p, 0);
  m_runner.LinkToChannel(p2p, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // Four different values with mixed signs make a swapped or repeated lane visible.
  SetLanes(m_runner, src, std::array<float, 4>{1, -2, 3, -4});
  m_runner.Run(1, 1);
  EXPECT_EQ(Lanes<float>(m_runner, p2p), (std::array<float, 4>{1, -2, 3, -4}));
}

}  // namespace
