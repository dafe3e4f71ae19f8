#include "devices/frame_routine.h"

#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

#include "asm/code_reader.h"
#include "platform/thunks.h"

namespace kn {
namespace {

// The routine's own instructions, in x86-64 (generated code of the
// language never names r12 to r15). Its state, set by kn_run_block: r14 the
// data block, r13 the counter of frame 0, r12 the frame index, r15 the
// destinations (the routine of one value makes r15 that value's
// destination), [rsp + 16] the frame count. The routine of at most one
// value turns these into an index counting up from -frames to 0.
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

std::vector<BYTE> BuildFrameRoutine(const BYTE* main, int length, const std::vector<std::int32_t>& valueOffsets,
                                    const InlineLookup& inlines) {
  std::vector<CodeInstruction> code;
  if (main == nullptr || length < 1 || !ReadCode(main, length, code) || !code.back().ret) return {};
  const std::size_t count = code.size() - 1;  // without the closing return
  std::set<int> targets;
  auto targetOf = [&](const CodeInstruction& i) { return i.offset + i.length + ReadCodeWord(main + i.offset + i.length - 4); };
  for (std::size_t k = 0; k < count; ++k) {
    const CodeInstruction& i = code[k];
    if (i.ret || (i.registersNamed & CodeInstruction::kEsp) != 0) return {};
    if (i.jump) {
      const int target = targetOf(i);
      if (target < 0 || target >= length - 1) return {};  // within the code, never onto its return
      targets.insert(target);
    }
  }
  auto at = [&](std::size_t k) { return main + code[k].offset; };
  // The frame: push ebp; mov ebp,edi first and pop ebp last, no jump into
  // its first two instructions.
  const bool framed = count >= 3 && at(0)[0] == 0x55 && code[1].length == 2 && at(1)[0] == 0x8B &&
                      at(1)[1] == 0xEF && code[count - 1].length == 1 && at(count - 1)[0] == 0x5D &&
                      (targets.empty() || *targets.begin() >= 3);
  // The calls that run as a copy of their inline form: mov esi,address;
  // call esi, with no jump onto the call.
  std::vector<const InlineRoutine*> site(count, nullptr);
  for (std::size_t k = 0; inlines && k + 1 < count; ++k) {
    if (code[k].length != 5 || at(k)[0] != 0xBE || code[k + 1].length != 2 || at(k + 1)[0] != 0xFF ||
        at(k + 1)[1] != 0xD6 || targets.count(code[k + 1].offset) != 0) {
      continue;
    }
    const InlineRoutine* form = inlines(static_cast<std::uint32_t>(ReadCodeWord(at(k) + 1)));
    if (form != nullptr && !form->hot.empty()) site[k] = form;
  }
  // What the code left as it is reads, calls or loads.
  bool calls = false, loadsControlWord = false;
  int named = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (framed && (k < 2 || k == count - 1)) continue;
    if (site[k] != nullptr) {
      named |= site[k]->registersRead;
      loadsControlWord = loadsControlWord || site[k]->loadsControlWord;
      ++k;
      continue;
    }
    calls = calls || code[k].call;
    loadsControlWord = loadsControlWord || code[k].loadsControlWord;
    named |= RegistersTouched(code[k]);
  }
  // A routine called out may read any of them.
  const bool needEdi = calls || (named & CodeInstruction::kEdi) != 0;
  const bool needEcx = calls || (named & CodeInstruction::kEcx) != 0;
  const bool needEbp = calls || (named & CodeInstruction::kEbp) != 0;
  const bool needEsi = calls || (named & CodeInstruction::kEsi) != 0;

  std::vector<BYTE> out;
  Emitter e{out};
  // One value: its destination itself stays in r15 for the block. With at
  // most one value the frame index runs from -frames up to 0 (r15 then
  // points past the destination's end, r13 holds counter + frames), so
  // that one inc counts the frames and ends the block.
  const bool oneValue = valueOffsets.size() == 1;
  const bool countUp = valueOffsets.size() <= 1;
  if (oneValue) e.Bytes({0x4D, 0x8B, 0x3F});  // mov r15,[r15]
  if (countUp) {
    e.Bytes({0x8B, 0x44, 0x24, 0x10});                  // mov eax,[rsp+16] (the frame count, above 0)
    if (oneValue) e.Bytes({0x4D, 0x8D, 0x3C, 0x87});    // lea r15,[r15+rax*4]
    if (needEcx) e.Bytes({0x41, 0x01, 0xC5});           // add r13d,eax
    e.Bytes({0x49, 0x89, 0xC4});                        // mov r12,rax
    e.Bytes({0x49, 0xF7, 0xDC});                        // neg r12
  }
  const std::int32_t frame = static_cast<std::int32_t>(out.size());
  if (needEdi) e.Bytes({0x44, 0x89, 0xF7});  // frame: mov edi,r14d
  if (needEcx) e.Bytes({0x43, 0x8D, 0x0C, 0x2C});  // lea ecx,[r12+r13] (counter + i, as 32 bits)
  if (framed && needEbp) e.Bytes({0x44, 0x89, 0xF5});  // mov ebp,r14d, for the frame's push ebp; mov ebp,edi
  // The code, its jumps aimed anew; the copied forms' cold parts follow the
  // routine.
  std::map<int, int> moved;                       // old offset -> new offset
  std::vector<std::pair<std::size_t, int>> jumps;  // new offset of a jump, its old target
  struct Cold {
    const InlineRoutine* form;
    std::size_t hot;  // where its hot part starts
  };
  std::vector<Cold> colds;
  for (std::size_t k = 0; k < count; ++k) {
    moved[code[k].offset] = static_cast<int>(out.size());
    if (framed && (k < 2 || k == count - 1)) continue;
    if (site[k] != nullptr) {
      if (needEsi) out.insert(out.end(), at(k), at(k) + 5);  // mov esi,address, as the call leaves it
      colds.push_back({site[k], out.size()});
      out.insert(out.end(), site[k]->hot.begin(), site[k]->hot.end());
      ++k;
      continue;
    }
    if (code[k].jump) jumps.emplace_back(out.size(), targetOf(code[k]));
    out.insert(out.end(), at(k), at(k) + code[k].length);
  }
  moved[code[count].offset] = static_cast<int>(out.size());
  for (auto [where, target] : jumps) {
    const std::int32_t rel = moved.at(target) - static_cast<std::int32_t>(where + 6);
    std::memcpy(out.data() + where + 2, &rel, 4);
  }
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
  if (calls || loadsControlWord) {
    // The next frame starts with the generated code's word, loaded only when
    // this one changed it (in the red zone: nothing is called meanwhile).
    e.Bytes({0xD9, 0x7C, 0x24, 0xF8});                                          // fnstcw [rsp-8]
    e.Bytes({0x66, 0x81, 0x7C, 0x24, 0xF8, kControlWordLow, kControlWordHigh});  // cmp word [rsp-8],cw
    e.Bytes({0x74, 0x0B});                                                      // je over the next two
    e.Bytes({0x66, 0xC7, 0x44, 0x24, 0xF8, kControlWordLow, kControlWordHigh});  // mov word [rsp-8],cw
    e.Bytes({0xD9, 0x6C, 0x24, 0xF8});                                          // fldcw [rsp-8]
  }
  if (countUp) {
    e.Bytes({0x49, 0xFF, 0xC4});  // inc r12
    e.Bytes({0x0F, 0x85});        // jnz frame
  } else {
    e.Bytes({0x41, 0xFF, 0xC4});              // inc r12d
    e.Bytes({0x44, 0x3B, 0x64, 0x24, 0x10});  // cmp r12d,[rsp+16]
    e.Bytes({0x0F, 0x82});                    // jb frame
  }
  e.Word(frame - static_cast<std::int32_t>(out.size() + 4));
  e.Bytes({0xC3});  // ret
  for (const Cold& c : colds) {
    const std::size_t hotEnd = c.hot + c.form->hot.size();
    if (c.form->hotJump < 0) continue;
    const std::int32_t toCold = static_cast<std::int32_t>(out.size() - (c.hot + c.form->hotJump + 4));
    std::memcpy(out.data() + c.hot + c.form->hotJump, &toCold, 4);
    out.insert(out.end(), c.form->cold.begin(), c.form->cold.end());
    const std::int32_t back = static_cast<std::int32_t>(hotEnd) - static_cast<std::int32_t>(out.size());
    std::memcpy(out.data() + out.size() - 4, &back, 4);
  }
  return out;
}

}  // namespace kn
