/*
 * Turns notes into voices, one lane of a CSoundProcess per voice, and compiles the components its
 * outputs lead to. A compile pass fills m_targets; StartVoice needs that list to size a new block
 * and to have each target initialise the lane. Pitch, note number and velocity are written into
 * the block once per voice by R2L_InitData, whereas the gate is copied by code that R2L_Compile
 * emits. MIDI events, recompiles and resets take the audio lock, because they share the block
 * list, the target list and the pedal state.
 */
#include "prims/stream/midi_to_poly.h"

#include <algorithm>
#include <cstring>

#include "modules/inst_custom.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "core/tables.h"
#include "platform/msgbox.h"
#include "prims/stream/poly_section.h"
#include "prims/stream/poly_to_mono.h"

namespace {

constexpr short kStatusController = 0xB0;
// Splits the outputs: those below this index get their value from R2L_InitData, this one from
// compiled code.
constexpr int kGateOutput = 3;

}  // namespace

CInstMidiToPoly::CInstMidiToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  RegisterWithSynth();
  RegisterWithParent();
}

CInstMidiToPoly::~CInstMidiToPoly() {
  // These calls come before ResetVoices, so no registry can reach the component while its blocks
  // are being given up.
  UnregisterFromSynth();
  UnregisterFromParent();
  // Blocks name this component; none may outlive it.
  ResetVoices();
}

CSoundProcess* CInstMidiToPoly::Block(int i) const {
  return i >= 0 && i < m_blocks.GetSize() ? static_cast<CSoundProcess*>(m_blocks[i]) : nullptr;
}

std::vector<CInstPolyToMono*> CInstMidiToPoly::PolyTargets() const {
  std::vector<CInstPolyToMono*> result;
  // Targets of other classes are skipped; the order of m_targets is kept.
  for (CObject* o : m_targets) {
    if (auto* p = dynamic_cast<CInstPolyToMono*>(static_cast<CInst*>(o))) result.push_back(p);
  }
  return result;
}

// --- MIDI ------------------------------------------------------------------------------

void CInstMidiToPoly::L2R_MidiEvent(int /*id*/, MidiMessage* msg, int /*k*/) {
  if (msg == nullptr) return;
  const short status = msg->status;
  const short note = msg->data1;
  const short value = msg->data2;
  // A note-on with velocity 0 counts as a note-off, as MIDI running status relies on.
  if (status == MidiMessage::kNoteOff || (status == MidiMessage::kNoteOn && value == 0)) {
    kn::AudioLock lock;
    ReleaseVoice(msg->channel, note, value, false);
    return;
  }
  if (status == MidiMessage::kNoteOn) {
    // The result is carried out of the locked scope, so the message box opens only after the audio
    // lock is released.
    bool tableFull = false;
    {
      kn::AudioLock lock;
      if (m_bSustain) {
        // A new press of a held key ends the held voice first.
        std::vector<HeldNoteOff> matching;
        auto& held = m_heldNoteOffs;
        for (auto it = held.begin(); it != held.end();) {
          if (it->data1 == note) {
            matching.push_back(*it);
            it = held.erase(it);
          } else {
            ++it;
          }
        }
        for (const HeldNoteOff& off : matching) ReleaseVoice(off.channel, off.data1, off.data2, true);
      }
      tableFull = !StartVoice(msg->channel, note, value);
    }
    if (tableFull) AfxMessageBox(CInstPolyToMono::kTableFull);
    return;
  }
  // In a controller message data1 is the controller number and data2 its value: 63 lifts the
  // pedal, 64 presses it. Further values on the same side of the threshold change nothing.
  if (status == kStatusController && note == kSustainController) {
    kn::AudioLock lock;
    const bool pressed = value >= kSustainThreshold;
    if (pressed && !m_bSustain) {
      m_bSustain = 1;
    } else if (!pressed && m_bSustain) {
      m_bSustain = 0;
      ReleaseHeldNotes();
    }
  }
}

void CInstMidiToPoly::ReleaseHeldNotes() {
  std::vector<HeldNoteOff> held;
  // The swap empties the member before the first release, so each held note-off is played once.
  held.swap(m_heldNoteOffs);
  for (const HeldNoteOff& off : held) ReleaseVoice(off.channel, off.data1, off.data2, true);
}

void CInstMidiToPoly::L2R_MidiAllNotesOff(int /*id*/, int /*k*/) {
  kn::AudioLock lock;
  // Only lanes in use: a free lane released would turn into a releasing one.
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    for (short lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      if (!block->IsLaneFree(lane)) block->VoiceRelease(lane);
    }
  }
}

void CInstMidiToPoly::StartInBlock(CSoundProcess* block, short lane, short note, short velocity) {
  // Note and velocity go in before the targets initialise the lane, since R2L_InitData reads both
  // from the block.
  block->m_note[lane] = note;
  block->m_velocity[lane] = velocity;
  block->StartLane(lane, true);
}

// Tries a sounding lane, then a free lane in the oldest block that has one, then a new block. It
// is false only when a block table is full; a note without targets or one already sounding counts
// as handled.
bool CInstMidiToPoly::StartVoice(short /*channel*/, short note, short velocity) {
  if (m_targets.IsEmpty()) return true;
  for (CObject* o : m_blocks) {
    if (static_cast<CSoundProcess*>(o)->FindLaneByNote(note) >= 0) return true;  // already sounding
  }
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    const short lane = block->FindFreeLane();
    if (lane < 0) continue;
    StartInBlock(block, lane, note, velocity);
    // Every target starts the lane before the first one copies voice data. Each call has its own
    // event id, because a pass may ignore an id it has already seen.
    for (CObject* t : m_targets) static_cast<CInst*>(t)->StartVoiceLane(NewEventId(), block, lane);
    for (CObject* t : m_targets) static_cast<CInst*>(t)->CopyVoiceData(NewEventId(), block, lane);
    return true;
  }
  // Every block is full: a new one, unless a section's block table is full
  // (the note is then dropped; the caller shows the message).
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  // All sections are asked before anything is created, so a refusal leaves no half-registered
  // block behind.
  for (CInstPolyToMono* p : polyTargets) {
    if (!p->HasBlockRoom()) return false;
  }
  int size = 0;
  // One block serves all targets, so it takes the largest size: needs of 4,200 and 5,000 bytes
  // give 5,000.
  for (CObject* t : m_targets) size = std::max(size, static_cast<CInst*>(t)->GetSectionDataSize(NewEventId()));
  const int stagger = kn::VoiceBlockStagger(m_nNextStagger++);
  auto* block = new CSoundProcess(GetSynth(), size, stagger);
  StartInBlock(block, 0, note, velocity);
  m_blocks.Add(block);
  block->AddInst(this);
  for (CObject* t : m_targets) {
    auto* target = static_cast<CInst*>(t);
    // All four lanes are initialised although only lane 0 has a note.
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) target->StartVoiceLane(NewEventId(), block, lane);
    target->AddSoundProcess(block);
  }
  block->m_reservedBytes[0] = 1;  // the block's values are bound
  for (CInstPolyToMono* p : polyTargets) p->RunSectionInitOn(block);
  return true;
}

void CInstMidiToPoly::ReleaseVoice(short channel, short note, short velocity, bool pedalUp) {
  // With the pedal down the note-off is only queued; pedalUp marks the calls that must get through
  // regardless.
  if (m_bSustain && !pedalUp) {
    m_heldNoteOffs.push_back({MidiMessage::kNoteOff, note, velocity, channel});
    return;
  }
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    for (short lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      // The channel plays no part in the match, and the search does not stop at the first hit:
      // every active lane with this note is released.
      if (block->m_bActive[lane] && block->m_note[lane] == note) block->VoiceRelease(lane);
    }
  }
}

// --- The stream passes --------------------------------------------------------------------

void CInstMidiToPoly::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  // Several inputs can lead here in one pass; a second visit would reserve the cells again and
  // move offsets already handed out.
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_outOffsets.RemoveAll();
  // Each output takes 16 bytes, a 4-byte float for each of four lanes. Starting at 4,112 the
  // outputs lie at 4,112, 4,128, 4,144 and 4,160, and *offset ends at 4,176.
  for (int i = 0; i < kOutputs; ++i) {
    m_outOffsets.Add(*offset);
    *offset += 16;
  }
}

int CInstMidiToPoly::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  // Before the first allocation pass the list is empty, so every index ends in the message and -1.
  if (index < 0 || index >= m_outOffsets.GetSize()) {
    AfxMessageBox(FormatString("CInstMidiToPoly::R2L_GetOffset> m_outOffsets.GetSize()=%d outIndex=%d",
                               m_outOffsets.GetSize(), index));
    return -1;
  }
  return m_outOffsets[index];
}

void CInstMidiToPoly::R2L_Compile(int id, CCode* /*code*/, int stage, CString* buffer, int* position, int k) {
  // Only the gate needs per-sample code. Visits through other outputs return before the pass id is
  // stored, so they cannot use up the one visit that emits the copy.
  if (stage != 1 || kn::ConnIndex(k) != kGateOutput || buffer == nullptr) return;
  if (m_outOffsets.GetSize() <= kGateOutput || id == m_compileStagePassIds[stage]) return;
  m_compileStagePassIds[stage] = id;
  kn::AppendGateCopy(buffer, position, CSoundProcess::kGateMask, m_outOffsets[kGateOutput]);
}

void CInstMidiToPoly::R2L_InitSound(int /*id*/, CPolySection* section, int /*k*/) {
  // The section gets all four offsets or none.
  if (section == nullptr || m_outOffsets.GetSize() < kOutputs) return;
  for (int i = 0; i < kOutputs; ++i) section->m_voiceOffsets[i] = m_outOffsets[i];
}

void CInstMidiToPoly::R2L_InitData(int /*id*/, CSoundProcess* block, int lane, int k) {
  const int index = kn::ConnIndex(k);
  if (block == nullptr || lane < 0 || lane >= CSoundProcess::kLanes || index < 0 || index >= kGateOutput ||
      index >= m_outOffsets.GetSize()) {
    return;
  }
  const int offset = m_outOffsets[index];
  // A block too small for this cell is left untouched.
  if (offset + 16 > block->m_nDataSize) return;
  // The mask keeps the table index within 0 to 127.
  const int note = block->m_note[lane] & 0x7F;
  float value = 0.0f;
  if (index == 0) {
    // Frequency is stored as a fraction of half the sample rate: 440 Hz at 44,100 Hz gives 440 /
    // 22,050, about 0.02. Without a synth 44,100 Hz is assumed.
    const double halfRate = GetSynth() ? GetSynth()->GetSampleRate() / 2.0 : 22050.0;
    value = static_cast<float>(g_noteFreq[note] / halfRate);
  } else if (index == 1) {
    value = static_cast<float>(block->m_note[lane]);
  } else {
    // Scales velocity to 0 to 1: 127 gives 1.0 and 64 about 0.504.
    value = static_cast<float>(block->m_velocity[lane]) / 127.0f;
  }
  // Lane 2 of a cell at 4,112 is written at 4,120; the other lanes keep their values.
  std::memcpy(block->m_pData + offset + 4 * lane, &value, sizeof value);
}

// --- Compiling the section -------------------------------------------------------------------

void CInstMidiToPoly::CollectTargets(int id) {
  m_targets.RemoveAll();
  // The component itself heads the list during the walk and is taken out afterwards, so the walk
  // must append behind it. One id serves all outputs, which lets a component reached twice be
  // recognised.
  m_targets.Add(this);
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, &m_targets, 0);
  m_targets.RemoveAt(0);
}

void CInstMidiToPoly::vCompile(int id, int base) {
  if (id == m_nCompilePassId) return;
  // Stored before the targets are visited, so a path leading back here with the same id ends at
  // once.
  m_nCompilePassId = id;
  CollectTargets(id);
  CObArray targets;
  // The loop runs over a copy, so m_targets can be rebuilt during the calls without upsetting it.
  targets.Copy(m_targets);
  for (CObject* t : targets) static_cast<CInst*>(t)->vCompile(id, base);
}

void CInstMidiToPoly::RecompileSection(int id, int base) {
  kn::AudioLock lock;
  // The marker is shared with vCompile, so one id compiles the section by one route only.
  if (id == m_nCompilePassId) return;
  m_nCompilePassId = id;
  CollectTargets(id);
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  for (CObject* t : m_targets) {
    auto* target = static_cast<CInst*>(t);
    if (auto* p = dynamic_cast<CInstPolyToMono*>(target)) {
      p->CompilePolySection(id, base);
    } else {
      target->vCompile(id, base);
    }
  }
  // The first Poly to Mono runs under the caller's id, the others under fresh ones. The round with
  // false starts only when every section has finished the round with true.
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
      // The entries are deleted here and the lists emptied at once, so no lane keeps a dangling
      // pointer into the next passes.
      for (CObject* e : block->m_holdReleases[lane]) delete e;
      for (CObject* e : block->m_freeReleases[lane]) delete e;
      block->m_holdReleases[lane].RemoveAll();
      block->m_freeReleases[lane].RemoveAll();
    }
  }
  for (CInstPolyToMono* p : polyTargets) p->UpdateLanesInUse(NewEventId());
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    // Comes last, once the lanes in use hold values for the new layout.
    for (short lane = 0; lane < CSoundProcess::kLanes; ++lane) block->ForceLaneRelease(lane);
  }
}

// --- Blocks and registration ------------------------------------------------------------------

void CInstMidiToPoly::SoundProcessReleased(CSoundProcess* block) {
  kn::AudioLock lock;
  auto& v = m_blocks.vec();
  // Drops the pointer only; the block is not deleted here.
  v.erase(std::remove(v.begin(), v.end(), static_cast<CObject*>(block)), v.end());
}

void CInstMidiToPoly::ResetVoices() {
  kn::AudioLock lock;
  CObArray blocks;
  // The member list is emptied first, so a SoundProcessReleased arriving during the loop finds
  // nothing to remove and cannot disturb the iteration.
  blocks.Copy(m_blocks);
  m_blocks.RemoveAll();
  for (CObject* o : blocks) static_cast<CSoundProcess*>(o)->Delete(this);
}

void CInstMidiToPoly::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->RemoveVoiceSource(this);
  // With no targets StartVoice ignores notes until a compile collects them again.
  m_targets.RemoveAll();
}

void CInstMidiToPoly::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->AddVoiceSource(this);
}

void CInstMidiToPoly::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstMidiToPoly::Activate() {
  CInst::Activate();
  // Registration does not refill m_targets; that takes a vCompile or RecompileSection.
  RegisterWithSynth();
  RegisterWithParent();
}

CString CInstMidiToPoly::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  kn::AudioLock lock;
  if (m_blocks.IsEmpty()) return "No Sound Processes";
  CString text;
  text.Format("Sound Processes = %d", m_blocks.GetSize());
  for (int b = 0; b < m_blocks.GetSize(); ++b) {
    const auto* block = static_cast<const CSoundProcess*>(m_blocks[b]);
    int notes = 0;
    // Counts every lane that is not free, whether or not it is still active.
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) notes += block->IsLaneFree(lane) ? 0 : 1;
    text.AppendFormat("\n***** Process %d : Notes = %d ****\n", b + 1, notes);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      // "Channel" here is the lane counted from 1, not the MIDI channel.
      text.AppendFormat("Channel %d midi=%d note=%s channel=%s releases=%d\n", lane + 1, block->m_note[lane],
                        block->IsLaneActive(lane) ? "On" : "Off", block->IsLaneFree(lane) ? "Free" : "Used",
                        block->m_holdReleases[lane].GetSize() + block->m_freeReleases[lane].GetSize());
    }
  }
  return text;
}
