#include "core/repaint_merge.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ui_services.h"

namespace kn {

namespace {

bool SameTarget(const RepaintRequest& a, const RepaintRequest& b) {
  return a.engine == b.engine && a.inst == b.inst && a.again == b.again;
}

// The waiting request takes the new one in: the union of what both repaint.
void Join(RepaintRequest& waiting, const RepaintRequest& more) {
  if (waiting.hasRect && more.hasRect) {
    CRect both;
    both.UnionRect(waiting.rect, more.rect);
    waiting.rect = both;
  } else {
    waiting.hasRect = false;
  }
  waiting.navigator = waiting.navigator || more.navigator;
  waiting.ifShown = waiting.ifShown && more.ifShown;
}

}  // namespace

bool RepaintMerge::Ask(const RepaintRequest& request) {
  {
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [&](const RepaintRequest& r) { return SameTarget(r, request); });
    if (found != m_waiting.end()) {
      Join(*found, request);
    } else {
      m_waiting.push_back(request);
    }
    if (m_bHandedOver) return true;
    m_bHandedOver = true;
    ++m_nTasks;
  }
  if (HandOver(&RepaintMerge::OnTask)) return true;
  std::lock_guard lock(m_mutex);
  m_waiting.clear();
  return false;
}

bool RepaintMerge::HandOver(void (RepaintMerge::*step)()) {
  // A task that the loop drops unrun (a queue emptied at its end) leaves
  // the requests waiting for the next task.
  const std::shared_ptr<bool> ran(new bool(false), [this](bool* done) {
    if (!*done) {
      std::lock_guard lock(m_mutex);
      m_bHandedOver = false;
    }
    delete done;
  });
  return PostToUiThread([this, ran, step] {
    *ran = true;
    (this->*step)();
  });
}

void RepaintMerge::Forget(const CSynth* engine) {
  std::lock_guard lock(m_mutex);
  std::erase_if(m_waiting, [engine](const RepaintRequest& r) { return r.engine == engine; });
}

std::size_t RepaintMerge::Waiting() const {
  std::lock_guard lock(m_mutex);
  return m_waiting.size();
}

long long RepaintMerge::TasksHandedOver() const {
  std::lock_guard lock(m_mutex);
  return m_nTasks;
}

std::chrono::nanoseconds RepaintMerge::DisplayFrame() {
  // The primary screen's rate, read once on the user-interface thread; 60
  // frames a second without a screen (tests, the off-screen platform
  // reports its own).
  static const std::chrono::nanoseconds frame = [] {
    double hz = 60.0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
      if (const QScreen* screen = QGuiApplication::primaryScreen()) hz = screen->refreshRate();
    }
    hz = std::clamp(hz > 0.0 ? hz : 60.0, 24.0, 240.0);
    return std::chrono::nanoseconds(static_cast<long long>(1e9 / hz));
  }();
  return frame;
}

void RepaintMerge::OnTask() {
  const auto due = m_lastPaint + DisplayFrame();
  const auto now = std::chrono::steady_clock::now();
  QCoreApplication* app = QCoreApplication::instance();
  // The toolkit's timer, where its loop runs on this thread; a thread with
  // no loop of the toolkit's (a test's own queue) paints at once.
  if (now < due && app != nullptr && app->thread() == QThread::currentThread()) {
    // At the frame the paint is handed over once more, so that it runs as
    // every other task handed to this thread does.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
    QTimer::singleShot(wait, Qt::PreciseTimer, app, [this] {
      if (!HandOver(&RepaintMerge::PaintWaiting)) PaintWaiting();
    });
    return;
  }
  PaintWaiting();
}

void RepaintMerge::PaintWaiting() {
  m_lastPaint = std::chrono::steady_clock::now();
  std::vector<RepaintRequest> taken;
  {
    std::lock_guard lock(m_mutex);
    taken.swap(m_waiting);
    m_bHandedOver = false;
  }
  // A repaint of a whole window covers its components' (and takes their
  // navigator flag).
  const auto wholeOf = [&taken](const CSynth* engine) {
    return std::find_if(taken.begin(), taken.end(),
                        [engine](const RepaintRequest& w) { return w.inst == nullptr && w.engine == engine; });
  };
  for (const RepaintRequest& r : taken) {
    if (r.inst == nullptr || r.again) continue;
    if (const auto whole = wholeOf(r.engine); whole != taken.end()) whole->navigator = whole->navigator || r.navigator;
  }
  for (const RepaintRequest& r : taken) {
    if (r.inst == nullptr || r.again || wholeOf(r.engine) == taken.end()) m_paint(r);
  }
}

}  // namespace kn
