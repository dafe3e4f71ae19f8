#include "devices/frame_routine.h"

#include <cstring>
#include <initializer_list>

#include "asm/code_reader.h"
#include "platform/thunks.h"

namespace kn {
namespace {

// The routine's own instructions, in x86-64 (generated code of the
// language never names r12 to r15). Its state, set by kn_run_block: r14 the
// data block, r13 the counter of frame 0, r12 the frame index, r15 the
// destinations (the routine of one value makes r15 that value's
// destination), [rsp + 16] the frame count.
struct Emitter {
  std::vector<BYTE>& out;
  void Bytes(std::initializer_list<BYTE> bytes) { out.insert(out.end(), bytes); }
  void Word(std::int32_t value) {
    BYTE b[4];
    std::memcpy(b, &value, 4);
    out.insert(out.end(), b, b + 4);
  }
};

// The generated code's control word, as an immediate.
constexpr BYTE kControlWordLow = kGeneratedCodeX87ControlWord & 0xFF;
constexpr BYTE kControlWordHigh = kGeneratedCodeX87ControlWord >> 8;

}  // namespace

std::vector<BYTE> BuildFrameRoutine(const BYTE* main, int length, const std::vector<std::int32_t>& valueOffsets) {
  std::vector<CodeInstruction> code;
  if (main == nullptr || length < 1 || !ReadCode(main, length, code) || !code.back().ret) return {};
  bool mayChangeControlWord = false;
  for (std::size_t k = 0; k + 1 < code.size(); ++k) {
    const CodeInstruction& i = code[k];
    if (i.ret || (i.registersNamed & CodeInstruction::kEsp) != 0) return {};
    if (i.jump) {
      const int target = i.offset + i.length + ReadCodeWord(main + i.offset + i.length - 4);
      if (target < 0 || target >= length - 1) return {};  // within the code, never onto its return
    }
    mayChangeControlWord = mayChangeControlWord || i.call || i.loadsControlWord;
  }

  std::vector<BYTE> out;
  Emitter e{out};
  // One value: its destination itself stays in r15 for the block.
  const bool oneValue = valueOffsets.size() == 1;
  if (oneValue) e.Bytes({0x4D, 0x8B, 0x3F});  // mov r15,[r15]
  const std::int32_t frame = static_cast<std::int32_t>(out.size());
  e.Bytes({0x44, 0x89, 0xF7});        // frame: mov edi,r14d
  e.Bytes({0x43, 0x8D, 0x0C, 0x2C});  // lea ecx,[r12+r13] (counter + i, as 32 bits)
  out.insert(out.end(), main, main + length - 1);
  for (std::size_t c = 0; c < valueOffsets.size(); ++c) {
    e.Bytes({0x41, 0x8B, 0x86});  // mov eax,[r14+offset]
    e.Word(valueOffsets[c]);
    if (oneValue) {
      e.Bytes({0x43, 0x89, 0x04, 0xA7});  // mov [r15+r12*4],eax
      continue;
    }
    e.Bytes({0x49, 0x8B, 0x97});  // mov rdx,[r15+8c]
    e.Word(static_cast<std::int32_t>(8 * c));
    e.Bytes({0x42, 0x89, 0x04, 0xA2});  // mov [rdx+r12*4],eax
  }
  if (mayChangeControlWord) {
    // The next frame starts with the generated code's word, loaded only when
    // this one changed it (in the red zone: nothing is called meanwhile).
    e.Bytes({0xD9, 0x7C, 0x24, 0xF8});                                          // fnstcw [rsp-8]
    e.Bytes({0x66, 0x81, 0x7C, 0x24, 0xF8, kControlWordLow, kControlWordHigh});  // cmp word [rsp-8],cw
    e.Bytes({0x74, 0x0B});                                                      // je over the next two
    e.Bytes({0x66, 0xC7, 0x44, 0x24, 0xF8, kControlWordLow, kControlWordHigh});  // mov word [rsp-8],cw
    e.Bytes({0xD9, 0x6C, 0x24, 0xF8});                                          // fldcw [rsp-8]
  }
  e.Bytes({0x41, 0xFF, 0xC4});              // inc r12d
  e.Bytes({0x44, 0x3B, 0x64, 0x24, 0x10});  // cmp r12d,[rsp+16]
  e.Bytes({0x0F, 0x82});                    // jb frame
  e.Word(frame - static_cast<std::int32_t>(out.size() + 4));
  e.Bytes({0xC3});  // ret
  return out;
}

}  // namespace kn
