// The general adder, multiplier, divider and modulus: connector kinds taken
// from the links, the float and int answers, and the array results.
#include <climits>
#include <limits>

#include "prims/data/general_arith.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class GeneralArith : public DataFlowTest {};

TEST_F(GeneralArith, ConnectorsTakeTheKindsOfTheirLinks) {
  for (short type : {164, 174, 173}) {
    CInst* inst = Make(type);
    EXPECT_EQ(inst->InputAt(0)->GetType(), kKindTemplate);
    CLink* in0 = Link(Source(kKindFloatArray), 0, inst, 0);
    Link(Source(kKindInt), 0, inst, 1);
    CLink* out = Link(inst, 0, Sink(kKindGraph), 0);
    EXPECT_EQ(inst->InputAt(0)->GetType(), kKindFloatArray) << type;
    EXPECT_EQ(inst->InputAt(1)->GetType(), kKindInt) << type;
    EXPECT_EQ(inst->OutputAt(0)->GetType(), kKindGraph) << type;
    Unlink(in0);
    Unlink(out);
    EXPECT_EQ(inst->InputAt(0)->GetType(), kKindTemplate) << type;
    EXPECT_EQ(inst->OutputAt(0)->GetType(), kKindTemplate) << type;
    // After loading the kinds are taken again from the links.
    inst->InputAt(1)->SetType(kKindTemplate);
    inst->InitAfterLoad();
    EXPECT_EQ(inst->InputAt(1)->GetType(), kKindInt) << type;
  }
  // The adder keeps the kinds the design gives it.
  CInst* add = Make(127);
  Link(Source(kKindInt), 0, add, 0);
  EXPECT_EQ(add->InputAt(0)->GetType(), kKindTemplate);
  EXPECT_TRUE(add->IsInTemplate(0) && add->IsInTemplate(1));
}

// Float or Int sources into both inputs, the answer asked through an output
// that took the kind of its consumer.
TEST_F(GeneralArith, FloatAndIntAnswers) {
  const struct {
    short type;
    int kind;  // of the sources and of the consumer
    float in0, in1, expected;
  } cases[] = {
      {127, kKindFloat, 1.5f, 2.25f, 3.75f},
      {164, kKindFloat, 2.5f, -4.0f, -10.0f},
      {164, kKindInt, 65536, 32768, static_cast<float>(INT_MIN)},
      {174, kKindFloat, 7.0f, 2.0f, 3.5f},
      {174, kKindFloat, 7.0f, 0.0f, kInf},
      {174, kKindFloat, -7.0f, 0.0f, -kInf},
      {174, kKindFloat, 0.0f, 0.0f, kNaN},
      {174, kKindInt, 7, 2, 3},
      {174, kKindInt, -7, 2, -3},
      {174, kKindInt, 7, 0, -1},
      {174, kKindInt, static_cast<float>(INT_MIN), -1, static_cast<float>(INT_MIN)},
      {173, kKindFloat, 7.9f, 2.9f, 1.0f},
      {173, kKindFloat, 7.9f, 0.5f, -1.0f},
      {173, kKindFloat, -7.9f, 2.9f, -1.0f},
      {173, kKindFloat, 7.0f, kNaN, 7.0f},
      {173, kKindInt, 7, 3, 1},
      {173, kKindInt, -7, 3, -1},
      {173, kKindInt, 7, 0, -1},
      {173, kKindInt, static_cast<float>(INT_MIN), -1, 0},
  };
  for (const auto& c : cases) {
    CInst* inst = Make(c.type);
    if (c.kind == kKindInt) {
      IntInto(inst, 0, static_cast<int>(c.in0));
      IntInto(inst, 1, static_cast<int>(c.in1));
    } else {
      FloatInto(inst, 0, c.in0);
      FloatInto(inst, 1, c.in1);
    }
    Link(inst, 0, Sink(c.kind), 0);
    if (c.type == 127) inst->SetOutType(0, c.kind);
    ASSERT_EQ(inst->OutputAt(0)->GetType(), c.kind) << c.type;
    const float answer =
        c.kind == kKindInt ? static_cast<float>(AskInt(inst)) : AskFloat(inst);
    EXPECT_TRUE(SameFloat(c.expected, answer)) << c.type << " " << c.in0 << " " << c.in1;
  }
}

TEST_F(GeneralArith, AdderAnswersAWrappingIntSum) {
  CInst* add = Make(127);
  add->SetOutType(0, kKindInt);
  IntInto(add, 0, INT_MAX);
  IntInto(add, 1, 2);
  EXPECT_EQ(AskInt(add), INT_MIN + 1);
}

// An array at input 0 (float array or graph) and a float at input 1 build
// an array result on a trigger at input 0; it is answered in either form.
TEST_F(GeneralArith, ArrayResultsForEachKindPair) {
  kn::FloatVector elements = {1.0f, 2.0f, 3.0f, -7.5f};
  CFloatBuffer graph{elements.data(), 4};
  const struct {
    short type;
    std::vector<float> expected;
  } cases[] = {{164, {2.0f, 4.0f, 6.0f, -15.0f}},
               {174, {0.5f, 1.0f, 1.5f, -3.75f}},
               {173, {1.0f, 0.0f, 1.0f, -1.0f}}};
  for (int arrayKind : {kKindFloatArray, kKindGraph}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.type << " kind " << arrayKind);
      CInst* inst = Make(c.type);
      // Input 1 first, so that no trigger finds both kinds before the test's.
      FloatInto(inst, 1, 2.0f);
      Probe* src = Source(arrayKind);
      src->m_pFloats = &elements;
      src->m_pGraph = &graph;
      Link(src, 0, inst, 0);
      Probe* out = Listen(inst);
      EXPECT_EQ(inst->R2L_GetGraph(NewId(), 0), nullptr) << "nothing before a trigger";
      EXPECT_EQ(inst->R2L_GetFloatArray(NewId(), 0), nullptr);
      src->Fire(NewId());
      EXPECT_EQ(out->m_triggers.size(), 1u);
      CFloatBuffer* g = inst->R2L_GetGraph(NewId(), 0);
      kn::FloatVector* v = inst->R2L_GetFloatArray(NewId(), 0);
      ASSERT_TRUE(g != nullptr && v != nullptr);
      EXPECT_EQ(*v, c.expected);
      ASSERT_EQ(g->count, 4);
      EXPECT_EQ(std::vector<float>(g->data, g->data + g->count), c.expected);
      // The consumer of an array output gets the result through its kind.
      Probe* sink = Sink(kKindFloatArray);
      Link(inst, 0, sink, 0);
      EXPECT_EQ(sink->InputAt(0)->R2L_GetFloatArray(NewId(), 0), v);
      // An unlinked array source leaves the result as it was.
      Unlink(inst->InputAt(0)->GetLink(0));
      Link(Source(arrayKind), 0, inst, 0);
      Trigger(inst, 0);
      EXPECT_EQ(inst->R2L_GetFloatArray(NewId(), 0), v);
      EXPECT_EQ(*v, c.expected);
    }
  }
}

TEST_F(GeneralArith, FloatInputZeroBuildsNoArray) {
  CInst* mult = Make(164);
  FloatInto(mult, 0, 3.0f);
  FloatInto(mult, 1, 2.0f);
  Trigger(mult, 0);
  EXPECT_EQ(mult->R2L_GetGraph(NewId(), 0), nullptr);
  EXPECT_EQ(AskFloat(mult), 6.0f);
}

// A trigger at input 1 of the divider or the modulus is recorded but goes
// no further; the multiplier and the adder pass triggers from either input.
TEST_F(GeneralArith, WhichTriggersGoOn) {
  const struct {
    short type;
    std::vector<int> sent;
  } cases[] = {{127, {1, 2, 3}}, {164, {1, 2, 3}}, {174, {1, 3}}, {173, {1, 3}}};
  for (const auto& c : cases) {
    CInst* inst = Make(c.type);
    Probe* out = Listen(inst);
    Trigger(inst, 0, 1);
    Trigger(inst, 1, 1);
    Trigger(inst, 1, 2);
    Trigger(inst, 0, 2);
    Trigger(inst, 0, 3);
    EXPECT_EQ(out->m_triggers, c.sent) << c.type;
  }
}

}  // namespace
}  // namespace kn::test
