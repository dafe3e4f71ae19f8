// The doors into the program's grammars. Every compiler and colouring
// grammar is entered through one free function that takes the source text by
// value; the grammars keep their working state process-wide for the length of
// a call, so every entry point holds the one grammar lock below for its whole
// call. The event interpreter is entered from the user-interface and the
// MIDI-input threads, so the lock is needed, not only documented. Choices the
// grammars once read from globals during a compile (the SSE2 choice of the
// code language) are arguments of their entry point.
//
// The entry points live with their grammars:
//   Assemble, GetAssembledSize        asm/section_assembler.h
//   ParseAssCodeSize, ParseAssCode    asm/stage_assembler.h
//
// Calling orders the callers keep:
//   four-stage compile   ParseAssCodeSize, a CCode with the counted sizes
//                        (plus the caller's margin), ParseAssCode with the
//                        labels the size pass listed (kn::AssembleStageCode)
//   section glue         GetAssembledSize on the pieces between a jump and
//                        its target, then Assemble on the whole text
#pragma once

#include "platform/mutex.h"

namespace kn {

// The process-wide lock of every grammar entry point. Recursive: a grammar's
// action may enter another grammar on the same thread.
CMutex& GrammarMutex();

// The most expressions that the languages' grammars keep open at once (each
// parenthesis, function call or element index opens one). A text nested
// deeper ends its parse (the DSP code language refuses it) instead of the
// stack.
inline constexpr int kMaxExpressionNesting = 200;

}  // namespace kn
