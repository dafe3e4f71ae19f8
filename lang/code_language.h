// The languages library (lang/): the DSP code language's compiler and the
// code component that runs programs written in it or in the assembly
// language. It may include the libraries below it in the layer order.
// Threads: compiling runs on any thread under the grammar lock; the code
// component compiles and edits on the user-interface thread, and its code
// runs on the audio threads.
//
// The DSP code language: the text of a code component in its Code mode. It
// declares stream inputs and outputs, float variables and arrays, then
// assigns expressions to them, optionally in stage, hop and loop blocks.
// Every value is a vector of four floats, one per SSE lane.
//
// The compiler translates the whole text in one pass into assembly text of
// the four-stage assembler (asm/stage_assembler.h): a recursive-descent
// parser whose actions write instructions the moment a construct is
// recognised, so the output follows the source order. Expressions keep
// their operands on a stack and their results in xmm0 to xmm7; the
// allocator's bookkeeping is reset after every statement.
//
// A text is translated whole or not at all: a text that stops matching the
// grammar, a statement that needs more than the eight registers, an array
// of fewer than one element, a declared name that the assembler would read
// as a register or that names one of the compiler's own variables (its
// temporaries, an array's maximum index), an array whose name is declared
// as something else as well, expressions nested more than
// kn::kMaxExpressionNesting deep or a number beyond the float range makes
// the translation fail, and the caller installs nothing. The failed
// translation still carries the text generated up to the failure, for
// diagnostics.
//
// The entry point holds the process-wide grammar lock (asm/compilers.h);
// every call starts from a fresh state.
#pragma once

#include "platform/cstring.h"

namespace kn {

enum class CodeLangStatus {
  Ok,
  Syntax,              // the text stops matching the grammar
  RegistersExhausted,  // a statement needs more than the eight SSE registers
  BadArraySize,        // an array of fewer than one element
  ReservedName,        // a declared name beginning with "xmm" (a register to the assembler) or "knIntVar"
  BoundName,           // a declared name equal to an array's name followed by "max"
  ArrayNameTaken,      // an array whose name is also declared as a variable, input or output
  TooDeep,             // expressions nested more than kn::kMaxExpressionNesting deep
  NumberOutOfRange,    // a number beyond the float range
};

struct CodeTranslation {
  CString text;  // the assembly text (up to the failure when it failed)
  CodeLangStatus status = CodeLangStatus::Ok;
  int line = 0;      // 1-based line of the failure
  CString lineText;  // that line, without its line break

  bool ok() const { return status == CodeLangStatus::Ok; }
  // A one-line description for the caller's diagnostics; empty when ok.
  CString Message() const;
};

// The names of the temporaries the generated text declares.
inline constexpr const char* kCodeTemp = "knIntVarTemp";
inline constexpr const char* kCodeTemp2 = "knIntVarTemp2";
inline constexpr const char* kCodeArrayIndex = "knIntVarArrayIndex";
// The index of element reads inside the value of an element assignment, so
// that they leave the assignment's own converted index alone.
inline constexpr const char* kCodeArrayIndex2 = "knIntVarArrayIndex2";
inline constexpr const char* kCodeZero = "knIntVarZero";

}  // namespace kn

// Translates a text in the DSP code language into assembly text. `sse2`
// chooses the form of the array index conversion: cvtps2dq when set, the
// x87 unit otherwise.
kn::CodeTranslation TranslateCodeText(CString text, bool sse2);
