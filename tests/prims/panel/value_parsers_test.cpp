// The text parsers of the String component: comma lists, areas, colours,
// pens, fonts, string formats and lists.
#include "prims/panel/value_parsers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kn::panel {
namespace {

// Blanks also go from the end of the whole text, which is why "b  " becomes "b". A comma followed
// by a line break separates once, but two commas keep the empty part between them. An empty text
// has no parts at all.
TEST(ValueParsersTest, PartsLoseLeadingBlanksButKeepBlanksBeforeACommaAndTakeLinesAsItems) {
  struct Case {
    const char* text;
    std::vector<CString> parts;
  } cases[] = {
      {"", {}},
      {"a,b,c", {"a", "b", "c"}},
      {"  a ,  b  ", {"a ", "b"}},
      {"one\r\ntwo\r\nthree", {"one", "two", "three"}},
      {"one,\r\ntwo", {"one", "two"}},
      {"a,,b", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitParts(c.text), c.parts) << c.text;
}

// Only the first three commas cut, and what remains is the height even when there are fewer: "5"
// is height 5, and "1,2" is x 1 and height 2.
TEST(ValueParsersTest, AreaCutsThreeTimesAndLeavesTheRestAsHeight) {
  struct Case {
    const char* text;
    float x, y, w, h;
  } cases[] = {
      {"10,20,30,40", 10, 20, 30, 40},
      {"  1.5 , 2.5,3,4  ", 1.5f, 2.5f, 3, 4},
      {"5", 0, 0, 0, 5},
      {"1,2", 1, 0, 0, 2},
      {"1,2,3", 1, 2, 0, 3},
      {"1,2,3,4,5", 1, 2, 3, 4},  // the rest "4,5" reads as 4
      {"x,y,z,w", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ParsedArea a = ParseArea(c.text);
    EXPECT_FLOAT_EQ(a.x, c.x) << c.text;
    EXPECT_FLOAT_EQ(a.y, c.y) << c.text;
    EXPECT_FLOAT_EQ(a.width, c.w) << c.text;
    EXPECT_FLOAT_EQ(a.height, c.h) << c.text;
  }
}

// Names ignore case but must match whole, so a blank on either side gives white. The four numbers
// are alpha, red, green and blue, held to 0..255: 300 becomes 255 and -5 becomes 0. Surplus
// brackets are tolerated, a wrong count of numbers is not.
TEST(ValueParsersTest, ColourByNameOrArgbFormElseOpaqueWhite) {
  struct Case {
    const char* text;
    DWORD argb;
  } cases[] = {
      {"red", 0xFFFF0000u},        {"RED", 0xFFFF0000u},
      {" RED", 0xFFFFFFFFu},       {"RED ", 0xFFFFFFFFu},
      {"tgrey", 0x80808080u},      {"Yellow", 0xFFFFFF00u},
      {"BLACK", 0xFF000000u},      {"TBLUE", 0x800000FFu},
      {"(128:255:0:0)", 0x80FF0000u}, {"(300:-5:0:0)", 0xFF000000u},
      {"((1:2:3:4)))", 0x01020304u},  {"( 10 : 20 : 30 : 40 )", 0x0A141E28u},
      {"(1:2:3)", 0xFFFFFFFFu},    {"(1:2:3:4:5)", 0xFFFFFFFFu},
      {"()", 0xFFFFFFFFu},         {"(", 0xFFFFFFFFu},
      {"PURPLE", 0xFFFFFFFFu},     {"", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColour(c.text), c.argb) << c.text;
}

// The second argument scales the width: 0.5 * 2 = 1. Without a width part 0.2 is scaled, giving
// 0.4 here and 0.6 at scale 3. The third argument is the colour used when the text is empty.
TEST(ValueParsersTest, PenTakesColourWidthAndDashStyle) {
  const ParsedPen dotted = ParsePen("BLUE,0.5,DOT", 2.0f, 0xFF000000u);
  EXPECT_EQ(dotted.colour, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(dotted.width, 1.0f);
  EXPECT_EQ(dotted.dashStyle, 2);

  const ParsedPen plain = ParsePen("BLUE", 2.0f, 0xFF000000u);
  EXPECT_EQ(plain.colour, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(plain.width, 0.4f);
  EXPECT_EQ(plain.dashStyle, 0);

  // The blank before the comma stays in the colour part: not a name.
  EXPECT_EQ(ParsePen("BLUE ,0.5", 2.0f, 0xFF000000u).colour, 0xFFFFFFFFu);
  // No parts: the last colour and the default width.
  const ParsedPen empty = ParsePen("", 3.0f, 0x80123456u);
  EXPECT_EQ(empty.colour, 0x80123456u);
  EXPECT_FLOAT_EQ(empty.width, 0.6f);

  // Style words ignore case but must match whole, so "dotted" does not count as "dot"; it and the
  // number 5 fall back to 0.
  struct Style {
    const char* word;
    int style;
  } styles[] = {{"1", 1}, {"dash", 1}, {"2", 2}, {"3", 3}, {"DashDot", 3},
                {"4", 4}, {"dashdotdot", 4}, {"5", 0}, {"dotted", 0}};
  for (const Style& s : styles) {
    EXPECT_EQ(ParsePen(CString("RED,1,") + s.word, 1.0f, 0).dashStyle, s.style) << s.word;
  }
}

// A face without a size is dropped as well, leaving Arial at size 1. Style words are found
// anywhere in the part and their bits add up: bold 1 + italic 2 = 3, underline 4 + strikeout 8 =
// 12, even when run together.
TEST(ValueParsersTest, FontNeedsFaceAndSizeAndReadsStyleNumbersOrWords) {
  const ParsedFont one = ParseFont("Tahoma");
  EXPECT_EQ(one.face, "Arial");
  EXPECT_FLOAT_EQ(one.size, 1.0f);
  EXPECT_EQ(one.style, 0);

  const ParsedFont words = ParseFont("Tahoma,2,bold italic");
  EXPECT_EQ(words.face, "Tahoma");
  EXPECT_FLOAT_EQ(words.size, 2.0f);
  EXPECT_EQ(words.style, 3);

  EXPECT_EQ(ParseFont("Tahoma,2,3").style, 3);
  EXPECT_EQ(ParseFont("Tahoma,2,strikeUNDERLINE").style, 12);
  EXPECT_EQ(ParseFont("Tahoma,2,heavy").style, 0);
  EXPECT_EQ(ParseFont("").face, "Arial");
}

// Words are searched for within each part, so shortened or combined ones work: righttoleft 1 +
// vertical 2 + nowrap 4096 = 4099. Where centre stands beside far or bottom, centre wins.
TEST(ValueParsersTest, FormatReadsNumbersOrWordsPerPart) {
  struct Case {
    const char* text;
    int flags, alignment, line;
  } cases[] = {
      {",cent,bott", 0, 1, 2},
      {"4096", 4096, 0, 0},
      {"righttoleft vertical nowrap", 4099, 0, 0},
      {"vert,right,down", 2, 2, 2},
      {"0,far,far", 0, 2, 2},
      {"0,centre far,centre bottom", 0, 1, 1},
      {"0,7,-3", 0, 7, -3},  // out of GDI+'s range, kept as numbers
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ParsedFormat f = ParseFormat(c.text);
    EXPECT_EQ(f.flags, c.flags) << c.text;
    EXPECT_EQ(f.alignment, c.alignment) << c.text;
    EXPECT_EQ(f.lineAlignment, c.line) << c.text;
  }
}

TEST(ValueParsersTest, ListsHaveOneElementPerPartAndNumbersReadAsAtofAndAtoi) {
  EXPECT_EQ(ParseFloatList("1,2,3"), (std::vector<float>{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(ParseIntList("1,2,3"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ParseStringList("1,2,3"), (std::vector<CString>{"1", "2", "3"}));
  EXPECT_TRUE(ParseFloatList("").empty());
  EXPECT_TRUE(ParseIntList("").empty());
  EXPECT_TRUE(ParseStringList("").empty());
  // A part without a number counts 0; atoi stops at the point.
  EXPECT_EQ(ParseFloatList("abc, 2.5x"), (std::vector<float>{0.0f, 2.5f}));
  EXPECT_EQ(ParseIntList("2.9,-4,zz"), (std::vector<int>{2, -4, 0}));
  // atof's other forms.
  const std::vector<float> forms = ParseFloatList("0x10,inf,nan");
  // The size is asserted first because the elements are indexed next. They are checked one by one
  // since NaN is not equal even to itself, so comparing whole lists would fail.
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_FLOAT_EQ(forms[0], 16.0f);
  EXPECT_TRUE(std::isinf(forms[1]));
  EXPECT_TRUE(std::isnan(forms[2]));
}

}  // namespace
}  // namespace kn::panel
