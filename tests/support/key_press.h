// Keys pressed and released on a window as the window system delivers them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

#include "platform/ui/wnd.h"

namespace kn::test {

// Sends the press, then the release unless the press closed the window or
// destroyed its object.
inline void PressKey(CWnd* wnd, int qtKey, unsigned xKeycode, const char* text,
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
  std::weak_ptr<int> life = wnd->LifeToken();
  QKeyEvent down(QEvent::KeyPress, qtKey, mods, xKeycode, 0, 0, text);
  QApplication::sendEvent(wnd->GetQWidget(), &down);
  if (life.expired() || wnd->GetSafeHwnd() == nullptr) return;
  QKeyEvent up(QEvent::KeyRelease, qtKey, mods, xKeycode, 0, 0, text);
  QApplication::sendEvent(wnd->GetQWidget(), &up);
}

// Lower-case letters and digits, one key each.
inline void TypeKeys(CWnd* wnd, const char* text) {
  for (const char* p = text; *p; ++p) {
    const char one[2] = {*p, 0};
    const int key = (*p >= '0' && *p <= '9') ? Qt::Key_0 + (*p - '0') : Qt::Key_A + (*p - 'a');
    PressKey(wnd, key, 0, one);
  }
}

inline void PressEnter(CWnd* wnd) { PressKey(wnd, Qt::Key_Return, 36, "\r"); }
inline void PressTab(CWnd* wnd) { PressKey(wnd, Qt::Key_Tab, 23, "\t"); }
inline void PressShiftTab(CWnd* wnd) { PressKey(wnd, Qt::Key_Backtab, 23, "\t", Qt::ShiftModifier); }
inline void PressEscape(CWnd* wnd) { PressKey(wnd, Qt::Key_Escape, 9, "\x1b"); }

}  // namespace kn::test
