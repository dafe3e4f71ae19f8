/*
 * Plays voice events on a poly section by giving a voice a lane of a four-lane block and telling
 * the section's components about it. A compile pass first walks the outputs to collect m_targets;
 * until then a new voice is dropped. StartVoice fills a free lane or builds a block, and later
 * events find their lanes by voice id through ForVoice. The stream passes give the outputs offsets
 * inside a block, which must be allocated before they are read or compiled. Events and compiles
 * come from different threads, so the handlers take the audio lock.
 */
#include "prims/stream/voices_to_poly.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "prims/stream/poly_section.h"
#include "prims/stream/poly_to_mono.h"

namespace {

// Voice section outputs in the order of the section record's voice values.
constexpr int kVoiceValueOutputs[CPolySection::voiceValueCount] = {0, 1, 2, 3, 5, 6};

}  // namespace

CInstVoicesToPoly::CInstVoicesToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  RegisterWithSynth();
  RegisterWithParent();
}

// UnregisterFromSynth already resets the voices, so the last call finds an empty list unless a
// block was added in between.
CInstVoicesToPoly::~CInstVoicesToPoly() {
  UnregisterFromSynth();
  UnregisterFromParent();
  // Blocks name this component; none may outlive it.
  ResetVoices();
}

CSoundProcess* CInstVoicesToPoly::Block(int i) const {
  return i >= 0 && i < m_blocks.GetSize() ? static_cast<CSoundProcess*>(m_blocks[i]) : nullptr;
}

// Picks the Poly to Mono components out of the targets by dynamic_cast; they need calls the other
// targets do not have. The pointers are borrowed from m_targets and hold until the next walk.
std::vector<CInstPolyToMono*> CInstVoicesToPoly::PolyTargets() const {
  std::vector<CInstPolyToMono*> result;
  for (CObject* o : m_targets) {
    if (auto* p = dynamic_cast<CInstPolyToMono*>(static_cast<CInst*>(o))) result.push_back(p);
  }
  return result;
}

// At most one lane per block gets the call, because the lane loop stops at the first match.
// Callers hold the audio lock, and fn must not add or remove blocks, since m_blocks itself is
// being iterated.
template <class Fn>
void CInstVoicesToPoly::ForVoice(int voiceId, Fn fn) {
  // Every block, not only the first that holds the voice. A free lane
  // holds no voice, whatever id it kept from the last one.
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    for (short lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      if (!block->IsLaneFree(lane) && block->m_voiceId[lane] == voiceId) {
        fn(block, lane);
        break;
      }
    }
  }
}

// --- Voice events -------------------------------------------------------------------

void CInstVoicesToPoly::L2R_VoiceNew(int /*id*/, int voiceId, int note, int velocity, int tag, CInst* source,
                                     int /*k*/) {
  StartVoice({voiceId, note, velocity, tag, false, 0.0f, 0.0f}, source);
}

void CInstVoicesToPoly::L2R_VoiceNewById(int /*id*/, int voiceId, int pitchBits, int secondBits, int tag,
                                         CInst* source, int velocity, int /*k*/) {
  // The floats are recovered from their bits, not converted: pitchBits 0x43DC0000 becomes 440.0f.
  // The note is a placeholder 0 that StoreVoice does not copy for a by-id voice.
  StartVoice({voiceId, 0, velocity, tag, true, std::bit_cast<float>(pitchBits), std::bit_cast<float>(secondBits)},
             source);
}

// Note and velocity keep their low byte, so a velocity of 300 is stored as 44. The two forms fill
// different fields: a by-id voice leaves the lane's m_note as it was, and a note voice leaves
// m_fValue1 and m_fValue2.
void CInstVoicesToPoly::StoreVoice(CSoundProcess* block, short lane, const NewVoice& voice) {
  block->m_voiceId[lane] = voice.voiceId;
  block->m_velocity[lane] = static_cast<short>(voice.velocity & 0xFF);
  block->m_fValue3[lane] = static_cast<float>(voice.tag);
  if (voice.byId) {
    block->m_fValue1[lane] = voice.pitch;
    block->m_fValue2[lane] = voice.second;
  } else {
    block->m_note[lane] = static_cast<short>(voice.note & 0xFF);
  }
}

// Tries the blocks in creation order and takes the first free lane; a new block is built only when
// none has one. The placement runs under the lock, so no other event can claim the lane halfway.
void CInstVoicesToPoly::StartVoice(const NewVoice& voice, CInst* source) {
  if (m_targets.IsEmpty()) return;
  CSynth* synth = GetSynth();
  bool tableFull = false;
  {
    kn::AudioLock lock;
    bool placed = false;
    for (CObject* o : m_blocks) {
      auto* block = static_cast<CSoundProcess*>(o);
      const short lane = block->FindFreeLane();
      if (lane < 0) continue;
      StoreVoice(block, lane, voice);
      block->StartLane(lane, false);
      if (synth) {
        for (CObject* t : m_targets) {
          static_cast<CInst*>(t)->StartVoiceLane(NewEventId(), block, lane);
          // A reused lane belongs to a block the targets already know, so they are told about this
          // lane alone and then copy its voice data.
          static_cast<CInst*>(t)->CopyVoiceData(NewEventId(), block, lane);
        }
      }
      placed = true;
      break;
    }
    const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
    if (!placed) {
      // A section whose block table is full refuses the block: the voice is
      // dropped with one message, never written past the table.
      tableFull = std::any_of(polyTargets.begin(), polyTargets.end(),
                              [](CInstPolyToMono* p) { return !p->HasBlockRoom(); });
    }
    if (!placed && !tableFull) {
      int size = 0;
      // One block serves all targets, so it is sized for the largest: sections asking for 4096 and
      // 6000 give 6000.
      for (CObject* t : m_targets) size = std::max(size, static_cast<CInst*>(t)->GetSectionDataSize(NewEventId()));
      // Successive blocks start 0, 144, 288 and so on up to 3888 bytes in, and the 29th is back at
      // 0.
      auto* block = new CSoundProcess(synth, size, kn::VoiceBlockStagger(m_nNextStagger++));
      StoreVoice(block, 0, voice);
      block->StartLane(0, true);
      block->m_pVoiceSource = source;
      m_blocks.Add(block);
      block->AddInst(this);
      for (CObject* t : m_targets) {
        auto* target = static_cast<CInst*>(t);
        if (synth) {
          // A new block has all four lanes started, not just the one in use, and a target hears of
          // the lanes before it receives the block.
          for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) target->StartVoiceLane(NewEventId(), block, lane);
        }
        target->AddSoundProcess(block);
      }
      block->m_reservedBytes[0] = 1;  // the block's values are bound
      if (synth) {
        // The section's init code runs last, once every target has been given the block.
        for (CInstPolyToMono* p : polyTargets) p->RunSectionInitOn(block);
      }
    }
  }
  // The message box waits for the user, so it is opened after the lock's scope has closed; inside
  // it, whoever needs the lock would wait too.
  if (tableFull) AfxMessageBox(CInstPolyToMono::kTableFull);
}

void CInstVoicesToPoly::L2R_VoiceAttack(int /*id*/, int voiceId, int note, int velocity, int tag, int /*k*/) {
  kn::AudioLock lock;
  ForVoice(voiceId, [&](CSoundProcess* block, short lane) {
    block->VoiceAttack(lane, static_cast<short>(note), static_cast<short>(velocity), tag, 0.0f, 0.0f);
    for (CObject* t : m_targets) static_cast<CInst*>(t)->ReinitVoiceLane(NewEventId(), block, lane);
  });
}

void CInstVoicesToPoly::L2R_VoiceUpdate(int /*id*/, int voiceId, int note, int velocity, int tag, int /*k*/) {
  kn::AudioLock lock;
  ForVoice(voiceId, [&](CSoundProcess* block, short lane) {
    const auto v = static_cast<short>(velocity & 0xFF);
    block->VoiceUpdate(lane, static_cast<short>(note), v, tag, 0.0f, 0.0f);
    // This leaves the lambda for one lane only; ForVoice goes on to the other blocks. The test
    // sees the masked value, so a velocity of 256 counts as 0 too.
    if (v == 0) return;  // a fast release: the lane keeps its values
    for (CObject* t : m_targets) static_cast<CInst*>(t)->ReinitVoiceLane(NewEventId(), block, lane);
  });
}

void CInstVoicesToPoly::L2R_VoiceRelease(int /*id*/, int voiceId, int note, int /*velocity*/, int tag, int /*k*/) {
  kn::AudioLock lock;
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  ForVoice(voiceId, [&](CSoundProcess* block, short lane) {
    // The envelopes are reset before the release note and tag replace the lane's values and before
    // the lane itself is released.
    for (CInstPolyToMono* p : polyTargets) p->ResetEnvelopes(block, lane);
    block->m_note[lane] = static_cast<short>(note & 0xFF);
    block->m_fValue3[lane] = static_cast<float>(tag);
    block->VoiceRelease(lane);
  });
}

// Has no note or tag to store, so the lane keeps those of the running voice through its release.
void CInstVoicesToPoly::L2R_VoiceReleaseById(int /*id*/, int voiceId, int /*k*/) {
  kn::AudioLock lock;
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  ForVoice(voiceId, [&](CSoundProcess* block, short lane) {
    for (CInstPolyToMono* p : polyTargets) p->ResetEnvelopes(block, lane);
    block->VoiceRelease(lane);
  });
}

// --- The stream passes ----------------------------------------------------------------

void CInstVoicesToPoly::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  // Several readers can reach this component in one pass, and only the first may claim space.
  // Seven outputs take 16 bytes each, one 32-bit word per lane: from 1024 they lie at 1024 to 1120
  // and leave *offset at 1136. The start must be a multiple of 16, because the gate copy stores
  // with movaps.
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_outOffsets.RemoveAll();
  for (int i = 0; i < kOutputs; ++i) {
    m_outOffsets.Add(*offset);
    *offset += 16;
  }
}

int CInstVoicesToPoly::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  // The trigger counters are lane words every block has.
  if (index == kTriggerCounterOutput) return CSoundProcess::kTriggerCounter;
  if (index < 0 || index >= m_outOffsets.GetSize()) {
    AfxMessageBox(FormatString("CInstMidiToPoly::R2L_GetOffset> m_outOffsets.GetSize()=%d outIndex=%d",
                               m_outOffsets.GetSize(), index));
    return -1;
  }
  return m_outOffsets[index];
}

void CInstVoicesToPoly::R2L_Compile(int id, CCode* /*code*/, int stage, CString* buffer, int* position, int k) {
  if (stage != 1 || kn::ConnIndex(k) != kGateOutput || buffer == nullptr) return;
  if (m_outOffsets.GetSize() <= kGateOutput) return;
  // Several primitives may read the gate: one copy per routine.
  if (id == m_nGatePassId && buffer == m_pGateBuffer) return;
  m_nGatePassId = id;
  m_pGateBuffer = buffer;
  kn::AppendGateCopy(buffer, position, CSoundProcess::kGateMask, m_outOffsets[kGateOutput]);
}

void CInstVoicesToPoly::R2L_InitSound(int /*id*/, CPolySection* section, int /*k*/) {
  if (section == nullptr || m_outOffsets.GetSize() < kOutputs) return;
  // The record has no trigger counter, so its tag (index 4) comes from output 5 and its pan (index
  // 5) from output 6.
  for (int i = 0; i < CPolySection::voiceValueCount; ++i) section->m_voiceOffsets[i] = m_outOffsets[kVoiceValueOutputs[i]];
}

// This component heads the list while the walk runs and is taken off afterwards, or the voice
// events would be sent back to it. RemoveAt(0) relies on the walk only appending.
void CInstVoicesToPoly::CollectTargets(int id) {
  m_targets.RemoveAll();
  m_targets.Add(this);
  for (int i = 0; i < GetOutputCount(); ++i) OutputAt(i)->L2R_GetCompileInsts(id, &m_targets, 0);
  m_targets.RemoveAt(0);
}

void CInstVoicesToPoly::vCompile(int id, int base) {
  if (id == m_nCompilePassId) return;
  m_nCompilePassId = id;
  CollectTargets(id);
  CObArray targets;
  // The loop runs over a copy, so a call that leads to a new walk cannot change the list under it.
  targets.Copy(m_targets);
  for (CObject* t : targets) static_cast<CInst*>(t)->vCompile(id, base);
}

// Recompiles the section while keeping its blocks. Every Poly to Mono finishes the first init pass
// before any starts the second; the old release entries are then deleted, and only after that are
// the lanes in use updated, as entries registered sooner would be deleted with them.
void CInstVoicesToPoly::RestartSection(int id, int base) {
  if (id == m_nRestartPassId) return;
  m_nRestartPassId = id;
  CollectTargets(NewEventId());
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  CObArray targets;
  targets.Copy(m_targets);
  for (CObject* t : targets) static_cast<CInst*>(t)->vCompile(id, base);
  for (CInstPolyToMono* p : polyTargets) p->InitSoundPass(id, true);
  for (CInstPolyToMono* p : polyTargets) p->InitSoundPass(NewEventId(), false);
  {
    // The envelopes register their cells anew below.
    kn::AudioLock lock;
    for (CObject* o : m_blocks) {
      auto* block = static_cast<CSoundProcess*>(o);
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
        // The lists own their entries, so these are deleted before the pointers are dropped.
        for (CObject* e : block->m_holdReleases[lane]) delete e;
        for (CObject* e : block->m_freeReleases[lane]) delete e;
        block->m_holdReleases[lane].RemoveAll();
        block->m_freeReleases[lane].RemoveAll();
      }
    }
  }
  for (CInstPolyToMono* p : polyTargets) p->UpdateLanesInUse(NewEventId());
  kn::AudioLock lock;
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    // Free lanes are included, so no voice stays held across the restart.
    for (short lane = 0; lane < CSoundProcess::kLanes; ++lane) block->ForceLaneRelease(lane);
  }
}

// --- Blocks and registration ------------------------------------------------------------

void CInstVoicesToPoly::SoundProcessReleased(CSoundProcess* block) {
  // Drops the pointer without deleting the block; a block that is not listed changes nothing.
  kn::AudioLock lock;
  auto& v = m_blocks.vec();
  v.erase(std::remove(v.begin(), v.end(), static_cast<CObject*>(block)), v.end());
}

void CInstVoicesToPoly::ResetVoices() {
  kn::AudioLock lock;
  CObArray blocks;
  blocks.Copy(m_blocks);
  // Emptied before the deletions, so that a call back into SoundProcessReleased finds nothing to
  // erase and cannot disturb the loop.
  m_blocks.RemoveAll();
  for (CObject* o : blocks) static_cast<CSoundProcess*>(o)->Delete(this);
}

void CInstVoicesToPoly::UnregisterFromSynth() {
  ResetVoices();
  if (CSynth* synth = GetSynth()) synth->RemoveVoiceSource(this);
  // With no targets, StartVoice returns at once; registering again does not refill the list, a
  // compile pass does.
  m_targets.RemoveAll();
}

void CInstVoicesToPoly::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->AddVoiceSource(this);
}

void CInstVoicesToPoly::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstVoicesToPoly::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

CString CInstVoicesToPoly::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  kn::AudioLock lock;
  if (m_blocks.IsEmpty()) return "No Sound Processes";
  CString text;
  text.Format("Sound Processes = %d\n", m_blocks.GetSize());
  for (int b = 0; b < m_blocks.GetSize(); ++b) {
    const auto* block = static_cast<const CSoundProcess*>(m_blocks[b]);
    int notes = 0;
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) notes += block->IsLaneFree(lane) ? 0 : 1;
    text.AppendFormat("\n***** Process %d : Notes = %d ****\n\n", b + 1, notes);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      // On/Off and Free/Used are separate tests, so a lane may read Off and still be Used.
      text.AppendFormat("Channel %d midi=%d note=%s tag=%f channel=%s releases=%d\n", lane + 1,
                        block->m_note[lane], block->IsLaneActive(lane) ? "On" : "Off",
                        static_cast<double>(block->m_fValue3[lane]), block->IsLaneFree(lane) ? "Free" : "Used",
                        block->m_holdReleases[lane].GetSize());
    }
  }
  return text;
}
