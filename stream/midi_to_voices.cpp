/*
 * Assigns MIDI notes to a limited number of voices and tells the receivers on output 0 when a
 * voice starts, changes note or is released. The common class handles the pedal, note-offs,
 * stealing and the text report; the two derived classes decide in NoteOn how many voices a note
 * gets. The order of m_voices is the stealing order, with the front taken first, and a voice stays
 * listed after its release until VoiceFinished reports its end. Notes that lost their voice while
 * their key was down wait in m_stolen and return when another note ends. MIDI, audio and
 * user-interface threads meet here, so voice state is changed under the audio lock.
 */
#include "stream/midi_to_voices.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "modules/inst_custom.h"

namespace {

constexpr short kStatusController = 0xB0;

// Voice ids, process-wide, one counter per allocator class; the first is 1.
std::atomic<int> g_nextVoicesId{1};
std::atomic<int> g_nextMultiVoiceId{1};

// Notes index m_keyDown and are stored as a BYTE, so events outside 0 to 127 are dropped before
// they reach NoteOn or NoteOff.
bool ValidNote(int note) { return note >= 0 && note < 128; }

}  // namespace

// --- The common part ------------------------------------------------------------------------

CInstVoiceAllocator::CInstVoiceAllocator(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y), m_pSelf(std::make_shared<CInstVoiceAllocator*>(this)) {
  RegisterWithSynth();
}

// The shared self pointer is nulled first, so that a report trigger still queued for the
// user-interface thread finds no object and does nothing.
CInstVoiceAllocator::~CInstVoiceAllocator() {
  *m_pSelf = nullptr;
  kn::AudioLock lock;
  if (CSynth* synth = GetSynth()) {
    synth->m_voiceAllocators.RemoveEvery(this);
    // Lanes still playing its voices must not report to it when they end.
    for (CSoundProcess* process : synth->m_activeProcesses) {
      if (process->m_pVoiceSource == this) process->m_pVoiceSource = nullptr;
    }
  }
  for (CVoiceNote* v : m_voices) delete v;
  m_voices.clear();
}

void CInstVoiceAllocator::L2R_MidiEvent(int /*id*/, MidiMessage* msg, int /*k*/) {
  if (msg == nullptr) return;
  // The PC keyboard (user-interface thread) and a MIDI device (its driver's
  // thread) may both play into one allocator: the pedal state and its queue
  // change under the audio lock with the voices.
  kn::AudioLock lock;
  const short status = msg->status;
  const short data1 = msg->data1;
  const short data2 = msg->data2;
  if (status == MidiMessage::kNoteOff || (status == MidiMessage::kNoteOn && data2 == 0)) {
    if (!ValidNote(data1)) return;
    if (m_bSustain) {
      // While the pedal is down the note-off does not reach NoteOff, so the key also stays marked
      // in m_keyDown.
      m_heldNoteOffs.push_back({MidiMessage::kNoteOff, data1, data2, msg->channel});
    } else {
      NoteOff(data1, data2);
    }
    return;
  }
  if (status == MidiMessage::kNoteOn) {
    if (!ValidNote(data1)) return;
    if (m_bSustain) {
      // A new press of a held key ends its held note first.
      std::vector<HeldNoteOff> matching;
      for (auto it = m_heldNoteOffs.begin(); it != m_heldNoteOffs.end();) {
        if (it->data1 == data1) {
          matching.push_back(*it);
          it = m_heldNoteOffs.erase(it);
        } else {
          ++it;
        }
      }
      // NoteOff does not look at the pedal, so these releases take effect although it is still
      // down.
      for (const HeldNoteOff& off : matching) NoteOff(off.data1, off.data2);
    }
    NoteOn(data1, data2);
    return;
  }
  if (status == kStatusController && data1 == kSustainController) {
    const bool pressed = data2 >= kSustainThreshold;
    // Only a change of state acts: values of 70 and then 90 press the pedal once.
    if (pressed && !m_bSustain) {
      m_bSustain = 1;
    } else if (!pressed && m_bSustain) {
      m_bSustain = 0;
      ReleaseHeldNotes();
    }
  }
}

void CInstVoiceAllocator::ReleaseHeldNotes() {
  std::vector<HeldNoteOff> held;
  // The queue is emptied before the first release, so the loop walks a list that nothing else can
  // change.
  held.swap(m_heldNoteOffs);
  for (const HeldNoteOff& off : held) NoteOff(off.data1, off.data2);
}

void CInstVoiceAllocator::L2R_MidiAllNotesOff(int /*id*/, int /*k*/) {
  kn::AudioLock lock;
  // The loop runs over a copy because a receiver that calls VoiceFinished during its release would
  // erase from m_voices and invalidate the iteration.
  const std::vector<CVoiceNote*> voices = m_voices;
  for (CVoiceNote* v : voices) SendRelease(*v, v->m_nNote, 0, v->m_nLayer);
  // With the waiting notes gone, no later note-off can bring one of them back.
  m_stolen.clear();
  m_keyDown.fill(0);
  UpdateReport();
}

void CInstVoiceAllocator::VoiceFinished(void* voice) {
  // The pointer is really the voice id in pointer form, so it must not be dereferenced.
  const auto id = static_cast<int>(reinterpret_cast<std::intptr_t>(voice));
  kn::AudioLock lock;
  auto it = std::find_if(m_voices.begin(), m_voices.end(), [id](const CVoiceNote* v) { return v->m_nId == id; });
  // An id may no longer be listed, for example after ClearVoiceLists; its end is then ignored.
  if (it == m_voices.end()) return;
  delete *it;
  m_voices.erase(it);
  UpdateReport();
}

// Forgets the voices without sending any release to the receivers.
void CInstVoiceAllocator::ClearVoiceLists() {
  kn::AudioLock lock;
  for (CVoiceNote* v : m_voices) delete v;
  m_voices.clear();
  m_stolen.clear();
  m_keyDown.fill(0);
}

CString CInstVoiceAllocator::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  // UpdateReport may rewrite the text on another thread, so the copy is made under the lock.
  kn::AudioLock lock;
  return m_sReport;
}

void CInstVoiceAllocator::UnregisterFromSynth() {
  // The lists are emptied before the allocator leaves the engine's list; Activate later registers
  // it again with no voices.
  ClearVoiceLists();
  if (CSynth* synth = GetSynth()) synth->m_voiceAllocators.RemoveEvery(this);
}

void CInstVoiceAllocator::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->m_voiceAllocators.Append(this);
}

void CInstVoiceAllocator::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
}

void CInstVoiceAllocator::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

bool CInstVoiceAllocator::InBool(int input) {
  CInstInput* in = InputAt(input);
  return in != nullptr && in->R2L_GetBoolean(NewEventId(), 0);
}

int CInstVoiceAllocator::MaxVoices(int unlinked) {
  CInstInput* in = InputAt(kMaxInput);
  // The fallback applies only without a link. A linked value is used as it is, and with 0 or less
  // no voice is ever added.
  if (in == nullptr || in->GetLinkCount() == 0) return unlinked;
  return in->R2L_GetInt(NewEventId(), 0);
}

void CInstVoiceAllocator::SendNew(const CVoiceNote& v, int note, int velocity, int layer) {
  // Of the four messages, this one alone also passes the allocator; the others identify the voice
  // just by its id.
  if (CInstOutput* out = OutputAt(0)) out->L2R_VoiceNew(NewEventId(), v.m_nId, note, velocity, layer, this, 0);
}

void CInstVoiceAllocator::SendAttack(const CVoiceNote& v, int note, int velocity, int layer) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_VoiceAttack(NewEventId(), v.m_nId, note, velocity, layer, 0);
}

void CInstVoiceAllocator::SendUpdate(const CVoiceNote& v, int note, int velocity, int layer) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_VoiceUpdate(NewEventId(), v.m_nId, note, velocity, layer, 0);
}

void CInstVoiceAllocator::SendRelease(const CVoiceNote& v, int note, int velocity, int layer) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_VoiceRelease(NewEventId(), v.m_nId, note, velocity, layer, 0);
}

CVoiceNote& CInstVoiceAllocator::AppendVoice(int id, int note, int velocity, int layer) {
  // The list owns the record. A new voice goes to the back, which makes it the last in line for
  // stealing.
  m_voices.push_back(new CVoiceNote{id, static_cast<BYTE>(note), static_cast<float>(velocity), 0.0f, layer});
  return *m_voices.back();
}

void CInstVoiceAllocator::MoveToBack(CVoiceNote* v) {
  auto it = std::find(m_voices.begin(), m_voices.end(), v);
  // The rotation keeps the order of the others: moving A in A B C gives B C A. A voice not in the
  // list changes nothing.
  if (it != m_voices.end()) std::rotate(it, it + 1, m_voices.end());
}

void CInstVoiceAllocator::MoveToFront(CVoiceNote* v) {
  auto it = std::find(m_voices.begin(), m_voices.end(), v);
  // Moving C in A B C gives C A B, so C is the next voice to be stolen.
  if (it != m_voices.end()) std::rotate(m_voices.begin(), it, it + 1);
}

std::vector<CVoiceNote*> CInstVoiceAllocator::VoicesOf(int note) const {
  // Returns a separate list, so callers can reorder m_voices while they walk the result.
  std::vector<CVoiceNote*> result;
  for (CVoiceNote* v : m_voices) {
    if (v->m_nNote == note) result.push_back(v);
  }
  return result;
}

void CInstVoiceAllocator::RemoveStolen(int note) {
  std::erase_if(m_stolen, [note](const StolenNote& s) { return s.note == note; });
}

void CInstVoiceAllocator::UpdateReport() {
  CString text;
  if (!m_stolen.empty()) {
    text += "***** Stolen ***** \r\n";
    for (const StolenNote& s : m_stolen) text.AppendFormat("note=%d\r\n", s.note);
  }
  text += "***** Voices ***** \r\n";
  for (const CVoiceNote* v : m_voices) text.AppendFormat("id=%d note=%d\r\n", v->m_nId, v->m_nNote);
  // An unchanged report sends no trigger, so receivers are not woken for events that alter neither
  // the ids nor the notes shown.
  if (text == m_sReport) return;
  m_sReport = text;
  SendReportTrigger();
}

void CInstVoiceAllocator::SendReportTrigger() {
  // Voices end on the audio thread and notes arrive on the MIDI thread: the
  // trigger, and whatever a receiver does with it, runs on the
  // user-interface thread.
  std::weak_ptr<CInstVoiceAllocator*> self = m_pSelf;
  // The closure holds only a weak pointer. It gives up if the shared holder is gone or if the
  // destructor has nulled the pointer inside it.
  kn::RunOnUiThread([self] {
    auto alive = self.lock();
    if (!alive || *alive == nullptr) return;
    CInstVoiceAllocator* inst = *alive;
    if (CInstOutput* out = inst->OutputAt(0)) out->L2R_TriggerId(inst->NewEventId(), 0);
  });
}

void CInstVoiceAllocator::NoteOff(int note, int velocity) {
  // L2R_MidiEvent already holds this lock when it calls here, so the lock has to allow nesting on
  // one thread.
  kn::AudioLock lock;
  m_keyDown[note] = 0;
  // The released note must leave the waiting list before the loop below, or its own voice could be
  // given back to a key that is no longer down.
  RemoveStolen(note);
  // The voices of the note take the held notes back, last stolen first, and
  // become the next to be stolen; the others are released.
  for (CVoiceNote* v : VoicesOf(note)) {
    // For example, 64 took the voice of 60 and both keys are down: releasing 64 gives the voice
    // back to 60 with its old velocity and layer, and no release is sent.
    if (!m_stolen.empty()) {
      const StolenNote back = m_stolen.back();
      m_stolen.pop_back();
      MoveToFront(v);
      v->m_nNote = static_cast<BYTE>(back.note);
      v->m_fVelocity = static_cast<float>(back.velocity);
      v->m_nLayer = back.layer;
      if (InBool(kRetriggerOldInput)) {
        SendAttack(*v, back.note, back.velocity, back.layer);
      } else {
        SendUpdate(*v, back.note, back.velocity, back.layer);
      }
    } else {
      // The voice stays in m_voices until VoiceFinished, so while it fades it still counts towards
      // the maximum and can be stolen.
      SendRelease(*v, note, velocity, v->m_nLayer);
    }
  }
  UpdateReport();
}

void CInstVoiceAllocator::StealVoice(CVoiceNote* v, int note, int velocity, int layer, bool hold, bool retrigger) {
  MoveToBack(v);
  // The old note is copied before the fields are overwritten, because it may have to go on the
  // waiting list.
  const StolenNote old{v->m_nNote, static_cast<int>(v->m_fVelocity), v->m_nLayer};
  // The voice keeps the velocity it now plays with, so that a note stolen
  // from it later comes back as it was struck.
  v->m_nNote = static_cast<BYTE>(note);
  v->m_fVelocity = static_cast<float>(velocity);
  v->m_nLayer = layer;
  // Only a note whose key still counts as down can come back. That includes notes held by the
  // pedal, since their NoteOff has not run yet.
  if (hold && m_keyDown[old.note]) m_stolen.push_back(old);
  if (retrigger) {
    SendAttack(*v, note, velocity, layer);
  } else {
    SendUpdate(*v, note, velocity, layer);
  }
}

// --- Midi to Voices --------------------------------------------------------------------------

CInstMidiToVoices::CInstMidiToVoices(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstVoiceAllocator(synth, parent, symbol, x, y) {}

void CInstMidiToVoices::NoteOn(int note, int velocity) {
  kn::AudioLock lock;
  m_keyDown[note] = 1;
  const int max = MaxVoices(kNoLimit);
  const std::vector<CVoiceNote*> playing = VoicesOf(note);
  const bool newVoice = InBool(kNewVoiceInput);
  // Without the new-voice option a note that is already playing is struck again on its first
  // voice. Ids and notes stay the same, so the report needs no update.
  if (!newVoice && !playing.empty()) {
    playing.front()->m_fVelocity = static_cast<float>(velocity);
    SendAttack(*playing.front(), note, velocity, 0);
    return;
  }
  if (newVoice) {
    // Voices already playing this note are sent velocity 0 but stay in the list, and their stored
    // velocity is kept.
    for (CVoiceNote* v : playing) SendUpdate(*v, note, 0, 0);
  }
  // With a maximum of 4 and 4 voices listed, the front voice is stolen. With a maximum of 0 and an
  // empty list, the note is not played.
  if (static_cast<int>(m_voices.size()) < max) {
    CVoiceNote& v = AppendVoice(g_nextVoicesId.fetch_add(1), note, velocity, 0);
    SendNew(v, note, velocity, 0);
  } else if (!m_voices.empty()) {
    StealVoice(m_voices.front(), note, velocity, 0, InBool(kHoldInput), InBool(kRetriggerNewInput));
  }
  UpdateReport();
}


// --- Midi to Multi Voice -----------------------------------------------------------------------

CInstMidiToMultiVoice::CInstMidiToMultiVoice(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstVoiceAllocator(synth, parent, symbol, x, y) {}

void CInstMidiToMultiVoice::L2R_TriggerId(int /*id*/, int k) {
  const int input = kn::ConnIndex(k);
  std::vector<int>* target = nullptr;
  switch (input) {
    case kLoKey: target = &m_loKey; break;
    case kHiKey: target = &m_hiKey; break;
    case kLoVel: target = &m_loVel; break;
    case kHiVel: target = &m_hiVel; break;
    default: return;
  }
  // The array is pulled and copied before the lock is taken, so the lock covers just the exchange.
  // An unlinked input gives an empty list, which removes that limit.
  std::vector<int> values;
  if (CInstInput* in = InputAt(input)) {
    if (const kn::IntVector* array = in->R2L_GetIntArray(NewEventId(), 0)) values = *array;
  }
  kn::AudioLock lock;
  *target = std::move(values);
  // The longest list sets the number of layers: 3 low keys and 2 high keys make 3 layers, the
  // third without an upper key limit.
  m_nLayers = static_cast<int>(
      std::max({m_loKey.size(), m_hiKey.size(), m_loVel.size(), m_hiVel.size()}));
}

void CInstMidiToMultiVoice::InitAfterLoad() {
  for (int input = kLoKey; input <= kHiVel; ++input) L2R_TriggerId(NewEventId(), input);
}

std::vector<int> CInstMidiToMultiVoice::LayersFor(int note, int velocity) const {
  // Both bounds are inclusive, and a missing entry does not restrict. With low keys 0, 60 and high
  // keys 59, 127, note 60 fails layer 0 and passes layer 1.
  auto within = [](const std::vector<int>& lo, const std::vector<int>& hi, std::size_t i, int value) {
    if (i < lo.size() && value < lo[i]) return false;
    if (i < hi.size() && value > hi[i]) return false;
    return true;
  };
  std::vector<int> layers;
  for (int i = 0; i < m_nLayers; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (within(m_loKey, m_hiKey, index, note) && within(m_loVel, m_hiVel, index, velocity)) layers.push_back(i);
  }
  return layers;
}

void CInstMidiToMultiVoice::NoteOn(int note, int velocity) {
  kn::AudioLock lock;
  m_keyDown[note] = 1;
  // An unlinked maximum means no limit, as in "Midi to Voices".
  const int max = MaxVoices(kNoLimit);
  // Voices still playing this note are sent velocity 0, each with its own layer, before the new
  // layers start.
  for (CVoiceNote* v : VoicesOf(note)) SendUpdate(*v, note, 0, v->m_nLayer);
  const std::vector<int> layers = LayersFor(note, velocity);
  std::size_t next = 0;
  // Layers take free places first: with a maximum of 4, two voices listed and three matching
  // layers, two become new voices and the third has to steal.
  while (next < layers.size() && static_cast<int>(m_voices.size()) < max) {
    const int layer = layers[next++];
    CVoiceNote& v = AppendVoice(g_nextMultiVoiceId.fetch_add(1), note, velocity, layer);
    SendNew(v, note, velocity, layer);
  }
  if (next < layers.size() && !m_voices.empty()) {
    // The remaining layers steal the oldest voices, one voice each.
    const std::vector<CVoiceNote*> oldestFirst = m_voices;
    // Both options are read once, so all voices stolen for this note are treated alike.
    const bool hold = InBool(kHoldInput);
    const bool retrigger = InBool(kRetriggerNewInput);
    // StealVoice moves each voice to the back of m_voices, so the loop follows the order copied
    // beforehand and takes no voice twice. The copy ends with the voices just added, which can be
    // stolen too if the older ones run out; layers beyond the number of voices are dropped.
    for (std::size_t i = 0; i < oldestFirst.size() && next < layers.size(); ++i) {
      StealVoice(oldestFirst[i], note, velocity, layers[next++], hold, retrigger);
    }
  }
  UpdateReport();
}
