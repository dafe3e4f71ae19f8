// "Note Event": a trigger sends a whole note, a note on now and its note off
// after the duration. Pending notes wait in one timer queue per component,
// served by one thread, which sends each message under the design lock
// (core/design_lock.h). Deleting the component or a module that holds it
// at any depth (and destroying it) cancels the pending notes and ends the
// thread, also while it waits for the lock; a component put back sends
// again from its next note.
//
// At most kMaxPendingMessages note ons and note offs wait or are being sent
// at once (kn::QueueBound): a note that does not fit is dropped whole, so
// a Send fed by what the component's own notes change (a Midi Mono's note
// count) runs dry instead of filling the memory.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/inst.h"
#include "core/queue_bound.h"

class CInstNoteEvent : public CInst {
 public:
  CInstNoteEvent(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  // Cancels the pending notes and waits for a send in progress.
  ~CInstNoteEvent() override;
  // Deleted: the pending notes are cancelled and the thread ends; no note
  // is taken until the component is put back.
  void Deactivate() override;
  void Activate() override;
  // The same for a Note Event inside a module taken out of the design and
  // put back (modules/inst_custom.h).
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

  // The longest note, in milliseconds; a longer or negative duration is
  // brought into 0 to this.
  static constexpr int kMaxDurationMs = 60000;

  void InitAfterLoad() override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Note Event"; }
  CString GetHelpText() override { return "Generates a full note with NoteOn and NoteOff Midi events"; }

  // The most messages (note ons and note offs) waiting at once.
  static constexpr int kMaxPendingMessages = 1 << 16;

  // Messages waiting to be sent.
  int PendingMessages();
  // Places for messages: taken by a note, given back as each is sent.
  const kn::QueueBound& Places() const { return m_places; }

  // Written by triggers on the thread that delivers them.
  int m_nChannel = 1;
  int m_nNote = 64;
  int m_nVelocity = 127;
  int m_nDurationMs = 500;

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    int status;
    int channel;
    int note;
    int velocity;
    int id;
  };
  void ReadInput(int k, int id);
  void Run(const std::stop_token& stop);
  // Ends the thread and drops the pending notes; the thread is woken from
  // any wait, the design lock's included, so the caller may hold that lock.
  void StopThread();

  // Guards the queue, the stopped flag and the thread's start; the thread
  // sends outside it.
  std::mutex m_mutex;
  std::condition_variable_any m_wake;
  // By due time; equal times keep their order, so a note on goes first.
  std::multimap<Clock::time_point, Pending> m_queue;
  // Set while the component is deleted or being destroyed: no note is
  // taken.
  bool m_bStopped = false;
  // Started with the first note; started, stopped and joined by the thread
  // that sends the note or deletes the component, under m_mutex or after
  // m_bStopped is set.
  std::jthread m_thread;
  // Any thread; guarded by its own lock, taken outside m_mutex.
  kn::QueueBound m_places{kMaxPendingMessages, "note queue"};
};
