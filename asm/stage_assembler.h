// The four-stage assembler: turns a text in the four-stage assembly language
// into x86, x87 and SSE machine code in the four stage buffers of a code
// object, in two passes over one grammar:
//   1. the size pass (CAssCodeSize) counts each stage's bytes and lists the
//      labels with their offsets;
//   2. the caller creates a CCode with stage sizes of at least those counts;
//   3. the emit pass (CAssCode) writes the bytes, creates the variables,
//      records relocations and wave-table references, declares the inputs
//      and outputs, and resolves jumps through the size pass's labels.
// Both passes accept exactly the same statements and count and write the
// same bytes, because they parse with the same grammar and take every
// instruction's bytes from one form table.
//
// Lexical rules kept from the language's definition: keywords, mnemonics,
// register and table names are lower case and matched as plain prefixes
// ("intx=1;" declares x); the skipper (asm/skip_grammar.h) also runs between
// the characters of a name, so blanks and comments inside a name become part
// of it; forms are tried in a fixed order and the first full match wins.
//
// A text that does not assemble is an error: the pass stops at the offending
// statement and reports its line. The emit pass marks such a code object as
// failed (CCode::HasFailed); callers must not install it.
//
// Both entry points hold the process-wide grammar lock (asm/compilers.h).
#pragma once

#include <cstdint>
#include <limits>

#include "asm/code.h"
#include "asm/encoding_target.h"
#include "platform/collections.h"
#include "platform/cstring.h"

namespace kn {

enum class StageAsmStatus {
  Ok,
  NoStatement,     // text that matches no statement form
  BadStage,        // a stage number other than 0 to 3
  BadArraySize,    // an array declaration outside 1 .. kMaxFloatArrayCount elements
  UndefinedLabel,  // a jump to a label that the size pass did not record
  TableRefLimit,   // a wave-table reference the stored format cannot hold
  Overflow,        // code beyond the size the code object was created with
  LabelInOtherStage,  // a jump to a label that lies in another stage
  TooLarge,           // code beyond the caller's StageCodeLimit (AssembleStageCode)
};

struct StageAsmReport {
  StageAsmStatus status = StageAsmStatus::Ok;
  int line = 0;      // 1-based line where the offending statement begins
  CString lineText;  // that line, without its line break

  bool ok() const { return status == StageAsmStatus::Ok; }
  // A one-line description for the caller's diagnostics.
  CString Message() const;
};

}  // namespace kn

class CAssCodeSize {
 public:
  // Counts the bytes of each stage into the four counts (the stage-1 count
  // starts from the value it holds on entry; callers pass zeros) and appends
  // every label (its name and its offset within its stage) to the lists.
  // On an error the counts and labels gathered so far are returned.
  static kn::StageAsmReport Parse(CString text, int* initSize, int* size1, int* size2, int* size3,
                                  CStringArray& labelNames, CDWordArray& labelOffsets,
                                  kn::EncodingTarget target = kn::EncodingTarget::X64);
};

class CAssCode {
 public:
  // Assembles the text into `code`, whose stages must be at least the size
  // pass's counts. `labelNames` and `labelOffsets` are the size pass's lists
  // for the same text (may be null when the text has no jumps).
  static kn::StageAsmReport Parse(CString text, CCode* code, const CStringArray* labelNames,
                                  const CDWordArray* labelOffsets,
                                  kn::EncodingTarget target = kn::EncodingTarget::X64);
};

// The compiler entry points of the two passes; they forward unchanged.
kn::StageAsmReport ParseAssCodeSize(CString text, int* initSize, int* size1, int* size2, int* size3,
                                    CStringArray& labelNames, CDWordArray& labelOffsets,
                                    kn::EncodingTarget target = kn::EncodingTarget::X64);
kn::StageAsmReport ParseAssCode(CString text, CCode* code, const CStringArray* labelNames,
                                const CDWordArray* labelOffsets,
                                kn::EncodingTarget target = kn::EncodingTarget::X64);

namespace kn {

// The most code one code object may give a section, in bytes: its
// per-frame stages (1 to 3) together, and its init stage.
struct StageCodeLimit {
  int perFrame = std::numeric_limits<int>::max();
  int init = std::numeric_limits<int>::max();
};

// The whole compile in the callers' fixed order: size pass, a code object
// with each stage's count plus `margin` bytes, emit pass. The text is parsed
// once, and both passes take the statements that parse read, in its order,
// with what the two parses would give. Answers the new code object, or null
// when the text does not assemble (`report` says why). The parse counts the
// code as it reads it and stops at the statement whose code passes `limit`
// (status TooLarge), before the passes run.
CCode* AssembleStageCode(const CString& text, CInst* owner, int margin, EncodingTarget target,
                         StageAsmReport* report = nullptr, StageCodeLimit limit = {});

}  // namespace kn
