// CProgressCounter: the progress reporter of a save or an export. Component
// saves and loads advance it one step each; the user can cancel it.
#pragma once

#include <functional>

#include "platform/file.h"

class CProgressCounter {
 public:
  explicit CProgressCounter(int total = 0) : m_nTotal(total) {}

  // Advances one position, clamped to the total, and updates the progress
  // display. pumpMessages asks the display to let the window work meanwhile.
  void Step(bool pumpMessages);

  int GetPos() const { return m_nPos; }
  int GetTotal() const { return m_nTotal; }
  void SetTotal(int total) { m_nTotal = total; }
  bool IsCancelled() const { return m_bCancelled != 0; }
  void Cancel() { m_bCancelled = 1; }

  // The progress bar that shows the position (installed by the window that
  // owns the reporter); called after each step.
  std::function<void(int pos, int total, bool pumpMessages)> m_onStep;

 private:
  int m_nPos = 0;
  int m_nTotal;
  BYTE m_bCancelled = 0;
};

// Thrown by a component save or load when the progress reporter has been
// cancelled: the whole write (or read) stops there and its output is to be
// discarded, rather than leaving a stream with records missing.
class CProgressCancelledException : public CException {
 public:
  CProgressCancelledException() : CException("cancelled by the user") {}
};
