/*
 * Turns voice events into lanes of four-lane voice blocks and keeps the section's components in
 * step with them. A new voice takes the first free lane of an existing block, or lane 0 of a new
 * one; later events find their lanes again by voice id. The event handlers change the blocks under
 * the audio lock, because the section's code works on the same lanes. When a voice starts or
 * changes, its values are stored before the components are told, since they initialise the lane
 * from them.
 */
#include "stream/voices_to_poly.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/engine_components.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "stream/poly_section.h"
#include "stream/poly_to_mono.h"

namespace {

// Voice section outputs in the order of the section record's voice values.
constexpr int kVoiceValueOutputs[CPolySection::voiceValueCount] = {0, 1, 2, 3, 5, 6};

}  // namespace

CInstVoicesToPoly::CInstVoicesToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstVoiceSource(synth, parent, symbol, x, y, kOutputs) {}

// Walks the blocks in creation order and calls fn at most once per block, for the lowest used lane
// with this id. An id that no used lane holds makes no call, so a late event for an ended voice
// does nothing. Nothing here locks: the callers take the audio lock first.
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
  // The note is 0 because StoreVoice ignores it for a by-id voice. The two values are
  // reinterpreted, not converted: the integer 0x3F800000 becomes 1.0f.
  StartVoice({voiceId, 0, velocity, tag, true, std::bit_cast<float>(pitchBits), std::bit_cast<float>(secondBits)},
             source);
}

// A by-id voice sets m_fValue1 and m_fValue2 and leaves the lane's m_note as it was; a note voice
// does the reverse. The masks keep the low byte, so a velocity of 256 is stored as 0.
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

void CInstVoicesToPoly::StartVoice(const NewVoice& voice, CInst* source) {
  // A section without components has nothing to play the voice, so it is dropped before a lane is
  // taken.
  if (m_targets.IsEmpty()) return;
  bool tableFull = false;
  {
    kn::AudioLock lock;
    CSoundProcess* block = nullptr;
    short lane = -1;
    for (CObject* o : m_blocks) {
      lane = static_cast<CSoundProcess*>(o)->FindFreeLane();
      if (lane >= 0) {
        block = static_cast<CSoundProcess*>(o);
        break;
      }
    }
    // Other lanes of this block may be sounding, so InitLane initialises the one lane alone. A new
    // block instead starts at lane 0, and AdoptBlock then initialises its four lanes together.
    // StoreVoice comes first in both cases, as the initialisation uses the stored values.
    if (block != nullptr) {
      StoreVoice(block, lane, voice);
      block->StartLane(lane, false);
      InitLane(block, lane);
    } else if ((block = MakeBlock()) != nullptr) {
      lane = 0;
      StoreVoice(block, lane, voice);
      block->StartLane(lane, true);
      // Set when the block is made and left alone by voices that join it later.
      block->m_pVoiceSource = source;
      AdoptBlock(block);
    } else {
      // A section whose block table is full refuses the block: the voice is
      // dropped with one message, never written past the table.
      tableFull = true;
    }
    // Binding waits until either branch has chosen and started a lane. A dropped voice leaves
    // block null and is not bound.
    if (block != nullptr && voice.byId) {
      if (auto* host = dynamic_cast<kn::HostVoices*>(source)) host->AttachVoice(block, lane, voice.voiceId);
    }
  }
  // Shown after the lock's scope has ended, so an open message box does not hold up the audio
  // thread.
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
    // Masked before the zero test below, so 256 counts as 0 too. The return there leaves just this
    // call of the lambda; ForVoice goes on to the next block.
    const auto v = static_cast<short>(velocity & 0xFF);
    block->VoiceUpdate(lane, static_cast<short>(note), v, tag, 0.0f, 0.0f);
    if (v == 0) return;  // a fast release: the lane keeps its values
    for (CObject* t : m_targets) static_cast<CInst*>(t)->ReinitVoiceLane(NewEventId(), block, lane);
  });
}

void CInstVoicesToPoly::L2R_VoiceRelease(int /*id*/, int voiceId, int note, int /*velocity*/, int tag, int /*k*/) {
  kn::AudioLock lock;
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  ForVoice(voiceId, [&](CSoundProcess* block, short lane) {
    // The envelopes are reset while the lane is still held, and the final note and tag are in
    // place before VoiceRelease runs.
    for (CInstPolyToMono* p : polyTargets) p->ResetEnvelopes(block, lane);
    block->m_note[lane] = static_cast<short>(note & 0xFF);
    block->m_fValue3[lane] = static_cast<float>(tag);
    block->VoiceRelease(lane);
  });
}

void CInstVoicesToPoly::L2R_VoiceReleaseById(int /*id*/, int voiceId, int /*k*/) {
  kn::AudioLock lock;
  const std::vector<CInstPolyToMono*> polyTargets = PolyTargets();
  ForVoice(voiceId, [&](CSoundProcess* block, short lane) {
    for (CInstPolyToMono* p : polyTargets) p->ResetEnvelopes(block, lane);
    block->VoiceRelease(lane);
  });
}

// --- The stream passes ----------------------------------------------------------------

int CInstVoicesToPoly::R2L_GetOffset(int k) {
  // The trigger counters are lane words every block has.
  if (kn::ConnIndex(k) == kTriggerCounterOutput) return CSoundProcess::kTriggerCounter;
  return CInstVoiceSource::R2L_GetOffset(k);
}

void CInstVoicesToPoly::R2L_InitSound(int /*id*/, CPolySection* section, int /*k*/) {
  if (section == nullptr || m_outOffsets.GetSize() < kOutputs) return;
  // Output 4, the trigger counter, has no place in the record: value 4 takes m_outOffsets[5], the
  // tag, and value 5 takes m_outOffsets[6], the pan.
  for (int i = 0; i < CPolySection::voiceValueCount; ++i) section->m_voiceOffsets[i] = m_outOffsets[kVoiceValueOutputs[i]];
}

// --- Registration and report ------------------------------------------------------------

void CInstVoicesToPoly::UnregisterFromSynth() {
  ResetVoices();
  CInstVoiceSource::UnregisterFromSynth();
}

CInstVoiceSource::ReportForm CInstVoicesToPoly::GetReportForm() const {
  CString extra;
  // Host voices: their count and the host's stolen voices.
  const auto* first = static_cast<const CSoundProcess*>(m_blocks[0]);
  // The first block's source stands for the whole report; with another kind of source the extra
  // text stays empty.
  if (auto* host = dynamic_cast<kn::HostVoices*>(first->m_pVoiceSource)) {
    extra.Format("Voices = %d  Stolen = %d\n", host->HostVoiceCount(), host->HostStolenCount());
  }
  return {"Sound Processes = %d\n", extra, "\n***** Process %d : Notes = %d ****\n\n"};
}

CString CInstVoicesToPoly::LaneReport(const CSoundProcess& block, int lane) const {
  return FormatString("Channel %d midi=%d note=%s tag=%f channel=%s releases=%d\n", lane + 1, block.m_note[lane],
                      block.IsLaneActive(lane) ? "On" : "Off", static_cast<double>(block.m_fValue3[lane]),
                      block.IsLaneFree(lane) ? "Free" : "Used", block.m_holdReleases[lane].GetSize());
}
