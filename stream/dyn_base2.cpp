#include "stream/dyn_base2.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "asm/code.h"
#include "asm/stage_assembler.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/section_code.h"
#include "modules/inst_custom.h"
#include "core/sound_process.h"
#include "platform/msgbox.h"
#include "stream/poly_section.h"

namespace kn {
namespace {

bool IsNumberedName(const CString& name, std::string_view prefix) {
  const std::string_view text(name.GetString(), static_cast<std::size_t>(name.GetLength()));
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
  m_sCodeError = code ? CString() : report.Message();
  return code;
}

CCode* CInstDynBase2::CompileCodeText(const CString& text) { return Assemble(text, 20); }

int CInstDynBase2::UseSharedCode(CCode** holder) {
  if (GetSynth() == nullptr || holder == nullptr) return 0;
  kn::AudioLock lock;
  if (*holder == nullptr) {
    // The class owns the shared object, not the component that made it.
    *holder = Assemble(m_sCode, 0);
    if (*holder) (*holder)->m_pOwner = nullptr;
  }
  delete m_pCode;
  m_pCode = *holder ? (*holder)->Instantiate(this) : nullptr;
  return 1;
}

void CInstDynBase2::Recompile() {
  if (GetSynth() == nullptr) return;
  kn::AudioLock lock;
  delete m_pCode;
  m_pCode = nullptr;
  m_pCode = Assemble(m_sCode, 20);
}

void CInstDynBase2::InitVoiceData(int, CSoundProcess*, int, int) {}

float* CInstDynBase2::LaneCell(CSoundProcess* process, const char* name, int lane) const {
  if (m_pCode == nullptr || process == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return nullptr;
  const CVar* var = m_pCode->FindVar(name);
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
  m_pCode->SetVarAddress(std::string_view(name, static_cast<std::size_t>(end - name)), offset);
}

void CInstDynBase2::AppendBytes(CString* buffer, int* position, const BYTE* bytes, int count) {
  if (count <= 0) return;
  const int at = *position < 0 ? 0 : *position;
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
      if (kn::IsConnectorVarName(var->m_sName)) continue;
      m_pCode->SetVarAddress(var->m_sName.GetString(), *offset);
      *offset += var->GetSize();
    }
  }
  for (int i = 0; i < GetInputCount(); ++i) BindVar("in", i, InputAt(i)->R2L_GetOffset(0));
}

void CInstDynBase2::R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int /*k*/) {
  if (stage < 0 || stage > 3 || id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_Compile(id, data, stage, buffer, position, 0);
  if (m_pCode) AppendBytes(buffer, position, m_pCode->GetStage(stage), m_pCode->GetStageLength(stage));
}

namespace {

// A component's code, read on the way down a chain and appended on the way
// back up.
struct PendingCode {
  const BYTE* bytes[4];
  int lengths[4];
};

// The code pending on this thread. A walk that starts inside another one
// (below a component that walks its own way) stacks its code above the outer
// walk's and takes back only its own.
thread_local std::vector<PendingCode> t_pendingCode;

// Puts the stack back to where a walk found it, also when appending throws.
class PendingScope {
 public:
  explicit PendingScope(std::vector<PendingCode>& pending) : m_pending(pending), m_base(pending.size()) {}
  ~PendingScope() { m_pending.resize(m_base); }
  PendingScope(const PendingScope&) = delete;
  PendingScope& operator=(const PendingScope&) = delete;
  std::size_t Base() const { return m_base; }

 private:
  std::vector<PendingCode>& m_pending;
  std::size_t m_base;
};

// The component a walk asks, through the virtual call an output makes,
// whether it walks as CInstDynBase2 does (see WalkToWalker).
thread_local CInstDynBase2* t_probe = nullptr;

// How far down a chain the walk asks for the lines of the component it
// will reach (as the last walk went).
constexpr unsigned kWalkAhead = 8;

PendingCode CodeOf(const CCode* code) {
  PendingCode pending{};
  if (code == nullptr) return pending;
  for (int stage = 0; stage < 4; ++stage) {
    pending.lengths[stage] = code->GetStageLength(stage);
    if (pending.lengths[stage] > 0) pending.bytes[stage] = code->GetStage(stage);
  }
  return pending;
}

}  // namespace

void CInstDynBase2::R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) {
  if (t_probe == this) {
    // Asked whether this class's body runs here: it does, and the walk that
    // asked goes on here itself.
    t_probe = nullptr;
    m_bWalksItself = true;
    return;
  }
  std::vector<PendingCode>& pending = t_pendingCode;
  const PendingScope scope(pending);
  // Down the chain: while a component's only input leads to a component that
  // walks as this one does, the walk goes on there instead of calling it, so
  // that a chain as long as the section is a loop, not a recursion as deep.
  // The order of visits and of the code is the recursion's.
  CInstDynBase2* visited[kWalkAhead] = {};
  unsigned steps = 0;
  for (CInstDynBase2* node = this; node != nullptr;) {
    int done = 0;
    for (int mark : node->m_compilePassIds) done += mark == id ? 1 : 0;
    if (done == 4) break;
    if (done > 0) {
      // Some stages were walked one at a time already: the rest go the same way.
      node->CInst::R2L_CompileStages(id, data, out, node == this ? k : 0);
      break;
    }
    for (int& mark : node->m_compilePassIds) mark = id;
    node->AskAhead(visited[steps % kWalkAhead]);
    visited[steps++ % kWalkAhead] = node;
    // The code's stages are read on the way down: by the time the walk comes
    // back the code object has left the cache, while the pending stack is
    // read back in order.
    pending.push_back(CodeOf(node->m_pCode));
    node = node->WalkInputs(id, data, out);
  }
  // Back up: the code in the reverse order of the visits.
  for (std::size_t i = pending.size(); i > scope.Base(); --i) {
    if (i > scope.Base() + kWalkAhead) {
      const PendingCode& later = pending[i - 1 - kWalkAhead];
      __builtin_prefetch(later.lengths[1] > 0 ? later.bytes[1] : later.bytes[0]);
    }
    const PendingCode& code = pending[i - 1];
    for (int stage : kn::kStageWalkOrder) {
      AppendBytes(out.buffer[stage], out.position[stage], code.bytes[stage], code.lengths[stage]);
    }
  }
}

void CInstDynBase2::AskAhead(CInstDynBase2* behind) {
  // What the last walk reached kWalkAhead components further on; only ever
  // prefetched, never read, so a walk that now goes elsewhere is just as right.
  const std::ptrdiff_t line = reinterpret_cast<const char*>(&m_pCode) - reinterpret_cast<const char*>(this);
  if (const void* ahead = m_walkAhead[0]) {
    __builtin_prefetch(ahead);
    __builtin_prefetch(static_cast<const char*>(ahead) + line, 1);
  }
  if (m_walkAhead[1]) __builtin_prefetch(m_walkAhead[1]);
  if (behind) {
    behind->m_walkAhead[0] = this;
    behind->m_walkAhead[1] = m_pCode ? m_pCode->StageLengthLine() : nullptr;
  }
}

CInstDynBase2* CInstDynBase2::WalkInputs(int id, CCode* data, const kn::StageOutputs& out) {
  const int inputs = GetInputCount();
  if (ShortcutsHold(inputs)) {
    if (inputs == 1 && ShortcutKind(m_shortcuts[0]) == kToWalker) return ShortcutTarget<CInstDynBase2>(m_shortcuts[0]);
    for (int i = 0; i < inputs; ++i) FollowShortcut(m_shortcuts[i], id, data, out);
    return nullptr;
  }
  // Through the objects, keeping the shortcuts for the next walk.
  CInstDynBase2* next = nullptr;
  for (int i = 0; i < inputs; ++i) {
    CInstDynBase2* walker = WalkToWalker(InputAt(i), id, data, out);
    if (walker == nullptr) continue;
    if (inputs == 1) {
      next = walker;
    } else {
      walker->CInstDynBase2::R2L_CompileStages(id, data, out, 0);
    }
  }
  if (inputs <= kShortcutInputs) {
    for (int i = 0; i < kShortcutInputs; ++i) m_shortcuts[i] = i < inputs ? FindShortcut(i) : 0;
    m_shortcutEdits = m_nInputEdits;
    m_shortcutShapeEdits = kn::InputShapeEdits();
  }
  return next;
}

CInstDynBase2* CInstDynBase2::WalkToWalker(CInstInput* in, int id, CCode* data, const kn::StageOutputs& out) {
  CInstOutput* start = PlainStart(in);
  if (start == nullptr) {
    in->R2L_CompileStages(id, data, out, 0);
    return nullptr;
  }
  auto* walker = dynamic_cast<CInstDynBase2*>(start->m_pOwner);
  if (walker && walker->m_bWalksItself) return walker;
  // Whether the component walks as this class does shows in the call the
  // output makes: this class's body, asked to, only answers that it runs.
  CInstDynBase2* const outer = t_probe;
  t_probe = walker;
  start->R2L_CompileStages(id, data, out, 0);
  const bool walksItself = walker != nullptr && t_probe == nullptr;
  t_probe = outer;
  return walksItself ? walker : nullptr;
}

CInstOutput* CInstDynBase2::PlainStart(CInstInput* in) {
  if (typeid(*in) != typeid(CInstInput) || !in->TakesStreamPasses() || in->GetLinkCount() != 1) return nullptr;
  const CLink* link = in->GetLink(0);
  CInstOutput* start = link->m_pStart;
  if (typeid(*link) != typeid(CLink) || start == nullptr || typeid(*start) != typeid(CInstOutput)) return nullptr;
  return start;
}

bool CInstDynBase2::ShortcutsHold(int inputs) const {
  if (m_shortcutEdits != m_nInputEdits || m_shortcutShapeEdits != kn::InputShapeEdits()) return false;
  if (inputs > kShortcutInputs || (inputs > 0 && m_shortcuts[inputs - 1] == 0)) return false;
  if (inputs < kShortcutInputs && m_shortcuts[inputs] != 0) return false;
#ifndef NDEBUG
  // Every edit that changes what an input leads to must have been counted.
  for (int i = 0; i < inputs; ++i) {
    if (m_shortcuts[i] != FindShortcut(i)) {
      std::fprintf(stderr, "CInstDynBase2: an edit of input %d of %s was not counted\n", i, m_sLabel.GetString());
      std::abort();
    }
  }
#endif
  return true;
}

std::uintptr_t CInstDynBase2::FindShortcut(int i) const {
  CInstInput* in = InputAt(i);
  if (typeid(*in) == typeid(CInstInput) && (!in->TakesStreamPasses() || in->GetLinkCount() == 0)) {
    return Shortcut(nullptr, kToNothing);
  }
  CInstOutput* start = PlainStart(in);
  if (start == nullptr) return Shortcut(in, kToInput);
  auto* walker = dynamic_cast<CInstDynBase2*>(start->m_pOwner);
  if (walker && walker->m_bWalksItself) return Shortcut(walker, kToWalker);
  return Shortcut(start, kToOutput);
}

void CInstDynBase2::FollowShortcut(std::uintptr_t shortcut, int id, CCode* data, const kn::StageOutputs& out) {
  switch (ShortcutKind(shortcut)) {
    case kToWalker:
      ShortcutTarget<CInstDynBase2>(shortcut)->CInstDynBase2::R2L_CompileStages(id, data, out, 0);
      break;
    case kToOutput:
      ShortcutTarget<CInstOutput>(shortcut)->R2L_CompileStages(id, data, out, 0);
      break;
    case kToInput:
      ShortcutTarget<CInstInput>(shortcut)->R2L_CompileStages(id, data, out, 0);
      break;
    default:
      break;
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
  if (id == m_pInitSource && voice == m_nInitVoice) return;
  m_pInitSource = id;
  m_nInitVoice = voice;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_InitData(id, process, voice, 0);
  if (process == nullptr || voice < 0 || voice >= CSoundProcess::kLanes) return;
  if (m_pCode) {
    for (CVar* var : m_pCode->m_vars) {
      if (IsInputVariable(var->m_sName)) continue;
      // Only a variable that this block's allocation placed inside it.
      if (var->m_nAddress < CSoundProcess::kFirstComponentData ||
          var->m_nAddress + var->GetSize() > process->m_nDataSize) {
        continue;
      }
      var->InitData(process->m_pData + var->m_nAddress, voice);
    }
  }
  InitVoiceData(id, process, voice, k);
}

int CInstDynBase2::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  if (index < 0 || index >= m_outOffsets.GetSize()) {
    AfxMessageBox(FormatString("CInstDynBase2::R2L_GetOffset> error: outIndex>=m_outOffsets.GetSize()\r\ncaption=%s",
                               m_sLabel.GetString()));
    return 0;
  }
  return m_outOffsets[index];
}

CCode* CInstDynBase2::R2L_GetCode(int, int) { return m_pCode; }

void CInstDynBase2::R2L_WalkStream(int id, CObArray* list, int /*k*/) {
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_WalkStream(id, list, 0);
}

void CInstDynBase2::L2R_GetCompileInsts(int id, CObArray* list, int /*k*/) {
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
  if (!name.IsEmpty() && m_pCode->FindVar(name.GetString())) {
    m_pCode->SetVarAddress(name.GetString(), offset);
  } else {
    BindVar("in", index, offset);
  }
}

bool CInstDynBase2::L2R_AmIRunning(int id, int /*k*/) {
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
  CInstDynBase2::R2L_Compile(id, data, stage, buffer, position, 0);
}

void CInstDynBase2::InitData(int id, CSoundProcess* process, int lane) {
  CInstDynBase2::R2L_InitData(id, process, lane, 0);
}
