/*
 * Turns assembly text into the bytes of a section's two routines and copies them into executable
 * buffers once both have passed their checks. Text is assembled at a write position in a growable
 * buffer, and a failure goes to a per-thread sink that the enclosing scope or walk has set. A walk
 * collects four stages, and its finish step must run before the routines are checked, since it
 * joins the late stages and hands over the errors. Ended routines leave their memory to later ones
 * on the same thread.
 */
#include "core/section_code.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "asm/data_operands.h"
#include "asm/section_assembler.h"
#include "platform/code_buffer.h"

namespace kn {
namespace {

// The sink of the innermost scope of this thread.
thread_local SectionErrorSink* t_pSink = nullptr;

// The stage is found by the buffer's address, not its content, so a text must be appended through
// the very pointers in the stage outputs. Without a sink the message is dropped.
void RecordError(const CString* buffer, const CString& message) {
  if (t_pSink == nullptr) return;
  if (t_pSink->stages) {
    for (int stage = 0; stage < 4; ++stage) {
      if (t_pSink->stages->buffer[stage] == buffer) {
        t_pSink->stageErrors[stage].Add(message);
        return;
      }
    }
  }
  if (t_pSink->errors) t_pSink->errors->Add(message);
}

// Code buffers that ended routines gave back, for the next routines of the
// same thread (each thread its own, so nothing is shared). Small ones are not
// worth keeping.
constexpr std::size_t kKeptCodeBuffers = 4;
constexpr std::size_t kSmallestKeptCode = 4096;
thread_local std::vector<std::string> t_keptCode;

}  // namespace

SectionRoutine::SectionRoutine() {
  if (t_keptCode.empty()) return;
  auto largest = std::max_element(t_keptCode.begin(), t_keptCode.end(),
                                  [](const std::string& a, const std::string& b) { return a.capacity() < b.capacity(); });
  // Only the allocation is wanted: the moved-from entry leaves the pool, and the old bytes are
  // emptied so that they never count as part of the new routine.
  code.str() = std::move(*largest);
  t_keptCode.erase(largest);
  code.Empty();
}

SectionRoutine::~SectionRoutine() {
  std::string& bytes = code.str();
  // With four buffers already kept, or a capacity below 4096 bytes, the memory is simply freed
  // with the routine.
  if (bytes.capacity() >= kSmallestKeptCode && t_keptCode.size() < kKeptCodeBuffers) {
    t_keptCode.push_back(std::move(bytes));
  }
}

SectionErrorScope::SectionErrorScope(CStringArray& errors) : m_sink{&errors}, m_previous(t_pSink) {
  t_pSink = &m_sink;
}

// Scopes on a thread must end in the reverse order of their start, or a sink that has already gone
// would come back into force.
SectionErrorScope::~SectionErrorScope() { t_pSink = m_previous; }

StageWalk::StageWalk(SectionRoutine& main, SectionRoutine& init)
    : m_main(main),
      m_init(init),
      m_out{{&init.code, &main.code, &m_later[0], &m_later[1]},
            {&init.length, &main.length, &m_laterLength[0], &m_laterLength[1]}},
      // A text written anywhere else counts as the main routine's.
      m_sink{&m_errors[1], &m_out, m_errors},
      m_previousSink(t_pSink) {
  // The sink must be in force before the prologues are appended, so that their errors are kept
  // too. It points into this object, which therefore cannot be copied.
  t_pSink = &m_sink;
  AppendSectionCode(&m_main.code, &m_main.length, kRoutinePrologue);
  AppendSectionCode(&m_init.code, &m_init.length, kRoutinePrologue);
}

StageWalk::~StageWalk() { t_pSink = m_previousSink; }

// Called once, after the walk. With 100 bytes in the main routine, 20 in stage 2 and none in stage
// 3, stage 2 lands at 100, stage 3 is skipped and the epilogue starts at 120.
void StageWalk::Finish() {
  for (int i = 0; i < 2; ++i) {
    // The written length is capped by the bytes really present, so the copy never reads past the
    // stage's buffer.
    const int length = std::min(m_laterLength[i], m_later[i].GetLength());
    if (length <= 0) continue;
    const int at = std::max(m_main.length, 0);
    char* bytes = m_main.code.GetBufferSetLength(std::max(m_main.code.GetLength(), at + length));
    std::copy_n(m_later[i].GetString(), length, bytes + at);
    m_main.length = at + length;
  }
  AppendSectionCode(&m_main.code, &m_main.length, kRoutineEpilogue);
  AppendSectionCode(&m_init.code, &m_init.length, kRoutineEpilogue);
  for (int stage : kStageWalkOrder) {
    SectionRoutine& routine = stage == 0 ? m_init : m_main;
    routine.errors.Append(m_errors[stage]);
  }
}

// Assembles twice: first for the size alone, then into a temporary of that size. The routine's
// buffer and position change only after both succeed, so a failed text leaves them as they were.
bool AppendSectionCode(CString* buffer, int* position, const CString& text, const CStringArray* names,
                       const std::vector<std::int32_t>* values) {
  AssembleReport report;
  const std::int32_t size = GetAssembledSize(text, EncodingTarget::X64, &report);
  if (size < 0) {
    RecordError(buffer, report.Message());
    return false;
  }
  const int at = std::max(*position, 0);
  std::vector<BYTE> bytes(static_cast<std::size_t>(size));
  std::uint32_t length = 0;
  report = Assemble(text, names, values, bytes.data(), static_cast<std::uint32_t>(bytes.size()), length,
                    EncodingTarget::X64);
  if (!report.ok()) {
    RecordError(buffer, report.Message());
    return false;
  }
  // Five bytes appended at position 10 end at 15; a buffer that is already longer keeps its length
  // and is overwritten in place.
  const int end = at + static_cast<int>(length);
  // Growing fills with zero bytes; a component may have left a gap.
  if (buffer->GetLength() < end) buffer->GetBufferSetLength(end);
  for (std::uint32_t i = 0; i < length; ++i) buffer->SetAt(at + static_cast<int>(i), static_cast<char>(bytes[i]));
  *position = end;
  return true;
}

RoutineCheck CheckRoutine(const SectionRoutine& routine, std::size_t limit, const CodeBuffer& buffer) {
  // Errors are looked at first, so a routine that failed to assemble is never reported as too
  // large as well.
  if (!routine.errors.IsEmpty()) return RoutineCheck::Failed;
  const auto length = static_cast<std::size_t>(std::max(routine.length, 0));
  // The last test refuses a length that claims more bytes than the code holds, which keeps the
  // later copy within the source.
  if (length > limit || length > buffer.Size() || static_cast<int>(length) > routine.code.GetLength()) {
    return RoutineCheck::TooLarge;
  }
  return RoutineCheck::Fits;
}

void MakeReturnAtOnce(CodeBuffer& buffer) {
  const BYTE ret = 0xC3;
  buffer.Write(0, &ret, 1);
}

bool InstallSection(CodeBuffer& mainBuffer, CodeBuffer& initBuffer, const SectionRoutine& main,
                    const SectionRoutine& init, std::size_t limit, const SectionMessages& texts,
                    std::vector<CString>& messages) {
  const RoutineCheck mainCheck = CheckRoutine(main, limit, mainBuffer);
  const RoutineCheck initCheck = CheckRoutine(init, limit, initBuffer);
  if (mainCheck == RoutineCheck::TooLarge) messages.emplace_back(texts.mainTooLarge);
  if (initCheck == RoutineCheck::TooLarge) messages.emplace_back(texts.initTooLarge);
  // The main routine's errors come before the init routine's, all in one message, which may follow
  // a size message about the other routine.
  if (!main.errors.IsEmpty() || !init.errors.IsEmpty()) {
    CString text = texts.failed;
    for (const CStringArray* errors : {&main.errors, &init.errors}) {
      for (const CString& e : *errors) text += "\n" + e;
    }
    messages.push_back(text);
  }
  // Nothing has been written up to here, so one unfit routine keeps the other out too.
  if (mainCheck != RoutineCheck::Fits || initCheck != RoutineCheck::Fits) return false;
  // The first byte of each routine goes in last, so the buffer answers with
  // its bare return until the whole routine is there.
  for (auto [buffer, routine] : {std::pair{&mainBuffer, &main}, std::pair{&initBuffer, &init}}) {
    buffer->Write(1, routine->code.GetString() + 1, static_cast<std::size_t>(routine->length - 1));
    buffer->Write(0, routine->code.GetString(), 1);
  }
  return true;
}

bool RoutineStaysInBlock(const BYTE* code, int length, int blockSize, const CString& what, CString* message) {
  // The tail room counts as inside: for a 64-byte block, operands are checked against 80 bytes. A
  // negative position in the result means that no operand lies outside.
  const DataReach reach = CheckDataOperands(code, length, blockSize + kDataBlockTailRoom);
  if (reach.outside.at < 0) return true;
  if (message) {
    message->Format("%s addresses %d bytes at offset %d%s of its data block, which holds %d bytes and %d of tail "
                    "room (instruction at byte %d): the section stays silent until it is compiled again",
                    what.GetString(), reach.outside.size, static_cast<int>(reach.outside.offset),
                    reach.outside.indexed ? " (an array's start)" : "", blockSize, kDataBlockTailRoom,
                    reach.outside.at);
  }
  return false;
}

// Stops at the first routine that reaches outside, so at most one message is added, and the main
// routine is checked before the init routine.
bool SectionStaysInBlock(const SectionRoutine& main, const SectionRoutine& init, int blockSize,
                         const CString& owner, std::vector<CString>& messages) {
  for (const auto& [routine, name] : {std::pair{&main, "the main routine of "}, std::pair{&init, "the init routine of "}}) {
    if (!routine->errors.IsEmpty()) continue;
    const int length = std::min(std::max(routine->length, 0), routine->code.GetLength());
    CString message;
    if (!RoutineStaysInBlock(reinterpret_cast<const BYTE*>(routine->code.GetString()), length, blockSize,
                             name + owner, &message)) {
      messages.push_back(message);
      return false;
    }
  }
  return true;
}

}  // namespace kn
