/*
 * Checks the instruction listing against hand-written machine code. Single instructions pass from
 * a hex string through DecodeOne into DisassembleInstruction, which returns one line of text and
 * moves a position on; a position left where it was means that nothing was decoded. Whole buffers
 * go to DisassembleCode, to pin where a listing stops: at bytes it cannot decode, at the given
 * length, or at its limit of lines. The last test closes the circle by assembling a section text
 * and listing the result for both encoding targets.
 */
#include "asm/disassembler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "asm/section_assembler.h"

namespace {

// Two digits make one byte, so "03C3" gives 03 and C3. The bound i + 1 < size drops an odd last
// digit instead of reading half a pair, and an empty string gives an empty vector. std::stoi
// throws when a pair does not begin with a hex digit, so a typing error in a row shows up as a
// failing test.
std::vector<BYTE> Hex(const std::string& hex) {
  std::vector<BYTE> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The advance is counted from the start of the instruction, and zero means the decoder did not
// move.
struct Listed {
  std::string line;
  std::uint32_t advance;
};

// Decoding starts at position zero, so the position afterwards is itself the advance. The length
// passed is exactly that of the row's bytes, which is how a row can test an instruction cut short.
Listed DecodeOne(const std::string& hex) {
  const std::vector<BYTE> bytes = Hex(hex);
  std::uint32_t position = 0;
  const CString line = DisassembleInstruction(bytes.data(), static_cast<std::uint32_t>(bytes.size()), position);
  return {line.str(), position};
}

// One line per shape the listing knows, with the advance.
struct LineCase {
  const char* hex;
  // Compared exactly, including the line end and the punctuation, which differs between shapes:
  // some lines end in a semicolon and some do not. Empty when nothing is listed.
  const char* line;
  // Zero with an empty line means not decoded. A nonzero advance with an empty line is a shape
  // that is skipped without text.
  std::uint32_t advance;
};

// Displacements and immediates are little-endian and listed as signed decimals: in 038510000000
// the last four bytes are 16, and FCFFFFFF is -4. Jumps show the stored displacement, which the
// processor counts from the end of the jump, not a target address. 48 and FFC8 both list as dec
// eax; 64-bit code needs the two-byte form, because 48 is a REX prefix there.
const LineCase kLines[] = {
    {"038510000000", "add eax,dword ptr[ebp+16]\r\n", 6},
    {"03C3", "add eax,ebx;\r\n", 2},
    {"03F0", "add esi,eax;\r\n", 2},
    {"05FCFFFFFF", "add eax,-4\r\n", 5},
    {"0F2818", "movaps xmm3,dword ptr[eax]\r\n", 3},
    {"0F28948520000000", "movaps xmm2,dword ptr[ebp+eax*4+32]\r\n", 8},
    {"0F289540000000", "movaps xmm2,dword ptr[ebp+64]\r\n", 7},
    {"0F28B610000000", "movaps xmm6,dword ptr[esi+16]\r\n", 7},
    {"0F28CA", "movaps xmm1,xmm2\r\n", 3},
    {"0F2908", "movaps dword ptr[eax],xmm1\r\n", 3},
    {"0F2984C508000000", "movaps dword ptr[ebp+eax*8+8],xmm0\r\n", 8},
    {"0F29AD40000000", "movaps dword ptr[ebp+64],xmm5\r\n", 7},
    {"0F298E10000000", "movaps dword ptr[esi+16],xmm1\r\n", 7},
    {"0F51CA", "sqrtps xmm1,xmm2;\r\n", 3},
    {"0F53C9", "rcpps xmm1,xmm1;\r\n", 3},
    {"0F549D40000000", "andps xmm3,dword ptr [ebp+64]\r\n", 7},
    {"0F54C7", "andps xmm0,xmm7\r\n", 3},
    {"0F558D00000000", "andnps xmm1,dword ptr [ebp+0]\r\n", 7},
    {"0F56C1", "orps xmm0,xmm1\r\n", 3},
    {"0F57C0", "xorps xmm0,xmm0;\r\n", 3},
    {"0F588D40000000", "addps xmm1,dword ptr [ebp+64]\r\n", 7},
    {"0F59C1", "mulps xmm0,xmm1\r\n", 3},
    {"0F5B8510000000", "cvtdq2ps xmm0,dword ptr[ebp+16]\r\n", 7},
    {"0F5CD3", "subps xmm2,xmm3\r\n", 3},
    {"0F5DA540000000", "minps xmm4,dword ptr [ebp+64]\r\n", 7},
    {"0F5D08", "minps xmm1,dword ptr[eax]\r\n", 3},
    {"0F5D0B", "minps xmm1,dword ptr[ebx]\r\n", 3},
    {"0F5D01", "", 3},  // an unknown shape that still moves on
    {"0F5D0424", "", 0},            // a SIB byte follows: longer than three bytes
    {"0F5D0510000000", "", 0},      // a d32 follows
    {"0F5E8540000000", "divps xmm0,dword ptr[ebp+64]\r\n", 7},
    {"0F5EF8", "divps xmm7,xmm0\r\n", 3},
    {"0F5F9540000000", "maxps xmm2,dword ptr [ebp+64]\r\n", 7},
    {"0F8400000000", "jz 0\r\n", 6},
    {"0F85ECFFFFFF", "jnz -20\r\n", 6},
    {"0F8C0C000000", "jl 12\r\n", 6},
    {"0F8D0C000000", "jnl 12\r\n", 6},
    {"0F8E0C000000", "jng 12\r\n", 6},
    {"0F8F0C000000", "jg 12\r\n", 6},
    {"0FC29D2000000001", "cmpps xmm3,dword ptr [ebp+32],1\r\n", 8},
    {"0FC2D705", "cmpps xmm2,xmm7,5\r\n", 4},
    {"0FC6C11B", "shufps xmm0,xmm1,27\r\n", 4},
    {"25FF000000", "and eax,255;\r\n", 5},
    {"3BD8", "cmp ebx,eax;\r\n", 2},
    {"3BC3", "cmp eax,ebx;\r\n", 2},
    {"3DFFFFFFFF", "cmp eax,-1;\r\n", 5},
    {"48", "dec eax;\r\n", 1},
    {"4B", "dec ebx;\r\n", 1},
    {"FFC8", "dec eax;\r\n", 2},
    {"FFCB", "dec ebx;\r\n", 2},
    {"50", "push eax;\r\n", 1},
    {"51", "push ecx;\r\n", 1},
    {"53", "push ebx;\r\n", 1},
    {"55", "push ebp;\r\n", 1},
    {"56", "push esi;\r\n", 1},
    {"58", "pop eax\r\n", 1},
    {"59", "pop ecx\r\n", 1},
    {"5B", "pop ebx\r\n", 1},
    {"5D", "pop ebp\r\n", 1},
    {"5E", "pop esi\r\n", 1},
    {"660F5B9D10000000", "cvtps2dq xmm3,dword ptr[ebp+16]\r\n", 8},
    {"660F5BC1", "cvtps2dq xmm0,xmm1\r\n", 4},
    {"660F72F217", "pslld xmm2,23;\r\n", 5},
    {"660F7EC8", "movd eax,xmm1;\r\n", 4},
    {"660FDB8520000000", "pand xmm0,dword ptr[ebp+32]\r\n", 8},
    {"660FDBCA", "pand xmm1,xmm2\r\n", 4},
    {"660FFE8D30000000", "paddd xmm1,dword ptr[ebp+48]\r\n", 8},
    {"660FFEC1", "paddd xmm0,xmm1\r\n", 4},
    {"81A010000000FEFFFFFF", "and dword ptr[eax+16],-2\r\n", 10},
    {"81FB07000000", "cmp ebx,7;\r\n", 6},
    {"8928", "mov [eax],ebp;\r\n", 2},
    {"898548000000", "mov dword ptr[ebp+72],eax\r\n", 6},
    {"8B00", "mov eax,[eax];\r\n", 2},
    {"8B18", "mov ebx,[eax];\r\n", 2},
    {"8B8544000000", "mov eax,dword ptr[ebp+68]\r\n", 6},
    {"8BBC8510000000", "mov edi,dword ptr[ebp+eax*4+16];\r\n", 7},
    {"8BC1", "mov eax,ecx;\r\n", 2},
    {"8BC8", "mov ecx,eax;\r\n", 2},
    {"8BD8", "mov ebx,eax;\r\n", 2},
    {"8BE8", "mov ebp,eax;\r\n", 2},
    {"8BEE", "mov ebp,esi;\r\n", 2},
    {"8BEF", "mov ebp,edi;\r\n", 2},
    {"8BF8", "mov edi,eax;\r\n", 2},
    {"B8FBFFFFFF", "mov eax,-5;\r\n", 5},
    {"BD00100000", "mov ebp,4096;\r\n", 5},
    {"BE02000000", "mov esi,2;\r\n", 5},
    {"BF01000000", "mov edi,1;\r\n", 5},
    {"C1E02C", "shl eax,44;\r\n", 3},
    {"C3", "ret;\r\n", 1},
    {"C70007000000", "mov [eax],7;\r\n", 6},
    {"D88544000000", "fadd dword ptr[ebp+68];\r\n", 6},
    {"D900", "fld dword ptr[eax]\r\n", 2},
    {"D918", "fstp dword ptr[eax]\r\n", 2},
    {"D9840510000000", "fld dword ptr[ebp+16+eax]\r\n", 7},
    {"D99C0510000000", "fstp dword ptr[ebp+16+eax]\r\n", 7},
    {"D9854C000000", "fld dword ptr[ebp+76]\r\n", 6},
    {"D99540000000", "fst dword ptr[ebp+64]\r\n", 6},
    {"D99D4C000000", "fstp dword ptr[ebp+76]\r\n", 6},
    {"D9C3", "fld st(3)\r\n", 2},
    {"D9C9", "fxch\r\n", 2},
    {"D9E8", "fld1\r\n", 2},
    {"D9F0", "f2xm1\r\n", 2},
    {"D9FC", "frndint\r\n", 2},
    {"D9FD", "fscale\r\n", 2},
    {"DB8540000000", "fild dword ptr[ebp+64]\r\n", 6},
    {"DB9540000000", "fist dword ptr[ebp+64]\r\n", 6},
    {"DB9D44000000", "fistp dword ptr[ebp+68]\r\n", 6},
    {"DDD9", "fstp st(1)\r\n", 2},
    {"DEC1", "fadd\r\n", 2},
    {"DEC9", "fmul\r\n", 2},
    {"DEE9", "fsub\r\n", 2},
    {"FE00", "inc [eax];\r\n", 2},
    {"FF00", "inc dword ptr[eax];\r\n", 2},
    {"FF10", "call [eax];\r\n", 2},
    {"FFD0", "call eax;\r\n", 2},
    {"FFD6", "call esi;\r\n", 2},
    // The generator forms (REX rows and the load indexed by ebx).
    {"410F58C9", "addps xmm1,xmm9\r\n", 4},
    {"440F58F8", "addps xmm15,xmm0\r\n", 4},
    {"410F54D4", "andps xmm2,xmm12\r\n", 4},
    {"410FC2D005", "cmpps xmm2,xmm8,5\r\n", 5},
    {"410F5EFA", "divps xmm7,xmm10\r\n", 4},
    {"410F5FC3", "maxps xmm0,xmm11\r\n", 4},
    {"410F5DDD", "minps xmm3,xmm13\r\n", 4},
    {"8BBC9D10000000", "mov edi,dword ptr[ebp+ebx*4+16];\r\n", 7},
    {"410F28F8", "movaps xmm7,xmm8\r\n", 4},
    {"440F28B520000000", "movaps xmm14,dword ptr[ebp+32]\r\n", 8},
    {"440F29BD40000000", "movaps dword ptr[ebp+64],xmm15\r\n", 8},
    {"410F59EE", "mulps xmm5,xmm14\r\n", 4},
    {"410F56F1", "orps xmm6,xmm9\r\n", 4},
    {"410F5CCF", "subps xmm1,xmm15\r\n", 4},
    {"450F57FF", "xorps xmm15,xmm15\r\n", 4},
    {"41B830EDECFF", "mov r8d,-1250000;\r\n", 6},
    {"418BBC98FCFFFFFF", "mov edi,dword ptr[r8+ebx*4+-4];\r\n", 8},
    {"418BACD810000000", "mov ebp,dword ptr[r8+ebx*8+16];\r\n", 8},
    {"418B8C9810000000", "", 0},  // the r8 load into another register
    // Not decoded: the position stays.
    {"440F588510000000", "", 0},  // addps xmm8,[ebp+16]: not a generator form
    {"410F2885100000", "", 0},    // a memory operand with REX.B
    {"4C0F58C9", "", 0},          // REX.W with REX.R
    {"410FC2D0", "", 0},          // cmpps cut by the length
    {"FFD7", "", 0},             // call edi
    {"C1A54400000003", "", 0},  // shift of a memory operand
    {"0F2801", "", 0},
    {"0F29CA", "", 0},  // no register form of the store
    {"0F57A540000000", "", 0},
    {"D98405", "", 0},  // runs past the end
    {"660F72E217", "", 0},
    {"90", "", 0},
    // Memory shapes other than the ones the assemblers write are not listed
    // as if they were: the line would show an instruction that does not run.
    {"0FC2D7", "", 0},                  // register form cut by the length
    {"0FC2442410000000", "", 0},        // cmpps with a SIB byte
    {"0F58442410", "", 0},              // addps xmm0,[esp+16]
    {"0F588610000000", "", 0},          // addps xmm0,[esi+16]
    {"660FDB0C2410", "", 0},            // pand xmm1,[esp+16]
    {"0F28948D20000000", "", 0},        // movaps xmm2,[ebp+ecx*4+32]
    {"8BBC8D10000000", "", 0},          // mov edi,[ebp+ecx*4+16]
};

TEST(Disassembler, EveryLine) {
  for (const LineCase& c : kLines) {
    // A failure names the row by its bytes, and the EXPECT checks let the remaining rows run.
    SCOPED_TRACE(c.hex);
    const Listed listed = DecodeOne(c.hex);
    EXPECT_EQ(listed.line, c.line);
    EXPECT_EQ(listed.advance, c.advance);
  }
}

TEST(Disassembler, ListingStopsAtUnknownBytes) {
  // The zeros after C3 stand for the unused rest of a code buffer: the listing has to end at them
  // without adding a line.
  const std::vector<BYTE> code = Hex("558BEFC30000000000");
  EXPECT_EQ(DisassembleCode(code.data(), static_cast<std::uint32_t>(code.size())),
            "push ebp;\r\nmov ebp,edi;\r\nret;\r\n");
  // call edi ends it; minps of an unknown shape moves on.
  const std::vector<BYTE> more = Hex("0F5D01C3FFD7C3");
  // The first three bytes move the position on without text, C3 at 3 is listed, and FFD7 at 4
  // leaves the position alone. The second C3, at 6, therefore never appears.
  EXPECT_EQ(DisassembleCode(more.data(), static_cast<std::uint32_t>(more.size())), "ret;\r\n");
  // A register-to-register compare is listed as such, and the listing goes on.
  const std::vector<BYTE> compare = Hex("0FC2D7050F28CAC3");
  // The compare is four bytes long because 05 is its predicate. If it were taken as three, 05
  // would start an add eax with the next four bytes as its immediate, and the movaps and ret would
  // vanish from the listing.
  EXPECT_EQ(DisassembleCode(compare.data(), static_cast<std::uint32_t>(compare.size())),
            "cmpps xmm2,xmm7,5\r\nmovaps xmm1,xmm2\r\nret;\r\n");
}

// There are 500 one-byte instructions but only 400 expected lines, so here the line limit ends the
// listing, not the length.
TEST(Disassembler, ListingIsBoundedByLengthAndLineCount) {
  const std::vector<BYTE> rets(500, 0xC3);
  std::string expected;
  for (int i = 0; i < 400; ++i) expected += "ret;\r\n";
  EXPECT_EQ(DisassembleCode(rets.data(), 500).str(), expected);
  EXPECT_EQ(DisassembleCode(rets.data(), 2), "ret;\r\nret;\r\n");
  EXPECT_EQ(DisassembleCode(rets.data(), 0), "");
  // An instruction cut by the length is not listed, and nothing past it is read.
  const std::vector<BYTE> cut = Hex("C3B801000000");
  // C3 takes the first byte, which leaves three of the five that B8 needs. The vector does hold
  // the remaining bytes, so a decoder that ignored the length would show itself by an extra mov
  // eax line.
  EXPECT_EQ(DisassembleCode(cut.data(), 4), "ret;\r\n");
}

TEST(Disassembler, NeverReadsPastTheLength) {
  // Random bytes in buffers of exactly their length (the sanitizer build
  // catches any read past the end); every advance stays inside.
  std::mt19937 random(7);
  // Each of these begins at least one row of kLines, so the random bytes get past the first opcode
  // test more often and reach the code that reads operands.
  const BYTE leads[] = {0x03, 0x0F, 0x41, 0x44, 0x45, 0x66, 0x81, 0x89, 0x8B, 0xB8, 0xC1, 0xC7, 0xD8, 0xD9, 0xDB, 0xFF};
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 1 to 12, while the longest row in kLines has 10 bytes, so both cut and
    // whole instructions occur.
    std::vector<BYTE> bytes(1 + random() % 12);
    for (BYTE& b : bytes) b = static_cast<BYTE>(random());
    bytes[0] = leads[random() % std::size(leads)];
    // 0F as the second byte leads on to the two-byte opcodes behind the prefixes 41, 44, 45 and
    // 66. The size test comes first because a one-byte buffer has no second byte.
    if (bytes.size() > 1 && random() % 2) bytes[1] = 0x0F;
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t position = 0;
    while (true) {
      const std::uint32_t before = position;
      DisassembleInstruction(bytes.data(), length, position);
      // Must stop the test at once, since the next call would start outside the buffer. It also
      // covers a call made at the very end, where any advance would exceed the length.
      ASSERT_LE(position, length);
      // An unchanged position is the decoder's only sign that it is finished, either at unknown
      // bytes or at the end.
      if (position == before) break;
    }
    // The text is ignored; the call is made for the reads it performs.
    DisassembleCode(bytes.data(), length);
  }
}

TEST(Disassembler, ListsAssembledRoutinesInBothTargets) {
  CStringArray names;
  std::vector<std::int32_t> values;
  // Names and values are parallel lists, each value being a byte offset into the data block. The
  // first entry spells out std::pair because the element type is deduced from it; the braced
  // entries convert to it.
  for (auto [name, value] : {std::pair{"poly", 0}, {"mono", 64}, {"mask", 32}}) {
    names.Add(name);
    values.push_back(value);
  }
  // An index counts four-byte cells, so mono[1] is 64 + 4 = 68 and mono[2] is 72. The code is
  // listed here and not run, so where the jump would land does not matter.
  const char* text =
      "push ebp;mov ebp,edi;mov eax,4;mov ebx,eax;xorps xmm0,xmm0;"
      "addps xmm0,poly;andps xmm0,mask;dec ebx;jnz -20;movaps mono,xmm0;"
      "fld mono[1];fstp mono[2];pop ebp;ret;";
  // One list serves both targets: the text must be the same even where the encoded bytes differ.
  // Line ends are left out because the loop below splits on them.
  const char* expected[] = {
      "push ebp;",
      "mov ebp,edi;",
      "mov eax,4;",
      "mov ebx,eax;",
      "xorps xmm0,xmm0;",
      "addps xmm0,dword ptr [ebp+0]",
      "andps xmm0,dword ptr [ebp+32]",
      "dec ebx;",
      "jnz -20",
      "movaps dword ptr[ebp+64],xmm0",
      "fld dword ptr[ebp+68]",
      "fstp dword ptr[ebp+72]",
      "pop ebp",
      "ret;",
  };
  for (kn::EncodingTarget target : {kn::EncodingTarget::Listing, kn::EncodingTarget::X64}) {
    BYTE code[128] = {};
    // Assemble writes from this position and moves it on, so it starts at zero again for each
    // target.
    std::uint32_t length = 0;
    ASSERT_TRUE(Assemble(text, &names, &values, code, sizeof code, length, target).ok());
    const std::string listing = DisassembleCode(code, length).str();
    std::vector<std::string> lines;
    // Any text after the last line end would be dropped; stepping by 2 passes over the two
    // characters of the line end.
    for (std::size_t at = 0, end; (end = listing.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(listing.substr(at, end - at));
    // The counts must agree before the loop below indexes both lists with the same i.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
}

}  // namespace
