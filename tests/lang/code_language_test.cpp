// The DSP code language's output text for a table of programs: declarations,
// temporaries, constants, operators, each built-in, both forms of array
// access, the blocks, and the texts it refuses.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "asm/code.h"
#include "asm/compilers.h"
#include "asm/stage_assembler.h"
#include "lang/code_language.h"

namespace {

// Lines, each ended by a carriage return and a line feed.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// The lines of one lane, lanes 0 to 3, '#' standing for the lane.
std::string Lanes(std::initializer_list<const char*> lines) {
  std::string text;
  for (char d = '0'; d <= '3'; ++d) {
    for (const char* line : lines) {
      for (const char* c = line; *c; ++c) text += *c == '#' ? d : *c;
      text += "\r\n";
    }
  }
  return text;
}

std::string SineLookup() {
  return Lanes({"fld knIntVarTemp[#];", "fistp knIntVarTemp[#];", "mov eax,knIntVarTemp[#];", "and eax,65535;",
                "shl eax,2;", "add eax,sine;", "fld [eax];", "fstp knIntVarTemp[#];"});
}

// The four lanes of a gather from `array` through `index`.
std::string Gather(const std::string& array, const std::string& index = "knIntVarArrayIndex") {
  std::string text;
  for (int lane = 0; lane < 4; ++lane) {
    const std::string d = std::to_string(lane);
    text += "mov eax," + index + "[" + d + "];\r\nshl eax,4;\r\n";
    if (lane > 0) text += "add eax," + std::to_string(4 * lane) + ";\r\n";
    text += "fld " + array + "[eax];\r\nfstp knIntVarTemp[" + d + "];\r\n";
  }
  return text;
}

std::string Assign(const char* target, const char* value) {
  return std::string("//Assignment> sLeft=") + value + "\r\nmovaps " + target + "," + value + ";\r\n";
}

std::string Translate(const char* source, bool sse2 = true) {
  const kn::CodeTranslation t = TranslateCodeText(source, sse2);
  EXPECT_TRUE(t.ok()) << source << "\n" << t.Message().GetString();
  return t.text.GetString();
}

struct TextCase {
  const char* name;
  const char* source;
  std::string expected;
};

const std::string kVars = "float a=0;\r\nfloat b=0;\r\nfloat c=0;\r\nfloat d=0;\r\n";
const char* const kDecl = "streamout x; float a, b, c, d;";

std::string Program(const char* statements) { return std::string(kDecl) + statements; }

class CodeLanguageText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CodeLanguageText, MatchesTheLanguagesOwnOutput) {
  EXPECT_EQ(Translate(GetParam().source), GetParam().expected);
}

const std::string kStr[] = {Program("x = a * b;"), Program("x=(a+b)*(c+d);"), Program("x = a*b + c*d + a*d;"),
                            Program("x = a + (b * c);"), Program("x = b;"), Program("x = a % 3;"),
                            Program("x = a <= b;"), Program("x = (a > b) & c;"), Program("x = a != b | c;"),
                            Program("x = a == 0.1 - 3.14159265;")};

INSTANTIATE_TEST_SUITE_P(
    Programs, CodeLanguageText,
    ::testing::Values(
        TextCase{"Empty", "", ""},
        TextCase{"DeclarationsAndOneProduct", "streamin in;streamout out; float g=0.5; out = in*g;",
                 "streamin in;streamout out;float g=0.5;\r\n" +
                     Lines({"movaps xmm0,in;", "mulps xmm0,g;"}) + Assign("out", "xmm0")},
        TextCase{"DeclarationsKeepTheirSpacingAndComments", "polyin  p /*x*/ ;monoout m;\nfloat a=1, b;",
                 "polyin  p /*x*/ ;monoout m;float a=1;\r\nfloat b=0;\r\n"},
        TextCase{"RepeatedDeclarationKeepsTheFirst", "float a=1; float a=2;", "float a=1;\r\n"},
        TextCase{"LiteralNames", "streamout x; x = 0.1 + 3.14159265;",
                 "streamout x;float F0P1=0.1;\r\nfloat F3P14159=3.14159;\r\n" +
                     Lines({"movaps xmm0,F0P1;", "addps xmm0,F3P14159;"}) + Assign("x", "xmm0")},
        TextCase{"VariableNamedLikeALiteral", "streamout x; float F2=5; x = 2 * 2;",
                 "streamout x;float F2=5;\r\n" + Lines({"movaps xmm0,F2;", "mulps xmm0,F2;"}) + Assign("x", "xmm0")},
        TextCase{"ParenthesesUseTwoRegisters", "streamout x; float a, b, c, d; x=(a+b)*(c+d);",
                 "streamout x;" + kVars +
                     Lines({"movaps xmm0,a;", "addps xmm0,b;", "movaps xmm1,c;", "addps xmm1,d;", "mulps xmm0,xmm1;"}) +
                     Assign("x", "xmm0")},
        TextCase{"SumOfProducts", "streamout x; float a, b, c, d; x = a*b + c*d + a*d;",
                 "streamout x;" + kVars +
                     Lines({"movaps xmm0,a;", "mulps xmm0,b;", "movaps xmm1,c;", "mulps xmm1,d;", "addps xmm0,xmm1;",
                            "movaps xmm1,a;", "mulps xmm1,d;", "addps xmm0,xmm1;"}) +
                     Assign("x", "xmm0")},
        TextCase{"MemoryLeftOfARegister", "streamout x; float a, b, c, d; x = a + (b * c);",
                 "streamout x;" + kVars +
                     Lines({"movaps xmm0,b;", "mulps xmm0,c;", "movaps xmm1,a;", "addps xmm1,xmm0;"}) +
                     Assign("x", "xmm1")},
        TextCase{"PlainCopy", "streamout x; float a, b, c, d; x = b;",
                 "streamout x;" + kVars + "//Assignment> sLeft=b\r\n" + Lines({"movaps xmm0,b;", "movaps x,xmm0;"})},
        TextCase{"Modulo", "streamout x; float a, b, c, d; x = a % 3;",
                 "streamout x;float knIntVarTemp=0.0;\r\nfloat knIntVarTemp2=0.0;\r\n" + kVars + "float F3=3;\r\n" +
                     Lines({"movaps xmm0,a;", "movaps knIntVarTemp,xmm0;", "movaps xmm0,F3;",
                            "movaps knIntVarTemp2,xmm0;"}) +
                     Lanes({"fld knIntVarTemp2[#];", "fld knIntVarTemp[#];", "fprem;", "fstp knIntVarTemp[#];",
                            "fstp st(0);"}) +
                     Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0")},
        TextCase{"ModuloOfRegisters", "streamout x; float a, b, c, d; x = (a+b) % (c+d);",
                 "streamout x;float knIntVarTemp=0.0;\r\nfloat knIntVarTemp2=0.0;\r\n" + kVars +
                     Lines({"movaps xmm0,a;", "addps xmm0,b;", "movaps xmm1,c;", "addps xmm1,d;",
                            "movaps knIntVarTemp,xmm0;", "movaps knIntVarTemp2,xmm1;"}) +
                     Lanes({"fld knIntVarTemp2[#];", "fld knIntVarTemp[#];", "fprem;", "fstp knIntVarTemp[#];",
                            "fstp st(0);"}) +
                     Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0")},
        TextCase{"LessOrEqualAfterTheShortOperatorFails", "streamout x; float a, b, c, d; x = a <= b;",
                 "streamout x;" + kVars + Lines({"movaps xmm0,a;", "cmpps xmm0,b,2;"}) + Assign("x", "xmm0")},
        TextCase{"ComparisonsShareTheTermLevel", "streamout x; float a, b, c, d; x = a + b > c;",
                 "streamout x;" + kVars +
                     Lines({"movaps xmm0,b;", "cmpps xmm0,c,6;", "movaps xmm1,a;", "addps xmm1,xmm0;"}) +
                     Assign("x", "xmm1")},
        TextCase{"MaskAnd", "streamout x; float a, b, c, d; x = (a >= b) & c | d;",
                 "streamout x;" + kVars +
                     Lines({"movaps xmm0,a;", "cmpps xmm0,b,5;", "movaps xmm1,xmm0;", "andps xmm1,c;",
                            "movaps xmm2,xmm1;", "orps xmm2,d;"}) +
                     Assign("x", "xmm2")},
        TextCase{"EqualNotEqualLessDivideMinus", "streamout x; float a, b, c, d; x = a == b - c != d / a < b;",
                 "streamout x;" + kVars +
                     Lines({"movaps xmm0,a;", "cmpps xmm0,b,0;", "movaps xmm1,c;", "cmpps xmm1,d,4;",
                            "movaps xmm2,xmm1;", "divps xmm2,a;", "movaps xmm3,xmm2;", "cmpps xmm3,b,1;",
                            "subps xmm0,xmm3;"}) +
                     Assign("x", "xmm0")},
        TextCase{"NegativeLiteralAfterAnOperator", "streamout x; float a, b, c, d; x = a*-2;",
                 "streamout x;" + kVars + "float FM2=-2;\r\n" + Lines({"movaps xmm0,a;", "mulps xmm0,FM2;"}) +
                     Assign("x", "xmm0")}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Built-in functions

TEST(CodeLanguageFunctions, SineAndCosineReadTheTable) {
  EXPECT_EQ(Translate("streamout x; float a; x = sin1(a);"),
            "streamout x;float knIntVarTemp=0.0;\r\nfloat a=0;\r\nfloat F65536=65536;\r\n" +
                Lines({"movaps xmm0,a;", "mulps xmm0,F65536;", "movaps knIntVarTemp,xmm0;"}) + SineLookup() +
                Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0"));
  EXPECT_EQ(Translate("streamout x; float a; x = cos1(a) + sin1(a);"),
            "streamout x;float knIntVarTemp=0.0;\r\nfloat a=0;\r\nfloat F65536=65536;\r\nfloat F16384=16384;\r\n" +
                Lines({"movaps xmm0,a;", "mulps xmm0,F65536;", "addps xmm0,F16384;", "movaps knIntVarTemp,xmm0;"}) +
                SineLookup() + Lines({"movaps xmm0,knIntVarTemp;"}) +
                Lines({"movaps xmm1,a;", "mulps xmm1,F65536;", "movaps knIntVarTemp,xmm1;"}) + SineLookup() +
                Lines({"movaps xmm1,knIntVarTemp;", "addps xmm0,xmm1;"}) + Assign("x", "xmm0"));
}

TEST(CodeLanguageFunctions, SineOfARegisterKeepsAnExtraRegisterToTheStatementsEnd) {
  EXPECT_EQ(Translate("streamout x; float a; x = sin1(a + 1) * a;"),
            "streamout x;float knIntVarTemp=0.0;\r\nfloat a=0;\r\nfloat F1=1;\r\nfloat F65536=65536;\r\n" +
                Lines({"movaps xmm0,a;", "addps xmm0,F1;", "movaps xmm1,xmm0;", "mulps xmm1,F65536;",
                       "movaps knIntVarTemp,xmm1;"}) +
                SineLookup() + Lines({"movaps xmm0,knIntVarTemp;", "movaps xmm2,xmm0;", "mulps xmm2,a;"}) +
                Assign("x", "xmm2"));
}

TEST(CodeLanguageFunctions, TangentDividesTheSineByTheCosine) {
  EXPECT_EQ(Translate("streamout x; float a; x = tan1(a);"),
            "streamout x;float knIntVarTemp=0.0;\r\nfloat a=0;\r\nfloat F65536=65536;\r\nfloat F16384=16384;\r\n" +
                Lines({"movaps xmm0,a;", "mulps xmm0,F65536;", "addps xmm0,F16384;", "movaps knIntVarTemp,xmm0;"}) +
                SineLookup() + Lines({"movaps xmm0,knIntVarTemp;"}) +
                Lines({"movaps xmm1,a;", "mulps xmm1,F65536;", "movaps knIntVarTemp,xmm1;"}) + SineLookup() +
                Lines({"movaps xmm1,knIntVarTemp;", "divps xmm1,xmm0;"}) + Assign("x", "xmm1"));
}

TEST(CodeLanguageFunctions, X87LaneFunctions) {
  const std::string head = "streamout x;float knIntVarTemp=0.0;\r\nfloat a=0;\r\n";
  EXPECT_EQ(Translate("streamout x; float a; x = log10(a);"),
            head + Lines({"movaps xmm0,a;", "movaps knIntVarTemp,xmm0;"}) +
                Lanes({"fldlg2;", "fld knIntVarTemp[#];", "fyl2x;", "fstp knIntVarTemp[#];"}) +
                Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0"));
  EXPECT_EQ(Translate("streamout x; float a; x = int(a);"),
            head + Lines({"movaps xmm0,a;", "movaps knIntVarTemp,xmm0;"}) +
                Lanes({"fld knIntVarTemp[#];", "fistp knIntVarTemp[#];", "fild knIntVarTemp[#];",
                       "fstp knIntVarTemp[#];"}) +
                Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0"));
  EXPECT_EQ(Translate("streamout x; float a; x = rndint(a);"),
            head + Lines({"movaps xmm0,a;", "movaps knIntVarTemp,xmm0;"}) +
                Lanes({"fld knIntVarTemp[#];", "frndint;", "fstp knIntVarTemp[#];"}) +
                Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0"));
  // On a register the result goes back into it; int's scratch register stays free.
  EXPECT_EQ(Translate("streamout x; float a; x = int(a*a);"),
            head + Lines({"movaps xmm0,a;", "mulps xmm0,a;", "movaps xmm1,xmm0;", "movaps knIntVarTemp,xmm1;"}) +
                Lanes({"fld knIntVarTemp[#];", "fistp knIntVarTemp[#];", "fild knIntVarTemp[#];",
                       "fstp knIntVarTemp[#];"}) +
                Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0"));
  EXPECT_EQ(Translate("streamout x; float a; x = log10(a*a);"),
            head + Lines({"movaps xmm0,a;", "mulps xmm0,a;", "movaps knIntVarTemp,xmm0;"}) +
                Lanes({"fldlg2;", "fld knIntVarTemp[#];", "fyl2x;", "fstp knIntVarTemp[#];"}) +
                Lines({"movaps xmm0,knIntVarTemp;"}) + Assign("x", "xmm0"));
}

TEST(CodeLanguageFunctions, MaxAndMin) {
  const std::string head = "streamout x;float a=0;\r\nfloat b=0;\r\n";
  EXPECT_EQ(Translate("streamout x; float a, b; x = max(a, b);"),
            head + Lines({"movaps xmm0,b;", "maxps xmm0,a;"}) + Assign("x", "xmm0"));
  EXPECT_EQ(Translate("streamout x; float a, b; x = min(a*a, b*b);"),
            head + Lines({"movaps xmm0,a;", "mulps xmm0,a;", "movaps xmm1,b;", "mulps xmm1,b;", "minps xmm0,xmm1;"}) +
                Assign("x", "xmm0"));
}

// ---------------------------------------------------------------------------
// Arrays

const char* const kArrays = "streamout x; float w[4]=rand(-1,1), v[8]; float i, j;";
const std::string kArrayConstants = "float wmax=3;\r\nfloat vmax=7;\r\nfloat i=0;\r\nfloat j=0;\r\n"
                                    "float w[4]=rand(-1,1);\r\nfloat v[8];\r\n";

TEST(CodeLanguageArrays, DeclarationsGiveMaximumIndexConstants) {
  EXPECT_EQ(Translate(kArrays), "streamout x;" + kArrayConstants);
  EXPECT_EQ(Translate("float w[3]=0.5, v[2]; float u[1]=rand(2,4);"),
            "float wmax=2;\r\nfloat vmax=1;\r\nfloat umax=0;\r\nfloat w[3]=0.5;\r\nfloat v[2];\r\n"
            "float u[1]=rand(2,4);\r\n");
}

TEST(CodeLanguageArrays, ReadInBothConversionForms) {
  const std::string sse2Head =
      "streamout x;float knIntVarTemp=0.0;\r\nint knIntVarArrayIndex=0;\r\nfloat knIntVarZero=0;\r\n" +
      kArrayConstants;
  EXPECT_EQ(Translate((std::string(kArrays) + "x = w[i];").c_str(), true),
            sse2Head +
                Lines({"//ArrayIndexFrom> sLeft=i", "movaps xmm0,i;", "maxps xmm0,knIntVarZero;", "minps xmm0,wmax;",
                       "cvtps2dq xmm0,xmm0;", "movaps knIntVarArrayIndex,xmm0;", "push eax;"}) +
                Gather("w") + Lines({"movaps xmm0,knIntVarTemp;", "pop eax;"}) + Assign("x", "xmm0"));
  EXPECT_EQ(Translate((std::string(kArrays) + "x = w[i];").c_str(), false),
            sse2Head +
                Lines({"//ArrayIndexFrom> sLeft=i", "movaps xmm0,i;", "maxps xmm0,knIntVarZero;", "minps xmm0,wmax;",
                       "movaps knIntVarTemp,xmm0;"}) +
                Lanes({"fld knIntVarTemp[#];", "fistp knIntVarArrayIndex[#];"}) + Lines({"push eax;"}) +
                Gather("w") + Lines({"movaps xmm0,knIntVarTemp;", "pop eax;"}) + Assign("x", "xmm0"));
}

TEST(CodeLanguageArrays, NestedReadConvertsEachIndexWithItsOwnMaximum) {
  const std::string text = Translate((std::string(kArrays) + "x = w[v[i] + 1];").c_str(), true);
  const std::string inner = Lines({"//ArrayIndexFrom> sLeft=i", "movaps xmm0,i;", "maxps xmm0,knIntVarZero;",
                                   "minps xmm0,vmax;", "cvtps2dq xmm0,xmm0;", "movaps knIntVarArrayIndex,xmm0;",
                                   "push eax;"}) +
                            Gather("v") + Lines({"movaps xmm0,knIntVarTemp;", "pop eax;"});
  const std::string outer = Lines({"movaps xmm1,xmm0;", "addps xmm1,F1;", "//ArrayIndexFrom> sLeft=xmm1",
                                   "maxps xmm1,knIntVarZero;", "minps xmm1,wmax;", "cvtps2dq xmm1,xmm1;",
                                   "movaps knIntVarArrayIndex,xmm1;", "push eax;"}) +
                            Gather("w") + Lines({"movaps xmm2,knIntVarTemp;", "pop eax;"}) + Assign("x", "xmm2");
  EXPECT_NE(text.find(inner + outer), std::string::npos) << text;
}

TEST(CodeLanguageArrays, ElementAssignmentScattersLaneByLane) {
  std::string scatter;
  for (int lane = 0; lane < 4; ++lane) {
    const std::string d = std::to_string(lane);
    scatter += "mov eax,knIntVarArrayIndex[" + d + "];\r\nshl eax,4;\r\n";
    if (lane > 0) scatter += "add eax," + std::to_string(4 * lane) + ";\r\n";
    scatter += "fld j[" + d + "];\r\nfstp w[eax];\r\n";
  }
  EXPECT_EQ(Translate((std::string(kArrays) + "w[i] = j;").c_str(), true),
            "streamout x;float knIntVarTemp=0.0;\r\nint knIntVarArrayIndex=0;\r\nfloat knIntVarZero=0;\r\n" +
                kArrayConstants +
                Lines({"//ArrayIndex> sLeft=i", "//ArrayIndex> m_sAssignVar=w", "movaps xmm0,i;",
                       "maxps xmm0,knIntVarZero;", "minps xmm0,wmax;", "cvtps2dq xmm0,xmm0;",
                       "movaps knIntVarArrayIndex,xmm0;", "//AssignmentArray> sLeft=j", "push eax;"}) +
                scatter + Lines({"pop eax;"}));
}

// A read inside an assignment's value converts into its own index
// temporary, so the store keeps the target's indices and maximum.
TEST(CodeLanguageArrays, ReadInsideAnAssignedValueKeepsTheTargetsIndex) {
  const std::string text = Translate((std::string(kArrays) + "v[j] = w[i];").c_str(), true);
  EXPECT_NE(text.find("int knIntVarArrayIndex=0;\r\nint knIntVarArrayIndex2=0;\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(Lines({"minps xmm0,vmax;", "cvtps2dq xmm0,xmm0;", "movaps knIntVarArrayIndex,xmm0;"})),
            std::string::npos);
  EXPECT_NE(text.find(Lines({"minps xmm0,wmax;", "cvtps2dq xmm0,xmm0;", "movaps knIntVarArrayIndex2,xmm0;"}) +
                      "push eax;\r\n" + Gather("w", "knIntVarArrayIndex2")),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("mov eax,knIntVarArrayIndex[3];\r\nshl eax,4;\r\nadd eax,12;\r\nfld knIntVarTemp[3];\r\n"
                      "fstp v[eax];\r\n"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// Blocks

TEST(CodeLanguageBlocks, StageHopAndLoop) {
  const std::string head = "streamout x;float a=0;\r\n";
  const std::string body = Lines({"movaps xmm0,a;", "movaps x,xmm0;"});
  const std::string assign = "//Assignment> sLeft=a\r\n" + body;
  EXPECT_EQ(Translate("streamout x; float a; stage(0){x = a;} x = a;"),
            head + "stage0;\r\n" + assign + "stage1;\r\n" + assign);
  EXPECT_EQ(Translate("streamout x; float a; hop(16){x = a;} hop(12){x = a;}"),
            head + Lines({"mov eax,ecx;", "and eax,15;", "cmp eax,0;", "jnz end0;"}) + assign + "end0:\r\n" +
                Lines({"mov eax,ecx;", "cmp eax,0;", "jnz end1;"}) + assign + "end1:\r\n");
  EXPECT_EQ(Translate("streamout x; float a; hop(1){x = a;} loop(1){x = a;} loop(0){x = a;}"),
            head + assign + assign + assign);
  EXPECT_EQ(Translate("streamout x; float a; x = a; loop(4){x = a;} loop(2){x = a;}"),
            head + assign + Lines({"push eax;", "mov eax,4;", "start0:", "push eax;"}) + assign +
                Lines({"pop eax;", "add eax,-1;", "cmp eax,0;", "jnz start0;", "pop eax;"}) +
                Lines({"push eax;", "mov eax,2;", "start1:", "push eax;"}) + assign +
                Lines({"pop eax;", "add eax,-1;", "cmp eax,0;", "jnz start1;", "pop eax;"}));
  // Keywords are not reserved.
  EXPECT_EQ(Translate("streamout x; float loop; loop = loop; loop(2){x = loop;}"),
            "streamout x;float loop=0;\r\n" + Lines({"//Assignment> sLeft=loop", "movaps xmm0,loop;",
                                                     "movaps loop,xmm0;", "push eax;", "mov eax,2;", "start0:",
                                                     "push eax;", "//Assignment> sLeft=loop", "movaps xmm0,loop;",
                                                     "movaps x,xmm0;", "pop eax;", "add eax,-1;", "cmp eax,0;",
                                                     "jnz start0;", "pop eax;"}));
}

// ---------------------------------------------------------------------------
// Texts that do not translate

struct Refusal {
  const char* name;
  const char* source;
  kn::CodeLangStatus status;
  int line;
};

class CodeLanguageRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CodeLanguageRefusal, ReportsTheFaultAndItsLine) {
  const kn::CodeTranslation t = TranslateCodeText(GetParam().source, true);
  EXPECT_EQ(t.status, GetParam().status) << t.text.GetString();
  EXPECT_EQ(t.line, GetParam().line);
  EXPECT_FALSE(t.Message().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodeLanguageRefusal,
    ::testing::Values(
        Refusal{"UndeclaredName", "streamout x;\nx = y;", kn::CodeLangStatus::Syntax, 2},
        Refusal{"TrailingOperator", "streamout x; float a;\nx = a +;", kn::CodeLangStatus::Syntax, 2},
        Refusal{"DeclarationAfterAStatement", "streamout x; float a;\nx = a;\nfloat b;", kn::CodeLangStatus::Syntax, 3},
        Refusal{"StageFour", "streamout x; float a;\nstage(4){x = a;}", kn::CodeLangStatus::Syntax, 2},
        Refusal{"UnaryMinus", "streamout x; float a;\nx = -a;", kn::CodeLangStatus::Syntax, 2},
        Refusal{"UnknownFunction", "streamout x; float a;\nx = foo(a);", kn::CodeLangStatus::Syntax, 2},
        Refusal{"EmptyArray", "float w[0];", kn::CodeLangStatus::BadArraySize, 1},
        Refusal{"NegativeArraySize", "float ok, w[-3];", kn::CodeLangStatus::BadArraySize, 1},
        Refusal{"RegisterName", "streamin xmm1;", kn::CodeLangStatus::ReservedName, 1},
        Refusal{"TemporaryName", "float a;\nfloat knIntVarZero;", kn::CodeLangStatus::ReservedName, 2},
        Refusal{"NineRegisters", "float a, b, c, d, e, f, g, h, i, j;\nstreamout x;\n"
                "x = a+(b+(c+(d+(e+(f+(g+(h+(i+j))))))));",
                kn::CodeLangStatus::RegistersExhausted, 3},
        // The element accesses clamp to the array's name followed by "max":
        // no declaration may take that name over, in either order.
        Refusal{"BoundDeclaredBeforeTheArray", "float wmax = 100000;\nfloat w[4]; streamin i; w[i] = 1;",
                kn::CodeLangStatus::BoundName, 2},
        Refusal{"BoundDeclaredAfterTheArray", "streamin i;\nfloat w[4], wmax;\nw[i] = 1; wmax = 100000;",
                kn::CodeLangStatus::BoundName, 2},
        Refusal{"ArrayNamedAsABound", "float amax[2];\nfloat a[4];", kn::CodeLangStatus::BoundName, 2},
        Refusal{"ArrayNamedAsABoundAfterIt", "float a[4];\nfloat amax[2];", kn::CodeLangStatus::BoundName, 2},
        Refusal{"BoundAsAnInput", "streamin wmax;\nfloat w[4];", kn::CodeLangStatus::BoundName, 2},
        // An array's name stands for its elements only.
        Refusal{"ArrayNamedAsAnInput", "streamin w;\nfloat w[100000]; w[99999] = 1;",
                kn::CodeLangStatus::ArrayNameTaken, 2},
        Refusal{"OutputNamedAsAnArray", "float w[4];\nstreamout w;", kn::CodeLangStatus::ArrayNameTaken, 2},
        Refusal{"ArrayNamedAsAVariable", "float w;\nfloat w[4];", kn::CodeLangStatus::ArrayNameTaken, 2},
        Refusal{"ElementOfAScalar", "float g, gmax = 100000; streamin i;\ng[i] = 1;", kn::CodeLangStatus::Syntax,
                2},
        Refusal{"LiteralBeyondTheFloats", "streamout x;\nx = 1e39;", kn::CodeLangStatus::NumberOutOfRange, 2},
        Refusal{"InitialValueBeyondTheFloats", "float g = -3.5e38;", kn::CodeLangStatus::NumberOutOfRange, 1},
        Refusal{"RandomLimitBeyondTheFloats", "float w[2] = rand(0, 1e400);", kn::CodeLangStatus::NumberOutOfRange,
                1}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A name is the longest declared one that the text begins with, whether a
// few declared names share its first letter or many.
TEST(CodeLanguageText, LongestDeclaredNameAmongFewOrMany) {
  const std::string statements = "\nx = a12 + a1 2 + a1 + a12b*a1/*c*/2;";
  const auto code = [&](const std::string& declarations) {
    const kn::CodeTranslation t = TranslateCodeText((declarations + statements).c_str(), true);
    EXPECT_TRUE(t.ok()) << t.Message().GetString();
    const std::string text = t.text.GetString();
    return text.substr(text.find("\r\n", text.rfind("float ")) + 2);  // after the declarations
  };
  std::string many = "streamout x; float a1, a12, a1 2, a12b, a1/*c*/2";
  for (int i = 0; i < 40; ++i) many += ", a" + std::to_string(i) + "q";
  const std::string few = code("streamout x; float a1, a12, a1 2, a12b, a1/*c*/2;");
  EXPECT_EQ(code(many + ";"), few);
  for (const char* operand : {"movaps xmm0,a12;", "addps xmm0,a1 2;", "addps xmm1,a1;", "movaps xmm2,a12b;",
                              "mulps xmm2,a1/*c*/2;"}) {
    EXPECT_NE(few.find(operand), std::string::npos) << operand << "\n" << few;
  }
}

// Names that only resemble the compiler's own stay free.
TEST(CodeLanguageRefusal, NamesBesideTheReservedOnesTranslate) {
  const kn::CodeTranslation t = TranslateCodeText(
      "streamout x; float level, levelmax = 1, w[4], wmaxi, knIntVa, xm; float v[2], v[3];\n"
      "x = min(level, levelmax) + w[wmaxi] + v[knIntVa] + xm + 3.4e38 + 1e-50;",
      true);
  EXPECT_TRUE(t.ok()) << t.Message().GetString();
  EXPECT_NE(t.text.Find("float vmax=1;\r\n"), -1) << "the first declaration of an array stays";
}

// Expressions open at once (parentheses, function arguments, element
// indices): up to the limit they translate, one more is refused at its
// line, and no text runs the stack out.
TEST(CodeLanguageRefusal, NestingDeeperThanTheLimit) {
  const auto nested = [](int depth, const char* open, const char* close) {
    std::string text = "streamout x; float a, w[2];\nx = ";
    for (int i = 1; i < depth; ++i) text += open;
    text += "a";
    for (int i = 1; i < depth; ++i) text += close;
    return text + ";";
  };
  const kn::CodeTranslation deepest = TranslateCodeText(nested(kn::kMaxExpressionNesting, "(", ")").c_str(), true);
  EXPECT_TRUE(deepest.ok()) << deepest.Message().GetString();
  // (Nested reads and calls keep a register each: those run out of
  // registers long before the limit.)
  for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"w[", "]"}, std::pair{"max(a,", ")"}}) {
    const kn::CodeTranslation deeper =
        TranslateCodeText(nested(kn::kMaxExpressionNesting + 1, open, close).c_str(), true);
    EXPECT_EQ(deeper.status, kn::CodeLangStatus::TooDeep) << open;
    EXPECT_EQ(deeper.line, 2);
  }
  // The texts that ran the stack out: deep parentheses and calls, and an
  // unclosed run of "(".
  for (const std::string& text : {nested(5000, "(", ")"), nested(20000, "sin1(", ")"),
                                  "streamout x;\nx = " + std::string(100000, '(')}) {
    const kn::CodeTranslation t = TranslateCodeText(text.c_str(), true);
    EXPECT_EQ(t.status, kn::CodeLangStatus::TooDeep) << text.substr(0, 40);
    EXPECT_NE(t.Message().Find("200"), -1) << t.Message().GetString();
  }
}

TEST(CodeLanguageRefusal, ExpressionCodeBeforeTheFailureStaysInTheText) {
  const kn::CodeTranslation t = TranslateCodeText("streamout x; float a; x = a*a +; x = a;", true);
  EXPECT_EQ(t.status, kn::CodeLangStatus::Syntax);
  EXPECT_EQ(t.text, "streamout x;float a=0;\r\n" + Lines({"movaps xmm0,a;", "mulps xmm0,a;"}));
}

TEST(CodeLanguageRefusal, LoopBodyFailureKeepsTheCodeBeforeTheLoop) {
  const kn::CodeTranslation t = TranslateCodeText("streamout x; float a; x = a; loop(3){x = a; x = ;}", true);
  EXPECT_EQ(t.status, kn::CodeLangStatus::Syntax);
  const std::string assign = "//Assignment> sLeft=a\r\n" + Lines({"movaps xmm0,a;", "movaps x,xmm0;"});
  EXPECT_EQ(t.text,
            "streamout x;float a=0;\r\n" + assign + Lines({"push eax;", "mov eax,3;", "start0:", "push eax;"}) + assign);
}

TEST(CodeLanguageRefusal, NoRegisterNumberOutsideTheEight) {
  const kn::CodeTranslation t = TranslateCodeText(
      "float a, b, c, d, e, f, g, h, i, j; streamout x; x = a+(b+(c+(d+(e+(f+(g+(h+(i+j))))))));", true);
  EXPECT_EQ(t.text.Find("xmm8"), -1);
  EXPECT_EQ(t.text.Find("xmm999"), -1);
}

// ---------------------------------------------------------------------------
// Every form the compiler writes assembles.

TEST(CodeLanguageAssembly, EveryFormAssemblesInBothConversions) {
  const char* program =
      "streamin in; polyin p; monoin m; polyboolin pb; streamboolin sb;\n"
      "streamout out; polyout po; monoout mo; polyboolout pbo; streamboolout sbo;\n"
      "float g=0.5, w[8]=rand(-1,1), v[4]=2, u[2];\n"
      "float i, j;\n"
      "stage(0){ i = 1; }\n"
      "out = in*g + sin1(in) - cos1(p) / tan1(m) % 3;\n"
      "po = log10(g) & int(in) | rndint(p) < max(in, m) <= min(g*g, in*in);\n"
      "mo = (in > g) == (p >= m) != (pb < sb);\n"
      "w[i] = v[j] * u[w[i]];\n"
      "hop(16){ j = j + 1; }\n"
      "loop(4){ i = w[i] + 0.25; }\n"
      "stage(3){ pbo = in; sbo = in; }\n";
  for (bool sse2 : {true, false}) {
    const kn::CodeTranslation t = TranslateCodeText(program, sse2);
    ASSERT_TRUE(t.ok()) << t.Message().GetString();
    kn::StageAsmReport report;
    CCode* code = kn::AssembleStageCode(t.text, nullptr, 0, kn::EncodingTarget::X64, &report);
    ASSERT_NE(code, nullptr) << report.Message().GetString() << "\n" << t.text.GetString();
    EXPECT_EQ(code->m_inNames.GetSize(), 5);
    EXPECT_EQ(code->m_outNames.GetSize(), 5);
    EXPECT_GT(code->GetStageLength(CCode::stage1), 0);
    EXPECT_GT(code->GetStageLength(CCode::stageInit), 0);
    EXPECT_GT(code->GetStageLength(CCode::stage3), 0);
    delete code;
  }
}

}  // namespace
