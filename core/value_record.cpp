/*
 * Mirrors the value of an event-rate output into the data blocks of the sound processes it feeds.
 * Requests arrive at the CInstOutput methods, which pass them to the owner or, for the mirrored
 * kinds, to a CValueRecord made on first need. The allocation pass has to come before data init
 * and voice starts, because cell addresses are worked out from the reserved offset. From then on a
 * trigger reaches the blocks through the bound cells, and m_cellsMutex keeps the cell list and the
 * last value in step.
 */
#include "core/value_record.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/mem_float.h"
#include "core/poly_section.h"
#include "core/section_layout.h"
#include "core/sound_process.h"

namespace {

// Depth of the poly-layout scopes on this thread.
thread_local int t_polyLayoutDepth = 0;

int SlotIndex(SlotLayout layout) { return layout == SlotLayout::poly ? 1 : 0; }

// The offset counts bytes and a lane is one 4-byte float: with offset 32, lane 2 lies at byte 40.
// A process without a data block gives null, which StoreCell skips, so a cell can be bound without
// an address.
float* LaneAddress(CSoundProcess* process, int offset, int lane) {
  if (process == nullptr || process->m_pData == nullptr) return nullptr;
  return reinterpret_cast<float*>(process->m_pData + offset + lane * 4);
}

// One aligned 32-bit store, which the audio thread sees whole.
void StoreCell(float* address, float value) {
  if (address) std::atomic_ref<float>(*address).store(value, std::memory_order_relaxed);
}

}  // namespace

CValueRecord::~CValueRecord() {
  // Under the audio lock, so that no voice end disposes of a process while
  // the output leaves its list, and no store lands in a cell given back.
  kn::AudioLock audio;
  // The audio lock comes first and the cell mutex second, the same order as in ReleaseOutputCells;
  // taking them the other way round could deadlock.
  std::lock_guard lock(m_cellsMutex);
  for (CObject* o : m_cells) {
    auto* cell = static_cast<CMemFloat*>(o);
    if (cell->m_pProcess) cell->m_pProcess->RemoveValueOutput(m_pOutput);
    CMemFloatPool::Get().Give(cell);
  }
  m_cells.RemoveAll();
}

// A repeated call with the same pass id leaves the counter alone, so an output reached by several
// paths still gets one slot. With the counter at 32 the slot takes offset 32 and the counter moves
// to 48, room for four float lanes.
void CValueRecord::AllocateOffsets(int id, int* offset, SlotLayout layout) {
  Slot& slot = m_slots[SlotIndex(layout)];
  if (id == slot.allocPassId) return;
  slot.allocPassId = id;
  slot.offset = *offset;
  slot.reserved = true;
  *offset += 16;
}

// The index is 0 or 1, so 1 minus it names the other layout. When neither slot was reserved the
// answer is the initial offset 0.
int CValueRecord::GetDataOffset(SlotLayout layout) const {
  const Slot& own = m_slots[SlotIndex(layout)];
  return own.reserved ? own.offset : m_slots[1 - SlotIndex(layout)].offset;
}


bool CValueRecord::HasCellOf(const CSoundProcess* process) const {
  return std::any_of(m_cells.begin(), m_cells.end(), [process](CObject* o) {
    return static_cast<CMemFloat*>(o)->m_pProcess == process;
  });
}

// Only the latest pass and lane are remembered per layout: once lane 1 has followed lane 0 in a
// pass, lane 0 counts as not done again. Requests for one lane must therefore come together.
bool CValueRecord::IsDataInitDone(int id, int voice, SlotLayout layout) const {
  const Slot& slot = m_slots[SlotIndex(layout)];
  return id == slot.initDataPassId && voice == slot.initVoice;
}

void CValueRecord::InitData(int id, CSoundProcess* process, int voice, float value, SlotLayout layout) {
  if (process == nullptr || IsDataInitDone(id, voice, layout)) return;
  Slot& slot = m_slots[SlotIndex(layout)];
  slot.initDataPassId = id;
  slot.initVoice = voice;
  process->AddValueOutput(m_pOutput);
  float* address = LaneAddress(process, GetDataOffset(layout), voice);
  CMemFloat* cell = CMemFloatPool::Get().Take(address, process, voice, 4);
  // The cell joins, the value is remembered and the block is written under one lock, so a
  // trigger's Store falls wholly before or wholly after these steps.
  std::lock_guard lock(m_cellsMutex);
  m_cells.Add(cell);
  m_fLastValue = value;
  StoreCell(address, value);
}

void CValueRecord::AddMemFloatAt(CSoundProcess* process, int lane, int refill) {
  if (process == nullptr) return;
  float* address = LaneAddress(process, GetDataOffset(SlotLayout::poly), lane);
  CMemFloat* cell = CMemFloatPool::Get().Take(address, process, lane, refill);
  bool hadCell;
  {
    // The cell joins and gets the last value in one step: a trigger on
    // another thread either comes before (and its value is the one
    // stored) or after (and stores through the new cell too).
    std::lock_guard lock(m_cellsMutex);
    // Must be asked before the new cell joins; afterwards the answer would be true every time and
    // the process would never be told of the output.
    hadCell = HasCellOf(process);
    m_cells.Add(cell);
    StoreCell(address, m_fLastValue);
  }
  if (!hadCell) process->AddValueOutput(m_pOutput);
}

// Cells of other lanes and other processes keep their order and the new one goes last: rebinding
// lane 1 of lanes 0, 1, 2 leaves 0, 2, 1. The given value also becomes the last value, which later
// voice starts store.
void CValueRecord::RebindLane(CSoundProcess* process, int lane, float value) {
  if (process == nullptr) return;
  float* address = LaneAddress(process, GetDataOffset(SlotLayout::poly), lane);
  CMemFloat* fresh = CMemFloatPool::Get().Take(address, process, lane, 4);
  bool hadCell;
  {
    std::lock_guard lock(m_cellsMutex);
    hadCell = HasCellOf(process);
    auto& cells = m_cells.vec();
    auto gone = std::stable_partition(cells.begin(), cells.end(), [process, lane](CObject* o) {
      const auto* cell = static_cast<CMemFloat*>(o);
      return cell->m_pProcess != process || cell->m_nLane != lane;
    });
    // The old cells return to the pool while the mutex is still held, so no Store can be writing
    // through them at that moment.
    for (auto it = gone; it != cells.end(); ++it) CMemFloatPool::Get().Give(static_cast<CMemFloat*>(*it));
    cells.erase(gone, cells.end());
    m_cells.Add(fresh);
    m_fLastValue = value;
    StoreCell(address, value);
  }
  if (!hadCell) process->AddValueOutput(m_pOutput);
}

// Neither stores the last value nor registers the output with the cell's process; both are left to
// the caller.
void CValueRecord::AddMemFloat(CMemFloat* cell) {
  std::lock_guard lock(m_cellsMutex);
  m_cells.Add(cell);
}

// With no cells bound the value is still remembered, so a voice that starts later gets it through
// AddMemFloatAt.
void CValueRecord::Store(float value) {
  std::lock_guard lock(m_cellsMutex);
  m_fLastValue = value;
  for (CObject* o : m_cells) StoreCell(static_cast<CMemFloat*>(o)->m_pAddress, value);
}

// Drops the cells only; the process's own list of value outputs is not touched here.
void CValueRecord::ReleaseMemFloats(CSoundProcess* process) {
  std::lock_guard lock(m_cellsMutex);
  auto& cells = m_cells.vec();
  auto kept = std::stable_partition(cells.begin(), cells.end(), [process](CObject* o) {
    return static_cast<CMemFloat*>(o)->m_pProcess != process;
  });
  for (auto it = kept; it != cells.end(); ++it) CMemFloatPool::Get().Give(static_cast<CMemFloat*>(*it));
  cells.erase(kept, cells.end());
}

float CValueRecord::GetLastValue() const {
  std::lock_guard lock(m_cellsMutex);
  return m_fLastValue;
}

int CValueRecord::CellCount() const {
  std::lock_guard lock(m_cellsMutex);
  return m_cells.GetSize();
}

CString CValueRecord::DumpMemFloats() const {
  std::lock_guard lock(m_cellsMutex);
  CString text = FormatString("**** Output ****\r\nn=%d\r\n", m_cells.GetSize());
  for (CObject* o : m_cells) {
    const float* address = static_cast<CMemFloat*>(o)->m_pAddress;
    // The address is cut to an int, so a 64-bit build prints only its low 32 bits, as a signed
    // number.
    text.AppendFormat("*(%d)=%f\r\n", static_cast<int>(reinterpret_cast<std::intptr_t>(address)),
                      address ? static_cast<double>(*address) : 0.0);
  }
  return text;
}

namespace {

// The hooks through which outputs reach their records.
[[maybe_unused]] const bool g_hooksInstalled = [] {
  kn::g_valueRecordHooks.store = [](CValueRecord* record, float value) { record->Store(value); };
  kn::g_valueRecordHooks.destroy = [](CValueRecord* record) { delete record; };
  return true;
}();

}  // namespace

// --- The output's stream requests ------------------------------------------------

bool kn::OutputMirrorsValue(const CInstOutput* output) {
  const int kind = output->GetType();
  return kind == kKindFloat || kind == kKindInt || kind == kKindBoolean;
}

void CInstOutput::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (!m_pOwner) return;
  // Whatever the owner places (its cells, or this output's value slot)
  // belongs to the layout being made.
  if (!m_pOwner->IsModule()) kn::NoteLaidOut(*m_pOwner);
  if (kn::OutputMirrorsValue(this)) return kn::OutputAllocateOffsets(this, id, offset);
  // The owner is told which of its outputs is asked through m_outIndex; the caller's own index is
  // ignored.
  m_pOwner->R2L_AllocateOffsets(id, offset, m_outIndex);
}

int CInstOutput::R2L_GetOffset(int /*k*/) {
  if (!m_pOwner) return 0;
  if (kn::OutputMirrorsValue(this)) return kn::OutputGetOffset(this);
  return m_pOwner->R2L_GetOffset(m_outIndex);
}

void CInstOutput::R2L_InitData(int id, CSoundProcess* process, int voice, int /*k*/) {
  if (!m_pOwner) return;
  if (kn::OutputMirrorsValue(this)) return kn::OutputInitData(this, id, process, voice);
  m_pOwner->R2L_InitData(id, process, voice, m_outIndex);
}

// A mirrored output does not pass this on to its owner: it only makes sure that its record exists
// and enters itself in the section's list of value outputs, once.
void CInstOutput::R2L_InitSound(int id, CPolySection* section, int /*k*/) {
  if (!m_pOwner) return;
  if (!kn::OutputMirrorsValue(this)) return m_pOwner->R2L_InitSound(id, section, m_outIndex);
  if (section == nullptr) return;
  kn::EnsureValueRecord(this);
  // A pass id does not tell whether this section lists the output: a relink
  // visits several sections with one id, and a section's emptied list may
  // be refilled in a later pass. The section's own list says it.
  const auto& outputs = section->m_valueOutputs.vec();
  if (std::find(outputs.begin(), outputs.end(), this) == outputs.end()) section->m_valueOutputs.Add(this);
}

CString CInstOutput::DumpMemFloats() const {
  return m_pValueRecord ? m_pValueRecord->DumpMemFloats() : CString();
}

namespace kn {

// A depth rather than a flag lets scopes nest: when the inner of two ends, the count falls from 2
// to 1 and requests still go to the poly layout. The count is per thread, so a scope must end on
// the thread that made it.
PolyLayoutScope::PolyLayoutScope() { ++t_polyLayoutDepth; }
PolyLayoutScope::~PolyLayoutScope() { --t_polyLayoutDepth; }

SlotLayout CurrentSlotLayout() { return t_polyLayoutDepth > 0 ? SlotLayout::poly : SlotLayout::mono; }

CValueRecord* EnsureValueRecord(CInstOutput* output) {
  if (output->m_pValueRecord == nullptr) {
    // An output without an owner draws its event id straight from the global counter.
    const int id = output->m_pOwner ? output->m_pOwner->NewEventId() : g_nNextEventId.fetch_add(1);
    output->m_pValueRecord = new CValueRecord(output, output->R2L_GetFloat(id, 0));
  }
  return output->m_pValueRecord;
}

void OutputAllocateOffsets(CInstOutput* output, int id, int* offset) {
  EnsureValueRecord(output)->AllocateOffsets(id, offset, CurrentSlotLayout());
}

int OutputGetOffset(CInstOutput* output) { return EnsureValueRecord(output)->GetDataOffset(CurrentSlotLayout()); }

void OutputInitData(CInstOutput* output, int id, CSoundProcess* process, int voice) {
  CValueRecord* record = EnsureValueRecord(output);
  const SlotLayout layout = CurrentSlotLayout();
  // The value is read only for a lane that the pass has not bound yet.
  if (record->IsDataInitDone(id, voice, layout)) return;
  // This read uses the pass's own id, whereas making a record or rebinding a lane reads with a new
  // event id.
  record->InitData(id, process, voice, output->R2L_GetFloat(id, 0), layout);
}

void OutputAddMemFloatAt(CInstOutput* output, CSoundProcess* process, int lane, int refill) {
  EnsureValueRecord(output)->AddMemFloatAt(process, lane, refill);
}

void OutputRebindLane(CInstOutput* output, CSoundProcess* process, int lane) {
  CValueRecord* record = EnsureValueRecord(output);
  const int id = output->m_pOwner ? output->m_pOwner->NewEventId() : g_nNextEventId.fetch_add(1);
  // The value is read before RebindLane takes the cell mutex. That mutex is not recursive, so a
  // read under it that led back to Store on this record would deadlock.
  record->RebindLane(process, lane, output->R2L_GetFloat(id, 0));
}

// Unlike OutputGetOffset this never makes a record, so asking has no side effect.
int GetValueData(const CInstOutput* output) {
  return output->m_pValueRecord ? output->m_pValueRecord->GetDataOffset(CurrentSlotLayout()) : 0;
}

void ReleaseOutputCells(CInstOutput* output, CSoundProcess* process) {
  CValueRecord* record = output ? output->m_pValueRecord : nullptr;
  if (record == nullptr) return;
  // The engine is looked up once and kept, so that the lock and the unlock depend on the same
  // answer.
  CSynth* synth = output->m_pOwner ? output->m_pOwner->GetSynth() : nullptr;
  if (synth) LockAudio();
  record->ReleaseMemFloats(process);
  if (synth) UnlockAudio();
}

}  // namespace kn
