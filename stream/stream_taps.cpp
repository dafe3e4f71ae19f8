/*
 * Feeds samples from the running mono section to the user-interface side. The two tap constructors
 * write the addresses of their own fields into assembly text, so the section's code stores
 * straight into the object and a trigger later picks the values up. Both taps join the synth's
 * list on construction and activation, and leave it on deactivation and destruction. The
 * down-sampler instead emits bytes around its input's code, and the test source only reserves and
 * clears a cell.
 */
#include "stream/stream_taps.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "asm/code.h"
#include "modules/inst_custom.h"
#include "core/audio_devices.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/statics.h"
#include "core/synth.h"
#include "platform/low_arena.h"
#include "stream/code_address.h"

namespace {

// The address is fixed when the text is built, so the field must not move while the code can run.
// The line overwrites eax.
CString Address(const void* p) { return FormatString("mov eax,%d;\r\n", kn::CodeAddress(p)); }

void RelinkDevice(kn::AudioDeviceComponent* device, int id) {
  if (device == nullptr || !device->HasDevice()) return;
  if (auto* inst = dynamic_cast<CInst*>(device)) inst->L2R_ReLink(id, 0);
}

}  // namespace

// An exported build that is not standalone relinks through the synth's extra outputs. Otherwise
// the audio state picks the ASIO or DirectSound output, and in another state nothing is relinked.
void RelinkTapsOf(CInst* tap, int id) {
  CSynth* synth = tap->GetSynth();
  if (synth == nullptr) return;
  if (g_bExportedBuild && !g_bStandalone) {
    synth->RelinkExtraOutputs(id);
    return;
  }
  switch (kn::GetAudioState()) {
    case kn::kAudioAsio: RelinkDevice(synth->m_pInstAsioOut, id); break;
    case kn::kAudioDirectSound: RelinkDevice(synth->m_pInstDirectSoundOut, id); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Mono to Float

CInstMonoToFloat::CInstMonoToFloat(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_sCode = Address(&m_fSampled) + "fld in0[0];\r\nfstp [eax];\r\n";
  Recompile();
  if (synth) synth->AddMonoToFloat(this);
}

// The synth's list holds a pointer to this object, so the tap must leave it before the object is
// gone.
CInstMonoToFloat::~CInstMonoToFloat() {
  if (CSynth* synth = GetSynth()) synth->RemoveMonoToFloat(this);
}

CString CInstMonoToFloat::GetName() { return "Mono to Float"; }
CString CInstMonoToFloat::GetHelpText() { return "Allows you to take an instant sample of data from a Mono stream"; }
float CInstMonoToFloat::R2L_GetFloat(int, int) { return m_fDelivered; }
bool CInstMonoToFloat::L2R_AmIRunning(int, int) { return true; }

void CInstMonoToFloat::L2R_TriggerId(int id, int /*k*/) {
  const float sampled = std::atomic_ref<float>(m_fSampled).load(std::memory_order_relaxed);
  if (sampled == m_fDelivered) return;
  // Stored before the trigger, so that a component answering it through R2L_GetFloat reads the new
  // value.
  m_fDelivered = sampled;
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(id, 0);
}

void CInstMonoToFloat::L2R_ResolveStreamType(int id, int /*k*/) { AskInputKind(id, 0, kKindMono); }

void CInstMonoToFloat::L2R_ReLink(int id, int /*k*/) { RelinkTapsOf(this, id); }

void CInstMonoToFloat::Activate() {
  CInstDynBase2::Activate();
  RegisterWithSynth();
}

void CInstMonoToFloat::Deactivate() {
  CInstDynBase2::Deactivate();
  UnregisterFromSynth();
}

void CInstMonoToFloat::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->AddMonoToFloat(this);
}

void CInstMonoToFloat::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->RemoveMonoToFloat(this);
}

// ---------------------------------------------------------------------------
// Mono to Graph

CInstMonoToGraph2::CInstMonoToGraph2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y), m_array(1024, 0.0f) {
  std::memset(m_ring, 0, sizeof m_ring);
  const CString pos = Address(&m_nPos);
  // Stores lane 0 at ring[pos AND 16383], which keeps the write inside the ring whatever pos
  // holds, then advances pos and returns it to 0 when it equals the count. With a count of 4, the
  // write at pos 3 makes pos 4, which becomes 0. The last line passes the input on to out0.
  m_sCode = pos + "mov eax,[eax];\r\nand eax,16383;\r\nshl eax,2;\r\n" +
            FormatString("add eax,%d;\r\n", kn::CodeAddress(m_ring)) + "fld in0[0];\r\nfstp [eax];\r\n" + pos +
            "inc [eax];\r\n" + Address(&m_nCount) + "push ebx;\r\nmov ebx,[eax];\r\n" + pos +
            "mov eax,[eax];\r\ncmp eax,ebx;\r\njnz end;" + pos + "mov [eax],0;\r\nend:pop ebx;\r\n" +
            "movaps xmm0,in0;\r\nmovaps out0,xmm0;\r\n";
  Recompile();
  if (synth) synth->AddMonoToGraph(this);
}

CInstMonoToGraph2::~CInstMonoToGraph2() {
  if (CSynth* synth = GetSynth()) synth->RemoveMonoToGraph(this);
}

CString CInstMonoToGraph2::GetName() { return "Mono to Graph"; }
CString CInstMonoToGraph2::GetHelpText() {
  return "Takes a snapshot of samples from a mono signal. Use this to look at a signal on a display";
}
kn::FloatVector* CInstMonoToGraph2::R2L_GetFloatArray(int, int) { return &m_array; }
bool CInstMonoToGraph2::L2R_AmIRunning(int, int) { return true; }

void CInstMonoToGraph2::TakeCount(int id) {
  CInstInput* in = InputAt(1);
  const int count = std::clamp(in ? in->R2L_GetInt(id, 0) : 0, 1, kRingLength);
  m_array.assign(static_cast<std::size_t>(count), 0.0f);
  // Position and count change together because the code wraps only on equality: with pos 900 kept
  // and a new count of 100, pos would run on past the count.
  kn::AudioLock lock;
  m_nPos = 0;
  m_nCount = count;
}

void CInstMonoToGraph2::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  if (index == 1) {
    TakeCount(id);
  } else if (index == 2) {
    {
      kn::AudioLock lock;
      const int count = std::clamp(m_nCount, 1, kRingLength);
      // The position is the next slot to be written, so it holds the oldest sample, and the two
      // copies unroll the ring from there. With count 4 and pos 1, ring[1..3] go to array[0..2]
      // and ring[0] to array[3].
      const int pos = std::clamp(m_nPos, 0, count - 1);
      m_array.resize(static_cast<std::size_t>(count));
      std::copy(m_ring + pos, m_ring + count, m_array.begin());
      std::copy(m_ring, m_ring + pos, m_array.begin() + (count - pos));
    }
    // Sent after the lock's scope has closed, so the work downstream does not hold up the audio
    // thread.
    if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(id, 0);
  }
}

void CInstMonoToGraph2::L2R_ResolveStreamType(int id, int /*k*/) { AskInputKind(id, 0, kKindMono); }

void CInstMonoToGraph2::L2R_ReLink(int id, int /*k*/) { RelinkTapsOf(this, id); }

// Takes the count from input 1 in place of the constructor's 1024, without waiting for a trigger.
void CInstMonoToGraph2::InitAfterLoad() {
  L2R_ResolveStreamType(NewEventId(), 0);
  TakeCount(NewEventId());
}

void CInstMonoToGraph2::Activate() {
  CInstDynBase2::Activate();
  RegisterWithSynth();
}

void CInstMonoToGraph2::Deactivate() {
  CInstDynBase2::Deactivate();
  UnregisterFromSynth();
}

void CInstMonoToGraph2::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->AddMonoToGraph(this);
}

void CInstMonoToGraph2::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->RemoveMonoToGraph(this);
}

// ---------------------------------------------------------------------------
// Down-sample

CInstOSdown::CInstOSdown(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {}

CString CInstOSdown::GetName() { return "Down-sample"; }
CString CInstOSdown::GetHelpText() { return "Use when down-sampling from an oversampled section of the schematic"; }

namespace {

void Put32(BYTE* p, std::int32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

void CInstOSdown::R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int /*k*/) {
  // Every stage is walked once per pass: a Down-sample fed through its own
  // output (or a ring of them) meets its mark and ends the walk.
  if (stage < 0 || stage > 3 || id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  CInstInput* in = InputAt(0);
  // Only stage 1 is looped; the other stages add no code here and pass straight to the input.
  if (stage != 1) {
    if (in) in->R2L_Compile(id, data, stage, buffer, position, 0);
    return;
  }
  static constexpr BYTE kHead[] = {0x50, 0xB8, 0x02, 0x00, 0x00, 0x00, 0x50};
  AppendBytes(buffer, position, kHead, sizeof kHead);
  const int loopStart = *position - 1;  // the second push: the loop keeps its count on the stack
  if (in) in->R2L_Compile(id, data, stage, buffer, position, 0);
  // pop eax; dec eax (FF C8: the one-byte form is a prefix in 64-bit code);
  // cmp eax,0; jnz back to the loop start; pop eax; then the copy of the
  // input cell into the output cell.
  BYTE tail[29] = {0x58, 0xFF, 0xC8, 0x3D, 0, 0, 0, 0, 0x0F, 0x85};
  // The jump counts from the end of its 32-bit displacement, which fills tail bytes 10 to 13. If
  // the head ends at 107, the loop starts at 106; 50 bytes of input code bring the position to
  // 157, the jump ends at 171 and the displacement is -65.
  const int jumpEnd = *position + 14;
  Put32(tail + 10, loopStart - jumpEnd);
  tail[14] = 0x58;
  const int src = in ? in->R2L_GetOffset(0) : 0;
  const int dst = m_outOffsets.GetSize() > 0 ? m_outOffsets[0] : 0;
  tail[15] = 0x0F, tail[16] = 0x28, tail[17] = 0x85;
  Put32(tail + 18, src);
  tail[22] = 0x0F, tail[23] = 0x29, tail[24] = 0x85;
  Put32(tail + 25, dst);
  AppendBytes(buffer, position, tail, sizeof tail);
}

// ---------------------------------------------------------------------------
// Mono Test

CInstMonoTest::CInstMonoTest(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CString CInstMonoTest::GetName() { return "Mono Test"; }

// Several readers may reach this source in one pass; the first reserves the 16-byte cell and the
// rest find the pass id already set. An incoming offset of 320 is kept and becomes 336.
void CInstMonoTest::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_nOutOffset = *offset;
  *offset += 16;
}

int CInstMonoTest::R2L_GetOffset(int) { return m_nOutOffset; }

void CInstMonoTest::R2L_InitData(int, CSoundProcess* process, int lane, int) {
  if (process == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return;
  // The whole 16-byte cell must lie within the component data, though one call clears a single
  // lane.
  if (m_nOutOffset < CSoundProcess::kFirstComponentData || m_nOutOffset + 16 > process->m_nDataSize) return;
  reinterpret_cast<float*>(process->m_pData + m_nOutOffset)[lane] = 0.0f;
}
