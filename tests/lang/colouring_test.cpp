// The colouring grammars: the exact runs (start, end, colour) for a table
// of lines per language, in list order, failed alternatives included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "asm/compilers.h"
#include "lang/colouring.h"
#include "lang/colouring_parsers.h"

namespace {

using namespace kn::colour;

// "text[start,end)=colour" for every run, in list order.
std::string Runs(const CString& text, const CFormatList& runs) {
  std::string out;
  for (const CFormat& run : runs) {
    const char* name = "?";
    switch (run.m_crTextColor) {
      case kMagenta: name = "magenta"; break;
      case kBlue: name = "blue"; break;
      case kGreen: name = "green"; break;
      case kBlack: name = "black"; break;
      case kOlive: name = "olive"; break;
      case kDarkOlive: name = "darkolive"; break;
      case kMaroon: name = "maroon"; break;
      case kRed: name = "red"; break;
    }
    if (run.m_nStart < 0 || run.m_nEnd > text.GetLength() || run.m_nStart > run.m_nEnd) {
      out += "out of range ";
      continue;
    }
    out += std::string(text.GetString() + run.m_nStart, text.GetString() + run.m_nEnd) + "=" + name + " ";
  }
  return out;
}

struct Line {
  const char* text;
  const char* runs;
};

using Colourer = void (*)(CString, CFormatList*);

void ExpectRuns(Colourer colour, const Line& line) {
  CFormatList runs;
  colour(line.text, &runs);
  EXPECT_EQ(Runs(line.text, runs), line.runs) << line.text;
}

TEST(EventColouring, RunsPerLine) {
  const Line lines[] = {
      {"", ""},
      {"floatin gate;", "floatin=magenta gate=blue "},
      {"polyout a; monoin b c;", "polyout=magenta a=blue monoin=magenta b c=blue "},
      // A second declaration of a name ends the colouring.
      {"floatin a; floatout a; floatin b;", "floatin=magenta a=blue floatout=magenta "},
      {"floatin gate;\ngate.trigger() { level = 0.5; level.trigger(); }",
       // The MIDI handler is tried first; empty statement names before "}"
       // get empty runs.
       "floatin=magenta gate=blue gate=blue gate=blue trigger=green level=blue 0.5=darkolive ;=magenta "
       "level=blue level=blue trigger=green ;=magenta =blue =blue =blue "},
      // The value assignment is tried first; its runs stay.
      {"floatin g; g.trigger() { x = 1 + 2; }",
       "floatin=magenta g=blue g=blue g=blue trigger=green x=blue 1=darkolive ==magenta ;=magenta =blue =blue "
       "=blue "},
      {"floatin g; g.trigger() { out1.midievent(noteoff); }",
       "floatin=magenta g=blue g=blue g=blue trigger=green out1=blue out1=blue out1=blue midievent=green "
       "(=magenta noteoff=blue )=magenta ;=magenta =blue =blue =blue "},
      {"floatin g; g.trigger() { sleep(); }",
       "floatin=magenta g=blue g=blue g=blue trigger=green sleep=blue sleep=blue sleep=blue sleep=green "
       "(=magenta )=magenta ;=magenta =blue =blue =blue "},
      {"floatin g; g.trigger() { sleep(100); x=1; }",
       "floatin=magenta g=blue g=blue g=blue trigger=green sleep=blue sleep=blue sleep=blue sleep=green "
       "(=magenta "},
      {"floatin g; g.midievent(status, channel, data1, data2) {}",
       "floatin=magenta g=blue g=blue midievent=green =blue =blue =blue "},
      {"floatin g; g.midievent(status, chan, data1, data2) {}", "floatin=magenta g=blue g=blue midievent=green g=blue "},
      // An undeclared handler name ends the colouring; a comment too.
      {"h.trigger() {}", ""},
      {"// c\nfloatin g;", ""},
      {"floatin g; // c", "floatin=magenta g=blue "},
  };
  for (const Line& line : lines) ExpectRuns(&ColourEventText, line);
}

TEST(CodeColouring, RunsPerLine) {
  const Line lines[] = {
      {"", ""},
      {"streamin in1;", "streamin=magenta in1=blue ;=magenta "},
      // The declarator forms tried before the matching one leave their runs.
      {"float a, b=2.5, buf[8]=rand(0,1);",
       "float=green a=blue a=blue a=blue ,=magenta b=blue ==magenta 2.5=darkolive ,=magenta buf=blue buf=blue "
       "[=magenta 8=darkolive ]=magenta ==magenta rand=green (=magenta 0=darkolive ,=magenta 1=darkolive "
       ")=magenta ;=magenta "},
      {"streamin in1; streamout out1; out1 = max(in1, 0.5) * 2;",
       "streamin=magenta in1=blue ;=magenta streamout=magenta out1=blue ;=magenta out1=blue ==magenta max=green "
       "(=magenta in1=blue in1=blue ,=magenta 0.5=darkolive )=magenta *=magenta 2=darkolive ;=magenta "},
      // The parentheses of int() get no run.
      {"float x, y; x = int(y);",
       "float=green x=blue x=blue x=blue ,=magenta y=blue y=blue y=blue ;=magenta x=blue ==magenta int=green "
       "y=blue y=blue ;=magenta "},
      {"float x; stage(0) { x = 1; }",
       "float=green x=blue x=blue x=blue ;=magenta stage=green (=magenta 0=darkolive )=magenta {=magenta x=blue "
       "==magenta 1=darkolive ;=magenta }=magenta "},
      {"float x; stage(4) { x = 1; }", "float=green x=blue x=blue x=blue ;=magenta stage=green (=magenta "},
      // "<" is tried before "<=".
      {"float a, b; a = a <= b;",
       "float=green a=blue a=blue a=blue ,=magenta b=blue b=blue b=blue ;=magenta a=blue ==magenta a=blue a=blue "
       "<=magenta <==magenta b=blue b=blue ;=magenta "},
      // An undeclared name ends the colouring.
      {"y = 1; float x;", ""},
      {"float x; /* open\n x = 1;", "float=green x=blue x=blue x=blue ;=magenta "},
  };
  for (const Line& line : lines) ExpectRuns(&ColourCodeText, line);

  // A zero byte in a comment inside a declared name: the name is coloured
  // but cannot enter the name table, so a statement using it ends the
  // colouring.
  const char withZero[] = "streamin a/*\0*/b; a/*\0*/b = 1;";
  const CString text(withZero, static_cast<int>(sizeof withZero - 1));
  CFormatList runs;
  ColourCodeText(text, &runs);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].m_nEnd, 16);  // "a/*\0*/b" spans 9 to 16
}

// Where the colouring of a text ends: the end of its last run.
int ColouredUpTo(Colourer colour, const std::string& text) {
  CFormatList runs;
  colour(text.c_str(), &runs);
  int end = 0;
  for (const CFormat& run : runs) end = std::max(end, run.m_nEnd);
  return end;
}

std::string Nested(int parentheses, const char* inner) {
  return std::string(static_cast<std::size_t>(parentheses), '(') + inner +
         std::string(static_cast<std::size_t>(parentheses), ')');
}

// Expressions nested up to the limit are coloured; one more ends the
// colouring there.
TEST(Colouring, NestingEndsAtTheLimit) {
  const int most = kn::kMaxExpressionNesting - 1;  // inside the statement's own expression
  for (int parentheses : {most, most + 1, 100000}) {
    const std::string code = "float a;\na = " + Nested(parentheses, "a") + ";";
    const std::string events = "floatin g; g.trigger() { x = " + Nested(parentheses, "1") + "; y = 2; }";
    const bool whole = parentheses <= most;
    EXPECT_EQ(ColouredUpTo(&ColourCodeText, code) == static_cast<int>(code.size()), whole) << parentheses;
    EXPECT_EQ(ColouredUpTo(&ColourEventText, events) > static_cast<int>(events.find("y = 2")), whole)
        << parentheses;
  }
}

// Names up to the name tables' bound enter them; a longer one (a megabyte
// of it, too) is coloured where it is declared, but as no known name its
// first use ends the colouring.
TEST(Colouring, NameTablesTakeNamesUpToTheirBound) {
  for (const std::size_t length :
       {std::size_t{kn::colouring::kMaxTableName}, std::size_t{kn::colouring::kMaxTableName} + 1,
        std::size_t{1} << 20}) {
    const std::string name(length, 'n');
    const std::string code = "float " + name + ";\n" + name + " = 1;";
    const std::string events = "floatin " + name + ";\n" + name + ".trigger() { x = 1; }";
    const bool entered = length <= std::size_t{kn::colouring::kMaxTableName};
    const int declared = static_cast<int>(code.find('\n'));
    EXPECT_EQ(ColouredUpTo(&ColourCodeText, code), entered ? static_cast<int>(code.size()) : declared) << length;
    EXPECT_EQ(ColouredUpTo(&ColourEventText, events) > static_cast<int>(events.find("x = 1")), entered) << length;
  }
}

void ColourAssembler(CString text, CFormatList* runs) { ColourAssemblerText(text, runs); }

TEST(AssemblerColouring, RunsPerLine) {
  const Line lines[] = {
      {"", ""},
      {"// only\n/* comments */", ""},
      {"addps xmm1, xmm2;", "addps=magenta xmm1=blue ,=black xmm2=blue ;=black "},
      // The failed two-register form's runs stay before the matching form's.
      {"addps xmm1, gain;",
       "addps=magenta xmm1=blue ,=black addps=magenta xmm1=blue ,=black gain=green ;=black "},
      {"andps xmm0, xmm1;", "andps=magenta xmm0=blue ,=black xmm1=blue ;=black "},
      {"fistp x[0];", "fistp=magenta x=green [=black 0=olive ]=black ;=black "},
      {"stage 2;", "2=maroon ;=black stage 2;=black "},
      {"loop1:", ":=black loop1:=blue "},
      {":", ":=black :=blue "},
      // The skipper runs inside names: the variable is "x y".
      {"fld x y[3];",
       "fld=magenta fld=magenta x y=green [=black fld=magenta x y=green [=black 3=olive ]=black ;=black "},
      {"float buf[16] = rand(0.0, 1.0);",
       "float=magenta buf=green [=black 16=maroon ]=black ==black (=black 0.0=olive ,=black 1.0=olive )=black "
       ";=black "},
      {"and eax, 0x1F;", "and=magenta eax=blue ,=black 0x1F=maroon ;=black "},
      {"nop; addps xmm1, xmm2;", ""},
      {"addps xmm1, xmm2; /* open", "addps=magenta xmm1=blue ,=black xmm2=blue ;=black "},
  };
  for (const Line& line : lines) ExpectRuns(&ColourAssembler, line);
}

TEST(AssemblerColouring, JumpTargetsAreBlueOnlyForLabelsOfTheText) {
  CFormatList runs;
  ColourAssemblerText("loop1:\njnz loop1;\njnz Loop1;", &runs);
  ASSERT_GE(runs.size(), 4u);
  CStringArray labels;
  labels.Add(" loop1 ");
  const Line lines[] = {{"jnz loop1;", "jnz=magenta loop1=blue ;=black "},
                        {"jnz Loop1;", "jnz=magenta Loop1=red ;=black "}};
  for (const Line& line : lines) {
    runs.clear();
    ColourAssemblerText(line.text, &runs, &labels);
    EXPECT_EQ(Runs(line.text, runs), line.runs);
    runs.clear();
    ColourAssemblerText(line.text, &runs, nullptr);
    EXPECT_NE(Runs(line.text, runs).find("=red"), std::string::npos);
  }
}

}  // namespace
