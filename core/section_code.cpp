#include "core/section_code.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "asm/section_assembler.h"
#include "platform/code_buffer.h"

namespace kn {
namespace {

thread_local CStringArray* t_pErrors = nullptr;

void RecordError(const CString& message) {
  if (t_pErrors) t_pErrors->Add(message);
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
  code.str() = std::move(*largest);
  t_keptCode.erase(largest);
  code.Empty();
}

SectionRoutine::~SectionRoutine() {
  std::string& bytes = code.str();
  if (bytes.capacity() >= kSmallestKeptCode && t_keptCode.size() < kKeptCodeBuffers) {
    t_keptCode.push_back(std::move(bytes));
  }
}

SectionErrorScope::SectionErrorScope(CStringArray& errors) : m_previous(t_pErrors) { t_pErrors = &errors; }

SectionErrorScope::~SectionErrorScope() { t_pErrors = m_previous; }

bool AppendSectionCode(CString* buffer, int* position, const CString& text, const CStringArray* names,
                       const std::vector<std::int32_t>* values) {
  AssembleReport report;
  const std::int32_t size = GetAssembledSize(text, EncodingTarget::X64, &report);
  if (size < 0) {
    RecordError(report.Message());
    return false;
  }
  const int at = std::max(*position, 0);
  std::vector<BYTE> bytes(static_cast<std::size_t>(size));
  std::uint32_t length = 0;
  report = Assemble(text, names, values, bytes.data(), static_cast<std::uint32_t>(bytes.size()), length,
                    EncodingTarget::X64);
  if (!report.ok()) {
    RecordError(report.Message());
    return false;
  }
  const int end = at + static_cast<int>(length);
  // Growing fills with zero bytes; a component may have left a gap.
  if (buffer->GetLength() < end) buffer->GetBufferSetLength(end);
  for (std::uint32_t i = 0; i < length; ++i) buffer->SetAt(at + static_cast<int>(i), static_cast<char>(bytes[i]));
  *position = end;
  return true;
}

RoutineCheck CheckRoutine(const SectionRoutine& routine, std::size_t limit, const CodeBuffer& buffer) {
  if (!routine.errors.IsEmpty()) return RoutineCheck::Failed;
  const auto length = static_cast<std::size_t>(std::max(routine.length, 0));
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
  if (!main.errors.IsEmpty() || !init.errors.IsEmpty()) {
    CString text = texts.failed;
    for (const CStringArray* errors : {&main.errors, &init.errors}) {
      for (const CString& e : *errors) text += "\n" + e;
    }
    messages.push_back(text);
  }
  if (mainCheck != RoutineCheck::Fits || initCheck != RoutineCheck::Fits) return false;
  // The first byte of each routine goes in last, so the buffer answers with
  // its bare return until the whole routine is there.
  for (auto [buffer, routine] : {std::pair{&mainBuffer, &main}, std::pair{&initBuffer, &init}}) {
    buffer->Write(1, routine->code.GetString() + 1, static_cast<std::size_t>(routine->length - 1));
    buffer->Write(0, routine->code.GetString(), 1);
  }
  return true;
}

}  // namespace kn
