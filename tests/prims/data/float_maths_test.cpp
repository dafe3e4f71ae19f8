// The float maths family: answers with their boundary values, the
// forwarding and caching rules, and the random number, the blocker and the
// converters.
#include <cfloat>
#include <cmath>
#include <limits>

#include "asm/code.h"
#include "prims/data/float_maths.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using data::CInstCaching;
using data::CInstFloatRand;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class FloatMaths : public DataFlowTest {};

// One row: the type number given to Make, the values at inputs 0 and 1, and the expected answer.
struct BinaryCase {
  short type;
  float in0, in1, expected;
};

TEST_F(FloatMaths, TwoInputAnswers) {
  // For 57 and 58 the choice is one comparison that is false for a NaN, and false picks input 1.
  // So NaN with 1 gives 1, while 1 with NaN gives NaN. For 99 the exponent comes first: 3 and 2
  // mean 2 to the power 3, which is 8.
  const BinaryCase cases[] = {
      {59, 1.5f, 2.25f, 3.75f},      {59, FLT_MAX, FLT_MAX, kInf},   {59, kInf, -kInf, kNaN},
      {63, 1.0f, 3.5f, -2.5f},       {63, -FLT_MAX, FLT_MAX, -kInf},
      {56, -3.0f, 0.5f, -1.5f},      {56, 0.0f, kInf, kNaN},
      {66, 7.0f, 2.0f, 3.5f},        {66, -1.0f, 4.0f, -0.25f},
      // A zero divisor of either sign gives +infinity whatever the numerator.
      {66, 5.0f, 0.0f, kInf},        {66, -5.0f, 0.0f, kInf},        {66, 0.0f, 0.0f, kInf},
      {66, -5.0f, -0.0f, kInf},      {66, kNaN, 0.0f, kInf},         {66, 1.0f, kInf, 0.0f},
      {57, 1.0f, 2.0f, 1.0f},        {57, 2.0f, -1.0f, -1.0f},       {57, kNaN, 1.0f, 1.0f},
      {57, 1.0f, kNaN, kNaN},        {58, 1.0f, 2.0f, 2.0f},         {58, 2.0f, -1.0f, 2.0f},
      {58, kNaN, 1.0f, 1.0f},        {58, 1.0f, kNaN, kNaN},
      // Power: input 1 raised to input 0.
      {99, 3.0f, 2.0f, 8.0f},        {99, 0.5f, 16.0f, 4.0f},        {99, 0.0f, 0.0f, 1.0f},
      {99, 0.5f, -4.0f, kNaN},       {99, -1.0f, 0.0f, kInf},
  };
  for (const BinaryCase& c : cases) {
    CInst* inst = Make(c.type);
    FloatInto(inst, 0, c.in0);
    FloatInto(inst, 1, c.in1);
    // Some rows expect a NaN or an infinity, so NearFloat has to accept those as equal to
    // themselves.
    EXPECT_TRUE(NearFloat(c.expected, AskFloat(inst))) << c.type << " " << c.in0 << " " << c.in1;
  }
}

TEST_F(FloatMaths, UnlinkedDenominatorIsInfinityAndUnlinkedNumeratorZero) {
  CInst* div = Make(66);
  // The missing denominator counts as 0 and falls under the zero divisor rule, so even a negative
  // numerator gives positive infinity.
  FloatInto(div, 0, -3.0f);
  EXPECT_TRUE(SameFloat(kInf, AskFloat(div)));
  CInst* other = Make(66);
  FloatInto(other, 1, 4.0f);
  EXPECT_TRUE(SameFloat(0.0f, AskFloat(other)));
}

// One row for a component with a single input. The test about losing a link uses the same struct,
// with expected as the answer once the input is unlinked.
struct UnaryCase {
  short type;
  float in, expected;
};

TEST_F(FloatMaths, OneInputAnswers) {
  // The float nearest to half pi lies slightly above it. There, and at its negative, 412 answers 0
  // instead of a huge value, while 1.5707962f, just below half pi, gives the true large tangent.
  constexpr float kHalfPi = 1.5707963705062866f;
  // Several rows replace what the plain formula would give. 306 answers FLT_MAX for a zero of
  // either sign, yet 1e-39f overflows to infinity. 240 answers 0 for zero and negative input, and
  // 413 and 414 answer 0 just outside -1 to 1, where the C functions give a NaN.
  const UnaryCase cases[] = {
      {304, -2.5f, 2.5f},     {304, -0.0f, 0.0f},       {304, -kInf, kInf},
      {305, 2.5f, -2.5f},     {305, 0.0f, -0.0f},       {305, kNaN, kNaN},
      {306, 4.0f, 0.25f},     {306, 0.0f, FLT_MAX},     {306, -0.0f, FLT_MAX},
      {306, kInf, 0.0f},      {306, 1e-39f, kInf},
      {240, 100.0f, 2.0f},    {240, 0.0f, 0.0f},        {240, -10.0f, 0.0f},
      {240, 0.001f, -3.0f},   {240, kInf, kInf},
      {410, 0.0f, 0.0f},      {410, kHalfPi, 1.0f},     {411, 0.0f, 1.0f},
      {412, 0.7853982f, 1.0f}, {412, kHalfPi, 0.0f},    {412, -kHalfPi, 0.0f},
      {412, 1.5707962f, 13245402.0f},
      {413, 1.0f, kHalfPi},   {413, 1.0000001f, 0.0f},  {413, -1.0f, -kHalfPi},
      {414, 1.0f, 0.0f},      {414, -1.0f, 3.14159274f}, {414, -1.0000001f, 0.0f},
      {415, 1.0f, 0.78539819f}, {415, kInf, kHalfPi},
      {416, 0.0f, 0.0f},      {416, 100.0f, kInf},      {417, 0.0f, 1.0f},
      {417, -100.0f, kInf},   {418, 1e6f, 1.0f},        {418, -0.5f, -0.46211716f},
      {410, kNaN, kNaN},      {411, kInf, kNaN},
  };
  for (const UnaryCase& c : cases) {
    CInst* inst = Make(c.type);
    FloatInto(inst, 0, c.in);
    EXPECT_TRUE(NearFloat(c.expected, AskFloat(inst))) << c.type << " of " << c.in;
  }
}

TEST_F(FloatMaths, MathsTypeOutsideItsRangeAnswersZeroWithoutTexts) {
  // The same class under a type number that is not one of its nine.
  CInst* sin = Make(410);
  auto* maths = static_cast<data::CInstFloatMaths*>(sin);
  CSymbol* own = maths->m_pSymbol;
  // With the symbol of type 409 the component has no function to apply, so it must answer 0 where
  // the sine of 1 would be about 0.84.
  maths->m_pSymbol = GetSymbolByType(409);
  FloatInto(sin, 0, 1.0f);
  EXPECT_EQ(AskFloat(sin), 0.0f);
  EXPECT_EQ(maths->GetName(), "");
  EXPECT_EQ(maths->GetHelpText(), "");
  // Putting the symbol back brings the texts back, so they are looked up through the symbol at
  // each call and not stored.
  maths->m_pSymbol = own;
  EXPECT_EQ(maths->GetName(), "Sin");
  EXPECT_EQ(maths->GetHelpText(), "Sine trigonometric function");
}

TEST_F(FloatMaths, PitchToFrequencyFollowsTheSampleRate) {
  CInst* p = Make(283);
  // Pitch 57 stands for 440 Hz and the answer is a fraction of the sample rate: 440 / 44100 is
  // about 0.0099773. Pitch 69 is twelve semitones higher, which doubles it.
  Probe* pitch = FloatInto(p, 0, 57.0f);
  EXPECT_TRUE(NearFloat(0.0099773f, AskFloat(p)));
  pitch->m_float = 69.0f;
  EXPECT_TRUE(NearFloat(2 * 0.0099773f, AskFloat(p)));
  Probe* out = Listen(p);
  // A change of rate tells the consumers with a new id; 44,100 Hz here.
  m_synth.m_nSampleRate = 48000;
  m_synth.UpdateSampleRate(true);
  ASSERT_EQ(out->m_triggers.size(), 1u);
  EXPECT_TRUE(NearFloat(880.0f / 44100.0f, AskFloat(p)));
  // Deactivated it hears nothing; activated again it tells at once, and
  // hears the next change once.
  p->Deactivate();
  // The count is taken again at each stage, because activating sends triggers of its own.
  std::size_t told = out->m_triggers.size();
  m_synth.UpdateSampleRate(true);
  EXPECT_EQ(out->m_triggers.size(), told);
  p->Activate();
  EXPECT_GT(out->m_triggers.size(), told);
  told = out->m_triggers.size();
  m_synth.UpdateSampleRate(true);
  // Exactly one more: a component registered twice by Activate would be told twice.
  EXPECT_EQ(out->m_triggers.size(), told + 1);
  // Destroyed, it is no longer told.
  m_root->m_pContents->RemoveChild(p);
  delete p;
  told = out->m_triggers.size();
  m_synth.UpdateSampleRate(true);
  EXPECT_EQ(out->m_triggers.size(), told);
}

// Each computed-on-request operator reads each input once per request,
// except Min and Max, which read the chosen input again; equal inputs choose
// input 1.
TEST_F(FloatMaths, RequestsReachTheInputsAsOften) {
  // The asked counts show the choice: Min of 1 and 2 reads input 0 again, giving 2 and 1, while
  // Min of 2 and 2 reads input 1 again, giving 1 and 2.
  struct Case {
    short type;
    float in0, in1;
    int asked0, asked1;
  } const cases[] = {
      {59, 1, 2, 1, 1}, {66, 1, 2, 1, 1}, {57, 1, 2, 2, 1}, {57, 2, 2, 1, 2},
      {58, 3, 2, 2, 1}, {58, 2, 2, 1, 2},
  };
  for (const Case& c : cases) {
    CInst* inst = Make(c.type);
    Probe* a = FloatInto(inst, 0, c.in0);
    Probe* b = FloatInto(inst, 1, c.in1);
    AskFloat(inst);
    // The exact counts also show that linking these types asks nothing of their inputs, as the
    // counters are not reset.
    EXPECT_EQ(a->m_nAsked, c.asked0) << c.type;
    EXPECT_EQ(b->m_nAsked, c.asked1) << c.type;
  }
}

// A forwarding primitive passes a trigger once per id, whichever input it
// reaches, with the id it came with.
TEST_F(FloatMaths, ForwardsEachIdOnce) {
  CInst* add = Make(59);
  Probe* src = Source();
  // One source feeds both inputs, so a single Fire reaches the component twice with the same id.
  Link(src, 0, add, 0);
  Link(src, 0, add, 1);
  Probe* out = Listen(add);
  src->Fire(500);
  src->Fire(501);
  // Id 501 has already been passed on, so this repeat must not reach the listener.
  Trigger(add, 1, 501);
  EXPECT_EQ(out->m_triggers, (std::vector<int>{500, 501}));
}

TEST_F(FloatMaths, LinkingAnInputSendsANewId) {
  CInst* add = Make(59);
  Probe* out = Listen(add);
  // The next free id is noted first, so a trigger id at or above it was handed out by the linking.
  const int before = m_synth.m_nNextId.load();
  FloatInto(add, 1, 2.0f);
  ASSERT_EQ(out->m_triggers.size(), 1u);
  EXPECT_GE(out->m_triggers[0], before);
}

// The caching rules: the number of requests a cached component makes
// upstream, by class, for a trigger and the requests that follow it.
TEST_F(FloatMaths, CachingAsksUpstreamOncePerTrigger) {
  struct Case {
    short type;
    int afterFirstRequest, afterTrigger, afterSameIdRequest, afterNewIdRequest;
  } const cases[] = {
      {411, 1, 2, 2, 3},  // recomputes for a request with another id
      {240, 1, 2, 2, 2},  // always answers the cached value
      {99, 1, 2, 2, 2},   // recomputes only during a fan-out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto* inst = Make<CInstCaching>(c.type);
    Probe* src = Source();
    src->m_float = 1.0f;
    Link(src, 0, inst, 0);
    src->m_nAsked = 0;
    // Linking may already have computed a value. Clearing the counter and marking the result as
    // not computed makes the next request the first one counted.
    inst->m_nLastTriggerId = data::kNotComputed;
    Probe* out = Listen(inst);
    AskFloat(inst);
    EXPECT_EQ(src->m_nAsked, c.afterFirstRequest);
    const int id = NewId();
    src->Fire(id);
    // The repeated id must neither be sent on nor cause another computation, so the total stays at
    // 2.
    src->Fire(id);
    EXPECT_EQ(out->m_triggers, std::vector<int>{id});
    EXPECT_EQ(src->m_nAsked, c.afterTrigger);
    inst->OutputAt(0)->R2L_GetFloat(id, 0);
    EXPECT_EQ(src->m_nAsked, c.afterSameIdRequest);
    // A request with a fresh id, after the trigger is over. Here 411 asks upstream again, while
    // 240 and 99 answer from their cache.
    AskFloat(inst);
    EXPECT_EQ(src->m_nAsked, c.afterNewIdRequest);
  }
}

TEST_F(FloatMaths, PowerRecomputesForANewRequestOnlyDuringAFanOut) {
  auto* pow = Make<data::CInstFloatPow>(99);
  Probe* exponent = FloatInto(pow, 0, 2.0f);
  FloatInto(pow, 1, 3.0f);
  EXPECT_EQ(AskFloat(pow), 9.0f);
  exponent->m_float = 3.0f;
  EXPECT_EQ(AskFloat(pow), 9.0f);
  // Set by hand to act as if a fan-out were running. A request with a new id then recomputes 3 to
  // the power 3, while the same id keeps 27 although the exponent has become 4. It is reset to 0
  // at the end.
  m_synth.m_nFanOutCount = 1;
  const int id = NewId();
  EXPECT_EQ(pow->OutputAt(0)->R2L_GetFloat(id, 0), 27.0f);
  exponent->m_float = 4.0f;
  EXPECT_EQ(pow->OutputAt(0)->R2L_GetFloat(id, 0), 27.0f) << "the same request id";
  m_synth.m_nFanOutCount = 0;
}

TEST_F(FloatMaths, CachedValueFollowsTheLossOfTheLastInputLinkWithoutATrigger) {
  // The last number is the answer for an unlinked input, which counts as 0: the sine is 0, the
  // cosine is 1, and 240 gives 0 for zero.
  const UnaryCase cases[] = {{410, 1.0f, 0.0f}, {411, 1.0f, 1.0f}, {240, 1000.0f, 0.0f}};
  for (const UnaryCase& c : cases) {
    CInst* inst = Make(c.type);
    FloatInto(inst, 0, c.in);
    Probe* out = Listen(inst);
    CLink* link = inst->InputAt(0)->GetLink(0);
    EXPECT_NE(AskFloat(inst), c.expected);
    // The count is taken after the first answer, so a trigger caused by the unlinking would show.
    const std::size_t sent = out->m_triggers.size();
    Unlink(link);
    EXPECT_EQ(out->m_triggers.size(), sent) << c.type;
    EXPECT_EQ(AskFloat(inst), c.expected) << c.type;
  }
}

TEST_F(FloatMaths, RandomSeedGetAndStoredNumber) {
  auto* rand = Make<CInstFloatRand>(483);
  Probe* seed = IntInto(rand, 1, 1);
  Probe* out = Listen(rand);
  Trigger(rand, 1);
  Trigger(rand, 0, 900);
  // The same id must not draw again; a second draw would already give 18467. The seed trigger
  // before it sends nothing, so the listener holds just 900.
  Trigger(rand, 0, 900);
  EXPECT_EQ(AskInt(rand), 41);
  EXPECT_EQ(out->m_triggers, std::vector<int>{900});
  Trigger(rand, 0);
  EXPECT_EQ(AskInt(rand), 18467);
  // A fixed seed repeats its sequence.
  seed->m_int = 7;
  Trigger(rand, 1);
  Trigger(rand, 0);
  const int first = rand->m_nValue;
  // Seeding again with 7 restarts the sequence, so the next draw must equal the first one.
  Trigger(rand, 1);
  Trigger(rand, 0);
  EXPECT_EQ(rand->m_nValue, first);

  const std::vector<BYTE> bytes = Saved(rand);
  // Four bytes have room for the drawn number alone, so neither the seed nor the place in the
  // sequence is stored.
  ASSERT_EQ(bytes.size(), 4u);
  auto* loaded = Make<CInstFloatRand>(483);
  Load(loaded, bytes, 20);
  EXPECT_EQ(loaded->m_nValue, first);
}

TEST_F(FloatMaths, BlockerAndConvertersPassTriggersAsTheirRulesSay) {
  struct Case {
    short type;
    int passed;  // of three triggers, two with one id
  } const cases[] = {{67, 0}, {7, 0}, {37, 3}, {31, 3}, {283, 3}};
  for (const Case& c : cases) {
    CInst* inst = Make(c.type);
    Probe* out = Listen(inst);
    out->m_triggers.clear();
    Trigger(inst, 0, 70);
    Trigger(inst, 0, 70);
    Trigger(inst, 0, 71);
    EXPECT_EQ(static_cast<int>(out->m_triggers.size()), c.passed) << c.type;
  }
  // The blocker holds back triggers but still answers requests with the value at its input.
  CInst* stop = Make(67);
  FloatInto(stop, 0, 2.5f);
  EXPECT_EQ(AskFloat(stop), 2.5f);
  CInst* toString = Make(7);
  FloatInto(toString, 0, 2.5f);
  EXPECT_EQ(AskString(toString), "");
  EXPECT_EQ(AskString(Make(31)), "") << "no code object";
}

TEST_F(FloatMaths, CodeToStringListsTheCodeObject) {
  // Names and types are parallel lists: entry 0 of both describes one input, which the text shows
  // as type=2 name=in.
  CCode code;
  code.m_inNames.Add("in");
  code.m_inTypes.Add(2);
  CInst* toString = Make(31);
  Probe* src = Source(kKindCode);
  src->m_pCode = &code;
  Link(src, 0, toString, 0);
  const CString text = AskString(toString);
  EXPECT_EQ(text, code.DumpText());
  // Checked besides the comparison with DumpText, which would also hold if both texts were empty.
  EXPECT_NE(text.Find("type=2 name=in"), -1);
}

}  // namespace
}  // namespace kn::test
