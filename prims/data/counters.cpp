/*
 * Turns incoming triggers into integer state and outgoing triggers. ConnIndex reduces the
 * connector number k to an input index, and the handler for that input reads its parameters,
 * updates its fields and sends. The two counters and the loop set m_nValue before they send, so a
 * receiver that asks back during the send gets the new number. The range counter and the divider
 * keep copies of their parameters, which InitAfterLoad reads again after loading.
 */
#include "prims/data/counters.h"

#include <algorithm>
#include <climits>

#include "core/link.h"
#include "core/link_guard.h"
#include "prims/data/int_arith.h"

namespace kn::data {

// --- Counter ---------------------------------------------------------------------

void CInstCounter::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    // Testing for INT_MAX before adding avoids signed overflow, which is undefined.
    case 0: m_nValue = m_nValue == INT_MAX ? 0 : m_nValue + 1; break;
    case 1: m_nValue = 0; break;
    default: return;
  }
  Send(id);
}

void CInstCounter::SaveData(CArchive& ar) { ar << static_cast<LONG>(m_nValue); }

void CInstCounter::LoadData(CArchive& ar, short version) {
  // Data below version 75 holds no count, so nothing may be taken from the archive; the field
  // keeps its value.
  if (version < 75) return;
  LONG v = 0;
  ar >> v;
  m_nValue = v;
}

// --- Counter Advanced ----------------------------------------------------------------

int CInstCounterUpDown::Clamp(int x) const {
  // With min 10 and max 5, x = 7 is raised to 10 and then answered as 5.
  const int low = std::max(x, m_nMin);
  return low >= m_nMax ? m_nMax : low;
}

int CInstCounterUpDown::ReadMax() { return InLinked(2) ? InInt(2, NewEventId()) : kUnlinkedMax; }

int CInstCounterUpDown::ReadStart() { return InLinked(5) ? InInt(5, NewEventId()) : m_nMin; }

// The lambdas move the value and report whether it is at the limit; comparing the old value v as
// well makes "Reached" fire on arrival, not while resting there. Type 2 turns round at a limit:
// with range 0 to 2 it gives 0, 1, 2, 1, 0, 1.
void CInstCounterUpDown::Step() {
  const int v = m_nValue;
  auto countUp = [&] {
    m_nValue = std::min(WrapAdd(v, 1), m_nMax);
    return m_nValue == m_nMax;
  };
  auto countDown = [&] {
    m_nValue = std::max(WrapSub(v, 1), m_nMin);
    return m_nValue == m_nMin;
  };
  switch (m_nType) {
    case 0:
      if (countUp() && v != m_nMax) SendReached(1);
      break;
    case 1:
      if (countDown() && v != m_nMin) SendReached(2);
      break;
    case 2:
      if (m_bUp) {
        if (countUp()) {
          m_bUp = false;
          if (v != m_nMax) SendReached(1);
        }
      } else if (countDown()) {
        m_bUp = true;
        if (v != m_nMin) SendReached(2);
      }
      break;
    default:
      break;
  }
  // The lambdas check just the limit they move towards. A loaded value of 3 with min 10 counts up
  // to 4 and is lifted to 10 here.
  m_nValue = std::max(std::min(m_nValue, m_nMax), m_nMin);
}

void CInstCounterUpDown::L2R_TriggerId(int id, int k) {
  const int v = m_nValue;
  switch (kn::ConnIndex(k)) {
    case 0:
      Step();
      break;
    case 1:
      m_nValue = m_nStart;
      if (m_nValue != v) {
        if (m_nValue == m_nMin) {
          SendReached(2);
        } else if (m_nValue == m_nMax) {
          SendReached(1);
        }
      }
      if (m_nType == 2) m_bUp = true;
      break;
    case 2:
      // The limit is stored first because Clamp uses it, and an unlinked Start reads as m_nMin.
      m_nMax = ReadMax();
      m_nStart = ReadStart();
      m_nValue = Clamp(m_nValue);
      m_nStart = Clamp(m_nStart);
      break;
    case 3:
      m_nMin = InInt(3, NewEventId());
      m_nStart = ReadStart();
      m_nValue = Clamp(m_nValue);
      m_nStart = Clamp(m_nStart);
      break;
    case 4:
      m_nType = InInt(4, NewEventId());
      return;
    case 5:
      m_nStart = Clamp(ReadStart());
      return;
    default:
      return;
  }
  // Unlike the plain counter, this one stays silent when the value did not move. A "Reached"
  // trigger goes out before this one.
  if (m_nValue != v) Send(id);
}

void CInstCounterUpDown::InLinksChanged(int k) {
  const int index = kn::ConnIndex(k);
  if (index >= 2 && index <= 5) L2R_TriggerId(NewEventId(), index);
}

void CInstCounterUpDown::InitAfterLoad() {
  // The parameters read as at run time, so an unlinked Max is the same
  // 2147483646 after loading as after any change; the loaded value stays.
  m_nMax = ReadMax();
  m_nMin = InInt(3, NewEventId());
  m_nType = InInt(4, NewEventId());
  // Start is read after m_nMin, its value when unlinked.
  m_nStart = std::min(std::max(ReadStart(), m_nMin), m_nMax);
}

void CInstCounterUpDown::SaveData(CArchive& ar) {
  ar << static_cast<LONG>(m_nValue) << static_cast<BYTE>(m_bUp ? 1 : 0);
}

void CInstCounterUpDown::LoadData(CArchive& ar, short) {
  LONG v = 0;
  BYTE up = 0;
  ar >> v >> up;
  m_nValue = v;
  m_bUp = up != 0;
}

// --- Int Loop ----------------------------------------------------------------------

void CInstIntLoop::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 2) return;
  CInstInput* start = InputAt(2);
  // A trigger that comes back during the burst starts nothing; the links that carried this id are
  // flagged instead.
  if (m_bRunning) {
    for (int i = 0; i < start->GetLinkCount(); ++i) {
      CLink* link = start->GetLink(i);
      if (link->m_nLastTriggerId == id) link->SetLoopFlag(true);
    }
    return;
  }
  m_bRunning = true;
  m_bNoLimit = InBool(3, id);
  const int n = InInt(0, NewEventId());
  const int first = InInt(1, NewEventId());
  const int end = WrapAdd(first, n);
  const int limit = m_bNoLimit ? kNoLimitSteps : kStepLimit;
  int steps = 0;
  // First 2 and N 3 give 2, 3, 4, and m_nValue stays 4 afterwards. With N zero or negative no step
  // runs, yet Finished is still sent.
  for (int value = first; value < end && steps < limit; ++value, ++steps) {
    m_nValue = value;
    {
      // The burst is bounded by the step limit: each step spends a budget
      // of its own, not the trigger's.
      const kn::OwnOutsideEvent step(this);
      Send(NewEventId(), 0);
      Send(NewEventId(), 1);
    }
    if (kn::LinkPropagationCut()) break;
  }
  // m_bRunning is cleared after this send, so Finished wired back to Start is treated as a loop
  // and does not start a new burst.
  Send(NewEventId(), 2);
  m_bRunning = false;
}

// --- Int Transition ------------------------------------------------------------------

void CInstIntTransition::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0) return;
  const int from = InInt(1, NewEventId());
  const int to = InInt(2, NewEventId());
  const int value = InInt(0, NewEventId());
  // From 1 and To 3 match the readings 1, 3 but not 1, 2, 3, because just the previous reading is
  // remembered.
  if (from == m_nPrev && to == value) Send(id);
  m_nPrev = value;
}

// --- Trigger Div ---------------------------------------------------------------------

void CInstTriggerDiv::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 0:
      m_nCount = WrapAdd(m_nCount, 1);
      // Divisor 3 passes triggers 3, 6 and 9; a divisor of 1 or less passes each one. The count
      // restarts before the send, so a trigger fed back counts from zero.
      if (m_nCount >= m_nDivisor) {
        m_nCount = 0;
        Send(id);
      }
      return;
    case 1:
      m_nDivisor = InInt(1, NewEventId());
      m_nCount = 0;
      return;
    default:
      return;
  }
}

void CInstTriggerDiv::InitAfterLoad() {
  m_nDivisor = InInt(1, NewEventId());
  m_nCount = 0;
}

}  // namespace kn::data
