// The event gate: what the window layer holds around every event it
// dispatches on the user-interface thread, so that the thread reads and
// writes what other threads share with it only while it holds their lock.
//
// The window layer knows no lock of the layers above it: the layer that owns
// one installs a gate at start, and the window layer passes through it for
// each toolkit event of a window (a paint, the mouse, a key, a command, the
// focus, a close), each posted message and posted function, each timer,
// each menu's update before it opens, the idle work, every paint into a
// window's back buffer (also one asked for outside the loop), and the
// application's start-up. Events that nest (a paint asked for inside a
// click) pass through it again, which a re-entrant gate takes as one more
// hold.
//
// A modal loop (a message box, a dialog, a chooser, a context menu) lets go
// of the gate while it runs when the gate's own holds are the only ones the
// thread has, and takes it again when it ends: the events inside the loop
// pass through the gate one by one, so a box left open keeps no other thread
// waiting. A hold that the code around the loop took itself is kept, and the
// gate's holds with it.
//
// A thread that holds the gate and waits for a call to run on the
// user-interface thread (a message sent across threads, a timer set from
// another thread) is served while the user-interface thread waits for the
// gate, and the call runs on behalf of the waiting caller, without the gate:
// the caller's hold covers it.
#pragma once

#include <stop_token>

namespace kn {

class EventGate {
 public:
  virtual ~EventGate() = default;
  // Takes the gate for the calling thread, waiting as long as it takes
  // unless `wake` is requested first; true when taken. Re-entrant.
  virtual bool Enter(const std::stop_token& wake) = 0;
  // Lets go of one hold.
  virtual void Leave() = 0;
  // True when the calling thread holds the gate, by whatever hold.
  virtual bool HeldHere() const = 0;
};

// Installs the gate (null: none) and answers the one before. Called at
// start, before events flow.
EventGate* SetEventGate(EventGate* gate);

// The gate for one event, on the user-interface thread; nothing when no
// gate is installed.
class GatedEvent {
 public:
  GatedEvent();
  ~GatedEvent();
  GatedEvent(const GatedEvent&) = delete;
  GatedEvent& operator=(const GatedEvent&) = delete;

 private:
  EventGate* m_pGate;
};

}  // namespace kn
