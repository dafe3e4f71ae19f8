/*
 * Gives a component with assembled stage code its part in building a section: its variables get
 * offsets, its four stages are appended to the section's buffers and its data is initialised per
 * voice. The compile passes walk the inputs before adding the component's own code, so code that
 * produces a value precedes code that uses it, except across a feedback loop. A component
 * remembers the id of a pass and returns at once when it meets that id again, which ends loops.
 * Allocation must come before data initialisation, because the addresses it sets decide where
 * start values are written.
 */
#include "prims/stream/dyn_base2.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "asm/code.h"
#include "asm/stage_assembler.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/section_code.h"
#include "core/walk_hints.h"
#include "modules/inst_custom.h"
#include "core/sound_process.h"
#include "platform/msgbox.h"
#include "prims/stream/poly_section.h"

namespace kn {
namespace {

bool IsNumberedName(const CString& name, std::string_view prefix) {
  const std::string_view text(name.GetString(), static_cast<std::size_t>(name.GetLength()));
  // At least one digit must follow the prefix: "in0" and "in12" pass, while "in" and "input" do
  // not.
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsInputVarName(const CString& name) { return IsNumberedName(name, "in"); }
bool IsConnectorVarName(const CString& name) { return IsInputVarName(name) || IsNumberedName(name, "out"); }

}  // namespace kn

CInstDynBase2::CInstDynBase2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstDynBase2::~CInstDynBase2() { delete m_pCode; }

// ---------------------------------------------------------------------------
// Building the code object

CCode* CInstDynBase2::Assemble(const CString& text, int margin) {
  kn::StageAsmReport report;
  CCode* code = kn::AssembleStageCode(text, this, margin, kn::EncodingTarget::X64, &report);
  // A successful assembly also clears the message left by an earlier failure.
  m_sCodeError = code ? CString() : report.Message();
  return code;
}

CCode* CInstDynBase2::CompileCodeText(const CString& text) { return Assemble(text, 20); }

int CInstDynBase2::UseSharedCode(CCode** holder) {
  if (GetSynth() == nullptr || holder == nullptr) return 0;
  kn::AudioLock lock;
  // Assembled only while the holder is empty; later components with the same holder instantiate
  // from it. If assembly fails the holder stays null, and the next call tries again.
  if (*holder == nullptr) {
    // The class owns the shared object, not the component that made it.
    *holder = Assemble(m_sCode, 0);
    if (*holder) (*holder)->m_pOwner = nullptr;
  }
  // The component owns m_pCode but not *holder, so only its own instance is deleted here. The lock
  // is held across the swap, so code taking the same lock cannot meet the deleted object.
  delete m_pCode;
  m_pCode = *holder ? (*holder)->Instantiate(this) : nullptr;
  return 1;
}

void CInstDynBase2::Recompile() {
  if (GetSynth() == nullptr) return;
  kn::AudioLock lock;
  delete m_pCode;
  // Assemble is handed this component, so the pointer is cleared first and cannot lead it to the
  // deleted code.
  m_pCode = nullptr;
  m_pCode = Assemble(m_sCode, 20);
}

void CInstDynBase2::InitVoiceData(int, CSoundProcess*, int, int) {}

float* CInstDynBase2::LaneCell(CSoundProcess* process, const char* name, int lane) const {
  if (m_pCode == nullptr || process == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return nullptr;
  const CVar* var = m_pCode->FindVar(name);
  // The 16 bytes are four floats, one per lane, so lane 2 lies 8 bytes past the variable's
  // address. A variable whose address falls outside the block's component data gives null instead
  // of a stray pointer.
  if (var == nullptr || var->m_nAddress < CSoundProcess::kFirstComponentData ||
      var->m_nAddress + 16 > process->m_nDataSize) {
    return nullptr;
  }
  return reinterpret_cast<float*>(process->m_pData + var->m_nAddress + 4 * lane);
}

bool CInstDynBase2::IsInputVariable(const CString& name) const { return kn::IsInputVarName(name); }

// ---------------------------------------------------------------------------
// Helpers

void CInstDynBase2::BindVar(const char* prefix, int index, int offset) {
  if (m_pCode == nullptr) return;
  char name[32];
  const std::size_t length = std::strlen(prefix);
  std::memcpy(name, prefix, length);
  const auto end = std::to_chars(name + length, name + sizeof name, index).ptr;
  // The name has no terminating zero, so its length goes along in the string_view; prefix "in" and
  // index 3 give "in3".
  m_pCode->SetVarAddress(std::string_view(name, static_cast<std::size_t>(end - name)), offset);
}

void CInstDynBase2::AppendBytes(CString* buffer, int* position, const BYTE* bytes, int count) {
  if (count <= 0) return;
  const int at = *position < 0 ? 0 : *position;
  // Bytes inside the present length are overwritten and the buffer grows only past its end: length
  // 10, position 8 and count 5 give length 13 and position 13.
  const int length = std::max(buffer->GetLength(), at + count);
  char* chars = buffer->GetBufferSetLength(length);
  std::memcpy(chars + at, bytes, static_cast<std::size_t>(count));
  *position = at + count;
}

// ---------------------------------------------------------------------------
// The passes

void CInstDynBase2::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  AllocateWithOutputCells(id, offset, 16);
}

bool CInstDynBase2::ReserveOutputs(int id, int* offset, int cellBytes) {
  if (id == m_nAllocPassId) return false;
  m_nAllocPassId = id;
  // The offsets are recorded even without code, as R2L_GetOffset answers from this list. With two
  // outputs, 16-byte cells and *offset at 64, the outputs get 64 and 80 and *offset ends at 96.
  m_outOffsets.RemoveAll();
  for (int i = 0; i < GetOutputCount(); ++i) {
    BindVar("out", i, *offset);
    m_outOffsets.Add(*offset);
    *offset += cellBytes;
  }
  return true;
}

void CInstDynBase2::AllocateWithOutputCells(int id, int* offset, int cellBytes) {
  // Outputs first: in a feedback loop they have their cells when the walk
  // comes back here.
  if (!ReserveOutputs(id, offset, cellBytes)) return;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_AllocateOffsets(id, offset, 0);
  if (m_pCode) {
    for (CVar* var : m_pCode->m_vars) {
      // Output variables already have their cells, and input variables are bound below to the
      // cells they read, so neither takes space here.
      if (kn::IsConnectorVarName(var->m_sName)) continue;
      m_pCode->SetVarAddress(var->m_sName.GetString(), *offset);
      *offset += var->GetSize();
    }
  }
  // Bound last, because an input's offset is known only once the walk above has placed the output
  // it reads from.
  for (int i = 0; i < GetInputCount(); ++i) BindVar("in", i, InputAt(i)->R2L_GetOffset(0));
}

void CInstDynBase2::R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int /*k*/) {
  // Each stage has its own mark, so one pass id can walk the four stages one after another.
  if (stage < 0 || stage > 3 || id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_Compile(id, data, stage, buffer, position, 0);
  if (m_pCode) AppendBytes(buffer, position, m_pCode->GetStage(stage), m_pCode->GetStageLength(stage));
}

void CInstDynBase2::R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) {
  int done = 0;
  for (int mark : m_compilePassIds) done += mark == id ? 1 : 0;
  // With no mark set, the walk below takes all four stages at once; with one to three set it would
  // append the finished stages a second time.
  if (done == 4) return;
  if (done > 0) {
    // Some stages were walked one at a time already: the rest go the same way.
    CInst::R2L_CompileStages(id, data, out, k);
    return;
  }
  // Marked before the inputs are walked, so a feedback loop that comes back here finds all four
  // set and returns.
  for (int& mark : m_compilePassIds) mark = id;
  if (out.hints) NoteVisit(*out.hints);
  // The code's stages are read before the inputs are walked: in a long
  // chain the code object has left the cache by the time the walk comes
  // back, while these locals stay on the stack it returns along.
  const BYTE* bytes[4] = {};
  int lengths[4] = {};
  if (m_pCode) {
    for (int stage = 0; stage < 4; ++stage) {
      lengths[stage] = m_pCode->GetStageLength(stage);
      // An empty stage keeps its null pointer, which AppendBytes does not read because it returns
      // on a count of 0.
      if (lengths[stage] > 0) bytes[stage] = m_pCode->GetStage(stage);
    }
  }
  // The count is read once: on the way back this object may have left the
  // cache, and nothing a compile walk does adds or removes inputs.
  const int inputs = GetInputCount();
  for (int i = 0; i < inputs; ++i) InputAt(i)->R2L_CompileStages(id, data, out, 0);
  if (out.hints) {
    out.hints->Emit(lengths[1] > 0 ? bytes[1] : bytes[0]);
    // A chain as long as the section is a recursion as deep: on the way back
    // up, the callers' frames come next, at higher addresses.
    __builtin_prefetch(static_cast<const char*>(__builtin_frame_address(0)) + 2048);
    // A prefetch of an unmapped address does not fault, so the distance needs no check against the
    // end of the stack.
    __builtin_prefetch(static_cast<const char*>(__builtin_frame_address(0)) + 2048 + 64);
  }
  for (int stage : kn::kStageWalkOrder) AppendBytes(out.buffer[stage], out.position[stage], bytes[stage], lengths[stage]);
}

void CInstDynBase2::NoteVisit(kn::WalkHints& hints) const {
  const void** lines = hints.Visit();
  if (lines == nullptr) return;
  int count = 0;
  lines[count++] = this;
  lines[count++] = &m_compilePassIds;
  lines[count++] = m_inputs.GetData();
  if (m_pCode) lines[count++] = m_pCode->StageLengthLine();
  // One input fills up to four slots, so the loop goes on only while four are free.
  for (int i = 0; i < GetInputCount() && count + 4 <= kn::WalkHints::kSlots; ++i) {
    const CInstInput* in = InputAt(i);
    lines[count++] = in;
    if (in->m_links.IsEmpty()) continue;
    lines[count++] = in->m_links.GetData();
    const CLink* link = in->GetLink(0);
    lines[count++] = link;
    lines[count++] = link->m_pStart;
  }
}

void CInstDynBase2::R2L_InitSound(int id, CPolySection* section, int /*k*/) {
  if (id == m_nInitSoundPassId) return;
  m_nInitSoundPassId = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_InitSound(id, section, 0);
  if (m_pCode == nullptr || section == nullptr) return;
  for (CVar* var : m_pCode->m_vars) {
    if (IsInputVariable(var->m_sName)) continue;
    (var->GetType() == CVar::typeDouble ? section->m_doubleVars : section->m_vars).Add(var);
  }
}

void CInstDynBase2::R2L_InitData(int id, CSoundProcess* process, int voice, int k) {
  // The mark is the pair of id and voice, so one id can serve several voices. Only the last pair
  // is remembered, so one voice's walk must finish before the next begins.
  if (id == m_pInitSource && voice == m_nInitVoice) return;
  m_pInitSource = id;
  m_nInitVoice = voice;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_InitData(id, process, voice, 0);
  if (process == nullptr || voice < 0 || voice >= CSoundProcess::kLanes) return;
  if (m_pCode) {
    for (CVar* var : m_pCode->m_vars) {
      // An input variable's address comes from its input, not from this component's own space, so
      // a start value written there would land in another component's cell.
      if (IsInputVariable(var->m_sName)) continue;
      // Only a variable that this block's allocation placed inside it.
      if (var->m_nAddress < CSoundProcess::kFirstComponentData ||
          var->m_nAddress + var->GetSize() > process->m_nDataSize) {
        continue;
      }
      var->InitData(process->m_pData + var->m_nAddress, voice);
    }
  }
  // Runs last and also without code, so an override can replace the start values just written.
  InitVoiceData(id, process, voice, k);
}

int CInstDynBase2::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  // Until ReserveOutputs has filled the list, a request for any output ends in this message and
  // offset 0.
  if (index < 0 || index >= m_outOffsets.GetSize()) {
    AfxMessageBox(FormatString("CInstDynBase2::R2L_GetOffset> error: outIndex>=m_outOffsets.GetSize()\r\ncaption=%s",
                               m_sLabel.GetString()));
    return 0;
  }
  return m_outOffsets[index];
}

CCode* CInstDynBase2::R2L_GetCode(int, int) { return m_pCode; }

void CInstDynBase2::R2L_WalkStream(int id, CObArray* list, int /*k*/) {
  // L2R_AmIRunning uses the same mark, so the two walks need different ids; otherwise one would
  // skip components the other had visited.
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_WalkStream(id, list, 0);
}

void CInstDynBase2::L2R_GetCompileInsts(int id, CObArray* list, int /*k*/) {
  // Shared with R2L_GetCompileInsts, so a search spreading in both directions handles this
  // component once per id.
  if (id == m_nCompileInstsPassId) return;
  m_nCompileInstsPassId = id;
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, list, 0);
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_GetCompileInsts(id, list, 0);
}

void CInstDynBase2::R2L_GetCompileInsts(int id, CObArray* list, int /*k*/) {
  if (id == m_nCompileInstsPassId) return;
  m_nCompileInstsPassId = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_GetCompileInsts(id, list, 0);
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, list, 0);
}

void CInstDynBase2::L2R_ReLink(int id, int /*k*/) {
  if (id == m_nRelinkPassId) return;
  m_nRelinkPassId = id;
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_ReLink(id, 0);
}

void CInstDynBase2::L2R_OffsetChange(int /*id*/, int k) {
  const int index = kn::ConnIndex(k);
  CInstInput* input = InputAt(index);
  if (input == nullptr || m_pCode == nullptr) return;
  const int offset = input->R2L_GetOffset(0);
  const CString name = input->GetName();
  // A variable named like the input takes the offset if the code has one; otherwise the numbered
  // name does, such as "in2" for index 2.
  if (!name.IsEmpty() && m_pCode->FindVar(name.GetString())) {
    m_pCode->SetVarAddress(name.GetString(), offset);
  } else {
    BindVar("in", index, offset);
  }
}

bool CInstDynBase2::L2R_AmIRunning(int id, int /*k*/) {
  // A loop that returns here answers false, so a loop alone does not count as running; some output
  // must lead to a true answer.
  if (id == m_nWalkPassId) return false;
  m_nWalkPassId = id;
  for (int i = 0; i < GetOutputCount(); ++i) {
    if (OutputAt(i)->L2R_AmIRunning(id, 0)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Direct entries of the engine's tap registries

void CInstDynBase2::AllocateOffsets(int id, int* offset) { CInstDynBase2::R2L_AllocateOffsets(id, offset, 0); }

void CInstDynBase2::Compile(int id, CCode* data, int stage, CString* buffer, int* position) {
  // The qualified name bypasses any override in a derived class. The pass marks are shared with
  // the ordinary walk, so a stage already compiled under this id is not added again.
  CInstDynBase2::R2L_Compile(id, data, stage, buffer, position, 0);
}

void CInstDynBase2::InitData(int id, CSoundProcess* process, int lane) {
  CInstDynBase2::R2L_InitData(id, process, lane, 0);
}
