// Repaints asked for on threads other than the user-interface thread (a MIDI
// input's worker, a Note Event's thread, a plug-in host's thread), merged
// until that thread paints them.
//
// Such a thread may ask at any rate: a Note Event fed by its own output asks
// for a repaint of the display it feeds with every note, tens of thousands
// of times a second. Were each request a task of its own, the window's queue
// would grow faster than the window paints, and the window would take
// nothing else (a close request, a click) behind them. Here a component, or
// a window as a whole, has at most one repaint waiting: a request for what
// already waits joins it (the areas asked for are joined, the navigator
// flag kept, a repaint of the whole component or window covers any area of
// it). The waiting repaints go to the user-interface thread as one task,
// which paints them at most once a display frame, whatever the rate of the
// requests: the next task waits for the frame after the last one painted.
//
// Requests made on the user-interface thread itself are painted at once by
// their caller, as before; they never come here.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/geometry.h"

class CInst;
class CSynth;

namespace kn {

// One repaint of an engine's window.
struct RepaintRequest {
  CSynth* engine = nullptr;
  // The component repainted, or null: the whole window.
  CInst* inst = nullptr;
  // The area in window pixels, else the component's whole area.
  bool hasRect = false;
  CRect rect;
  // The navigator bar follows the repaint.
  bool navigator = false;
  // Only while the component's module is the shown one (asked through
  // RepaintIfShown, whose question the user-interface thread answers).
  bool ifShown = false;
  // Instead of a repaint of the window: the component is asked again on
  // the user-interface thread (R2L_Invalidate), where it does what its
  // repaint takes (a panel root renders its picture there, then asks the
  // window). Waits apart from the component's plain repaints.
  bool again = false;
};

class RepaintMerge {
 public:
  // Paints one merged request on the user-interface thread; it checks there
  // that the engine and the component still exist.
  using Paint = void (*)(const RepaintRequest&);

  explicit RepaintMerge(Paint paint) : m_paint(paint) {}
  RepaintMerge(const RepaintMerge&) = delete;
  RepaintMerge& operator=(const RepaintMerge&) = delete;

  // Any thread. Joins the request to the one waiting for the same component
  // of the same engine, or makes it wait; the first request after a paint
  // hands one task to the user-interface thread. False when no task could be
  // handed over (no window layer): the request is then dropped.
  bool Ask(const RepaintRequest& request);
  // Drops the requests of the engine (it closes). Any thread.
  void Forget(const CSynth* engine);

  // Requests waiting now, and the tasks handed to the user-interface thread
  // so far. Any thread.
  std::size_t Waiting() const;
  long long TasksHandedOver() const;

  // The display frame: the shortest time between two paints of the waiting
  // requests.
  static std::chrono::nanoseconds DisplayFrame();

 private:
  // Hands the step to the user-interface thread as a task; false when it
  // could not.
  bool HandOver(void (RepaintMerge::*step)());
  // User-interface thread: paints at once, or at the next frame.
  void OnTask();
  void PaintWaiting();

  const Paint m_paint;
  // Guards the fields below it; a leaf lock (nothing is called while it is
  // held).
  mutable std::mutex m_mutex;
  std::vector<RepaintRequest> m_waiting;
  // A task is handed over and has not yet taken the waiting requests.
  bool m_bHandedOver = false;
  long long m_nTasks = 0;
  // When the waiting requests were last painted; the user-interface
  // thread's.
  std::chrono::steady_clock::time_point m_lastPaint{};
};

// The repaints asked for on the engines' other threads, merged; made on
// first use and kept for the process (a task handed over may still run as
// the process ends). Defined with the engine (core/synth.cpp).
RepaintMerge& OtherThreadRepaints();

}  // namespace kn
