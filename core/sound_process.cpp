/*
 * Keeps the state of four voice lanes that share one aligned data block. A started lane is active;
 * VoiceRelease makes it neither active nor free, which counts as releasing, and EndLane frees it.
 * Release entries point at envelope stage cells: starts and releases write stages through them,
 * and CheckLaneEnds reads cells back to decide which lanes have run out. Once all four lanes are
 * free, CheckLaneEnds deletes the process itself. Clear and Delete first tell the components and
 * outputs that refer to the block, under the audio lock when there is an engine.
 */
#include "core/sound_process.h"

#include <algorithm>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/section_code.h"
#include "core/synth.h"
#include "core/value_record.h"
#include "platform/low_arena.h"

namespace {

// The audio lock for a scope when there is an engine.
class EngineLock {
 public:
  explicit EngineLock(CSynth* synth) : m_locked(synth != nullptr) {
    if (m_locked) LockAudio();
  }
  ~EngineLock() {
    if (m_locked) UnlockAudio();
  }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

 private:
  bool m_locked;
};

// The list is emptied as well because ClearUnlocked and the destructor both run over the same
// lists; pointers left behind would be deleted twice.
void DeleteEntries(CObArray& group) {
  for (CObject* entry : group) delete entry;
  group.RemoveAll();
}

template <class Fn>
void ForEachEntry(CObArray& group, Fn fn) {
  for (CObject* entry : group) fn(*static_cast<CReleaseAddress*>(entry));
}

}  // namespace

CSoundProcess::CSoundProcess(CSynth* synth, int dataSize, int stagger)
    : m_pSynth(synth), m_nDataSize(dataSize) {
  for (int lane = 0; lane < kLanes; ++lane) {
    m_note[lane] = 1;
    m_prevNote[lane] = 0;
    m_voiceId[lane] = 0;
    m_velocity[lane] = 100;
    m_bActive[lane] = 0;
    m_bFree[lane] = 1;
    m_nReleaseSamples[lane] = 0;
    m_fValue1[lane] = m_fValue2[lane] = m_fValue3[lane] = 0.0f;
    m_reservedInts[lane] = 0;
    m_reservedBytes[lane] = 0;
  }
  // The fixed lane words lie below the component data, so the block always
  // holds them whatever size was asked for.
  const auto size = static_cast<std::size_t>(std::max(dataSize, kFirstComponentData));
  const auto shift = static_cast<std::size_t>(std::max(stagger, 0)) & ~std::size_t{15};
  // 16 bytes of the allocation go to the alignment, and the tail room
  // follows the block (core/section_code.h).
  m_pDataAlloc = static_cast<BYTE*>(kn::LowAllocZeroed(size + 16 + kn::kDataBlockTailRoom + shift));
  const auto base = reinterpret_cast<std::uintptr_t>(m_pDataAlloc) + shift;
  // Rounds up to a multiple of 16: a base ending in hex 08 moves to 10, one ending in 00 stays. At
  // most 15 bytes are skipped, which the extra 16 cover. Only m_pDataAlloc may be freed.
  m_pData = reinterpret_cast<BYTE*>((base + 15) & ~std::uintptr_t{15});
  std::fill_n(GateMask(), kLanes, 0);
  std::fill_n(TriggerCounter(), kLanes, 0.0f);
}

CSoundProcess::~CSoundProcess() {
  for (int lane = 0; lane < kLanes; ++lane) {
    DeleteEntries(m_holdReleases[lane]);
    DeleteEntries(m_freeReleases[lane]);
  }
  kn::LowFree(m_pDataAlloc);
}

// The caller holds the audio lock if there is an engine. The exempt component gets no
// SoundProcessReleased call, yet it leaves the list with the others.
void CSoundProcess::ClearUnlocked(CInst* exempt) {
  if (m_pSynth) m_pSynth->RemoveActiveProcess(this);
  for (CObject* o : m_insts) {
    auto* inst = static_cast<CInst*>(o);
    if (inst != exempt) inst->SoundProcessReleased(this);
  }
  m_insts.RemoveAll();
  // An output that stands in the list more than once drops its cells at
  // the first visit; later visits find nothing left.
  CObArray outputs;
  outputs.Copy(m_valueOutputs);
  m_valueOutputs.RemoveAll();
  for (CObject* o : outputs) kn::ReleaseOutputCells(static_cast<CInstOutput*>(o), this);
  for (int lane = 0; lane < kLanes; ++lane) {
    DeleteEntries(m_holdReleases[lane]);
    DeleteEntries(m_freeReleases[lane]);
  }
}

void CSoundProcess::Clear(CInst* exempt) {
  EngineLock lock(m_pSynth);
  ClearUnlocked(exempt);
}

// The inner scope gives up its lock before the object is destroyed. The process must have been
// made with new, and no pointer to it may be used afterwards.
void CSoundProcess::Delete(CInst* exempt) {
  {
    EngineLock lock(m_pSynth);
    ClearUnlocked(exempt);
  }
  delete this;
}

void CSoundProcess::AddInst(CInst* inst) {
  if (std::find(m_insts.begin(), m_insts.end(), inst) == m_insts.end()) m_insts.Add(inst);
}

void CSoundProcess::AddValueOutput(CInstOutput* output) { m_valueOutputs.Add(output); }

void CSoundProcess::RemoveValueOutput(CInstOutput* output) {
  auto& v = m_valueOutputs.vec();
  v.erase(std::remove(v.begin(), v.end(), static_cast<CObject*>(output)), v.end());
}

// --- Lanes -------------------------------------------------------------------

short CSoundProcess::FindLaneByNote(short note) const {
  // Only lanes that hold a note: free lanes keep the note they started
  // with, and a released lane's note is cleared to 0, so either would
  // swallow MIDI notes 0 and 1.
  for (short lane = 0; lane < kLanes; ++lane) {
    if (m_bActive[lane] && m_note[lane] == note) return lane;
  }
  return -1;
}

// Looks at the id alone: EndLane does not clear it, so a lane that is releasing or already free
// can match, and 0 matches a lane that was never given an id.
short CSoundProcess::FindLaneByVoiceId(int id) const {
  for (short lane = 0; lane < kLanes; ++lane) {
    if (m_voiceId[lane] == id) return lane;
  }
  return -1;
}

short CSoundProcess::FindFreeLane() const {
  for (short lane = 0; lane < kLanes; ++lane) {
    if (m_bFree[lane]) return lane;
  }
  return -1;
}

void CSoundProcess::StartLane(short lane, bool registerWithSynth) {
  m_nReleaseSamples[lane] = 0;
  m_bActive[lane] = 1;
  m_bFree[lane] = 0;
  // -1 sets all 32 bits. The two words end at different times: VoiceRelease clears the gate, while
  // VoiceAlive stays set through the release until EndLane.
  VoiceAlive()[lane] = -1;
  GateMask()[lane] = -1;
  TriggerCounter()[lane] = 1.0f;
  if (m_pSynth && registerWithSynth) {
    // Once: a process that stood in the engine's list once per started lane
    // was checked (and counted release samples) several times per block.
    kn::AudioLock lock;
    const auto& active = m_pSynth->m_activeProcesses;
    if (std::find(active.begin(), active.end(), this) == active.end()) {
      m_pSynth->AddActiveProcess(this);
    }
  }
}

void CSoundProcess::SetLaneActive(short lane, short note, short velocity, int intValue,
                                  float float1, float float2) {
  m_fValue1[lane] = float1;
  m_fValue2[lane] = float2;
  m_fValue3[lane] = static_cast<float>(intValue);
  m_note[lane] = static_cast<short>(note & 0xFF);
  m_velocity[lane] = static_cast<short>(velocity & 0xFF);
  m_nReleaseSamples[lane] = 0;
  m_bActive[lane] = 1;
  m_bFree[lane] = 0;
  VoiceAlive()[lane] = -1;
  GateMask()[lane] = -1;
}

void CSoundProcess::SetStages(short lane, float value) {
  auto set = [value](CReleaseAddress& e) {
    if (!e.m_bSkipOnStart) *e.m_pStageCell = value;
  };
  ForEachEntry(m_holdReleases[lane], set);
  ForEachEntry(m_freeReleases[lane], set);
}

// Restarts the envelopes whatever the lane was doing. The counter is raised, not set, so that a
// repeated attack still changes it: after the 1 from StartLane, the next attack gives 2.
void CSoundProcess::VoiceAttack(short lane, short note, short velocity, int intValue, float float1,
                                float float2) {
  SetLaneActive(lane, note, velocity, intValue, float1, float2);
  TriggerCounter()[lane] += 1.0f;
  SetStages(lane, kStageAttack);
}

void CSoundProcess::VoiceUpdate(short lane, short note, short velocity, int intValue, float float1,
                                float float2) {
  // Velocity 0 only sets the fast-release cells; note, gate and stages stay as they are.
  if (velocity == 0) {
    auto fast = [](CReleaseAddress& e) {
      if (e.m_pFastReleaseCell) *e.m_pFastReleaseCell = -1;
    };
    ForEachEntry(m_holdReleases[lane], fast);
    ForEachEntry(m_freeReleases[lane], fast);
    return;
  }
  // Must be read before SetLaneActive, which marks the lane active and would make this false every
  // time. A held lane takes the new values without a new attack.
  const bool wasReleasing = IsLaneReleasing(lane);
  SetLaneActive(lane, note, velocity, intValue, float1, float2);
  if (wasReleasing) {
    TriggerCounter()[lane] += 1.0f;
    SetStages(lane, kStageAttack);
  }
}

void CSoundProcess::VoiceRelease(short lane) {
  GateMask()[lane] = 0;
  m_prevNote[lane] = m_note[lane];
  m_note[lane] = 0;
  m_fValue1[lane] = m_fValue2[lane] = m_fValue3[lane] = 0.0f;
  m_bActive[lane] = 0;
  m_bFree[lane] = 0;
  auto release = [](CReleaseAddress& e) {
    // A cell already at 4.5 stays there; setting it back to 4 would make LaneMayEnd wait again for
    // an envelope that has finished.
    if (!e.m_bSkipOnStart && *e.m_pStageCell < 4.2f) *e.m_pStageCell = kStageRelease;
  };
  ForEachEntry(m_holdReleases[lane], release);
  ForEachEntry(m_freeReleases[lane], release);
}

void CSoundProcess::ReleaseAllLanes() {
  for (short lane = 0; lane < kLanes; ++lane) VoiceRelease(lane);
}

void CSoundProcess::ForceLaneRelease(short lane) {
  if (!IsLaneReleasing(lane)) return;
  auto force = [](CReleaseAddress& e) {
    if (!e.m_bSkipOnStart) *e.m_pStageCell = std::max(*e.m_pStageCell, kStageRelease);
  };
  ForEachEntry(m_holdReleases[lane], force);
  ForEachEntry(m_freeReleases[lane], force);
}

void CSoundProcess::AddReleaseAddress(float* stage, short lane, BYTE skip, BYTE waitRelease,
                                      int32_t* fastRelease) {
  if (m_bAcceptRelease) m_holdReleases[lane].Add(new CReleaseAddress(stage, skip, waitRelease, fastRelease));
}

// These entries receive the same stage writes as the hold entries, but LaneMayEnd does not consult
// them and EndLane keeps them, so they neither delay a lane's end nor go with it.
void CSoundProcess::AddReleaseAddressNoHold(float* stage, short lane, BYTE skip, BYTE waitRelease,
                                            int32_t* fastRelease) {
  if (m_bAcceptRelease) m_freeReleases[lane].Add(new CReleaseAddress(stage, skip, waitRelease, fastRelease));
}

// Without hold entries a lane ends as soon as it is no longer held. Otherwise each of their cells
// must have reached 4.5, so cells at 4.5 and 4 keep the lane going, and a held lane can end only
// if no entry has m_bWaitWhileHeld set.
bool CSoundProcess::LaneMayEnd(int lane) const {
  const CObArray& hold = m_holdReleases[lane];
  if (hold.IsEmpty()) return !m_bActive[lane];
  for (CObject* o : hold) {
    const auto& e = *static_cast<const CReleaseAddress*>(o);
    if (*e.m_pStageCell < kStageFinished) return false;
    if (e.m_bWaitWhileHeld && m_bActive[lane]) return false;
  }
  return true;
}

void CSoundProcess::EndLane(int lane) {
  VoiceAlive()[lane] = 0;
  TriggerCounter()[lane] = 0.0f;
  if (m_pVoiceSource && m_voiceId[lane]) {
    // The voice's owner does event-rate work (its lists, triggers,
    // repaints): it hears of the end on the user-interface thread.
    if (m_pSynth) {
      m_pSynth->PostVoiceFinished(m_pVoiceSource, m_voiceId[lane]);
    } else {
      m_pVoiceSource->VoiceFinished(reinterpret_cast<void*>(static_cast<std::intptr_t>(m_voiceId[lane])));
    }
  }
  m_bFree[lane] = 1;
  DeleteEntries(m_holdReleases[lane]);
}

bool CSoundProcess::CheckLaneEnds(int frames) {
  for (int lane = 0; lane < kLanes; ++lane) {
    if (m_bFree[lane]) continue;
    if (LaneMayEnd(lane)) EndLane(lane);
    // Counts from the first check after the release; a new start sets it back to 0. Three blocks
    // of 512 frames give 1536.
    if (!m_bActive[lane]) m_nReleaseSamples[lane] += frames;
  }
  for (int lane = 0; lane < kLanes; ++lane) {
    if (!m_bFree[lane]) return false;
  }
  // Destroys this object, so no member may be touched from here on; the true result tells the
  // caller to drop its pointer.
  Delete(nullptr);
  return true;
}
