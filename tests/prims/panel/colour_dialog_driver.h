// Drives the modal colour dialog of a test: the action runs on the first
// colour dialog that shows while the object lives (accept, reject, pick).
#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include <functional>

namespace kn::test {

class WhenColourDialog {
 public:
  explicit WhenColourDialog(std::function<void(QColorDialog*)> act) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
      if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
        m_timer.stop();
        act(d);
      }
    });
    m_timer.start(5);
  }

 private:
  QTimer m_timer;
};

}  // namespace kn::test
