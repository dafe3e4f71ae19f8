#include "asm/code_reader.h"

namespace kn {
namespace {

// The length of a ModRM operand (ModRM, SIB, displacement) at `p`, or -1
// for a shape the assemblers never write (absolute or rip-relative).
int ModRmLength(const BYTE* p, int available) {
  if (available < 1) return -1;
  const int mod = p[0] >> 6, rm = p[0] & 7;
  if (mod == 3) return 1;
  int length = 1;
  if (rm == 4) {
    if (available < 2) return -1;
    if (mod == 0 && (p[1] & 7) == 5) return -1;
    ++length;
  } else if (mod == 0 && rm == 5) {
    return -1;
  }
  if (mod == 1) length += 1;
  if (mod == 2) length += 4;
  return length <= available ? length : -1;
}

// Fills the write fields for a memory operand at `modrm` written with
// `size` bytes (none for a register operand).
void NoteWrite(CodeInstruction& in, const BYTE* modrm, int size) {
  if ((modrm[0] >> 6) == 3) return;
  in.writes = true;
  if (modrm[0] == (modrm[0] & 0x38) + 0x85) {  // ebp + d32, no SIB
    in.writeKnown = true;
    in.writeOffset = ReadCodeWord(modrm + 1);
    in.writeSize = size;
  }
}

// A register operand that is ebp, as the destination.
bool RegisterIsEbp(const BYTE* modrm) { return (modrm[0] >> 6) == 3 && (modrm[0] & 7) == 5; }

// The general registers the operand at `modrm` (its length already
// checked) names, as a mask of CodeInstruction::registersNamed: the
// register of a register operand (when it is a 32-bit general register),
// or those of an address.
int OperandRegisters(const BYTE* modrm, bool registerIsGeneral) {
  const int mod = modrm[0] >> 6, rm = modrm[0] & 7;
  if (mod == 3) return registerIsGeneral ? 1 << rm : 0;
  if (rm != 4) return 1 << rm;
  const int index = (modrm[1] >> 3) & 7, base = modrm[1] & 7;
  return (index == 4 ? 0 : 1 << index) | 1 << base;
}

}  // namespace

std::int32_t ReadCodeWord(const BYTE* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

CodeInstruction ReadInstruction(const BYTE* code, int length, int at) {
  CodeInstruction in;
  in.offset = at;
  in.unknown = true;
  const BYTE* p = code + at;
  const int available = length - at;
  int n = 0;
  auto need = [&](int count) { return n + count <= available; };
  int prefix = 0;
  if (need(1) && (p[0] == 0x66 || p[0] == 0xF2 || p[0] == 0xF3)) prefix = p[n++];
  if (!need(1)) return in;
  const int op = p[n++];
  auto withModRm = [&](int immediate) {
    const int m = ModRmLength(p + n, available - n);
    if (m < 0 || !need(m + immediate)) return false;
    n += m + immediate;
    return true;
  };
  if (op == 0x0F) {
    if (!need(1)) return in;
    const int op2 = p[n++];
    const BYTE* modrm = p + n;
    if (op2 >= 0x80 && op2 <= 0x8F) {
      if (prefix != 0 || !need(4)) return in;
      n += 4;
      in.jump = true;
    } else if (op2 == 0x31) {  // rdtsc
    } else if (op2 == 0x72 || op2 == 0xC2 || op2 == 0xC6) {
      if (!withModRm(1)) return in;
      in.predicate = p[n - 1];
    } else if (op2 == 0x28 || op2 == 0x29 || op2 == 0x51 || op2 == 0x53 || (op2 >= 0x54 && op2 <= 0x5F) ||
               op2 == 0x66 || op2 == 0x7E || op2 == 0xB6 || op2 == 0xDB || op2 == 0xE6 || op2 == 0xFE) {
      if (!withModRm(0)) return in;
      if (op2 == 0x29) {
        NoteWrite(in, modrm, 16);
        if (prefix == 0 && in.writeKnown) in.storeReg = (modrm[0] >> 3) & 7;
      }
      if (op2 == 0x7E) NoteWrite(in, modrm, 4);
      if (op2 == 0xB6 && ((modrm[0] >> 3) & 7) == 5) in.writesEbp = true;
      in.byteRegisters = op2 == 0xB6 && (modrm[0] >> 6) == 3;
      // movzx names a 32-bit register in its reg field (its r/m is a byte
      // register); movd with 66 writes a 32-bit register or memory.
      in.registersNamed = OperandRegisters(modrm, op2 == 0x7E && prefix == 0x66) |
                          (op2 == 0xB6 ? 1 << ((modrm[0] >> 3) & 7) : 0);
    } else {
      return in;
    }
    if (op2 == 0x72 || op2 == 0xC2 || op2 == 0xC6) in.registersNamed = OperandRegisters(modrm, false);
    // The SSE register written: the ModRM reg field, except for the
    // stores (movaps to a register, psrld) that name it in the r/m field
    // and the forms that write a general register or memory.
    // (Forms of the MMX registers count as writing the SSE register of the
    // same number: no more than a register kept from being hoisted.)
    if (in.jump || op2 == 0x31 || op2 == 0xB6) {
    } else if (op2 == 0x29 || op2 == 0x72) {
      if ((modrm[0] >> 6) == 3) in.xmmWritten = modrm[0] & 7;
    } else if (op2 == 0x7E) {
      if (prefix == 0xF3) in.xmmWritten = (modrm[0] >> 3) & 7;  // movq; movd writes r/m32
    } else {
      in.xmmWritten = (modrm[0] >> 3) & 7;
    }
    const bool replaceable = op2 == 0x28 || op2 == 0x54 || op2 == 0x56 || op2 == 0x58 || op2 == 0x59 ||
                             (op2 >= 0x5C && op2 <= 0x5F) || op2 == 0xC2;
    if (prefix == 0 && replaceable && modrm[0] == (modrm[0] & 0x38) + 0x85) {
      in.sseOp = op2;
      in.sseReg = (modrm[0] >> 3) & 7;
      in.sseOffset = ReadCodeWord(modrm + 1);
    }
  } else if (prefix != 0) {
    return in;
  } else if (op >= 0x50 && op <= 0x5F) {  // push, pop
    in.writesEbp = op == 0x5D;
    in.registersNamed = 1 << (op & 7);
  } else if (op >= 0xB8 && op <= 0xBF) {
    if (!need(4)) return in;
    n += 4;
    in.writesEbp = op == 0xBD;
    in.registersNamed = 1 << (op & 7);
  } else if (op == 0x05 || op == 0x25 || op == 0x2D || op == 0x3D) {
    if (!need(4)) return in;
    n += 4;
  } else if (op == 0x03 || op == 0x0B || op == 0x3B || op == 0x8B || op == 0x88 || op == 0x89) {
    const BYTE* modrm = p + n;
    if (!withModRm(0)) return in;
    const bool toRegister = op != 0x88 && op != 0x89;
    if (toRegister && op != 0x3B && ((modrm[0] >> 3) & 7) == 5) in.writesEbp = true;
    if (!toRegister) {
      NoteWrite(in, modrm, op == 0x88 ? 1 : 4);
      if (RegisterIsEbp(modrm)) in.writesEbp = true;
    }
    // (0x88's registers are bytes: its 7 is bh.)
    in.byteRegisters = op == 0x88;
    in.registersNamed = OperandRegisters(modrm, op != 0x88) | (op != 0x88 ? 1 << ((modrm[0] >> 3) & 7) : 0);
  } else if (op == 0x81 || op == 0xC1 || op == 0xC7) {
    const BYTE* modrm = p + n;
    if (!withModRm(op == 0xC1 ? 1 : 4)) return in;
    NoteWrite(in, modrm, 4);
    if (RegisterIsEbp(modrm) && !(op == 0x81 && ((modrm[0] >> 3) & 7) == 7)) in.writesEbp = true;
    in.registersNamed = OperandRegisters(modrm, true);
  } else if (op >= 0xD8 && op <= 0xDF) {
    const BYTE* modrm = p + n;
    if (!withModRm(0)) return in;
    const int reg = (modrm[0] >> 3) & 7;
    // Stores and state saves of the x87 unit (the loads and arithmetic
    // only read).
    const bool store = (op == 0xD9 || op == 0xDB || op == 0xDD || op == 0xDF) && reg != 0 && reg != 5 &&
                       !(op == 0xD9 && reg == 4);
    if (store) NoteWrite(in, modrm, 16);
    in.loadsControlWord = (modrm[0] >> 6) != 3 && ((op == 0xD9 && (reg == 4 || reg == 5)) || (op == 0xDD && reg == 4));
    in.registersNamed = OperandRegisters(modrm, false);  // a register operand is st(i)
  } else if (op == 0xFE || op == 0xFF) {
    const BYTE* modrm = p + n;
    if (!withModRm(0)) return in;
    const int reg = (modrm[0] >> 3) & 7;
    in.registersNamed = OperandRegisters(modrm, op == 0xFF);  // FE's registers are bytes
    in.byteRegisters = op == 0xFE && (modrm[0] >> 6) == 3;
    if (op == 0xFF && reg == 2) {
      in.call = true;
    } else if (reg == 0 || reg == 1) {
      NoteWrite(in, modrm, 4);
      if (RegisterIsEbp(modrm)) in.writesEbp = true;
    } else if (!(op == 0xFF && reg == 6)) {  // push r/m only reads
      return in;
    }
  } else if (op == 0xC3) {
    in.ret = true;
  } else {
    return in;
  }
  in.length = n;
  in.unknown = false;
  return in;
}

bool ReadCode(const BYTE* code, int length, std::vector<CodeInstruction>& out) {
  out.clear();
  for (int at = 0; at < length;) {
    const CodeInstruction in = ReadInstruction(code, length, at);
    if (in.unknown) return false;
    out.push_back(in);
    at += in.length;
  }
  return true;
}

}  // namespace kn
