// Float-array maths against plain C++ loops (not-a-number values,
// infinities, empty arrays, mismatched lengths), and when each component
// computes and what it sends.
#include <algorithm>
#include <cmath>
#include <limits>

#include "prims/data/float_array_maths.h"
#include "tests/prims/data/array_fixture.h"

namespace kn::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

// Arrays that exercise the special values.
const std::vector<Floats> kArrays = {
    {},
    {1, 2, 3},
    {10},
    {kNaN, -kInf, kInf, -0.0f, 0.0f, 1e38f, -1e-45f},
    {3, -1, 2, 7, 7, -9.5f},
};

// Tests here make a component by its type number, feed its numbered inputs from probes and compare
// its answer with a plain loop. Changing a probe's field does not tell the component; Trigger or a
// new link does.
class FloatArrayMaths : public ArrayTest {
 protected:
  // An unlinked source of the array.
  ArrayProbe* MakeSource(Floats v) {
    ArrayProbe* p = ArraySource(kKindFloatArray);
    // The probe holds a pointer, so the values move into a fixture member that outlives this call.
    // Tests add more arrays while earlier pointers are in use, so m_floats has to keep its
    // elements in place when it grows.
    p->m_pFloats = &m_floats.emplace_back(std::move(v));
    return p;
  }
};

// Runs over all pairs of kArrays, an array with itself included. For example {1, 2, 3} and {10}
// give {11, 2, 3}, and the order of the inputs must not change the length.
TEST_F(FloatArrayMaths, AddOfTwoArraysPadsTheShorterWithZeros) {
  for (const Floats& a : kArrays) {
    for (const Floats& b : kArrays) {
      CInst* add = Make(360);
      FloatsInto(add, 0, a);
      FloatsInto(add, 1, b);
      Floats expected(std::max(a.size(), b.size()));
      for (size_t i = 0; i < expected.size(); ++i) {
        // A missing element counts as 0.0f and is really added, so a -0.0f beyond the other
        // array's end becomes 0.0f.
        expected[i] = (i < a.size() ? a[i] : 0.0f) + (i < b.size() ? b[i] : 0.0f);
      }
      // SameFloats is used because a NaN is unequal to itself, which would fail a plain comparison
      // of the vectors.
      EXPECT_TRUE(SameFloats(expected, FloatsOf(add))) << a.size() << "+" << b.size();
    }
  }
  CInst* one = Make(360);
  FloatsInto(one, 0, {1, 2, 3});
  EXPECT_EQ(FloatsOf(one), (Floats{1, 2, 3})) << "input 1 unlinked: a copy";
  // FloatsOf returns an optional, and one without a value is unequal to Floats{}. This therefore
  // demands an array that exists and is empty.
  EXPECT_EQ(FloatsOf(Make(360)), Floats{}) << "both unlinked: empty";
}

TEST_F(FloatArrayMaths, ArrayAndFloatOperators) {
  for (const Floats& a : kArrays) {
    // The infinite and NaN operands meet the special values in the fourth array: kInf + -kInf and
    // 0.0f * -kInf both have to come out as NaN.
    for (float x : {0.5f, -kInf, kNaN}) {
      CInst* add = Make(359);
      CInst* mult = Make(358);
      for (CInst* c : {add, mult}) {
        FloatsInto(c, 0, a);
        FloatInto(c, 1, x);
      }
      Floats sum(a.size()), product(a.size());
      std::transform(a.begin(), a.end(), sum.begin(), [x](float v) { return x + v; });
      std::transform(a.begin(), a.end(), product.begin(), [x](float v) { return v * x; });
      EXPECT_TRUE(SameFloats(sum, FloatsOf(add)));
      EXPECT_TRUE(SameFloats(product, FloatsOf(mult)));
    }
  }
  EXPECT_EQ(FloatsOf(Make(359)), Floats{});
}

// Triggered again with nobody else holding its result, the multiply writes
// the new product over the old one: one result buffer, whatever the rate.
TEST_F(FloatArrayMaths, MultiplyRebuildsItsOneBuffer) {
  CInst* mult = Make(358);
  FloatsInto(mult, 0, {1, 2, 3});
  Probe* x = FloatInto(mult, 1, 2.0f);
  Trigger(mult, 0);
  // Just the address is kept for the comparison below. The old contents, {2, 4, 6}, are gone after
  // the next trigger.
  const float* buffer = mult->OutputAt(0)->R2L_GetFloatArray(NewId(), 0)->data();
  x->m_float = 3.0f;
  Trigger(mult, 0);
  const kn::FloatVector* product = mult->OutputAt(0)->R2L_GetFloatArray(NewId(), 0);
  // The address and the values are checked together: the same address alone would also hold if
  // nothing had been recomputed.
  EXPECT_EQ(product->data(), buffer);
  EXPECT_EQ(*product, (Floats{3, 6, 9}));
}

// Unlike the sum, which pads, the product stops at the shorter input: {1, 2, 3} and {10} give
// {10}.
TEST_F(FloatArrayMaths, PairProductOverTheShorterLength) {
  for (const Floats& a : kArrays) {
    for (const Floats& b : kArrays) {
      CInst* mult = Make(502);
      FloatsInto(mult, 0, a);
      FloatsInto(mult, 1, b);
      Floats expected(std::min(a.size(), b.size()));
      for (size_t i = 0; i < expected.size(); ++i) expected[i] = a[i] * b[i];
      EXPECT_TRUE(SameFloats(expected, FloatsOf(mult)));
    }
  }
  CInst* half = Make(502);
  FloatsInto(half, 0, {1, 2});
  EXPECT_EQ(FloatsOf(half), Floats{}) << "either input unlinked: empty";
}

TEST_F(FloatArrayMaths, ElementWiseResultsAreCachedPerTrigger) {
  CInst* add = Make(359);
  ArrayProbe* a = FloatsInto(add, 0, {1});
  Probe* x = FloatInto(add, 1, 1.0f);
  // Listening starts after both inputs are linked, so the triggers that linking sends are not in
  // the list checked below.
  Probe* out = Listen(add);
  EXPECT_EQ(FloatsOf(add), Floats{2});
  x->m_float = 5.0f;
  EXPECT_EQ(FloatsOf(add), Floats{2}) << "a new request outside a fan-out keeps the result";
  // Both inputs get the same id, as when one source feeds both. The result becomes 1 + 5 = 6, and
  // the listener hears id 30 a single time.
  Trigger(add, 1, 30);
  Trigger(add, 0, 30);
  EXPECT_EQ(FloatsOf(add), Floats{6});
  EXPECT_EQ(out->m_triggers, std::vector<int>{30});
  EXPECT_GE(a->m_nAsked, 2);
}

TEST_F(FloatArrayMaths, LinkingAnInputRecomputesAndFires) {
  CInst* add = Make(360);
  Probe* out = Listen(add);
  // Input 0 stays unlinked and counts as empty, so the sum is input 1 padded against nothing.
  FloatsInto(add, 1, {4});
  EXPECT_EQ(out->m_triggers.size(), 1u);
  EXPECT_EQ(FloatsOf(add), Floats{4});
}

TEST_F(FloatArrayMaths, ShiftRotatesOnlyOnDoIt) {
  // A positive shift moves values towards the end and wraps the last to the front. Shifts act
  // modulo the length 4: 5 acts as 1, -9 as -1, and the smallest int, a multiple of 4, as 0. That
  // int is written as a subtraction because 2147483648 does not fit an int.
  const struct {
    int shift;
    Floats expected;
  } cases[] = {{1, {4, 1, 2, 3}}, {-1, {2, 3, 4, 1}}, {5, {4, 1, 2, 3}}, {0, {1, 2, 3, 4}},
               {-9, {2, 3, 4, 1}}, {-2147483647 - 1, {1, 2, 3, 4}}};
  for (const auto& c : cases) {
    CInst* shift = Make(454);
    FloatsInto(shift, 0, {1, 2, 3, 4});
    IntInto(shift, 1, c.shift);
    Trigger(shift, 2);
    EXPECT_EQ(FloatsOf(shift), c.expected) << c.shift;
  }
  CInst* shift = Make(454);
  ArrayProbe* a = FloatsInto(shift, 0, {1, 2});
  Probe* s = IntInto(shift, 1, 1);
  EXPECT_EQ(FloatsOf(shift), (Floats{2, 1})) << "the first request computes";
  // A shift of 0 would give {1, 2}, so an answer of {2, 1} after the next two triggers shows that
  // the old result was kept.
  s->m_int = 0;
  Trigger(shift, 0);
  Trigger(shift, 1);
  EXPECT_EQ(FloatsOf(shift), (Floats{2, 1})) << "nothing changes until DoIt";
  // With an empty array there is no length to reduce the shift by; the answer must still be an
  // empty array.
  a->m_pFloats = &m_floats.emplace_back();
  Trigger(shift, 2);
  EXPECT_EQ(FloatsOf(shift), Floats{});
}

TEST_F(FloatArrayMaths, SectionTakesNFromFirst) {
  CInst* section = Make(168);
  FloatsInto(section, 0, {1, 2, 3, 4, 5});
  Probe* n = IntInto(section, 1, 2);
  Probe* first = IntInto(section, 2, 1);
  Probe* out = Listen(section);
  // N = 2 from First = 1 takes the elements at indices 1 and 2.
  EXPECT_EQ(FloatsOf(section), (Floats{2, 3}));
  n->m_int = 0;
  Trigger(section, 1);
  EXPECT_EQ(FloatsOf(section), Floats{2}) << "N = 0 acts as 1";
  n->m_int = 100;
  Trigger(section, 1);
  EXPECT_EQ(FloatsOf(section), (Floats{2, 3, 4, 5})) << "the tail";
  // Cleared so that the check below sees just the trigger for First = 5, which equals the length
  // and must send nothing.
  out->m_triggers.clear();
  first->m_int = 5;
  Trigger(section, 2);
  EXPECT_EQ(FloatsOf(section), Floats{}) << "First at the length";
  EXPECT_TRUE(out->m_triggers.empty());
  first->m_int = -1;
  Trigger(section, 2);
  EXPECT_EQ(FloatsOf(section), Floats{}) << "a negative First is ignored";

  // First + N does not fit an int here, so an end computed as their plain sum would wrap and could
  // pass a range check.
  first->m_int = 2147483647;
  n->m_int = 2147483647;
  Trigger(section, 2);
  Trigger(section, 1);
  EXPECT_EQ(FloatsOf(section), Floats{});
}

TEST_F(FloatArrayMaths, SectionAfterLoadReadsItsParameters) {
  CInst* section = Make(168);
  FloatsInto(section, 0, {1, 2, 3});
  IntInto(section, 1, 1);
  IntInto(section, 2, 2);
  Probe* out = Listen(section);
  // The listener is already linked, so this call must both compute from N = 1 and First = 2 and
  // send one trigger.
  section->InitAfterLoad();
  EXPECT_EQ(FloatsOf(section), Floats{3});
  EXPECT_EQ(out->m_triggers.size(), 1u);
}

TEST_F(FloatArrayMaths, GraphToFloatSendsOnlyChanges) {
  CInst* get = Make(183);
  ArrayProbe* a = FloatsInto(get, 0, {5, 6});
  Probe* index = IntInto(get, 1, 1);
  Probe* out = Listen(get);
  EXPECT_EQ(AskFloat(get), 6.0f);
  out->m_triggers.clear();
  Trigger(get, 0);
  EXPECT_TRUE(out->m_triggers.empty()) << "the same value";
  index->m_int = 2;
  Trigger(get, 1);
  EXPECT_TRUE(out->m_triggers.empty()) << "outside the array";
  index->m_int = 0;
  Trigger(get, 1);
  EXPECT_EQ(AskFloat(get), 5.0f);
  EXPECT_EQ(out->m_triggers.size(), 1u);
  // Without an array the component keeps its last value, 5, instead of falling back to zero.
  a->m_pFloats = nullptr;
  Trigger(get, 0);
  EXPECT_EQ(AskFloat(get), 5.0f);
}

TEST_F(FloatArrayMaths, MaxAgainstAPlainScan) {
  for (const Floats& a : kArrays) {
    CInst* max = Make(232);
    FloatsInto(max, 0, a);
    Trigger(max, 0);
    int index = 0;
    float value = 0.0f;
    if (!a.empty()) {
      value = a[0];
      for (size_t i = 1; i < a.size(); ++i) {
        // The strict comparison keeps the first of equal maxima: 3 in the last array, where 7
        // stands at indices 3 and 4. It is also false against a NaN, so an array that starts with
        // one answers NaN at index 0.
        if (value < a[i]) {
          value = a[i];
          index = static_cast<int>(i);
        }
      }
    }
    EXPECT_EQ(AskInt(max, 0), index);
    EXPECT_TRUE(SameFloat(value, AskFloat(max, 1)));
  }
  CInst* max = Make(232);
  FloatsInto(max, 0, {3, 7.9f, 7.9f});
  Probe* out0 = Listen(max, 0);
  Probe* out1 = Listen(max, 1);
  Trigger(max, 0, 12);
  EXPECT_EQ(AskInt(max, 0), 1);
  EXPECT_EQ(AskInt(max, 1), 7) << "the maximum asked as an int";
  EXPECT_EQ(AskFloat(max, 0), 1.0f);
  EXPECT_EQ(out0->m_triggers, std::vector<int>{12});
  EXPECT_EQ(out1->m_triggers, std::vector<int>{12});
}

TEST_F(FloatArrayMaths, SumRoundsAfterEveryAddition) {
  for (const Floats& a : kArrays) {
    CInst* sum = Make(148);
    FloatsInto(sum, 0, a);
    Trigger(sum, 0);
    float expected = 0.0f;
    for (float v : a) expected += v;
    EXPECT_TRUE(SameFloat(expected, AskFloat(sum)));
  }
  CInst* sum = Make(148);
  // 16777216 is 2^24, above which a float cannot hold every integer. Adding 1 rounds back to 2^24
  // both times, whereas a sum kept in double would reach 16777218.
  FloatsInto(sum, 0, {16777216.0f, 1.0f, 1.0f});
  Trigger(sum, 0);
  EXPECT_EQ(AskFloat(sum), 16777216.0f);
}

TEST_F(FloatArrayMaths, SortPutsNaNsLastAndFiresWhenLinksChange) {
  for (const Floats& a : kArrays) {
    CInst* sort = Make(147);
    FloatsInto(sort, 0, a);
    Floats expected = a;
    // std::sort needs a consistent ordering, which NaNs break, so they are moved behind the
    // numbers first and just the front part is sorted.
    const auto numbers = std::stable_partition(expected.begin(), expected.end(), [](float v) { return !std::isnan(v); });
    std::sort(expected.begin(), numbers);
    const std::optional<Floats> sorted = FloatsOf(sort);
    ASSERT_TRUE(sorted);
    ASSERT_EQ(sorted->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // -0.0 and 0.0 are equal to the sort: either may come first.
      EXPECT_TRUE(expected[i] == (*sorted)[i] || (std::isnan(expected[i]) && std::isnan((*sorted)[i])));
    }
  }
  CInst* sort = Make(147);
  Probe* out = Listen(sort);
  Trigger(sort, 0);
  EXPECT_EQ(FloatsOf(sort), Floats{});
  EXPECT_EQ(out->m_triggers.size(), 1u) << "fires for an unlinked input";
  // Linking delivers a trigger, and the change of links sorts once more.
  FloatsInto(sort, 0, {3, -1, 2});
  EXPECT_EQ(FloatsOf(sort), (Floats{-1, 2, 3}));
  EXPECT_EQ(out->m_triggers.size(), 3u);
  // The two sources add up to {4, 0, 3, 5} before sorting. MakeSource is used so that Link hands
  // back the link that is removed below.
  CLink* second = Link(MakeSource({1, 1, 1, 5}), 0, sort, 0);
  EXPECT_EQ(FloatsOf(sort), (Floats{0, 3, 4, 5})) << "the summed inputs sorted again";
  EXPECT_EQ(out->m_triggers.size(), 5u);
  Unlink(second);
  EXPECT_EQ(FloatsOf(sort), (Floats{-1, 2, 3}));
  EXPECT_EQ(out->m_triggers.size(), 7u) << "removing one of two sources sorts again";
}

TEST_F(FloatArrayMaths, NormScalesToTheLargestMagnitude) {
  // Each value is divided by the largest magnitude, so signs survive: {2, -4} over 4 gives {0.5,
  // -1}. An array of zeros stays zero instead of becoming 0/0.
  const struct {
    Floats in, expected;
  } cases[] = {{{2, -4}, {0.5f, -1}}, {{0, 0}, {0, 0}}, {{}, {}}, {{3}, {1}}};
  for (const auto& c : cases) {
    CInst* norm = Make(195);
    FloatsInto(norm, 0, c.in);
    Trigger(norm, 0);
    EXPECT_TRUE(SameFloats(c.expected, FloatsOf(norm)));
  }
  CInst* norm = Make(195);
  FloatsInto(norm, 0, {1});
  Probe* out = Listen(norm);
  Trigger(norm, 0, 9);
  Trigger(norm, 0, 9);
  EXPECT_EQ(out->m_triggers, std::vector<int>{9});
  norm->InitAfterLoad();
  EXPECT_EQ(out->m_triggers.size(), 1u) << "after loading it computes silently";
}

TEST_F(FloatArrayMaths, DecibelHasNoFloor) {
  CInst* db = Make(229);
  FloatsInto(db, 0, {1, 10, 0.1f, 0, -1, kInf});
  Probe* out = Listen(db);
  Trigger(db, 0, 4);
  const std::optional<Floats> result = FloatsOf(db);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 6u);
  EXPECT_EQ((*result)[0], 0.0f);
  EXPECT_EQ((*result)[1], 20.0f);
  // 0.1f is not exactly a tenth, so this result is compared with a tolerance.
  EXPECT_TRUE(NearFloat(-20.0f, (*result)[2]));
  EXPECT_EQ((*result)[3], -kInf);
  EXPECT_TRUE(std::isnan((*result)[4]));
  EXPECT_EQ((*result)[5], kInf);
  ASSERT_EQ(out->m_triggers.size(), 1u);
  EXPECT_NE(out->m_triggers[0], 4) << "a new id";
}

}  // namespace
}  // namespace kn::test
