/*
 * Turns one trigger into a note on and a delayed note off, both sent by a worker thread. Triggers
 * at inputs 0 to 3 only store the note's values; one at input 4 reserves two places, queues both
 * messages by due time and starts the thread if none is running. The thread sends each message
 * when due and gives its place back. Stopping refuses new notes, joins the thread and then empties
 * the queue, in that order; registering again lifts the refusal.
 */
#include "prims/host/note_event.h"

#include <algorithm>

#include "core/design_lock.h"
#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"
#include "modules/inst_custom.h"

using namespace kn::midiprim;

CInstNoteEvent::CInstNoteEvent(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstNoteEvent::~CInstNoteEvent() { StopThread(); }

void CInstNoteEvent::StopThread() {
  {
    // Set under the lock before the join, so that a trigger arriving meanwhile cannot queue a note
    // or start another thread.
    std::lock_guard lock(m_mutex);
    m_bStopped = true;
  }
  // The stop wakes the thread from its queue and from the design lock.
  if (m_thread.joinable()) {
    m_thread.request_stop();
    // Joined without holding m_mutex, which Run must take again before it can return.
    m_thread.join();
  }
  m_thread = std::jthread();
  std::size_t dropped = 0;
  {
    std::lock_guard lock(m_mutex);
    dropped = m_queue.size();
    m_queue.clear();
  }
  // Only messages still queued are counted here; one already taken out by Run gives back its own
  // place.
  if (dropped > 0) m_places.Release(static_cast<int>(dropped));
}

void CInstNoteEvent::Deactivate() {
  UnregisterFromSynth();
  CInst::Deactivate();
}

void CInstNoteEvent::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

void CInstNoteEvent::UnregisterFromSynth() { StopThread(); }

void CInstNoteEvent::RegisterWithSynth() {
  std::lock_guard lock(m_mutex);
  m_bStopped = false;
}

void CInstNoteEvent::ReadInput(int k, int id) {
  switch (k) {
    // An unlinked channel input means channel 1, where InInt alone would give 0.
    case 0: m_nChannel = HasLink(this, 0) ? InInt(this, 0, id) : 1; break;
    case 1: m_nNote = InInt(this, 1, id); break;
    case 2: m_nVelocity = InInt(this, 2, id); break;
    case 3: m_nDurationMs = std::clamp(InInt(this, 3, id), 0, kMaxDurationMs); break;
    default: break;
  }
}

void CInstNoteEvent::InitAfterLoad() {
  const int id = NewEventId();
  for (int k = 0; k < 4; ++k) ReadInput(k, id);
}

void CInstNoteEvent::L2R_TriggerId(int id, int k) {
  k = kn::ConnIndex(k);
  if (k >= 0 && k < 4) {
    ReadInput(k, id);
    return;
  }
  if (k != 4) return;
  const int onId = NewEventId();
  const int offId = NewEventId();
  // Takes places for both messages together, so a note on is not queued without its note off.
  if (!m_places.Take(this, 2)) return;
  const Clock::time_point now = Clock::now();
  {
    std::lock_guard lock(m_mutex);
    if (!m_bStopped) {
      m_queue.emplace(now, Pending{MidiMessage::kNoteOn, m_nChannel, m_nNote, m_nVelocity, onId});
      // A duration of 500 puts the note off 500 ms after the note on. The clamp is repeated
      // because m_nDurationMs is a public field that can be set without ReadInput.
      m_queue.emplace(now + std::chrono::milliseconds(std::clamp(m_nDurationMs, 0, kMaxDurationMs)),
                      Pending{MidiMessage::kNoteOff, m_nChannel, m_nNote, 0, offId});
      if (!m_thread.joinable()) m_thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
      m_wake.notify_all();
      return;
    }
  }
  // Reached only when stopped: nothing was queued, so both places go back.
  m_places.Release(2);
}

int CInstNoteEvent::PendingMessages() {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_queue.size());
}

void CInstNoteEvent::Run(const std::stop_token& stop) {
  std::unique_lock lock(m_mutex);
  // The second test ends the loop on a stop even while notes are still queued.
  while (m_wake.wait(lock, stop, [this] { return !m_queue.empty(); }) && !stop.stop_requested()) {
    const Clock::time_point due = m_queue.begin()->first;
    if (due > Clock::now()) {
      // Until it is due, or an earlier note comes.
      m_wake.wait_until(lock, stop, due, [this, due] { return m_queue.empty() || m_queue.begin()->first < due; });
      // The front of the queue may have changed during the wait, so it is read afresh.
      continue;
    }
    // Copied and erased before unlocking, because a trigger can change the queue while the message
    // is being sent.
    const Pending p = m_queue.begin()->second;
    m_queue.erase(m_queue.begin());
    lock.unlock();
    // A stop during the wait for the design lock leaves the entry false: the message is skipped,
    // but its place is still released.
    if (const kn::DesignEntry entry(stop); entry) {
      MidiMessage message = Channel(p.status, p.channel, p.note, p.velocity);
      Send(this, 0, p.id, message);
    }
    // Only now, so that what the send set off found the place taken.
    m_places.Release(1);
    lock.lock();
  }
}

namespace kn {

void RegisterNoteEventClass() { RegisterComponentClass(263, &Create<CInstNoteEvent>); }

}  // namespace kn
