/*
 * Exercises the window layer on real Qt widgets: messages, timers, capture, mouse, painting,
 * geometry, focus and cursors. Events enter through Qt or the Win32-style calls, and a window that
 * records its messages shows what arrived. Posted messages and timers need the event loop, so
 * those tests pump it with a time limit, while sent messages and Qt events sent directly are
 * checked at once. Capture and cursor are shared by all windows, so tests that change them put
 * them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/wnd.h"
#include "ui_test_util.h"

namespace {

using kn::test::PumpUntil;

// Records the messages it receives.
class RecordingWnd : public CWnd {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Entry> log;
  // Runs parallel to log: entry i was handled on threads[i].
  std::vector<std::thread::id> threads;
  // Null both before any change and after a plain release, so read it together with
  // captureChanges.
  CWnd* captureTakenBy = nullptr;
  int captureChanges = 0;

  BOOL CreateTop(int w = 200, int h = 100) {
    return CreateEx(0, nullptr, "test", WS_POPUP | WS_VISIBLE, 10, 10, w, h, nullptr, 0);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Just these messages are logged. Painting, sizing and focus traffic would otherwise upset the
    // tests that compare exact counts or look at a fixed index.
    if (message >= WM_USER || message == WM_TIMER || message == WM_KEYDOWN || message == WM_KEYUP ||
        message == WM_CHAR || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN ||
        message == WM_LBUTTONUP || message == WM_MOUSEMOVE) {
      log.push_back({message, wParam, lParam});
      threads.push_back(std::this_thread::get_id());
    }
    // Logged messages still go on to the base class, so recording does not change how the window
    // behaves.
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void OnCaptureChanged(CWnd* newCapture) override {
    ++captureChanges;
    captureTakenBy = newCapture;
  }
};

// The worker may finish before the loop has run at all; its 200 messages wait in the queue. The
// counter in wParam proves the order, and its negative in lParam proves that the sign survives.
TEST(Messages, PostedFromWorkerArriveOnUiThreadInOrder) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  HWND hwnd = wnd.GetSafeHwnd();
  constexpr int kCount = 200;
  std::thread worker([hwnd] {
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(PostMessage(hwnd, WM_USER + 1, i, -i));
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return wnd.log.size() == kCount; }));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(wnd.log[i].message, WM_USER + 1);
    EXPECT_EQ(wnd.log[i].wParam, static_cast<WPARAM>(i));
    EXPECT_EQ(wnd.log[i].lParam, -i);
    EXPECT_EQ(wnd.threads[i], std::this_thread::get_id());
  }
}

TEST(Messages, SendFromWorkerRunsOnUiThreadAndAnswers) {
  class Answering : public RecordingWnd {
   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // Answered here without the recording base class, so this message does not appear in the
      // log.
      if (message == WM_USER + 7) return static_cast<LRESULT>(wParam * 2);
      return RecordingWnd::WindowProc(message, wParam, lParam);
    }
  } wnd;
  ASSERT_TRUE(wnd.CreateTop());
  HWND hwnd = wnd.GetSafeHwnd();
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = SendMessage(hwnd, WM_USER + 7, 21, 0);
    done = true;
  });
  // SendMessage holds the worker until the UI thread has answered, so the loop must run before
  // join(); joining first would leave both threads waiting for each other.
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(answer.load(), 42);
}

// The handle outlives its window here. A post must then fail instead of reaching a dead object,
// and a message queued while the window lived must not be delivered.
TEST(Messages, PostToDestroyedWindowFails) {
  HWND hwnd;
  {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    hwnd = wnd.GetSafeHwnd();
    EXPECT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
  }
  EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
  kn::ProcessPendingEvents();  // the message posted before is dropped quietly
}

// Holds nest: the end of inner releases nothing while outer still lives, and both messages then
// arrive in the order they were posted.
TEST(Messages, HeldMessagesArriveInOrderOnceTheLastHoldGoes) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  bool ran = false;
  {
    kn::HoldPostedMessages outer;
    ASSERT_TRUE(wnd.PostMessage(WM_USER + 1, 1, 0));
    {
      kn::HoldPostedMessages inner;
      ASSERT_TRUE(wnd.PostMessage(WM_USER + 1, 2, 0));
    }
    kn::PostToUiLoop([&] { ran = true; });
    // Several rounds give a wrongly released message the chance to show up.
    for (int i = 0; i < 5; ++i) kn::ProcessPendingEvents();
    EXPECT_TRUE(ran);  // posted functions go on
    EXPECT_TRUE(wnd.log.empty());
  }
  ASSERT_TRUE(PumpUntil([&] { return wnd.log.size() == 2; }));
  EXPECT_EQ(wnd.log[0].wParam, 1u);
  EXPECT_EQ(wnd.log[1].wParam, 2u);
}

// Global because KillSelf is a plain function and can capture nothing.
std::vector<UINT_PTR> g_fired;
UINT_PTR g_killSelfId = 0;

void KillSelf(HWND, UINT, UINT_PTR id, DWORD) {
  g_fired.push_back(id);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(Timers, WindowlessTimerKillsItselfInCallback) {
  g_fired.clear();
  g_killSelfId = SetTimer(nullptr, 0, 10, &KillSelf);
  ASSERT_NE(g_killSelfId, 0u);
  ASSERT_TRUE(PumpUntil([] { return !g_fired.empty(); }));
  // Six periods of 10 ms, long enough for a timer that survived its own KillTimer to fire again.
  kn::test::PumpFor(60);
  ASSERT_EQ(g_fired.size(), 1u);
  EXPECT_EQ(g_fired[0], g_killSelfId);
  // The callback already removed the timer, so a second kill finds nothing.
  EXPECT_FALSE(KillTimer(nullptr, g_killSelfId));
}

TEST(Timers, CallbacksMayCreateAndKillOtherTimers) {
  std::vector<std::string> order;
  UINT_PTR second = 0;
  UINT_PTR first = SetTimer(nullptr, 0, 10, [&](UINT_PTR id) {
    order.push_back("first");
    KillTimer(nullptr, id);
    // Set from inside the first timer's callback, after that timer was killed. The new id must
    // differ from the old one, so a stale id cannot hit the new timer.
    second = SetTimer(nullptr, 0, 10, [&](UINT_PTR id2) {
      order.push_back("second");
      KillTimer(nullptr, id2);
    });
  });
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  kn::test::PumpFor(40);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_NE(second, first);
}

TEST(Timers, WindowTimerSendsWmTimerAndStopsWithTheWindow) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  // A window timer keeps the id its caller chose, and WM_TIMER brings that id in wParam.
  EXPECT_EQ(wnd.SetTimer(5, 10), 5u);
  ASSERT_TRUE(PumpUntil([&] { return wnd.log.size() >= 2; }));
  EXPECT_EQ(wnd.log[0].message, WM_TIMER);
  EXPECT_EQ(wnd.log[0].wParam, 5u);
  EXPECT_TRUE(wnd.KillTimer(5));
  EXPECT_FALSE(wnd.KillTimer(5));
  wnd.SetTimer(6, 10);
  // The handle is saved before the window goes, to ask afterwards whether timer 6 is still there;
  // it must have ended with its window.
  HWND hwnd = wnd.GetSafeHwnd();
  wnd.DestroyWindow();
  EXPECT_FALSE(KillTimer(hwnd, 6));
}

// SetCapture returns the previous owner. The window that loses the capture is told who took it, or
// null on a plain release, while the one that gains it is told nothing.
TEST(Capture, PreviousOwnerIsToldWhenAnotherWindowTakesIt) {
  RecordingWnd a, b;
  ASSERT_TRUE(a.CreateTop());
  ASSERT_TRUE(b.CreateTop());
  EXPECT_EQ(a.SetCapture(), nullptr);
  EXPECT_EQ(GetCapture(), &a);
  EXPECT_EQ(b.SetCapture(), &a);
  EXPECT_EQ(a.captureChanges, 1);
  EXPECT_EQ(a.captureTakenBy, &b);
  EXPECT_EQ(b.captureChanges, 0);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(b.captureChanges, 1);
  EXPECT_EQ(b.captureTakenBy, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Capture, CapturedWindowGetsTheMouseOutsideItself) {
  RecordingWnd a, b;
  ASSERT_TRUE(a.CreateTop());
  ASSERT_TRUE(b.CreateTop());
  a.SetCapture();
  // The capture is also Qt's mouse grab, so the event is sent to the widget Qt itself would pick.
  QWidget* target = QWidget::mouseGrabber();
  ASSERT_EQ(target, a.GetQWidget());
  // The window is 200 wide, so x = 300 lies outside it; the point must arrive unclipped in client
  // coordinates.
  QMouseEvent move(QEvent::MouseMove, QPointF(300, 5), QPointF(310, 15), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  ReleaseCapture();
  ASSERT_FALSE(a.log.empty());
  EXPECT_EQ(a.log.back().message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(a.log.back().lParam), 300);
}

TEST(Mouse, ButtonMessagesCarryFlagsAndClientPoint) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  // The window stands at (10, 10), so client point (12, 34) is (22, 44) on the screen; lParam must
  // carry the client point.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(22, 44), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(wnd.GetQWidget(), &press);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 34), QPointF(22, 44), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(wnd.GetQWidget(), &release);
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  ASSERT_EQ(wnd.log.size(), 2u);
  EXPECT_EQ(wnd.log[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(wnd.log[0].wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(wnd.log[0].lParam, MAKELPARAM(12, 34));
  EXPECT_EQ(wnd.log[1].message, WM_LBUTTONUP);
  // The flags list the buttons still held after the event, so the release of the last one gives 0.
  EXPECT_EQ(wnd.log[1].wParam, 0u);
}

TEST(Painting, BackBufferBlitShowsWhatWasDrawn) {
  class Painted : public CWnd {
   protected:
    BOOL OnEraseBkgnd(CDC* dc) override {
      CRect r;
      GetClientRect(&r);
      dc->FillSolidRect(r, RGB(0, 0, 255));
      return TRUE;
    }
    void OnPaint() override {
      CPaintDC dc(this);
      // Declared after dc and therefore destroyed first: the painter must have finished with the
      // surface before the paint context ends.
      QPainter painter(dc.GetSurface());
      painter.fillRect(QRect(10, 10, 20, 20), QColor(255, 0, 0));
      ++paints;
    }

   public:
    int paints = 0;
  } wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, 0));
  wnd.UpdateWindow();
  QImage shot = wnd.GetQWidget()->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(64, 48));
  // The red square lies over the blue that OnEraseBkgnd filled in first.
  EXPECT_EQ(shot.pixelColor(15, 15), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(50, 40), QColor(0, 0, 255));
  // Drawing through a client context reaches the screen without a WM_PAINT.
  int paintsBefore = wnd.paints;
  {
    CClientDC dc(&wnd);
    dc.FillSolidRect(CRect(40, 0, 64, 8), RGB(0, 255, 0));
  }
  shot = wnd.GetQWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 4), QColor(0, 255, 0));
  EXPECT_EQ(wnd.paints, paintsBefore);
  wnd.InvalidateRect(nullptr, FALSE);
  wnd.UpdateWindow();
  EXPECT_EQ(wnd.paints, paintsBefore + 1);
}

TEST(Geometry, ChildPositionsAndScreenConversion) {
  RecordingWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), &parent, 7));
  CRect client;
  child.GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 100, 50));
  CPoint p(1, 2);
  child.ClientToScreen(&p);
  // Client point (1, 2) plus the child's place (10, 20) plus the parent's (100, 50) gives (111,
  // 72); neither window adds a border.
  EXPECT_EQ(p, CPoint(111, 72));
  child.ScreenToClient(&p);
  EXPECT_EQ(p, CPoint(1, 2));
  EXPECT_EQ(parent.GetDlgItem(7), &child);
  CRect window;
  child.GetWindowRect(&window);
  EXPECT_EQ(window, CRect(110, 70, 210, 120));
}

TEST(Geometry, DestroyingAParentDestroysItsChildren) {
  // On the heap so that it can go before child does. The child object lives on, but its window is
  // gone and its handle reads as null.
  auto* parent = new RecordingWnd;
  ASSERT_TRUE(parent->CreateTop());
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), parent, 1));
  delete parent;
  EXPECT_EQ(child.GetSafeHwnd(), nullptr);
}

TEST(Geometry, ChildTakenOutBecomesTopMostAndGoesBack) {
  RecordingWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
  CWnd view;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 1));
  // Without a parent the view becomes a top-level window; the call returns the parent it had.
  EXPECT_EQ(view.SetParent(nullptr), &parent);
  MonitorInfo monitor = kn::GetMonitorOf(&parent);
  view.SetWindowPos(&CWnd::wndTopMost, monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.Width(),
                    monitor.rcWork.Height(), SWP_SHOWWINDOW);
  EXPECT_TRUE(view.GetQWidget()->isWindow());
  EXPECT_TRUE(view.GetQWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(view.GetExStyle() & WS_EX_TOPMOST);
  CRect rect;
  view.GetWindowRect(&rect);
  EXPECT_EQ(rect, monitor.rcWork);
  view.SetParent(&parent);
  // Coordinates are relative to the parent again, so the place on the monitor has to be replaced.
  view.MoveWindow(0, 0, 300, 200);
  EXPECT_FALSE(view.GetQWidget()->isWindow());
  // Qt hides a widget when its parent changes, so the window layer has to show it again.
  EXPECT_TRUE(view.IsWindowVisible());
  EXPECT_EQ(view.GetParent(), &parent);
}

TEST(Geometry, ToolPopupsDoNotTakeActivation) {
  RecordingWnd owner;
  ASSERT_TRUE(owner.CreateTop());
  CWnd tip;
  ASSERT_TRUE(tip.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, nullptr, nullptr, WS_POPUP, 0, 0,
                           40, 20, &owner, 0));
  // For a popup the window passed at creation is the owner, not the parent.
  EXPECT_EQ(tip.GetOwner(), &owner);
  EXPECT_EQ(tip.GetParent(), nullptr);
  Qt::WindowFlags flags = tip.GetQWidget()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  // Qt::Tool is made of several bits, so the whole type field is compared instead of testing a
  // single flag.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  tip.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_TRUE(tip.GetQWidget()->testAttribute(Qt::WA_ShowWithoutActivating));
}

// The parent looks up the child whose id is in wParam and offers it the message first. If the
// child answers TRUE, its result (9 here) becomes the parent's answer; id 2 has no child and
// yields 0.
TEST(Messages, NotifyIsOfferedBackToTheChildWithThatId) {
  class Reflecting : public CWnd {
   public:
    std::int32_t seen = -1;

   protected:
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) override {
      if (message != WM_NOTIFY) return FALSE;
      seen = *reinterpret_cast<const std::int32_t*>(lParam);
      *result = 9;
      return TRUE;
    }
  };
  RecordingWnd parent;
  ASSERT_TRUE(parent.CreateTop());
  Reflecting child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &parent, 1));
  std::int32_t record = 5;  // a bare 32-bit record, as the schematic window sends
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&record)), 9);
  EXPECT_EQ(child.seen, 5);
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&record)), 0);
}

TEST(Focus, GainAndLossNameTheOtherWindow) {
  class FocusWnd : public CWnd {
   public:
    CWnd* gainedFrom = nullptr;
    CWnd* lostTo = nullptr;

   protected:
    void OnSetFocus(CWnd* old) override { gainedFrom = old; }
    void OnKillFocus(CWnd* next) override { lostTo = next; }
  };
  RecordingWnd parent;
  ASSERT_TRUE(parent.CreateTop());
  // Qt gives keyboard focus only within the active window, so the parent is activated before the
  // children ask for it.
  QApplication::setActiveWindow(parent.GetQWidget());
  FocusWnd a, b;
  ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
  ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 0, 30, 10), &parent, 2));
  a.SetFocus();
  ASSERT_EQ(CWnd::GetFocus(), &a);
  // SetFocus returns the window that had the focus, the same one b is told about in OnSetFocus.
  EXPECT_EQ(b.SetFocus(), &a);
  EXPECT_EQ(CWnd::GetFocus(), &b);
  EXPECT_EQ(a.lostTo, &b);
  EXPECT_EQ(b.gainedFrom, &a);
}

TEST(Focus, LosingTheFocusLetsGoOfTheMouseCapture) {
  RecordingWnd parent;
  ASSERT_TRUE(parent.CreateTop());
  QApplication::setActiveWindow(parent.GetQWidget());
  RecordingWnd a, b, c;
  ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
  ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 0, 30, 10), &parent, 2));
  ASSERT_TRUE(c.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(40, 0, 50, 10), &parent, 3));
  a.SetFocus();
  a.SetCapture();
  // Focus moves away from a, which holds the capture, so the capture is released and a is told
  // once.
  b.SetFocus();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(a.captureChanges, 1);
  // A focus change elsewhere leaves another window's capture alone.
  c.SetCapture();
  // The focus moves from b to a while c, which has no focus to lose, keeps the capture.
  a.SetFocus();
  EXPECT_EQ(GetCapture(), &c);
  ReleaseCapture();
}

TEST(Cursor, ResourceCursorsAndShapes) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::black);
  kn::RegisterCursorResource(104, image, CPoint(3, 4));
  HCURSOR custom = LoadCursor(nullptr, 104);
  ASSERT_NE(custom, nullptr);
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  // While wnd holds the capture, SetCursor shows on its widget, which lets the test read the shape
  // and hot spot back.
  wnd.SetCapture();
  HCURSOR previous = SetCursor(custom);
  EXPECT_EQ(GetCursor(), custom);
  EXPECT_EQ(wnd.GetQWidget()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(wnd.GetQWidget()->cursor().hotSpot(), QPoint(3, 4));
  SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(wnd.GetQWidget()->cursor().shape(), Qt::IBeamCursor);
  ReleaseCapture();
  // Puts back the cursor that was set before, as the current cursor is shared.
  SetCursor(previous);
}

// The count starts at 0 and the cursor is hidden while it is below that. Two hides need two shows,
// after which no override cursor may be left in Qt.
TEST(Cursor, ShowCursorCounts) {
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ASSERT_NE(LoadCursor(nullptr, IDC_IBEAM), nullptr);
  // Loading the same cursor twice gives the same handle, so handles can be compared.
  EXPECT_EQ(LoadCursor(nullptr, IDC_IBEAM), LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(LoadCursor(nullptr, 4711), nullptr);  // not registered
  SetCursorPos(33, 44);
  CPoint p;
  GetCursorPos(&p);
  EXPECT_EQ(p, CPoint(33, 44));
}

// Sizes depend on the screen the tests run on, so just their signs and relations are checked.
TEST(SystemMetrics, ScreenSizesComeFromTheScreen) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  EXPECT_LE(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(GetSystemMetrics(SM_CYMENU), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), static_cast<int>(kn::GetMonitors().size()));
}

}  // namespace
