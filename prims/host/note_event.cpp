#include "prims/host/note_event.h"

#include <algorithm>

#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"
#include "modules/inst_custom.h"

using namespace kn::midiprim;

CInstNoteEvent::CInstNoteEvent(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstNoteEvent::~CInstNoteEvent() {
  {
    std::lock_guard lock(m_mutex);
    m_bStop = true;
    m_queue.clear();
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CInstNoteEvent::ReadInput(int k, int id) {
  switch (k) {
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
  if (!m_places.Take(this, 2)) return;
  const Clock::time_point now = Clock::now();
  {
    std::lock_guard lock(m_mutex);
    if (m_bStop) return;
    m_queue.emplace(now, Pending{MidiMessage::kNoteOn, m_nChannel, m_nNote, m_nVelocity, onId});
    m_queue.emplace(now + std::chrono::milliseconds(std::clamp(m_nDurationMs, 0, kMaxDurationMs)),
                    Pending{MidiMessage::kNoteOff, m_nChannel, m_nNote, 0, offId});
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  }
  m_wake.notify_all();
}

int CInstNoteEvent::PendingMessages() {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_queue.size());
}

void CInstNoteEvent::Run() {
  std::unique_lock lock(m_mutex);
  while (!m_bStop) {
    if (m_queue.empty()) {
      m_wake.wait(lock);
      continue;
    }
    const auto first = m_queue.begin();
    const Clock::time_point due = first->first;  // the node may go while waiting
    if (due > Clock::now()) {
      m_wake.wait_until(lock, due);
      continue;
    }
    const Pending p = first->second;
    m_queue.erase(first);
    lock.unlock();
    MidiMessage message = Channel(p.status, p.channel, p.note, p.velocity);
    Send(this, 0, p.id, message);
    // Only now, so that what the send set off found the place taken.
    m_places.Release(1);
    lock.lock();
  }
}

namespace kn {

void RegisterNoteEventClass() { RegisterComponentClass(263, &Create<CInstNoteEvent>); }

}  // namespace kn
