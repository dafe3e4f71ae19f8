/*
 * Each constructor composes assembler text with addresses of the component's own memory written in
 * as constants, then calls Recompile, so that memory has to be in place first and must not move
 * while the code can run. In the two capturing components the generated code writes samples there
 * and R2L_GetFloatArray copies them into m_result; in the third FillTable copies a float array to
 * where the code reads it. Those copies are made under kn::AudioLock, while resizing and upstream
 * requests stay outside it.
 */
#include "stream/graph_conversions.h"

#include <algorithm>
#include <cstring>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "modules/inst_custom.h"
#include "platform/low_arena.h"
#include "stream/code_address.h"

namespace {

// The generated code has no symbol for C++ memory, so the address goes into the text as a decimal
// constant. The line overwrites eax, so anything still needed from it must be moved elsewhere
// first.
CString LoadAddress(const void* p) { return FormatString("mov eax,%d;\r\n", kn::CodeAddress(p)); }

}  // namespace

// ---------------------------------------------------------------------------
// Poly to Graph

CInstPolyToGraph::CInstPolyToGraph(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y),
      m_pCapture(static_cast<float*>(kn::LowAllocZeroed(kCapacity * 16))) {
  // Lane 0 of the input goes to cell `counter`; the counter stops at the
  // last cell, which then keeps the newest sample.
  m_sCode = "float counter=0.0;\r\nfloat index=0.0;\r\nfloat constOne=1.0;\r\nfloat size=2047;\r\n"
            "movaps xmm0,in0;\r\nmovaps out0,xmm0;\r\n"
            "fld counter[0];\r\nfistp index[0];\r\nmov eax,index[0];\r\nshl eax,4;\r\n" +
            FormatString("add eax,%d;\r\n", kn::CodeAddress(m_pCapture)) +
            "fld in0[0];\r\nfstp [eax];\r\n"
            "movaps xmm0,counter;\r\naddps xmm0,constOne;\r\nminps xmm0,size;\r\nmovaps counter,xmm0;\r\n";
  Recompile();
}

CInstPolyToGraph::~CInstPolyToGraph() {
  // The code object goes first (the base destructor runs later), and no
  // section runs this component's code once it is being destroyed.
  kn::AudioLock lock;
  kn::LowFree(m_pCapture);
  m_pCapture = nullptr;
}

CString CInstPolyToGraph::GetName() { return "Poly to Graph"; }
CString CInstPolyToGraph::GetHelpText() {
  return "Takes only the first 2048 samples from a poly signal and puts them in a float array";
}

// Connector 1 asks for a refresh: the trigger goes on under a new event id, and a receiver then
// fetches the samples through R2L_GetFloatArray. Triggers on other connectors are dropped.
void CInstPolyToGraph::L2R_TriggerId(int /*id*/, int k) {
  if (kn::ConnIndex(k) != 1) return;
  if (CInstOutput* out = OutputAt(1)) out->L2R_TriggerId(NewEventId(), 0);
}

// Resizing comes before the lock so that no allocation holds up the audio thread. Sample i lies at
// float 4 * i because a cell is four floats wide: sample 5 was written at byte 80, which is float
// 20. The result points to m_result, which the next call overwrites.
kn::FloatVector* CInstPolyToGraph::R2L_GetFloatArray(int /*id*/, int /*k*/) {
  m_result.resize(static_cast<std::size_t>(m_nCapacity));
  kn::AudioLock lock;
  for (int i = 0; i < m_nCapacity; ++i) m_result[static_cast<std::size_t>(i)] = m_pCapture[4 * i];
  return &m_result;
}

void CInstPolyToGraph::L2R_ResolveStreamType(int id, int /*k*/) { AskInputKind(id, 0, kKindPoly); }

void CInstPolyToGraph::InitAfterLoad() {
  if (GetSynth()) L2R_ResolveStreamType(NewEventId(), 0);
}

// ---------------------------------------------------------------------------
// Mono to Graph

CInstMonoToGraph::CInstMonoToGraph(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // The array has no initialiser, so without this a request before the first samples would return
  // arbitrary memory.
  std::memset(m_capture, 0, sizeof m_capture);
  const CString counter = LoadAddress(&m_nCounter);
  // The sample is stored before the counter advances, so the counter names the next free place.
  // The mask bounds the write to the first 2,048 floats whatever the counter holds, and ebx is
  // saved because it is borrowed to hold the wrap length.
  m_sCode = counter + "mov eax,[eax];\r\nand eax,2047;\r\nshl eax,2;\r\n" +
            FormatString("add eax,%d;\r\n", kn::CodeAddress(m_capture)) + "fld in0[0];\r\nfstp [eax];\r\n" +
            counter + "inc [eax];\r\n" + LoadAddress(&m_nWrap) + "push ebx;\r\nmov ebx,[eax];\r\n" + counter +
            "mov eax,[eax];\r\ncmp eax,ebx;\r\njnz end;" + counter + "mov [eax],0;\r\nend:pop ebx;\r\n" +
            "movaps xmm0,in0;\r\nmovaps out0,xmm0;\r\n";
  Recompile();
}

CString CInstMonoToGraph::GetName() { return "Mono to Graph"; }
CString CInstMonoToGraph::GetHelpText() {
  return "Creates a graph from a mono signal. Use this to look at a signal on a display";
}

kn::FloatVector* CInstMonoToGraph::R2L_GetFloatArray(int /*id*/, int /*k*/) {
  m_result.resize(kAnswered);
  kn::AudioLock lock;
  const int wrap = std::clamp(m_nWrap, 1, kCaptureFloats);
  // The counter is where the next sample goes: the newest is just before it.
  const int next = std::clamp(m_nCounter, 0, wrap - 1);
  for (int i = 0; i < kAnswered; ++i) {
    // The remainder of a negative number is negative in C++, hence the second addition of wrap.
    // With wrap 1,024 and next 10, i = 0 gives -502 and so position 522, and i = 511 gives
    // position 9, the newest sample.
    const int position = ((next - kAnswered + i) % wrap + wrap) % wrap;
    m_result[static_cast<std::size_t>(i)] = m_capture[position];
  }
  return &m_result;
}

void CInstMonoToGraph::L2R_ResolveStreamType(int id, int /*k*/) { AskInputKind(id, 0, kKindMono); }

void CInstMonoToGraph::InitAfterLoad() {
  if (GetSynth()) L2R_ResolveStreamType(NewEventId(), 0);
}

// ---------------------------------------------------------------------------
// Float Array to Poly

CInstGraphToPoly::CInstGraphToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y),
      m_pTable(kn::Addr32(kn::LowAllocZeroed(kTableLength * sizeof(float)))) {
  // Each lane outputs the table entry at its index modulo 2,048.
  const CString table = LoadAddress(&m_pTable);
  m_sCode = "push ebx;\r\n";
  // A lane's index becomes a byte offset kept in ebx while eax loads the table's address from
  // m_pTable, which takes a second load because the constant is that cell's address. Masking also
  // folds negative indices: -1 becomes 2,047, the last entry.
  for (int lane = 0; lane < 4; ++lane) {
    m_sCode += FormatString("mov eax,in1[%d];\r\nand eax,2047;\r\nshl eax,2;\r\nmov ebx,eax;\r\n", lane) + table +
               FormatString("mov eax,[eax];\r\nadd eax,ebx;\r\nfld [eax];\r\nfstp out0[%d];\r\n", lane);
  }
  m_sCode += "pop ebx;\r\n";
  Recompile();
}

CInstGraphToPoly::~CInstGraphToPoly() {
  kn::AudioLock lock;
  kn::LowFree(kn::FromAddr32<void>(m_pTable));
  m_pTable = 0;
}

CString CInstGraphToPoly::GetName() { return "Float Array to Poly"; }
CString CInstGraphToPoly::GetHelpText() {
  return "Creates a poly signal which consists of values extracted from a float array. The values are extracted "
         "using a poly int signal as an index";
}

// A missing or empty array leaves the table as it was. A shorter one replaces just the leading
// entries, so later ones keep their earlier values; anything beyond 2,048 values is ignored.
void CInstGraphToPoly::FillTable(int id) {
  CInstInput* in = InputAt(0);
  const kn::FloatVector* values = in ? in->R2L_GetFloatArray(id, 0) : nullptr;
  if (values == nullptr || values->empty()) return;
  const std::size_t count = std::min<std::size_t>(values->size(), kTableLength);
  kn::AudioLock lock;
  std::memcpy(kn::FromAddr32<float>(m_pTable), values->data(), count * sizeof(float));
}

void CInstGraphToPoly::L2R_TriggerId(int id, int /*k*/) { FillTable(id); }

void CInstGraphToPoly::InitAfterLoad() { FillTable(NewEventId()); }

void CInstGraphToPoly::R2L_SetInOutType(int id, int kind, int /*k*/) {
  // Recording the id before passing the call on ends the walk when a loop of links leads back
  // here.
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  if (CInstInput* in = InputAt(1)) in->R2L_SetInOutType(id, kind, 0);
}
