// Stateful integer primitives driven by triggers: the counter, the advanced
// counter, the integer loop, the transition detector and the trigger
// divider. They keep state, test no trigger for a repeated id, and send
// triggers only when their state says so.
//
// Fields: written and read only by the thread that delivers the component's
// triggers and requests, unguarded (see event_rate.h).
#pragma once

#include "prims/data/event_rate.h"

namespace kn::data {

// Steps up by one at input 0 (past 2147483647 it becomes 0), resets to 0 at
// input 1, and sends the trigger's id on every trigger. Stores its value
// from file version 75.
class CInstCounter final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int, int) override { return m_nValue; }
  bool TriggerOnConnect(int) override { return false; }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  int m_nValue = 0;
};

// A counter with range, start position and direction (0 up, 1 down, 2 up
// and down). Inputs: 0 Step, 1 Reset, 2 Max, 3 Min, 4 Type, 5 Start;
// outputs: 0 the value, 1 "Reached Max", 2 "Reached Min". Stores its value
// and direction.
class CInstCounterUpDown final : public CInstDataFlow {
 public:
  // An unlinked Max input reads as this.
  static constexpr int kUnlinkedMax = 2147483646;

  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int, int) override { return m_nValue; }
  bool TriggerOnConnect(int) override { return false; }
  void InLinksChanged(int k) override;
  void InitAfterLoad() override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  int m_nValue = 0;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nType = 0;
  bool m_bUp = true;
  int m_nStart = 0;

 private:
  // max(x, min), but max when that reaches max (so max wins over min).
  int Clamp(int x) const;
  int ReadMax();
  int ReadStart();
  void Step();
  void SendReached(int out) { Send(NewEventId(), out); }
};

// Sends a burst of steps at its Start input: for value = First, First + 1,
// ... below First + N, the value trigger and the Step trigger, each with a
// new id; then Finished. At most kStepLimit steps, or kNoLimitSteps with
// "NoLim". Start arriving from inside the burst marks its link as a loop.
class CInstIntLoop final : public CInstDataFlow {
 public:
  static constexpr int kStepLimit = 1000;
  // The bound of a burst with "NoLim" set: the whole burst runs inside one
  // trigger on the thread that sent it, so it must end.
  static constexpr int kNoLimitSteps = 1 << 20;

  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int, int) override { return m_nValue; }

  int m_nValue = 0;
  bool m_bRunning = false;
  bool m_bNoLimit = false;
};

// Sends the trigger's id when the value at input 0 moves from From to To
// between two triggers.
class CInstIntTransition final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override { m_nPrev = InInt(0, NewEventId()); }

  int m_nPrev = -1;
};

// Passes every m_nDivisor-th trigger of input 0; a trigger at input 1 reads
// the divisor and restarts the count.
class CInstTriggerDiv final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  void InitAfterLoad() override;

  int m_nDivisor = 1;
  int m_nCount = 0;
};

}  // namespace kn::data
