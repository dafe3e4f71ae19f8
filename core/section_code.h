// Building the routines of a stream section: the frame every routine is
// assembled with, the machine code of the stage texts that components
// append, the errors of those texts, and installing a finished routine into
// an executable code buffer.
//
// A routine is built in a growable byte buffer (a CString used as bytes,
// with a write position), as the components' R2L_Compile requests expect;
// nothing reaches the executable buffer until the whole routine is known to
// have assembled and to fit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CCode;

namespace kn {

class CodeBuffer;

// The frame of every routine: on entry edi holds the data block's base and
// ecx the sample counter; the body addresses its variables relative to ebp.
inline constexpr const char* kRoutinePrologue = "push ebp;\nmov ebp,edi;\n";
inline constexpr const char* kRoutineEpilogue = "pop ebp;\nret;\n";

// The compile requests carry the base of the section's data block in their
// code-object argument; components take it back with SectionDataOf.
inline CCode* SectionDataArg(BYTE* data) { return reinterpret_cast<CCode*>(data); }
inline BYTE* SectionDataOf(CCode* arg) { return reinterpret_cast<BYTE*>(arg); }

// The order of the stages when each is compiled by a walk of its own: the
// main routine's stages 1 to 3, then the init routine's stage 0.
inline constexpr int kStageWalkOrder[4] = {1, 2, 3, 0};

// Where a compile request of all four stages writes (CInst::
// R2L_CompileStages): stage s at *position[s] of *buffer[s].
struct StageOutputs {
  CString* buffer[4];
  int* position[4];
};

// Where the assembly errors of AppendSectionCode on a thread go: to
// `errors`, or, while one walk compiles all four stages, to the list of the
// stage whose buffer the text was written to (stageErrors[stage]).
struct SectionErrorSink {
  CStringArray* errors = nullptr;
  const StageOutputs* stages = nullptr;
  CStringArray* stageErrors = nullptr;
};

// While it lives, assembly errors of AppendSectionCode on this thread go to
// `errors` (scopes nest; the previous one comes back at the end).
class SectionErrorScope {
 public:
  explicit SectionErrorScope(CStringArray& errors);
  ~SectionErrorScope();
  SectionErrorScope(const SectionErrorScope&) = delete;
  SectionErrorScope& operator=(const SectionErrorScope&) = delete;

 private:
  SectionErrorSink m_sink;
  SectionErrorSink* m_previous;
};

// Appends the machine code of an assembly text (section assembler, execution
// encoding) at *position of a routine under construction, growing the buffer
// as needed, and advances *position. `names` and `values` bind the text's
// name operands to data-block offsets. A text that does not assemble appends
// nothing; its error goes to the errors of the scope in force. Answers
// whether the text assembled.
bool AppendSectionCode(CString* buffer, int* position, const CString& text,
                       const CStringArray* names = nullptr,
                       const std::vector<std::int32_t>* values = nullptr);

// One routine built in memory. Its code buffer is one that an earlier
// routine of the same thread gave back when it ended (a few are kept), so a
// section compiled again writes into memory that is already present rather
// than faulting fresh pages in.
struct SectionRoutine {
  SectionRoutine();
  ~SectionRoutine();
  SectionRoutine(SectionRoutine&&) noexcept = default;
  SectionRoutine& operator=(SectionRoutine&&) noexcept = default;

  CString code;  // the bytes; only the first `length` count
  int length = 0;
  CStringArray errors;
};

// Builds a routine: the prologue, then body(buffer, position) appends the
// stages' code, then the epilogue; the errors of every text are collected.
template <class Body>
SectionRoutine BuildRoutine(Body body) {
  SectionRoutine routine;
  SectionErrorScope scope(routine.errors);
  AppendSectionCode(&routine.code, &routine.length, kRoutinePrologue);
  body(&routine.code, &routine.length);
  AppendSectionCode(&routine.code, &routine.length, kRoutineEpilogue);
  return routine;
}

// The four stage outputs of one compile walk over a section, for its main
// routine (stages 1 to 3) and init routine (stage 0). Stage 1 is written
// straight after the main routine's prologue and stage 0 after the init
// routine's; stages 2 and 3 are kept apart until Finish puts them after
// stage 1. While it lives, the assembly error of a text goes with the stage
// it was written for, so that each routine's errors come in the order of
// walks made one stage at a time.
class StageWalk {
 public:
  // Writes both prologues.
  StageWalk(SectionRoutine& main, SectionRoutine& init);
  ~StageWalk();
  StageWalk(const StageWalk&) = delete;
  StageWalk& operator=(const StageWalk&) = delete;

  const StageOutputs& Outputs() const { return m_out; }
  // Stages 2 and 3 after stage 1, both epilogues, and each routine's errors.
  void Finish();

 private:
  SectionRoutine& m_main;
  SectionRoutine& m_init;
  CString m_later[2];  // stages 2 and 3
  int m_laterLength[2] = {0, 0};
  CStringArray m_errors[4];
  StageOutputs m_out;
  SectionErrorSink m_sink;
  SectionErrorSink* m_previousSink;
};

// Builds a section's main and init routines from one walk: walk(out)
// appends the code of all four stages, as R2L_CompileStages does. The
// routines are those that a walk for each stage (stages 1, 2 and 3 into
// the main routine, then stage 0 into the init routine) would build.
template <class Walk>
void BuildSectionRoutines(SectionRoutine& main, SectionRoutine& init, Walk walk) {
  StageWalk stages(main, init);
  walk(stages.Outputs());
  stages.Finish();
}

enum class RoutineCheck { Fits, Failed, TooLarge };

// Whether a routine may be installed: no assembly error and at most `limit`
// bytes (and never more than the buffer holds).
RoutineCheck CheckRoutine(const SectionRoutine& routine, std::size_t limit, const CodeBuffer& buffer);

// Makes a buffer return at once: the byte 0xC3 at its start.
void MakeReturnAtOnce(CodeBuffer& buffer);

// The messages of a section whose routines cannot be installed.
struct SectionMessages {
  const char* mainTooLarge;  // the main routine is beyond the limit
  const char* initTooLarge;  // the init routine is beyond the limit
  const char* failed;        // an assembly error; the errors follow, one a line
};

// Installs a section's main and init routines, each at the start of its
// buffer, when both assembled and fit `limit` bytes. Otherwise neither is
// installed (each buffer keeps the bare return at its start, which the
// caller wrote first) and the messages of every fault are appended to
// `messages`. Answers whether both were installed.
bool InstallSection(CodeBuffer& mainBuffer, CodeBuffer& initBuffer, const SectionRoutine& main,
                    const SectionRoutine& init, std::size_t limit, const SectionMessages& texts,
                    std::vector<CString>& messages);

// Bytes every data block holds past its end. A double-precision input
// reads 32 bytes from its source's cell, and a float stream cell is 16
// bytes: an input fed by a float stream (a link the editor makes with Shift
// and Ctrl held, or one a stored design holds) reads past the cell, and the
// block keeps that read inside memory it owns, which reads as zero.
inline constexpr int kDataBlockTailRoom = 16;

// Whether the data operands of a routine's `length` bytes at `code` all lie
// inside the `blockSize`-byte data block it is to run on and its tail room
// (asm/data_operands.h). When one does not, *message (when given) names
// `what` (the routine and its owner), the operand and the block.
bool RoutineStaysInBlock(const BYTE* code, int length, int blockSize, const CString& what, CString* message);

// Whether both routines of a section, built for a `blockSize`-byte data
// block, address only that block and its tail room. Every build checks a
// section's routines so before it installs them, and never installs, so
// never runs, a routine that would address outside its block: the section
// stays silent. Routines that did not assemble are InstallSection's to
// refuse and pass. When one does not stay inside, one message naming
// `owner`'s routine goes to `messages`.
bool SectionStaysInBlock(const SectionRoutine& main, const SectionRoutine& init, int blockSize,
                         const CString& owner, std::vector<CString>& messages);

}  // namespace kn
