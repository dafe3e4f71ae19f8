// Helpers of the window-layer tests.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "platform/ui/wnd.h"

namespace kn::test {

// Runs the event loop until done() or the time is up; answers done().
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

inline void PumpFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs act once, from the event loop, on the first visible window of type T
// (a modal one or one of no window) that shows while this object lives.
template <class T>
class WhenShown {
 public:
  explicit WhenShown(std::function<void(T*)> act) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* shown = qobject_cast<T*>(w);
        if (shown == nullptr || !shown->isVisible()) continue;
        m_timer.stop();
        act(shown);
        return;
      }
    });
    m_timer.start(5);
  }

 private:
  QTimer m_timer;
};

}  // namespace kn::test
