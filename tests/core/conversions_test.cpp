// Value conversions at the output: each output kind answering the four value
// requests, and the text and number rules underneath.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <clocale>

#include "core/conversions.h"
#include "core/helpers.h"
#include "tests/core/links_fixture.h"

// Checks the text and number helpers directly, then the same rules as they show at a component's
// output. The output tests build a component with a single output of the wanted kind, write the
// component's own field, and ask that output for a float, int, boolean or string through the R2L
// calls. The answer depends on both the output's kind and the field's present value, so one source
// is asked again after each change.
TEST(TextRules, ParsePrefixesAsTheCLibraryDoes) {
  struct Case {
    const char* text;
    // The expected value is compared exactly as a double. Hex text counts, so "0x10" gives 16, and
    // overflow gives HUGE_VAL.
    double asFloat;
    // Reading is decimal and stops at the first character that is no digit: "0x10" gives 0 and
    // "1e400" gives 1. Out-of-range values stop at INT_MAX or INT_MIN.
    int asInt;
  } cases[] = {
      {" 12abc", 12.0, 12}, {"3.7abc", 3.7, 3},  {"abc", 0.0, 0},     {"", 0.0, 0},
      {"\t-4.5e1x", -45.0, -4}, {"+7", 7.0, 7},  {"0x10", 16.0, 0},    {"1e400", HUGE_VAL, 1},
      {"99999999999", 99999999999.0, INT_MAX}, {"-99999999999", -99999999999.0, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kn::ParseFloatPrefix(c.text), c.asFloat) << c.text;
    EXPECT_EQ(kn::ParseIntPrefix(c.text), c.asInt) << c.text;
  }
}

TEST(TextRules, FloatToIntRoundsThenTruncates) {
  // The largest float below 2, about 1.9999999, must give 2, while 0.99999 must still give 0: the
  // rounding only absorbs float error and is no rounding to the nearest integer, as 2.7 giving 2
  // shows.
  const float belowTwo = std::nextafter(2.0f, 0.0f);
  struct Case {
    float v;
    int expected;
  } cases[] = {
      {2.7f, 2},     {-2.7f, -2},      {belowTwo, 2},     {0.99999f, 0},   {-0.0f, 0},
      {NAN, 0},      {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {INFINITY, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(kn::FloatToInt(c.v), c.expected) << c.v;
}

TEST(TextRules, TrueWordsAndFormattingIgnoreTheLocale) {
  for (const char* yes : {"on", "Yes", "t", "TRUE", "y"}) EXPECT_TRUE(kn::TextIsTrue(yes)) << yes;
  // Case is ignored but spaces are not trimmed, the whole word must match, and "1" is not a true
  // word.
  for (const char* no : {"1", " TRUE", "", "yess"}) EXPECT_FALSE(kn::TextIsTrue(no)) << no;
  // Null means the locale is not installed; the checks below then run under the unchanged locale.
  // With it set, plain printf would write "0,5".
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(kn::FormatC("%g", 0.5), "0.5");
  EXPECT_EQ(kn::ParseFloatPrefix("2.5"), 2.5);
  // The locale belongs to the whole process, so later tests would inherit it.
  if (old) std::setlocale(LC_NUMERIC, "C");
}

class ConversionTest : public LinksFixture {
 protected:
  // A source whose only output has the kind.
  Probe* Source(int kind) {
    // The first source of a test gets kType + 10, the next kType + 11, so sources of different
    // kinds never share a type.
    const short type = static_cast<short>(kType + 10 + m_nTypes++);
    Kinds({}, {kind}, type);
    return Add(type);
  }
  int m_nTypes = 0;
};

TEST_F(ConversionTest, ScalarKinds) {
  Probe* f = Source(kKindFloat);
  Probe* i = Source(kKindInt);
  Probe* b = Source(kKindBoolean);
  Probe* s = Source(kKindString);
  CInstOutput* fo = f->OutputAt(0);
  CInstOutput* io = i->OutputAt(0);
  CInstOutput* bo = b->OutputAt(0);
  CInstOutput* so = s->OutputAt(0);

  f->m_float = 0.1f;
  EXPECT_EQ(fo->R2L_GetString(1, 0, nullptr), "0.1");
  // Six significant digits, as %g: seven digits before the point switch to the exponent form.
  f->m_float = 2e6f;
  EXPECT_EQ(fo->R2L_GetString(1, 0, nullptr), "2e+06");
  f->m_float = -0.0f;
  EXPECT_FALSE(fo->R2L_GetBoolean(1, 0));
  // The boolean tests the float against zero without going through int, which would make 0.001
  // false. NaN differs from zero, so it is true although its int is 0.
  f->m_float = 0.001f;
  EXPECT_TRUE(fo->R2L_GetBoolean(1, 0));
  f->m_float = NAN;
  EXPECT_TRUE(fo->R2L_GetBoolean(1, 0));
  EXPECT_EQ(fo->R2L_GetInt(1, 0), 0);
  f->m_float = 1e20f;
  EXPECT_EQ(fo->R2L_GetInt(1, 0), INT_MAX);

  i->m_int = -5;
  EXPECT_EQ(io->R2L_GetString(1, 0, nullptr), "-5");
  EXPECT_EQ(io->R2L_GetFloat(1, 0), -5.0f);
  EXPECT_TRUE(io->R2L_GetBoolean(1, 0));

  b->m_bool = true;
  EXPECT_EQ(bo->R2L_GetString(1, 0, nullptr), "True");
  EXPECT_EQ(bo->R2L_GetFloat(1, 0), 1.0f);
  EXPECT_EQ(bo->R2L_GetInt(1, 0), 1);

  s->m_string = " 12abc";
  EXPECT_EQ(so->R2L_GetInt(1, 0), 12);
  EXPECT_EQ(so->R2L_GetFloat(1, 0), 12.0f);
  s->m_string = "yes";
  EXPECT_TRUE(so->R2L_GetBoolean(1, 0));
  s->m_string = "3.7abc";
  EXPECT_EQ(so->R2L_GetFloat(1, 0), 3.7f);
}

TEST_F(ConversionTest, TriggerAnswersNothingWhateverItsOwnerHolds) {
  Probe* t = Source(kKindTrigger);
  // Every field is filled, so an answer taken from the owner would differ from the empty one.
  t->m_float = 3;
  t->m_int = 3;
  t->m_bool = true;
  t->m_string = "x";
  CInstOutput* o = t->OutputAt(0);
  EXPECT_EQ(o->R2L_GetFloat(1, 0), 0.0f);
  EXPECT_EQ(o->R2L_GetInt(1, 0), 0);
  EXPECT_FALSE(o->R2L_GetBoolean(1, 0));
  EXPECT_EQ(o->R2L_GetString(1, 0, nullptr), "");
  EXPECT_EQ(t->m_nAsked, 0);
}

TEST_F(ConversionTest, ArrayKindsAnswerCountsAndLines) {
  Probe* fa = Source(kKindFloatArray);
  Probe* ia = Source(kKindIntArray);
  Probe* sa = Source(kKindStringArray);
  Probe* g = Source(kKindGraph);
  kn::FloatVector floats = {1.0f, 2.5f};
  kn::IntVector ints = {4, 5};
  kn::StringVector strings = {"a", "b", "c"};
  fa->m_pFloats = &floats;
  ia->m_pInts = &ints;
  // Differs from the count of 2, so the int check below can tell which of them answered.
  ia->m_int = 77;
  sa->m_pStrings = &strings;
  CFloatBuffer graph;
  graph.Alloc(2);
  // Only the second sample is written; the first line of the expected text relies on Alloc
  // clearing the buffer.
  graph.data[1] = 0.5f;
  g->m_pGraph = &graph;

  EXPECT_EQ(fa->OutputAt(0)->R2L_GetString(1, 0, nullptr), "1.000000\r\n2.500000\r\n");
  EXPECT_EQ(fa->OutputAt(0)->R2L_GetFloat(1, 0), 2.0f);
  EXPECT_EQ(fa->OutputAt(0)->R2L_GetInt(1, 0), 2);
  EXPECT_EQ(ia->OutputAt(0)->R2L_GetFloat(1, 0), 2.0f);
  EXPECT_EQ(ia->OutputAt(0)->R2L_GetInt(1, 0), 77);  // the owner's int, not the count
  EXPECT_EQ(ia->OutputAt(0)->R2L_GetString(1, 0, nullptr), "4\r\n5\r\n");
  EXPECT_EQ(sa->OutputAt(0)->R2L_GetString(1, 0, nullptr), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(sa->OutputAt(0)->R2L_GetInt(1, 0), 3);
  EXPECT_EQ(g->OutputAt(0)->R2L_GetFloat(1, 0), 2.0f);
  EXPECT_EQ(g->OutputAt(0)->R2L_GetString(1, 0, nullptr), "0.000000\r\n0.500000\r\n");
  // An output without an array answers like an empty one: no lines and a count of 0.
  fa->m_pFloats = nullptr;
  EXPECT_EQ(fa->OutputAt(0)->R2L_GetString(1, 0, nullptr), "");
  EXPECT_EQ(fa->OutputAt(0)->R2L_GetFloat(1, 0), 0.0f);
  graph.Free();
}
