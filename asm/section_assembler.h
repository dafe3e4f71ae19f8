// The assembler library (asm/): the section assembler, the four-stage
// assembler of the stream primitives' code, code objects and variables, and
// the code listing. It includes platform/ and platform/ui/. Threads: any
// thread may assemble; the grammars are shared, so each entry holds the
// process-wide grammar lock (asm/compilers.h).
//
// The section assembler: turns a short assembly text (the glue of a stream
// section: prologue, epilogue, voice loops, run-once code, the stage code of
// the older stream base) into x86, x87 and SSE machine code appended to a
// code buffer the caller owns.
//
// The language is a fixed list of instruction forms, each written with exact
// text (see the form table in section_assembler.cpp): no labels, no comments,
// no expressions. Name operands address the memory at ebp plus the value the
// caller binds to the name; jumps take numeric displacements, which callers
// compute with GetAssembledSize.
//
// Both entries hold the process-wide grammar lock (asm/compilers.h), so texts
// are assembled one at a time from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "asm/encoding_target.h"
#include "platform/collections.h"
#include "platform/cstring.h"

// A named float constant of the section assembler's callers; its owner
// assigns the data-block offset when it places the constant and binds the
// name to that offset in the name table it passes to Assemble.
class CALDecFloat : public CObject {
 public:
  CALDecFloat(const CString& name, float value) : m_name(name), m_value(value) {}
  ~CALDecFloat() override;

  CString m_name;
  float m_value;
  std::int32_t m_offset = -1;  // data-block offset, -1 until placed
};

namespace kn {

enum class AssembleStatus {
  Ok,
  NoStatement,  // a text that is no statement; nothing was written
  Overflow,     // the code does not fit the buffer; nothing was written
};

// The statements a text may hold: the language above (every text a design
// or a component carries), or that language and the generator forms after
// it, which only the system's own code generators use (the voice-block loop:
// xmm8 to xmm15 with their REX prefixes, and the block-table loads indexed
// by ebx, from ebp or from r8). The generator forms have execution bytes only; they are listed
// after the language's forms in section_assembler.cpp.
enum class SectionForms { Text, Generator };

struct AssembleReport {
  AssembleStatus status = AssembleStatus::Ok;
  int line = 0;            // 1-based line where the text that is no statement begins
  CString lineText;        // that line, without its line break
  std::uint32_t size = 0;  // bytes the text assembles to (Overflow)

  bool ok() const { return status == AssembleStatus::Ok; }
  // A one-line description for the caller's diagnostics.
  CString Message() const;
};

}  // namespace kn

// Assembles the whole text and appends its code to `code` at `length`, which
// then holds the new end. `names` and `values` are the name table (parallel,
// borrowed for the call; either may be null: every name then resolves to -1).
// Nothing is written unless the whole text assembles and its code fits the
// `capacity` bytes of the buffer; otherwise `length` stays as it was and the
// report says why.
[[nodiscard]] kn::AssembleReport Assemble(CString text, const CStringArray* names,
                                          const std::vector<std::int32_t>* values, BYTE* code,
                                          std::uint32_t capacity, std::uint32_t& length,
                                          kn::EncodingTarget target,
                                          kn::SectionForms forms = kn::SectionForms::Text);

// The number of bytes Assemble appends for the same text and target; counts
// without writing anything. Every name resolves to -1 (no instruction's size
// depends on a name's value). Answers -1 when the text does not assemble;
// `report`, when given, says where.
std::int32_t GetAssembledSize(CString text, kn::EncodingTarget target, kn::AssembleReport* report = nullptr,
                              kn::SectionForms forms = kn::SectionForms::Text);

namespace kn {

// The number of forms of the section assembler's language.
inline constexpr int kSectionFormCount = 68;
// The number of generator forms, numbered kSectionFormCount + 1 on.
inline constexpr int kGeneratorFormCount = 18;

// The number (1 to kSectionFormCount, as listed in section_assembler.cpp)
// of the form the last statement of `text` matched; 0 when the text does not
// assemble or holds no statement. Lets the tests tell which form a text
// reached.
int MatchedSectionForm(CString text, SectionForms forms = SectionForms::Text);

}  // namespace kn
