// Double-precision stream chains against double arithmetic, lane by lane.
#include <cmath>

#include "stream/stream_double.h"
#include "tests/stream/lane_sources.h"

namespace {

// Widens float lanes to doubles, runs them through double operations and narrows the results back
// to floats for comparison with the same steps in C++. The fixture supplies one-input and
// two-input symbols, and four channels so that the sum, difference, product and rounded product
// can share one section. Cells are read by offset after the compile and the run.
class StreamDouble : public StreamFixture {
 protected:
  StreamDouble() : StreamFixture(4) {
    m_oneIn = m_runner.MakeSymbol({kKindStream}, {kKindStream});
    m_twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
  }
  CSymbol* m_oneIn;
  CSymbol* m_twoIn;
};

// float a, b -> double -> add / sub / mul -> round -> float, against the
// same steps in double arithmetic.
TEST_F(StreamDouble, ChainsMatchDoubleArithmetic) {
  TextPrim* a = m_runner.Add<TextPrim>(m_source, kLaneSource);
  TextPrim* b = m_runner.Add<TextPrim>(m_source, kLaneSource);
  auto* da = m_runner.Add<CInstS2D>(m_oneIn);
  auto* db = m_runner.Add<CInstS2D>(m_oneIn);
  m_runner.Link(a, 0, da, 0);
  m_runner.Link(b, 0, db, 0);
  CInstDynBase2* ops[3] = {m_runner.Add<CInstDynDAdd>(m_twoIn), m_runner.Add<CInstDynDSub>(m_twoIn),
                           m_runner.Add<CInstDynDMult>(m_twoIn)};
  auto* round = m_runner.Add<CInstD2I>(m_oneIn);
  CInstD2S* back[4];
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(ops[i]->GetCode(), nullptr) << ops[i]->GetCodeError().GetString();
    m_runner.Link(da, 0, ops[i], 0);
    m_runner.Link(db, 0, ops[i], 1);
  }
  m_runner.Link(ops[2], 0, round, 0);
  // Index i ties together the end of a chain, its narrowing primitive and its channel; the last
  // entry is the rounded product.
  CInst* ends[4] = {ops[0], ops[1], ops[2], round};
  for (int i = 0; i < 4; ++i) {
    back[i] = m_runner.Add<CInstD2S>(m_oneIn);
    m_runner.Link(ends[i], 0, back[i], 0);
    m_runner.LinkToChannel(back[i], 0, i);
  }
  ASSERT_TRUE(m_runner.Compile());
  EXPECT_EQ(ops[0]->R2L_GetOffset(0) % 16, 0);
  EXPECT_EQ(back[0]->R2L_GetOffset(0) + 16, ops[0]->R2L_GetOffset(0));  // a 16-byte float cell

  // Lane 0 sums to 16777217, which a double holds but a float rounds to 16777216. Lane 2
  // multiplies to -2.5, a tie that rounds to -2. Lane 3 multiplies to about 1e60, finite as a
  // double but infinite once narrowed.
  const std::array<float, 4> av = {16777216.0f, 0.1f, -2.5f, 1e30f};
  const std::array<float, 4> bv = {1.0f, 0.2f, 1.0f, 1e30f};
  SetLanes(m_runner, a, av);
  SetLanes(m_runner, b, bv);
  m_runner.Run(1, 1);
  for (int lane = 0; lane < 4; ++lane) {
    // Widening a float is exact, so the expected values are rounded to float just once, at the
    // final cast.
    const double x = av[lane], y = bv[lane];
    EXPECT_EQ(m_runner.OutputValue(back[0], 0, lane), static_cast<float>(x + y)) << lane;
    EXPECT_EQ(m_runner.OutputValue(back[1], 0, lane), static_cast<float>(x - y)) << lane;
    EXPECT_EQ(m_runner.OutputValue(back[2], 0, lane), static_cast<float>(x * y)) << lane;
    EXPECT_EQ(m_runner.OutputValue(back[3], 0, lane), static_cast<float>(std::nearbyint(x * y))) << lane;
    double sum;
    // Lanes are 8 bytes apart in a double cell, so lane 3 starts at byte 24 of 32.
    std::memcpy(&sum, m_runner.Data() + ops[0]->R2L_GetOffset(0) + 8 * lane, 8);
    EXPECT_EQ(sum, x + y) << lane;  // the double keeps what the float loses
  }
}

TEST_F(StreamDouble, RoundNearestTiesToEven) {
  TextPrim* a = m_runner.Add<TextPrim>(m_source, kLaneSource);
  auto* d = m_runner.Add<CInstS2D>(m_oneIn);
  auto* round = m_runner.Add<CInstD2I>(m_oneIn);
  auto* back = m_runner.Add<CInstD2S>(m_oneIn);
  m_runner.Link(a, 0, d, 0);
  m_runner.Link(d, 0, round, 0);
  m_runner.Link(round, 0, back, 0);
  m_runner.LinkToChannel(back, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // The ties 2.5, 3.5 and -2.5 go to the even values 2, 4 and -2, while 2.75 is no tie and goes to
  // 3.
  SetLanes(m_runner, a, std::array<float, 4>{2.5f, 3.5f, -2.5f, 2.75f});
  m_runner.Run(1, 1);
  EXPECT_EQ(Lanes<float>(m_runner, back), (std::array<float, 4>{2.0f, 4.0f, -2.0f, 3.0f}));
}

}  // namespace
