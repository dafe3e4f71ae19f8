// The components that make time pass: the Timer (327), the three tickers
// that fire 100, 40 and 25 times a second (460, 459, 181), the Redraw
// Limiter (478), which lets at most one trigger through per 10 ms tick, and
// the Slide (328), which moves a float toward a target one step per period.
//
// All run on window-less timers of the window layer with one shared timer
// procedure, which finds the component through the process-wide list of
// running timers; every expiration starts a new trigger wave with a new id.
// One platform timer (the class's master ticker) serves all tickers of a
// class. An expiration that belongs to no running component kills its
// timer and is logged once; it never shows a box (a box's modal loop would
// deliver the same expiration again).
//
// Thread rule: everything here, the running-timer list and the ticker lists
// included, is touched on the user-interface thread only (the timers run
// from its message loop); nothing is locked.
#pragma once

#include <vector>

#include "platform/ui/wintypes.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// The Timer (327) and the base of every timer component.
class CInstCustomTimer : public CInstDataFlow {
 public:
  CInstCustomTimer(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstCustomTimer() override;

  CString GetName() override;
  CString GetHelpText() override;

  // Starts the periodic timer; nothing (0) when it runs already or the
  // period is 0 or less. Answers the platform's timer id.
  UINT_PTR StartTimer(int periodMs);
  // Kills the timer and leaves the running-timer list.
  virtual void StopTimer();
  // One expiration of the component's timer.
  virtual void OnTimer();
  // The shared timer procedure of every timer component.
  static void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  // The components whose timers run now, in the order they started.
  static const std::vector<CInstCustomTimer*>& RunningTimers();

  void L2R_TriggerId(int id, int k) override;
  bool IsTimer() override { return true; }
  bool TriggerOnConnect(int) override { return false; }
  void UnregisterFromSynth() override { StopTimer(); }
  // Put back (an undo of its delete or of its module's): runs again when it
  // ran as it was taken out, with the period it had.
  void RegisterWithSynth() override;
  void Deactivate() override;
  void Activate() override;

  int m_nDuration = 0;      // ms, never negative
  UINT_PTR m_nTimerId = 0;  // the platform's id while running
  BYTE m_bRunning = 0;
  BYTE m_bRestart = 0;      // set by a start, cleared by Stop

 protected:
  // Reads the Dur input with the id: the value when positive, else 0.
  void ReadDuration(int id);
  // Logs once per process that an expiration reached a stopped timer.
  static void LogInactiveExpiration();
  // Stops without the virtual dispatch (destructors).
  void StopOwnTimer();
};

// The tickers: every component of a class is in the class's list, and the
// class's master ticker (a component of the class without parent or engine,
// alive while the list is not empty) owns the class's only platform timer
// and ticks them all in list order.
class CInstTickerBase : public CInstCustomTimer {
 public:
  struct TickerClass {
    explicit TickerClass(int period) : periodMs(period) {}
    int periodMs;
    std::vector<CInstTickerBase*> list;
    CInstTickerBase* master = nullptr;
    int ticking = 0;             // ticks walking the list (a modal box nests them)
    bool deleteMaster = false;   // the list emptied during that walk
  };

  CInstTickerBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  // Every tick: a trigger with a new id out of output 0.
  virtual void OnTick() { Send(NewEventId()); }

  void L2R_TriggerId(int, int) override {}
  void StopTimer() override;
  void OnTimer() override;
  void RegisterWithSynth() override { Register(); }
  CString GetName() override;
  CString GetHelpText() override;

  bool m_bMaster = false;

 protected:
  // Registration in the class's list (once), making the master when needed.
  void Register();
  // Leaves the list; the last one out deletes the master.
  void Unregister();
  virtual TickerClass& Class() = 0;
  virtual CInstTickerBase* MakeMaster() = 0;
};

template <class Derived>
class CInstTickerOf : public CInstTickerBase {
 public:
  CInstTickerOf(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstTickerBase(synth, parent, symbol, x, y) {
    Register();
  }
  ~CInstTickerOf() override { Unregister(); }

 protected:
  TickerClass& Class() override { return Derived::TheClass(); }
  CInstTickerBase* MakeMaster() override { return new Derived(nullptr, nullptr, m_pSymbol, 0, 0); }
};

// Ticker 100 (460), every 10 ms.
class CInstTicker100 : public CInstTickerOf<CInstTicker100> {
 public:
  using CInstTickerOf::CInstTickerOf;
  static TickerClass& TheClass();
};

// Ticker 40 (459), every 25 ms.
class CInstTicker40 final : public CInstTickerOf<CInstTicker40> {
 public:
  using CInstTickerOf::CInstTickerOf;
  static TickerClass& TheClass();
};

// Ticker 25 (181), every 40 ms.
class CInstWTimer final : public CInstTickerOf<CInstWTimer> {
 public:
  using CInstTickerOf::CInstTickerOf;
  static TickerClass& TheClass();
};

// The Redraw Limiter (478), ticked with the Ticker 100 components: the
// first trigger of a tick passes at once, the others of that tick fold into
// one trigger sent at the next tick.
class CInstRedrawLimiter final : public CInstTicker100 {
 public:
  using CInstTicker100::CInstTicker100;

  void L2R_TriggerId(int id, int k) override;
  void OnTick() override;
  // Lets the trigger through or holds it back.
  void Pass();
  CString GetName() override;
  CString GetHelpText() override;

  BYTE m_bSentThisTick = 0;
  BYTE m_bPending = 0;
};

// The Slide (328): inputs 0 Target, 1 Rate (ms a step), 2 Step, 3 Set.
class CInstFloatSmooth final : public CInstCustomTimer {
 public:
  using CInstCustomTimer::CInstCustomTimer;

  void L2R_TriggerId(int id, int k) override;
  void OnTimer() override;
  // Resumes the slide when the value is away from the target.
  void OnTick();
  float R2L_GetFloat(int, int) override { return m_fCurrent; }
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  bool TriggerOnConnect(int) override { return true; }
  CString GetName() override;
  CString GetHelpText() override;

  BYTE m_bInitialised = 0;
  float m_fCurrent = 0.0f;
  float m_fTarget = 0.0f;
  float m_fStep = 0.0f;
};

}  // namespace kn::data
