#include "asm/data_operands.h"

#include <vector>

namespace kn {
namespace {

constexpr int kEbp = 5;
constexpr int kEdi = 7;

// A decoded instruction: its length, its memory operand (when its ModRM
// names memory) and the general registers it may write.
struct Decoded {
  int length = 0;  // 0: not decoded
  bool memory = false;
  int base = -1;   // -1: none (an absolute or rip-relative address)
  bool indexed = false;
  std::int32_t displacement = 0;
  int size = 1;
  bool lea = false;
  // The general registers (0 to 15) it may write, as a mask; pushes and
  // pops are noted apart.
  unsigned writes = 0;
  int push = -1;  // the register pushed, 16 for anything else; -1: no push
  int pop = -1;   // the register popped; -1: no pop
  bool call = false;
};

bool Has(const unsigned char* set, int n, int op) {
  for (int i = 0; i < n; ++i) {
    if (set[i] == op) return true;
  }
  return false;
}

// The bytes of a memory operand's size for an SSE form of the 0F map: 16
// for the whole-register forms, otherwise the least the form may touch.
int SseSize(int op, int prefix) {
  static const unsigned char kWhole[] = {0x10, 0x11, 0x14, 0x15, 0x28, 0x29, 0x2B, 0x51, 0x52, 0x53, 0x54, 0x55,
                                         0x56, 0x57, 0x58, 0x59, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0xC2, 0xC6};
  if (prefix == 0xF2) return (op == 0x10 || op == 0x11 || (op >= 0x51 && op <= 0x5F)) ? 8 : 4;
  if (prefix == 0xF3) return (op == 0x5B || op == 0x6F || op == 0x7F) ? 16 : 4;
  if (Has(kWhole, sizeof kWhole, op)) return 16;
  if (prefix == 0x66 && ((op >= 0x60 && op <= 0x70) || (op >= 0x74 && op <= 0x76) || (op >= 0xD1 && op <= 0xFE)) &&
      op != 0xD6 && op != 0xD7) {
    return 16;
  }
  return 4;
}

class Reader {
 public:
  Reader(const BYTE* code, int length, int at) : m_p(code + at), m_available(length - at) {}

  Decoded Read() {
    Decoded d;
    int prefix = 0;  // the last of 66, F2, F3
    bool operand16 = false;
    // Legacy prefixes.
    for (;;) {
      const int b = Byte(m_n);
      if (b == 0x66 || b == 0xF2 || b == 0xF3) {
        prefix = b;
        operand16 = operand16 || b == 0x66;
      } else if (!(b == 0xF0 || b == 0x2E || b == 0x3E || b == 0x26 || b == 0x36 || b == 0x64 || b == 0x65 ||
                   b == 0x67)) {
        break;
      }
      ++m_n;
    }
    int rex = 0;
    if ((Byte(m_n) & 0xF0) == 0x40) rex = Byte(m_n++);
    const int op = Byte(m_n++);
    if (op < 0) return {};
    const bool wide = (rex & 8) != 0;
    const int generalSize = wide ? 8 : operand16 ? 2 : 4;
    const int immediate = operand16 ? 2 : 4;
    auto reg = [&](int modrm) { return ((modrm >> 3) & 7) | ((rex & 4) ? 8 : 0); };
    auto rm = [&](int modrm) { return (modrm & 7) | ((rex & 1) ? 8 : 0); };
    auto writeReg = [&](int modrm) { d.writes |= 1u << reg(modrm); };
    auto writeRm = [&](int modrm) {
      if ((modrm >> 6) == 3) d.writes |= 1u << rm(modrm);
    };
    if (op == 0x0F) return ReadTwoByte(d, prefix, rex);
    if (op == 0xC4 || op == 0xC5) return ReadVex(d, op);
    int modrm = -1;
    int extra = 0;  // immediate bytes after the operand
    bool ok = true;
    if (op < 0x40 && (op & 7) < 4) {  // ALU r/m forms
      modrm = ModRm(d, (op & 1) ? generalSize : 1, rex);
      const bool compare = (op & 0xF8) == 0x38;
      if (!compare) ((op & 2) ? writeReg(modrm) : writeRm(modrm));
    } else if (op < 0x40 && (op & 7) == 4) {
      extra = 1;
    } else if (op < 0x40 && (op & 7) == 5) {
      extra = immediate;
    } else if (op >= 0x50 && op <= 0x57) {
      d.push = (op & 7) | ((rex & 1) ? 8 : 0);
    } else if (op >= 0x58 && op <= 0x5F) {
      d.pop = (op & 7) | ((rex & 1) ? 8 : 0);
    } else if (op == 0x63) {
      modrm = ModRm(d, 4, rex);
      writeReg(modrm);
    } else if (op == 0x68) {
      d.push = 16;
      extra = 4;
    } else if (op == 0x69 || op == 0x6B) {
      modrm = ModRm(d, generalSize, rex);
      writeReg(modrm);
      extra = op == 0x69 ? immediate : 1;
    } else if (op == 0x6A) {
      d.push = 16;
      extra = 1;
    } else if (op >= 0x70 && op <= 0x7F) {
      extra = 1;
    } else if (op >= 0x80 && op <= 0x83 && op != 0x82) {
      modrm = ModRm(d, op == 0x80 ? 1 : generalSize, rex);
      if (modrm >= 0 && ((modrm >> 3) & 7) != 7) writeRm(modrm);
      extra = op == 0x81 ? immediate : 1;
    } else if (op == 0x84 || op == 0x85) {
      modrm = ModRm(d, op == 0x84 ? 1 : generalSize, rex);
    } else if (op == 0x86 || op == 0x87) {
      modrm = ModRm(d, op == 0x86 ? 1 : generalSize, rex);
      writeReg(modrm);
      writeRm(modrm);
    } else if (op == 0x88 || op == 0x89) {
      modrm = ModRm(d, op == 0x88 ? 1 : generalSize, rex);
      writeRm(modrm);
    } else if (op == 0x8A || op == 0x8B) {
      modrm = ModRm(d, op == 0x8A ? 1 : generalSize, rex);
      writeReg(modrm);
    } else if (op == 0x8D) {
      modrm = ModRm(d, 0, rex);
      d.lea = true;
      writeReg(modrm);
    } else if (op == 0x8F) {
      modrm = ModRm(d, 8, rex);
      writeRm(modrm);
      d.pop = 16;
    } else if (op >= 0x90 && op <= 0x97) {
      d.writes |= 1u | 1u << ((op & 7) | ((rex & 1) ? 8 : 0));
    } else if (op == 0x98 || op == 0x99 || op == 0x9B || op == 0x9E || op == 0x9F || op == 0xF5 || op == 0xF8 ||
               op == 0xF9 || op == 0xFC || op == 0xFD) {
      d.writes |= 0x5;  // eax, edx at most
    } else if (op == 0xA8) {
      extra = 1;
    } else if (op == 0xA9) {
      extra = immediate;
    } else if ((op >= 0xA4 && op <= 0xA7) || (op >= 0xAA && op <= 0xAF)) {
      d.writes |= 0xFFu;  // the string forms move esi and edi
    } else if (op >= 0xB0 && op <= 0xB7) {
      d.writes |= 1u << ((op & 3) | ((rex & 1) ? 8 : 0));
      extra = 1;
    } else if (op >= 0xB8 && op <= 0xBF) {
      d.writes |= 1u << ((op & 7) | ((rex & 1) ? 8 : 0));
      extra = wide ? 8 : immediate;
    } else if (op == 0xC0 || op == 0xC1 || (op >= 0xD0 && op <= 0xD3)) {
      modrm = ModRm(d, (op & 1) ? generalSize : 1, rex);
      writeRm(modrm);
      extra = op <= 0xC1 ? 1 : 0;
    } else if (op == 0xC2) {
      extra = 2;
    } else if (op == 0xC3 || op == 0xCC || op == 0x90) {
    } else if (op == 0xC6 || op == 0xC7) {
      modrm = ModRm(d, op == 0xC6 ? 1 : generalSize, rex);
      writeRm(modrm);
      extra = op == 0xC6 ? 1 : immediate;
    } else if (op == 0xC8 || op == 0xC9) {
      d.writes |= 1u << kEbp;
      extra = op == 0xC8 ? 3 : 0;
    } else if (op >= 0xD8 && op <= 0xDF) {
      modrm = Byte(m_n);
      const int digit = modrm >= 0 ? (modrm >> 3) & 7 : 0;
      int size = 1;
      if (digit <= 3) size = (op == 0xD8 || op == 0xD9 || op == 0xDA || op == 0xDB) ? 4 : (op == 0xDE || op == 0xDF) ? 2 : 8;
      if (op == 0xDF && digit == 4 && modrm >= 0xC0) d.writes |= 1u;  // fnstsw ax
      modrm = ModRm(d, size, rex);
    } else if (op == 0xE8 || op == 0xE9) {
      d.call = op == 0xE8;
      extra = 4;
    } else if (op == 0xEB || (op >= 0xE0 && op <= 0xE3)) {
      extra = 1;
    } else if (op == 0xF6 || op == 0xF7) {
      modrm = ModRm(d, op == 0xF6 ? 1 : generalSize, rex);
      const int digit = modrm >= 0 ? (modrm >> 3) & 7 : 0;
      if (digit <= 1) extra = op == 0xF6 ? 1 : immediate;
      if (digit == 2 || digit == 3) writeRm(modrm);
      if (digit >= 4) d.writes |= 0x5;
    } else if (op == 0xFE || op == 0xFF) {
      modrm = ModRm(d, op == 0xFE ? 1 : generalSize, rex);
      const int digit = modrm >= 0 ? (modrm >> 3) & 7 : 0;
      if (digit <= 1) {
        writeRm(modrm);
      } else if (op == 0xFF && (digit == 2 || digit == 3)) {
        d.call = true;
        d.size = 4;
      } else if (op == 0xFF && digit == 6) {
        d.push = 16;
        d.size = 4;
      } else if (op == 0xFF && (digit == 4 || digit == 5)) {
      } else {
        ok = false;
      }
    } else {
      ok = false;
    }
    if (!ok || m_bad) return {};
    m_n += extra;
    if (m_n > m_available) return {};
    d.length = m_n;
    return d;
  }

 private:
  int Byte(int i) const { return i < m_available ? m_p[i] : -1; }

  // Reads a ModRM operand (with its SIB byte and displacement) at the
  // reading position; the memory operand goes to `d` with `size`.
  int ModRm(Decoded& d, int size, int rex) {
    const int modrm = Byte(m_n++);
    if (modrm < 0) {
      m_bad = true;
      return -1;
    }
    const int mod = modrm >> 6, r = modrm & 7;
    if (mod == 3) return modrm;
    d.memory = true;
    d.size = size;
    int base = r | ((rex & 1) ? 8 : 0);
    if (r == 4) {
      const int sib = Byte(m_n++);
      if (sib < 0) {
        m_bad = true;
        return -1;
      }
      const int index = ((sib >> 3) & 7) | ((rex & 2) ? 8 : 0);
      d.indexed = index != 4;
      base = (sib & 7) | ((rex & 1) ? 8 : 0);
      if ((sib & 7) == 5 && mod == 0) {
        base = -1;
        d.displacement = Word(m_n);
        m_n += 4;
        return modrm;
      }
    } else if (r == 5 && mod == 0) {
      base = -1;  // rip-relative
      d.displacement = Word(m_n);
      m_n += 4;
      return modrm;
    }
    d.base = base;
    if (mod == 1) {
      const int b = Byte(m_n++);
      if (b < 0) {
        m_bad = true;  // the displacement lies past the end of the code
        return -1;
      }
      d.displacement = static_cast<std::int8_t>(b & 0xFF);
    } else if (mod == 2) {
      d.displacement = Word(m_n);
      m_n += 4;
    }
    return modrm;
  }

  std::int32_t Word(int i) {
    if (i + 4 > m_available) {
      m_bad = true;
      return 0;
    }
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(m_p[i + k]) << (8 * k);
    return static_cast<std::int32_t>(v);
  }

  Decoded ReadTwoByte(Decoded& d, int prefix, int rex) {
    const int op = Byte(m_n++);
    if (op < 0) return {};
    auto reg = [&](int modrm) { return ((modrm >> 3) & 7) | ((rex & 4) ? 8 : 0); };
    auto rm = [&](int modrm) { return (modrm & 7) | ((rex & 1) ? 8 : 0); };
    int extra = 0;
    static const unsigned char kNoOperand[] = {0x05, 0x06, 0x07, 0x08, 0x09, 0x0B, 0x0E, 0x30, 0x31, 0x32, 0x33,
                                               0x34, 0x35, 0x37, 0x77, 0xA0, 0xA1, 0xA2, 0xA8, 0xA9, 0xAA};
    if (op >= 0x80 && op <= 0x8F) {
      extra = 4;
    } else if (Has(kNoOperand, sizeof kNoOperand, op)) {
      d.writes |= 0xF;  // eax to ebx at most (rdtsc, cpuid)
    } else if (op >= 0xC8 && op <= 0xCF) {
      d.writes |= 1u << ((op & 7) | ((rex & 1) ? 8 : 0));
    } else if (op == 0x38 || op == 0x3A) {
      const int op3 = Byte(m_n++);
      if (op3 < 0) return {};
      const int modrm = ModRm(d, 16, rex);
      if (modrm < 0) return {};
      if (op == 0x3A) extra = 1;
      // The forms that write a general register (pextr, crc32, movbe) are
      // taken as writing either register operand.
      d.writes |= 1u << reg(modrm);
      if ((modrm >> 6) == 3) d.writes |= 1u << rm(modrm);
    } else {
      // Every other row has a ModRM operand: general rows (cmov, setcc,
      // the bit and shift-double rows, movzx and the like) and SSE rows.
      const bool general = (op >= 0x40 && op <= 0x4F) || (op >= 0x90 && op <= 0x9F) || (op >= 0xA3 && op <= 0xBF) ||
                           op == 0xC0 || op == 0xC1 || op == 0xC7 || op <= 0x03;
      int size = general ? 4 : SseSize(op, prefix);
      if (op == 0xB6 || op == 0xBE || (op >= 0x90 && op <= 0x9F) || op == 0xB0 || op == 0xC0) size = 1;
      if (op == 0xB7 || op == 0xBF) size = 2;
      const int modrm = ModRm(d, size, rex);
      if (modrm < 0) return {};
      if (op == 0x70 || op == 0x71 || op == 0x72 || op == 0x73 || op == 0xA4 || op == 0xAC || op == 0xBA ||
          (op >= 0xC2 && op <= 0xC6)) {
        extra = 1;
      }
      // The general registers written: the reg operand of cmov, imul,
      // movzx/movsx, bsf/bsr, popcnt and the SSE rows that answer in a
      // general register; the r/m operand of setcc, the bit and
      // shift-double rows, movd to r/m; both for cmpxchg and xadd (and eax).
      const bool toReg = (op >= 0x40 && op <= 0x4F) || op == 0xAF || (op >= 0xB2 && op <= 0xBF && op != 0xBA && op != 0xBB) ||
                         op == 0x50 || op == 0x2C || op == 0x2D || op == 0xC5 || op == 0xD7 || op <= 0x03;
      const bool toRm = (op >= 0x90 && op <= 0x9F) || op == 0xA4 || op == 0xA5 || op == 0xAB || op == 0xAC ||
                        op == 0xAD || op == 0xB3 || op == 0xBA || op == 0xBB || (op == 0x7E && prefix != 0xF3);
      if (toReg) d.writes |= 1u << reg(modrm);
      if (toRm && (modrm >> 6) == 3) d.writes |= 1u << rm(modrm);
      if (op == 0xB0 || op == 0xB1 || op == 0xC0 || op == 0xC1) {
        d.writes |= 1u | (1u << reg(modrm));
        if ((modrm >> 6) == 3) d.writes |= 1u << rm(modrm);
      }
    }
    if (m_bad) return {};
    m_n += extra;
    if (m_n > m_available) return {};
    d.length = m_n;
    return d;
  }

  // VEX forms: three-operand SSE rows; they write no general register.
  Decoded ReadVex(Decoded& d, int op) {
    int map = 1, pp = 0, rex = 0;
    if (op == 0xC5) {
      const int b = Byte(m_n++);
      if (b < 0) return {};
      pp = b & 3;
      rex = (b & 0x80) ? 0 : 4;
    } else {
      const int b1 = Byte(m_n++), b2 = Byte(m_n++);
      if (b1 < 0 || b2 < 0) return {};
      map = b1 & 0x1F;
      rex = ((b1 & 0x80) ? 0 : 4) | ((b1 & 0x40) ? 0 : 2) | ((b1 & 0x20) ? 0 : 1);
      pp = b2 & 3;
    }
    const int opcode = Byte(m_n++);
    if (opcode < 0 || map < 1 || map > 3) return {};
    static const int kPrefix[4] = {0, 0x66, 0xF3, 0xF2};
    const int modrm = ModRm(d, map == 1 ? SseSize(opcode, kPrefix[pp]) : 16, rex);
    if (modrm < 0 || m_bad) return {};
    if (map == 3 || (map == 1 && (opcode == 0xC2 || (opcode >= 0x70 && opcode <= 0x73) || opcode == 0xC6))) ++m_n;
    if (m_n > m_available) return {};
    d.length = m_n;
    return d;
  }

  const BYTE* m_p;
  int m_available;
  int m_n = 0;
  bool m_bad = false;
};

// What the reader knows of ebp and edi: whether each holds the block.
struct Held {
  int reg;     // the register pushed (16: another value)
  bool block;  // it held the block's base when pushed
};

}  // namespace

DataReach CheckDataOperands(const BYTE* code, int length, int blockSize, std::vector<DataOperand>* operands) {
  DataReach reach;
  bool ebpBlock = false;
  bool ediBlock = true;
  std::vector<Held> stack;
  for (int at = 0; at < length;) {
    Reader reader(code, length, at);
    const Decoded d = reader.Read();
    if (d.length == 0) return reach;
    if (d.memory && d.base == kEbp && ebpBlock) {
      ++reach.operands;
      const std::int64_t start = d.displacement;
      const std::int64_t end = start + (d.lea ? 0 : d.size);
      // With an index register only the array's start is known: it must
      // lie in the block.
      const bool outside = d.indexed ? start >= blockSize : start < 0 || end > blockSize;
      const DataOperand operand{at, d.displacement, d.lea ? 0 : d.size, d.indexed};
      if (outside && reach.outside.at < 0) reach.outside = operand;
      if (operands) operands->push_back(operand);
    }
    // "mov ebp,edi" keeps the block in ebp while edi holds it.
    const bool ebpFromEdi = length - at >= 2 && code[at] == 0x8B && code[at + 1] == 0xEF;
    if (d.push >= 0) stack.push_back({d.push, d.push == kEbp ? ebpBlock : d.push == kEdi ? ediBlock : false});
    if (d.pop >= 0) {
      Held held{16, false};
      if (!stack.empty()) {
        held = stack.back();
        stack.pop_back();
      }
      const bool block = held.block && (held.reg == kEbp || held.reg == kEdi);
      if (d.pop == kEbp) ebpBlock = block;
      if (d.pop == kEdi) ediBlock = block;
    }
    if (d.writes & (1u << kEbp)) ebpBlock = ebpFromEdi && ediBlock;
    if (d.writes & (1u << kEdi)) ediBlock = false;
    // A call may take pushed values away as its arguments: none of them is
    // trusted to come back.
    if (d.call) {
      for (Held& h : stack) h.block = false;
    }
    at += d.length;
  }
  reach.complete = true;
  return reach;
}

}  // namespace kn
