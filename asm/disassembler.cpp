/*
 * Turns the assemblers' machine code back into text by matching byte patterns. DisassembleCode
 * repeats DisassembleInstruction, which wraps the bytes left at the position in a Bytes view and
 * hands it to Decode. Decode picks by the first byte and passes the 0F, 66, REX and VEX families
 * to their own functions. A decoder returns the text with the instruction's full length, or a
 * length of 0 to refuse. Decoders may format operands that lie past the end, because
 * DisassembleInstruction checks the length afterwards and drops such a result. The only state
 * carried between instructions is the caller's position.
 */
#include "asm/disassembler.h"

#include <cstdarg>

namespace {

// Counts decoding steps, not bytes or visible lines: an instruction that yields no text still uses
// one up.
constexpr int kListingLines = 400;

// The bytes at the decoding position, bounded by the buffer: a byte past the
// end reads as -1, which matches no pattern, and an instruction whose length
// runs past the end is refused as a whole.
class Bytes {
 public:
  // Keeps the pointer without copying, so the code buffer must outlive the view.
  Bytes(const BYTE* code, std::uint32_t available) : m_code(code), m_available(available) {}

  // Returns int rather than BYTE so that -1 stays distinct from a real FF byte.
  int operator[](std::uint32_t i) const { return i < m_available ? m_code[i] : -1; }
  // Reads a little-endian signed value: 10 00 00 00 gives 16 and FC FF FF FF gives -4. A byte past
  // the end is masked to FF, so a truncated operand still yields a number; Holds must reject the
  // instruction before that number is shown.
  int D32(std::uint32_t i) const {
    std::uint32_t v = 0;
    for (std::uint32_t k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>((*this)[i + k] & 0xFF) << (8 * k);
    return static_cast<std::int32_t>(v);
  }
  // An instruction that ends exactly at the end of the buffer still fits.
  bool Holds(std::uint32_t n) const { return n <= m_available; }

 private:
  const BYTE* m_code;
  std::uint32_t m_available;
};

// The length, not the text, tells success from refusal: the text can be empty while advance is
// above 0.
struct Decoded {
  CString line;
  std::uint32_t advance = 0;  // 0: not recognised
};

// Declared apart from its definition to carry the attribute, which lets the compiler check literal
// formats against their arguments; 2 and 3 are the positions of the format and of the first
// variable argument.
Decoded Line(std::uint32_t advance, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The advance must cover the whole instruction, with prefixes, displacement and immediate, since
// the next one is decoded right after it.
Decoded Line(std::uint32_t advance, const char* format, ...) {
  Decoded d;
  va_list args;
  va_start(args, format);
  d.line.FormatV(format, args);
  va_end(args);
  d.advance = advance;
  return d;
}

// Fields of a ModRM byte (register forms are C0 + 8r + m) and the scale of
// a SIB byte.
int RegField(int modrm) { return (modrm >> 3) & 7; }
int RmField(int modrm) { return modrm & 7; }
// The top two bits are the power of two: SIB 85 has 10 there, which gives a scale of 4.
int Scale(int sib) { return 1 << ((sib >> 6) & 3); }

// The memory operand the assemblers write, ebp + d32 (ModRM 85 + 8r); any
// other memory shape has another length and another meaning, so a listing
// that printed it this way would show an instruction that does not run.
bool IsEbpDisp32(int modrm) { return modrm >= 0 && (modrm & 0xC7) == 0x85; }
// The SIB byte of [ebp + eax * scale + d32].
bool IsEbpPlusScaledEax(int sib) { return sib >= 0 && (sib & 0x3F) == 0x05; }

// The two-operand SSE rows: the memory form at ebp + d32, the register form
// from ModRM C0 on; other memory shapes are not recognised. `at` is the
// ModRM's offset (2, or 3 after 66).
Decoded SseRow(const Bytes& b, std::uint32_t at, const char* memoryFormat, const char* registerFormat) {
  // Both formats must take exactly two ints, the register first and then the displacement or
  // second register. For 0F 58 8D 10 00 00 00, ModRM 8D has register field 1 and the ebp + d32
  // shape, so the line is "addps xmm1,dword ptr [ebp+16]" and the length is 2 + 5 = 7.
  const int modrm = b[at];
  if (modrm < 0) return {};
  if (modrm >= 0xC0) return Line(at + 1, registerFormat, RegField(modrm), RmField(modrm));
  if (IsEbpDisp32(modrm)) return Line(at + 5, memoryFormat, RegField(modrm), b.D32(at + 1));
  return {};
}

// movaps loads (0F 28) and stores (0F 29) in their four memory shapes and
// the register copy.
Decoded Movaps(const Bytes& b, bool store) {
  const int modrm = b[2];
  if (modrm < 0) return {};
  const int reg = RegField(modrm);
  // The mask C7 drops the register field and keeps the addressing mode and base, so one comparison
  // covers xmm0 to xmm7.
  if ((modrm & 0xC7) == 0x00)
    return store ? Line(3, "movaps dword ptr[eax],xmm%d\r\n", reg) : Line(3, "movaps xmm%d,dword ptr[eax]\r\n", reg);
  // Here a SIB byte sits between ModRM and displacement, which moves the d32 to offset 4 and makes
  // the length 8. For 0F 28 84 85 20 00 00 00 the result is "movaps xmm0,dword ptr[ebp+eax*4+32]".
  if ((modrm & 0xC7) == 0x84) {
    if (!IsEbpPlusScaledEax(b[3])) return {};
    const int scale = Scale(b[3] & 0xFF);
    return store ? Line(8, "movaps dword ptr[ebp+eax*%d+%d],xmm%d\r\n", scale, b.D32(4), reg)
                 : Line(8, "movaps xmm%d,dword ptr[ebp+eax*%d+%d]\r\n", reg, scale, b.D32(4));
  }
  if ((modrm & 0xC7) == 0x85)
    return store ? Line(7, "movaps dword ptr[ebp+%d],xmm%d\r\n", b.D32(3), reg)
                 : Line(7, "movaps xmm%d,dword ptr[ebp+%d]\r\n", reg, b.D32(3));
  if ((modrm & 0xC7) == 0x86)
    return store ? Line(7, "movaps dword ptr[esi+%d],xmm%d\r\n", b.D32(3), reg)
                 : Line(7, "movaps xmm%d,dword ptr[esi+%d]\r\n", reg, b.D32(3));
  // The register copy is listed only in its load encoding, 0F 28; a 0F 29 between two registers is
  // refused.
  if (!store && modrm >= 0xC0) return Line(3, "movaps xmm%d,xmm%d\r\n", reg, RmField(modrm));
  return {};
}

// For rows listed only between registers. The single comparison turns away memory forms and a
// missing ModRM alike, as -1 is also below C0.
Decoded RegisterPairOnly(const Bytes& b, const char* format) {
  const int modrm = b[2];
  if (modrm < 0xC0) return {};
  return Line(3, format, RegField(modrm), RmField(modrm));
}

// Expects 0F at offset 0 and the opcode at offset 1. A missing opcode reads as -1 and falls to the
// default.
Decoded TwoByte(const Bytes& b) {
  switch (b[1]) {
    case 0x28: return Movaps(b, false);
    case 0x29: return Movaps(b, true);
    case 0x51: return RegisterPairOnly(b, "sqrtps xmm%d,xmm%d;\r\n");
    case 0x53: return RegisterPairOnly(b, "rcpps xmm%d,xmm%d;\r\n");
    case 0x54: return SseRow(b, 2, "andps xmm%d,dword ptr [ebp+%d]\r\n", "andps xmm%d,xmm%d\r\n");
    case 0x55: return SseRow(b, 2, "andnps xmm%d,dword ptr [ebp+%d]\r\n", "andnps xmm%d,xmm%d\r\n");
    case 0x56: return SseRow(b, 2, "orps xmm%d,dword ptr [ebp+%d]\r\n", "orps xmm%d,xmm%d\r\n");
    case 0x57: return RegisterPairOnly(b, "xorps xmm%d,xmm%d;\r\n");
    case 0x58: return SseRow(b, 2, "addps xmm%d,dword ptr [ebp+%d]\r\n", "addps xmm%d,xmm%d\r\n");
    case 0x59: return SseRow(b, 2, "mulps xmm%d,dword ptr [ebp+%d]\r\n", "mulps xmm%d,xmm%d\r\n");
    case 0x5B: return SseRow(b, 2, "cvtdq2ps xmm%d,dword ptr[ebp+%d]\r\n", "cvtdq2ps xmm%d,xmm%d\r\n");
    case 0x5C: return SseRow(b, 2, "subps xmm%d,dword ptr [ebp+%d]\r\n", "subps xmm%d,xmm%d\r\n");
    case 0x5D: {
      const int modrm = b[2];
      // Modes with a displacement, the register form and a missing ModRM go the common way; only
      // the plain [register] forms are told apart below.
      if (modrm < 0 || (modrm & 0xC0) != 0x00)
        return SseRow(b, 2, "minps xmm%d,dword ptr [ebp+%d]\r\n", "minps xmm%d,xmm%d\r\n");
      switch (RmField(modrm)) {
        case 0: return Line(3, "minps xmm%d,dword ptr[eax]\r\n", RegField(modrm));
        case 3: return Line(3, "minps xmm%d,dword ptr[ebx]\r\n", RegField(modrm));
        // A SIB byte or a d32 follows: a longer instruction, not listed.
        case 4: case 5: return {};
        // Gives an empty line but still advances, so the listing continues after it. The "%s" with
        // an empty argument avoids an empty format string, which compilers can warn about.
        default: return Line(3, "%s", "");  // another register: unknown, but three bytes long
      }
    }
    case 0x5E: return SseRow(b, 2, "divps xmm%d,dword ptr[ebp+%d]\r\n", "divps xmm%d,xmm%d\r\n");
    case 0x5F: return SseRow(b, 2, "maxps xmm%d,dword ptr [ebp+%d]\r\n", "maxps xmm%d,xmm%d\r\n");
    // The number printed for these jumps is the raw displacement, counted from the end of the
    // instruction. A "jz 10" at offset 20 goes to 20 + 6 + 10 = 36.
    case 0x84: return Line(6, "jz %d\r\n", b.D32(2));
    case 0x85: return Line(6, "jnz %d\r\n", b.D32(2));
    case 0x8C: return Line(6, "jl %d\r\n", b.D32(2));
    case 0x8D: return Line(6, "jnl %d\r\n", b.D32(2));
    case 0x8E: return Line(6, "jng %d\r\n", b.D32(2));
    case 0x8F: return Line(6, "jg %d\r\n", b.D32(2));
    // The comparison's immediate comes last: at offset 3 after a register ModRM, but at offset 7
    // after a d32, hence the lengths 4 and 8.
    case 0xC2: {
      const int modrm = b[2];
      if (modrm >= 0xC0) return Line(4, "cmpps xmm%d,xmm%d,%d\r\n", RegField(modrm), RmField(modrm), b[3]);
      if (IsEbpDisp32(modrm)) return Line(8, "cmpps xmm%d,dword ptr [ebp+%d],%d\r\n", RegField(modrm), b.D32(3), b[7]);
      return {};
    }
    case 0xC6:
      if (b[2] < 0xC0) return {};
      return Line(4, "shufps xmm%d,xmm%d,%d\r\n", RegField(b[2]), RmField(b[2]), b[3]);
    default: return {};
  }
}

// The generator forms' REX rows: 41, 44 or 45, then 0F op with a register
// pair in which xmm8 to xmm15 appear, or movaps between xmm8 to xmm15 and
// ebp + d32 (REX 44); and with REX 41 the voice-block loop's r8 forms (the
// table's address into r8d, and the load of edi or ebp from r8 + ebx x S +
// d32). No other REX shape is written.
Decoded Rex(const Bytes& b) {
  const int rex = b[0];
  if (rex == 0x41 && b[1] == 0xB8) return Line(6, "mov r8d,%d;\r\n", b.D32(2));
  // ModRM BC and AC differ only in the destination, edi or ebp. The SIB test demands index ebx and
  // base 0, which REX 41 turns into r8. With SIB 98 the scale is 4, so 41 8B BC 98 10 00 00 00
  // reads "mov edi,dword ptr[r8+ebx*4+16];".
  if (rex == 0x41 && b[1] == 0x8B && (b[2] == 0xBC || b[2] == 0xAC) && b[3] >= 0 && (b[3] & 0x3F) == 0x18) {
    return Line(8, "mov %s,dword ptr[r8+ebx*%d+%d];\r\n", b[2] == 0xBC ? "edi" : "ebp", Scale(b[3] & 0xFF), b.D32(4));
  }
  if (b[1] != 0x0F) return {};
  // REX bit 2 extends the register field and bit 0 the rm field. So 44 0F 58 C1 is "addps
  // xmm8,xmm1", while 41 0F 58 C1 is "addps xmm0,xmm9".
  const int high = (rex & 4) ? 8 : 0, low = (rex & 1) ? 8 : 0;
  const int modrm = b[3];
  if (modrm < 0) return {};
  if (modrm < 0xC0) {
    // With 41 or 45 the low REX bit would make the base r13 instead of ebp, so only 44 may use
    // this shape.
    if (rex != 0x44 || !IsEbpDisp32(modrm)) return {};
    if (b[2] == 0x28) return Line(8, "movaps xmm%d,dword ptr[ebp+%d]\r\n", RegField(modrm) + 8, b.D32(4));
    if (b[2] == 0x29) return Line(8, "movaps dword ptr[ebp+%d],xmm%d\r\n", b.D32(4), RegField(modrm) + 8);
    return {};
  }
  const char* name = nullptr;
  switch (b[2]) {
    case 0x28: name = "movaps"; break;
    case 0x54: name = "andps"; break;
    case 0x56: name = "orps"; break;
    case 0x57: name = "xorps"; break;
    case 0x58: name = "addps"; break;
    case 0x59: name = "mulps"; break;
    case 0x5C: name = "subps"; break;
    case 0x5D: name = "minps"; break;
    case 0x5E: name = "divps"; break;
    case 0x5F: name = "maxps"; break;
    // Returns by itself because its immediate makes it one byte longer than the rows that share
    // the final line.
    case 0xC2:
      if (b[4] < 0) return {};
      return Line(5, "cmpps xmm%d,xmm%d,%d\r\n", RegField(modrm) + high, RmField(modrm) + low, b[4]);
    default: return {};
  }
  return Line(4, "%s xmm%d,xmm%d\r\n", name, RegField(modrm) + high, RmField(modrm) + low);
}

// The voice-block loop's three-operand rows (VEX.128, 0F map, no prefix):
// C5 with a register pair or ebp + d32 as the second source, C4 C1 with
// xmm8 to xmm15 as the second source. No other VEX shape is written.
Decoded Vex(const Bytes& b) {
  const bool three = b[0] == 0xC4;
  // C1 selects the 0F map and, its bits being stored inverted, extends only the rm field; that is
  // where the 8 added to the second source comes from.
  if (three && b[1] != 0xC1) return {};
  const int fields = b[three ? 2 : 1];
  // The low three bits hold the vector length and implied prefix and must be 0. The top bit
  // differs by form: in C5 it is an inverted register extension, so set means xmm0 to xmm7, while
  // in C4 it is the W bit and must be clear.
  if (fields < 0 || (fields & 0x07) != 0 || (!three && (fields & 0x80) == 0) || (three && (fields & 0x80) != 0)) {
    return {};
  }
  // The first source is stored inverted in four bits. In C5 F0 58 C2 the field of F0 is 1110,
  // which inverts to 1, so the line is "vaddps xmm0,xmm1,xmm2".
  const int first = ~(fields >> 3) & 0xF;
  const int at = three ? 3 : 2;  // the opcode
  const int modrm = b[at + 1];
  const char* name = nullptr;
  switch (b[at]) {
    case 0x54: name = "vandps"; break;
    case 0x55: name = "vandnps"; break;
    case 0x56: name = "vorps"; break;
    case 0x57: name = "vxorps"; break;
    case 0x58: name = "vaddps"; break;
    case 0x59: name = "vmulps"; break;
    case 0x5C: name = "vsubps"; break;
    case 0x5D: name = "vminps"; break;
    case 0x5E: name = "vdivps"; break;
    case 0x5F: name = "vmaxps"; break;
    case 0xC2: name = "vcmpps"; break;
    default: return {};
  }
  // The offset just past ModRM serves both as the register form's length and as the place where a
  // d32 or an immediate starts. In the C5 form it is 4, so a memory compare has its immediate at 8
  // and a length of 9.
  const std::uint32_t end = static_cast<std::uint32_t>(at) + 2;
  const bool compare = b[at] == 0xC2;
  if (modrm >= 0xC0) {
    const int second = RmField(modrm) + (three ? 8 : 0);
    if (compare) {
      if (b[end] < 0) return {};
      return Line(end + 1, "%s xmm%d,xmm%d,xmm%d,%d\r\n", name, RegField(modrm), first, second, b[end]);
    }
    return Line(end, "%s xmm%d,xmm%d,xmm%d\r\n", name, RegField(modrm), first, second);
  }
  // The C4 form is refused with memory because its extended rm would name r13, not ebp.
  if (three || !IsEbpDisp32(modrm)) return {};
  if (compare) {
    if (b[end + 4] < 0) return {};
    return Line(end + 5, "%s xmm%d,xmm%d,dword ptr [ebp+%d],%d\r\n", name, RegField(modrm), first, b.D32(end),
                b[end + 4]);
  }
  return Line(end + 4, "%s xmm%d,xmm%d,dword ptr [ebp+%d]\r\n", name, RegField(modrm), first, b.D32(end));
}

// 66 0F xx: the SSE2 rows, ModRM at 3.
Decoded OperandSize(const Bytes& b) {
  if (b[1] != 0x0F) return {};
  const int modrm = b[3];
  switch (b[2]) {
    case 0x5B: return SseRow(b, 3, "cvtps2dq xmm%d,dword ptr[ebp+%d]\r\n", "cvtps2dq xmm%d,xmm%d\r\n");
    // Opcode 72 holds several shifts told apart by the register field; F0 to F7 is the left shift,
    // with the xmm register in the low three bits.
    case 0x72:
      if (modrm < 0xF0 || modrm > 0xF7) return {};
      return Line(5, "pslld xmm%d,%d;\r\n", modrm - 0xF0, b[4]);
    case 0x7E:
      if (modrm < 0xC0) return {};
      return Line(4, "movd eax,xmm%d;\r\n", RegField(modrm));
    case 0xDB: return SseRow(b, 3, "pand xmm%d,dword ptr[ebp+%d]\r\n", "pand xmm%d,xmm%d\r\n");
    case 0xFE: return SseRow(b, 3, "paddd xmm%d,dword ptr[ebp+%d]\r\n", "paddd xmm%d,xmm%d\r\n");
    default: return {};
  }
}

// Most rows compare the whole ModRM byte, so they accept one fixed operand pair and refuse other
// registers. Operands are read without a bounds check here, since the caller tests the returned
// length.
Decoded Decode(const Bytes& b) {
  switch (b[0]) {
    case 0x03:
      if (b[1] == 0x85) return Line(6, "add eax,dword ptr[ebp+%d]\r\n", b.D32(2));
      if (b[1] == 0xC3) return Line(2, "add eax,ebx;\r\n");
      if (b[1] == 0xF0) return Line(2, "add esi,eax;\r\n");
      return {};
    case 0x05: return Line(5, "add eax,%d\r\n", b.D32(1));
    case 0x0F: return TwoByte(b);
    case 0x41: case 0x44: case 0x45: return Rex(b);
    case 0xC4: case 0xC5: return Vex(b);
    case 0x25: return Line(5, "and eax,%d;\r\n", b.D32(1));
    case 0x3B:
      if (b[1] == 0xD8) return Line(2, "cmp ebx,eax;\r\n");
      if (b[1] == 0xC3) return Line(2, "cmp eax,ebx;\r\n");
      return {};
    case 0x3D: return Line(5, "cmp eax,%d;\r\n", b.D32(1));
    // 48 and 4B are read as the classic decrements, one byte long, and never reach Rex, although
    // 64-bit mode treats them as prefixes.
    case 0x48: return Line(1, "dec eax;\r\n");
    case 0x4B: return Line(1, "dec ebx;\r\n");
    case 0x50: return Line(1, "push eax;\r\n");
    case 0x51: return Line(1, "push ecx;\r\n");
    case 0x53: return Line(1, "push ebx;\r\n");
    case 0x55: return Line(1, "push ebp;\r\n");
    case 0x56: return Line(1, "push esi;\r\n");
    case 0x58: return Line(1, "pop eax\r\n");
    case 0x59: return Line(1, "pop ecx\r\n");
    case 0x5B: return Line(1, "pop ebx\r\n");
    case 0x5D: return Line(1, "pop ebp\r\n");
    case 0x5E: return Line(1, "pop esi\r\n");
    case 0x66: return OperandSize(b);
    case 0x81:
      // Two four-byte numbers follow ModRM, the displacement and then the mask, so the length is 2
      // + 4 + 4 = 10.
      if (b[1] == 0xA0) return Line(10, "and dword ptr[eax+%d],%d\r\n", b.D32(2), b.D32(6));
      if (b[1] == 0xFB) return Line(6, "cmp ebx,%d;\r\n", b.D32(2));
      return {};
    case 0x89:
      if (b[1] == 0x28) return Line(2, "mov [eax],ebp;\r\n");
      if (b[1] == 0x85) return Line(6, "mov dword ptr[ebp+%d],eax\r\n", b.D32(2));
      return {};
    case 0x8B:
      switch (b[1]) {
        case 0x00: return Line(2, "mov eax,[eax];\r\n");
        case 0x18: return Line(2, "mov ebx,[eax];\r\n");
        case 0x85: return Line(6, "mov eax,dword ptr[ebp+%d]\r\n", b.D32(2));
        case 0xBC:
          // index eax (the language's form) or ebx (the voice-block loop's)
          if (IsEbpPlusScaledEax(b[2]))
            return Line(7, "mov edi,dword ptr[ebp+eax*%d+%d];\r\n", Scale(b[2] & 0xFF), b.D32(3));
          // SIB 1D without its scale bits means index ebx on base ebp; 9D, for example, has a
          // scale of 4.
          if (b[2] >= 0 && (b[2] & 0x3F) == 0x1D)
            return Line(7, "mov edi,dword ptr[ebp+ebx*%d+%d];\r\n", Scale(b[2] & 0xFF), b.D32(3));
          return {};
        case 0xC1: return Line(2, "mov eax,ecx;\r\n");
        case 0xC8: return Line(2, "mov ecx,eax;\r\n");
        case 0xD8: return Line(2, "mov ebx,eax;\r\n");
        case 0xE8: return Line(2, "mov ebp,eax;\r\n");
        case 0xEE: return Line(2, "mov ebp,esi;\r\n");
        case 0xEF: return Line(2, "mov ebp,edi;\r\n");
        case 0xF8: return Line(2, "mov edi,eax;\r\n");
        default: return {};
      }
    case 0xB8: return Line(5, "mov eax,%d;\r\n", b.D32(1));
    case 0xBD: return Line(5, "mov ebp,%d;\r\n", b.D32(1));
    case 0xBE: return Line(5, "mov esi,%d;\r\n", b.D32(1));
    case 0xBF: return Line(5, "mov edi,%d;\r\n", b.D32(1));
    case 0xC1:
      if (b[1] == 0xE0) return Line(3, "shl eax,%d;\r\n", b[2]);
      return {};
    case 0xC3: return Line(1, "ret;\r\n");
    case 0xC7:
      if (b[1] == 0x00) return Line(6, "mov [eax],%d;\r\n", b.D32(2));
      return {};
    case 0xD8:
      if (b[1] == 0x85) return Line(6, "fadd dword ptr[ebp+%d];\r\n", b.D32(2));
      return {};
    case 0xD9:
      switch (b[1]) {
        case 0x00: return Line(2, "fld dword ptr[eax]\r\n");
        case 0x18: return Line(2, "fstp dword ptr[eax]\r\n");
        // The SIB must be exactly 05, that is eax with scale 1 on ebp, because the text has no
        // place for a scale.
        case 0x84: return b[2] == 0x05 ? Line(7, "fld dword ptr[ebp+%d+eax]\r\n", b.D32(3)) : Decoded{};
        case 0x9C: return b[2] == 0x05 ? Line(7, "fstp dword ptr[ebp+%d+eax]\r\n", b.D32(3)) : Decoded{};
        case 0x85: return Line(6, "fld dword ptr[ebp+%d]\r\n", b.D32(2));
        case 0x95: return Line(6, "fst dword ptr[ebp+%d]\r\n", b.D32(2));
        case 0x9D: return Line(6, "fstp dword ptr[ebp+%d]\r\n", b.D32(2));
        case 0xC9: return Line(2, "fxch\r\n");
        case 0xE8: return Line(2, "fld1\r\n");
        case 0xF0: return Line(2, "f2xm1\r\n");
        case 0xFC: return Line(2, "frndint\r\n");
        case 0xFD: return Line(2, "fscale\r\n");
        default:
          if (b[1] >= 0xC0 && b[1] <= 0xC7) return Line(2, "fld st(%d)\r\n", b[1] - 0xC0);
          return {};
      }
    case 0xDB:
      if (b[1] == 0x85) return Line(6, "fild dword ptr[ebp+%d]\r\n", b.D32(2));
      if (b[1] == 0x95) return Line(6, "fist dword ptr[ebp+%d]\r\n", b.D32(2));
      if (b[1] == 0x9D) return Line(6, "fistp dword ptr[ebp+%d]\r\n", b.D32(2));
      return {};
    case 0xDD:
      if (b[1] >= 0xD8 && b[1] <= 0xDF) return Line(2, "fstp st(%d)\r\n", b[1] - 0xD8);
      return {};
    case 0xDE:
      // The DE forms also pop the x87 stack, which is what the mnemonic without operands stands
      // for.
      if (b[1] == 0xC1) return Line(2, "fadd\r\n");
      if (b[1] == 0xC9) return Line(2, "fmul\r\n");
      if (b[1] == 0xE9) return Line(2, "fsub\r\n");
      return {};
    case 0xFE:
      // FE is the byte-sized increment and FF 00 the dword one; in the listing only "dword ptr"
      // tells them apart.
      if (b[1] == 0x00) return Line(2, "inc [eax];\r\n");
      return {};
    case 0xFF:
      switch (b[1]) {
        case 0x00: return Line(2, "inc dword ptr[eax];\r\n");
        case 0x10: return Line(2, "call [eax];\r\n");
        case 0xD0: return Line(2, "call eax;\r\n");
        case 0xD6: return Line(2, "call esi;\r\n");
        // The x86-64 execution bytes of the single-byte decrements.
        case 0xC8: return Line(2, "dec eax;\r\n");
        case 0xCB: return Line(2, "dec ebx;\r\n");
        default: return {};
      }
    default: return {};
  }
}

}  // namespace

CString DisassembleInstruction(const BYTE* code, std::uint32_t length, std::uint32_t& position) {
  // Also protects the unsigned subtraction below, which would wrap to a huge length if the
  // position were past the end.
  if (position >= length) return CString();
  const Bytes bytes(code + position, length - position);
  Decoded d = Decode(bytes);
  // Truncated instructions are refused here: with B8 and only two more bytes left, Decode reports
  // 5 bytes, but 3 are available.
  if (d.advance == 0 || !bytes.Holds(d.advance)) return CString();
  position += d.advance;
  return d.line;
}

CString DisassembleCode(const BYTE* code, std::uint32_t length) {
  CString listing;
  std::uint32_t position = 0;
  for (int i = 0; i < kListingLines; ++i) {
    const std::uint32_t before = position;
    listing += DisassembleInstruction(code, length, position);
    // Compares positions rather than testing for empty text, because an instruction can advance
    // without giving a line. Reaching the end of the code also stops the loop here.
    if (position == before) break;  // the rest of the lines would be empty
  }
  return listing;
}
