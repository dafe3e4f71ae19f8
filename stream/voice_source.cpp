/*
 * Owns the voice blocks of a poly section and compiles the components its outputs lead to.
 * CollectTargets fills m_targets during a compile pass, and the block code relies on that list:
 * MakeBlock sizes a block from it, AdoptBlock binds the block to each target, and InitLane
 * prepares one lane for a voice. A full compile through vCompile discards the blocks, while
 * RecompileSection keeps them and initialises them again under the audio lock. The stream passes
 * give each output a 16-byte cell and write the code that fills the gate's cell.
 */
#include "stream/voice_source.h"

#include <algorithm>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "core/value_record.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "stream/poly_section.h"
#include "stream/poly_to_mono.h"

CInstVoiceSource::CInstVoiceSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                   int outputs)
    : CInst(synth, parent, symbol, x, y), m_nOutputs(outputs) {
  RegisterWithSynth();
  RegisterWithParent();
}

CInstVoiceSource::~CInstVoiceSource() {
  CInstVoiceSource::UnregisterFromSynth();
  UnregisterFromParent();
  // Blocks name this component; none may outlive it.
  ResetVoices();
}

CSoundProcess* CInstVoiceSource::Block(int i) const {
  return i >= 0 && i < m_blocks.GetSize() ? static_cast<CSoundProcess*>(m_blocks[i]) : nullptr;
}

std::vector<CInstPolyToMono*> CInstVoiceSource::PolyTargets() const {
  std::vector<CInstPolyToMono*> result;
  for (CObject* o : m_targets) {
    if (auto* p = dynamic_cast<CInstPolyToMono*>(static_cast<CInst*>(o))) result.push_back(p);
  }
  return result;
}

// --- Voice blocks ---------------------------------------------------------------------

void CInstVoiceSource::InitLane(CSoundProcess* block, short lane) {
  // All targets start the lane before the first one copies its voice data, so no start can run
  // after a copy and overwrite it.
  if (GetSynth() == nullptr) return;
  for (CObject* t : m_targets) static_cast<CInst*>(t)->StartVoiceLane(NewEventId(), block, lane);
  for (CObject* t : m_targets) static_cast<CInst*>(t)->CopyVoiceData(NewEventId(), block, lane);
}

// Returns null, with nothing allocated, when a poly target has no room for another block. The new
// block isn't in m_blocks until AdoptBlock is called with it.
CSoundProcess* CInstVoiceSource::MakeBlock() {
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  if (std::any_of(polyTargets.begin(), polyTargets.end(), [](CInstPolyToMono* p) { return !p->HasBlockRoom(); })) {
    return nullptr;
  }
  int size = 0;
  // The targets share one block, so the size is the largest request and not the sum: 320 and 512
  // bytes give 512.
  for (CObject* t : m_targets) size = std::max(size, static_cast<CInst*>(t)->GetSectionDataSize(NewEventId()));
  return new CSoundProcess(GetSynth(), size, kn::VoiceBlockStagger(m_nNextStagger++));
}

void CInstVoiceSource::AdoptBlock(CSoundProcess* block) {
  const bool engine = GetSynth() != nullptr;
  m_blocks.Add(block);
  block->AddInst(this);
  // A target's four lanes are started before the block is added to it, so the target never
  // receives a block whose lanes it hasn't set up.
  for (CObject* t : m_targets) {
    auto* target = static_cast<CInst*>(t);
    if (engine) {
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) target->StartVoiceLane(NewEventId(), block, lane);
    }
    target->AddSoundProcess(block);
  }
  block->m_reservedBytes[0] = 1;  // the block's values are bound
  // The init routines run last, once every target has started its lanes and holds the block.
  if (engine) {
    for (CInstPolyToMono* p : PolyTargets()) p->RunSectionInitOn(block);
  }
}

// Only drops the pointer and doesn't delete the block. A block that is no longer listed is
// ignored.
void CInstVoiceSource::SoundProcessReleased(CSoundProcess* block) {
  kn::AudioLock lock;
  auto& v = m_blocks.vec();
  v.erase(std::remove(v.begin(), v.end(), static_cast<CObject*>(block)), v.end());
}

// The list is emptied first and the loop runs on a copy, so a call of SoundProcessReleased during
// Delete finds nothing to erase and can't shift the array being walked.
void CInstVoiceSource::ResetVoices() {
  kn::AudioLock lock;
  CObArray blocks;
  blocks.Copy(m_blocks);
  m_blocks.RemoveAll();
  for (CObject* o : blocks) static_cast<CSoundProcess*>(o)->Delete(this);
}

// --- The stream passes ------------------------------------------------------------------

void CInstVoiceSource::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  // Several connections can lead here in one pass; only the first reserves cells. Starting at
  // offset 64, three outputs get 64, 80 and 96 and leave 112 for the next component.
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_outOffsets.RemoveAll();
  for (int i = 0; i < m_nOutputs; ++i) {
    m_outOffsets.Add(*offset);
    *offset += 16;
  }
}

int CInstVoiceSource::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  // Offsets exist only after R2L_AllocateOffsets has run; before that, every index ends in the
  // message and -1.
  if (index < 0 || index >= m_outOffsets.GetSize()) {
    AfxMessageBox(FormatString("CInstMidiToPoly::R2L_GetOffset> m_outOffsets.GetSize()=%d outIndex=%d",
                               m_outOffsets.GetSize(), index));
    return -1;
  }
  return m_outOffsets[index];
}

void CInstVoiceSource::R2L_Compile(int id, CCode* /*code*/, int stage, CString* buffer, int* position, int k) {
  // Only the gate output adds code, and only in stage 1.
  if (stage != 1 || kn::ConnIndex(k) != kGateOutput || buffer == nullptr) return;
  if (m_outOffsets.GetSize() <= kGateOutput) return;
  // Several primitives of a section may read the gate: one copy per
  // routine. Every section of the pass gets its own copy, since each runs
  // its routine over the blocks by itself.
  const unsigned routine = kn::PolyRoutineSerial();
  if (id == m_nGatePassId && routine == m_nGateRoutine) return;
  m_nGatePassId = id;
  m_nGateRoutine = routine;
  kn::AppendGateCopy(buffer, position, CSoundProcess::kGateMask, m_outOffsets[kGateOutput]);
}

void CInstVoiceSource::CollectTargets(int id) {
  m_targets.RemoveAll();
  // This component stands at index 0 during the walk and is taken off again afterwards, which
  // holds as long as the walk only appends to the list.
  m_targets.Add(this);
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, &m_targets, 0);
  m_targets.RemoveAt(0);
}

void CInstVoiceSource::vCompile(int id, int base) {
  if (id == m_nCompilePassId) return;
  // Lives until the function returns, so the targets' compiles below run inside the scope as well.
  const kn::PolyLayoutScope poly;
  m_nCompilePassId = id;
  // A full compile has laid the section out anew: a block still playing
  // was made for the layout before, whose offsets the new code does not
  // know and whose size may be smaller, and what its voices hold (envelope
  // stages, filter and oscillator states) lies at the old offsets. Its
  // voices end here, as the engine ends every voice before a full compile.
  if (!m_blocks.IsEmpty()) ResetVoices();
  CollectTargets(id);
  CObArray targets;
  // Iterating over a copy keeps the loop valid if a target's compile leads to a change of
  // m_targets.
  targets.Copy(m_targets);
  for (CObject* t : targets) static_cast<CInst*>(t)->vCompile(id, base);
}

// Recompiles with the blocks kept. It shares m_nCompilePassId with vCompile, so whichever comes
// first in a pass does the work and the other returns at once.
void CInstVoiceSource::RecompileSection(int id, int base) {
  kn::AudioLock lock;
  if (id == m_nCompilePassId) return;
  const kn::PolyLayoutScope poly;
  m_nCompilePassId = id;
  CollectTargets(id);
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  CObArray targets;
  targets.Copy(m_targets);
  for (CObject* t : targets) {
    auto* target = static_cast<CInst*>(t);
    if (auto* p = dynamic_cast<CInstPolyToMono*>(target)) {
      p->CompilePolySection(id, base);
    } else {
      target->vCompile(id, base);
    }
  }
  // The first poly target uses the pass's own id and the others get fresh ones. The second round,
  // with false, starts only after each target has finished the first.
  bool first = true;
  for (CInstPolyToMono* p : polyTargets) {
    p->InitSoundPass(first ? id : NewEventId(), true);
    first = false;
  }
  for (CInstPolyToMono* p : polyTargets) p->InitSoundPass(NewEventId(), false);
  // The envelopes register their cells anew in the passes below.
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      // The lists own their entries. They must be emptied before UpdateLanesInUse, or the old
      // entries would remain beside the newly registered ones.
      for (CObject* e : block->m_holdReleases[lane]) delete e;
      for (CObject* e : block->m_freeReleases[lane]) delete e;
      block->m_holdReleases[lane].RemoveAll();
      block->m_freeReleases[lane].RemoveAll();
    }
  }
  for (CInstPolyToMono* p : polyTargets) p->UpdateLanesInUse(NewEventId());
  // Comes last, when the release lists have been rebuilt, and covers every lane of every block,
  // free ones included.
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    for (short lane = 0; lane < CSoundProcess::kLanes; ++lane) block->ForceLaneRelease(lane);
  }
}

// --- Registration and report ---------------------------------------------------------------

void CInstVoiceSource::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->RemoveVoiceSource(this);
  // Activate doesn't refill this list; it stays empty until a compile collects the targets again.
  m_targets.RemoveAll();
}

void CInstVoiceSource::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->AddVoiceSource(this);
}

void CInstVoiceSource::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstVoiceSource::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

CString CInstVoiceSource::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  kn::AudioLock lock;
  if (m_blocks.IsEmpty()) return "No Sound Processes";
  // The form supplies printf-style formats: countLine must take one int, processLine two, the
  // block's number counted from 1 and its lanes in use.
  const ReportForm form = GetReportForm();
  CString text;
  text.Format(form.countLine, m_blocks.GetSize());
  text += form.extraLine;
  for (int b = 0; b < m_blocks.GetSize(); ++b) {
    const auto* block = static_cast<const CSoundProcess*>(m_blocks[b]);
    int notes = 0;
    // Counts occupied lanes, so a block with lanes 0 and 2 taken reports 2. The lane reports below
    // are added for free lanes too.
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) notes += block->IsLaneFree(lane) ? 0 : 1;
    text.AppendFormat(form.processLine, b + 1, notes);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) text += LaneReport(*block, lane);
  }
  return text;
}
