// Helpers of the window-layer tests.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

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

}  // namespace kn::test
