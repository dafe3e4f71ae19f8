// Toolkit-side pieces shared by the window layer's sources; private to
// platform/ui (nothing outside the window layer includes it).
#pragma once

#include <functional>

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

#include "platform/codepage.h"
#include "platform/ui/event_gate.h"
#include "platform/ui/wnd.h"

namespace kn {

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline CRect ToCRect(const QRect& r) {
  return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}
inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace kn

namespace kn::ui {

// The part of every widget a window stands on that leads back to the window.
class HostBase {
 public:
  virtual ~HostBase() = default;
  CWnd* wnd = nullptr;
  // The widget class's own handling of an event.
  virtual bool CallBase(QEvent* event) = 0;
};

// A widget of class Base whose events become the window's messages. Each
// event passes through the event gate, the widget's own handling of it
// included (a control's signals reach its parent's handlers from there).
template <class Base>
class Host : public Base, public HostBase {
 public:
  template <class... Args>
  explicit Host(CWnd* window, Args&&... args) : Base(std::forward<Args>(args)...) {
    wnd = window;
  }
  ~Host() override {
    if (CWnd* w = std::exchange(wnd, nullptr)) w->OnWidgetGone();
  }
  bool CallBase(QEvent* event) override { return Base::event(event); }

 protected:
  bool event(QEvent* event) override {
    const GatedEvent gate;
    if (wnd && wnd->HandleQtEvent(event)) return true;
    return Base::event(event);
  }
};

// The window a widget stands for, or null.
inline CWnd* WindowOf(QWidget* widget) {
  auto* host = dynamic_cast<HostBase*>(widget);
  return host ? host->wnd : nullptr;
}

inline QString ToQt(const char* text) {
  return QString::fromStdU16String(Cp1252ToUtf16(text ? text : ""));
}
inline CString FromQt(const QString& text) { return CString(Utf16ToCp1252(text.toStdU16String())); }

// The window that holds the mouse capture, else null.
CWnd* CaptureWindow();
void InstallMessageBoxPresenter();
// The event gate's holds of the events in hand let go of for a modal loop's
// run, when nothing else holds the gate on this thread, and taken again
// after it (platform/ui/event_gate.h).
class GateSuspension {
 public:
  GateSuspension();
  ~GateSuspension();
  GateSuspension(const GateSuspension&) = delete;
  GateSuspension& operator=(const GateSuspension&) = delete;

 private:
  EventGate* m_pGate = nullptr;
  int m_nHolds = 0;
};
// Whether the calling thread holds the event gate.
bool CallerHoldsGate();
// Queues a call of a thread that holds the gate and waits for the call:
// the user-interface thread runs it while it waits for the gate (it may
// also run from the loop: the call runs once, whichever comes first).
void QueueGateHolderCall(std::function<void()> call);
// A modal loop of the user-interface thread (a message box, a modal
// dialog, a chooser, a context menu) registers itself for its life with the
// way to end it with its default answer (a box its default button, a
// dialog or chooser Cancel, a menu no choice); kn::ModalLoopOpen and
// kn::DismissModalLoops (platform/ui/frame.h) read the registry. For its
// life the event gate's own holds are let go of (GateSuspension).
class ModalLoop {
 public:
  explicit ModalLoop(std::function<void()> dismiss);
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;
  void Dismiss() const { m_dismiss(); }

 private:
  std::function<void()> m_dismiss;
  GateSuspension m_suspension;
};
// Runs fn on the user-interface thread and waits until it has run, or
// until the toolkit dropped the call. An event of ours posted to the
// dispatcher and a wait on a lock and condition of our own, not the
// toolkit's blocking call: the thread checker sees the order of these (the
// toolkit's blocking call orders with locks it cannot see, and makes and
// frees the call's storage in its own code on the calling thread).
void CallAndWait(const std::function<void()>& fn);
// Queues fn for the user-interface thread the same way, without waiting.
void PostFunction(std::function<void()> fn);
// Around the application's message loop: false when a quit came before it started.
bool EnterMainLoop();
bool MainLoopRunning();
void LeaveMainLoop();
// Windows of a thread that ends fall back to the application.
void ForgetThread(CWinThread* thread);
// Fills a toolkit menu from a menu; updater runs the update handlers before
// a submenu opens; chosen receives the command id picked.
void FillQMenu(class QMenu* qmenu, CMenu* menu, CCmdTarget* updater, const std::function<void(UINT)>& chosen);

}  // namespace kn::ui
