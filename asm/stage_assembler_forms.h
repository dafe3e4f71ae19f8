// The instruction forms of the stage assembler and their bytes. Private to
// the stage assembler (asm/stage_assembler.cpp) and its tests; nothing else
// includes it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"

namespace kn::stage_asm {

// A form's bytes are its fixed bytes followed by a tail made from the
// operands: d and s are the destination and source SSE registers, M(r) =
// 85 + 8r the ModRM of [ebp + disp32], X(r) = 84 + 8r the ModRM that with SIB
// 05 gives [ebp + eax + disp32], R(d,s) = C0 + 8d + s.

enum class Tail : std::uint8_t {
  // The fixed bytes are already the whole instruction; CallEax, for instance, is just FF D0.
  None,
  // The destination goes into the ModRM reg field and the source into rm. AddpsXX with d = 1 and s
  // = 2 gives C0 + 8 + 2 = CA, so the instruction is 0F 58 CA.
  RegRM,       // R(d,s)
  // The predicate is a byte of its own after the ModRM: CmppsXX with d = 0, s = 1 and digit 2 is
  // 0F C2 C1 02.
  RegRMDigit,  // R(d,s), predicate digit
  RegRMImm8,   // R(d,s), imm8
  // AddpsXN with d = 3 gets the ModRM 85 + 18 = 9D (hex), so the instruction is 0F 58 9D plus four
  // displacement bytes, seven in all.
  MemD,        // M(d), disp32 of name
  // A store keeps its source register in the reg field, so MovapsNX must build the ModRM from s
  // where the loads use d.
  MemS,        // M(s), disp32 of name
  // The digit comes after the displacement because x86 puts an immediate last.
  MemDDigit,   // M(d), disp32 of name, predicate digit
  // SIB 05 adds eax unscaled, so eax is an offset in bytes, not an element number. MovapsXIdx with
  // d = 1 is 0F 28 8C 05 plus the displacement.
  IdxD,        // X(d), 05, disp32 of name[eax]
  IdxS,        // X(s), 05, disp32 of name[eax]
  // `extra` is a ModRM whose reg field is still zero; its other bits already choose the second
  // operand: 00 is [eax], 03 is [ebx], C0 is eax itself. MinpsXIndEbx with d = 2 ends in 03 + 10 =
  // 13 (hex).
  PlusD,       // extra + 8d
  PlusS,       // extra + 8s
  // The register is added without the factor 8 because it sits in rm here; the reg field inside
  // `extra` selects the operation. PslldXInt with d = 2 and a count of 4 is 66 0F 72 F2 04.
  PlusDImm8,   // extra + d, imm8
  // No SSE register takes part, so the ModRM is constant: its reg field names the x87 operation or
  // the general register, as in D9 85 (load) against D9 9D (store and pop).
  Elem,        // disp32 of name[i] (ModRM among the fixed bytes)
  Idx,         // disp32 of name[eax] (ModRM and SIB among the fixed bytes)
  // The number is not always an operand value: MovEaxEbpInt uses it as a displacement from ebp,
  // and JnzInt as a raw jump distance.
  Imm32,       // imm32: the pending hexadecimal value or the last integer
  // Higher bits are dropped, so 260 would be written as 04.
  Imm8,        // low byte of the last integer
  // x86 measures the distance from the end of the jump. The label jumps are six bytes long, so a
  // label 20 bytes after the jump's first byte needs 14.
  Rel32,       // displacement to a label
  // FstpSt with digit 1 is DD D9, from D8 + 1.
  PlusDigit,   // extra + stack digit
};

// The variable a reference to an undeclared name creates.
enum class NewVar : std::uint8_t { Float, Double };

// One row of kForms. The rows are brace-initialised by position, so the order of these members
// must match KN_FORM_ROW.
struct FormEncoding {
  // Must be stated, not inferred from `bytes`, because a zero can be a real byte: FldIndEax is D9
  // 00 with count 2, while AddEaxImm pads 05 with two zeros and has count 1.
  std::uint8_t count;  // fixed bytes
  std::uint8_t bytes[3];
  Tail tail;
  // Matters only to the Plus tails; rows with other tails hold 0. For MinpsXIndEax the 0 is a real
  // value, the ModRM base for [eax].
  std::uint8_t extra;
  // Double appears only in the packed-double memory forms and in DfldElem and DfstpElem. In rows
  // that name no variable, Float is just a filler.
  NewVar newVar;
};

// Columns: name, count, three byte slots, tail, extra, newVar. Prefixes 66, F2 and F3 must precede
// 0F, and they alone separate some rows: 0F 5B is Cvtdq2psXX, 66 0F 5B is Cvtps2dqXX. The opcode
// decides, not the name: Fadd, Fsub and Fmul are the DE forms that also pop the x87 stack, and
// FildIndEax (DF) loads a 16-bit integer where FildElem (DB) loads 32 bits. Rows are joined by
// backslashes, so a line comment inside the list would swallow the rows after it.
#define KN_STAGE_FORMS(X)                                     \
  X(AddpsXX, 2, 0x0F, 0x58, 0, RegRM, 0, Float)               \
  X(AddpsXN, 2, 0x0F, 0x58, 0, MemD, 0, Float)                \
  X(AddpdXN, 3, 0x66, 0x0F, 0x58, MemD, 0, Double)            \
  X(AddEaxEbx, 2, 0x03, 0xC3, 0, None, 0, Float)              \
  X(AddEaxImm, 1, 0x05, 0, 0, Imm32, 0, Float)                \
  X(AddEbxImm, 2, 0x81, 0xC3, 0, Imm32, 0, Float)             \
  X(AddEaxElem, 2, 0x03, 0x85, 0, Elem, 0, Float)             \
  X(AndnpsXX, 2, 0x0F, 0x55, 0, RegRM, 0, Float)              \
  X(AndpsXX, 2, 0x0F, 0x54, 0, RegRM, 0, Float)               \
  X(AndpsXN, 2, 0x0F, 0x54, 0, MemD, 0, Float)                \
  X(AndEaxImm, 1, 0x25, 0, 0, Imm32, 0, Float)                \
  X(AndEcxImm, 2, 0x81, 0xE1, 0, Imm32, 0, Float)             \
  X(AndEbxImm, 2, 0x81, 0xE3, 0, Imm32, 0, Float)             \
  X(CallEax, 2, 0xFF, 0xD0, 0, None, 0, Float)                \
  X(CmpEaxInt, 1, 0x3D, 0, 0, Imm32, 0, Float)                \
  X(CmpEaxEbx, 2, 0x3B, 0xC3, 0, None, 0, Float)              \
  X(CmpEbxEax, 2, 0x3B, 0xD8, 0, None, 0, Float)              \
  X(CmppsXX, 2, 0x0F, 0xC2, 0, RegRMDigit, 0, Float)          \
  X(CmppsXN, 2, 0x0F, 0xC2, 0, MemDDigit, 0, Float)           \
  X(Cvtps2dqXX, 3, 0x66, 0x0F, 0x5B, RegRM, 0, Float)         \
  X(Cvtdq2psXX, 2, 0x0F, 0x5B, 0, RegRM, 0, Float)            \
  X(Cvtps2dqXN, 3, 0x66, 0x0F, 0x5B, MemD, 0, Float)          \
  X(Cvtdq2psXN, 2, 0x0F, 0x5B, 0, MemD, 0, Float)             \
  X(Cvtps2pdXX, 2, 0x0F, 0x5A, 0, RegRM, 0, Float)            \
  X(Cvtpd2psXX, 3, 0x66, 0x0F, 0x5A, RegRM, 0, Float)         \
  X(Cvtpd2dqXX, 3, 0xF2, 0x0F, 0xE6, RegRM, 0, Float)         \
  X(Cvtdq2pdXX, 3, 0xF3, 0x0F, 0xE6, RegRM, 0, Float)         \
  X(DivpsXX, 2, 0x0F, 0x5E, 0, RegRM, 0, Float)               \
  X(DivpsXN, 2, 0x0F, 0x5E, 0, MemD, 0, Float)                \
  X(FildElem, 2, 0xDB, 0x85, 0, Elem, 0, Float)               \
  X(FistpElem, 2, 0xDB, 0x9D, 0, Elem, 0, Float)              \
  X(FistElem, 2, 0xDB, 0x95, 0, Elem, 0, Float)               \
  X(FildIndEax, 2, 0xDF, 0x00, 0, None, 0, Float)             \
  X(Fld1, 2, 0xD9, 0xE8, 0, None, 0, Float)                   \
  X(FldSt, 1, 0xD9, 0, 0, PlusDigit, 0xC0, Float)             \
  X(Fldlg2, 2, 0xD9, 0xEC, 0, None, 0, Float)                 \
  X(FldElem, 2, 0xD9, 0x85, 0, Elem, 0, Float)                \
  X(DfldElem, 2, 0xDD, 0x85, 0, Elem, 0, Double)              \
  X(FldIndEax, 2, 0xD9, 0x00, 0, None, 0, Float)              \
  X(FldIdx, 3, 0xD9, 0x84, 0x05, Idx, 0, Float)               \
  X(FstpSt, 1, 0xDD, 0, 0, PlusDigit, 0xD8, Float)            \
  X(Fscale, 2, 0xD9, 0xFD, 0, None, 0, Float)                 \
  X(FstpIndEax, 2, 0xD9, 0x18, 0, None, 0, Float)             \
  X(Fsin, 2, 0xD9, 0xFE, 0, None, 0, Float)                   \
  X(Fsincos, 2, 0xD9, 0xFB, 0, None, 0, Float)                \
  X(Fsub, 2, 0xDE, 0xE9, 0, None, 0, Float)                   \
  X(FstpIdx, 3, 0xD9, 0x9C, 0x05, Idx, 0, Float)              \
  X(FstpElem, 2, 0xD9, 0x9D, 0, Elem, 0, Float)               \
  X(DfstpElem, 2, 0xDD, 0x9D, 0, Elem, 0, Double)             \
  X(FstElem, 2, 0xD9, 0x95, 0, Elem, 0, Float)                \
  X(F2xm1, 2, 0xD9, 0xF0, 0, None, 0, Float)                  \
  X(Fyl2x, 2, 0xD9, 0xF1, 0, None, 0, Float)                  \
  X(Frndint, 2, 0xD9, 0xFC, 0, None, 0, Float)                \
  X(Fprem, 2, 0xD9, 0xF8, 0, None, 0, Float)                  \
  X(Fcos, 2, 0xD9, 0xFF, 0, None, 0, Float)                   \
  X(Fptan, 2, 0xD9, 0xF2, 0, None, 0, Float)                  \
  X(Fxch, 2, 0xD9, 0xC9, 0, None, 0, Float)                   \
  X(Fmul, 2, 0xDE, 0xC9, 0, None, 0, Float)                   \
  X(Fadd, 2, 0xDE, 0xC1, 0, None, 0, Float)                   \
  X(IncIndEax, 2, 0xFF, 0x00, 0, None, 0, Float)              \
  X(JnzLabel, 2, 0x0F, 0x85, 0, Rel32, 0, Float)              \
  X(JzLabel, 2, 0x0F, 0x84, 0, Rel32, 0, Float)               \
  X(JgLabel, 2, 0x0F, 0x8F, 0, Rel32, 0, Float)               \
  X(JngLabel, 2, 0x0F, 0x8E, 0, Rel32, 0, Float)              \
  X(JlLabel, 2, 0x0F, 0x8C, 0, Rel32, 0, Float)               \
  X(JnlLabel, 2, 0x0F, 0x8D, 0, Rel32, 0, Float)              \
  X(JnzInt, 2, 0x0F, 0x85, 0, Imm32, 0, Float)                \
  X(MaxpsXX, 2, 0x0F, 0x5F, 0, RegRM, 0, Float)               \
  X(MaxpsXN, 2, 0x0F, 0x5F, 0, MemD, 0, Float)                \
  X(MinpsXX, 2, 0x0F, 0x5D, 0, RegRM, 0, Float)               \
  X(MinpsXN, 2, 0x0F, 0x5D, 0, MemD, 0, Float)                \
  X(MovdEaxX, 3, 0x66, 0x0F, 0x7E, PlusD, 0xC0, Float)        \
  X(MovIndEaxEbp, 2, 0x89, 0x28, 0, None, 0, Float)           \
  X(MovIndEaxEbx, 2, 0x89, 0x18, 0, None, 0, Float)           \
  X(MovIndEbxEax, 2, 0x89, 0x03, 0, None, 0, Float)           \
  X(MovIndEbxEdx, 2, 0x89, 0x13, 0, None, 0, Float)           \
  X(MovEaxEbpInt, 2, 0x8B, 0x85, 0, Imm32, 0, Float)          \
  X(MovEaxEcx, 2, 0x8B, 0xC1, 0, None, 0, Float)              \
  X(MovEbxEax, 2, 0x8B, 0xD8, 0, None, 0, Float)              \
  X(MovEcxEax, 2, 0x8B, 0xC8, 0, None, 0, Float)              \
  X(MovEaxElem, 2, 0x8B, 0x85, 0, Elem, 0, Float)             \
  X(MovEbxElem, 2, 0x8B, 0x9D, 0, Elem, 0, Float)             \
  X(MovEcxElem, 2, 0x8B, 0x8D, 0, Elem, 0, Float)             \
  X(MovElemEax, 2, 0x89, 0x85, 0, Elem, 0, Float)             \
  X(MovEaxImm, 1, 0xB8, 0, 0, Imm32, 0, Float)                \
  X(MovEbxImm, 1, 0xBB, 0, 0, Imm32, 0, Float)                \
  X(MovEaxIndEax, 2, 0x8B, 0x00, 0, None, 0, Float)           \
  X(MovEbxIndEax, 2, 0x8B, 0x18, 0, None, 0, Float)           \
  X(MovEcxIndEax, 2, 0x8B, 0x08, 0, None, 0, Float)           \
  X(MovIndEaxImm, 2, 0xC7, 0x00, 0, Imm32, 0, Float)          \
  X(MovzxEaxByteIndEax, 3, 0x0F, 0xB6, 0x00, None, 0, Float)  \
  X(MovByteIndEaxBl, 2, 0x88, 0x18, 0, None, 0, Float)        \
  X(MinpsXIndEax, 2, 0x0F, 0x5D, 0, PlusD, 0x00, Float)       \
  X(MinpsXIndEbx, 2, 0x0F, 0x5D, 0, PlusD, 0x03, Float)       \
  X(MovapsIndEaxX, 2, 0x0F, 0x29, 0, PlusS, 0x00, Float)      \
  X(MovapsIndEbxX, 2, 0x0F, 0x29, 0, PlusS, 0x03, Float)      \
  X(MovapsXIndEax, 2, 0x0F, 0x28, 0, PlusD, 0x00, Float)      \
  X(MovapsXIndEbx, 2, 0x0F, 0x28, 0, PlusD, 0x03, Float)      \
  X(MovapsIdxX, 2, 0x0F, 0x29, 0, IdxS, 0, Float)             \
  X(MovapsXIdx, 2, 0x0F, 0x28, 0, IdxD, 0, Float)             \
  X(MovapsXX, 2, 0x0F, 0x28, 0, RegRM, 0, Float)              \
  X(MovapsNX, 2, 0x0F, 0x29, 0, MemS, 0, Float)               \
  X(MovapsXN, 2, 0x0F, 0x28, 0, MemD, 0, Float)               \
  X(PadddXN, 3, 0x66, 0x0F, 0xFE, MemD, 0, Float)             \
  X(PandXN, 3, 0x66, 0x0F, 0xDB, MemD, 0, Float)              \
  X(PcmpgtdXX, 3, 0x66, 0x0F, 0x66, RegRM, 0, Float)          \
  X(PslldXInt, 3, 0x66, 0x0F, 0x72, PlusDImm8, 0xF0, Float)   \
  X(MulpsXX, 2, 0x0F, 0x59, 0, RegRM, 0, Float)               \
  X(MulpsXN, 2, 0x0F, 0x59, 0, MemD, 0, Float)                \
  X(OrEbxEcx, 2, 0x0B, 0xD9, 0, None, 0, Float)               \
  X(OrpsXX, 2, 0x0F, 0x56, 0, RegRM, 0, Float)                \
  X(OrpsXN, 2, 0x0F, 0x56, 0, MemD, 0, Float)                 \
  X(PushEax, 1, 0x50, 0, 0, None, 0, Float)                   \
  X(PushEcx, 1, 0x51, 0, 0, None, 0, Float)                   \
  X(PushEbx, 1, 0x53, 0, 0, None, 0, Float)                   \
  X(PushEbp, 1, 0x55, 0, 0, None, 0, Float)                   \
  X(PopEax, 1, 0x58, 0, 0, None, 0, Float)                    \
  X(PopEcx, 1, 0x59, 0, 0, None, 0, Float)                    \
  X(PopEbx, 1, 0x5B, 0, 0, None, 0, Float)                    \
  X(PopEbp, 1, 0x5D, 0, 0, None, 0, Float)                    \
  X(RcppsXX, 2, 0x0F, 0x53, 0, RegRM, 0, Float)               \
  X(Rdtsc, 2, 0x0F, 0x31, 0, None, 0, Float)                  \
  X(ShlEaxInt, 2, 0xC1, 0xE0, 0, Imm8, 0, Float)              \
  X(ShrEaxInt, 2, 0xC1, 0xE8, 0, Imm8, 0, Float)              \
  X(SubpsXX, 2, 0x0F, 0x5C, 0, RegRM, 0, Float)               \
  X(SubEaxImm, 1, 0x2D, 0, 0, Imm32, 0, Float)                \
  X(SubpsXN, 2, 0x0F, 0x5C, 0, MemD, 0, Float)                \
  X(SubpdXN, 3, 0x66, 0x0F, 0x5C, MemD, 0, Double)            \
  X(SqrtpsXX, 2, 0x0F, 0x51, 0, RegRM, 0, Float)              \
  X(ShufpsXXInt, 2, 0x0F, 0xC6, 0, RegRMImm8, 0, Float)

// Values count up from 0 in list order, so a Form converted to an integer is the index of its row
// in kForms. The one-byte underlying type leaves room for 256 forms.
enum class Form : std::uint8_t {
// Keeps the first column and drops the rest through the variadic parameter.
#define KN_FORM_ENUM(name, ...) name,
  KN_STAGE_FORMS(KN_FORM_ENUM)
#undef KN_FORM_ENUM
};

// Expanded from the same list as Form, which keeps index and row in step when a form is inserted,
// moved or removed. The tail and newVar columns are pasted behind their enum's name, so a misspelt
// one fails to compile.
inline constexpr FormEncoding kForms[] = {
#define KN_FORM_ROW(name, count, b0, b1, b2, tail, extra, newVar) \
  {count, {b0, b1, b2}, Tail::tail, extra, NewVar::newVar},
    KN_STAGE_FORMS(KN_FORM_ROW)
#undef KN_FORM_ROW
};

// Taken from the array itself, so it follows the list; valid Form values run from 0 to kFormCount
// - 1.
inline constexpr int kFormCount = static_cast<int>(sizeof kForms / sizeof kForms[0]);

// The forms the instructions of `text` matched, in text order; empty when the
// text does not parse. Lets the tests tell which form a text reached.
std::vector<Form> MatchedForms(const CString& text);

}  // namespace kn::stage_asm
