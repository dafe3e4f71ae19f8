#include "stream/voice_block_loop.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>

#include "asm/code_reader.h"
#include "asm/section_assembler.h"

namespace kn {
namespace {

// The voice code holds what the system's assemblers emit; where the reader
// does not know a byte, the loop takes the shape the text gives it.
using Instruction = CodeInstruction;

// --- Assembling ------------------------------------------------------------------------

struct Names {
  CStringArray names;
  std::vector<std::int32_t> values;
  void Bind(const char* name, std::int32_t value) {
    names.Add(name);
    values.push_back(value);
  }
};

// Appends the code of a text (generator forms allowed); false on an error.
bool Append(std::vector<BYTE>& out, const CString& text, const Names& names, CString& error) {
  const std::int32_t size = GetAssembledSize(text, EncodingTarget::X64, nullptr, SectionForms::Generator);
  if (size < 0) {
    AssembleReport report;
    GetAssembledSize(text, EncodingTarget::X64, &report, SectionForms::Generator);
    error = report.Message();
    return false;
  }
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(size));
  std::uint32_t length = 0;
  const AssembleReport report = Assemble(text, &names.names, &names.values, out.data() + at,
                                         static_cast<std::uint32_t>(size), length, EncodingTarget::X64,
                                         SectionForms::Generator);
  if (!report.ok()) {
    error = report.Message();
    out.resize(at);
    return false;
  }
  return true;
}

std::int32_t SizeOf(const CString& text) {
  return GetAssembledSize(text, EncodingTarget::X64, nullptr, SectionForms::Generator);
}

const char* SseName(int op) {
  switch (op) {
    case 0x28: return "movaps";
    case 0x54: return "andps";
    case 0x56: return "orps";
    case 0x58: return "addps";
    case 0x59: return "mulps";
    case 0x5C: return "subps";
    case 0x5D: return "minps";
    case 0x5E: return "divps";
    case 0x5F: return "maxps";
    default: return "cmpps";
  }
}

// The closing lines of both shapes: the mono cell's four lanes become the
// sum of its lanes (and the loop's registers are restored).
#define KN_SUM_LANES                                                                                        \
  "fld mono[0];\nfadd mono[1];\nfadd mono[2];\nfadd mono[3];\nfst mono[0];\nfst mono[1];\nfst mono[2];\n" \
  "fstp mono[3];\npop ebx;\npop ebp;\n"
constexpr const char* kSumLanes = KN_SUM_LANES;
constexpr const char* kHorizontalSum = KN_SUM_LANES "ret;\n";
#undef KN_SUM_LANES

// Byte by byte: GCC's -O3 sees a range insert into the empty vector as an
// overflow (a false -Wstringop-overflow).
void AppendBytes(std::vector<BYTE>& out, std::initializer_list<BYTE> bytes) {
  for (BYTE b : bytes) out.push_back(b);
}
void AppendWord(std::vector<BYTE>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The inline form's hot part: with no block, +0.0 in the mono cell's four
// lanes; else the jump to cold. The absolute addresses take the 32-bit
// address size (0x67), so that an address from 2 GiB up is not sign-extended.
InlineRoutine InlineHead(const VoiceLoopInput& in) {
  InlineRoutine form;
  std::vector<BYTE>& h = form.hot;
  AppendBytes(h, {0x67, 0x8B, 0x04, 0x25});  // mov eax,[count]
  AppendWord(h, in.countAddress);
  AppendBytes(h, {0x85, 0xC0});  // test eax,eax
  AppendBytes(h, {0x0F, 0x85});  // jnz cold
  form.hotJump = static_cast<int>(h.size());
  AppendWord(h, 0);
  AppendBytes(h, {0x45, 0x0F, 0x57, 0xFF});                    // xorps xmm15,xmm15
  AppendBytes(h, {0x67, 0x44, 0x0F, 0x29, 0x3C, 0x25});        // movaps [mono],xmm15
  AppendWord(h, in.monoBase + static_cast<std::uint32_t>(in.monoOffset));
  return form;
}

// The loop as the assembly text gives it, made a routine of its own.
VoiceLoop TextLoop(const VoiceLoopInput& in) {
  VoiceLoop loop;
  Names names;
  names.Bind("poly", in.polyOffset);
  names.Bind("mono", in.monoOffset);
  names.Bind("mask", in.maskOffset);
  const auto T = static_cast<int>(in.tableAddress), M = static_cast<int>(in.monoBase);
  CString body;
  body.Format(
      "dec ebx;\nmov ebp,%d;\nmov eax,%d;\nadd eax,ebx;\nadd eax,ebx;\nadd eax,ebx;\nadd eax,ebx;\n"
      "mov eax,[eax];\nmov edi,eax;\ncall esi;\nmov ebp,edi;\nmovaps xmm0,poly;\nandps xmm0,mask;\n"
      "mov ebp,%d;\nmovaps xmm1,mono;\naddps xmm1,xmm0;\nmovaps mono,xmm1;\ncmp ebx,0;\n",
      T, T, M);
  constexpr int kJumpLength = 6;  // jnz with a 32-bit displacement
  const std::int32_t toJump = SizeOf(body);
  CString head, jump, tail;
  head.Format(
      "push ebp;\npush ebx;\nxorps xmm0,xmm0;\nmov ebp,%d;\nmovaps mono,xmm0;\nmov esi,%d;\nmov eax,%d;\n"
      "mov eax,[eax];\nmov ebx,eax;\ncmp ebx,0;\njz %d;\n",
      M, static_cast<int>(in.routineAddress), static_cast<int>(in.countAddress), toJump + kJumpLength);
  jump.Format("jnz %d;\n", -toJump - kJumpLength);
  tail.Format("mov ebp,%d;\n", M);
  if (toJump < 0 || !Append(loop.code, head + body + jump + tail + kHorizontalSum, names, loop.error)) {
    loop.code.clear();
  }
  return loop;
}

// The constants the loop may hold in registers: the candidates that no
// instruction of either routine writes and that the voice code reads. None
// where either routine writes through another address than ebp + d32,
// moves ebp, or calls out (the callee may write).
std::vector<VoiceConstant> UsableConstants(const VoiceLoopInput& in, const std::vector<Instruction>& body) {
  std::vector<Instruction> init;
  if (!ReadCode(in.init, in.initLength, init)) return {};
  std::vector<const Instruction*> all;
  for (const std::vector<Instruction>* list : {&body, static_cast<const std::vector<Instruction>*>(&init)}) {
    for (const Instruction& i : *list) all.push_back(&i);
  }
  for (const Instruction* i : all) {
    if (i->call || i->writesEbp || (i->writes && !i->writeKnown)) return {};
  }
  std::vector<VoiceConstant> usable;
  for (const VoiceConstant& c : in.candidates) {
    const bool written = std::any_of(all.begin(), all.end(), [&](const Instruction* i) {
      return i->writes && i->writeOffset < c.offset + 16 && c.offset < i->writeOffset + i->writeSize;
    });
    const bool read = std::any_of(body.begin(), body.end(),
                                  [&](const Instruction& i) { return i.sseOp >= 0 && i.sseOffset == c.offset; });
    if (!written && read) usable.push_back(c);
  }
  return usable;
}

// A register of the voice code that the loop loads once per frame: the
// voice code begins by loading a constant into it and no other instruction
// (of the voice code or of the loop) writes it, so it holds the constant
// in every block.
struct HoistedLoad {
  int reg;
  VoiceConstant constant;
};

// The leading loads of usable constants that can be hoisted out of the
// block loop; `scratch` is the register the loop itself writes between the
// blocks (the poly value it masks and adds).
std::vector<HoistedLoad> HoistedLoads(const std::vector<Instruction>& body, const std::vector<VoiceConstant>& usable,
                                      int scratch) {
  std::vector<HoistedLoad> hoisted;
  for (std::size_t k = 0; k < body.size(); ++k) {
    const Instruction& i = body[k];
    const auto constant = std::find_if(usable.begin(), usable.end(),
                                       [&](const VoiceConstant& c) { return i.sseOp == 0x28 && i.sseOffset == c.offset; });
    if (constant == usable.end() || i.sseReg == scratch) break;
    const bool writtenElsewhere = std::any_of(body.begin(), body.end(), [&](const Instruction& other) {
      return &other != &i && other.xmmWritten == i.sseReg;
    });
    if (writtenElsewhere) break;
    hoisted.push_back({i.sseReg, *constant});
  }
  return hoisted;
}

// Of the usable constants, those the rest of the voice code (after the
// hoisted loads) reads most, first read first, at most seven.
std::vector<VoiceConstant> RegisterConstants(const std::vector<Instruction>& body, std::size_t hoisted,
                                             const std::vector<VoiceConstant>& usable) {
  struct Use {
    VoiceConstant constant;
    int reads = 0;
    int first = 0;
  };
  std::vector<Use> uses;
  for (const VoiceConstant& c : usable) {
    Use use{c, 0, 0};
    for (std::size_t k = hoisted; k < body.size(); ++k) {
      if (body[k].sseOp >= 0 && body[k].sseOffset == c.offset) {
        if (use.reads++ == 0) use.first = static_cast<int>(k);
      }
    }
    if (use.reads > 0) uses.push_back(use);
  }
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
    return a.reads != b.reads ? a.reads > b.reads : a.first < b.first;
  });
  std::vector<VoiceConstant> chosen;
  for (const Use& u : uses) {
    if (static_cast<int>(chosen.size()) == kVoiceConstantRegisters) break;
    chosen.push_back(u.constant);
  }
  return chosen;
}

// Whether the processor runs the three-operand (VEX) forms of the SSE
// instructions, and the system lets programs use them.
bool HasThreeOperandForms() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}

// A register copy "movaps A,B" merged with the instruction after it,
// "op A,source", into "vop A,B,source" (VEX.128, 0F map): A gets the same
// bits, in one instruction. `constant` is the register that holds the
// source when it is a constant in a register (else -1). Empty when the
// pair has another shape.
std::vector<BYTE> MergedCopy(const BYTE* copy, const Instruction& c, const BYTE* op, const Instruction& o,
                             int constant) {
  if (c.length != 3 || copy[0] != 0x0F || copy[1] != 0x28 || copy[2] < 0xC0 || op[0] != 0x0F) return {};
  const int code = op[1];
  const bool twoSources = (code >= 0x54 && code <= 0x59) || (code >= 0x5C && code <= 0x5F) || code == 0xC2;
  if (!twoSources) return {};
  const int a = (copy[2] >> 3) & 7, b = copy[2] & 7, modrm = op[2];
  if (((modrm >> 3) & 7) != a) return {};
  const int immediate = code == 0xC2 ? 1 : 0;
  int source = -1;
  bool memory = false;
  if (constant >= 0) {
    source = constant;
  } else if (modrm >= 0xC0) {
    source = modrm & 7;
    if (source == a) source = b;  // A is B's copy by then
  } else if ((modrm & 0xC7) == 0x85) {
    memory = true;
  } else {
    return {};
  }
  if (o.length != (memory || constant >= 0 ? 7 : 3) + immediate) return {};
  const auto notB = static_cast<BYTE>((~b & 0xF) << 3);
  std::vector<BYTE> out;
  if (source >= 8) {
    out = {0xC4, 0xC1, notB, static_cast<BYTE>(code), static_cast<BYTE>(0xC0 | a << 3 | (source & 7))};
  } else if (memory) {
    out = {0xC5, static_cast<BYTE>(0x80 | notB), static_cast<BYTE>(code), static_cast<BYTE>(0x85 | a << 3)};
    out.insert(out.end(), op + 3, op + 7);
  } else {
    out = {0xC5, static_cast<BYTE>(0x80 | notB), static_cast<BYTE>(code), static_cast<BYTE>(0xC0 | a << 3 | source)};
  }
  if (immediate) out.push_back(op[o.length - 1]);
  return out;
}

// The voice code for the loop: the instructions as they are, except the
// first `hoisted` (loaded once per frame), the reads of the constants in
// registers, which become register operands, and (with `merge`) each
// register copy merged with the instruction after it where MergedCopy
// can; the jumps are aimed anew. False when a jump leaves the code or
// lands inside an instruction.
bool LoopBody(const VoiceLoopInput& in, const std::vector<Instruction>& body, std::size_t hoisted,
              const std::vector<VoiceConstant>& constants, bool merge, std::vector<BYTE>& out, int& merged,
              CString& error) {
  std::map<int, int> moved;  // old instruction offset -> new offset
  std::vector<std::pair<std::size_t, int>> jumps;  // new offset of the jump, old target
  std::vector<int> targets;
  for (const Instruction& i : body) {
    if (i.jump) targets.push_back(i.offset + i.length + ReadCodeWord(in.body + i.offset + i.length - 4));
  }
  auto constantRegister = [&](const Instruction& i) {
    int reg = -1;
    for (std::size_t k = 0; k < constants.size(); ++k) {
      if (i.sseOp >= 0 && i.sseOffset == constants[k].offset) reg = 8 + static_cast<int>(k);
    }
    return reg;
  };
  const Names none;
  for (std::size_t k = 0; k < body.size(); ++k) {
    const Instruction& i = body[k];
    moved[i.offset] = static_cast<int>(out.size());
    if (k < hoisted) continue;  // loaded once per frame
    if (merge && k + 1 < body.size() &&
        std::find(targets.begin(), targets.end(), body[k + 1].offset) == targets.end()) {
      const Instruction& next = body[k + 1];
      const std::vector<BYTE> bytes =
          MergedCopy(in.body + i.offset, i, in.body + next.offset, next, constantRegister(next));
      if (!bytes.empty()) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        moved[next.offset] = static_cast<int>(out.size());  // no jump lands there
        ++merged;
        ++k;
        continue;
      }
    }
    const int reg = constantRegister(i);
    if (reg >= 0) {
      CString text;
      if (i.sseOp == 0xC2) {
        text.Format("cmpps xmm%d,xmm%d,%d;\n", i.sseReg, reg, i.predicate);
      } else {
        text.Format("%s xmm%d,xmm%d;\n", SseName(i.sseOp), i.sseReg, reg);
      }
      if (!Append(out, text, none, error)) return false;
      continue;
    }
    if (i.jump) jumps.emplace_back(out.size(), i.offset + i.length + ReadCodeWord(in.body + i.offset + i.length - 4));
    out.insert(out.end(), in.body + i.offset, in.body + i.offset + i.length);
  }
  moved[in.bodyLength] = static_cast<int>(out.size());
  for (auto [at, target] : jumps) {
    const auto to = moved.find(target);
    if (to == moved.end()) return false;
    const std::int32_t rel = to->second - static_cast<int>(at + 6);
    std::memcpy(out.data() + at + 2, &rel, 4);
  }
  return true;
}

}  // namespace

VoiceLoop BuildVoiceLoop(const VoiceLoopInput& in) {
  std::vector<Instruction> body;
  if (!ReadCode(in.body, in.bodyLength, body)) return TextLoop(in);
  for (const Instruction& i : body) {
    if (i.call || i.ret) return TextLoop(in);
  }
  // ebp is the block's again unless the voice code moved it. When the voice
  // code ends by storing the poly value from a register, the loop masks and
  // adds that register (the same bits) in place of reading the cell back
  // through xmm0.
  const bool movesEbp = std::any_of(body.begin(), body.end(), [](const Instruction& i) { return i.writesEbp; });
  const bool fromRegister =
      !movesEbp && !body.empty() && body.back().storeReg >= 0 && body.back().writeOffset == in.polyOffset;
  const int polyRegister = fromRegister ? body.back().storeReg : 0;
  const std::vector<VoiceConstant> usable = UsableConstants(in, body);
  const std::vector<HoistedLoad> hoisted = HoistedLoads(body, usable, polyRegister);
  const std::vector<VoiceConstant> constants = RegisterConstants(body, hoisted.size(), usable);
  VoiceLoop loop;
  std::vector<BYTE> voice;
  if (!LoopBody(in, body, hoisted.size(), constants, in.threeOperandForms && HasThreeOperandForms(), voice,
                loop.mergedCopies, loop.error)) {
    return loop.error.IsEmpty() ? TextLoop(in) : loop;
  }

  Names names;
  names.Bind("poly", in.polyOffset);
  names.Bind("mono", in.monoOffset);
  names.Bind("mask", in.maskOffset);
  // The loads of the frame, from the table of their values: the constants
  // into xmm8 up, then the hoisted loads into the voice code's registers.
  CString load;
  auto loadCell = [&](int reg, const VoiceConstant& constant) {
    const int cell = names.names.GetSize() - 3;
    CString name, line;
    name.Format("c%d", cell);
    names.Bind(name.GetString(), static_cast<std::int32_t>(16 * cell));
    line.Format("movaps xmm%d,%s;\n", reg, name.GetString());
    load += line;
    for (int lane = 0; lane < 4; ++lane) in.constantTable[4 * cell + lane] = constant.value;
  };
  for (std::size_t k = 0; k < constants.size(); ++k) loadCell(8 + static_cast<int>(k), constants[k]);
  for (const HoistedLoad& h : hoisted) loadCell(h.reg, h.constant);
  if (!load.IsEmpty()) load = FormatString("mov ebp,%d;\n", static_cast<int>(in.constantTableAddress)) + load;
  // The blocks from the last to the first: ebx counts them down, and block
  // ebx - 1's address is read from the table, whose address r8 holds for
  // the frame (no code of the language names r8). It goes to ebp, and to
  // edi as the text's loop leaves it when the voice code names edi or ebp
  // is set again from it.
  load = FormatString("mov r8d,%d;\n", static_cast<int>(in.tableAddress)) + load;
  const bool namesEdi = std::any_of(body.begin(), body.end(),
                                    [](const Instruction& i) { return (i.registersNamed & Instruction::kEdi) != 0; });
  CString top, end;
  if (namesEdi || movesEbp) {
    top.Format("mov edi,dword ptr [r8+ebx*4+%u];\nmov ebp,edi;\n", static_cast<unsigned>(-4));
  } else {
    top.Format("mov ebp,dword ptr [r8+ebx*4+%u];\n", static_cast<unsigned>(-4));
  }
  if (fromRegister) {
    end.Format("andps xmm%d,mask;\naddps xmm15,xmm%d;\ndec ebx;\n", polyRegister, polyRegister);
  } else {
    end = movesEbp ? "mov ebp,edi;\n" : "";
    end += "movaps xmm0,poly;\nandps xmm0,mask;\naddps xmm15,xmm0;\ndec ebx;\n";
  }
  constexpr int kJumpLength = 6;
  const std::int32_t topSize = SizeOf(top), endSize = SizeOf(end), loadSize = SizeOf(load);
  const std::int32_t loopSize = topSize + static_cast<std::int32_t>(voice.size()) + endSize + kJumpLength;
  // With no block the frame loads nothing, sums nothing and stores +0.0 in
  // the mono cell's four lanes: the bits the sum of four +0.0 lanes gives.
  CString count, head, jump, tail, empty;
  empty.Format("xorps xmm15,xmm15;\npush ebp;\nmov ebp,%d;\nmovaps mono,xmm15;\npop ebp;\nret;\n",
               static_cast<int>(in.monoBase));
  head = "push ebp;\npush ebx;\nmov ebx,eax;\nxorps xmm15,xmm15;\n";
  jump.Format("jnz %d;\n", -loopSize);
  tail.Format("mov ebp,%d;\nmovaps mono,xmm15;\n", static_cast<int>(in.monoBase));
  const std::int32_t headSize = SizeOf(head), tailSize = SizeOf(tail + kHorizontalSum);
  count.Format("mov eax,%d;\nmov eax,[eax];\ncmp eax,0;\njz %d;\n", static_cast<int>(in.countAddress),
               headSize + loadSize + loopSize + tailSize);
  if (topSize < 0 || endSize < 0 || loadSize < 0 || headSize < 0 || tailSize < 0 ||
      !Append(loop.code, count + head + load + top, names, loop.error)) {
    return loop;
  }
  loop.code.insert(loop.code.end(), voice.begin(), voice.end());
  if (!Append(loop.code, end + jump + tail + kHorizontalSum + empty, names, loop.error)) {
    loop.code.clear();
    return loop;
  }
  // The inline form: hot tests the count (the empty frame's store in
  // place), cold is the routine from its head to the sum of the lanes.
  InlineRoutine form = InlineHead(in);
  CString unused;
  const bool namesEsp = std::any_of(body.begin(), body.end(), [](const Instruction& i) {
    return (i.registersNamed & Instruction::kEsp) != 0;
  });
  for (const Instruction& i : body) form.loadsControlWord = form.loadsControlWord || i.loadsControlWord;
  if (!namesEsp && Append(form.cold, head + load + top, names, unused)) {
    form.cold.insert(form.cold.end(), voice.begin(), voice.end());
    if (Append(form.cold, end + jump + tail + kSumLanes, names, unused)) {
      AppendBytes(form.cold, {0xE9});  // jmp back to the end of hot
      AppendWord(form.cold, 0);
      // The voice code's reads of the caller's registers: the loop sets
      // eax, ebx, ebp and edi before it runs.
      constexpr int kSetByTheLoop = 1 << 0 | 1 << 3 | CodeInstruction::kEbp | CodeInstruction::kEdi;
      for (const Instruction& i : body) form.registersRead |= RegistersTouched(i) & ~kSetByTheLoop;
      loop.inlineForm = std::move(form);
    }
  }
  loop.generated = true;
  loop.constantsInRegisters = static_cast<int>(constants.size());
  loop.hoistedLoads = static_cast<int>(hoisted.size());
  return loop;
}

}  // namespace kn
