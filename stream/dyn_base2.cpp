#include "stream/dyn_base2.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "asm/code.h"
#include "asm/code_var.h"
#include "asm/stage_assembler.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/section_code.h"
#include "core/section_layout.h"
#include "core/value_record.h"
#include "modules/inst_custom.h"
#include "core/sound_process.h"
#include "platform/msgbox.h"
#include "stream/poly_section.h"

namespace kn {

bool IsInputVarName(const CString& name) { return ConnectorNameKind(name.view()) == CVar::nameInput; }
bool IsConnectorVarName(const CString& name) { return ConnectorNameKind(name.view()) != CVar::namePlain; }

}  // namespace kn

CInstDynBase2::CInstDynBase2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

std::atomic<std::uint32_t> CInstDynBase2::s_deletions{0};

CInstDynBase2::~CInstDynBase2() {
  // The chain records that hold this component stop holding, and no walk
  // reads where it went on to.
  kn::NoteStageCodeEdit();
  s_deletions.fetch_add(1, std::memory_order_relaxed);
  delete m_pCode;
}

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

void CInstDynBase2::InitVoiceData(int, CSoundProcess*, int, int) { m_bVoiceDataIsBase = true; }

float* CInstDynBase2::LaneCell(CSoundProcess* process, const char* name, int lane) const {
  if (m_pCode == nullptr || process == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return nullptr;
  const CVar* var = m_pCode->FindVar(name);
  if (var == nullptr || var->m_nAddress < CSoundProcess::kFirstComponentData ||
      var->m_nAddress + 16 > process->m_nDataSize) {
    return nullptr;
  }
  return reinterpret_cast<float*>(process->m_pData + var->m_nAddress + 4 * lane);
}

bool CInstDynBase2::IsInputVariable(const CVar& var) const { return var.IsInputName(); }

// ---------------------------------------------------------------------------
// Helpers

void CInstDynBase2::BindVar(bool input, int index, int offset) {
  if (CVar* var = ConnectorVar(input, index)) m_pCode->SetVarAddress(var, offset);
}

CVar* CInstDynBase2::ConnectorVar(bool input, int index) const {
  if (m_pCode == nullptr) return nullptr;
  // What a lookup of the name "in<index>" / "out<index>" finds, without
  // reading names: the variable list is short and in cache by now.
  const CVar::NameKind kind = input ? CVar::nameInput : CVar::nameOutput;
  for (CVar* var : m_pCode->m_vars) {
    if (var->m_nConnectorIndex == index && var->m_nameKind == kind) return var;
  }
  return nullptr;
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

// Puts a stack back to where a walk found it, also when a step throws.
template <class T>
class PendingScope {
 public:
  explicit PendingScope(std::vector<T>& pending) : m_pending(pending), m_base(pending.size()) {}
  ~PendingScope() { m_pending.resize(m_base); }
  PendingScope(const PendingScope&) = delete;
  PendingScope& operator=(const PendingScope&) = delete;
  std::size_t Base() const { return m_base; }

 private:
  std::vector<T>& m_pending;
  std::size_t m_base;
};

// The component a walk asks, through the virtual call an output makes,
// whether the base's body of a pass runs on it (see BaseOwner), and the
// pass.
struct Probe {
  CInstDynBase2* inst = nullptr;
  int pass = 0;
};
thread_local Probe t_probe;

// How far down a chain the walk asks for the lines of the component it
// will reach (as the last walk went).
constexpr unsigned kWalkAhead = 8;

// On the way back up a chain of the allocation or init pass, how many
// components ahead the walk asks for the component's code line, the code
// object's variable list, the list's array, the variables and (allocation)
// their relocation lists: each step reads what an earlier one asked for.
constexpr std::size_t kComponentAhead = 48, kCodeAhead = 32, kVarListAhead = 20, kVarsAhead = 10, kRelocsAhead = 5;

PendingCode CodeOf(const CCode* code) {
  PendingCode pending{};
  if (code == nullptr) return pending;
  for (int stage = 0; stage < 4; ++stage) {
    pending.lengths[stage] = code->GetStageLength(stage);
    if (pending.lengths[stage] > 0) pending.bytes[stage] = code->GetStage(stage);
  }
  return pending;
}

// The component's lines the way back reads: its first (the class, the
// inputs), the code line, the line of the marks and output offsets, and
// what the last binding kept.
void AskForCode(const CInstDynBase2* inst) {
  __builtin_prefetch(inst);
  __builtin_prefetch(&inst->m_pCode);
  __builtin_prefetch(reinterpret_cast<const char*>(&inst->m_pCode) + 64, 1);
  __builtin_prefetch(inst->BoundLine(), 1);
}
void AskForVarList(const CInstDynBase2* inst) {
  if (inst->m_outOffsets.GetSize() > 0) __builtin_prefetch(inst->m_outOffsets.GetData());
  if (const CCode* code = inst->m_pCode) {
    // The list's start and end may lie on two lines.
    __builtin_prefetch(&code->m_vars);
    __builtin_prefetch(reinterpret_cast<const char*>(&code->m_vars + 1) - 1);
  }
}
void AskForVarArray(const CInstDynBase2* inst) {
  const CCode* code = inst->m_pCode;
  if (code == nullptr || code->m_vars.GetSize() == 0) return;
  __builtin_prefetch(&code->m_vars[0]);
  if (code->m_vars.GetSize() > 8) __builtin_prefetch(&code->m_vars[8]);
}
void AskForVars(const CInstDynBase2* inst) {
  if (const CCode* code = inst->m_pCode) {
    for (const CVar* var : code->m_vars) {
      // Both lines: relocations, offset and type on the first, the value on
      // the second.
      __builtin_prefetch(var, 1);
      __builtin_prefetch(reinterpret_cast<const char*>(var) + 64, 1);
    }
  }
}
// The code's stage lengths and buffers, which binding a variable patches.
void AskForStageLines(const CInstDynBase2* inst) {
  if (const CCode* code = inst->m_pCode) {
    __builtin_prefetch(code->StageLengthLine());
    __builtin_prefetch(static_cast<const char*>(code->StageLengthLine()) + 64);
  }
}
void AskForRelocations(const CInstDynBase2* inst) {
  const CCode* code = inst->m_pCode;
  if (code == nullptr) return;
  for (const CVar* var : code->m_vars) {
    if (const void* relocs = var->MoreRelocsLine()) __builtin_prefetch(relocs);
  }
  for (int stage = 0; stage < CCode::kStageCount; ++stage) {
    if (code->GetStageLength(stage) > 0) __builtin_prefetch(code->GetStage(stage), 1);
  }
}

}  // namespace


void CInstDynBase2::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (AnswersProbe(ProbedPass::Allocate)) return;
  AllocateWithOutputCells(id, offset, 16);
}

bool CInstDynBase2::ReserveOutputs(int id, int* offset, int cellBytes) {
  if (!MarkOutputs(id, offset, cellBytes)) return false;
  BindOutputs();
  return true;
}

bool CInstDynBase2::MarkOutputs(int id, int* offset, int cellBytes) {
  if (id == m_nAllocPassId) return false;
  m_nAllocPassId = id;
  kn::NoteLaidOut(*this);
  // The cells are consecutive: where they start at the same offset, as
  // many of the same size, the offsets kept are those (and are not written
  // again).
  const int outputs = GetOutputCount();
  if (m_bound.cellsAt != *offset || m_bound.cellBytes != cellBytes || m_outOffsets.GetSize() != outputs) {
    m_outOffsets.RemoveAll();
    for (int i = 0; i < outputs; ++i) m_outOffsets.Add(*offset + i * cellBytes);
    m_bound.cellsAt = *offset;
    m_bound.cellBytes = cellBytes;
  }
#ifndef NDEBUG
  for (int i = 0; i < outputs; ++i) {
    if (m_outOffsets[i] != *offset + i * cellBytes) {
      std::fprintf(stderr, "CInstDynBase2: the output offsets of %s were written elsewhere\n", m_sLabel.GetString());
      std::abort();
    }
  }
#endif
  *offset += outputs * cellBytes;
  return true;
}

void CInstDynBase2::BindOutputs() {
  for (int i = 0; i < m_outOffsets.GetSize(); ++i) BindVar(false, i, m_outOffsets[i]);
}

void CInstDynBase2::AllocateWithOutputCells(int id, int* offset, int cellBytes) {
  // Outputs first: in a feedback loop they have their cells when the walk
  // comes back here.
  if (!MarkOutputs(id, offset, cellBytes)) return;
  // Up a chain: where the last input leads to a component that takes the
  // base's pass, its output cells are reserved and the walk goes on there,
  // so that a chain is a loop. The cells' variables are bound on the way
  // back, then the component's own variables follow, in the order of the
  // recursion (no step between reads the variables bound later).
  WalkChain(
      {this, 0},
      [&](ChainNode& node) {
        CInstDynBase2* next = node.inst->AllocateInputs(id, offset, &node.k);
        if (next == nullptr || !next->MarkOutputs(id, offset, 16)) return false;
        node.inst = next;
        return true;
      },
      [&](const ChainNode& node, const ChainNode* next) { node.inst->AllocateVariables(offset, next); },
      true);
}

CInstDynBase2::KeptStep CInstDynBase2::KeptLastInput(int inputs, bool CInstDynBase2::*flag, CInstDynBase2** next,
                                                      int* k) const {
  if (!ShortcutsHold(inputs)) return KeptStep::Unknown;
  const std::uintptr_t shortcut = m_shortcuts[inputs - 1];
  if (ShortcutKind(shortcut) == kToNothing) return KeptStep::Nothing;
  if (ShortcutKind(shortcut) != kToWalker) return KeptStep::Unknown;
  auto* walker = ShortcutTarget<CInstDynBase2>(shortcut);
  if (!(walker->*flag)) return KeptStep::Unknown;
  *next = walker;
  *k = ShortcutOutput(shortcut);
  return KeptStep::Walker;
}

CInstDynBase2* CInstDynBase2::AllocateInputs(int id, int* offset, int* k) {
  return ChainInputs(ProbedPass::Allocate, &CInstDynBase2::m_bAllocatesAsBase, k,
                     [&](auto* connector) { connector->R2L_AllocateOffsets(id, offset, 0); });
}

template <class Pass>
CInstDynBase2* CInstDynBase2::ChainInputs(ProbedPass probed, bool CInstDynBase2::*flag, int* k, Pass&& pass) {
  const int inputs = GetInputCount();
  for (int i = 0; i + 1 < inputs; ++i) pass(InputAt(i));
  if (inputs == 0) return nullptr;
  CInstDynBase2* next = nullptr;
  switch (KeptLastInput(inputs, flag, &next, k)) {
    case KeptStep::Nothing: return nullptr;
    case KeptStep::Walker: return next;
    case KeptStep::Unknown: break;
  }
  CInstInput* last = InputAt(inputs - 1);
  CInstOutput* start = PlainStart(last);
  if (start == nullptr || kn::OutputMirrorsValue(start)) {
    pass(last);
    return nullptr;
  }
  *k = start->m_outIndex;
  return BaseOwner(start, probed, flag, [&] { pass(start); });
}

namespace {
thread_local std::uint64_t t_keptBindings = 0;
}  // namespace

std::uint64_t CInstDynBase2::KeptBindings() { return t_keptBindings; }

void CInstDynBase2::AllocateVariables(int* offset, const ChainNode* next) {
  const int inputs = GetInputCount();
  // The last input's offset is its source's, the component the walk went
  // on to through it (the same answer its objects lead to).
  auto inputAt = [&](int i) {
    return next != nullptr && i == inputs - 1 ? next->inst->R2L_GetOffset(next->k) : InputAt(i)->R2L_GetOffset(0);
  };
  int inputsAt[kShortcutInputs] = {};
  const bool keeps = inputs <= kShortcutInputs;
  if (keeps) {
    for (int i = 0; i < inputs; ++i) inputsAt[i] = inputAt(i);
    if (BindingHolds(*offset, inputsAt, inputs)) {
#ifndef NDEBUG
      CheckKeptBinding(inputsAt, inputs);
#endif
      ++t_keptBindings;
      *offset += m_bound.varBytes;
      return;
    }
  }
  const int varsAt = *offset;
  BindOutputs();
  if (m_pCode) {
    for (CVar* var : m_pCode->m_vars) {
      if (var->IsConnectorName()) continue;
      m_pCode->SetVarAddress(var, *offset);
      *offset += var->GetSize();
    }
  }
  for (int i = 0; i < inputs; ++i) BindVar(true, i, keeps ? inputsAt[i] : inputAt(i));
  if (keeps) {
    KeepBinding(varsAt, *offset - varsAt, inputsAt, inputs);
  } else {
    m_bound.code = nullptr;
  }
}

bool CInstDynBase2::BindingMayHold() const {
  return m_bound.code != nullptr && m_bound.code == m_pCode && m_bound.codeEdits == kn::StageCodeEdits();
}

bool CInstDynBase2::BindingHolds(int varsAt, const int* inputsAt, int inputs) const {
  const BoundState& b = m_bound;
  if (!BindingMayHold() || b.varsAt != varsAt || b.inputs != inputs || b.outputs != m_outOffsets.GetSize() ||
      b.boundCellsAt != b.cellsAt || b.boundCellBytes != b.cellBytes) {
    return false;
  }
  for (int i = 0; i < inputs; ++i) {
    if (inputsAt[i] != b.inputsAt[i]) return false;
  }
  return true;
}

namespace {

// The bits that each of the four lanes of a float or int variable gets from
// its InitData (the value, in every lane); nothing for the other kinds.
std::optional<std::uint32_t> LaneValueBits(const CVar& var) {
  std::optional<std::uint32_t> bits;
  if (typeid(var) == typeid(CVarFloat)) {
    bits = std::bit_cast<std::uint32_t>(static_cast<const CVarFloat&>(var).m_fValue);
  } else if (typeid(var) == typeid(CVarInt)) {
    bits = static_cast<std::uint32_t>(static_cast<const CVarInt&>(var).m_nValue);
  }
#ifndef NDEBUG
  if (bits) {
    // As InitData writes it, whatever the slot held.
    BYTE zeros[16] = {};
    BYTE ones[16];
    std::memset(ones, 0xFF, sizeof ones);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      var.InitData(zeros, lane);
      var.InitData(ones, lane);
      if (std::memcmp(zeros + 4 * lane, &*bits, 4) != 0 || std::memcmp(ones + 4 * lane, &*bits, 4) != 0) {
        std::fprintf(stderr, "CInstDynBase2: the first value kept of %s is not what its InitData writes\n",
                     var.m_sName.GetString());
        std::abort();
      }
    }
  }
#endif
  return bits;
}

}  // namespace

void CInstDynBase2::KeepBinding(int varsAt, int varBytes, const int* inputsAt, int inputs) {
  BoundState& b = m_bound;
  b.code = m_pCode != nullptr && m_outOffsets.GetSize() <= 0xFF ? m_pCode : nullptr;
  if (b.code == nullptr) return;
  b.varsAt = varsAt;
  b.varBytes = varBytes;
  b.boundCellsAt = b.cellsAt;
  b.boundCellBytes = b.cellBytes;
  b.outputs = static_cast<std::uint8_t>(m_outOffsets.GetSize());
  b.inputs = static_cast<std::uint8_t>(inputs);
  std::copy(inputsAt, inputsAt + inputs, b.inputsAt);
  b.initCount = InitValues(b.init);
  // Last: the count after this component's own patches.
  b.codeEdits = kn::StageCodeEdits();
}

std::uint8_t CInstDynBase2::InitValues(BoundState::InitValue (&values)[BoundState::kInitSlots]) const {
  std::uint8_t count = 0;
  for (const CVar* var : m_pCode->m_vars) {
    if (IsInputVariable(*var)) continue;
    const std::optional<std::uint32_t> bits = LaneValueBits(*var);
    if (!bits || count == BoundState::kInitSlots) return BoundState::kNoInitValues;
    values[count++] = {var->m_nAddress, *bits};
  }
  return count;
}

void CInstDynBase2::CheckKeptBinding(const int* inputsAt, int inputs) const {
  bool holds = true;
  for (int i = 0; i < m_outOffsets.GetSize(); ++i) holds &= m_pCode->VarBoundAt(ConnectorVar(false, i), m_outOffsets[i]);
  int at = m_bound.varsAt;
  for (const CVar* var : m_pCode->m_vars) {
    if (var->IsConnectorName()) continue;
    holds &= m_pCode->VarBoundAt(var, at);
    at += var->GetSize();
  }
  holds &= at == m_bound.varsAt + m_bound.varBytes;
  for (int i = 0; i < inputs; ++i) holds &= m_pCode->VarBoundAt(ConnectorVar(true, i), inputsAt[i]);
  if (!holds) {
    std::fprintf(stderr, "CInstDynBase2: an edit of the code object of %s was not counted\n", m_sLabel.GetString());
    std::abort();
  }
}

thread_local std::vector<CInstDynBase2::ChainNode> CInstDynBase2::s_pendingChain;

template <class Down, class Up>
void CInstDynBase2::WalkChain(ChainNode first, Down&& down, Up&& up, bool relocations) {
  std::vector<ChainNode>& pending = s_pendingChain;
  const PendingScope<ChainNode> scope(pending);
  CInstDynBase2* visited[kWalkAhead] = {};
  unsigned steps = 0;
  for (ChainNode node = first;;) {
    node.inst->AskAhead(visited[steps % kWalkAhead], true);
    visited[steps++ % kWalkAhead] = node.inst;
    pending.push_back(node);
    if (!down(node)) break;
  }
  const std::size_t base = scope.Base();
  for (std::size_t i = pending.size(); i > base; --i) {
    const std::size_t left = i - 1 - base;  // components after this one on the way back
    // The code objects of components whose last binding holds are not read.
    auto reads = [&](std::size_t ahead) {
      return left >= ahead && (!relocations || !pending[i - 1 - ahead].inst->BindingMayHold());
    };
    if (left >= kComponentAhead) AskForCode(pending[i - 1 - kComponentAhead].inst);
    if (reads(kCodeAhead)) AskForVarList(pending[i - 1 - kCodeAhead].inst);
    if (reads(kVarListAhead)) AskForVarArray(pending[i - 1 - kVarListAhead].inst);
    if (reads(kVarsAhead)) AskForVars(pending[i - 1 - kVarsAhead].inst);
    if (relocations && reads(kVarsAhead)) AskForStageLines(pending[i - 1 - kVarsAhead].inst);
    if (relocations && reads(kRelocsAhead)) AskForRelocations(pending[i - 1 - kRelocsAhead].inst);
    // Copies: a step may start a walk of its own, which stacks above these.
    const ChainNode node = pending[i - 1];
    const ChainNode next = i < pending.size() ? pending[i] : ChainNode{nullptr, 0};
    up(node, next.inst ? &next : nullptr);
  }
}

void CInstDynBase2::R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int /*k*/) {
  if (stage < 0 || stage > 3 || id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  for (int i = 0; i < GetInputCount(); ++i) InputAt(i)->R2L_Compile(id, data, stage, buffer, position, 0);
  if (m_pCode) AppendBytes(buffer, position, m_pCode->GetStage(stage), m_pCode->GetStageLength(stage));
}


namespace {

// The edit counts that a chain record holds under: every edit of a link,
// of an input's shape or of a code object's stage buffers, anywhere.
struct EditCounts {
  std::uint32_t links = 0, shapes = 0, code = 0;
  static EditCounts Now() { return {kn::InputLinkEdits(), kn::InputShapeEdits(), kn::StageCodeEdits()}; }
  bool operator==(const EditCounts&) const = default;
};

}  // namespace

// What a compile walk that started at a component went through along its
// chain: the components it left by the kept shortcut of the only input, in
// order (the first is the component the walk started at), each with its
// code object, the component the last of them led to, and a copy of their
// stage code as the way back appends it. While none of the edit counts has
// moved, each of them is left the same way with the same stage code, so a
// walk that starts there again takes them from here: it reads one line of
// each component (its code pointer and compile marks), none of the input,
// link, output and code objects in between, and appends the copy as one
// block per stage. A component this pass already reached, or whose code
// pointer changed, ends the record's part of the walk: the walk goes on
// there through the objects, and the block is cut to the components before.
struct CInstDynBase2::ChainRecord {
  struct Step {
    CInstDynBase2* inst;
    const CCode* code;
    // The bytes of each stage of this step and of those before it.
    int ends[4];
  };
  EditCounts edits;   // when the walk that kept it started
  bool kept = false;  // whether that walk finished it
  // The layout whose placements a relink's check found all the steps in,
  // and kn::LayoutPlacements() then: while that has not moved, a check
  // against the same layout holds for them without reading them.
  std::uint32_t checkedLayout = 0;
  std::uint64_t checkedPlacements = 0;
  std::vector<Step> steps;
  CInstDynBase2* next = nullptr;
  // Per stage, the code of the steps from the last to the first, as the way
  // back appends it: the steps up to one are the end of the block.
  std::vector<BYTE> code[4];

  bool Holds() const { return kept && edits == EditCounts::Now(); }
  // What the way back appends for the first `count` steps.
  PendingCode Block(std::size_t count) const {
    PendingCode block{};
    for (int stage = 0; stage < 4; ++stage) {
      const int length = count == 0 ? 0 : steps[count - 1].ends[stage];
      block.lengths[stage] = length;
      block.bytes[stage] = code[stage].data() + (code[stage].size() - static_cast<std::size_t>(length));
    }
    return block;
  }
};

namespace {

// A run of this many steps or fewer is walked through the objects each
// time, without a record.
constexpr std::size_t kShortestRecord = 16;
// How far ahead a walk from a record asks for a component's line, and the
// way back for a component's stage code.
constexpr std::size_t kRecordAhead = 24, kCodeBytesAhead = 16;

void AskForStageCode(const PendingCode& code) {
  for (int stage = 0; stage < 4; ++stage) {
    if (code.lengths[stage] > 0) __builtin_prefetch(code.bytes[stage]);
  }
}

}  // namespace

void CInstDynBase2::R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) {
  if (AnswersProbe(ProbedPass::Compile)) return;
  std::vector<PendingCode>& pending = t_pendingCode;
  const PendingScope<PendingCode> scope(pending);
  // A walk that starts at a component no walk of this pass has reached
  // takes its chain from the record while that holds, and otherwise keeps
  // a new one. (A walk that meets this component again, through a feedback
  // loop, finds it marked and never comes here; so the record does not
  // change while the way back still reads its code.)
  CInstDynBase2* node = this;
  // A new record's first steps stay here: a shorter chain allocates none.
  ChainRecord::Step first[kShortestRecord];
  std::size_t firstCount = 0;
  ChainRecord* record = nullptr;  // the one this walk keeps, once past them
  bool recording = false;
  EditCounts edits;
  if (std::none_of(std::begin(m_compilePassIds), std::end(m_compilePassIds), [id](int mark) { return mark == id; })) {
    if (m_pChainRecord && m_pChainRecord->Holds()) {
      node = ReplayChain(id);
    } else {
      m_pChainRecord.reset();
      recording = true;
      edits = EditCounts::Now();
    }
  }
  // Down the chain: while a component's only input leads to a component that
  // walks as this one does, the walk goes on there instead of calling it, so
  // that a chain as long as the section is a loop, not a recursion as deep.
  // The order of visits and of the code is the recursion's.
  CInstDynBase2* visited[kWalkAhead] = {};
  unsigned steps = 0;
  while (node != nullptr) {
    int done = 0;
    for (int mark : node->m_compilePassIds) done += mark == id ? 1 : 0;
    if (done == 4) break;
    kn::NoteAddressed(*node);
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
    const PendingCode code = CodeOf(node->m_pCode);
    pending.push_back(code);
    CInstDynBase2* next = node->WalkInputs(id, data, out);
    if (recording) {
      if (next != nullptr && node->KeptWalker() == next) {
        ChainRecord::Step step{node, node->m_pCode, {}};
        const ChainRecord::Step* last = record ? &record->steps.back() : firstCount > 0 ? &first[firstCount - 1] : nullptr;
        for (int stage = 0; stage < 4; ++stage) step.ends[stage] = (last ? last->ends[stage] : 0) + code.lengths[stage];
        if (record == nullptr && firstCount < kShortestRecord) {
          first[firstCount++] = step;
        } else {
          if (record == nullptr) {
            m_pChainRecord = std::make_unique<ChainRecord>();
            record = m_pChainRecord.get();
            record->edits = edits;
            record->steps.assign(first, first + firstCount);
          }
          record->steps.push_back(step);
        }
        if (record) record->next = next;
      } else {
        recording = false;
      }
    }
    node = next;
  }
  // Back up: the code in the reverse order of the visits.
  for (std::size_t i = pending.size(); i > scope.Base(); --i) {
    if (i > scope.Base() + kCodeBytesAhead) AskForStageCode(pending[i - 1 - kCodeBytesAhead]);
    const PendingCode& code = pending[i - 1];
    for (int stage : kn::kStageWalkOrder) {
      AppendBytes(out.buffer[stage], out.position[stage], code.bytes[stage], code.lengths[stage]);
    }
  }
  if (record != nullptr) KeepRecord(out);
}

void CInstDynBase2::KeepRecord(const kn::StageOutputs& out) {
  ChainRecord& record = *m_pChainRecord;
  // Nothing the walk did may have edited what the record says (a component
  // that recompiles as it is walked).
  if (!(EditCounts::Now() == record.edits)) {
    m_pChainRecord.reset();
    return;
  }
  // The steps' code came last on the way back, in the record's order.
  for (int stage = 0; stage < 4; ++stage) {
    const int length = record.steps.back().ends[stage];
    const BYTE* end = reinterpret_cast<const BYTE*>(out.buffer[stage]->GetString()) + *out.position[stage];
    record.code[stage].assign(end - length, end);
  }
  record.kept = true;
}

CInstDynBase2* CInstDynBase2::ReplayChain(int id) {
  ChainRecord& record = *m_pChainRecord;
  const std::size_t count = record.steps.size();
  std::size_t i = 0;
  for (; i < count; ++i) {
    if (i + kRecordAhead < count) __builtin_prefetch(&record.steps[i + kRecordAhead].inst->m_pCode, 1);
    const ChainRecord::Step& step = record.steps[i];
    CInstDynBase2* inst = step.inst;
    if (std::any_of(std::begin(inst->m_compilePassIds), std::end(inst->m_compilePassIds),
                    [id](int mark) { return mark == id; })) {
      break;
    }
    if (inst->m_pCode != step.code) {
      // Replaced without an edit the counts see: the next walk keeps a new record.
      record.kept = false;
      break;
    }
#ifndef NDEBUG
    // Every edit that changes what the walk finds here must have been counted.
    CInstDynBase2* next = i + 1 < count ? record.steps[i + 1].inst : record.next;
    const PendingCode now = CodeOf(inst->m_pCode);
    const PendingCode kept = record.Block(i + 1);
    for (int stage = 0; stage < 4; ++stage) {
      const int before = i == 0 ? 0 : record.steps[i - 1].ends[stage];
      if (now.lengths[stage] != step.ends[stage] - before ||
          (now.lengths[stage] > 0 && std::memcmp(now.bytes[stage], kept.bytes[stage], static_cast<std::size_t>(now.lengths[stage])) != 0)) {
        next = nullptr;
      }
    }
    if (inst->KeptWalker() != next || next == nullptr) {
      std::fprintf(stderr, "CInstDynBase2: an edit along the chain at %s was not counted\n", inst->m_sLabel.GetString());
      std::abort();
    }
#endif
    for (int& mark : inst->m_compilePassIds) mark = id;
  }
  if (i > 0) t_pendingCode.push_back(record.Block(i));
  if (const std::uint32_t checked = kn::CheckedSectionLayout(); checked != 0) {
    // A relink's check: the steps taken, unless the last check found them
    // all in this layout and no component has changed layout since.
    const bool known = record.checkedLayout == checked && record.checkedPlacements == kn::LayoutPlacements();
    if (!known) {
      bool placed = true;
      for (std::size_t j = 0; j < i && placed; ++j) {
        CInstDynBase2* inst = record.steps[j].inst;
        placed = inst->m_nLayoutOwner == checked;
        kn::NoteAddressed(*inst);
      }
      if (placed && i == count) {
        record.checkedLayout = checked;
        record.checkedPlacements = kn::LayoutPlacements();
      }
    }
  }
  return i == count ? record.next : record.steps[i].inst;
}

CInstDynBase2* CInstDynBase2::KeptWalker() const {
  if (GetInputCount() != 1 || !ShortcutsHold(1) || ShortcutKind(m_shortcuts[0]) != kToWalker) return nullptr;
  return ShortcutTarget<CInstDynBase2>(m_shortcuts[0]);
}

void CInstDynBase2::AskAhead(CInstDynBase2* behind, bool passLine) {
  // What the last walk reached kWalkAhead components further on: asked for,
  // never read, so a walk that now goes elsewhere is just as right, and a
  // component deleted since costs nothing.
  const char* const self = reinterpret_cast<const char*>(this);
  const std::ptrdiff_t line = reinterpret_cast<const char*>(&m_pCode) - self;
  const std::ptrdiff_t bound = static_cast<const char*>(BoundLine()) - self;
  const std::uint32_t deletions = s_deletions.load(std::memory_order_relaxed);
  if (const void* ahead = m_walkAhead[0]) {
    __builtin_prefetch(ahead);
    __builtin_prefetch(static_cast<const char*>(ahead) + line, 1);
    if (passLine) {
      __builtin_prefetch(static_cast<const char*>(ahead) + line + 64, 1);
      __builtin_prefetch(static_cast<const char*>(ahead) + bound);
      // Two and three times as far: the walks of these passes do little on
      // the way down. Each step reads where the component a step nearer
      // went on to, which it may only while no component was deleted since
      // that was noted (the component was alive then).
      const auto* near = static_cast<const CInstDynBase2*>(ahead);
      const void* far = m_walkAheadDeletions == deletions ? near->m_walkAhead[0] : nullptr;
      if (far != nullptr) {
        __builtin_prefetch(far);
        __builtin_prefetch(static_cast<const char*>(far) + line, 1);
        __builtin_prefetch(static_cast<const char*>(far) + line + 64, 1);
        const auto* farComponent = static_cast<const CInstDynBase2*>(far);
        const void* farther = near->m_walkAheadDeletions == deletions ? farComponent->m_walkAhead[0] : nullptr;
        if (farther != nullptr) {
          __builtin_prefetch(farther);
          __builtin_prefetch(static_cast<const char*>(farther) + line, 1);
          __builtin_prefetch(static_cast<const char*>(farther) + line + 64, 1);
        }
      }
    }
  }
  // The code object's line: the compile walk reads it on the way down; the
  // way back of the allocation and init passes reads it unless the last
  // binding holds (as this component's says of them all: after an edit,
  // none holds).
  if (m_walkAhead[1] && (!passLine || !BindingMayHold())) __builtin_prefetch(m_walkAhead[1]);
  if (behind) {
    behind->m_walkAhead[0] = this;
    behind->m_walkAhead[1] = m_pCode ? m_pCode->StageLengthLine() : nullptr;
    behind->m_walkAheadDeletions = deletions;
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
  return BaseOwner(start, ProbedPass::Compile, &CInstDynBase2::m_bWalksItself,
                   [&] { start->R2L_CompileStages(id, data, out, 0); });
}

bool CInstDynBase2::AnswersProbe(ProbedPass pass) {
  if (t_probe.inst != this || t_probe.pass != static_cast<int>(pass)) return false;
  t_probe.inst = nullptr;
  return true;
}

template <class Ask>
CInstDynBase2* CInstDynBase2::BaseOwner(CInstOutput* start, ProbedPass pass, bool CInstDynBase2::*flag, Ask&& ask) {
  auto* owner = dynamic_cast<CInstDynBase2*>(start->m_pOwner);
  if (owner && owner->*flag) return owner;
  // Whether the base's body runs on the component shows in the call the
  // output makes: that body, asked to, only answers that it runs.
  const Probe outer = t_probe;
  t_probe = {owner, static_cast<int>(pass)};
  ask();
  const bool answered = owner != nullptr && t_probe.inst == nullptr;
  t_probe = outer;
  if (!answered) return nullptr;
  owner->*flag = true;
  return owner;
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
  if (walker && walker->m_bWalksItself && start->m_outIndex < 8 && !kn::OutputMirrorsValue(start)) {
    return Shortcut(walker, kToWalker) | std::uintptr_t{start->m_outIndex} << 3;
  }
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
    if (IsInputVariable(*var)) continue;
    (var->GetType() == CVar::typeDouble ? section->m_doubleVars : section->m_vars).Add(var);
  }
}

void CInstDynBase2::R2L_InitData(int id, CSoundProcess* process, int voice, int k) {
  if (AnswersProbe(ProbedPass::Init) || !MarkInit(id, voice)) return;
  // Up a chain as the allocation pass goes: each component's own data is
  // initialised after everything its inputs lead to, in the order of the
  // recursion, so that variables drawn with rand() take the same numbers.
  WalkChain(
      {this, k},
      [&](ChainNode& node) {
        CInstDynBase2* next = node.inst->InitInputs(id, process, voice, &node.k);
        if (next == nullptr || !next->MarkInit(id, voice)) return false;
        node.inst = next;
        return true;
      },
      [&](const ChainNode& node, const ChainNode*) { node.inst->InitOwnData(id, process, voice, node.k); }, false);
}

bool CInstDynBase2::MarkInit(int id, int voice) {
  if (id == m_pInitSource && voice == m_nInitVoice) return false;
  m_pInitSource = id;
  m_nInitVoice = voice;
  return true;
}

CInstDynBase2* CInstDynBase2::InitInputs(int id, CSoundProcess* process, int voice, int* k) {
  return ChainInputs(ProbedPass::Init, &CInstDynBase2::m_bInitsAsBase, k,
                     [&](auto* connector) { connector->R2L_InitData(id, process, voice, 0); });
}

void CInstDynBase2::InitOwnData(int id, CSoundProcess* process, int voice, int k) {
  if (process == nullptr || voice < 0 || voice >= CSoundProcess::kLanes) return;
  if (m_pCode) {
    for (CVar* var : m_pCode->m_vars) {
      if (BYTE* slot = OwnSlot(*var, process)) var->InitData(slot, voice);
    }
  }
  InitVoiceData(id, process, voice, k);
}

BYTE* CInstDynBase2::OwnSlot(const CVar& var, CSoundProcess* process) const {
  if (IsInputVariable(var)) return nullptr;
  // Only a variable that this block's allocation placed inside it.
  if (var.m_nAddress < CSoundProcess::kFirstComponentData || var.m_nAddress + var.GetSize() > process->m_nDataSize) {
    return nullptr;
  }
  return process->m_pData + var.m_nAddress;
}

namespace {

// The mark of a component on a four-lane init walk that is still under way:
// never a lane.
constexpr int kAllLanesMark = -0x7FFF'FFFF;

thread_local std::uint64_t t_fourLaneWalks = 0;
thread_local std::uint64_t t_keptInitValues = 0;

bool DrawsRandom(const CVar& var) {
  return var.GetType() == CVar::typeFloatArray &&
         static_cast<const CVarFloatArray&>(var).m_nInitMode == CVarFloatArray::initRandom;
}

}  // namespace

void CInstDynBase2::InitLanes(CInstInput* in, int id, CSoundProcess* process) {
  if (in == nullptr) return;
  int lane = 0;
  CInstOutput* start = PlainStart(in);
  if (start != nullptr && !kn::OutputMirrorsValue(start)) {
    // Asks whether the base's pass runs on the component at the link's
    // start; when it does not, the question ran lane 0's pass.
    CInstDynBase2* owner = BaseOwner(start, ProbedPass::Init, &CInstDynBase2::m_bInitsAsBase,
                                     [&] { start->R2L_InitData(id, process, 0, 0); });
    if (owner == nullptr) {
      lane = 1;
    } else if (owner->InitAllLanes(id, process, start->m_outIndex)) {
      return;
    }
  }
  for (; lane < CSoundProcess::kLanes; ++lane) in->R2L_InitData(id, process, lane, 0);
}

std::uint64_t CInstDynBase2::FourLaneWalks() { return t_fourLaneWalks; }
std::uint64_t CInstDynBase2::KeptInitValues() { return t_keptInitValues; }

bool CInstDynBase2::InitAllLanes(int id, CSoundProcess* process, int k) {
  constexpr int kLastLane = CSoundProcess::kLanes - 1;
  if (process == nullptr) return false;
  // The walk's stack, its order and the components whose lanes come after
  // it (reused, on the walk's thread).
  static thread_local std::vector<LaneWalkNode> stack, order, deferred;
  stack.clear();
  order.clear();
  deferred.clear();
  // Into the walk: a component marked for another lane of this pass would
  // be left out of that lane's walk, which one walk cannot do.
  auto enter = [&](CInstDynBase2* inst, int output) {
    if (inst->m_pInitSource == id && inst->m_nInitVoice == kAllLanesMark) return true;  // met before: skipped
    if (!inst->m_bInitsAsBase || !inst->m_bVoiceDataIsBase) return false;
    if (inst->m_pInitSource == id && inst->m_nInitVoice >= 0 && inst->m_nInitVoice < kLastLane) return false;
    stack.push_back({inst, output, 0, inst->m_pInitSource, inst->m_nInitVoice});
    inst->m_pInitSource = id;
    inst->m_nInitVoice = kAllLanesMark;
    return true;
  };
  // Down: the order of a lane's walk (each component after everything its
  // inputs lead to, the inputs in turn), through the kept shortcuts only.
  CInstDynBase2* visited[kWalkAhead] = {};
  unsigned steps = 0;
  bool whole = enter(this, k);
  while (whole && !stack.empty()) {
    LaneWalkNode& node = stack.back();
    CInstDynBase2* inst = node.inst;
    const int inputs = inst->GetInputCount();
    if (node.input == 0) {
      if (inputs > 0 && !inst->ShortcutsHold(inputs)) {
        whole = false;
        break;
      }
      inst->AskAhead(visited[steps % kWalkAhead], true);
      visited[steps++ % kWalkAhead] = inst;
    }
    if (node.input < inputs) {
      const std::uintptr_t shortcut = inst->m_shortcuts[node.input++];
      if (ShortcutKind(shortcut) == kToNothing) continue;
      whole = ShortcutKind(shortcut) == kToWalker &&
              enter(ShortcutTarget<CInstDynBase2>(shortcut), ShortcutOutput(shortcut));
      continue;
    }
    order.push_back(node);
    stack.pop_back();
  }
  if (!whole) {
    for (const auto* nodes : {&order, &stack}) {
      for (const LaneWalkNode& node : *nodes) {
        node.inst->m_pInitSource = node.markSource;
        node.inst->m_nInitVoice = node.markVoice;
      }
    }
    return false;
  }
  // Up: each component's own variables, all four lanes while its lines are
  // in the cache; the variables of those further on asked for in time.
  const std::size_t count = order.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The code objects of components whose first values are kept are not read.
    auto reads = [&](std::size_t ahead) { return i + ahead < count && !order[i + ahead].inst->InitValuesHold(); };
    if (i + kComponentAhead < count) AskForCode(order[i + kComponentAhead].inst);
    if (reads(kCodeAhead)) AskForVarList(order[i + kCodeAhead].inst);
    if (reads(kVarListAhead)) AskForVarArray(order[i + kVarListAhead].inst);
    if (reads(kVarsAhead)) AskForVars(order[i + kVarsAhead].inst);
    CInstDynBase2* inst = order[i].inst;
    inst->m_nInitVoice = kLastLane;  // as the last lane's walk leaves it
    if (!inst->InitOwnDataAllLanes(process)) deferred.push_back(order[i]);
  }
  // The lanes of the components that draw, lane by lane.
  for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
    for (const LaneWalkNode& node : deferred) node.inst->InitOwnData(id, process, lane, node.k);
  }
  ++t_fourLaneWalks;
  return true;
}

bool CInstDynBase2::InitValuesHold() const {
  return m_bound.initCount != BoundState::kNoInitValues && BindingMayHold();
}

bool CInstDynBase2::InitOwnDataAllLanes(CSoundProcess* process) {
  if (InitValuesHold()) {
#ifndef NDEBUG
    // The values kept must be what the variables write.
    BoundState::InitValue now[BoundState::kInitSlots];
    const std::uint8_t count = InitValues(now);
    if (count != m_bound.initCount ||
        !std::equal(now, now + count, m_bound.init, [](const auto& a, const auto& b) { return a.at == b.at && a.bits == b.bits; })) {
      std::fprintf(stderr, "CInstDynBase2: an edit of the variables of %s was not counted\n", m_sLabel.GetString());
      std::abort();
    }
#endif
    for (int i = 0; i < m_bound.initCount; ++i) {
      // Only a variable that this block's allocation placed inside it.
      const BoundState::InitValue& value = m_bound.init[i];
      if (value.at < CSoundProcess::kFirstComponentData || value.at + 16 > process->m_nDataSize) continue;
      BYTE* slot = process->m_pData + value.at;
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) std::memcpy(slot + 4 * lane, &value.bits, 4);
    }
    ++t_keptInitValues;
    return true;
  }
  if (m_pCode == nullptr) return true;
  for (const CVar* var : m_pCode->m_vars) {
    if (DrawsRandom(*var) && !IsInputVariable(*var)) return false;
  }
  for (CVar* var : m_pCode->m_vars) {
    if (BYTE* slot = OwnSlot(*var, process)) {
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) var->InitData(slot, lane);
    }
  }
  return true;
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

void CInstDynBase2::AskInputKind(int id, int input, int kind) {
  CInstInput* in = InputAt(input);
  if (in == nullptr) return;
  if (id != m_nKindAskPassId) {
    m_nKindAskPassId = id;
    m_kindAskedInputs = 0;
  }
  const std::uint32_t bit = 1u << std::clamp(input, 0, 31);
  if ((m_kindAskedInputs & bit) != 0) return;
  m_kindAskedInputs |= bit;
  in->R2L_SetInOutType(NewEventId(), kind, 0);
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
    BindVar(true, index, offset);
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
