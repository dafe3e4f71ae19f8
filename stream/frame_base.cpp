/*
 * Runs a component's C++ frame function from generated per-sample code and lays out the frames it
 * works on. Offsets are reserved first, since the compile and init passes both turn the stored
 * output offsets into lane pointers. At run time the template stores the block's base in
 * FrameDataBase and calls ProcessFrame, where InputFrame and OutputFrame rebuild the buffer
 * addresses from that base. The two static passes also serve primitives that own frames without
 * deriving from CInstFrameBase.
 */
#include "stream/frame_base.h"

#include <algorithm>
#include <cstring>

#include "asm/code.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "platform/low_arena.h"
#include "platform/thunks.h"
#include "modules/inst_custom.h"

std::uint32_t& FrameDataBase() {
  static auto* const cell = static_cast<std::uint32_t*>(kn::LowAllocZeroed(sizeof(std::uint32_t)));
  return *cell;
}

namespace kn {
namespace {

void Put32(BYTE* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

}  // namespace

void AppendFramePointerCode(CString* buffer, int* position, int offset) {
  // push ebp; pop eax            eax = the running block's base
  // add eax,offset+16            lane 0's buffer
  // mov [ebp+offset],eax
  // add eax,1024; mov [ebp+offset+4k],eax   for lanes 1 to 3
  BYTE code[2 + 5 + 6 + 3 * 11];
  BYTE* p = code;
  *p++ = 0x55;
  *p++ = 0x58;
  *p++ = 0x05;
  // For offset 64 the code adds 80 to the base, then stores base + 80, 1104, 2128 and 3152 into
  // the cells at 64, 68, 72 and 76.
  Put32(p, static_cast<std::uint32_t>(offset + CInstFrameBase::kPointerCellBytes));
  p += 4;
  for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
    if (lane > 0) {
      *p++ = 0x05;
      Put32(p, CInstFrameBase::kLaneBufferBytes);
      p += 4;
    }
    *p++ = 0x89;
    *p++ = 0x85;
    Put32(p, static_cast<std::uint32_t>(offset + 4 * lane));
    p += 4;
  }
  const int count = static_cast<int>(p - code);
  const int at = *position < 0 ? 0 : *position;
  // Grows the buffer only when the code reaches past its end, so writing at an earlier position
  // keeps what lies behind it.
  char* chars = buffer->GetBufferSetLength(std::max(buffer->GetLength(), at + count));
  std::memcpy(chars + at, code, static_cast<std::size_t>(count));
  *position = at + count;
}

void SetFramePointers(BYTE* data, int offset) {
  for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
    Put32(data + offset + 4 * lane, CInstFrameBase::LaneBufferAddress(data, offset, lane));
  }
}

}  // namespace kn

CInstFrameBase::CInstFrameBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  const auto signed32 = [](std::uint32_t a) { return static_cast<int>(static_cast<std::int32_t>(a)); };
  // ecx carries the sample counter in and is needed for `this` in the call, so it is saved; the
  // pop sits after the label to balance the stack on both paths. Addresses are printed as signed
  // because of %d, with the same 32 bits.
  m_sCode = FormatString(
      "push ecx;\nmov eax,ecx;\nand eax,255;\ncmp eax,0;\njnz skip;\n"
      "mov eax,%d;\nmov [eax],ebp;\n"
      "mov eax,%d;\nmov ecx,eax;\n"
      "mov eax,%d;\ncall eax;\n"
      "skip:\npop ecx;\n",
      signed32(kn::Addr32(&FrameDataBase())), signed32(kn::Addr32(this)),
      signed32(kn::OutCallToMember<&CInstFrameBase::CallProcessFrame>()));
  Recompile();
}

void CInstFrameBase::ProcessFrame() {}
void CInstFrameBase::AllocateFrameData(int*) {}
void CInstFrameBase::InitFrameData(BYTE*, int) {}

// Not virtual itself, so its address can go into the code while the base constructor runs; the
// derived ProcessFrame is chosen at call time.
void CInstFrameBase::CallProcessFrame() { ProcessFrame(); }

std::uint32_t CInstFrameBase::LaneBufferAddress(const BYTE* data, int offset, int lane) {
  return kn::Addr32(data + offset + kPointerCellBytes + kLaneBufferBytes * lane);
}

void CInstFrameBase::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (!ReserveOutputs(id, offset, kFrameBytes)) return;
  AllocateFrameData(offset);
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_AllocateOffsets(id, offset, 0);
}

void CInstFrameBase::CompileFrameOwner(CInstDynBase2* inst, int id, CCode* data, int stage, CString* buffer,
                                       int* position) {
  if (stage < 0 || stage > 3 || id == inst->m_compilePassIds[stage]) return;
  // Marked before the inputs are walked, so a primitive reached over several links, or through a
  // loop, emits its code once per stage and pass.
  inst->m_compilePassIds[stage] = id;
  for (int i = 0; i < inst->GetInputCount(); ++i) inst->InputAt(i)->R2L_Compile(id, data, stage, buffer, position, 0);
  if (stage == 1) {
    for (int offset : inst->m_outOffsets) kn::AppendFramePointerCode(buffer, position, offset);
  }
  if (inst->m_pCode) {
    AppendBytes(buffer, position, inst->m_pCode->GetStage(stage), inst->m_pCode->GetStageLength(stage));
  }
}

bool CInstFrameBase::InitFrameOwner(CInstDynBase2* inst, int id, CSoundProcess* process, int voice) {
  if (id == inst->m_pInitSource && voice == inst->m_nInitVoice) return false;
  inst->m_pInitSource = id;
  inst->m_nInitVoice = voice;
  for (int i = 0; i < inst->GetInputCount(); ++i) inst->InputAt(i)->R2L_InitData(id, process, voice, 0);
  // The inputs have been walked by now, so a pass without a usable block or lane still reaches
  // everything upstream.
  if (process == nullptr || voice < 0 || voice >= CSoundProcess::kLanes) return false;
  for (int offset : inst->m_outOffsets) {
    if (offset < CSoundProcess::kFirstComponentData || offset + kFrameBytes > process->m_nDataSize) continue;
    kn::SetFramePointers(process->m_pData, offset);
  }
  return true;
}

void CInstFrameBase::R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int /*k*/) {
  CompileFrameOwner(this, id, data, stage, buffer, position);
}

void CInstFrameBase::R2L_InitData(int id, CSoundProcess* process, int voice, int /*k*/) {
  if (InitFrameOwner(this, id, process, voice)) InitFrameData(process->m_pData, voice);
}

float* CInstFrameBase::InputFrame(int k, int lane) const {
  CInstInput* input = InputAt(k);
  const int offset = input ? input->R2L_GetOffset(0) : 0;
  // With offset 64 and lane 2 this is base + 64 + 16 + 2048; it holds only during the call that
  // set the base.
  return kn::FromAddr32<float>(FrameDataBase() + static_cast<std::uint32_t>(offset + kPointerCellBytes +
                                                                          kLaneBufferBytes * lane));
}

float* CInstFrameBase::OutputFrame(int k, int lane) const {
  const int offset = k >= 0 && k < m_outOffsets.GetSize() ? m_outOffsets[k] : 0;
  return kn::FromAddr32<float>(FrameDataBase() + static_cast<std::uint32_t>(offset + kPointerCellBytes +
                                                                          kLaneBufferBytes * lane));
}
