/*
 * Checks the section assembler's text-to-bytes behaviour against hex strings, for the listing
 * encoding and for the x64 encoding. Golden tables drive the form tests: a row's text goes through
 * Assemble into a 256-byte buffer, and the appended bytes, the size query and the matched form
 * number are compared with the row. The other tests take up the rules around the forms: name
 * lookup, exact spelling, capacity, error reports, jump distances and calls from two threads.
 * Published wave-table addresses outlive the call that sets them, so the test that publishes one
 * puts it back to 0.
 */
#include "asm/section_assembler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "asm/wave_table_addresses.h"

namespace {

using kn::AssembleStatus;
using kn::EncodingTarget;

// Two digits make one byte, so "03C3" gives 0x03, 0xC3 and an empty string gives an empty vector.
// A last digit without a partner is dropped by the i + 1 bound, so the rows need an even number of
// digits.
std::vector<BYTE> Hex(const std::string& hex) {
  std::vector<BYTE> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A name table like the callers': "mono" at 64, "x" at 32, "in0" at 0.
struct NameTable {
  // names and values are parallel: entry i of one belongs to entry i of the other, and both are
  // handed to Assemble by address.
  CStringArray names;
  std::vector<std::int32_t> values;
  NameTable() {
    // The first element fixes the pair type for the braced ones after it. The second "mono" is a
    // trap: a lookup that took the last match would encode 999 (E7030000) where the rows expect 64
    // (40000000).
    for (auto [name, value] : {std::pair{"mono", 64}, {"x", 32}, {"in0", 0}, {"mono", 999}}) {
      names.Add(name);
      values.push_back(value);
    }
  }
};

// A refused text leaves the length at 0, so bytes is then empty and only the report tells it from
// a statement without bytes.
struct Assembled {
  kn::AssembleReport report;
  std::vector<BYTE> bytes;
};

// A null table selects the default names. The text has to encode to at most 256 bytes, as a longer
// one comes back as Overflow with no bytes.
Assembled AssembleText(const char* text, EncodingTarget target, const NameTable* table = nullptr) {
  // Built on the first call and then shared. The language makes other threads wait while one
  // initialises a local static, which matters because the thread test enters here from two threads
  // at once.
  static const NameTable defaultTable;
  if (!table) table = &defaultTable;
  std::vector<BYTE> buffer(256, 0xAA);
  std::uint32_t length = 0;
  Assembled a;
  a.report = Assemble(text, &table->names, &table->values, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                      length, target);
  // Copies just what was appended, so the 0xAA filler never reaches a comparison.
  a.bytes.assign(buffer.begin(), buffer.begin() + length);
  return a;
}

// One line per instruction form, in the order the forms are tried.
struct FormCase {
  // Expected result of MatchedSectionForm. Numbering starts at 1, because 0 is the answer for no
  // match.
  int form;
  const char* text;
  const char* listing;  // the classic bytes
  const char* x64;      // the execution bytes where they differ, else null
};

// Lanes are four bytes wide, so mono[2] is 64 + 2 * 4 = 72 and shows as 48000000 in little-endian
// order. Immediates of one byte keep the low eight bits: shl eax,300 encodes 300 - 256 = 44, or
// 2C. The dec rows need a second string because the bytes 48 to 4F are REX prefixes in 64-bit
// mode, where dec takes the two-byte FF form. table_saw expects 0, so no test may leave an address
// published for it.
const FormCase kForms[] = {
    {1, "add eax,ebx;", "03C3", nullptr},
    {2, "add esi,eax;", "03F0", nullptr},
    {3, "addps xmm1,xmm2;", "0F58CA", nullptr},
    {4, "addps xmm1 , mono ;", "0F588D40000000", nullptr},
    {5, "add eax,table_saw;", "0500000000", nullptr},
    {6, "add eax,mono[2];", "038548000000", nullptr},
    {7, "andps xmm0,xmm7;", "0F54C7", nullptr},
    {8, "andps xmm3,mono;", "0F549D40000000", nullptr},
    {9, "and dword ptr[eax+16],-2;", "81A010000000FEFFFFFF", nullptr},
    {10, "and eax,255;", "25FF000000", nullptr},
    {11, "call edi;", "FFD7", nullptr},
    {12, "call esi;", "FFD6", nullptr},
    {13, "cmp eax,-1;", "3DFFFFFFFF", nullptr},
    {14, "cmp ebx,7;", "81FB07000000", nullptr},
    {15, "cmpps xmm3,x,1;", "0FC29D2000000001", nullptr},
    {16, "dec eax;", "48", "FFC8"},
    {17, "dec ebx;", "4B", "FFCB"},
    {18, "divps xmm7,xmm0;", "0F5EF8", nullptr},
    {19, "fadd mono[1];", "D88544000000", nullptr},
    {20, "fild mono[0];", "DB8540000000", nullptr},
    {21, "fld [ eax ] ;", "D900", nullptr},
    {22, "fld mono[3];", "D9854C000000", nullptr},
    {23, "fst  mono[0];", "D99540000000", nullptr},
    {24, "fstp mono[3];", "D99D4C000000", nullptr},
    {25, "fistp mono[1];", "DB9D44000000", nullptr},
    {26, "inc [eax];", "FF00", nullptr},
    {27, "jnz -20;", "0F85ECFFFFFF", nullptr},
    {28, "jz 0;", "0F8400000000", nullptr},
    {29, "jg 12;", "0F8F0C000000", nullptr},
    {30, "jl 12;", "0F8C0C000000", nullptr},
    {31, "maxps xmm2,mono;", "0F5F9540000000", nullptr},
    {32, "minps xmm4,mono;", "0F5DA540000000", nullptr},
    {33, "mov eax,mono[1];", "8B8544000000", nullptr},
    {34, "mov mono[2],eax;", "898548000000", nullptr},
    {35, "mov ebx,eax;", "8BD8", nullptr},
    {36, "mov edi,dword ptr [ebp + eax*4 + 16];", "8BBC8510000000", nullptr},
    {37, "movaps dword ptr [ebp + eax*4 +0],xmm0;", "0F29848500000000", nullptr},
    {38, "movaps xmm1,xmm2;", "0F28CA", nullptr},
    {39, "movaps dword ptr[esi+16],xmm1;", "0F298E10000000", nullptr},
    {40, "movaps xmm2,mono;", "0F289540000000", nullptr},
    {41, "movaps mono,xmm5;", "0F29AD40000000", nullptr},
    {42, "mov eax,[eax];", "8B00", nullptr},
    {43, "mov eax,-5;", "B8FBFFFFFF", nullptr},
    {44, "mov ebp,4096;", "BD00100000", nullptr},
    {45, "mov edi,eax;", "8BF8", nullptr},
    {46, "mov edi,1;", "BF01000000", nullptr},
    {47, "mov esi,2;", "BE02000000", nullptr},
    {48, "mov ebp,eax;", "8BE8", nullptr},
    {49, "mov ebp,edi;", "8BEF", nullptr},
    {50, "mov ebp,esi;", "8BEE", nullptr},
    {51, "mulps xmm0,xmm1;", "0F59C1", nullptr},
    {52, "mulps xmm6,mono;", "0F59B540000000", nullptr},
    {53, "push ebp;", "55", nullptr},
    {54, "push esi;", "56", nullptr},
    {55, "push eax;", "50", nullptr},
    {56, "push ebx;", "53", nullptr},
    {57, "pop ebp;", "5D", nullptr},
    {58, "pop esi;", "5E", nullptr},
    {59, "pop eax;", "58", nullptr},
    {60, "pop ebx;", "5B", nullptr},
    {61, "rcpps xmm1,xmm1;", "0F53C9", nullptr},
    {62, "ret;", "C3", nullptr},
    {63, "shl eax,300;", "C1E02C", nullptr},
    {64, "shl mono[1],3;", "C1A54400000003", nullptr},
    {65, "subps xmm2,xmm3;", "0F5CD3", nullptr},
    {66, "subps xmm2,mono;", "0F5C9540000000", nullptr},
    {67, "xorps xmm0,xmm0;", "0F57C0", nullptr},
    {68, "float gain=0.5;", "", nullptr},
};

TEST(SectionAssembler, EveryFormInBothTargets) {
  for (const FormCase& c : kForms) {
    for (EncodingTarget target : {EncodingTarget::Listing, EncodingTarget::X64}) {
      SCOPED_TRACE(testing::Message() << "form " << c.form << " «" << c.text << "» target "
                                      << (target == EncodingTarget::X64 ? "x64" : "listing"));
      // The x64 string counts only for the x64 target and only where the row has one; otherwise
      // both targets must give the listing bytes.
      const std::vector<BYTE> expected = Hex(target == EncodingTarget::X64 && c.x64 ? c.x64 : c.listing);
      const Assembled a = AssembleText(c.text, target);
      // ASSERT leaves the whole test at the first refused row, so later rows go unchecked until
      // that one is mended.
      ASSERT_TRUE(a.report.ok()) << a.report.Message().GetString();
      EXPECT_EQ(a.bytes, expected);
      // The form number takes no target, hence the same answer in both rounds.
      EXPECT_EQ(kn::MatchedSectionForm(c.text), c.form);
      EXPECT_EQ(GetAssembledSize(c.text, target), static_cast<std::int32_t>(expected.size()));
    }
  }
}

// Every form of the language has a golden row above.
TEST(SectionAssembler, EveryFormHasAGoldenRow) {
  // One slot more than there are forms lets the form number index directly; slot 0 stays unused.
  std::vector<bool> covered(kn::kSectionFormCount + 1, false);
  for (const FormCase& c : kForms) {
    // Both bounds have to hold before the number is used as an index below.
    ASSERT_GE(c.form, 1);
    ASSERT_LE(c.form, kn::kSectionFormCount);
    covered[static_cast<std::size_t>(c.form)] = true;
  }
  for (int form = 1; form <= kn::kSectionFormCount; ++form) EXPECT_TRUE(covered[form]) << "form " << form;
  // One bad statement spoils the whole text, even after a good "ret;".
  EXPECT_EQ(kn::MatchedSectionForm("ret; nonsense;"), 0);
  EXPECT_EQ(kn::MatchedSectionForm(""), 0);
  EXPECT_EQ(kn::MatchedSectionForm("ret; push eax;"), 55) << "the last statement's form";
}

// The generator forms: the same bytes in both targets.
const FormCase kGeneratorForms[] = {
    {69, "addps xmm1,xmm9;", "410F58C9", nullptr},
    {70, "addps xmm15,xmm0;", "440F58F8", nullptr},
    {71, "andps xmm2,xmm12;", "410F54D4", nullptr},
    {72, "cmpps xmm2,xmm8,5;", "410FC2D005", nullptr},
    {73, "divps xmm7,xmm10;", "410F5EFA", nullptr},
    {74, "maxps xmm0,xmm11;", "410F5FC3", nullptr},
    {75, "minps xmm3,xmm13;", "410F5DDD", nullptr},
    {76, "mov edi,dword ptr [ebp + ebx*4 + 16];", "8BBC9D10000000", nullptr},
    {77, "movaps xmm7,xmm8;", "410F28F8", nullptr},
    {78, "movaps xmm14,x;", "440F28B520000000", nullptr},
    {79, "movaps mono,xmm15;", "440F29BD40000000", nullptr},
    {80, "mulps xmm5,xmm14;", "410F59EE", nullptr},
    {81, "orps xmm6,xmm9;", "410F56F1", nullptr},
    {82, "subps xmm1,xmm15;", "410F5CCF", nullptr},
    {83, "xorps xmm15,xmm15;", "450F57FF", nullptr},
    {84, "mov r8d,-1250000;", "41B830EDECFF", nullptr},
    {85, "mov edi,dword ptr [r8 + ebx*4 + 4294967292];", "418BBC98FCFFFFFF", nullptr},
    {86, "mov ebp,dword ptr [r8 + ebx*8 + 16];", "418BACD810000000", nullptr},
};

// Differs from AssembleText in the last argument, which adds the generator forms, and in having no
// choice of name table.
Assembled AssembleGenerated(const char* text, EncodingTarget target) {
  static const NameTable table;
  std::vector<BYTE> buffer(256, 0xAA);
  std::uint32_t length = 0;
  Assembled a;
  a.report = Assemble(text, &table.names, &table.values, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                      length, target, kn::SectionForms::Generator);
  a.bytes.assign(buffer.begin(), buffer.begin() + length);
  return a;
}

// The prefix byte carries the fourth register bit. In 410F58C9 it extends the second register
// (xmm9), in 440F58F8 the first (xmm15), and in 450F57FF both. The displacement 4294967292 is -4
// read as 32 bits, hence FCFFFFFF.
TEST(SectionAssembler, EveryGeneratorFormHasAGoldenRow) {
  std::vector<bool> covered(kn::kGeneratorFormCount + 1, false);
  for (const FormCase& c : kGeneratorForms) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " «" << c.text << "»");
    ASSERT_GT(c.form, kn::kSectionFormCount);
    ASSERT_LE(c.form, kn::kSectionFormCount + kn::kGeneratorFormCount);
    // Generator numbers continue after the language's own, so with 68 of those, form 69 lands in
    // slot 1.
    covered[static_cast<std::size_t>(c.form - kn::kSectionFormCount)] = true;
    for (EncodingTarget target : {EncodingTarget::Listing, EncodingTarget::X64}) {
      const Assembled a = AssembleGenerated(c.text, target);
      ASSERT_TRUE(a.report.ok()) << a.report.Message().GetString();
      EXPECT_EQ(a.bytes, Hex(c.listing));
      EXPECT_EQ(GetAssembledSize(c.text, target, nullptr, kn::SectionForms::Generator),
                static_cast<std::int32_t>(a.bytes.size()));
    }
    EXPECT_EQ(kn::MatchedSectionForm(c.text, kn::SectionForms::Generator), c.form);
  }
  for (int k = 1; k <= kn::kGeneratorFormCount; ++k) EXPECT_TRUE(covered[k]) << "form " << kn::kSectionFormCount + k;
}

// A text of the language never reaches a generator form: xmm8 to xmm15 are
// no registers there (where a name may stand, "xmm9" is a name, as it always
// was), and the load indexed by ebx stays the statement without bytes that it
// always was.
TEST(SectionAssembler, TextsCannotUseTheGeneratorForms) {
  for (const FormCase& c : kGeneratorForms) {
    SCOPED_TRACE(c.text);
    const Assembled a = AssembleText(c.text, EncodingTarget::X64);
    // A text that is refused has no bytes and passes this check too; the lines after the loop tell
    // refusal from a different reading.
    EXPECT_NE(a.bytes, Hex(c.listing));
    EXPECT_NE(kn::MatchedSectionForm(c.text), c.form);
  }
  // xorps has no form with a name operand, so "xmm15" cannot be read as a name and nothing
  // matches.
  EXPECT_EQ(AssembleText("xorps xmm15,xmm15;", EncodingTarget::X64).report.status, AssembleStatus::NoStatement);
  // Here "xmm9" is looked up as a name, is missing from the table and gives -1, which fills the
  // displacement with FF.
  EXPECT_EQ(AssembleText("addps xmm1,xmm9;", EncodingTarget::X64).bytes, Hex("0F588DFFFFFFFF"));
  // The language's form 36 still claims this text, though it emits nothing for ebx.
  EXPECT_EQ(kn::MatchedSectionForm("mov edi,dword ptr [ebp + ebx*4 + 16];"), 36);
  // The language's own forms stay what they were among the generator forms.
  EXPECT_EQ(AssembleGenerated("addps xmm1,xmm2; mov edi,dword ptr [ebp+eax*4+16];", EncodingTarget::X64).bytes,
            Hex("0F58CA8BBC8510000000"));
}

TEST(SectionAssembler, TableOperandTakesTheAddressAtAssemblyTime) {
  kn::PublishWaveTable(kn::WaveTable::Sine, 0x12345678);
  // Opcode 05 is followed by the address in little-endian order, so 0x12345678 reads 78563412.
  EXPECT_EQ(AssembleText("add eax,table_sine;", EncodingTarget::X64).bytes, Hex("0578563412"));
  // Clears the shared address for later tests, and the next line shows that a new assembly picks
  // up the change.
  kn::PublishWaveTable(kn::WaveTable::Sine, 0);
  EXPECT_EQ(AssembleText("add eax,table_sine;", EncodingTarget::X64).bytes, Hex("0500000000"));
}

TEST(SectionAssembler, IndexedForms) {
  // The load emits only for edi, ebp, eax; other words make a statement
  // without bytes. A scale other than 1, 2, 4 or 8 encodes as 1.
  EXPECT_EQ(AssembleText("mov esi,dword ptr[ebp+eax*4+0];ret;", EncodingTarget::Listing).bytes, Hex("C3"));
  // 0 means accepted without bytes, while a refused text would give -1.
  EXPECT_EQ(GetAssembledSize("mov edi,dword ptr[ebp+ebx*4+0];", EncodingTarget::Listing), 0);
  // The third byte holds the scale in its top two bits: 45 for 2, 85 for 4, C5 for 8 and 05 for 1.
  EXPECT_EQ(AssembleText("mov edi,dword ptr[ebp+eax*2+1];", EncodingTarget::Listing).bytes, Hex("8BBC4501000000"));
  EXPECT_EQ(AssembleText("mov edi,dword ptr[ebp+eax*8+1];", EncodingTarget::Listing).bytes, Hex("8BBCC501000000"));
  EXPECT_EQ(AssembleText("mov edi,dword ptr[ebp+eax*1+1];", EncodingTarget::Listing).bytes, Hex("8BBC0501000000"));
  EXPECT_EQ(AssembleText("movaps dword ptr [ebp + eax*3 +0],xmm0;", EncodingTarget::Listing).bytes, Hex("0F29840500000000"));
}

TEST(SectionAssembler, FixedWordsAreExact) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"add eax,ebx;", true},
      {"add eax, ebx;", false},  // no blank inside a fixed word
      {"add eax,ebx ;", true},   // the semicolon is a token of its own here
      {"dec eax ;", false},      // ... but part of the fixed word here
      {"call eax;", false},
      {"fst mono[0];", true},
      {"fst  \n mono[0];", true},  // white space may follow "fst "
      {"fst\tmono[0];", false},    // the fixed word ends in a blank
      {"fld mono[4];", false},     // lanes are 0 to 3
      {"RET;", false},             // case-sensitive
      {"movaps xmm8,mono;", false},
      {"addps xmm1,;", true},  // an empty name is a name
      {"mov eax,mono [ 1 ] ;", true},
      {"mov eax,mo no[1];", false},  // no blank inside a name
      {"movaps dword ptr [esi+16],xmm1;", false},
      {"float gain=0.5;float g2 = -1.5e3 ;", true},
      {"float gain=;", false},
      {"jnz 2147483648;", false},  // outside the signed 32-bit range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AssembleText(c.text, EncodingTarget::Listing).report.ok(), c.accepted);
    // Statements without bytes, such as the float ones, are accepted with a size of 0, so the test
    // is >= 0 and not > 0.
    EXPECT_EQ(GetAssembledSize(c.text, EncodingTarget::Listing) >= 0, c.accepted);
  }
}

TEST(SectionAssembler, NameTable) {
  // A missing name gives -1; the first entry of a name wins; without a table
  // every name gives -1.
  EXPECT_EQ(AssembleText("fld nothere[0];", EncodingTarget::Listing).bytes, Hex("D985FFFFFFFF"));
  EXPECT_EQ(AssembleText("fld mono[0];", EncodingTarget::Listing).bytes, Hex("D98540000000"));
  EXPECT_EQ(AssembleText("mov eax,in0[0];", EncodingTarget::Listing).bytes, Hex("8B8500000000"));
  BYTE code[8];
  std::uint32_t length = 0;
  ASSERT_TRUE(Assemble("fld mono[1];", nullptr, nullptr, code, sizeof code, length, EncodingTarget::Listing).ok());
  // Lane 1 is added to the -1 of the unknown name: -1 + 4 = 3.
  EXPECT_EQ(std::vector<BYTE>(code, code + length), Hex("D98503000000"));
  // A names array longer than its values: the unmatched entries give -1.
  NameTable shortValues;
  // Leaves the value of "mono" alone; "x" at index 1 still has its name but no value.
  shortValues.values.resize(1);
  EXPECT_EQ(AssembleText("fld x[0];", EncodingTarget::Listing, &shortValues).bytes, Hex("D985FFFFFFFF"));
}

TEST(SectionAssembler, AppendsAtTheLength) {
  std::vector<BYTE> code(16, 0xAA);
  std::uint32_t length = 10;
  ASSERT_TRUE(Assemble("push ebp;mov ebp,edi;", nullptr, nullptr, code.data(), 16, length, EncodingTarget::X64).ok());
  EXPECT_EQ(length, 13u);
  // The window takes one byte on each side of the three new ones, so a write before offset 10 or
  // past 12 would show as a changed AA.
  EXPECT_EQ(std::vector<BYTE>(code.begin() + 9, code.begin() + 14), Hex("AA558BEFAA"));

  for (const char* empty : {"", " \t\r\n "}) {
    // White space is a valid text of zero statements: success, with the length untouched.
    length = 5;
    EXPECT_TRUE(Assemble(empty, nullptr, nullptr, code.data(), 16, length, EncodingTarget::X64).ok());
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(GetAssembledSize(empty, EncodingTarget::X64), 0);
  }
}

TEST(SectionAssembler, TextThatIsNoStatementIsReportedAndNothingIsWritten) {
  std::vector<BYTE> code(32, 0xAA);
  std::uint32_t length = 4;
  const kn::AssembleReport report =
      Assemble("push ebp;\r\nmov ebp,edi;\r\n  pop ebp; bogus here;\r\nret;", nullptr, nullptr, code.data(), 32, length,
               EncodingTarget::X64);
  EXPECT_EQ(report.status, AssembleStatus::NoStatement);
  EXPECT_EQ(report.line, 3);
  // The reported line keeps its leading blanks and the good statement before the bad one, but not
  // its line end.
  EXPECT_EQ(report.lineText, "  pop ebp; bogus here;");
  // The two good lines before the error leave no bytes behind either: the text is written whole or
  // not at all.
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(code, std::vector<BYTE>(32, 0xAA));
  EXPECT_NE(report.Message().Find("line 3"), -1);

  kn::AssembleReport sizeReport;
  EXPECT_EQ(GetAssembledSize("ret;\nret;x", EncodingTarget::Listing, &sizeReport), -1);
  EXPECT_EQ(sizeReport.line, 2);
  EXPECT_EQ(sizeReport.lineText, "ret;x");
}

TEST(SectionAssembler, CapacityIsCheckedBeforeWriting) {
  std::vector<BYTE> code(8, 0xAA);
  std::uint32_t length = 2;
  // Seven bytes do not fit the six left.
  kn::AssembleReport report =
      Assemble("movaps xmm2,mono;", nullptr, nullptr, code.data(), 8, length, EncodingTarget::X64);
  EXPECT_EQ(report.status, AssembleStatus::Overflow);
  // size reports what the text needs, not what was free.
  EXPECT_EQ(report.size, 7u);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(code, std::vector<BYTE>(8, 0xAA));
  // A length already past the capacity.
  length = 9;
  EXPECT_EQ(Assemble("", nullptr, nullptr, code.data(), 8, length, EncodingTarget::X64).status,
            AssembleStatus::Overflow);
  // Exactly full is fine.
  length = 1;
  // 1 + 7 = 8 fills the buffer to its last byte, which is the border between success and Overflow.
  EXPECT_TRUE(Assemble("movaps xmm2,mono;", nullptr, nullptr, code.data(), 8, length, EncodingTarget::X64).ok());
  EXPECT_EQ(length, 8u);
}

TEST(SectionAssembler, SizeQueryCountsLargeTextsWithoutALimit) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "movaps xmm2,mono;dec ebx;";
  // The movaps takes 7 bytes and the dec 1, or 2 for x64, which makes 8 or 9 for each repetition.
  EXPECT_EQ(GetAssembledSize(text.c_str(), EncodingTarget::Listing), 3000 * 8);
  EXPECT_EQ(GetAssembledSize(text.c_str(), EncodingTarget::X64), 3000 * 9);
}

TEST(SectionAssembler, SizeQueryMatchesTheCodeOverRandomMixes) {
  // Statements of every form glued with random white space: the size query
  // counts what Assemble writes, in each target, and the targets differ by
  // one byte per single-byte dec.
  std::mt19937 random(12345);
  // The empty entry joins two statements directly, so the semicolon alone has to separate them.
  const char* blanks[] = {"", " ", "\r\n", "\t "};
  for (int round = 0; round < 40; ++round) {
    std::string text;
    int decs = 0;
    std::size_t listingBytes = 0;
    for (int i = 0; i < 30; ++i) {
      const FormCase& c = kForms[random() % std::size(kForms)];
      text += c.text;
      text += blanks[random() % std::size(blanks)];
      // Only the dec rows carry an x64 string, and theirs is one byte longer, so this counts the
      // expected difference.
      decs += c.x64 != nullptr;
      listingBytes += Hex(c.listing).size();
    }
    SCOPED_TRACE(text);
    const std::int32_t listing = GetAssembledSize(text.c_str(), EncodingTarget::Listing);
    const std::int32_t x64 = GetAssembledSize(text.c_str(), EncodingTarget::X64);
    EXPECT_EQ(listing, static_cast<std::int32_t>(listingBytes));
    EXPECT_EQ(x64, listing + decs);
    // AssembleText has 256 bytes to write to; raising the number of statements in a round needs a
    // larger buffer there.
    EXPECT_EQ(AssembleText(text.c_str(), EncodingTarget::Listing).bytes.size(), static_cast<std::size_t>(listing));
    EXPECT_EQ(AssembleText(text.c_str(), EncodingTarget::X64).bytes.size(), static_cast<std::size_t>(x64));
  }
}

TEST(SectionAssembler, JumpDisplacementsFromTheSizeQuery) {
  // A backward jump to the start of a body of D bytes takes -(D + 6), in
  // either target (dec ebx differs in size).
  const char* body = "fld mono[0];fadd x[0];fstp mono[0];dec ebx;";
  for (EncodingTarget target : {EncodingTarget::Listing, EncodingTarget::X64}) {
    const std::int32_t d = GetAssembledSize(body, target);
    // Three x87 statements of 6 bytes make 18, and dec ebx adds 1 in the listing or 2 for x64.
    EXPECT_EQ(d, target == EncodingTarget::X64 ? 20 : 19);
    // The displacement counts from the end of the 6-byte jump, so it has to span the jump as well
    // as the body. For x64 that is -(20 + 6) = -26, or E6FFFFFF.
    const std::string text = std::string(body) + "jnz " + std::to_string(-(d + 6)) + ";";
    const Assembled a = AssembleText(text.c_str(), target);
    ASSERT_TRUE(a.report.ok());
    ASSERT_EQ(a.bytes.size(), static_cast<std::size_t>(d + 6));
    EXPECT_EQ(std::vector<BYTE>(a.bytes.end() - 4, a.bytes.end()), Hex(target == EncodingTarget::X64 ? "E6FFFFFF" : "E7FFFFFF"));
  }
}

TEST(SectionAssembler, EntriesAreSerialisedAcrossThreads) {
  // Each thread reports through its own flag and stops at its first mismatch.
  auto work = [](const char* text, const char* hex, bool* ok) {
    for (int i = 0; i < 300 && *ok; ++i) *ok = AssembleText(text, EncodingTarget::X64).bytes == Hex(hex);
  };
  bool ok1 = true, ok2 = true;
  std::thread t1(work, "movaps xmm2,mono;fld x[1];", "0F289540000000D98524000000", &ok1);
  std::thread t2(work, "cmp ebx,7;dec ebx;", "81FB07000000FFCB", &ok2);
  // Both joins must come before the flags are read, as the threads write them until they end.
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

}  // namespace
