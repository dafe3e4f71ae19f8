/*
 * Drives triggers from platform timers. StartTimer enters a component in RunningList and stores
 * the platform's id; TimerProc looks that id up and calls the component's OnTimer, which sends a
 * new wave. Ordinary tickers hold no platform timer: Register puts them in their class's shared
 * list, and the master's OnTimer walks it calling OnTick. CInstRedrawLimiter uses that tick to
 * release a held trigger, while CInstFloatSmooth runs a timer of its own until its value meets the
 * target. The lists hold raw pointers, so a component has to leave them before it is destroyed.
 */
#include "prims/data/timers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "core/connectors.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/ui/wnd.h"

namespace kn::data {

namespace {

// Thread rule: user-interface thread only (see timers.h).
std::vector<CInstCustomTimer*>& RunningList() {
  static std::vector<CInstCustomTimer*> list;
  return list;
}

void Remove(std::vector<CInstCustomTimer*>& list, CInstCustomTimer* timer) {
  list.erase(std::remove(list.begin(), list.end(), timer), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// The timer base and the Timer

CInstCustomTimer::CInstCustomTimer(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDataFlow(synth, parent, symbol, x, y) {
  RegisterWithParent();
}

CInstCustomTimer::~CInstCustomTimer() {
  StopOwnTimer();
  UnregisterFromParent();
}

CString CInstCustomTimer::GetName() { return CString("Timer"); }

CString CInstCustomTimer::GetHelpText() {
  return CString(
      "General timer with a duration and start and stop triggers.\nWARNING: the system can hang if you "
      "trigger events that take significant processing time (eg. redraws) with a timer that has a very "
      "short duration");
}

const std::vector<CInstCustomTimer*>& CInstCustomTimer::RunningTimers() { return RunningList(); }

UINT_PTR CInstCustomTimer::StartTimer(int periodMs) {
  if (m_bRunning || periodMs <= 0) return 0;
  RunningList().push_back(this);
  // Set only past the check above. A running timer whose Dur turns 0 is stopped but keeps
  // m_bRestart, so the next positive Dur starts it again; a timer never started with a positive
  // period does not react to Dur that way.
  m_bRestart = 1;
  m_bRunning = 1;
  m_nTimerId = SetTimer(nullptr, 0, static_cast<UINT>(periodMs), &CInstCustomTimer::TimerProc);
  if (m_nTimerId == 0) {
    // No timer could be made (no window layer): the component stays stopped.
    m_bRunning = 0;
    Remove(RunningList(), this);
  }
  return m_nTimerId;
}

void CInstCustomTimer::StopOwnTimer() {
  if (!m_bRunning) return;
  KillTimer(nullptr, m_nTimerId);
  m_bRunning = 0;
  Remove(RunningList(), this);
  m_nTimerId = 0;
}

void CInstCustomTimer::StopTimer() { StopOwnTimer(); }

void CInstCustomTimer::RegisterWithSynth() {
  if (m_bRestart) StartTimer(m_nDuration);
}

void CInstCustomTimer::LogInactiveExpiration() {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) std::fprintf(stderr, "Error: Timer trigger when inactive\n");
}

void CInstCustomTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  for (CInstCustomTimer* timer : RunningList()) {
    if (timer->m_nTimerId != id) continue;
    if (timer->m_bRunning) {
      // The wave may start, stop or delete timers and so change RunningList; returning at once
      // keeps the loop from using an invalid iterator.
      timer->OnTimer();
      return;
    }
    break;
  }
  // A stray expiration (a timer already stopped, or a message that came in
  // late): the timer is killed, without a box.
  KillTimer(nullptr, id);
  LogInactiveExpiration();
}

void CInstCustomTimer::OnTimer() {
  if (!m_bRunning) {
    LogInactiveExpiration();
    return;
  }
  Send(NewEventId());
}

void CInstCustomTimer::ReadDuration(int id) {
  const int value = InInt(0, id);
  m_nDuration = value > 0 ? value : 0;
}

void CInstCustomTimer::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0:  // Dur
      // StartTimer refuses while a timer runs, so the old one has to go before the new period can
      // take effect.
      StopTimer();
      ReadDuration(id);
      if (m_bRestart) StartTimer(m_nDuration);
      break;
    case 1:  // Start
      StopTimer();
      ReadDuration(id);
      StartTimer(m_nDuration);
      break;
    case 2:  // Stop
      // Cleared so that neither a later Dur change nor Activate starts the timer again.
      m_bRestart = 0;
      StopTimer();
      break;
    default:
      break;
  }
}

void CInstCustomTimer::Deactivate() {
  CInst::Deactivate();
  // Stops the timer but leaves m_bRestart as it is, which lets Activate resume it.
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstCustomTimer::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}

// ---------------------------------------------------------------------------
// Tickers

CInstTickerBase::CInstTickerBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstCustomTimer(synth, parent, symbol, x, y) {}

void CInstTickerBase::Register() {
  // A master gets its m_bMaster flag after its constructor has already called Register. The null
  // synth it is made with is what stops that call; otherwise each master would make another.
  if (m_bMaster || GetSynth() == nullptr) return;
  TickerClass& c = Class();
  if (std::find(c.list.begin(), c.list.end(), this) != c.list.end()) return;
  c.list.push_back(this);
  // Cancels a deletion put off during the current tick, as the list has a member again.
  c.deleteMaster = false;
  if (c.master == nullptr) {
    c.master = MakeMaster();
    c.master->m_bMaster = true;
    c.master->StartTimer(c.periodMs);
  }
}

void CInstTickerBase::Unregister() {
  if (m_bMaster || GetSynth() == nullptr) return;
  TickerClass& c = Class();
  const auto it = std::find(c.list.begin(), c.list.end(), this);
  if (it == c.list.end()) return;
  c.list.erase(it);
  if (!c.list.empty() || c.master == nullptr) return;
  if (c.ticking > 0) {
    c.deleteMaster = true;  // the master's tick is still walking the list
    return;
  }
  // The master's destructor calls Unregister again, which returns at its m_bMaster test, and then
  // kills the platform timer.
  delete c.master;
  c.master = nullptr;
}

void CInstTickerBase::StopTimer() {
  if (m_bMaster) {
    CInstCustomTimer::StopTimer();
  } else {
    Unregister();
  }
}

void CInstTickerBase::OnTimer() {
  if (!m_bMaster || !m_bRunning) {
    LogInactiveExpiration();
    return;
  }
  TickerClass& c = Class();
  ++c.ticking;
  // A tick's wave may add or remove tickers: walk by position.
  for (std::size_t i = 0; i < c.list.size(); ++i) c.list[i]->OnTick();
  --c.ticking;
  if (c.ticking == 0 && c.deleteMaster) {
    c.deleteMaster = false;
    if (c.list.empty() && c.master == this) {
      c.master = nullptr;
      // Has to be the last act on the object; TimerProc returns straight after OnTimer and does
      // not touch it again.
      delete this;
    }
  }
}

CString CInstTickerBase::GetName() {
  switch (Class().periodMs) {
    case 10: return CString("Ticker 100");
    case 25: return CString("Ticker 40");
    default: return CString("Ticker 25");
  }
}

CString CInstTickerBase::GetHelpText() {
  const char* rate = Class().periodMs == 10 ? "100" : Class().periodMs == 25 ? "40" : "25";
  return FormatString("Sends triggers %s times per second. Use this for GUI refreshes or as part of a counter",
                      rate);
}

CInstTickerBase::TickerClass& CInstTicker100::TheClass() {
  // Also serves CInstRedrawLimiter, which derives from CInstTicker100 and so shares its list and
  // its master.
  static TickerClass c(10);
  return c;
}

CInstTickerBase::TickerClass& CInstTicker40::TheClass() {
  static TickerClass c(25);
  return c;
}

CInstTickerBase::TickerClass& CInstWTimer::TheClass() {
  static TickerClass c(40);
  return c;
}

// ---------------------------------------------------------------------------
// The redraw limiter

void CInstRedrawLimiter::L2R_TriggerId(int, int) {
  // This program is always the standalone application, where every trigger
  // goes to the limiter (a plug-in build would drop them while its editor
  // window is closed).
  Pass();
}

// Of three triggers within one tick, with m_nBusy at 0, the first is sent and sets
// m_bSentThisTick, the second and third only set m_bPending, and OnTick then sends one trigger for
// both.
void CInstRedrawLimiter::Pass() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) {
    m_bSentThisTick = 0;
    return;
  }
  if (m_bSentThisTick) {
    m_bPending = 1;
  } else {
    Send(NewEventId());
    m_bPending = 0;
  }
  // While m_nBusy is not 0 the tick is not marked as used, so the next trigger is sent at once.
  m_bSentThisTick = synth->m_nBusy == 0 ? 1 : 0;
}

void CInstRedrawLimiter::OnTick() {
  if (!m_bSentThisTick) return;
  CSynth* synth = GetSynth();
  if (synth && m_bPending) {
    if (synth->m_nBusy == 0) Send(NewEventId());
    m_bPending = 0;
  }
  m_bSentThisTick = 0;
}

CString CInstRedrawLimiter::GetName() { return CString("Redraw Limiter"); }

CString CInstRedrawLimiter::GetHelpText() {
  return CString(
      "Limits triggers to the same as the redraw rate. Note that this also means that triggers will not "
      "be sent when redraws are disabled due to the window being hidden in an exported plugin or during "
      "preset changes");
}

// ---------------------------------------------------------------------------
// The slide

void CInstFloatSmooth::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0:  // Target
      StopTimer();
      m_fTarget = InFloat(0, id);
      if (m_bInitialised) {
        OnTick();
      } else {
        // The first target is taken over without sliding, as there is no earlier value to slide
        // from.
        m_fCurrent = m_fTarget;
        m_bInitialised = 1;
        Send(id);
      }
      break;
    case 1: {  // Rate
      StopTimer();
      const int rate = InInt(1, id);
      m_nDuration = rate >= 0 ? rate : 0;
      OnTick();
      break;
    }
    case 2:  // Step
      // The timer is left alone here: a running slide uses the new step at its next expiration.
      m_fStep = InFloat(2, id);
      OnTick();
      break;
    case 3:  // Set
      // Neither sends nor starts a slide; a running one goes on from the new value.
      m_fCurrent = InFloat(3, id);
      break;
    default:
      break;
  }
}

void CInstFloatSmooth::OnTick() {
  if (m_fCurrent != m_fTarget && m_fStep != 0.0f && !m_bRunning) StartTimer(m_nDuration);
}

void CInstFloatSmooth::OnTimer() {
  if (!m_bRunning) {
    LogInactiveExpiration();
    return;
  }
  float d = std::fabs(m_fStep);
  if (m_fCurrent > m_fTarget) d = -d;
  const float next = m_fCurrent + d;
  // Ends on the target instead of passing it: 0.75 toward 1.0 with step 0.5 gives 1.25 and is set
  // to 1.0. The exact comparison below relies on this.
  if ((d > 0.0f && next > m_fTarget) || (d < 0.0f && next < m_fTarget)) {
    m_fCurrent = m_fTarget;
  } else {
    m_fCurrent = next;
  }
  // Done before Send, because the wave may bring a new target and start the timer again, which a
  // later stop would undo.
  if (m_fCurrent == m_fTarget || m_fStep == 0.0f) StopTimer();
  Send(NewEventId());
}

void CInstFloatSmooth::InitAfterLoad() {
  m_fTarget = m_fCurrent = InFloat(0, NewEventId());
  m_bInitialised = 1;
  const int rate = InInt(1, NewEventId());
  m_nDuration = rate >= 0 ? rate : 0;
  m_fStep = InFloat(2, NewEventId());
}

void CInstFloatSmooth::InLinksChanged(int) {
  if (!InLinked(0) || !InLinked(1) || !InLinked(2)) StopTimer();
}

CString CInstFloatSmooth::GetName() { return CString("Slide"); }

CString CInstFloatSmooth::GetHelpText() {
  return CString(
      "Slides from one float value to the another at a particular rate.\nUse this for animation effects or "
      "to smooth transitions between floats.\nNote that this is only accurate for rates around 15ms or "
      "above");
}

}  // namespace kn::data
