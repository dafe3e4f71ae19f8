// A key pressed and released on a window as the window system delivers it.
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

}  // namespace kn::test
