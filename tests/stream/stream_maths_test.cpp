// Stream maths and comparisons rendered through a compiled section and
// compared bit for bit with single-precision arithmetic, lane by lane.
#include <cmath>
#include <functional>
#include <limits>

#include "core/symbol.h"
#include "stream/stream_maths.h"
#include "tests/stream/lane_sources.h"

namespace {

// Runs two lane sources through arithmetic and comparison primitives and checks the output cells
// against C++ results. A table pairs each primitive's factory with a function giving the expected
// bits, and its size also sets the runner's channel count. The main test compiles the whole table
// into one section and reruns it for each set of inputs. The other tests cover unlinked inputs,
// reciprocals, integer addition, connector kinds and code sharing.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenorm = 1e-40f;

// Comparing bits tells -0.0 (0x80000000) from 0.0, which == treats as equal.
std::uint32_t BitsOf(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
// An SSE comparison fills a lane with ones for true and zeros for false.
std::uint32_t Mask(bool b) { return b ? 0xFFFFFFFFu : 0u; }

struct Op {
  const char* name;
  std::function<CInstDynBase2*(kn::OfflineRunner&, CSymbol*)> make;
  // Returning bits lets numeric results and comparison masks go through the same check.
  std::function<std::uint32_t(float, float)> expected;
};

// Defers creation until a test supplies its runner and symbol, so the static table holds no
// primitives of its own.
template <class T>
std::function<CInstDynBase2*(kn::OfflineRunner&, CSymbol*)> Maker() {
  return [](kn::OfflineRunner& r, CSymbol* s) { return r.Add<T>(s); };
}

// The SSE rules: min and max answer the second operand when either is NaN
// or both are zeros; the comparisons are ordered, and the "not" forms are
// true when unordered.
const std::vector<Op>& Ops() {
  // The operand order and the negations matter. For a = NaN, b = 1, a < b is false, so min gives b
  // = 1; less gives 0, while greater, written as !(a <= b), gives 0xFFFFFFFF.
  static const std::vector<Op> ops = {
      {"add", Maker<CInstDynAdd>(), [](float a, float b) { return BitsOf(a + b); }},
      {"sub", Maker<CInstDynSub>(), [](float a, float b) { return BitsOf(a - b); }},
      {"mult", Maker<CInstDynMult>(), [](float a, float b) { return BitsOf(a * b); }},
      {"div", Maker<CInstDynDiv>(), [](float a, float b) { return BitsOf(a / b); }},
      {"min", Maker<CInstDynMin>(), [](float a, float b) { return BitsOf(a < b ? a : b); }},
      {"max", Maker<CInstDynMax>(), [](float a, float b) { return BitsOf(a > b ? a : b); }},
      {"less", Maker<CInstDynLess>(), [](float a, float b) { return Mask(a < b); }},
      {"lessEqual", Maker<CInstDynLessEqual>(), [](float a, float b) { return Mask(a <= b); }},
      {"greater", Maker<CInstDynGreater>(), [](float a, float b) { return Mask(!(a <= b)); }},
      {"greaterEqual", Maker<CInstDynGreaterEqual>(), [](float a, float b) { return Mask(!(a < b)); }},
  };
  return ops;
}

struct LaneCase {
  std::array<float, 4> a;
  std::array<float, 4> b;
};

// The rows cover signed zeros and equal values, then NaN on either side and infinities, then
// denormals and overflow, then division by zero and underflow. For example, 3e38 + 3e38 overflows
// to infinity, and kDenorm / kDenorm is 1 but would be NaN if denormals were read as zero.
const LaneCase kCases[] = {
    {{0.0f, -0.0f, 1.5f, -2.25f}, {-0.0f, 0.0f, 1.5f, 3.0f}},
    {{kNaN, 1.0f, kInf, -kInf}, {1.0f, kNaN, kInf, kInf}},
    {{kDenorm, 3e38f, -3e38f, 7.0f}, {kDenorm, 3e38f, 1e-45f, 0.0f}},
    {{1.0f, 0.0f, -1.0f, 1e-30f}, {0.0f, 0.0f, 0.0f, 1e30f}},
};

class StreamMaths : public ::testing::Test {
 protected:
  // One channel for each table entry, because the main test links entry i to channel i.
  StreamMaths() : m_runner(static_cast<int>(Ops().size())) {
    CSymbol* source = m_runner.MakeSymbol({}, {kKindStream});
    m_twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
    m_a = m_runner.Add<TextPrim>(source, kLaneSource);
    m_b = m_runner.Add<TextPrim>(source, kLaneSource);
  }

  // Declared before the runner, so it is constructed first and destroyed after it.
  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CSymbol* m_twoIn;
  TextPrim* m_a;
  TextPrim* m_b;
};

TEST_F(StreamMaths, EveryLaneIsTheSinglePrecisionResult) {
  std::vector<CInstDynBase2*> prims;
  for (std::size_t i = 0; i < Ops().size(); ++i) {
    CInstDynBase2* p = Ops()[i].make(m_runner, m_twoIn);
    ASSERT_NE(p->GetCode(), nullptr) << Ops()[i].name << ": " << p->GetCodeError().GetString();
    m_runner.Link(m_a, 0, p, 0);
    m_runner.Link(m_b, 0, p, 1);
    m_runner.LinkToChannel(p, 0, static_cast<int>(i));
    prims.push_back(p);
  }
  ASSERT_TRUE(m_runner.Compile());
  for (const LaneCase& c : kCases) {
    SetLanes(m_runner, m_a, c.a);
    SetLanes(m_runner, m_b, c.b);
    m_runner.Run(1, 1);
    for (std::size_t i = 0; i < prims.size(); ++i) {
      const auto got = Lanes<std::uint32_t>(m_runner, prims[i]);
      for (int lane = 0; lane < 4; ++lane) {
        const std::uint32_t want = Ops()[i].expected(c.a[lane], c.b[lane]);
        float wantF, gotF;
        std::memcpy(&wantF, &want, 4);
        std::memcpy(&gotF, &got[lane], 4);
        // A true mask, 0xFFFFFFFF, is also a NaN when read as a float, so two true masks leave
        // here. True against false still reaches the comparison below, since 0 is not a NaN.
        if (std::isnan(wantF) && std::isnan(gotF)) continue;  // any NaN payload
        EXPECT_EQ(got[lane], want) << Ops()[i].name << " lane " << lane << ": " << c.a[lane] << ", " << c.b[lane];
      }
    }
  }
}

TEST_F(StreamMaths, UnlinkedInputsReadZeroAndDivisionByZeroDoesNotTrap) {
  CInstDynDiv* div = m_runner.Add<CInstDynDiv>(m_twoIn);
  m_runner.Link(m_a, 0, div, 0);
  m_runner.LinkToChannel(div, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  // Input 1 has no link and reads as +0, so the lanes compute 1/0, -1/0, 0/0 and 2/0.
  SetLanes(m_runner, m_a, std::array<float, 4>{1.0f, -1.0f, 0.0f, 2.0f});
  m_runner.Run(1, 1);
  const auto out = Lanes<float>(m_runner, div);
  EXPECT_EQ(out[0], kInf);
  EXPECT_EQ(out[1], -kInf);
  EXPECT_TRUE(std::isnan(out[2]));
  EXPECT_EQ(out[3], kInf);
}

TEST_F(StreamMaths, InvertIsApproximateAndIntAddWrapsPerLane) {
  CInstDynOneOverX* inv = m_runner.Add<CInstDynOneOverX>(m_runner.MakeSymbol({kKindStream}, {kKindStream}));
  CInstDynAddInt* add = m_runner.Add<CInstDynAddInt>(m_twoIn);
  m_runner.Link(m_a, 0, inv, 0);
  m_runner.Link(m_a, 0, add, 0);
  m_runner.Link(m_b, 0, add, 1);
  m_runner.LinkToChannel(inv, 0, 0);
  m_runner.LinkToChannel(add, 0, 1);
  ASSERT_TRUE(m_runner.Compile());
  SetLanes(m_runner, m_a, std::array<float, 4>{4.0f, -8.0f, 0.5f, 3.0f});
  m_runner.Run(1, 1);
  const auto inverted = Lanes<float>(m_runner, inv);
  const float exact[4] = {0.25f, -0.125f, 2.0f, 1.0f / 3.0f};
  // The tolerance is relative: lane 0 may differ from 0.25 by about 0.00012.
  for (int lane = 0; lane < 4; ++lane) EXPECT_NEAR(inverted[lane], exact[lane], std::fabs(exact[lane]) / 2048) << lane;

  // The same sources now carry integer bits. Lane 1 adds -5 and 5, which carries out of 32 bits; a
  // carry leaking into lane 2 would make its wrapped result one too high.
  SetLanes(m_runner, m_a, std::array<std::int32_t, 4>{1, -5, std::numeric_limits<std::int32_t>::max(), 0});
  SetLanes(m_runner, m_b, std::array<std::int32_t, 4>{2, 5, 1, -7});
  m_runner.Run(1, 1);
  EXPECT_EQ(Lanes<std::int32_t>(m_runner, add),
            (std::array<std::int32_t, 4>{3, 0, std::numeric_limits<std::int32_t>::min(), -7}));
}

// The comparisons follow the kind they are asked for: PolyBoolean makes the
// inputs Poly, MonoBoolean Mono, anything else Stream; and they name
// themselves by type.
TEST_F(StreamMaths, ComparisonKindsAndNames) {
  CSymbol* symbol = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStreamBoolean});
  auto* less = m_runner.Add<CInstDynLess>(symbol);
  const struct {
    int request, input;
  } rows[] = {{kKindPolyBoolean, kKindPoly}, {kKindMonoBoolean, kKindMono}, {kKindStreamBoolean, kKindStream}};
  for (const auto& row : rows) {
    less->R2L_SetInOutType(less->NewEventId(), row.request, 0);
    EXPECT_EQ(less->InputAt(0)->GetType(), row.input) << row.request;
    EXPECT_EQ(less->InputAt(1)->GetType(), row.input) << row.request;
    EXPECT_EQ(less->OutputAt(0)->GetType(), row.request);
  }
  // The loop left the connectors at the Stream kinds, yet the name says Mono: it follows the
  // symbol's m_nType, as the next change shows.
  EXPECT_EQ(less->GetName(), CString("Mono Less"));
  symbol->m_nType = 318;
  EXPECT_EQ(less->GetName(), CString("Stream Less"));
}

// Multiply and divide share one code object per class; each component
// patches its own instance.
TEST_F(StreamMaths, SharedCodeIsInstancedPerComponent) {
  auto* first = m_runner.Add<CInstDynMult>(m_twoIn);
  auto* second = m_runner.Add<CInstDynMult>(m_twoIn);
  ASSERT_NE(g_pDynMultSharedCode, nullptr);
  EXPECT_NE(first->GetCode(), g_pDynMultSharedCode);
  EXPECT_NE(first->GetCode(), second->GetCode());
  m_runner.Link(m_a, 0, first, 0);
  m_runner.Link(m_b, 0, first, 1);
  // Chaining the two computes a * b * b, so lane 3 gives 4 * -2 * -2 = 16. Each instance needs its
  // own operand addresses for this to come out.
  m_runner.Link(first, 0, second, 0);
  m_runner.Link(m_b, 0, second, 1);
  m_runner.LinkToChannel(second, 0, 0);
  ASSERT_TRUE(m_runner.Compile());
  SetLanes(m_runner, m_a, std::array<float, 4>{1, 2, 3, 4});
  SetLanes(m_runner, m_b, std::array<float, 4>{2, 2, 2, -2});
  m_runner.Run(1, 1);
  EXPECT_EQ(Lanes<float>(m_runner, second), (std::array<float, 4>{4, 8, 12, 16}));
}

}  // namespace
