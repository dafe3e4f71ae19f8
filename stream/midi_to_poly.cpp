/*
 * Turns MIDI notes into voices, each held in one lane of a voice block, and supplies the starting
 * values of the pitch and velocity outputs. A note-on goes through StartVoice, which takes a free
 * lane or makes a new block; a note-off goes through ReleaseVoice, which releases the matching
 * lanes or queues the event while the sustain pedal is down. The queue is emptied by lifting the
 * pedal, or note by note when a held key is struck again. Blocks, pedal state and queue are
 * changed under the audio lock, which the MIDI entry points take before calling the private
 * helpers.
 */
#include "stream/midi_to_poly.h"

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
#include "stream/poly_section.h"
#include "stream/poly_to_mono.h"

namespace {

constexpr short kStatusController = 0xB0;

}  // namespace

CInstMidiToPoly::CInstMidiToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstVoiceSource(synth, parent, symbol, x, y, kOutputs) {}

// --- MIDI ------------------------------------------------------------------------------

void CInstMidiToPoly::L2R_MidiEvent(int /*id*/, MidiMessage* msg, int /*k*/) {
  if (msg == nullptr) return;
  const short status = msg->status;
  const short note = msg->data1;
  const short value = msg->data2;
  // By MIDI convention a note-on with velocity 0 is a note-off.
  if (status == MidiMessage::kNoteOff || (status == MidiMessage::kNoteOn && value == 0)) {
    kn::AudioLock lock;
    ReleaseVoice(msg->channel, note, value, false);
    return;
  }
  if (status == MidiMessage::kNoteOn) {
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
        // The pedal is still down here, so the last argument has to be true; otherwise
        // ReleaseVoice would put the note-offs straight back into the queue.
        for (const HeldNoteOff& off : matching) ReleaseVoice(off.channel, off.data1, off.data2, true);
      }
      tableFull = !StartVoice(msg->channel, note, value);
    }
    // The box waits for the user, so it is shown only after the lock has been given up; held that
    // long, the lock would stall the audio.
    if (tableFull) AfxMessageBox(CInstPolyToMono::kTableFull);
    return;
  }
  if (status == kStatusController && note == kSustainController) {
    kn::AudioLock lock;
    // 63 counts as up and 64 as down. Only a change of state acts, so a pedal that sends a run of
    // values releases the held notes once.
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
  block->m_note[lane] = note;
  block->m_velocity[lane] = velocity;
  block->StartLane(lane, true);
}

bool CInstMidiToPoly::StartVoice(short /*channel*/, short note, short velocity) {
  // With no targets the note is ignored, yet the result is true, since false makes the caller show
  // the table-full message.
  if (m_targets.IsEmpty()) return true;
  for (CObject* o : m_blocks) {
    // A note found in a lane is not started again, so the new press changes neither its velocity
    // nor its lane.
    if (static_cast<CSoundProcess*>(o)->FindLaneByNote(note) >= 0) return true;  // already sounding
  }
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    const short lane = block->FindFreeLane();
    if (lane < 0) continue;
    StartInBlock(block, lane, note, velocity);
    InitLane(block, lane);
    return true;
  }
  // Every block is full: a new one, unless a section's block table is full
  // (the note is then dropped; the caller shows the message).
  CSoundProcess* block = MakeBlock();
  if (block == nullptr) return false;
  // Note and velocity are in lane 0 before AdoptBlock receives the block.
  StartInBlock(block, 0, note, velocity);
  AdoptBlock(block);
  return true;
}

void CInstMidiToPoly::ReleaseVoice(short channel, short note, short velocity, bool pedalUp) {
  // pedalUp marks a release that must go through whatever the pedal state, as used for queued
  // note-offs.
  if (m_bSustain && !pedalUp) {
    m_heldNoteOffs.push_back({MidiMessage::kNoteOff, note, velocity, channel});
    return;
  }
  for (CObject* o : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(o);
    for (short lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      // Lanes are matched by note alone; the MIDI channel plays no part in the search.
      if (block->m_bActive[lane] && block->m_note[lane] == note) block->VoiceRelease(lane);
    }
  }
}

// --- The stream passes --------------------------------------------------------------------

void CInstMidiToPoly::R2L_InitSound(int /*id*/, CPolySection* section, int /*k*/) {
  if (section == nullptr || m_outOffsets.GetSize() < kOutputs) return;
  for (int i = 0; i < kOutputs; ++i) section->m_voiceOffsets[i] = m_outOffsets[i];
}

void CInstMidiToPoly::R2L_InitData(int /*id*/, CSoundProcess* block, int lane, int k) {
  const int index = kn::ConnIndex(k);
  // Outputs from kGateOutput on get no starting value here.
  if (block == nullptr || lane < 0 || lane >= CSoundProcess::kLanes || index < 0 || index >= kGateOutput ||
      index >= m_outOffsets.GetSize()) {
    return;
  }
  const int offset = m_outOffsets[index];
  // An output takes 16 bytes, one 4-byte float for each of the four lanes; an offset whose 16
  // bytes would pass the end of the block is refused.
  if (offset + 16 > block->m_nDataSize) return;
  // The mask keeps the table index within 0 to 127.
  const int note = block->m_note[lane] & 0x7F;
  float value = 0.0f;
  if (index == 0) {
    const double halfRate = GetSynth() ? GetSynth()->GetSampleRate() / 2.0 : 22050.0;
    // Frequency is given as a fraction of half the sample rate: a table entry of 440 at 44100 Hz
    // gives 440 / 22050, about 0.02. Without an engine 22050 is the divisor.
    value = static_cast<float>(g_noteFreq[note] / halfRate);
  } else if (index == 1) {
    value = static_cast<float>(block->m_note[lane]);
  } else {
    // Velocity is scaled so that 127 gives 1.0 and 64 about 0.504.
    value = static_cast<float>(block->m_velocity[lane]) / 127.0f;
  }
  std::memcpy(block->m_pData + offset + 4 * lane, &value, sizeof value);
}

// --- Report --------------------------------------------------------------------------------

CInstVoiceSource::ReportForm CInstMidiToPoly::GetReportForm() const {
  return {"Sound Processes = %d", CString(), "\n***** Process %d : Notes = %d ****\n"};
}

CString CInstMidiToPoly::LaneReport(const CSoundProcess& block, int lane) const {
  // Lanes are numbered from 1 in the report. The release count adds up both release lists of the
  // lane.
  return FormatString("Channel %d midi=%d note=%s channel=%s releases=%d\n", lane + 1, block.m_note[lane],
                      block.IsLaneActive(lane) ? "On" : "Off", block.IsLaneFree(lane) ? "Free" : "Used",
                      block.m_holdReleases[lane].GetSize() + block.m_freeReleases[lane].GetSize());
}
