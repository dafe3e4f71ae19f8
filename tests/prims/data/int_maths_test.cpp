// The integer primitives: wrapping arithmetic, division without traps, the
// shifts, and hexadecimal text both ways.
#include <climits>
#include <cstdio>

#include "prims/data/int_arith.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

// Runs integer components, chosen by type number, against tables of edge values. A test links
// probe sources to the inputs and pulls the answer from the output with AskInt or AskString, which
// makes the component read its sources. The last test works the other way, pushing trigger ids in
// and looking at what a listener receives.
class IntMaths : public DataFlowTest {};

// Shared by both arithmetic tables; the one-input test leaves in1 at 0 and never links it.
struct BinaryCase {
  short type;
  int in0, in1, expected;
};

// Products keep the low 32 bits, so 65536 * 65536 gives 0. Quotients truncate towards zero and
// remainders take the dividend's sign: -7 by 3 leaves -1. A zero divisor answers 0, and INT_MIN by
// -1 gives INT_MIN with remainder 0. Shift counts use their low five bits: 32 acts as 0, -1 as 31
// and 36 as 4, so 256 shifted right by 36 is 16.
TEST_F(IntMaths, TwoInputAnswers) {
  const BinaryCase cases[] = {
      {292, 2, 3, 5},              {292, INT_MAX, 1, INT_MIN},     {292, INT_MIN, -1, INT_MAX},
      {291, 2, 3, -1},             {291, INT_MIN, 1, INT_MAX},     {291, 0, INT_MIN, INT_MIN},
      {289, -4, 5, -20},           {289, 65536, 65536, 0},         {289, INT_MIN, -1, INT_MIN},
      {290, 7, 2, 3},              {290, -7, 2, -3},               {290, 7, 0, 0},
      {290, INT_MIN, -1, INT_MIN}, {290, INT_MIN, 1, INT_MIN},     {290, 0, -1, 0},
      {301, 7, 3, 1},              {301, -7, 3, -1},               {301, 7, -3, 1},
      {301, 7, 0, 0},              {301, INT_MIN, -1, 0},          {301, INT_MIN, 3, -2},
      {300, 1, 2, 1},              {300, INT_MIN, INT_MAX, INT_MIN}, {299, 1, 2, 2},
      {299, INT_MIN, INT_MAX, INT_MAX},
      {507, 12, 10, 8},            {507, -1, INT_MIN, INT_MIN},
      {508, 1, 31, INT_MIN},       {508, 1, 32, 1},                {508, -1, 4, -16},
      {508, 3, -1, INT_MIN},       {508, INT_MIN, 1, 0},
      {509, -8, 1, -4},            {509, -1, 17, -1},              {509, -1, 31, -1},
      {509, INT_MIN, 31, -1},      {509, INT_MAX, 30, 1},          {509, 256, 36, 16},
  };
  for (const BinaryCase& c : cases) {
    // A new component is needed for each row, since links to one input add up and an earlier row's
    // sources would join the sum.
    CInst* inst = Make(c.type);
    IntInto(inst, 0, c.in0);
    IntInto(inst, 1, c.in1);
    EXPECT_EQ(AskInt(inst), c.expected) << c.type << " " << c.in0 << " " << c.in1;
  }
}

// INT_MIN has no positive counterpart in 32 bits, so both the absolute value and the negation hand
// it back unchanged.
TEST_F(IntMaths, OneInputAnswers) {
  const BinaryCase cases[] = {
      {302, -5, 0, 5}, {302, 5, 0, 5}, {302, INT_MIN, 0, INT_MIN}, {302, INT_MAX, 0, INT_MAX},
      {303, 5, 0, -5}, {303, 0, 0, 0}, {303, INT_MIN, 0, INT_MIN}, {303, INT_MAX, 0, -INT_MAX},
  };
  for (const BinaryCase& c : cases) {
    CInst* inst = Make(c.type);
    IntInto(inst, 0, c.in0);
    EXPECT_EQ(AskInt(inst), c.expected) << c.type << " " << c.in0;
  }
}

// Unlinked inputs read 0, several links sum (wrapping), float sources are
// moved away from zero and truncated.
TEST_F(IntMaths, InputsReadAsTheLinksGiveThem) {
  CInst* add = Make(292);
  EXPECT_EQ(AskInt(add), 0);
  FloatInto(add, 0, 2.5f);
  EXPECT_EQ(AskInt(add), 2);
  FloatInto(add, 1, -2.5f);
  // The expected sum takes the links one by one: -2.5 becomes -2, while 0.999995 is nudged up far
  // enough to truncate to 1 instead of 0.
  FloatInto(add, 1, 0.999995f);
  EXPECT_EQ(AskInt(add), 2 - 2 + 1);
  CInst* sum = Make(292);
  IntInto(sum, 0, INT_MAX);
  // Both links go to input 0: twice INT_MAX is 4294967294, which wraps to -2.
  IntInto(sum, 0, INT_MAX);
  EXPECT_EQ(AskInt(sum), -2);
  EXPECT_EQ(AskFloat(sum), -2.0f) << "the Int output as a float";
}

// An odd number of digits gets one leading zero, so 256 is "0100" and not "100". Negative values
// show their 32-bit pattern, hence eight digits for -1.
TEST_F(IntMaths, IntToHexHasAnEvenDigitCount) {
  const struct {
    int in;
    const char* text;
  } cases[] = {{0, "00"},         {10, "0A"},         {16, "10"},     {255, "FF"},
               {256, "0100"},     {4096, "1000"},     {65535, "FFFF"}, {1048575, "0FFFFF"},
               {-1, "FFFFFFFF"},  {INT_MIN, "80000000"}, {INT_MAX, "7FFFFFFF"}, {0x1234567, "01234567"}};
  for (const auto& c : cases) {
    CInst* hex = Make(510);
    IntInto(hex, 0, c.in);
    EXPECT_EQ(AskString(hex), c.text) << c.in;
  }
}

// Hex to Int reads as sscanf's "%X" does; where the number fits 32 bits the
// C library itself is the reference.
TEST_F(IntMaths, HexToIntReadsLikeScanf) {
  // Rows must fit 32 bits, because each text is also given to sscanf, whose result on overflow the
  // C standard leaves undefined.
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"", 0},           {"ff", 255},         {" 1A*7", 26},       {"0x10", 16},
      {"0X1f", 31},      {"-1", -1},          {"+a", 10},          {"G12", 0},
      {"\t\n 7fffffff", INT_MAX},             {"80000000", INT_MIN}, {"FFFFFFFF", -1},
      {"0x", 0},         {"0xg", 0},          {"-0x10", -16},      {"  -", 0},
      {"12 34", 0x12},   {"00000000ff", 255},
  };
  for (const auto& c : cases) {
    CInst* dec = Make(511);
    StringInto(dec, 0, c.text);
    EXPECT_EQ(AskInt(dec), c.expected) << '"' << c.text << '"';
    // Starting at 0 matters: for "" or "G12" sscanf stores nothing, and the comparison then sees
    // this value.
    unsigned scanned = 0;
    std::sscanf(c.text, "%X", &scanned);
    EXPECT_EQ(static_cast<int>(scanned), c.expected) << "sscanf of \"" << c.text << '"';
  }
  // Beyond 32 bits: the low 32 bits of the digits.
  EXPECT_EQ(data::ParseHexLikeScanf("123456789"), 0x23456789);
  CInst* unlinked = Make(511);
  EXPECT_EQ(AskInt(unlinked), 0);
  // Several links are joined before the text is read.
  CInst* joined = Make(511);
  StringInto(joined, 0, "1");
  // Link order sets the text order: "1" then "F" reads as 1F, which is 31, where the reverse would
  // give 241.
  StringInto(joined, 0, "F");
  EXPECT_EQ(AskInt(joined), 31);
}

TEST_F(IntMaths, ForwardsEachIdOnceFromEveryInput) {
  for (short type : {292, 290, 303, 510, 511}) {
    CInst* inst = Make(type);
    Probe* out = Listen(inst);
    Trigger(inst, 0, 40);
    // For the two-input types this is the other input, for the one-input types input 0 again. Id
    // 40 has to be dropped in both cases, and 41 shows that a new id still passes.
    Trigger(inst, inst->GetInputCount() - 1, 40);
    Trigger(inst, inst->GetInputCount() - 1, 41);
    EXPECT_EQ(out->m_triggers, (std::vector<int>{40, 41})) << type;
  }
}

}  // namespace
}  // namespace kn::test
