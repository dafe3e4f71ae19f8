/*
 * Emits the code that changes one kind of stream value into another. The constructors put assembly
 * text into m_sCode and then call Recompile, with in0, out0 and so on standing for the connectors
 * and [0] to [3] for the lanes. Two classes bring event-rate values into a stream: they own a
 * 16-byte cell whose address is written into the text, so a new value needs a store and no
 * compile. The stream-type methods pass a wanted kind to the inputs, and m_nWalkPassId ends a walk
 * that comes back with the same id.
 */
#include "stream/stream_conversions.h"

#include <atomic>
#include <cstdint>

#include "asm/code.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "platform/low_arena.h"
#include "stream/code_address.h"
#include "modules/inst_custom.h"

namespace {


// Copies the 16-byte cell at `cell` (absolute) into output 0 every frame.
CString CellCopyText(const void* cell) {
  // The address becomes a constant in the text, so the cell must stay where it is while code built
  // from it can run. It is loaded into the 32-bit eax, hence the low arena, and movaps faults
  // unless the cell is aligned to 16 bytes.
  return FormatString("mov eax,%d;\r\nmovaps xmm0,[eax];\r\nmovaps out0,xmm0;\r\n", kn::CodeAddress(cell));
}

}  // namespace

// ---------------------------------------------------------------------------
// PolyInt <-> Poly

const char* CInstPolyIntToPoly::Template(bool sse2) {
  // Both forms give the nearest float under the usual rounding mode when an int has more than 24
  // significant bits: 3 becomes 3.0, but 16777217 becomes 16777216.0.
  return sse2 ? "cvtdq2ps xmm0,in0;movaps out0,xmm0;"
              : "fild in0[0];\r\nfstp out0[0];\r\nfild in0[1];\r\nfstp out0[1];\r\n"
                "fild in0[2];\r\nfstp out0[2];\r\nfild in0[3];\r\nfstp out0[3];\r\n";
}

CInstPolyIntToPoly::CInstPolyIntToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // Without a synth the object stays as the base constructor left it, with no template text and no
  // compile.
  if (GetSynth() == nullptr) return;
  m_sCode = Template(g_bHasSSE2 != 0);
  Recompile();
}
CString CInstPolyIntToPoly::GetName() { return "PolyInt to Poly"; }
CString CInstPolyIntToPoly::GetHelpText() {
  return "Converts a poly int signal to a poly signal by changing each sample from an int to a float";
}

const char* CInstPolyToPolyInt::Template(bool sse2) {
  // The SSE2 form rounds by the mode in MXCSR, the x87 form by the one in the FPU control word.
  // With round to nearest, ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
  return sse2 ? "cvtps2dq xmm0,in0;movaps out0,xmm0;"
              : "fld in0[0];\r\nfistp out0[0];\r\nfld in0[1];\r\nfistp out0[1];\r\n"
                "fld in0[2];\r\nfistp out0[2];\r\nfld in0[3];\r\nfistp out0[3];\r\n";
}

CInstPolyToPolyInt::CInstPolyToPolyInt(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  if (GetSynth() == nullptr) return;
  m_sCode = Template(g_bHasSSE2 != 0);
  Recompile();
}
CString CInstPolyToPolyInt::GetName() { return "Poly to PolyInt"; }
CString CInstPolyToPolyInt::GetHelpText() {
  return "Converts a poly signal to a poly int signal by rounding each sample from a float to an int";
}

// Hands the kind on to input 0 unchanged and under the same id, so that a walk reaching this
// component by a second path stops at the guard.
void CInstPolyToPolyInt::R2L_SetInOutType(int id, int kind, int /*k*/) {
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  if (CInstInput* in = InputAt(0)) in->R2L_SetInOutType(id, kind, 0);
}

void CInstPolyToPolyInt::InitAfterLoad() {
  if (GetSynth()) L2R_ResolveStreamType(NewEventId(), 0);
}

// ---------------------------------------------------------------------------
// Int to PolyInt

CInstIntToPolyInt::CInstIntToPolyInt(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y),
      m_pIntCell(static_cast<int*>(kn::LowAllocZeroed(16, 16))) {
  // The cell is allocated in the initialiser list, before this test, so the destructor has a cell
  // to free on either path.
  if (GetSynth() == nullptr) return;
  m_sCode = CellCopyText(m_pIntCell);
  Recompile();
}

// The emitted text holds this address, so code built from it must have stopped running before the
// cell is freed.
CInstIntToPolyInt::~CInstIntToPolyInt() { kn::LowFree(m_pIntCell); }

CString CInstIntToPolyInt::GetName() { return "Int to PolyInt"; }
CString CInstIntToPolyInt::GetHelpText() { return "Converts an integer to a poly int signal"; }

// Pulls the Int from input 0, taking 0 if there is no such input, and spreads it over the cell: 7
// is stored as 7, 7, 7, 7. Relaxed order is enough because no other data is published along with
// the value.
void CInstIntToPolyInt::TakeInt(int id) {
  CInstInput* in = InputAt(0);
  const int value = in ? in->R2L_GetInt(id, 0) : 0;
  // One aligned store per lane: the running code sees each lane old or new.
  for (int lane = 0; lane < 4; ++lane) std::atomic_ref<int>(m_pIntCell[lane]).store(value, std::memory_order_relaxed);
}

void CInstIntToPolyInt::L2R_TriggerId(int id, int /*k*/) { TakeInt(id); }
void CInstIntToPolyInt::InitAfterLoad() { TakeInt(NewEventId()); }

// Always asks for Poly at the input, whatever is connected at the output.
void CInstIntToPolyInt::L2R_ResolveStreamType(int id, int /*k*/) {
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  if (CInstInput* in = InputAt(0)) in->R2L_SetInOutType(NewEventId(), kKindPoly, 0);
}

// ---------------------------------------------------------------------------
// Pack and Unpack

CInstPack::CInstPack(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // Reads lane 0 of the four inputs and ignores their other lanes. With 1, 2, 3 and 4 in those
  // lanes, out0 holds 1, 2, 3, 4.
  m_sCode =
      "fld in0[0];\r\nfstp out0[0];\r\nfld in1[0];\r\nfstp out0[1];\r\n"
      "fld in2[0];\r\nfstp out0[2];\r\nfld in3[0];\r\nfstp out0[3];\r\n";
  Recompile();
}
CString CInstPack::GetName() { return "Pack"; }
CString CInstPack::GetHelpText() {
  return "Packs 4 mono streams into one Mono4 which can then be connected to other stream components to process 4 "
         "channels at the same time.\nThis component is used to enhance performance in the mono section by taking "
         "advantage of SSE";
}
void CInstPack::L2R_ResolveStreamType(int id, int /*k*/) {
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  // Both walk directions mark components in m_nWalkPassId, so a request under the incoming id
  // would be ignored by a component this walk has already marked. One new id serves all the
  // inputs, so a source feeding two of them handles the request once.
  const int request = NewEventId();
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_SetInOutType(request, kKindMono, 0);
}
void CInstPack::InitAfterLoad() {
  if (GetSynth()) L2R_ResolveStreamType(NewEventId(), 0);
}

CInstUnpack::CInstUnpack(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // The reverse of Pack: lane k of in0 goes to lane 0 of output k. Lanes 1 to 3 of the outputs are
  // not written by this code.
  m_sCode =
      "fld in0[0];\r\nfstp out0[0];\r\nfld in0[1];\r\nfstp out1[0];\r\n"
      "fld in0[2];\r\nfstp out2[0];\r\nfld in0[3];\r\nfstp out3[0];\r\n";
  Recompile();
}
CString CInstUnpack::GetName() { return "Unpack"; }
CString CInstUnpack::GetHelpText() {
  return "Unpacks 4 mono channels that were previously packed into a Mono4 using the Pack component";
}
void CInstUnpack::L2R_ResolveStreamType(int id, int /*k*/) {
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  if (CInstInput* in = InputAt(0)) in->R2L_SetInOutType(NewEventId(), kKindMono4, 0);
}
void CInstUnpack::InitAfterLoad() {
  if (GetSynth()) L2R_ResolveStreamType(NewEventId(), 0);
}

// ---------------------------------------------------------------------------
// Float to Poly

CInstFloatToPoly::CInstFloatToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y),
      m_pFloatCell(static_cast<float*>(kn::LowAllocZeroed(16, 16))) {
  if (GetSynth() == nullptr) return;
  m_sCode = CellCopyText(m_pFloatCell);
  Recompile();
}

CInstFloatToPoly::~CInstFloatToPoly() { kn::LowFree(m_pFloatCell); }

CString CInstFloatToPoly::GetName() { return "Float to Poly"; }

// The float counterpart of TakeInt, with 0.0 when there is no input 0. It is shared by triggers,
// loading and the init pass.
void CInstFloatToPoly::TakeFloat(int id) {
  CInstInput* in = InputAt(0);
  const float value = in ? in->R2L_GetFloat(id, 0) : 0.0f;
  for (int lane = 0; lane < 4; ++lane) std::atomic_ref<float>(m_pFloatCell[lane]).store(value, std::memory_order_relaxed);
}

// Neither the process nor the lane matters, since one cell serves all voices. The value is read
// under a new id rather than the one of the init pass.
void CInstFloatToPoly::InitVoiceData(int /*id*/, CSoundProcess* /*process*/, int /*lane*/, int /*flag*/) {
  TakeFloat(NewEventId());
}

void CInstFloatToPoly::L2R_TriggerId(int id, int /*k*/) { TakeFloat(id); }
void CInstFloatToPoly::InitAfterLoad() { TakeFloat(NewEventId()); }

// ---------------------------------------------------------------------------
// Poly To Poly

CInstPolyToPoly::CInstPolyToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  m_sCode = "movaps xmm0,in0;movaps out0,xmm0;";
  Recompile();
}
CString CInstPolyToPoly::GetName() { return "Poly To Poly"; }
