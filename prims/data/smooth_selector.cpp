/*
 * Lets the audio thread switch between inputs without recompiling the section. The compile pass
 * builds one block of stage 1 machine code holding a routine for each linked-range data input, and
 * the section itself receives only a call to a trampoline. The trampoline's target selects the
 * routine that runs, so a trigger on the Index input just patches that target under the audio
 * lock. Construction gives each stage a trampoline and a stub, R2L_Compile replaces the stage 1
 * code, and the destructor parks the trampolines before the code is freed.
 */
#include "prims/data/smooth_selector.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "asm/disassembler.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/poly_section.h"
#include "core/synth.h"
#include "platform/code_buffer.h"
#include "platform/cstring.h"
#include "platform/low_arena.h"
#include "prims/data/growing_connectors.h"

namespace kn::data {

// One trampoline: 16 bytes of a shared code page, entered at byte 3 so that
// its target (bytes 4 to 7) can be patched with one aligned store:
//   B8 target   mov eax,target
//   FF D0       call eax
//   C3          ret
struct CInstNSelInSmooth::Slot {
  kn::CodeBuffer* page = nullptr;
  std::size_t offset = 0;

  // Slots start on 16-byte steps, so the target at byte 4 stays 4-byte aligned within the page.
  // The ret is at byte 10: 3 for the entry, 5 for the mov and 2 for the call.
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kEntry = 3;
  static constexpr std::size_t kTarget = 4;
  static constexpr std::size_t kRet = 10;

  std::uint32_t Entry() const { return page->Address(offset + kEntry); }
  std::uint32_t Ret() const { return page->Address(offset + kRet); }
  void Aim(std::uint32_t target) { page->Patch32(offset + kTarget, target); }
  // The acquire load reads the whole target in one piece even while another thread patches it. The
  // cast is there because atomic_ref needs a non-const object; nothing is written.
  std::uint32_t Target() const {
    auto* cell = const_cast<std::uint8_t*>(page->Data() + offset + kTarget);
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(cell)).load(std::memory_order_acquire);
  }
};

namespace {

// The pages of every trampoline of the process. Slots are handed out once
// and never taken back (see smooth_selector.h); the pages live as long as
// the process. Guarded by its mutex: selectors are made on the
// user-interface thread, but the guard costs nothing.
class TrampolinePages {
 public:
  static TrampolinePages& Get() {
    static TrampolinePages pages;
    return pages;
  }

  CInstNSelInSmooth::Slot* Take() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // A 4096-byte page holds 256 slots of 16 bytes; the 257th request opens a new page and
    // restarts the offset at 0.
    if (m_pages.empty() || m_nNext + CInstNSelInSmooth::Slot::kSize > kPageSize) {
      m_pages.push_back(std::make_unique<kn::CodeBuffer>(kPageSize));
      m_nNext = 0;
    }
    // Each slot is a separate heap object, so the pointer handed out stays valid when the vector
    // grows.
    m_slots.push_back(std::make_unique<CInstNSelInSmooth::Slot>());
    CInstNSelInSmooth::Slot* slot = m_slots.back().get();
    slot->page = m_pages.back().get();
    slot->offset = m_nNext;
    m_nNext += CInstNSelInSmooth::Slot::kSize;
    // The target is still zero here, so a slot must be aimed before anything calls it; the
    // constructor does that straight after Take.
    const std::uint8_t bytes[] = {0xB8, 0, 0, 0, 0, 0xFF, 0xD0, 0xC3};
    slot->page->Write(slot->offset + CInstNSelInSmooth::Slot::kEntry, bytes, sizeof bytes);
    return slot;
  }

 private:
  static constexpr std::size_t kPageSize = 4096;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<kn::CodeBuffer>> m_pages;
  std::vector<std::unique_ptr<CInstNSelInSmooth::Slot>> m_slots;
  std::size_t m_nNext = 0;
};

// A code buffer holding the bytes (a single ret when empty).
std::unique_ptr<kn::CodeBuffer> MakeStageBuffer(const CString& built, int length) {
  auto buffer = std::make_unique<kn::CodeBuffer>(static_cast<std::size_t>(length > 0 ? length : 1));
  if (length > 0) buffer->Write(0, built.GetString(), static_cast<std::size_t>(length));
  return buffer;
}

// Writes at the position rather than at the end, padding with zero bytes if the text is shorter. A
// byte already at that position is overwritten, which BuildStageCode relies on.
void AppendByte(CString* buffer, int* position, BYTE b) {
  while (buffer->GetLength() <= *position) *buffer += '\0';
  buffer->SetAt(*position, static_cast<char>(b));
  ++*position;
}

// Lowest byte first, as x86 immediates are stored: 0x12345678 becomes 78 56 34 12.
void AppendWord(CString* buffer, int* position, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) AppendByte(buffer, position, static_cast<BYTE>(v >> (8 * i)));
}

}  // namespace

CInstNSelInSmooth::CInstNSelInSmooth(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstSelectBase(synth, parent, symbol, x, y) {
  for (int s = 0; s < 3; ++s) {
    m_pStageCode[s] = MakeStageBuffer(CString(), 0);
    m_pTrampoline[s] = TrampolinePages::Get().Take();
    m_pTrampoline[s]->Aim(m_pStageCode[s]->Address());
  }
}

// A compiled section may still hold a call to these trampolines. Each one is aimed at its own ret,
// so such a call comes straight back, and only then is the stage code freed. The lock keeps the
// audio thread out in between.
CInstNSelInSmooth::~CInstNSelInSmooth() {
  kn::AudioLock lock;
  for (Slot* slot : m_pTrampoline) slot->Aim(slot->Ret());
  for (auto& code : m_pStageCode) code.reset();
}

// Stages are numbered from 1 to 3 here while the arrays start at 0; at() throws for any other
// stage.
std::uint32_t CInstNSelInSmooth::TrampolineAddress(int stage) const { return m_pTrampoline.at(stage - 1)->Entry(); }
std::uint32_t CInstNSelInSmooth::TrampolineTarget(int stage) const { return m_pTrampoline.at(stage - 1)->Target(); }
std::uint32_t CInstNSelInSmooth::StageCodeAddress(int stage) const { return m_pStageCode.at(stage - 1)->Address(); }

int CInstNSelInSmooth::SelectIndex(int id) {
  m_nIndex = ClampIndex(InInt(0, id));
  return m_nIndex;
}

bool CInstNSelInSmooth::IsStreamKindHere(int kind) const {
  return kind == kKindPoly || kind == kKindMono || kind == kKindMono4 || kind == kKindStream;
}

// Entry n belongs to data input n + 1. An index without an entry falls back to the start of the
// buffer, which is a lone ret when no routine was built. The caller holds the audio lock if the
// section may be running.
void CInstNSelInSmooth::AimTrampoline(int stage, int index) {
  const std::vector<int>& entries = m_stageEntries[stage - 1];
  kn::CodeBuffer& code = *m_pStageCode[stage - 1];
  const bool has = index >= 0 && static_cast<std::size_t>(index) < entries.size();
  m_pTrampoline[stage - 1]->Aim(has ? code.Address(static_cast<std::size_t>(entries[index])) : code.Address());
}

// ---------------------------------------------------------------------------
// Links and events

CInstInput* CInstNSelInSmooth::GetOrAddInput(int k) {
  // Grows until one input lies beyond k, so the spare survives. With 3 inputs and k = 3 it adds
  // two: input 3 is returned and input 4 becomes the last. Growth stops at kMaxConnectors.
  while (k >= GetInputCount() - 1 && GetInputCount() < kMaxConnectors) {
    CInstInput* in = MakeInput(GetInputCount());
    in->SetType(m_nInKind);
    SetConnectorIndex(in, GetInputCount());
    m_inputs.Add(in);
  }
  return InputAt(k);
}

void CInstNSelInSmooth::InLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  if (index == 0 && !InLinked(0)) m_nIndex = kNoIndex;
  // The kind has to be adopted before ApplyKinds spreads it to the connectors. The reset comes
  // last, once growing and trimming have settled the inputs.
  AdoptKind(LinkedKindOf(index));
  ApplyKinds();
  UpdateInputs(false);
  TrimInputs();
  ResetWhenEmpty();
}

void CInstNSelInSmooth::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  const int selected = SelectIndex(id);
  // The selected input's trigger keeps its id. The clamped index is at least 0, so this never
  // matches the Index input, which is handled below.
  if (index == selected + 1) Send(id);
  if (index != 0) return;
  CSynth* synth = GetSynth();
  // All routines are already compiled, so an index change needs no relink, only new targets.
  if (synth && m_bAllocated && IsStreamKindHere(m_nOutKind)) {
    kn::AudioLock lock;
    for (int stage = 1; stage <= 3; ++stage) AimTrampoline(stage, selected);
  }
  RepaintWhenShown(this);
  // The output now answers for another input, so dependents get a fresh id that they cannot
  // mistake for an event already handled.
  if (synth) Send(NewEventId());
}

void CInstNSelInSmooth::L2R_ReLink(int id, int k) {
  // The pass id is tested first, so a relink that comes round again ends before the index is read.
  if (id == m_nRelinkPassId || kn::ConnIndex(k) != SelectIndex(id) + 1) return;
  m_nRelinkPassId = id;
  CInstOutput* out = OutputAt(0);
  out->L2R_OffsetChange(static_cast<int>(kn::Addr32(this)), 0);
  out->L2R_ReLink(id, 0);
}

void CInstNSelInSmooth::L2R_BusTriggerId(CString bus, int id, int) {
  OutputAt(0)->L2R_BusTriggerId(bus, id, 0);
}

void CInstNSelInSmooth::L2R_GetCompileInsts(int id, CObArray* list, int) {
  if (!IsStreamKindHere(m_nOutKind) || id == m_nCollectPassId) return;
  m_nCollectPassId = id;
  OutputAt(0)->L2R_GetCompileInsts(id, list, 0);
}

// ---------------------------------------------------------------------------
// Stream passes and the stage code

void CInstNSelInSmooth::R2L_InitSound(int id, CPolySection* section, int) {
  if (!IsStreamKindHere(m_nOutKind) || section == nullptr || id == m_nInitPassId) return;
  m_nInitPassId = id;
  const int selected = SelectIndex(id) + 1;
  // The selected input goes first and sees the section's flag as it stands. The others, spare
  // included, are initialised with the flag at 0, and it is restored afterwards.
  if (CInstInput* in = InputAt(selected)) in->R2L_InitSound(id, section, 0);
  const int flag = section->m_nFlag;
  section->m_nFlag = 0;
  for (int i = 1; i < GetInputCount(); ++i) {
    if (i != selected) InputAt(i)->R2L_InitSound(id, section, 0);
  }
  section->m_nFlag = flag;
}

void CInstNSelInSmooth::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int) {
  if (!IsStreamKindHere(m_nOutKind) || stage < 0 || stage > 3 || buffer == nullptr || position == nullptr) {
    return;
  }
  if (id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  SelectIndex(id);
  if (stage != 1) return;
  RebuildCode(code);
  // Seven bytes, mov eax and call eax. They hold the trampoline's address, which stays fixed for
  // the component's life, so later stage code can be swapped without touching the section.
  AppendByte(buffer, position, 0xB8);
  AppendWord(buffer, position, TrampolineAddress(1));
  AppendByte(buffer, position, 0xFF);
  AppendByte(buffer, position, 0xD0);
}

// Returns the length and records where each routine starts. With two data inputs whose code takes
// 30 and 20 bytes, the 14-byte copy and the ret make 45 and 35, so the entries are 0 and 45 and
// the length is 80. With no data input the initial ret remains and the length is 1.
int CInstNSelInSmooth::BuildStageCode(int stage, CCode* code, CString* buffer) {
  std::vector<int>& entries = m_stageEntries[stage - 1];
  entries.clear();
  buffer->Empty();
  *buffer += '\xC3';
  int position = 0;
  for (int i = 1; i < GetInputCount() - 1; ++i) {
    CInstInput* in = InputAt(i);
    entries.push_back(position);
    // A new id for each input makes a source shared by several inputs compile again for each. With
    // one id it would be skipped after the first, as R2L_Compile above does, and later routines
    // would lack its code.
    in->R2L_Compile(NewEventId(), code, stage, buffer, &position, 0);
    if (stage == 1) EmitCopy(buffer, &position, in->R2L_GetOffset(0));
    AppendByte(buffer, &position, 0xC3);
  }
  return position > 0 ? position : 1;
}

void CInstNSelInSmooth::RebuildCode(CCode* code) {
  CString built;
  int length = BuildStageCode(1, code, &built);
  if (length > kStageCodeLimit) {
    // Refused: the section's call returns at once and the slot keeps what
    // it held. Logged once per component; a box cannot be shown while the
    // compile holds the audio lock.
    if (!m_bTooLargeLogged) {
      std::fprintf(stderr, "CInstNSelInSmooth::RebuildCode> stage code of %d bytes exceeds %d\n", length,
                   kStageCodeLimit);
      m_bTooLargeLogged = true;
    }
    // Without entries, AimTrampoline falls back to the buffer start, which is now the ret.
    m_stageEntries[0].clear();
    built = CString('\xC3');
    length = 1;
  }
  // InstallStageCode takes the byte count from here, so it must be set first.
  m_nStageCodeSize[0] = length;
  InstallStageCode(1, built);
}

void CInstNSelInSmooth::InstallStageCode(int stage, const CString& built) {
  kn::AudioLock lock;
  std::unique_ptr<kn::CodeBuffer> code = MakeStageBuffer(built, m_nStageCodeSize[stage - 1]);
  // After the swap the member holds the new code, so the trampoline is aimed into it while the old
  // buffer is still alive.
  std::swap(code, m_pStageCode[stage - 1]);
  AimTrampoline(stage, SelectIndex(NewEventId()));
  code.reset();  // the old stage code, no longer aimed at
}

// ---------------------------------------------------------------------------
// The diagnostic text of output 1

CString CInstNSelInSmooth::DescribeStageFlags() const {
  CString text;
  for (int stage = 2; stage <= 3; ++stage) {
    text += stage == 2 ? "s2=" : "\r\ns3=";
    const std::vector<int>& entries = m_stageEntries[stage - 1];
    for (int i = 1; i < GetInputCount() - 1; ++i) {
      const auto e = static_cast<std::size_t>(i - 1);
      bool code = false;
      if (e < entries.size()) {
        // A routine ends where the next begins, the last at the code size. One byte is just the
        // ret and shows 0: entries 0 and 1 with size 6 give "01".
        const int end = e + 1 < entries.size() ? entries[e + 1] : m_nStageCodeSize[stage - 1];
        code = end - entries[e] >= 2;
      }
      text += code ? "1" : "0";
    }
  }
  text += "\r\n";
  return text;
}

CString CInstNSelInSmooth::DescribeEntryTables() const {
  CString text;
  for (int stage = 1; stage <= 3; ++stage) {
    text.AppendFormat("o%d=", stage);
    for (int entry : m_stageEntries[stage - 1]) text.AppendFormat("%d,", entry);
    text += "\r\n";
  }
  return text;
}

CString CInstNSelInSmooth::R2L_GetString(int id, int k, CInstReference* ref) {
  const int index = kn::ConnIndex(k);
  if (index == 0) return CInstSelectBase::R2L_GetString(id, k, ref);
  if (index != 1) return CString();
  CString text = DescribeStageFlags() + DescribeEntryTables();
  for (int stage = 1; stage <= 3; ++stage) {
    const int size = m_nStageCodeSize[stage - 1];
    text.AppendFormat("----- stage %d -----\r\n", stage);
    text.AppendFormat("-- size=%d\r\n", size);
    const kn::CodeBuffer& code = *m_pStageCode[stage - 1];
    // Bounded by the buffer as well as the recorded size, so the disassembler never reads past the
    // code.
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(size > 0 ? size : 0, code.Size()));
    text += DisassembleCode(code.Data(), length);
  }
  return text;
}

}  // namespace kn::data
