/*
 * Builds three delays from code text compiled for the section. The one-sample delay is text alone
 * and keeps its sample in a variable of that text. The mono delay's text carries the addresses of
 * the component's own line, position and length, so the component must not move while the code is
 * in use. The stream delay's text calls Step each frame, which works from the offsets stored by
 * R2L_AllocateOffsets and L2R_OffsetChange, so allocation has to come before the first frame.
 */
#include "stream/delays.h"

#include <cmath>
#include <cstring>

#include "asm/code.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "platform/low_arena.h"
#include "stream/code_address.h"
#include "platform/thunks.h"
#include "modules/inst_custom.h"

// ---------------------------------------------------------------------------
// Delay by One Sample

CInstDynDelaySample::CInstDynDelaySample(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_sCode = "float temp=0.0;stage 2;movaps xmm0,in0;movaps temp,xmm0;stage 3;movaps xmm0,temp;movaps out0,xmm0;";
  Recompile();
}
CString CInstDynDelaySample::GetName() { return "Delay by One Sample"; }
CString CInstDynDelaySample::GetHelpText() { return "Delays a signal by one single sample"; }

// ---------------------------------------------------------------------------
// Delay

CInstDynDelay::CInstDynDelay(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  std::memset(m_buffer, 0, sizeof m_buffer);
  const CString pos = FormatString("mov eax,%d;\r\n", kn::CodeAddress(&m_nWritePos));
  // Address of the cell at the write position: position 5 gives 20 bytes past the start of
  // m_buffer. The mask keeps the index inside the line because its length is a power of two.
  const CString address = pos + "mov eax,[eax];\r\nand eax,262143;\r\nshl eax,2;\r\n" +
                          FormatString("add eax,%d;\r\n", kn::CodeAddress(m_buffer));
  // Stage 2 reads the cell before stage 3 overwrites it: with m_nLength 3 the positions run 0, 1,
  // 2, 0, and the sample of frame 0 is read in frame 3. The wrap tests for equality only, so the
  // position must start below the length.
  m_sCode = "stage 2;" + address + "fld [eax];\r\nfstp out0[0];\r\n" + "stage 3;" + address +
            "fld in0[0];\r\nfstp [eax];\r\n" + pos + "inc [eax];\r\n" +
            FormatString("mov eax,%d;\r\n", kn::CodeAddress(&m_nLength)) + "push ebx;\r\nmov ebx,[eax];\r\n" + pos +
            "mov eax,[eax];\r\ncmp eax,ebx;\r\njnz end;" + pos + "mov [eax],0;\r\nend:pop ebx;\r\n";
  Recompile();
}

CString CInstDynDelay::GetName() { return "Delay"; }
CString CInstDynDelay::GetHelpText() { return "Delays a mono signal by a specified number of samples"; }

void CInstDynDelay::Restart(int id) {
  if (GetSynth() == nullptr) return;
  CInstInput* in = InputAt(1);
  int length = in ? in->R2L_GetInt(id, 0) : 0;
  // With a length of 0 the position would already be 1 at the first wrap test and pass it by.
  if (length < 1) length = 1;
  if (length > kMaxDelay) length = kMaxDelay;
  // Length and position change together: an old position of 500 would run past a new length of 10
  // without meeting it.
  kn::AudioLock lock;
  m_nLength = length;
  std::memset(m_buffer, 0, sizeof m_buffer);
  m_nWritePos = 0;
}

void CInstDynDelay::L2R_TriggerId(int id, int /*k*/) { Restart(id); }

void CInstDynDelay::InitAfterLoad() {
  if (GetSynth() == nullptr) return;
  L2R_ResolveStreamType(NewEventId(), 0);
  Restart(NewEventId());
}

void CInstDynDelay::L2R_ResolveStreamType(int id, int /*k*/) { AskInputKind(id, 0, kKindMono); }

void CInstDynDelay::R2L_InitSound(int id, CPolySection* section, int k) {
  CInstDynBase2::R2L_InitSound(id, section, k);
  // The write position may stay, since a line of zeros gives the same silence from any starting
  // point.
  std::memset(m_buffer, 0, sizeof m_buffer);
}

void CInstDynDelay::InitVoiceData(int /*id*/, CSoundProcess* /*process*/, int /*lane*/, int /*flag*/) {
  std::memset(m_buffer, 0, sizeof m_buffer);
}

// ---------------------------------------------------------------------------
// Stream Delay

CInstStreamDelay::CInstStreamDelay(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  if (GetSynth() == nullptr) return;
  // ecx carries the component and the pushed ebp the data block's address; the pop after the call
  // restores ecx.
  m_sCode = FormatString(
      "push ecx;\nmov eax,%d;\nmov ecx,eax;\npush ebp;\nmov eax,%d;\ncall eax;\npop ecx;\n", kn::CodeAddress(this),
      kn::CodeAddress(kn::OutCallToMember<&CInstStreamDelay::Step>()));
  Recompile();
}

CString CInstStreamDelay::GetName() { return "Stream Delay"; }
CString CInstStreamDelay::GetHelpText() { return "Delays a stream by a specified number of samples."; }

void CInstStreamDelay::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 1) return;
  CInstInput* in = InputAt(1);
  if (in) m_nMax = in->R2L_GetInt(id, 0);
}

void CInstStreamDelay::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (!ReserveOutputs(id, offset, 16)) return;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_AllocateOffsets(id, offset, 0);
  int max = m_nMax;
  if (max < 0) max = 0;
  if (max > kLargestMax) max = kLargestMax;
  m_nLineMax = max;
  m_nPosOffset = *offset;
  *offset += 16;
  // A cell is one frame of four floats, 16 bytes. The extra cell holds the present frame beside
  // the max earlier ones, so max 2 takes 48 bytes.
  m_nLineOffset = *offset;
  *offset += 16 * (max + 1);
  m_nInOffset = InputAt(0) ? InputAt(0)->R2L_GetOffset(0) : 0;
  m_nDelayOffset = InputAt(2) ? InputAt(2)->R2L_GetOffset(0) : 0;
}

void CInstStreamDelay::L2R_OffsetChange(int id, int k) {
  CInstDynBase2::L2R_OffsetChange(id, k);
  const int index = kn::ConnIndex(k);
  CInstInput* in = InputAt(index);
  if (in == nullptr) return;
  if (index == 0) m_nInOffset = in->R2L_GetOffset(0);
  if (index == 2) m_nDelayOffset = in->R2L_GetOffset(0);
}

void CInstStreamDelay::Step(std::uint32_t dataAddress) {
  BYTE* data = kn::FromAddr32<BYTE>(dataAddress);
  if (m_outOffsets.GetSize() < 1) return;
  const int cells = m_nLineMax + 1;
  std::int32_t& pos = *reinterpret_cast<std::int32_t*>(data + m_nPosOffset);
  if (pos < 0 || pos >= cells) pos = 0;
  float* line = reinterpret_cast<float*>(data + m_nLineOffset);
  const float* in = reinterpret_cast<const float*>(data + m_nInOffset);
  const float* delay = reinterpret_cast<const float*>(data + m_nDelayOffset);
  float* out = reinterpret_cast<float*>(data + m_outOffsets[0]);
  // Written before the reads below, so that a delay of 0 gives back this frame's input.
  std::memcpy(line + 4 * pos, in, 16);
  for (int lane = 0; lane < 4; ++lane) {
    const float d = delay[lane];
    int frames = 0;
    // Testing the bound first keeps huge values away from the int cast; NaN fails both tests and
    // leaves 0.
    if (d >= static_cast<float>(m_nLineMax)) {
      frames = m_nLineMax;
    } else if (d > 0.0f) {
      frames = static_cast<int>(std::nearbyint(d));
    }
    int read = pos - frames;
    // One addition is enough, as frames is at most cells - 1: with 4 cells, position 1 and 3
    // frames, -2 becomes 2.
    if (read < 0) read += cells;
    out[lane] = line[4 * read + lane];
  }
  pos = pos + 1 == cells ? 0 : pos + 1;
}
