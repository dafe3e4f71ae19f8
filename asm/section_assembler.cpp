// The section assembler's grammar and encoder.
//
// Lexical rules: white space (isspace) is skipped before every token. A fixed
// word is matched character by character with no white space inside it
// ("add eax,ebx", "fst " with its trailing blank, "call edi;" with its
// semicolon); commas, brackets and semicolons outside fixed words are tokens
// of their own. An xmm register is "xmm" followed directly by a digit 0 to 7.
// A name is a run of letters and digits, possibly empty; a lane index is one
// digit 0 to 3 between brackets after a name and adds 4 x index to the name's
// value. Integers are decimal (N signed, U and S unsigned), a real is decimal
// with optional sign, fraction and exponent.
//
// The forms are tried in a fixed order; the first that matches the whole
// statement, semicolon included, wins and only then are its bytes written.
// The order matters where one form's fixed words begin another's ("mov"
// before "movaps", "add" before "addps", "fst " before "fstp ").
//
//  #  text form                                         bytes
//  1  "add eax,ebx" ;                                   03 C3
//  2  "add esi,eax" ;                                   03 F0
//  3  addps A , B ;                                     0F 58 C0+8A+B
//  4  addps A , V ;                                     0F 58 85+8A d32(V)
//  5  add eax , T ;                                     05 i32(table address)
//  6  add eax , V[I] ;                                  03 85 d32(V+4I)
//  7  andps A , B ;                                     0F 54 C0+8A+B
//  8  andps A , V ;                                     0F 54 85+8A d32(V)
//  9  "and dword ptr[eax+" U ] , N ;                    81 A0 d32(U) i32(N)
// 10  "and eax" , N ;                                   25 i32(N)
// 11  "call edi;"                                       FF D7
// 12  "call esi;"                                       FF D6
// 13  "cmp eax," N ;                                    3D i32(N)
// 14  "cmp ebx," N ;                                    81 FB i32(N)
// 15  cmpps A , V , P ;                                 0F C2 85+8A d32(V) P
// 16  "dec eax;"                                        48 (x86-64: FF C8)
// 17  "dec ebx;"                                        4B (x86-64: FF CB)
// 18  divps A , B ;                                     0F 5E C0+8A+B
// 19  fadd V[I] ;                                       D8 85 d32(V+4I)
// 20  fild V[I] ;                                       DB 85 d32(V+4I)
// 21  fld [ eax ] ;                                     D9 00
// 22  fld V[I] ;                                        D9 85 d32(V+4I)
// 23  "fst " V[I] ;                                     D9 95 d32(V+4I)
// 24  "fstp " V[I] ;                                    D9 9D d32(V+4I)
// 25  "fistp " V[I] ;                                   DB 9D d32(V+4I)
// 26  "inc [eax];"                                      FF 00
// 27  jnz N ;   28 jz N ;   29 jg N ;   30 jl N ;       0F 85/84/8F/8C i32(N)
// 31  maxps A , V ;                                     0F 5F 85+8A d32(V)
// 32  minps A , V ;                                     0F 5D 85+8A d32(V)
// 33  mov eax , V[I] ;                                  8B 85 d32(V+4I)
// 34  mov V[I] , eax ;                                  89 85 d32(V+4I)
// 35  "mov ebx,eax" ;                                   8B D8
// 36  mov W1 , dword ptr [ W2 + W3 * S + U ] ;          8B BC SIB(S) d32(U) for edi, ebp,
//                                                       eax; nothing for other words
// 37  movaps dword ptr [ ebp + eax * S + U ] , B ;      0F 29 84+8B SIB(S) d32(U)
// 38  movaps A , B ;                                    0F 28 C0+8A+B
// 39  "movaps dword ptr[esi+" N ] , B ;                 0F 29 86+8B d32(N)
// 40  movaps A , V ;                                    0F 28 85+8A d32(V)
// 41  movaps V , B ;                                    0F 29 85+8B d32(V)
// 42  "mov eax,[eax];"                                  8B 00
// 43  "mov eax," N ;  44 "mov ebp," N ;                 B8 / BD i32(N)
// 45  "mov edi,eax" ;                                   8B F8
// 46  "mov edi," N ;  47 "mov esi," N ;                 BF / BE i32(N)
// 48  "mov ebp,eax" ; 49 "mov ebp,edi" ; 50 "mov ebp,esi" ;   8B E8 / 8B EF / 8B EE
// 51  mulps A , B ;                                     0F 59 C0+8A+B
// 52  mulps A , V ;                                     0F 59 85+8A d32(V)
// 53  "push ebp" ; 54 "push esi" ; 55 "push eax" ; 56 "push ebx" ;   55 / 56 / 50 / 53
// 57  "pop ebp" ;  58 "pop esi" ;  59 "pop eax" ;  60 "pop ebx" ;    5D / 5E / 58 / 5B
// 61  rcpps A , B ;                                     0F 53 C0+8A+B
// 62  ret ;                                             C3
// 63  shl eax , N ;                                     C1 E0 i8(N)
// 64  shl V[I] , N ;                                    C1 A5 d32(V+4I) i8(N)
// 65  subps A , B ;                                     0F 5C C0+8A+B
// 66  subps A , V ;                                     0F 5C 85+8A d32(V)
// 67  xorps A , B ;                                     0F 57 C0+8A+B
// 68  float D = F ;                                     nothing (emits and reserves nothing)
//
// SIB(S) is 05 + 40 x k with k = 0, 1, 2, 3 for S = 1, 2, 4, 8 and 0 for any
// other scale (index eax, base ebp).
//
// The generator forms, tried before all others and only for the system's own
// code generators (kn::SectionForms::Generator), never in a design's text.
// H is one of xmm8 to xmm15 (h = H - 8); REX is 40 + 4 (the ModRM reg field
// names H) + 1 (the r/m field names H); a, b are xmm0 to xmm7:
//
// 69  addps A , H ;          41 0F 58 C0+8a+h
// 70  addps H , B ;          44 0F 58 C0+8h+b
// 71  andps A , H ;          41 0F 54 C0+8a+h
// 72  cmpps A , H , P ;      41 0F C2 C0+8a+h P
// 73  divps A , H ;          41 0F 5E C0+8a+h
// 74  maxps A , H ;          41 0F 5F C0+8a+h
// 75  minps A , H ;          41 0F 5D C0+8a+h
// 76  mov edi , dword ptr [ ebp + ebx * S + U ] ;   8B BC SIBX(S) d32(U)
// 77  movaps A , H ;         41 0F 28 C0+8a+h
// 78  movaps H , V ;         44 0F 28 85+8h d32(V)
// 79  movaps V , H ;         44 0F 29 85+8h d32(V)
// 80  mulps A , H ;          41 0F 59 C0+8a+h
// 81  orps A , H ;           41 0F 56 C0+8a+h
// 82  subps A , H ;          41 0F 5C C0+8a+h
// 83  xorps H , H ;          45 0F 57 C0+8h+h
// 84  mov r8d , N ;          41 B8 i32(N)
// 85  mov edi , dword ptr [ r8 + ebx * S + U ] ;   41 8B BC SIBR(S) d32(U)
// 86  mov ebp , dword ptr [ r8 + ebx * S + U ] ;   41 8B AC SIBR(S) d32(U)
//
// SIBX(S) is 1D + 40 x k (index ebx, base ebp), SIBR(S) 18 + 40 x k (index
// ebx, base r8, which generated code of the language never names). Both
// targets give the same bytes.

// GCC 12 takes the parsing library's optional match values for uninitialised
// and its grammar bookkeeping (definitions it frees at exit) for use after
// free; neither is real.
#if defined(__GNUC__) && !defined(__clang__)
#ifndef __clang__  // a warning of GCC's only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

#include "asm/section_assembler.h"

#include <algorithm>
#include <boost/spirit/include/classic.hpp>
#include <cctype>
#include <cstring>
#include <mutex>

#include "asm/compilers.h"
#include "asm/wave_table_addresses.h"

CALDecFloat::~CALDecFloat() = default;

namespace sp = BOOST_SPIRIT_CLASSIC_NS;

namespace {

using Iter = const char*;

// The working state of one call: where the bytes go, the borrowed name table
// and the operand slots that a statement's parsers fill and its encoder
// reads. Every slot an encoder reads is filled by the same statement.
struct AssemblerState {
  std::vector<BYTE>* out = nullptr;  // null: count only
  std::uint32_t count = 0;
  const CStringArray* names = nullptr;
  const std::vector<std::int32_t>* values = nullptr;
  kn::EncodingTarget target = kn::EncodingTarget::Listing;

  int xmmA = 0, xmmB = 0, predicate = 0, lane = 0;
  Iter nameBegin = nullptr, nameEnd = nullptr;
  std::int32_t integer = 0;
  std::uint32_t displacement = 0, scale = 1, table = 0;
  float real = 0.0f;
  int dest = 0, base = 0, index = 0;  // words of the indexed load
  int form = 0;                       // number of the last form matched
  bool generator = false;             // the generator forms are statements

  void Put(BYTE b) {
    if (out) out->push_back(b);
    ++count;
  }
  void Put32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) Put(static_cast<BYTE>(v >> (8 * i)));
  }

  // The value of the name in the slots: the first table entry whose text is
  // the same, else -1.
  std::int32_t NameValue() const {
    if (!names || !values) return -1;
    const std::size_t length = static_cast<std::size_t>(nameEnd - nameBegin);
    const int n = names->GetSize();
    for (int i = 0; i < n; ++i) {
      const std::string& name = (*names)[i].str();
      if (name.size() == length && std::memcmp(name.data(), nameBegin, length) == 0)
        return static_cast<std::size_t>(i) < values->size() ? (*values)[static_cast<std::size_t>(i)] : -1;
    }
    return -1;
  }
  std::uint32_t LaneAddress() const {
    return static_cast<std::uint32_t>(NameValue()) + 4u * static_cast<std::uint32_t>(lane);
  }
  BYTE Sib() const {
    switch (scale) {
      case 2: return 0x45;
      case 4: return 0x85;
      case 8: return 0xC5;
      default: return 0x05;
    }
  }
};

// --- Semantic actions: operand slots --------------------------------------

struct SetDigit {
  int& slot;
  void operator()(char c) const { slot = c - '0'; }
};
struct SetName {
  AssemblerState& s;
  void operator()(Iter first, Iter last) const {
    s.nameBegin = first;
    s.nameEnd = last;
  }
};
struct SetInteger {
  std::int32_t& slot;
  void operator()(std::int32_t v) const { slot = v; }
};
struct SetUnsigned {
  std::uint32_t& slot;
  void operator()(std::uint32_t v) const { slot = v; }
};
struct SetReal {
  float& slot;
  void operator()(double v) const { slot = static_cast<float>(v); }
};
// One of xmm8 to xmm15: `base` plus the digit.
struct SetHigh {
  int& slot;
  int base;
  void operator()(char c) const { slot = base + (c - '0'); }
};
struct SetWord {
  int& slot;
  int word;
  void operator()(Iter, Iter) const { slot = word; }
};
struct SetTable {
  std::uint32_t& slot;
  kn::WaveTable table;
  void operator()(Iter, Iter) const { slot = kn::WaveTableAddress(table); }
};

// --- Semantic actions: encoders, run once a whole statement matched -------

// Up to three fixed bytes.
struct Fixed {
  AssemblerState& s;
  BYTE b0, b1 = 0, b2 = 0;
  int size = 1;
  void operator()(Iter, Iter) const {
    s.Put(b0);
    if (size > 1) s.Put(b1);
    if (size > 2) s.Put(b2);
  }
};
// 0F op with a register pair: C0 + 8A + B.
struct SseRegisters {
  AssemblerState& s;
  BYTE op;
  void operator()(Iter, Iter) const {
    s.Put(0x0F);
    s.Put(op);
    s.Put(static_cast<BYTE>(0xC0 + 8 * s.xmmA + s.xmmB));
  }
};
// 0F op with register A and the memory at ebp + name.
struct SseLoad {
  AssemblerState& s;
  BYTE op;
  void operator()(Iter, Iter) const {
    s.Put(0x0F);
    s.Put(op);
    s.Put(static_cast<BYTE>(0x85 + 8 * s.xmmA));
    s.Put32(static_cast<std::uint32_t>(s.NameValue()));
  }
};
// Two opcode bytes and the address of a name's lane.
struct LaneOperand {
  AssemblerState& s;
  BYTE b0, b1;
  void operator()(Iter, Iter) const {
    s.Put(b0);
    s.Put(b1);
    s.Put32(s.LaneAddress());
  }
};
// One or two opcode bytes and the signed integer operand.
struct Immediate {
  AssemblerState& s;
  BYTE b0, b1 = 0;
  int opcodeSize = 1;
  void operator()(Iter, Iter) const {
    s.Put(b0);
    if (opcodeSize > 1) s.Put(b1);
    s.Put32(static_cast<std::uint32_t>(s.integer));
  }
};
// Records the number of the form that matched (after its encoder ran).
struct Mark {
  AssemblerState& s;
  int form;
  void operator()(Iter, Iter) const { s.form = form; }
};
// Any other form.
struct Special {
  AssemblerState& s;
  void (*encode)(AssemblerState&);
  void operator()(Iter, Iter) const { encode(s); }
};

void EncodeAddTable(AssemblerState& s) {
  s.Put(0x05);
  s.Put32(s.table);
}
void EncodeAndMemory(AssemblerState& s) {
  s.Put(0x81);
  s.Put(0xA0);
  s.Put32(s.displacement);
  s.Put32(static_cast<std::uint32_t>(s.integer));
}
void EncodeCmpps(AssemblerState& s) {
  s.Put(0x0F);
  s.Put(0xC2);
  s.Put(static_cast<BYTE>(0x85 + 8 * s.xmmA));
  s.Put32(static_cast<std::uint32_t>(s.NameValue()));
  s.Put(static_cast<BYTE>(s.predicate));
}
// A single-byte dec is a REX prefix in 64-bit mode; there it takes FF /1.
void EncodeDecEax(AssemblerState& s) {
  if (s.target == kn::EncodingTarget::X64) {
    s.Put(0xFF);
    s.Put(0xC8);
  } else {
    s.Put(0x48);
  }
}
void EncodeDecEbx(AssemblerState& s) {
  if (s.target == kn::EncodingTarget::X64) {
    s.Put(0xFF);
    s.Put(0xCB);
  } else {
    s.Put(0x4B);
  }
}
enum Word { kEdi, kEsi, kEbp, kEax, kEbx };
void EncodeIndexedLoad(AssemblerState& s) {
  if (s.dest != kEdi || s.base != kEbp || s.index != kEax) return;  // emits nothing
  s.Put(0x8B);
  s.Put(0xBC);
  s.Put(s.Sib());
  s.Put32(s.displacement);
}
void EncodeIndexedStore(AssemblerState& s) {
  s.Put(0x0F);
  s.Put(0x29);
  s.Put(static_cast<BYTE>(0x84 + 8 * s.xmmB));
  s.Put(s.Sib());
  s.Put32(s.displacement);
}
void EncodeStoreEsi(AssemblerState& s) {
  s.Put(0x0F);
  s.Put(0x29);
  s.Put(static_cast<BYTE>(0x86 + 8 * s.xmmB));
  s.Put32(static_cast<std::uint32_t>(s.integer));
}
void EncodeStoreName(AssemblerState& s) {
  s.Put(0x0F);
  s.Put(0x29);
  s.Put(static_cast<BYTE>(0x85 + 8 * s.xmmB));
  s.Put32(static_cast<std::uint32_t>(s.NameValue()));
}
void EncodeShlEax(AssemblerState& s) {
  s.Put(0xC1);
  s.Put(0xE0);
  s.Put(static_cast<BYTE>(s.integer));
}
void EncodeShlLane(AssemblerState& s) {
  s.Put(0xC1);
  s.Put(0xA5);
  s.Put32(s.LaneAddress());
  s.Put(static_cast<BYTE>(s.integer));
}
void EncodeNothing(AssemblerState&) {}

// A generator form on two SSE registers, either of which may be xmm8 to
// xmm15: the REX prefix, 0F op, the register pair, the predicate of cmpps.
struct RexRegisters {
  AssemblerState& s;
  BYTE op;
  bool predicate = false;
  void operator()(Iter, Iter) const {
    s.Put(static_cast<BYTE>(0x40 | (s.xmmA >= 8 ? 4 : 0) | (s.xmmB >= 8 ? 1 : 0)));
    s.Put(0x0F);
    s.Put(op);
    s.Put(static_cast<BYTE>(0xC0 + 8 * (s.xmmA & 7) + (s.xmmB & 7)));
    if (predicate) s.Put(static_cast<BYTE>(s.predicate));
  }
};
// movaps between one of xmm8 to xmm15 and the memory at ebp + name: the
// load (0F 28) names the register in xmmA, the store (0F 29) in xmmB.
struct HighMemory {
  AssemblerState& s;
  bool store;
  void operator()(Iter, Iter) const {
    s.Put(0x44);
    s.Put(0x0F);
    s.Put(store ? 0x29 : 0x28);
    s.Put(static_cast<BYTE>(0x85 + 8 * ((store ? s.xmmB : s.xmmA) & 7)));
    s.Put32(static_cast<std::uint32_t>(s.NameValue()));
  }
};
void EncodeIndexedByEbx(AssemblerState& s) {
  s.Put(0x8B);
  s.Put(0xBC);
  s.Put(static_cast<BYTE>(s.Sib() + 0x18));  // index ebx in place of eax
  s.Put32(s.displacement);
}
// The block-table load from r8 + ebx x S + U into edi (ModRM BC) or ebp (AC).
template <BYTE ModRm>
void EncodeR8IndexedByEbx(AssemblerState& s) {
  s.Put(0x41);
  s.Put(0x8B);
  s.Put(ModRm);
  s.Put(static_cast<BYTE>(s.Sib() - 0x05 + 0x18));  // index ebx, base r8
  s.Put32(s.displacement);
}
void EncodeMovR8d(AssemblerState& s) {
  s.Put(0x41);
  s.Put(0xB8);
  s.Put32(static_cast<std::uint32_t>(s.integer));
}
struct GeneratorOn {
  AssemblerState& s;
  bool operator()() const { return s.generator; }
};

// The section assembler: its grammar and its state, one set for the process,
// used under the grammar lock.
class CAssembler {
 public:
  struct calculator : sp::grammar<calculator> {
    explicit calculator(AssemblerState& state) : state(state) {}
    AssemblerState& state;

    template <typename ScannerT>
    struct definition {
      using Rule = sp::rule<ScannerT>;
      Rule text, statement, formsG, formsA, formsC, formsD, formsF, formsI, formsJ, formsM, formsP, formsR, formsS, formsX;
      Rule a, b, ha, hb, v, lane, vLane, n, u, s, p, t, w1, w2, w3;

      explicit definition(const calculator& self) {
        using sp::ch_p;
        using sp::lexeme_d;
        using sp::range_p;
        using sp::str_p;
        AssemblerState& st = self.state;
        const sp::int_parser<std::int32_t> int32_p;
        const sp::uint_parser<std::uint32_t> uint32_p;

        // Operands.
        a = lexeme_d[str_p("xmm") >> range_p('0', '7')[SetDigit{st.xmmA}]];
        b = lexeme_d[str_p("xmm") >> range_p('0', '7')[SetDigit{st.xmmB}]];
        ha = lexeme_d[str_p("xmm") >> ((ch_p('1') >> range_p('0', '5')[SetHigh{st.xmmA, 10}]) |
                                       range_p('8', '9')[SetHigh{st.xmmA, 0}])];
        hb = lexeme_d[str_p("xmm") >> ((ch_p('1') >> range_p('0', '5')[SetHigh{st.xmmB, 10}]) |
                                       range_p('8', '9')[SetHigh{st.xmmB, 0}])];
        v = lexeme_d[(*sp::alnum_p)[SetName{st}]];
        lane = ch_p('[') >> range_p('0', '3')[SetDigit{st.lane}] >> ']';
        vLane = v >> lane;
        n = int32_p[SetInteger{st.integer}];
        u = uint32_p[SetUnsigned{st.displacement}];
        s = uint32_p[SetUnsigned{st.scale}];
        p = range_p('0', '7')[SetDigit{st.predicate}];
        t = str_p("table_sine")[SetTable{st.table, kn::WaveTable::Sine}] |
            str_p("table_saw")[SetTable{st.table, kn::WaveTable::Saw}];
        w1 = str_p("edi")[SetWord{st.dest, kEdi}] | str_p("esi")[SetWord{st.dest, kEsi}] |
             str_p("ebp")[SetWord{st.dest, kEbp}];
        w2 = str_p("edi")[SetWord{st.base, kEdi}] | str_p("esi")[SetWord{st.base, kEsi}] |
             str_p("ebp")[SetWord{st.base, kEbp}];
        w3 = str_p("eax")[SetWord{st.index, kEax}] | str_p("ebx")[SetWord{st.index, kEbx}];

        // The forms by their first letter, each group in the order of the
        // form table. Forms that begin with different letters never match
        // the same text, so trying only the group of the statement's first
        // letter finds the same form as trying the whole table in order.
        formsG =  // 69 to 83
            (str_p("addps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x58}][Mark{st, 69}] |
            (str_p("addps") >> ha >> ',' >> b >> ';')[RexRegisters{st, 0x58}][Mark{st, 70}] |
            (str_p("andps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x54}][Mark{st, 71}] |
            (str_p("cmpps") >> a >> ',' >> hb >> ',' >> p >> ';')[RexRegisters{st, 0xC2, true}][Mark{st, 72}] |
            (str_p("divps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x5E}][Mark{st, 73}] |
            (str_p("maxps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x5F}][Mark{st, 74}] |
            (str_p("minps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x5D}][Mark{st, 75}] |
            (str_p("mov") >> "edi" >> ',' >> "dword" >> "ptr" >> '[' >> "ebp" >> '+' >> "ebx" >> '*' >> s >> '+' >> u >>
             ']' >> ';')[Special{st, EncodeIndexedByEbx}][Mark{st, 76}] |
            (str_p("mov") >> "r8d" >> ',' >> n >> ';')[Special{st, EncodeMovR8d}][Mark{st, 84}] |
            (str_p("mov") >> "edi" >> ',' >> "dword" >> "ptr" >> '[' >> "r8" >> '+' >> "ebx" >> '*' >> s >> '+' >> u >>
             ']' >> ';')[Special{st, EncodeR8IndexedByEbx<0xBC>}][Mark{st, 85}] |
            (str_p("mov") >> "ebp" >> ',' >> "dword" >> "ptr" >> '[' >> "r8" >> '+' >> "ebx" >> '*' >> s >> '+' >> u >>
             ']' >> ';')[Special{st, EncodeR8IndexedByEbx<0xAC>}][Mark{st, 86}] |
            (str_p("movaps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x28}][Mark{st, 77}] |
            (str_p("movaps") >> ha >> ',' >> v >> ';')[HighMemory{st, false}][Mark{st, 78}] |
            (str_p("movaps") >> v >> ',' >> hb >> ';')[HighMemory{st, true}][Mark{st, 79}] |
            (str_p("mulps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x59}][Mark{st, 80}] |
            (str_p("orps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x56}][Mark{st, 81}] |
            (str_p("subps") >> a >> ',' >> hb >> ';')[RexRegisters{st, 0x5C}][Mark{st, 82}] |
            (str_p("xorps") >> ha >> ',' >> hb >> ';')[RexRegisters{st, 0x57}][Mark{st, 83}];
        formsA =  // 1 to 10
            (str_p("add eax,ebx") >> ';')[Fixed{st, 0x03, 0xC3, 0, 2}][Mark{st, 1}] |
            (str_p("add esi,eax") >> ';')[Fixed{st, 0x03, 0xF0, 0, 2}][Mark{st, 2}] |
            (str_p("addps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x58}][Mark{st, 3}] |
            (str_p("addps") >> a >> ',' >> v >> ';')[SseLoad{st, 0x58}][Mark{st, 4}] |
            (str_p("add") >> "eax" >> ',' >> t >> ';')[Special{st, EncodeAddTable}][Mark{st, 5}] |
            (str_p("add") >> "eax" >> ',' >> vLane >> ';')[LaneOperand{st, 0x03, 0x85}][Mark{st, 6}] |
            (str_p("andps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x54}][Mark{st, 7}] |
            (str_p("andps") >> a >> ',' >> v >> ';')[SseLoad{st, 0x54}][Mark{st, 8}] |
            (str_p("and dword ptr[eax+") >> u >> ']' >> ',' >> n >> ';')[Special{st, EncodeAndMemory}][Mark{st, 9}] |
            (str_p("and eax") >> ',' >> n >> ';')[Immediate{st, 0x25}][Mark{st, 10}];
        formsC =  // 11 to 15
            str_p("call edi;")[Fixed{st, 0xFF, 0xD7, 0, 2}][Mark{st, 11}] |
            str_p("call esi;")[Fixed{st, 0xFF, 0xD6, 0, 2}][Mark{st, 12}] |
            (str_p("cmp eax,") >> n >> ';')[Immediate{st, 0x3D}][Mark{st, 13}] |
            (str_p("cmp ebx,") >> n >> ';')[Immediate{st, 0x81, 0xFB, 2}][Mark{st, 14}] |
            (str_p("cmpps") >> a >> ',' >> v >> ',' >> p >> ';')[Special{st, EncodeCmpps}][Mark{st, 15}];
        formsD =  // 16 to 18
            str_p("dec eax;")[Special{st, EncodeDecEax}][Mark{st, 16}] |
            str_p("dec ebx;")[Special{st, EncodeDecEbx}][Mark{st, 17}] |
            (str_p("divps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x5E}][Mark{st, 18}];
        formsF =  // 19 to 25, 68
            (str_p("fadd") >> vLane >> ';')[LaneOperand{st, 0xD8, 0x85}][Mark{st, 19}] |
            (str_p("fild") >> vLane >> ';')[LaneOperand{st, 0xDB, 0x85}][Mark{st, 20}] |
            (str_p("fld") >> '[' >> "eax" >> ']' >> ';')[Fixed{st, 0xD9, 0x00, 0, 2}][Mark{st, 21}] |
            (str_p("fld") >> vLane >> ';')[LaneOperand{st, 0xD9, 0x85}][Mark{st, 22}] |
            (str_p("fst ") >> vLane >> ';')[LaneOperand{st, 0xD9, 0x95}][Mark{st, 23}] |
            (str_p("fstp ") >> vLane >> ';')[LaneOperand{st, 0xD9, 0x9D}][Mark{st, 24}] |
            (str_p("fistp ") >> vLane >> ';')[LaneOperand{st, 0xDB, 0x9D}][Mark{st, 25}] |
            (str_p("float") >> lexeme_d[*sp::alnum_p] >> '=' >> sp::real_p[SetReal{st.real}] >>
             ';')[Special{st, EncodeNothing}][Mark{st, 68}];
        formsI = str_p("inc [eax];")[Fixed{st, 0xFF, 0x00, 0, 2}][Mark{st, 26}];  // 26
        formsJ =  // 27 to 30
            (str_p("jnz") >> n >> ';')[Immediate{st, 0x0F, 0x85, 2}][Mark{st, 27}] |
            (str_p("jz") >> n >> ';')[Immediate{st, 0x0F, 0x84, 2}][Mark{st, 28}] |
            (str_p("jg") >> n >> ';')[Immediate{st, 0x0F, 0x8F, 2}][Mark{st, 29}] |
            (str_p("jl") >> n >> ';')[Immediate{st, 0x0F, 0x8C, 2}][Mark{st, 30}];
        formsM =  // 31 to 52
            (str_p("maxps") >> a >> ',' >> v >> ';')[SseLoad{st, 0x5F}][Mark{st, 31}] |
            (str_p("minps") >> a >> ',' >> v >> ';')[SseLoad{st, 0x5D}][Mark{st, 32}] |
            (str_p("mov") >> "eax" >> ',' >> vLane >> ';')[LaneOperand{st, 0x8B, 0x85}][Mark{st, 33}] |
            (str_p("mov") >> vLane >> ',' >> "eax" >> ';')[LaneOperand{st, 0x89, 0x85}][Mark{st, 34}] |
            (str_p("mov ebx,eax") >> ';')[Fixed{st, 0x8B, 0xD8, 0, 2}][Mark{st, 35}] |
            (str_p("mov") >> w1 >> ',' >> "dword" >> "ptr" >> '[' >> w2 >> '+' >> w3 >> '*' >> s >> '+' >> u >>
             ']' >> ';')[Special{st, EncodeIndexedLoad}][Mark{st, 36}] |
            (str_p("movaps") >> "dword" >> "ptr" >> '[' >> "ebp" >> '+' >> "eax" >> '*' >> s >> '+' >> u >> ']' >>
             ',' >> b >> ';')[Special{st, EncodeIndexedStore}][Mark{st, 37}] |
            (str_p("movaps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x28}][Mark{st, 38}] |
            (str_p("movaps dword ptr[esi+") >> n >> ']' >> ',' >> b >> ';')[Special{st, EncodeStoreEsi}][Mark{st, 39}] |
            (str_p("movaps") >> a >> ',' >> v >> ';')[SseLoad{st, 0x28}][Mark{st, 40}] |
            (str_p("movaps") >> v >> ',' >> b >> ';')[Special{st, EncodeStoreName}][Mark{st, 41}] |
            str_p("mov eax,[eax];")[Fixed{st, 0x8B, 0x00, 0, 2}][Mark{st, 42}] |
            (str_p("mov eax,") >> n >> ';')[Immediate{st, 0xB8}][Mark{st, 43}] |
            (str_p("mov ebp,") >> n >> ';')[Immediate{st, 0xBD}][Mark{st, 44}] |
            (str_p("mov edi,eax") >> ';')[Fixed{st, 0x8B, 0xF8, 0, 2}][Mark{st, 45}] |
            (str_p("mov edi,") >> n >> ';')[Immediate{st, 0xBF}][Mark{st, 46}] |
            (str_p("mov esi,") >> n >> ';')[Immediate{st, 0xBE}][Mark{st, 47}] |
            (str_p("mov ebp,eax") >> ';')[Fixed{st, 0x8B, 0xE8, 0, 2}][Mark{st, 48}] |
            (str_p("mov ebp,edi") >> ';')[Fixed{st, 0x8B, 0xEF, 0, 2}][Mark{st, 49}] |
            (str_p("mov ebp,esi") >> ';')[Fixed{st, 0x8B, 0xEE, 0, 2}][Mark{st, 50}] |
            (str_p("mulps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x59}][Mark{st, 51}] |
            (str_p("mulps") >> a >> ',' >> v >> ';')[SseLoad{st, 0x59}][Mark{st, 52}];
        formsP =  // 53 to 60
            (str_p("push ebp") >> ';')[Fixed{st, 0x55}][Mark{st, 53}] | (str_p("push esi") >> ';')[Fixed{st, 0x56}][Mark{st, 54}] |
            (str_p("push eax") >> ';')[Fixed{st, 0x50}][Mark{st, 55}] | (str_p("push ebx") >> ';')[Fixed{st, 0x53}][Mark{st, 56}] |
            (str_p("pop ebp") >> ';')[Fixed{st, 0x5D}][Mark{st, 57}] | (str_p("pop esi") >> ';')[Fixed{st, 0x5E}][Mark{st, 58}] |
            (str_p("pop eax") >> ';')[Fixed{st, 0x58}][Mark{st, 59}] | (str_p("pop ebx") >> ';')[Fixed{st, 0x5B}][Mark{st, 60}];
        formsR =  // 61, 62
            (str_p("rcpps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x53}][Mark{st, 61}] |
            (str_p("ret") >> ';')[Fixed{st, 0xC3}][Mark{st, 62}];
        formsS =  // 63 to 66
            (str_p("shl") >> "eax" >> ',' >> n >> ';')[Special{st, EncodeShlEax}][Mark{st, 63}] |
            (str_p("shl") >> vLane >> ',' >> n >> ';')[Special{st, EncodeShlLane}][Mark{st, 64}] |
            (str_p("subps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x5C}][Mark{st, 65}] |
            (str_p("subps") >> a >> ',' >> v >> ';')[SseLoad{st, 0x5C}][Mark{st, 66}];
        formsX = (str_p("xorps") >> a >> ',' >> b >> ';')[SseRegisters{st, 0x57}][Mark{st, 67}];  // 67

        using sp::eps_p;
        statement = (eps_p(GeneratorOn{st}) >> formsG) | (eps_p('m') >> formsM) | (eps_p('f') >> formsF) | (eps_p('a') >> formsA) |
                    (eps_p('p') >> formsP) | (eps_p('c') >> formsC) | (eps_p('d') >> formsD) |
                    (eps_p('j') >> formsJ) | (eps_p('s') >> formsS) | (eps_p('r') >> formsR) |
                    (eps_p('x') >> formsX) | (eps_p('i') >> formsI);
        text = *statement;
      }

      const Rule& start() const { return text; }
    };
  };

  // The process-wide state the grammar's actions fill.
  static AssemblerState& State() {
    static AssemblerState state;
    return state;
  }

  // Parses the whole text into the state's sink. Answers where parsing
  // stopped: the end of the text, or the first text that is no statement.
  static Iter Parse(const CString& text) {
    static const calculator grammar(State());
    const Iter first = text.str().data();
    const Iter last = first + text.str().size();
    Iter stop = sp::parse(first, last, grammar, sp::space_p).stop;
    while (stop != last && std::isspace(static_cast<unsigned char>(*stop))) ++stop;
    return stop;
  }
};

// Fills the report for a text that stopped at `stop` before its end.
kn::AssembleReport NoStatementAt(const CString& text, Iter stop) {
  const std::string& s = text.str();
  const std::size_t at = static_cast<std::size_t>(stop - s.data());
  kn::AssembleReport report;
  report.status = kn::AssembleStatus::NoStatement;
  report.line = 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  std::size_t begin = s.rfind('\n', at);  // s[at] is no line break
  begin = begin == std::string::npos ? 0 : begin + 1;
  std::size_t end = s.find('\n', at);
  if (end == std::string::npos) end = s.size();
  if (end > begin && s[end - 1] == '\r') --end;
  report.lineText = CString(s.substr(begin, end - begin));
  return report;
}

}  // namespace

CString kn::AssembleReport::Message() const {
  CString message;
  switch (status) {
    case AssembleStatus::Ok:
      break;
    case AssembleStatus::NoStatement:
      message.Format("Section assembler: line %d is no statement: %s", line, lineText.GetString());
      break;
    case AssembleStatus::Overflow:
      message.Format("Section assembler: the code (%u bytes) does not fit its buffer", size);
      break;
  }
  return message;
}

kn::AssembleReport Assemble(CString text, const CStringArray* names, const std::vector<std::int32_t>* values,
                            BYTE* code, std::uint32_t capacity, std::uint32_t& length,
                            kn::EncodingTarget target, kn::SectionForms forms) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  static std::vector<BYTE> staging;  // reused from call to call, under the lock
  staging.clear();
  AssemblerState& state = CAssembler::State();
  state = AssemblerState();
  state.out = &staging;
  state.names = names;
  state.values = values;
  state.target = target;
  state.generator = forms == kn::SectionForms::Generator;
  const Iter stop = CAssembler::Parse(text);
  state = AssemblerState();  // drop the borrowed table
  if (stop != text.str().data() + text.str().size()) return NoStatementAt(text, stop);

  kn::AssembleReport report;
  report.size = static_cast<std::uint32_t>(staging.size());
  if (length > capacity || capacity - length < staging.size()) {
    report.status = kn::AssembleStatus::Overflow;
    return report;
  }
  if (!staging.empty()) std::memcpy(code + length, staging.data(), staging.size());
  length += report.size;
  return report;
}

std::int32_t GetAssembledSize(CString text, kn::EncodingTarget target, kn::AssembleReport* report,
                              kn::SectionForms forms) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  AssemblerState& state = CAssembler::State();
  state = AssemblerState();
  state.target = target;
  state.generator = forms == kn::SectionForms::Generator;
  const Iter stop = CAssembler::Parse(text);
  const std::uint32_t count = state.count;
  state = AssemblerState();
  kn::AssembleReport result;
  result.size = count;
  if (stop != text.str().data() + text.str().size()) result = NoStatementAt(text, stop);
  if (report) *report = result;
  return result.ok() ? static_cast<std::int32_t>(count) : -1;
}

int kn::MatchedSectionForm(CString text, SectionForms forms) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  AssemblerState& state = CAssembler::State();
  state = AssemblerState();
  state.generator = forms == SectionForms::Generator;
  const Iter stop = CAssembler::Parse(text);
  const int form = state.form;
  state = AssemblerState();
  return stop == text.str().data() + text.str().size() ? form : 0;
}
