// The design lock: the one rule for every thread that enters a design.
//
// Threads send into the components of a design: each open MIDI input
// device's worker (devices/midi_devices.h), a Note Event's thread
// (prims/host/note_event.h), in an exported plug-in the host's threads
// (program/vst_plugin_design.h), and the user-interface thread. Each takes
// the design lock once for every message, note or event it handles, and
// reads or writes what another of them can write only while it holds it.
// The user-interface thread holds it for each event its window layer
// dispatches (a paint, the mouse, a key, a command, a timer, posted work,
// a menu's update, the start-up; schematic/design_gate.h installs the
// gate, platform/ui/event_gate.h says where it is passed), so a paint, the
// requests it makes, a save, copy or export of a module's record, and a
// preset stored or recalled read what a sending thread wrote whole. A
// modal loop lets go of the event's hold while it runs (a box left open
// keeps nobody waiting) unless the code around it holds the lock itself.
// Everything that changes what a sending thread walks holds the lock for
// the whole change: every edit (and its undo), a delete, a load, a relink
// or recompile, the MIDI registrations, and the close of an engine. So a
// sending thread never meets a change half done, and a change never frees
// what a sending thread is walking.
//
// - One lock for the process, re-entrant on its thread: a delivery may lead
//   to a change (a MIDI message that reaches a selector changes its
//   registration), and an edit may send.
// - The audio lock brings it along: any thread but an audio thread takes the
//   design lock before the audio lock (LockAudio, core/audio_lock.h), so
//   every change that the audio thread must not see half done is one that a
//   sending thread does not see either. Below that, every change of a
//   child or link list takes the design lock itself.
// - Lock order: the design lock first, then the ASIO gate, then the audio
//   lock. A thread that holds the audio lock or the gate never takes the
//   design lock; debug builds abort when one does. The audio threads never
//   take it, so the sound never waits for a sending thread; but for an
//   exported plug-in's block, which is the host's MIDI sender too: it takes
//   the design lock before it runs its frames as an audio block, and waits
//   in turn (program/vst_plugin_design.h).
// - A change waiting for the lock goes before the sending threads: a thread
//   that sends without pause lets a change (a close) in at its next message.
// - Fair to a waiting thread: a release while threads wait hands the lock to
//   the next in turn (changes first, each kind in the order it came), and a
//   thread that asks while others wait joins the queue. So a thread that
//   takes the lock back to back never takes it again ahead of one that
//   waits: a waiter waits for the hold in hand and the changes queued ahead
//   of it, never for a run of holds. Uncontended, a take and a release are
//   one atomic exchange each.
// - A sending thread waits for the lock against its stop token (DesignEntry):
//   stopping the thread (deleting its component, closing its device or the
//   engine) wakes it and it sends nothing more. So a change that holds the
//   lock may stop and join a sending thread: the thread never waits for the
//   lock without also waiting for its stop.
// - Nothing is lost: a message that arrives during a change waits in its
//   thread's queue and is delivered after the change, in order.
// - A thread that holds the lock may wait for a call to run on the
//   user-interface thread (a message sent across threads, a timer set from
//   it): the user-interface thread runs it while it waits for the lock
//   itself, under the caller's hold, so neither waits for the other.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace kn {

// The lock itself. Shared by every thread; its fields' rules are in the
// source.
class DesignMutex {
 public:
  DesignMutex() = default;
  DesignMutex(const DesignMutex&) = delete;
  DesignMutex& operator=(const DesignMutex&) = delete;

  // Waits as long as it takes (a change).
  void lock();
  // Waits until the lock is free or `stop` is requested (a sending thread);
  // true when the lock was taken.
  bool LockUnless(const std::stop_token& stop);
  void unlock();
  // True when the calling thread holds the lock.
  bool HeldHere() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

 private:
  // A thread waiting for the lock, in the queue of m_pFirst (the waiting
  // thread's own, on its stack; the queue's links and grant under
  // m_waitMutex).
  struct Waiter;
  // The lock is free and now taken by the calling thread.
  bool TryTake();
  // Takes the outermost hold: the lock-order check, then the owner.
  void Own();
  // Queues the calling thread and waits until the lock is handed to it
  // (true) or `stop` is requested (false; null: no stop).
  bool Wait(Waiter& me, const std::stop_token* stop);
  // Hands the taken lock to the first waiting change, else the first
  // waiting sender; under m_waitMutex, with a waiter queued.
  void HandOn();
  // Whether the lock is held or handed to a waiter: set by the thread that
  // takes it (the outermost hold) or by the release that hands it on,
  // cleared by a release that finds no thread waiting. Taken and released
  // with a sequentially consistent exchange, so that a release and a
  // waiter's count below never miss each other.
  std::atomic<bool> m_bTaken{false};
  // The holding thread, or none: written by the holder only, so a thread
  // reads its own id there only while it holds the lock.
  std::atomic<std::thread::id> m_owner{};
  // Holds of the holder, the outermost included; the holder's own.
  int m_nDepth = 0;
  // Threads queued for the lock: changed under m_waitMutex with the queue,
  // read without it by the takes and the release that wait for no one.
  std::atomic<int> m_nWaiting{0};
  // The queue, in the order the threads came: a release hands the lock to
  // the first change in it, else to the first sender, and wakes them all
  // through m_released (each looks at its own grant). Under m_waitMutex.
  Waiter* m_pFirst = nullptr;
  std::mutex m_waitMutex;
  std::condition_variable_any m_released;
};

// The process's design lock.
DesignMutex& TheDesignMutex();

// True when the calling thread holds the design lock.
inline bool DesignLockHeld() { return TheDesignMutex().HeldHere(); }

// The design lock for a scope: a change.
class DesignLock {
 public:
  DesignLock() { TheDesignMutex().lock(); }
  ~DesignLock() { TheDesignMutex().unlock(); }
  DesignLock(const DesignLock&) = delete;
  DesignLock& operator=(const DesignLock&) = delete;
};

// A sending thread's entry into the design for one message: holds the
// design lock for the scope unless the thread was stopped while it waited
// (then it holds nothing and converts to false, and the thread sends
// nothing).
class DesignEntry {
 public:
  explicit DesignEntry(const std::stop_token& stop) : m_bHeld(TheDesignMutex().LockUnless(stop)) {}
  ~DesignEntry() {
    if (m_bHeld) TheDesignMutex().unlock();
  }
  DesignEntry(const DesignEntry&) = delete;
  DesignEntry& operator=(const DesignEntry&) = delete;
  explicit operator bool() const { return m_bHeld; }

 private:
  bool m_bHeld;
};

}  // namespace kn
