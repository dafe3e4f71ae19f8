// CKNToolTipCtrl: the program's own tooltip, a small popup owned by a window.
// The owner sets a text and the rectangle of its client area where the text
// applies and relays its mouse messages; once the pointer has rested inside
// the rectangle for the initial delay, a light box shows the text below and
// right of the pointer (the first line bold when there are several) until
// the auto-pop time, a button press or a pointer movement. From the third tip
// in a row, tips show after only 100 ms, until no tip has shown for the
// initial delay plus a second.
//
// Timer ids: 1 the show delay, 2 the auto-pop, 3 the end of quick showing.
// Just before a tip shows the owner gets WM_NOTIFY with control id 999 and
// code 1 from this window.
//
// Fields: user-interface thread only.
#pragma once

#include <vector>

#include "platform/ui/wnd.h"

class CKNToolTipCtrl : public CWnd {
 public:
  static constexpr UINT_PTR kShowTimer = 1;
  static constexpr UINT_PTR kAutoPopTimer = 2;
  static constexpr UINT_PTR kResetTimer = 3;
  static constexpr UINT kNotifyId = 999;
  static constexpr UINT kNotifyShowing = 1;
  static constexpr int kQuickDelay = 100;

  CKNToolTipCtrl();
  ~CKNToolTipCtrl() override;

  // Creates the hidden popup owned by the owner; false for a null owner or
  // when creation failed.
  bool Create(CWnd* owner);
  // false hides a tip and stops its timers; true lets the next pointer
  // movement inside the tool rectangle start the show delay.
  void SetVisible(bool visible);
  // A message of the owner: movements start, restart or end a tip, button
  // presses hide it; others are ignored.
  void RelayEvent(const MSG* msg);
  // m_lines from m_sText, split at line breaks (no empty last line).
  void SplitLines();
  // Hides the tip and starts the end of quick showing.
  void Pop();
  // (0, 0, width, height) of the box for the current lines.
  CRect CalcSize() const;

  bool m_bActive = false;
  UINT_PTR m_nTimer = 0;       // kShowTimer or kAutoPopTimer while running, else 0
  UINT_PTR m_nResetTimer = 0;  // kResetTimer while running, else 0
  int m_nInitialDelay = 1000;  // ms
  int m_nAutoPop = 3000;       // ms
  CRect m_rcTool;              // owner client pixels; no tip while empty
  CString m_sText;
  CPoint m_ptCursor;           // screen pixels, where the show delay last started
  CWnd* m_pOwner = nullptr;
  std::vector<CString> m_lines;
  int m_nLineWidth = 200;      // layout width of every line after the first
  CString m_sClassName;
  bool m_bQuickShow = false;
  short m_nShowCount = 0;      // tips shown since the last reset

 protected:
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void OnRelayedMouseMove();
  void ShowTip();
};
