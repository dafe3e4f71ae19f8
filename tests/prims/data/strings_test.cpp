// The string primitives: answers on empty, long, multi-byte and
// NUL-containing text, and how their triggers pass.
#include <string>

#include "prims/data/strings.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using namespace std::string_literals;

class Strings : public DataFlowTest {
 protected:
  // The string answer of output `out` with the inputs given.
  CString Answer(short type, std::initializer_list<std::string> strings, std::initializer_list<int> ints = {},
                 int out = 0) {
    CInst* c = Make(type);
    int k = 0;
    // The text is assigned as a CString built from a std::string so that NUL bytes survive.
    // Strings take the first inputs and ints the ones after, so this helper suits only types with
    // that input order.
    for (const std::string& s : strings) StringInto(c, k++, "")->m_string = CString(s);
    for (int v : ints) IntInto(c, k++, v);
    return AskString(c, out);
  }
};

TEST_F(Strings, AddJoinsWithNulsAndLongText) {
  const std::string longText(100000, 'x');
  EXPECT_EQ(Answer(128, {"ab", "cd"}).str(), "abcd");
  // The lengths add up across the NULs: three bytes and one byte give four.
  EXPECT_EQ(Answer(128, {"a\0b"s, "\0"s}).str(), "a\0b\0"s);
  EXPECT_EQ(Answer(128, {longText, "y"}).GetLength(), 100001);
  EXPECT_EQ(AskString(Make(128)), "");
}

TEST_F(Strings, ReplaceOverwritesWithoutGrowing) {
  // The result is always as long as the source. At position 4 of "abcdef" only XY of "XYZ" fits
  // and the Z is dropped. A position that is negative or at the end changes nothing.
  const struct {
    const char* s;
    int pos;
    const char* r;
    const char* expected;
  } cases[] = {
      {"abcdef", 2, "XY", "abXYef"}, {"abcdef", 4, "XYZ", "abcdXY"}, {"abcdef", 6, "XY", "abcdef"},
      {"abcdef", -1, "XY", "abcdef"}, {"abcdef", 0, "", "abcdef"},    {"", 0, "XY", ""},
      {"abc", 0, "WXYZ", "WXY"},
  };
  for (const auto& c : cases) {
    CInst* replace = Make(437);
    StringInto(replace, 0, c.s);
    IntInto(replace, 1, c.pos);
    StringInto(replace, 2, c.r);
    EXPECT_EQ(AskString(replace), c.expected) << c.s << " at " << c.pos << " with " << c.r;
  }
}

TEST_F(Strings, SplitAtPositionsOutsideAndInside) {
  // Positions outside the text are clamped: 9 acts as 5 and leaves the right side empty, and -3
  // acts as 0 and leaves the left side empty.
  const struct {
    int pos;
    const char* left;
    const char* right;
  } cases[] = {{2, "he", "llo"}, {0, "", "hello"}, {9, "hello", ""}, {-3, "", "hello"}, {5, "hello", ""}};
  for (const auto& c : cases) {
    CInst* split = Make(436);
    StringInto(split, 0, "hello");
    IntInto(split, 1, c.pos);
    EXPECT_EQ(AskString(split, 0), c.left) << c.pos;
    EXPECT_EQ(AskString(split, 1), c.right) << c.pos;
  }
}

TEST_F(Strings, SplitPassesOneIdOnceOutOfBothOutputs) {
  CInst* split = Make(436);
  Probe* left = Listen(split, 0);
  Probe* right = Listen(split, 1);
  Trigger(split, 0, 7);
  // The repeated 7 is dropped although it comes in on another input, while the new id 8 passes
  // from that same input to both outputs.
  Trigger(split, 1, 7);
  Trigger(split, 1, 8);
  EXPECT_EQ(left->m_triggers, (std::vector<int>{7, 8}));
  EXPECT_EQ(right->m_triggers, (std::vector<int>{7, 8}));
}

TEST_F(Strings, FindForwardBackwardAndIgnoringCase) {
  // Positions count from the front in both directions. An empty search text is not found, unlike
  // an empty element in the string-array search. A partial match at the very end, "xy" in "xa",
  // must not count when searching backwards.
  const struct {
    const char* s;
    const char* f;
    bool caseSensitive;
    bool reverse;
    int expected;
  } cases[] = {
      {"Hello World", "o", true, false, 4},
      {"Hello World", "o", true, true, 7},
      {"Hello World", "WORLD", false, false, 6},
      {"Hello World", "WORLD", true, false, -1},
      {"Hello World", "", true, false, -1},
      {"xa", "xy", true, true, -1},
      // The last occurrence from the end, also where occurrences overlap.
      {"aaa", "aa", true, true, 1},
      {"abab", "aba", true, true, 0},
      // Accented letters of the code page compare without case too.
      {"caf\xe9", "CAF\xc9", false, false, 0},
      {"caf\xe9", "CAF\xc9", true, false, -1},
  };
  for (const auto& c : cases) {
    CInst* find = Make(435);
    StringInto(find, 0, c.s);
    StringInto(find, 1, c.f);
    BoolInto(find, 2, c.caseSensitive);
    BoolInto(find, 3, c.reverse);
    EXPECT_EQ(AskInt(find), c.expected) << c.s << " / " << c.f;
  }
}

TEST_F(Strings, FindSeesPastNulBytes) {
  CInst* find = Make(435);
  StringInto(find, 0, "")->m_string = CString("a\0bc"s);
  StringInto(find, 1, "bc");
  BoolInto(find, 2, true);
  // The NUL at index 1 counts as a character, so "bc" starts at 2.
  EXPECT_EQ(AskInt(find), 2);
}

TEST_F(Strings, LengthCountsBytes) {
  EXPECT_EQ(AskInt([&] {
              CInst* c = Make(434);
              StringInto(c, 0, "abc");
              return c;
            }()),
            3);
  CInst* multiByte = Make(434);
  // Four bytes: a two-byte UTF-8 letter, a NUL and an x. Neither the letter nor the NUL shortens
  // the count.
  StringInto(multiByte, 0, "")->m_string = CString("\xc3\xa9\0x"s);
  EXPECT_EQ(AskInt(multiByte), 4);
  EXPECT_EQ(AskInt(Make(434)), 0);
}

TEST_F(Strings, ExtractTakesAtMostCountFromPos) {
  // A count that runs past the end is cut, so 10 from position 4 gives "ef". A negative position
  // gives an empty text and is not moved to 0, as the split would do.
  const struct {
    int pos;
    int count;
    const char* expected;
  } cases[] = {{2, 3, "cde"}, {4, 10, "ef"}, {6, 1, ""}, {2, -1, ""}, {-1, 2, ""}, {0, 0, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(Answer(433, {"abcdef"}, {c.pos, c.count}), c.expected) << c.pos << "," << c.count;
  }
}

TEST_F(Strings, AsciiCodesBothWays) {
  CInst* toAscii = Make(432);
  Probe* text = StringInto(toAscii, 0, "\xe9xyz");
  // Only the first byte counts, and it is read as unsigned: 0xe9 is 233, not -23.
  EXPECT_EQ(AskInt(toAscii), 233);
  text->m_string = "";
  EXPECT_EQ(AskInt(toAscii), 0);

  // Codes wrap modulo 256, so 321 and -191 both become 65. Code 0 gives an empty text, but 256,
  // which also wraps to 0, gives one NUL byte, so the test for zero has to come before the wrap.
  const struct {
    int code;
    std::string expected;
  } cases[] = {{65, "A"}, {0, ""}, {321, "A"}, {256, "\0"s}, {-191, "A"}};
  for (const auto& c : cases) {
    CInst* fromAscii = Make(431);
    IntInto(fromAscii, 0, c.code);
    EXPECT_EQ(AskString(fromAscii).str(), c.expected) << c.code;
  }
}

TEST_F(Strings, EqualsIsByteForByte) {
  // The last pair differs only after the NUL, so a comparison that stops there would wrongly call
  // it equal.
  const struct {
    std::string a, b;
    bool expected;
  } cases[] = {{"abc", "ABC", false}, {"abc", "abc", true}, {"", "", true}, {"a\0b"s, "a\0c"s, false}};
  for (const auto& c : cases) {
    CInst* eq = Make(314);
    StringInto(eq, 0, "")->m_string = CString(c.a);
    StringInto(eq, 1, "")->m_string = CString(c.b);
    EXPECT_EQ(AskBool(eq), c.expected) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(AskBool(Make(314))) << "two unlinked inputs are both empty";
}

TEST_F(Strings, NewLineIsCrLfAndSilent) {
  CInst* nl = Make(249);
  EXPECT_EQ(AskString(nl), "\r\n");
  EXPECT_EQ(nl->GetInputCount(), 0);
  EXPECT_FALSE(nl->TriggerOnConnect(0));
}

TEST_F(Strings, ForwardingDropsARepeatedId) {
  for (short type : {128, 437, 435, 434, 433, 432, 431, 314}) {
    CInst* c = Make(type);
    Probe* out = Listen(c);
    // Id 5 arrives twice and goes out once; 6 then passes, which shows that only the repeat is
    // held back.
    Trigger(c, 0, 5);
    Trigger(c, 1, 5);
    Trigger(c, 0, 6);
    EXPECT_EQ(out->m_triggers, (std::vector<int>{5, 6})) << type;
  }
}

}  // namespace
}  // namespace kn::test
