// Fuzz target of the four-stage assembler: the input is the text (its first
// byte chooses the encoding target). The size pass and the emit pass must
// agree: a text that the size pass counts assembles into a code object of
// exactly the counted stage sizes, and a text that does not assemble leaves
// no code object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "asm/code.h"
#include "asm/stage_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const auto target = (data[0] & 1) != 0 ? kn::EncodingTarget::X64 : kn::EncodingTarget::Listing;
  const CString text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

  int sizes[4] = {0, 0, 0, 0};
  CStringArray labelNames;
  CDWordArray labelOffsets;
  const kn::StageAsmReport counted =
      ParseAssCodeSize(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], labelNames, labelOffsets, target);

  kn::StageAsmReport report;
  const std::unique_ptr<CCode> code(kn::AssembleStageCode(text, nullptr, 0, target, &report));
  if (!code) {
    // The emit pass finds nothing the size pass did not, bar jumps to labels
    // of another stage, which only the emit pass can judge.
    if (report.status == kn::StageAsmStatus::Overflow) std::abort();
    return 0;
  }
  if (!counted.ok()) std::abort();
  for (int stage = 0; stage < 4; ++stage) {
    if (code->GetStageLength(stage) != sizes[stage]) std::abort();
  }
  return 0;
}
