/*
 * Tests the stage assembler, which turns a section's text into a CCode with four code stages, its
 * variables and their relocations. A size pass counts the bytes of each stage and collects the
 * labels; an emit pass then fills a CCode made to those sizes. Build runs the whole compile and
 * Count runs the size pass alone, so many tests can hold one against the other. Golden rows cover
 * the instruction forms, and random texts check that the passes agree on sizes and on refusals.
 * Wave-table addresses are shared state, which a fixture publishes before its tests and clears
 * after them.
 */
#include "asm/stage_assembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "asm/stage_assembler_forms.h"
#include "asm/wave_table_addresses.h"

namespace {

using kn::EncodingTarget;
using kn::StageAsmStatus;

// Gives two upper-case digits per byte, the spelling of the golden rows. pair has room for the two
// digits and the terminator.
std::string Hex(const BYTE* bytes, int length) {
  std::string text;
  char pair[3];
  for (int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

// Takes the bytes written so far and not the capacity, which is larger.
std::string StageHex(const CCode& code, int stage) { return Hex(code.GetStage(stage), code.GetStageLength(stage)); }

// Copies instead of casting the pointer, because displacements sit at odd offsets such as 3. The
// caller must keep offset + 4 within the stage.
std::uint32_t Word(const CCode& code, int stage, int offset) {
  std::uint32_t value;
  std::memcpy(&value, code.GetStage(stage) + offset, sizeof value);
  return value;
}

// Size pass, a code object of exactly the counted sizes, emit pass.
std::unique_ptr<CCode> Build(const char* text, kn::StageAsmReport* report = nullptr,
                             EncodingTarget target = EncodingTarget::X64) {
  // The returned object belongs to the caller and goes straight into the smart pointer. A refused
  // text gives null, and the report, if one was passed, says why.
  return std::unique_ptr<CCode>(kn::AssembleStageCode(text, nullptr, 0, target, report));
}

// Results of the size pass. labelNames and labelOffsets are parallel, and an offset counts from
// the start of the label's own stage.
struct Sizes {
  int stage[4] = {0, 0, 0, 0};
  CStringArray labelNames;
  CDWordArray labelOffsets;
  kn::StageAsmReport report;
};

Sizes Count(const char* text) {
  Sizes sizes;
  sizes.report = ParseAssCodeSize(text, &sizes.stage[0], &sizes.stage[1], &sizes.stage[2], &sizes.stage[3],
                                  sizes.labelNames, sizes.labelOffsets);
  return sizes;
}

// Publishes three distinct addresses, so that an immediate in the code shows which table was
// meant. Tests that name a table and compare its bytes belong in this fixture.
class WaveTables : public ::testing::Test {
 protected:
  void SetUp() override {
    kn::PublishWaveTable(kn::WaveTable::Sine, 0x01234560);
    kn::PublishWaveTable(kn::WaveTable::Saw, 0x02000000);
    kn::PublishWaveTable(kn::WaveTable::Triangle, 0x03000000);
  }
  // Without this the addresses would stay published for whatever test runs next in the process.
  void TearDown() override {
    kn::PublishWaveTable(kn::WaveTable::Sine, 0);
    kn::PublishWaveTable(kn::WaveTable::Saw, 0);
    kn::PublishWaveTable(kn::WaveTable::Triangle, 0);
  }
};

// ---- every instruction form, text to bytes ----
// The bytes are written from the x86 encoding: opcode, ModRM (mod 11 for a
// register pair, mod 10 with r/m 101 for [ebp + disp32], mod 10 with r/m 100
// and SIB 05 for [ebp + eax + disp32], mod 00 for [eax]/[ebx]), then the
// displacement (0 until the variable is placed) and the immediate.

struct FormCase {
  const char* text;
  const char* bytes;
};

// Names have no address yet, so their displacement is 0 and an element index leaves no trace in
// the bytes: x[2] and x[0] encode alike, and the index goes into the relocation. In "addps xmm3,x"
// the ModRM byte 9D is 10 011 101: mode 10, register 3, base ebp. In "top: jz top" the jump goes
// back over its own 6 bytes, so the displacement is -6, or FAFFFFFF.
const FormCase kForms[] = {
    {"addps xmm1,xmm2;", "0F58CA"},
    {"addps xmm3,x;", "0F589D00000000"},
    {"addpd xmm1,d;", "660F588D00000000"},
    {"add eax,ebx;", "03C3"},
    {"add eax,5;", "0505000000"},
    {"add ebx,5;", "81C305000000"},
    {"add eax,x[2];", "038500000000"},
    {"andnps xmm0,xmm1;", "0F55C1"},
    {"andps xmm0,xmm1;", "0F54C1"},
    {"andps xmm2,m;", "0F549500000000"},
    {"and eax,0x7fff;", "25FF7F0000"},
    {"and eax,0xffffff00;", "2500FFFFFF"},
    {"and ecx,255;", "81E1FF000000"},
    {"and ebx,255;", "81E3FF000000"},
    {"call eax;", "FFD0"},
    {"cmp eax,7;", "3D07000000"},
    {"cmp eax,ebx;", "3BC3"},
    {"cmp ebx,eax;", "3BD8"},
    {"cmpps xmm1,xmm2,3;", "0FC2CA03"},
    {"cmpps xmm1,z,5;", "0FC28D0000000005"},
    {"cvtps2dq xmm0,xmm1;", "660F5BC1"},
    {"cvtdq2ps xmm0,xmm1;", "0F5BC1"},
    {"cvtps2dq xmm0,a;", "660F5B8500000000"},
    {"cvtdq2ps xmm0,a;", "0F5B8500000000"},
    {"cvtps2pd xmm0,xmm1;", "0F5AC1"},
    {"cvtpd2ps xmm0,xmm1;", "660F5AC1"},
    {"cvtpd2dq xmm0,xmm1;", "F20FE6C1"},
    {"cvtdq2pd xmm0,xmm1;", "F30FE6C1"},
    {"divps xmm7,xmm0;", "0F5EF8"},
    {"divps xmm0,a;", "0F5E8500000000"},
    {"fild x[0];", "DB8500000000"},
    {"fistp x[1];", "DB9D00000000"},
    {"fist x[1];", "DB9500000000"},
    {"fild [eax];", "DF00"},
    {"fld1;", "D9E8"},
    {"fld st(3);", "D9C3"},
    {"fldlg2;", "D9EC"},
    {"fld x[2];", "D98500000000"},
    {"dfld d[2];", "DD8500000000"},
    {"fld [eax];", "D900"},
    {"fld x[eax];", "D9840500000000"},
    {"fstp st(1);", "DDD9"},
    {"fscale;", "D9FD"},
    {"fstp [eax];", "D918"},
    {"fsin;", "D9FE"},
    {"fsincos;", "D9FB"},
    {"fsub;", "DEE9"},
    {"fstp x[eax];", "D99C0500000000"},
    {"fstp x[3];", "D99D00000000"},
    {"dfstp d[0];", "DD9D00000000"},
    {"fst x[0];", "D99500000000"},
    {"f2xm1;", "D9F0"},
    {"fyl2x;", "D9F1"},
    {"frndint;", "D9FC"},
    {"fprem;", "D9F8"},
    {"fcos;", "D9FF"},
    {"fptan;", "D9F2"},
    {"fxch;", "D9C9"},
    {"fmul;", "DEC9"},
    {"fadd;", "DEC1"},
    {"inc [eax];", "FF00"},
    {"jnz 16;", "0F8510000000"},
    // Jumps to labels: rel32 counts from the end of the 6-byte jump.
    {"jnz next; next:", "0F8500000000"},
    {"top: jz top;", "0F84FAFFFFFF"},
    {"jg next; next:", "0F8F00000000"},
    {"top: jng top;", "0F8EFAFFFFFF"},
    {"jl next; next:", "0F8C00000000"},
    {"top: jnl top;", "0F8DFAFFFFFF"},
    {"maxps xmm0,xmm1;", "0F5FC1"},
    {"maxps xmm0,a;", "0F5F8500000000"},
    {"minps xmm0,xmm1;", "0F5DC1"},
    {"minps xmm0,a;", "0F5D8500000000"},
    {"movd eax,xmm2;", "660F7ED0"},
    {"mov [eax],ebp;", "8928"},
    {"mov [eax],ebx;", "8918"},
    {"mov [ebx],eax;", "8903"},
    {"mov [ebx],edx;", "8913"},
    {"mov eax,[ebp+16];", "8B8510000000"},
    {"mov eax,ecx;", "8BC1"},
    {"mov ebx,eax;", "8BD8"},
    {"mov ecx,eax;", "8BC8"},
    {"mov eax,x[1];", "8B8500000000"},
    {"mov ebx,x[1];", "8B9D00000000"},
    {"mov ecx,x[1];", "8B8D00000000"},
    {"mov x[0],eax;", "898500000000"},
    {"mov eax,-1;", "B8FFFFFFFF"},
    {"mov ebx,256;", "BB00010000"},
    {"mov eax,[eax];", "8B00"},
    {"mov ebx,[eax];", "8B18"},
    {"mov ecx,[eax];", "8B08"},
    {"mov [eax],0;", "C70000000000"},
    {"movzx eax,byte [eax];", "0FB600"},
    {"mov byte [eax],bl;", "8818"},
    {"minps xmm1,[eax];", "0F5D08"},
    {"minps xmm1,[ebx];", "0F5D0B"},
    {"movaps [eax],xmm2;", "0F2910"},
    {"movaps [ebx],xmm2;", "0F2913"},
    {"movaps xmm2,[eax];", "0F2810"},
    {"movaps xmm2,[ebx];", "0F2813"},
    {"movaps x[eax],xmm1;", "0F298C0500000000"},
    {"movaps xmm1,x[eax];", "0F288C0500000000"},
    {"movaps xmm1,xmm2;", "0F28CA"},
    {"movaps x,xmm1;", "0F298D00000000"},
    {"movaps xmm3,x;", "0F289D00000000"},
    {"paddd xmm0,a;", "660FFE8500000000"},
    {"pand xmm0,a;", "660FDB8500000000"},
    {"pcmpgtd xmm0,xmm1;", "660F66C1"},
    {"pslld xmm1,23;", "660F72F117"},
    {"mulps xmm0,xmm1;", "0F59C1"},
    {"mulps xmm0,a;", "0F598500000000"},
    {"or ebx,ecx;", "0BD9"},
    {"orps xmm0,xmm1;", "0F56C1"},
    {"orps xmm0,a;", "0F568500000000"},
    {"push eax;", "50"},
    {"push ecx;", "51"},
    {"push ebx;", "53"},
    {"push ebp;", "55"},
    {"pop eax;", "58"},
    {"pop ecx;", "59"},
    {"pop ebx;", "5B"},
    {"pop ebp;", "5D"},
    {"rcpps xmm0,xmm0;", "0F53C0"},
    {"rdtsc;", "0F31"},
    {"shl eax,2;", "C1E002"},
    {"shr eax,3;", "C1E803"},
    {"subps xmm0,xmm1;", "0F5CC1"},
    {"sub eax,4;", "2D04000000"},
    {"subps xmm0,a;", "0F5C8500000000"},
    {"subpd xmm0,d;", "660F5C8500000000"},
    {"sqrtps xmm0,xmm1;", "0F51C1"},
    {"shufps xmm2,xmm2,57;", "0FC6D239"},
    // The size follows the register written, whatever the blanks.
    {"and  eax,1;", "2501000000"},
};

class StageAssemblerForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(StageAssemblerForm, EmitsItsBytesAndCountsThemInBothTargets) {
  for (EncodingTarget target : {EncodingTarget::Listing, EncodingTarget::X64}) {
    kn::StageAsmReport report;
    auto code = Build(GetParam().text, &report, target);
    ASSERT_TRUE(code) << report.Message();
    EXPECT_EQ(StageHex(*code, CCode::stage1), GetParam().bytes);
    // A stage gets one byte more than was counted, so equality here means that the two passes
    // agree to the byte.
    EXPECT_EQ(code->GetStageCapacity(CCode::stage1), code->GetStageLength(CCode::stage1) + 1)
        << "the size pass counted exactly the bytes written";
  }
}

// Test names may hold only letters, digits and underscores and must differ, so the statement text
// with its blanks and commas cannot serve. The index keeps rows apart should two share their
// bytes.
INSTANTIATE_TEST_SUITE_P(EveryForm, StageAssemblerForm, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                           // The bytes name the case: unique and readable.
                           return std::to_string(info.index) + "_" + info.param.bytes;
                         });

// Every form of the table has a golden row above: each row reaches exactly
// one form, and together they reach all of them.
TEST(StageAssemblerForm, EveryFormHasAGoldenRow) {
  // Forms count from 0 here, so the form value is the index.
  std::vector<bool> covered(kn::stage_asm::kFormCount, false);
  for (const FormCase& row : kForms) {
    const std::vector<kn::stage_asm::Form> forms = kn::stage_asm::MatchedForms(row.text);
    // Must hold before forms[0] is read. It also shows that a label in a row adds no form of its
    // own.
    ASSERT_EQ(forms.size(), 1u) << row.text;
    covered[static_cast<std::size_t>(forms[0])] = true;
  }
  for (int form = 0; form < kn::stage_asm::kFormCount; ++form) EXPECT_TRUE(covered[form]) << "form " << form;
  // Blanks and comments after the mnemonic, inside a register's name and
  // around the commas leave each row its form and its bytes.
  for (const FormCase& row : kForms) {
    // For "addps xmm1,xmm2;" the loop puts a comment and a line break after the mnemonic, splits
    // each register into "xmm", a comment and its digit, and moves the comma to a new line, since
    // the // comment before it runs to the line's end.
    std::string spread;
    // Only the first blank is widened; later ones, as in "movzx eax,byte [eax]", are copied as
    // they stand.
    bool mnemonicEnded = false;
    for (const char* p = row.text; *p; ++p) {
      if (*p == ' ' && !mnemonicEnded) {
        spread += " /* a */\r\n ";
        mnemonicEnded = true;
      } else if (*p == ',') {
        spread += " // b\r\n,\t";
      } else if (std::strncmp(p, "xmm", 3) == 0) {
        spread += "xmm /* c */";
        // Skips two letters here and leaves the third to the loop's own step, so the digit is
        // copied next.
        p += 2;
      } else {
        spread += *p;
      }
    }
    EXPECT_EQ(kn::stage_asm::MatchedForms(spread.c_str()), kn::stage_asm::MatchedForms(row.text)) << spread;
    auto code = Build(spread.c_str());
    ASSERT_TRUE(code) << spread;
    EXPECT_EQ(StageHex(*code, CCode::stage1), row.bytes) << spread;
  }
  // One bad statement empties the whole list, the good fld1 before it included.
  EXPECT_TRUE(kn::stage_asm::MatchedForms("fld1; nonsense;").empty());
  // Stage switches and labels are not forms, so just the three instructions are listed, in text
  // order.
  EXPECT_EQ(kn::stage_asm::MatchedForms("stage 0; fld1; x: jnz x; fsin;"),
            (std::vector<kn::stage_asm::Form>{kn::stage_asm::Form::Fld1, kn::stage_asm::Form::JnzLabel,
                                              kn::stage_asm::Form::Fsin}));
}

// ---- variables, relocations, inputs and outputs ----

TEST(StageAssembler, DeclaredAndReferencedVariablesWithRelocationsInOrder) {
  auto code = Build(
      "streamin in0; streamout out0; float half=0.5; movaps xmm0,in0; mulps xmm0,half; movaps out0,xmm0;");
  ASSERT_TRUE(code);
  EXPECT_EQ(StageHex(*code, 1), "0F288500000000" "0F598500000000" "0F298500000000");
  ASSERT_EQ(code->m_vars.GetSize(), 3);
  // half comes first because its declaration creates it. The streamin and streamout lines create
  // no variable, so in0 and out0 follow at their first use in an instruction.
  const char* names[] = {"half", "in0", "out0"};
  // Three instructions of 7 bytes start at 0, 7 and 14, and the displacement follows 3 bytes of
  // opcode and ModRM: in0 at 3, half at 7 + 3 = 10, out0 at 14 + 3 = 17.
  const DWORD offsets[] = {10, 3, 17};
  for (int i = 0; i < 3; ++i) {
    const CVar* var = code->m_vars[i];
    EXPECT_EQ(var->m_sName, names[i]);
    EXPECT_EQ(var->GetType(), CVar::typeFloat);
    ASSERT_EQ(var->GetRelocCount(), 1);
    EXPECT_EQ(var->GetRelocOffset(0), offsets[i]);
    EXPECT_EQ(var->GetRelocElement(0), 0);
    // Code goes to stage 1 as long as the text has no stage statement.
    EXPECT_EQ(var->GetRelocStage(0), 1);
    EXPECT_EQ(var->m_nAddress, -1) << "no data offset before the first allocation";
  }
  // The cast relies on m_vars[0] being a float variable, which the type check in the loop has
  // covered.
  EXPECT_FLOAT_EQ(static_cast<CVarFloat*>(code->m_vars[0])->m_fValue, 0.5f);
  ASSERT_EQ(code->m_inNames.GetSize(), 1);
  EXPECT_EQ(code->m_inNames[0], "in0");
  EXPECT_EQ(code->m_inTypes[0], 39);
  ASSERT_EQ(code->m_outNames.GetSize(), 1);
  EXPECT_EQ(code->m_outNames[0], "out0");
  EXPECT_EQ(code->m_outTypes[0], 39);
}

TEST(StageAssembler, ElementRelocationPatchedByDataOffset) {
  auto code = Build("fld x[2];");
  ASSERT_TRUE(code);
  const CVar* x = code->FindVar("x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->GetRelocOffset(0), 2u);
  EXPECT_EQ(x->GetRelocElement(0), 2);
  code->SetVarAddress("x", 4176);
  // An element is 4 bytes, so element 2 of a variable at 4176 lies at 4184. The relocation adds
  // this for the code, while m_nAddress keeps the plain 4176.
  EXPECT_EQ(Word(*code, 1, 2), 4176u + 8);
  EXPECT_EQ(x->m_nAddress, 4176);
}

TEST(StageAssembler, VariableKindsByForm) {
  // The kind comes from the first form that uses a name: the pd forms, dfld and dfstp make
  // doubles. The last statement uses xmm8 where a register or a name may stand.
  auto code = Build(
      "addpd xmm0,a; subpd xmm0,b; dfld c[0]; dfstp e[1]; fld f[eax]; movaps xmm0,g[eax]; "
      "movaps xmm0,h; movaps xmm1,h; movaps xmm0,xmm8;");
  ASSERT_TRUE(code);
  for (const char* name : {"a", "b", "c", "e"}) {
    ASSERT_TRUE(code->FindVar(name)) << name;
    EXPECT_EQ(code->FindVar(name)->GetType(), CVar::typeDouble) << name;
  }
  EXPECT_FALSE(code->FindVar("f")) << "name[eax] forms create nothing";
  EXPECT_FALSE(code->FindVar("g"));
  ASSERT_TRUE(code->FindVar("h"));
  EXPECT_EQ(code->FindVar("h")->GetRelocCount(), 2) << "one variable, two relocations";
  ASSERT_TRUE(code->FindVar("xmm8")) << "xmm8 is no register";
  // These are a, b, c, e, h and xmm8; f and g were never created.
  EXPECT_EQ(code->m_vars.GetSize(), 6);
}

TEST(StageAssembler, IndexedFormRelocatesADeclaredVariable) {
  // The declaration is needed, since the indexed form creates no variable and would have nothing
  // to relocate.
  auto code = Build("float buf[4]; movaps xmm1,buf[eax];");
  ASSERT_TRUE(code);
  const CVar* buf = code->FindVar("buf");
  ASSERT_EQ(buf->GetRelocCount(), 1);
  // The displacement starts after four bytes here, 0F 28 8C 05, because the indexed form has a SIB
  // byte after the ModRM.
  EXPECT_EQ(buf->GetRelocOffset(0), 4u);
}

TEST(StageAssembler, Declarations) {
  auto code = Build(
      "float a[4]=rand(0,1); float b[3]=0.25; float c[2]; float f=-1.5e1; int n=7; int m=-3;"
      "polyin p; monoin mo; polyboolin pb; memin me; streamin s; streamboolin sb;"
      "polyout po; monoout moo; polyboolout pbo; streamout so; streamboolout sbo;");
  ASSERT_TRUE(code);
  ASSERT_EQ(code->m_vars.GetSize(), 6);
  auto* a = static_cast<CVarFloatArray*>(code->m_vars[0]);
  EXPECT_EQ(a->GetType(), CVar::typeFloatArray);
  EXPECT_EQ(a->m_nCount, 4);
  // 4 elements take 64 bytes, so an array element occupies 16 bytes.
  EXPECT_EQ(a->GetSize(), 64);
  EXPECT_EQ(a->m_nInitMode, CVarFloatArray::initRandom);
  EXPECT_EQ(a->m_fMin, 0.0f);
  EXPECT_EQ(a->m_fMax, 1.0f);
  auto* b = static_cast<CVarFloatArray*>(code->m_vars[1]);
  EXPECT_EQ(b->m_nInitMode, CVarFloatArray::initValue);
  EXPECT_EQ(b->m_fValue, 0.25f);
  auto* c = static_cast<CVarFloatArray*>(code->m_vars[2]);
  EXPECT_EQ(c->m_nInitMode, CVarFloatArray::initZero) << "the initialiser does not carry over";
  EXPECT_EQ(static_cast<CVarFloat*>(code->m_vars[3])->m_fValue, -15.0f);
  EXPECT_EQ(static_cast<CVarInt*>(code->m_vars[4])->m_nValue, 7);
  EXPECT_EQ(static_cast<CVarInt*>(code->m_vars[5])->m_nValue, -3);
  // The codes stand in the order of the declarations above. The two lists agree except for 35,
  // which memin has and no output keyword matches.
  const WORD inKinds[] = {5, 6, 25, 35, 39, 44};
  const WORD outKinds[] = {5, 6, 25, 39, 44};
  ASSERT_EQ(code->m_inTypes.GetSize(), 6);
  ASSERT_EQ(code->m_outTypes.GetSize(), 5);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(code->m_inTypes[i], inKinds[i]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(code->m_outTypes[i], outKinds[i]);
  EXPECT_EQ(code->m_inNames[3], "me");
  EXPECT_EQ(code->m_outNames[4], "sbo");
  // Declarations alone write no code, in any stage.
  for (int s = 0; s < 4; ++s) EXPECT_EQ(code->GetStageLength(s), 0);
}

TEST(StageAssembler, SecondDeclarationAddsAVariableAndLookupsFindTheFirst) {
  auto code = Build("float g=1; float g=2; movaps xmm0,g;");
  ASSERT_TRUE(code);
  ASSERT_EQ(code->m_vars.GetSize(), 2);
  // The relocation of g goes to the first of the two variables, so the second one never gets an
  // address into the code.
  EXPECT_EQ(code->m_vars[0]->GetRelocCount(), 1);
  EXPECT_EQ(code->m_vars[1]->GetRelocCount(), 0);
}

TEST(StageAssembler, EmptyOrCommentOnlyText) {
  for (const char* text : {"", "  \r\n\t", "// only a comment", "/* a */ // b\r\n /* c */"}) {
    auto code = Build(text);
    // A text without statements is a success and gives an object, not null.
    ASSERT_TRUE(code) << text;
    EXPECT_EQ(code->m_vars.GetSize(), 0);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(code->GetStageLength(s), 0);
  }
}

// ---- the language's quirks ----

TEST(StageAssembler, KeywordIsAPlainPrefix) {
  // No blank is needed after a keyword, so "intx" is int followed by the name x. A variable whose
  // name starts with a keyword is therefore cut the same way.
  auto code = Build("intx=5; floaty=0.5; streaminz;");
  ASSERT_TRUE(code);
  ASSERT_EQ(code->m_vars.GetSize(), 2);
  EXPECT_EQ(code->m_vars[0]->m_sName, "x");
  EXPECT_EQ(code->m_vars[0]->GetType(), CVar::typeInt);
  EXPECT_EQ(code->m_vars[1]->m_sName, "y");
  EXPECT_EQ(code->m_inNames[0], "z");
}

TEST(StageAssembler, MnemonicPrefixOfAnotherFormReadsTheRestAsAName) {
  // "mov" name[i],reg is tried before the movaps forms, and the name takes
  // the blank: the statement is a mov of eax into element 1 of "aps x".
  auto code = Build("movaps x[1],eax;");
  ASSERT_TRUE(code);
  EXPECT_EQ(StageHex(*code, 1), "898500000000");
  ASSERT_TRUE(code->FindVar("aps x"));
  EXPECT_EQ(code->FindVar("aps x")->GetRelocElement(0), 1);
  // Likewise "fldcw" is "fld" of element 0 of "cw cw", in both passes.
  code = Build("fldcw cw[0];");
  ASSERT_TRUE(code);
  EXPECT_EQ(StageHex(*code, 1), "D98500000000");
  EXPECT_TRUE(code->FindVar("cw cw"));
}

TEST(StageAssembler, SkipperRunsInsideNames) {
  auto code = Build("movaps xmm0,in /* between */ 0;\r\nmovaps out\t1,xmm0;");
  ASSERT_TRUE(code);
  EXPECT_TRUE(code->FindVar("in /* between */ 0"));
  EXPECT_TRUE(code->FindVar("out\t1"));
  EXPECT_FALSE(code->FindVar("in0"));
}

TEST(StageAssembler, LongerMnemonicsWinOverTheirPrefixes) {
  // Were fsin tried before fsincos, it would match and leave "cos;" behind. The same goes for fst
  // and fstp, fist and fistp, fld and fldlg2, so a new form has to be placed before the shorter
  // ones it begins with.
  for (const FormCase& c : {FormCase{"fsincos;", "D9FB"}, FormCase{"fstp x[0];", "D99D00000000"},
                            FormCase{"fistp x[0];", "DB9D00000000"}, FormCase{"fldlg2;", "D9EC"}}) {
    auto code = Build(c.text);
    ASSERT_TRUE(code) << c.text;
    EXPECT_EQ(StageHex(*code, 1), c.bytes) << c.text;
  }
}

TEST(StageAssembler, TextsThatAreNoStatement) {
  const char* const texts[] = {
      "Movaps xmm0,x;",     // keywords are lower case
      "fld x[8];",          // elements are 0 to 7
      "fld x[12];",         // a single digit
      "mov eax,sinewave;",  // a name that merely begins with a table name
      "and eax,0X10;",      // only "0x"
      "add eax,0x10;",      // hexadecimal only for "and"
      "add ecx,5;",         // registers the form does not list
      "mov edx,x[0];",
      "push edx;",
      "fnstcw cw[0];",  // forms that neither pass accepts
      "or eax,1;",
      "float a=1",  // no ";"
      "movaps xmm0,_x;",
  };
  // Both passes must refuse these texts. If the size pass accepted one, the emit pass would start
  // on a text it cannot finish.
  for (const char* text : texts) {
    kn::StageAsmReport report;
    EXPECT_FALSE(Build(text, &report)) << text;
    EXPECT_EQ(report.status, StageAsmStatus::NoStatement) << text;
    EXPECT_FALSE(Count(text).report.ok()) << "the size pass refuses it too: " << text;
  }
}

// ---- wave tables ----

TEST_F(WaveTables, TableImmediatesAreWrittenAndReferencedWithTheirStage) {
  auto code = Build("mov eax,sine; stage 0; mov ebx,triangle; stage 2; add eax,sawtooth; stage 3; sub eax,sine;");
  ASSERT_TRUE(code);
  // B8 is followed by the published address 0x01234560 in little-endian order.
  EXPECT_EQ(StageHex(*code, 1), "B860452301");
  // The four instructions have a one-byte opcode, so their immediate starts at offset 1.
  EXPECT_EQ(Word(*code, 0, 1), 0x03000000u);
  EXPECT_EQ(Word(*code, 2, 1), 0x02000000u);
  // Stage 0 has lists of its own without a stage number. The other stages share one set of lists,
  // which is why those carry the stage with each entry.
  ASSERT_EQ(code->m_tableKindsInit.GetSize(), 1);
  EXPECT_EQ(code->m_tableKindsInit[0], 3);
  EXPECT_EQ(code->m_tableOffsetsInit[0], 1u);
  ASSERT_EQ(code->m_tableKinds1.GetSize(), 3);
  // sine is kind 1, sawtooth 2 and triangle 3, in the order of their use outside stage 0.
  const WORD kinds[] = {1, 2, 1};
  const WORD stages[] = {1, 2, 3};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(code->m_tableKinds1[k], kinds[k]);
    EXPECT_EQ(code->m_tableOffsets1[k], 1u);
    EXPECT_EQ(code->m_tableStages1[k], stages[k]);
  }
}

TEST_F(WaveTables, IntDeclaredAsATableKeepsTheTable) {
  auto code = Build("int t=sine; int u=5;");
  ASSERT_TRUE(code);
  auto* t = static_cast<CVarInt*>(code->FindVar("t"));
  // The value is the published address itself, while the kind remembers which table it came from;
  // a plain number has kind 0.
  EXPECT_EQ(t->m_nValue, 0x01234560);
  EXPECT_EQ(t->GetTableKind(), 1);
  EXPECT_EQ(static_cast<CVarInt*>(code->FindVar("u"))->GetTableKind(), 0);
  EXPECT_EQ(code->m_tableKinds1.GetSize(), 0) << "a declaration writes no code";
}

TEST_F(WaveTables, ImmediateAfterATableNameIsPlain) {
  auto code = Build("mov eax,sine; mov ebx,5; and eax,0x10;");
  ASSERT_TRUE(code);
  // The mark for a table applies to its own immediate only: the 5 and the 0x10 after it add no
  // reference.
  EXPECT_EQ(code->m_tableKinds1.GetSize(), 1);
  // Ten digits are the five bytes of the first mov, whose address is not of interest here.
  EXPECT_EQ(StageHex(*code, 1).substr(10), "BB050000002510000000");
}

TEST_F(WaveTables, ReferencesTheStoredFormatCannotHoldAreRefused) {
  // Beyond 65,535 bytes into the stage.
  std::string text;
  for (int i = 0; i < 9363; ++i) text += "movaps xmm0,xmm1;";  // 28,089 bytes
  for (int i = 0; i < 5350; ++i) text += "movaps xmm0,a;";     // 37,450 more
  // 28,089 + 37,450 = 65,539, so the immediate of this mov lies at 65,540, past the largest offset
  // of 65,535.
  text += "mov eax,sine;";
  kn::StageAsmReport report;
  EXPECT_FALSE(Build(text.c_str(), &report));
  EXPECT_EQ(report.status, StageAsmStatus::TableRefLimit);
  // More than 255 in one list.
  text.clear();
  for (int i = 0; i < 256; ++i) text += "mov eax,sine;";
  EXPECT_FALSE(Build(text.c_str(), &report));
  EXPECT_EQ(report.status, StageAsmStatus::TableRefLimit);
  // "mov eax,sine;" has 13 characters, so cutting them leaves 255 references. They now go to the
  // list of stage 0, which has the same limit.
  text = "stage 0;" + text.substr(13);
  EXPECT_TRUE(Build(text.c_str(), &report)) << "255 fit";
}

// ---- stages and labels ----

TEST(StageAssembler, StagesAreVisitedAgainAndAppended) {
  Sizes sizes = Count("stage 0; fld1; stage 1; fsin; stage 0; fld1;");
  EXPECT_TRUE(sizes.report.ok());
  // Both visits to stage 0 add up: 2 + 2 bytes. A stage statement selects where code goes and does
  // not clear what is there.
  EXPECT_EQ(sizes.stage[0], 4);
  EXPECT_EQ(sizes.stage[1], 2);
  auto code = Build("stage 2; fld1; stage 1; fsin; stage 2; fxch; stage 0; fcos;");
  ASSERT_TRUE(code);
  EXPECT_EQ(StageHex(*code, 2), "D9E8D9C9");
  EXPECT_EQ(StageHex(*code, 1), "D9FE");
  EXPECT_EQ(StageHex(*code, 0), "D9FF");
  EXPECT_EQ(StageHex(*code, 3), "");
}

TEST(StageAssembler, BackwardJumpThroughTheSizePassLabels) {
  Sizes sizes = Count("loop: fld x[0]; jnz loop;");
  ASSERT_TRUE(sizes.report.ok());
  ASSERT_EQ(sizes.labelNames.GetSize(), 1);
  EXPECT_EQ(sizes.labelNames[0], "loop");
  EXPECT_EQ(sizes.labelOffsets[0], 0u);
  // fld takes 6 bytes and the jump 6. The jump ends at 12 and loop is at 0, which gives the
  // displacement -12, or F4FFFFFF.
  EXPECT_EQ(sizes.stage[1], 12);
  auto code = Build("loop: fld x[0]; jnz loop;");
  ASSERT_TRUE(code);
  EXPECT_EQ(StageHex(*code, 1), "D98500000000" "0F85F4FFFFFF");
}

TEST(StageAssembler, ForwardJump) {
  // jz at offset 10, its label at 40: 0F 84 18 00 00 00.
  auto code = Build(
      "movaps xmm0,a; fld1; push eax; jz end; movaps xmm0,a; movaps xmm0,a; movaps xmm0,a;"
      "push eax; push eax; push eax; end: pop eax;");
  ASSERT_TRUE(code);
  // Two digits stand for a byte, so byte 10 begins at digit 20 and the 6-byte jump takes 12
  // digits.
  EXPECT_EQ(StageHex(*code, 1).substr(20, 12), "0F8418000000");
  for (const char* jump : {"jnz", "jz", "jg", "jng", "jl", "jnl"}) {
    auto one = Build((std::string(jump) + " next; next:").c_str());
    ASSERT_TRUE(one) << jump;
    // The label directly follows the jump, so each conditional jump must get the distance 0; the
    // first four digits are its opcode.
    EXPECT_EQ(StageHex(*one, 1).substr(4), "00000000") << jump;
  }
}

TEST(StageAssembler, LabelOffsetsAreWithinTheirStageAndBeyond16Bits) {
  std::string text = "stage 2; fld1; stage 3; top:";
  for (int i = 0; i < 10000; ++i) text += "movaps xmm0,a;";  // 70,000 bytes
  text += "jnz top; after:";
  Sizes sizes = Count(text.c_str());
  ASSERT_TRUE(sizes.report.ok());
  // top is at 0 although stage 2 already has code, because offsets start anew in each stage.
  EXPECT_EQ(sizes.labelOffsets[0], 0u);
  EXPECT_EQ(sizes.labelOffsets[1], 70006u);
  auto code = Build(text.c_str());
  ASSERT_TRUE(code);
  // The displacement follows the two opcode bytes at 70,000. The jump ends at 70,006, so it is
  // -70,006, which 16 bits could not hold.
  EXPECT_EQ(static_cast<std::int32_t>(Word(*code, 3, 70002)), -70006);
}

// 20,000 labels, each followed by a jump back to the one before it (the
// first to itself): every jump is 0F 85 and its displacement, -12 (-6 for
// the first), written from the encoding.
TEST(StageAssembler, ManyLabelsAndJumpsGiveTheirBytes) {
  constexpr int kLabels = 20000;
  std::string text = "stage 1;\r\n";
  std::string expected;
  for (int i = 0; i < kLabels; ++i) {
    // Labels take no bytes, so label i lies at i * 6 and the jump after it ends at (i + 1) * 6.
    // Going back to label i - 1 is a distance of -12, whatever i is.
    text += "l" + std::to_string(i) + ":\r\njnz l" + std::to_string(i > 0 ? i - 1 : 0) + ";\r\n";
    expected += i > 0 ? "0F85F4FFFFFF" : "0F85FAFFFFFF";
  }
  auto code = Build(text.c_str());
  ASSERT_TRUE(code);
  EXPECT_EQ(StageHex(*code, 1), expected);
}

// A limit on the code a section takes stops the parse at the statement
// whose code passes it, per-frame stages together and the init stage
// alone; code up to the limit assembles.
TEST(StageAssembler, CodeBeyondTheSectionLimitStopsAtItsStatement) {
  struct Case {
    const char* text;
    // The first number limits stages 1 to 3 together, the second stage 0.
    kn::StageCodeLimit limit;
    int line;  // 0: assembles
  };
  for (const Case& c : {Case{"fld1;\nstage 2;\nfld1;\nstage 3;\nfld1;\n", {6, 0}, 0},
                        Case{"fld1;\nstage 2;\nfld1;\nstage 3;\nfld1;\n", {5, 100}, 5},
                        Case{"stage 0;\nfld1; fld1;\nfld1;\nstage 1;\nfld1;", {100, 4}, 3},
                        Case{"stage 0;\nfld1; fld1;\nfld1;\nstage 1;\nfld1;", {2, 6}, 0},
                        Case{"x: jnz x;\nbogus;\n", {5, 0}, 1}}) {
    SCOPED_TRACE(c.text);
    kn::StageAsmReport report;
    std::unique_ptr<CCode> code(
        kn::AssembleStageCode(c.text, nullptr, 0, kn::EncodingTarget::X64, &report, c.limit));
    if (c.line == 0) {
      EXPECT_TRUE(code) << report.Message().GetString();
      // A text within its limit has no error to check.
      continue;
    }
    EXPECT_FALSE(code);
    EXPECT_EQ(report.status, StageAsmStatus::TooLarge);
    EXPECT_EQ(report.line, c.line);
  }
}

// The size pass counts exactly what the emit pass writes, over random
// mixes of forms, declarations, labels, jumps and stage switches.
TEST(StageAssembler, SizePassMatchesEmitPassOnRandomTexts) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string text;
    // Follows the stage statements written below and starts at 1 like the assembler, so that
    // labels are filed under the stage they land in.
    int stage = 1;
    int labels = 0;
    std::vector<int> labelsOfStage[4];  // jumps reach labels of their own stage
    for (int i = 0; i < 60; ++i) {
      const int pick = static_cast<int>(random() % 10);
      // Bound to the stage at the start of this step; a step that switches the stage does not use
      // it again.
      const std::vector<int>& reachable = labelsOfStage[stage];
      if (pick < 6) {
        // A form row; the rows with labels are left out, as the labels
        // and jumps of the text are made here.
        const char* row;
        // Draws again until the row has no colon. A repeated "top:" or "next:" would define the
        // same label more than once in one text.
        do row = kForms[random() % std::size(kForms)].text;
        while (std::strchr(row, ':'));
        text += row;
      } else if (pick == 6) {
        stage = static_cast<int>(random() % 4);
        text += "stage " + std::to_string(stage) + ";";
      } else if (pick == 7) {
        labelsOfStage[stage].push_back(labels);
        // The counter runs through all stages, so a label name is used once in a text.
        text += "L" + std::to_string(labels++) + ":";
      } else if (pick == 8 && !reachable.empty()) {
        // Picks a label already written in this stage, so these jumps go backwards and are never
        // undefined.
        text += "jg L" + std::to_string(reachable[random() % reachable.size()]) + ";";
      } else {
        // Also taken when a jump was drawn but the stage has no label yet. The step number keeps
        // the variable names apart.
        text += "float v" + std::to_string(i) + "[2]=rand(1,2);";
      }
      text += random() % 2 ? "\r\n" : " ";
    }
    Sizes sizes = Count(text.c_str());
    ASSERT_TRUE(sizes.report.ok()) << sizes.report.Message();
    kn::StageAsmReport report;
    auto code = Build(text.c_str(), &report);
    ASSERT_TRUE(code) << report.Message();
    for (int s = 0; s < 4; ++s) EXPECT_EQ(code->GetStageLength(s), sizes.stage[s]) << text;
  }
}

// ---- faults that are errors now ----

TEST(StageAssembler, ArraySizeOutOfRangeIsRefused) {
  // 1,048,576 is the largest count accepted, so 1,048,577 is the first one refused above it, and 0
  // the first one below. The size pass reports the same status.
  for (const char* text : {"float a[-5];", "float a[0];", "float a[1048577];", "float a[2147483647]=1;"}) {
    kn::StageAsmReport report;
    EXPECT_FALSE(Build(text, &report)) << text;
    EXPECT_EQ(report.status, StageAsmStatus::BadArraySize) << text;
    EXPECT_EQ(Count(text).report.status, StageAsmStatus::BadArraySize) << text;
  }
  EXPECT_TRUE(Build("float a[1048576];"));
}

TEST(StageAssembler, StatementThatMatchesNoFormIsReportedWithItsLine) {
  const char* text = "movaps xmm0,a;\r\n// fine\r\nfld1; bogus x;\r\nfsin;";
  kn::StageAsmReport report;
  EXPECT_FALSE(Build(text, &report));
  EXPECT_EQ(report.status, StageAsmStatus::NoStatement);
  // The comment line counts as a line, although it holds no statement.
  EXPECT_EQ(report.line, 3);
  EXPECT_EQ(report.lineText, "fld1; bogus x;");
  EXPECT_EQ(report.Message(), "line 3: no statement matches: fld1; bogus x;");

  // Driving the passes directly: the code object is marked failed.
  Sizes sizes = Count(text);
  EXPECT_FALSE(sizes.report.ok());
  // movaps and fld1 on the way to the error make 7 + 2 bytes.
  EXPECT_EQ(sizes.stage[1], 9) << "what was counted before the error";
  // The four numbers size stages 0 to 3, so 64 bytes are for stage 1, where this text puts its
  // code.
  CCode code(nullptr, 0, 64, 0, 0);
  // Runs the emit pass in spite of the failed count, to show that it finds the error by itself and
  // leaves its message in the code object.
  EXPECT_FALSE(ParseAssCode(text, &code, &sizes.labelNames, &sizes.labelOffsets).ok());
  EXPECT_TRUE(code.HasFailed());
  EXPECT_EQ(code.GetFailure(), report.Message());
}

// A zero byte does not end the text early: both passes report it as no
// statement, on its own line.
TEST(StageAssembler, ZeroByteInsideTheTextIsNoStatement) {
  struct Case {
    std::string text;
    int line;
  };
  // The explicit lengths matter: a std::string made from the literal alone would stop at the zero
  // byte.
  const Case cases[] = {
      {std::string("fld1;\0fsin;", 11), 1},
      {std::string("fld1;\r\n\0", 8), 2},
      {std::string("fld1;\r\nfsin;\r\nfld x\0;", 21), 3},
  };
  for (const Case& c : cases) {
    const CString text(c.text.data(), static_cast<int>(c.text.size()));
    // Guards the premise of the test, that the CString holds the zero byte and what follows it.
    ASSERT_EQ(text.GetLength(), static_cast<int>(c.text.size()));
    kn::StageAsmReport report;
    EXPECT_EQ(kn::AssembleStageCode(text, nullptr, 0, EncodingTarget::X64, &report), nullptr);
    EXPECT_EQ(report.status, StageAsmStatus::NoStatement) << c.line;
    EXPECT_EQ(report.line, c.line);
    int sizes[4] = {0, 0, 0, 0};
    CStringArray names;
    CDWordArray offsets;
    EXPECT_EQ(ParseAssCodeSize(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], names, offsets).status,
              StageAsmStatus::NoStatement)
        << c.line;
  }
}

TEST(StageAssembler, JumpToAnUndefinedLabelIsAnError) {
  // A label may come later in the text, so the size pass lets the jump through and the emit pass,
  // which has the full label list, refuses it.
  EXPECT_TRUE(Count("jz nowhere; fld1;").report.ok()) << "the size pass cannot know";
  kn::StageAsmReport report;
  EXPECT_FALSE(Build("fld1;\njz nowhere; fld1;", &report));
  EXPECT_EQ(report.status, StageAsmStatus::UndefinedLabel);
  EXPECT_EQ(report.line, 2);
  // A label whose text holds a blank before the ":" keeps it in its name.
  EXPECT_FALSE(Build("end :\njz end;", &report));
  EXPECT_EQ(report.status, StageAsmStatus::UndefinedLabel);
  EXPECT_TRUE(Build("end:\njz end;"));
}

TEST(StageAssembler, JumpToALabelOfAnotherStageIsAnError) {
  kn::StageAsmReport report;
  // The displacement is relative within one stage's code, so a label in stage 1 cannot be reached
  // from stage 2.
  EXPECT_FALSE(Build("top: fld1; stage 2; fsin;\njnz top;", &report));
  EXPECT_EQ(report.status, StageAsmStatus::LabelInOtherStage);
  EXPECT_EQ(report.line, 2);
  EXPECT_TRUE(Build("stage 2; top: fld1; stage 1; fsin; stage 2; jnz top;")) << "its own stage, visited again";
}

TEST(StageAssembler, StageNumberOutsideZeroToThreeIsAnError) {
  // "-1" is read as a number and then refused for its value, hence BadStage and not NoStatement.
  for (const char* text : {"stage 4; fld1;", "stage -1;"}) {
    kn::StageAsmReport report;
    EXPECT_FALSE(Build(text, &report)) << text;
    EXPECT_EQ(report.status, StageAsmStatus::BadStage) << text;
  }
}

TEST(StageAssembler, CodeBeyondTheBufferIsRefusedNotWritten) {
  CCode code(nullptr, 0, 6, 0, 0);  // room for 7 bytes
  // The text has no jumps, so no label lists are passed. movaps fills the 7 bytes, and fld1 would
  // need two more.
  const kn::StageAsmReport report = ParseAssCode("movaps xmm0,a; fld1;", &code, nullptr, nullptr);
  EXPECT_EQ(report.status, StageAsmStatus::Overflow);
  // The instruction that does not fit is left out whole, and the one before it stays.
  EXPECT_EQ(code.GetStageLength(1), 7);
  EXPECT_TRUE(code.HasFailed());
}

}  // namespace

namespace {

// The compile parses its text once and hands what it read to the size and
// the emit pass: it gives what the two passes give from parses of their
// own, the report of a refused text included.
struct TwoPassResult {
  kn::StageAsmReport report;
  std::unique_ptr<CCode> code;
};
TwoPassResult TwoPasses(const std::string& text) {
  TwoPassResult result;
  Sizes sizes = Count(text.c_str());
  result.report = sizes.report;
  // Without valid counts there is nothing to size a code object with, so code stays null here.
  if (!result.report.ok()) return result;
  result.code = std::make_unique<CCode>(nullptr, sizes.stage[0], sizes.stage[1], sizes.stage[2], sizes.stage[3]);
  result.report = ParseAssCode(text.c_str(), result.code.get(), &sizes.labelNames, &sizes.labelOffsets);
  return result;
}

void ExpectSameAsTwoPasses(const std::string& text) {
  const TwoPassResult expected = TwoPasses(text);
  kn::StageAsmReport report;
  const auto code = Build(text.c_str(), &report);
  EXPECT_EQ(report.status, expected.report.status) << text;
  EXPECT_EQ(report.line, expected.report.line) << text;
  // Compares with the expected report, because the two-pass pointer may be set for a refused text.
  // A mismatch leaves this helper, not the calling test.
  ASSERT_EQ(code != nullptr, expected.report.ok()) << text;
  if (!code) return;
  for (int s = 0; s < 4; ++s) EXPECT_EQ(StageHex(*code, s), StageHex(*expected.code, s)) << text;
  // Compares what both objects print as text, beyond the raw stage bytes above.
  EXPECT_EQ(code->DumpText(), expected.code->DumpText()) << text;
  EXPECT_EQ(code->m_tableOffsets1.GetSize(), expected.code->m_tableOffsets1.GetSize()) << text;
}

TEST(StageAssembler, TheCompileMatchesTheTwoPassesItReplays) {
  // The first five are refused for different reasons: an undefined label, a label of another
  // stage, a bad stage, no statement and an array size of 0.
  for (const char* text : {"fld1;\njz nowhere; fld1;", "top: fld1; stage 2; fsin;\njnz top;", "stage 4; fld1;",
                           "movaps xmm0,a;\r\nfld1; bogus x;", "float a[0];", "L: jnz L; stage 0; M: jz M; jg L;",
                           "streamin x; float w[4]=rand(0,1); int t=sine; movaps xmm0,x; fld w[3]; mov eax,t;"}) {
    ExpectSameAsTwoPasses(text);
  }
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // The count is drawn once and may be 0, so the empty text occurs too.
    for (int i = static_cast<int>(random() % 30); i > 0; --i) {
      const int pick = static_cast<int>(random() % 8);
      if (pick < 5) {
        text += kForms[random() % std::size(kForms)].text;
      } else if (pick == 5) {
        // The values 0 to 4 include the invalid stage 4, so some of the texts are refused on
        // purpose.
        text += "stage " + std::to_string(random() % 5) + ";";
      } else if (pick == 6) {
        // With four names for labels and jumps, repeated labels, missing ones and labels of other
        // stages come up often, and both ways must treat them alike.
        text += "L" + std::to_string(random() % 4) + ":";
      } else {
        text += "jnz L" + std::to_string(random() % 4) + ";";
      }
      text += random() % 2 ? "\r\n" : " ";
    }
    ExpectSameAsTwoPasses(text);
  }
}

// Texts made of random pieces of statements either assemble, with the
// size pass's counts, or are refused by both passes alike.
TEST(StageAssembler, RandomPiecesAssembleOrFailCleanly) {
  const char* const pieces[] = {"movaps", "mov", "fld", "fstp", " ", "xmm", "1", "9", ",", ";", ":", "[", "]",
                                "eax", "ebx", "x", "st(", ")", "float", "int", "=", "0x", "sine", "stage", "//",
                                "/*", "*/", "\n", "-", "rand(", "jnz", "L", "and", "0.5"};
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 12); n > 0; --n) text += pieces[random() % std::size(pieces)];
    Sizes sizes = Count(text.c_str());
    kn::StageAsmReport report;
    auto code = Build(text.c_str(), &report);
    // What the size pass refuses, the compile must refuse with the same status.
    if (!sizes.report.ok()) {
      EXPECT_FALSE(code) << text;
      EXPECT_EQ(report.status, sizes.report.status) << text;
    } else if (code) {
      for (int s = 0; s < 4; ++s) EXPECT_EQ(code->GetStageLength(s), sizes.stage[s]) << text;
    }
  }
}

}  // namespace
