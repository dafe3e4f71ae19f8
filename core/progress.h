// CProgressCounter: the progress reporter of a save or an export. While it
// is registered with an engine (Init to Detach), every component save and
// load of that engine advances it one step; the user can cancel it, and a
// cancelled counter stops the write or read.
#pragma once

#include <functional>

#include "platform/file.h"

class CSynth;

// User-interface thread only.
class CProgressCounter {
 public:
  explicit CProgressCounter(int total = 0) : m_nTotal(total) {}
  // Unregisters from its engine: a counter never outlives its registration.
  ~CProgressCounter() { Detach(); }
  CProgressCounter(const CProgressCounter&) = delete;
  CProgressCounter& operator=(const CProgressCounter&) = delete;

  // total above 0, else the modules and primitives of the engine's tree
  // (inside control modules too); position 0, every step shown, no bar, not
  // cancelled; registers with the engine (one counter per engine).
  void Init(CSynth* synth, int total);
  // Unregisters from the engine, when it is the one registered.
  void Detach();
  // Advances one position, clamped to the total. With pumpMessages the pump
  // runs first (the progress display paints and its Cancel works). The bar
  // follows every granularity steps and over the last ones; with
  // granularity 0 at every step.
  void Step(bool pumpMessages);
  // Position = total, shown.
  void Finish();
  // The bar that shows the position: told the range (0 to total) and the
  // position 0 at once, then each update.
  void AttachBar(std::function<void(int pos, int total)> bar);

  int GetPos() const { return m_nPos; }
  int GetTotal() const { return m_nTotal; }
  void SetTotal(int total) { m_nTotal = total; }
  void SetGranularity(int steps) { m_nGranularity = steps; }
  bool IsCancelled() const { return m_bCancelled != 0; }
  void Cancel() { m_bCancelled = 1; }

  // The message pump run by a pumping step (installed by the window that
  // shows the progress).
  std::function<void()> m_pump;
  // Called after each step with the position, the total and whether the
  // step pumped.
  std::function<void(int pos, int total, bool pumpMessages)> m_onStep;

 private:
  void ShowPos();

  CSynth* m_pSynth = nullptr;
  int m_nPos = 0;
  int m_nTotal;
  int m_nGranularity = 0;
  BYTE m_bCancelled = 0;
  std::function<void(int pos, int total)> m_bar;
};

// Thrown by a component save or load when the progress reporter has been
// cancelled: the whole write (or read) stops there and its output is to be
// discarded, rather than leaving a stream with records missing.
class CProgressCancelledException : public CException {
 public:
  CProgressCancelledException() : CException("cancelled by the user") {}
};
