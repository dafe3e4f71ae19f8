// The string-array primitives: sort, split, find, join and cut.
#include "prims/data/string_arrays.h"
#include "tests/prims/data/array_fixture.h"

namespace kn::test {
namespace {

class StringArrays : public ArrayTest {};

TEST_F(StringArrays, SortIsByteWiseAndFiresWithANewId) {
  CInst* sort = Make(277);
  ArrayProbe* in = StringsInto(sort, 0, {"b", "B", "a", "\xe9", "ab", ""});
  Probe* out = Listen(sort);
  Trigger(sort, 0, 3);
  // Bytes compare as unsigned values: capital B (0x42) comes before a (0x61), and 0xe9 comes last,
  // where a signed comparison would put it ahead of the letters. The empty string sorts first.
  EXPECT_EQ(StringsOf(sort), (Texts{"", "B", "a", "ab", "b", "\xe9"}));
  ASSERT_EQ(out->m_triggers.size(), 1u);
  // The sort sends an id of its own and does not pass on the 3 it received.
  EXPECT_NE(out->m_triggers[0], 3);

  in->m_pStrings = nullptr;
  Trigger(sort, 0);
  EXPECT_EQ(StringsOf(sort)->size(), 6u) << "no array: the result stays";
  EXPECT_EQ(out->m_triggers.size(), 1u) << "and nothing is sent";

  in->m_pStrings = &m_strings.emplace_back();
  Trigger(sort, 0);
  EXPECT_EQ(StringsOf(sort), Texts{});
  EXPECT_EQ(out->m_triggers.size(), 2u) << "an empty array fires";
}

TEST_F(StringArrays, SplitClampsItsPosition) {
  // The position is the number of elements that go left, held between 0 and the array size: 5 acts
  // as 3 and -2 as 0. A side without elements is an empty array.
  const struct {
    int pos;
    Texts left, right;
  } cases[] = {{1, {"a"}, {"b", "c"}}, {0, {}, {"a", "b", "c"}}, {5, {"a", "b", "c"}, {}},
               {-2, {}, {"a", "b", "c"}}, {3, {"a", "b", "c"}, {}}};
  for (const auto& c : cases) {
    CInst* split = Make(494);
    StringsInto(split, 0, {"a", "b", "c"});
    IntInto(split, 1, c.pos);
    EXPECT_EQ(StringsOf(split, 0), c.left) << c.pos;
    EXPECT_EQ(StringsOf(split, 1), c.right) << c.pos;
  }
  CInst* unlinked = Make(494);
  // Without an input array there is no result at all, which is not the same as the empty sides
  // above.
  EXPECT_EQ(StringsOf(unlinked, 0), std::nullopt);
  EXPECT_EQ(StringsOf(unlinked, 1), std::nullopt);
}

TEST_F(StringArrays, SplitPassesOneIdOnceOutOfBothOutputs) {
  CInst* split = Make(494);
  Probe* left = Listen(split, 0);
  Probe* right = Listen(split, 1);
  Trigger(split, 0, 4);
  // Id 4 has already gone out of both outputs, so its arrival on the other input is dropped.
  Trigger(split, 1, 4);
  EXPECT_EQ(left->m_triggers, std::vector<int>{4});
  EXPECT_EQ(right->m_triggers, std::vector<int>{4});
}

TEST_F(StringArrays, FindMatchesWholeElements) {
  // The answer is an index from the front even when searching in reverse, so "ab" gives 0 or 2.
  // "a" is only part of an element and does not match, while the empty text matches the empty
  // element at 3.
  const struct {
    const char* f;
    bool caseSensitive, reverse;
    int expected;
  } cases[] = {{"ab", true, false, 0}, {"ab", true, true, 2}, {"a", true, false, -1},
               {"AB", false, false, 0}, {"AB", true, false, -1}, {"", true, false, 3},
               {"", true, true, 3}};
  for (const auto& c : cases) {
    CInst* find = Make(493);
    StringsInto(find, 0, {"ab", "cd", "ab", ""});
    StringInto(find, 1, c.f);
    BoolInto(find, 2, c.caseSensitive);
    BoolInto(find, 3, c.reverse);
    EXPECT_EQ(AskInt(find), c.expected) << c.f << " rev " << c.reverse;
  }
  EXPECT_EQ(AskInt(Make(493)), -1) << "no array";
}

TEST_F(StringArrays, JoinAndCut) {
  CInst* join = Make(441);
  // The elements are joined without a separator.
  StringsInto(join, 0, {"a", "b"});
  EXPECT_EQ(AskString(join), "ab");
  EXPECT_EQ(AskString(Make(441)), "");

  // A String input linked straight to a StringArray output reads one
  // element a line instead.
  CInst* direct = Make(128);
  StringsInto(direct, 0, {"a", "b"});
  // Each line ends in CR LF, the last one included.
  EXPECT_EQ(AskString(direct), "a\r\nb\r\n");

  CInst* cut = Make(438);
  Probe* text = StringInto(cut, 0, "abc");
  EXPECT_EQ(StringsOf(cut), (Texts{"a", "b", "c"}));
  // The explicit length keeps the NUL and the byte after it; built from a plain literal the text
  // would end at x. No trigger follows, as the next request reads the new text.
  text->m_string = CString(std::string("x\0y", 3));
  EXPECT_EQ(StringsOf(cut), (Texts{"x", std::string(1, '\0'), "y"}));
  text->m_string = "";
  EXPECT_EQ(StringsOf(cut), Texts{}) << "an empty array, never none";
}

}  // namespace
}  // namespace kn::test
