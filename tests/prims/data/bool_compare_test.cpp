// The logic gates, the comparisons and the edge detectors.
#include <limits>

#include "prims/data/bool_compare.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using data::CInstBoolEdge;

// The tests mix two directions of flow. Gates and comparisons are asked through their output,
// which pulls values from the probes linked to their inputs. The diamond and the edge detectors
// are driven by triggers pushed from a source probe and collected by a listener at the far end.
// Stored data is checked by saving one detector and loading its bytes into others under several
// versions.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class BoolCompare : public DataFlowTest {};

// -1 leaves the input unlinked.
TEST_F(BoolCompare, GatesAndWhichInputsTheyAsk) {
  const struct {
    short type;
    int in0, in1;
    bool expected;
    // Requests expected at input 1. A deciding first input ends the evaluation: 439 with in0 = 0
    // and 440 with in0 = 1 leave the second probe unasked.
    int asked1;
  } cases[] = {
      {439, 1, 1, true, 1},  {439, 1, 0, false, 1}, {439, 0, 1, false, 0}, {439, -1, 1, false, 0},
      {440, 0, 0, false, 1}, {440, 0, 1, true, 1},  {440, 1, 0, true, 0},  {440, -1, 1, true, 1},
      {256, 0, -1, true, 0}, {256, 1, -1, false, 0}, {256, -1, -1, true, 0},
  };
  for (const auto& c : cases) {
    CInst* gate = Make(c.type);
    if (c.in0 >= 0) BoolInto(gate, 0, c.in0 != 0);
    Probe* second = c.in1 >= 0 ? BoolInto(gate, 1, c.in1 != 0) : nullptr;
    // Linking can already send a trigger into the gate and cause requests, so only those made by
    // AskBool below are counted.
    if (second) second->m_nAsked = 0;
    EXPECT_EQ(AskBool(gate), c.expected) << c.type << " " << c.in0 << " " << c.in1;
    if (second) {
      EXPECT_EQ(second->m_nAsked, c.asked1) << c.type << " " << c.in0 << " " << c.in1;
    }
  }
}

// Boolean inputs convert what their sources give: numbers when not zero,
// texts by their keywords; the Boolean output converts to 1 and 0.
TEST_F(BoolCompare, GateInputsConvertTheirSources) {
  CInst* orGate = Make(440);
  StringInto(orGate, 0, "on");
  EXPECT_TRUE(AskBool(orGate));
  EXPECT_EQ(AskFloat(orGate), 1.0f);
  EXPECT_EQ(AskInt(orGate), 1);
  CInst* notGate = Make(256);
  // 0.5 would become 0 if it passed through an int, so the False result shows that the float
  // itself is tested against zero.
  FloatInto(notGate, 0, 0.5f);
  EXPECT_FALSE(AskBool(notGate));
  EXPECT_EQ(AskString(notGate), "False");
}

TEST_F(BoolCompare, Comparisons) {
  const struct {
    short type;
    // Both operands are floats even for the integer types. 2147483520 is the largest float below
    // 2^31, so the cast to int stays in range.
    float in0, in1;
    bool expected;
  } cases[] = {
      {313, 1.0f, 1.0f, true},   {313, 1.0f, 1.0000001f, false}, {313, kNaN, kNaN, false},
      {313, 0.0f, -0.0f, true},  {208, 1.0f, 1.0000001f, true},  {208, 1.0f, 1.0f, false},
      {208, kNaN, 1.0f, false},  {315, 1.0f, 1.0f, true},        {315, 2.0f, 1.0f, false},
      {316, 2.0f, 1.0f, true},   {316, 1.0f, 1.0f, false},       {316, 1.0f, kNaN, false},
      {317, 1.0f, 1.0f, true},   {317, 0.5f, 1.0f, false},
      {95, 3, 3, true},          {95, 3, 4, false},              {309, 3, 4, true},
      {309, -2147483648.0f, 2147483520.0f, true},                {310, 3, 3, true},
      {310, 4, 3, false},        {311, 3, 3, false},             {311, 4, 3, true},
      {312, 3, 3, true},         {312, 2, 3, false},
  };
  for (const auto& c : cases) {
    CInst* cmp = Make(c.type);
    // The connector's own kind picks the probe, so each comparison gets its operands without a
    // conversion on the way.
    if (cmp->InputAt(0)->GetType() == kKindInt) {
      IntInto(cmp, 0, static_cast<int>(c.in0));
      IntInto(cmp, 1, static_cast<int>(c.in1));
    } else {
      FloatInto(cmp, 0, c.in0);
      FloatInto(cmp, 1, c.in1);
    }
    EXPECT_EQ(AskBool(cmp), c.expected) << c.type << " " << c.in0 << " " << c.in1;
  }
}

// A trigger reaching Not twice with one id, through a diamond, leaves once.
TEST_F(BoolCompare, DiamondLeavesOnce) {
  Probe* src = Source(kKindBoolean);
  CInst* left = Make(256);
  CInst* right = Make(256);
  CInst* join = Make(440);
  Link(src, 0, left, 0);
  Link(src, 0, right, 0);
  Link(left, 0, join, 0);
  Link(right, 0, join, 1);
  // Attached last, so triggers sent while the diamond was being wired are not recorded.
  Probe* out = Listen(join);
  src->Fire(300);
  EXPECT_EQ(out->m_triggers, std::vector<int>{300});
}

TEST_F(BoolCompare, EdgeDetectorsSendOnTheirChange) {
  const bool values[] = {false, true, true, false, true};
  const struct {
    short type;
    // Firings count from 1: the values rise at the 2nd and 5th and fall at the 4th.
    std::vector<int> sentAt;
  } cases[] = {{197, {2, 5}}, {198, {4}}};
  for (const auto& c : cases) {
    CInst* edge = Make(c.type);
    Probe* src = Source(kKindBoolean);
    Link(src, 0, edge, 0);
    Probe* out = Listen(edge);
    for (int i = 0; i < 5; ++i) {
      // A trigger carries only an id, so the value must be in place before the detector asks for
      // it.
      src->m_bool = values[i];
      src->Fire(1000 + i + 1);
    }
    std::vector<int> expected;
    for (int at : c.sentAt) expected.push_back(1000 + at);
    EXPECT_EQ(out->m_triggers, expected) << c.type;
  }
}

TEST_F(BoolCompare, EdgeDetectorStoresItsValueFromVersion40) {
  auto* edge = Make<CInstBoolEdge>(197);
  edge->m_bValue = true;
  const std::vector<BYTE> bytes = Saved(edge);
  ASSERT_EQ(bytes, std::vector<BYTE>{1});
  for (short version : {39, 40, 80}) {
    auto* loaded = Make<CInstBoolEdge>(197);
    Load(loaded, version >= 40 ? bytes : std::vector<BYTE>{}, version);
    EXPECT_EQ(loaded->m_bValue, version >= 40) << version;
    // A detector loaded from an older file sends at a first true value.
    Probe* out = Listen(loaded);
    // Linking alone delivers the trigger. A stored true sees no change, while the default false
    // sees a rise and sends.
    BoolInto(loaded, 0, true);
    EXPECT_EQ(out->m_triggers.size(), version >= 40 ? 0u : 1u) << version;
  }
}

}  // namespace
}  // namespace kn::test
