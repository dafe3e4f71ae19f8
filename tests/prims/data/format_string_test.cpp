// Format String: the component's rules (what it reads, when it computes
// again, the formats it refuses) and the formatter beneath it, which takes
// exactly one bounded conversion and writes anything else as it stands.
#include <string>

#include "core/conn_kinds.h"
#include "prims/data/format_string.h"
#include "prims/data/strings.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using data::FormatArg;
using data::FormatOneValue;
using namespace std::string_literals;

// Checks the formatter on its own first, then inside a component. The direct tests pass
// FormatOneValue a FormatArg built by these helpers, whose leading flag is true when the double is
// the value and false when the int is. The component tests build type 407 with the value at input
// 0 and the format text at input 1, then pull the text with AskString, so the source's kind
// decides which sort of argument is formatted.
FormatArg FloatArg(double v) { return {true, v, 0}; }
FormatArg IntArg(int v) { return {false, 0.0, v}; }

// The length prefix narrows or widens the int first: 200 under %hhd wraps to 200 - 256 = -56, 321
// under %c keeps the low byte 65, and -1 under %I64x is sign-extended to sixteen f digits. In a
// text that is formatted, %% shrinks to one percent sign.
TEST(FormatOneValue, OneConversionIsFormatted) {
  const struct {
    std::string format;
    FormatArg arg;
    std::string expected;
  } cases[] = {
      {"%.2f", FloatArg(3.14159), "3.14"},
      {"%d", IntArg(42), "42"},
      {"v=%+06.1f%%", FloatArg(-2.25), "v=-002.2%"},
      {"%x", IntArg(-1), "ffffffff"},
      {"%hx", IntArg(-1), "ffff"},
      {"%hhd", IntArg(200), "-56"},
      {"%lld", IntArg(-5), "-5"},
      {"%I64x", IntArg(-1), "ffffffffffffffff"},
      {"%c", IntArg(65 + 256), "A"},
      {"%e", IntArg(2), "2.000000e+00"},
      // An integer conversion takes a float truncated, saturated, NaN as 0.
      {"%d", FloatArg(7.9), "7"},
      {"%d", FloatArg(-7.9), "-7"},
      {"%d", FloatArg(1e20), "2147483647"},
      {"%d", FloatArg(std::nan("")), "0"},
      {"%5d|", IntArg(3), "    3|"},
      {"%-5d|", IntArg(3), "3    |"},
      {"%128d", IntArg(1), std::string(127, ' ') + "1"},
      {"%.3g", FloatArg(1.0 / 0.0), "inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatOneValue(c.format, c.arg).str(), c.expected) << c.format;
  }
}

// Width and precision stop at 128, so %128d is formatted above while %129d comes back untouched.
// With no conversion present even "100%%" keeps both its percent signs.
TEST(FormatOneValue, AnythingElseIsWrittenAsItStands) {
  for (const std::string format :
       {"plain text", "", "100%%", "%d and %d", "%*d", "%.*f", "%129d", "%.129f", "%p", "%q", "%", "abc%",
        "%5", "%ld%", "%S", "%ls"}) {
    EXPECT_EQ(FormatOneValue(format, IntArg(7)).str(), format) << format;
  }
}

TEST(FormatOneValue, ReadsTheFormatUpToItsFirstNul) {
  // The s suffix keeps the embedded NUL inside the std::string; a plain literal would be cut there
  // before the call. Read whole, the text would hold two conversions and come back unformatted.
  EXPECT_EQ(FormatOneValue("%d\0%d"s, IntArg(1)).str(), "1");
  EXPECT_EQ(FormatOneValue("ab\0%d"s, IntArg(1)).str(), "ab");
}

class FormatString : public DataFlowTest {
 protected:
  // m_format keeps just the latest format probe, so after several calls a test can alter the
  // format of the last component alone.
  CInst* Format(const char* format) {
    CInst* c = Make(407);
    m_format = StringInto(c, 1, format);
    return c;
  }
  Probe* m_format = nullptr;
};

TEST_F(FormatString, SourceKindChoosesDoubleOrInt) {
  CInst* f = Format("%.2f");
  FloatInto(f, 0, 3.14159f);
  EXPECT_EQ(AskString(f), "3.14");

  CInst* i = Format("%d");
  IntInto(i, 0, 42);
  EXPECT_EQ(AskString(i), "42");

  // Text is read as a number and then truncated for the integer conversion: "7.9" gives 7.
  CInst* s = Format("%d");
  StringInto(s, 0, "7.9");
  EXPECT_EQ(AskString(s), "7");

  CInst* g = Format("%.1f");
  IntInto(g, 0, 3);
  EXPECT_EQ(AskString(g), "3.0") << "an int given to a floating conversion";
}

// A refused format differs from one the formatter merely fails to recognise: it gives an empty
// text, not the format itself. An unlinked value does not count as 0 either.
TEST_F(FormatString, RefusedFormatsAndAnUnlinkedValueGiveTheEmptyString) {
  for (const char* format : {"%s", "value %n", "%d %s"}) {
    CInst* c = Format(format);
    IntInto(c, 0, 1);
    EXPECT_EQ(AskString(c), "") << format;
  }
  EXPECT_EQ(AskString(Format("%d")), "");
}

TEST_F(FormatString, AResultIsKeptUntilTheNextTrigger) {
  CInst* c = Format("%d");
  Probe* value = IntInto(c, 0, 1);
  Probe* out = Listen(c);
  EXPECT_EQ(AskString(c), "1");
  // Changing the field fires nothing, so the component has no cause to drop its kept text until
  // the trigger below.
  value->m_int = 2;
  EXPECT_EQ(AskString(c), "1") << "kept";
  Trigger(c, 0, 40);
  EXPECT_EQ(AskString(c), "2");
  Trigger(c, 0, 40);
  EXPECT_EQ(out->m_triggers, (std::vector<int>{40, 40})) << "no repeat test";
}

TEST_F(FormatString, AnEmptyResultIsComputedAgainAtEveryRequest) {
  CInst* c = Format("%s");
  IntInto(c, 0, 5);
  EXPECT_EQ(AskString(c), "");
  // No trigger follows this change. The new format is still picked up, because an empty text is
  // not kept as a result.
  m_format->m_string = "%d";
  EXPECT_EQ(AskString(c), "5");
}

}  // namespace
}  // namespace kn::test
