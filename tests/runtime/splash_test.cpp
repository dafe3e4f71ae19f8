// The splash window a design asks for: shown centred at its picture's size
// before the main window exists, closed by its timer once the main window
// is there (looking again every 100 ms until then), by a key or a button
// with flag 1, at the first timer with flag 4; none with "nologo" (unless
// flag 2) or without its picture; its text drawn grey at its top left.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "runtime/pictures.h"
#include "runtime/splash.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/key_press.h"

namespace kn::test {
namespace {

class SplashTest : public RuntimeProgramTest {
 protected:
  void TearDown() override {
    // A splash still up goes with the test.
    if (m_splash != nullptr && m_splash->GetMainWnd() != nullptr) m_splash->GetMainWnd()->DestroyWindow();
    ProcessPendingEvents();
    m_app.m_args.clear();
    RuntimeProgramTest::TearDown();
  }
  // Starts a splash; m_splash is cleared when its thread has ended.
  void Start(UINT bitmap, WORD flags, const CString& text = CString()) {
    m_splash = nullptr;
    auto* splash = new CSplash(bitmap, 100, flags, text, &m_splash);
    m_splash = splash;
    ProcessPendingEvents();  // a thread that ended at once is deleted here
  }
  CWnd* Window() const { return m_splash != nullptr ? m_splash->GetMainWnd() : nullptr; }
  // The splash timer's tick, as the timer delivers it.
  void Tick() {
    if (CWnd* w = Window()) w->SendMessage(WM_TIMER, 1);
    ProcessPendingEvents();
  }

  CSplash* m_splash = nullptr;
};

TEST_F(SplashTest, StaysUntilTheMainWindowExistsThenCloses) {
  Start(kBitmapSplash, 0);
  ASSERT_NE(Window(), nullptr);
  QWidget* widget = Window()->GetQWidget();
  const QImage picture = LoadBitmapResource(kBitmapSplash);
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->width(), picture.width());
  EXPECT_EQ(widget->height(), picture.height());
  CRect desktop = GetDesktopRect();
  CRect at;
  Window()->GetWindowRect(&at);
  EXPECT_NEAR(at.CenterPoint().x, desktop.CenterPoint().x, 1);
  EXPECT_NEAR(at.CenterPoint().y, desktop.CenterPoint().y, 1);

  // No main window yet: every tick waits on.
  for (int i = 0; i < 3; ++i) Tick();
  ASSERT_NE(Window(), nullptr);
  ASSERT_NE(m_splash, nullptr);

  Open(WriteDesign(DesignHeader(), nullptr));
  Tick();
  EXPECT_EQ(m_splash, nullptr);  // the window closed and the thread ended
}

TEST_F(SplashTest, CloseWithoutTheMainWindowWithFlagFour) {
  Start(kBitmapSplash, CSplash::kCloseWithoutMainWnd);
  ASSERT_NE(Window(), nullptr);
  Tick();
  EXPECT_EQ(m_splash, nullptr);
}

TEST_F(SplashTest, KeysAndButtonsCloseItOnlyWithFlagOne) {
  Start(kBitmapSplash, 0);
  ASSERT_NE(Window(), nullptr);
  PressKey(Window(), Qt::Key_A, 38, "a");
  ProcessPendingEvents();
  ASSERT_NE(m_splash, nullptr);  // no flag: input leaves it
  Window()->DestroyWindow();
  ProcessPendingEvents();
  ASSERT_EQ(m_splash, nullptr);

  Start(kBitmapSplash, CSplash::kCloseOnInput);
  ASSERT_NE(Window(), nullptr);
  PressKey(Window(), Qt::Key_A, 38, "a");
  ProcessPendingEvents();
  EXPECT_EQ(m_splash, nullptr);

  Start(kBitmapSplash, CSplash::kCloseOnInput);
  ASSERT_NE(Window(), nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Window()->GetQWidget(), &press);
  ProcessPendingEvents();
  EXPECT_EQ(m_splash, nullptr);
}

TEST_F(SplashTest, NoSplashWithNologoUnlessFlagTwoOrWithoutItsPicture) {
  for (const char* option : {"-nologo", "/nologo"}) {
    m_app.m_args = {option};
    Start(kBitmapSplash, 0);
    EXPECT_EQ(m_splash, nullptr) << option;
  }
  Start(kBitmapSplash, CSplash::kSkipCommandLine);
  EXPECT_NE(Window(), nullptr);
  Window()->DestroyWindow();
  ProcessPendingEvents();

  m_app.m_args.clear();
  Start(4242, 0);  // no such picture
  EXPECT_EQ(m_splash, nullptr);
}

TEST_F(SplashTest, TextIsDrawnGreyAtTheTopLeft) {
  Start(kBitmapSplash, 0, "Loading");
  ASSERT_NE(Window(), nullptr);
  const QImage shown = Window()->GetQWidget()->grab().toImage();
  const QImage picture = LoadBitmapResource(kBitmapSplash).convertToFormat(shown.format());
  // Grey text pixels in its line (from (7, 4), 16 high), and nothing else
  // of the picture changed.
  int grey = 0, changed = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) == picture.pixel(x, y)) continue;
      const bool inLine = x >= 7 && y >= 4 && y < 20;
      if (!inLine) ++changed;
      const QColor c = shown.pixelColor(x, y);
      if (inLine && c.red() == c.green() && c.green() == c.blue()) ++grey;
    }
  }
  EXPECT_GT(grey, 10);
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace kn::test
