// The about box of the running program: the design's caption and text, and
// its default push button "Close", enabled, closing the box on a click of
// the mouse, on Space, on Escape and on Return, while the main window waits
// disabled.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <tuple>

#include "runtime/splash.h"
#include "tests/runtime/runtime_fixture.h"

namespace kn::test {
namespace {

// The "Close" button of the open about box, or null.
QPushButton* CloseButton() {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* button = qobject_cast<QPushButton*>(w);
    if (button != nullptr && button->isVisible() && button->text() == "Close") return button;
  }
  return nullptr;
}

class AboutBoxTest : public RuntimeProgramTest {
 protected:
  void SetUp() override {
    RuntimeProgramTest::SetUp();
    RegisterAboutTemplate();  // as the program's start does
  }
  void TearDown() override {
    RuntimeProgramTest::TearDown();
    g_sAboutCaption = m_caption;
    g_sAboutText = m_text;
  }
  // Runs the About command; `act` runs once the box is up, with its button.
  void RunAbout(const std::function<void(QPushButton*)>& act) {
    QTimer poll;
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QPushButton* button = CloseButton();
      if (acted || button == nullptr) return;
      acted = true;
      act(button);
    });
    poll.start(5);
    m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    poll.stop();
    EXPECT_TRUE(acted);
    EXPECT_EQ(CloseButton(), nullptr);  // the box is gone
  }

  const CString m_caption = g_sAboutCaption;
  const CString m_text = g_sAboutText;
};

TEST_F(AboutBoxTest, CloseButtonIsEnabledAndClosesTheBoxOnAClickAndOnSpace) {
  DesignHeader header;
  header.title = "Tone";
  header.aboutText = "A tone.";
  Open(WriteDesign(header, nullptr));
  CWnd* main = m_app.m_pMainWnd;

  RunAbout([&](QPushButton* button) {
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isDefault());
    EXPECT_FALSE(main->IsWindowEnabled());  // the owner waits
    QWidget* box = button->window();
    EXPECT_EQ(box->windowTitle(), "About Tone");
    auto* text = box->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "A tone.");
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
  });
  EXPECT_TRUE(main->IsWindowEnabled());

  RunAbout([](QPushButton* button) {
    button->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, 0, 0, " ");
    QApplication::sendEvent(button, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, 65, 0, 0, " ");
    QApplication::sendEvent(button, &up);
  });
}

// Escape and Return close the box wherever its focus is: on its read-only
// text, which keeps neither key, on its button and on the box itself.
TEST_F(AboutBoxTest, EscapeAndReturnCloseTheBoxFromEachOfItsParts) {
  DesignHeader header;
  header.title = "Tone";
  header.aboutText = "A tone.\nTwo lines.";
  Open(WriteDesign(header, nullptr));
  enum Part { Text, Button, Box };
  for (const Part part : {Text, Button, Box}) {
    for (const auto& keyCase :
         {std::tuple{Qt::Key_Escape, 9u, "\x1b"}, {Qt::Key_Return, 36u, "\r"}, {Qt::Key_Enter, 104u, "\r"}}) {
      // Plain copies: not every compiler lets a lambda capture structured bindings.
      const Qt::Key key = std::get<0>(keyCase);
      const unsigned xKeycode = std::get<1>(keyCase);
      const char* const text = std::get<2>(keyCase);
      SCOPED_TRACE(testing::Message() << "part " << part << ", key " << std::hex << key);
      QString shownText;
      RunAbout([&](QPushButton* button) {
        QWidget* box = button->window();
        auto* field = box->findChild<QPlainTextEdit*>();
        ASSERT_NE(field, nullptr);
        QWidget* target = part == Text ? static_cast<QWidget*>(field) : part == Button ? button : box;
        target->setFocus();
        QKeyEvent down(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier,
                       xKeycode, 0, 0, text);
        QApplication::sendEvent(target, &down);
        shownText = field->toPlainText();
        EXPECT_FALSE(box->isVisible());
        if (box->isVisible()) button->click();  // a box the key left open still ends the test
      });
      EXPECT_EQ(shownText, "A tone.\nTwo lines.");  // the read-only text took no new line
    }
  }
  EXPECT_TRUE(m_app.m_pMainWnd->IsWindowEnabled());
}

}  // namespace
}  // namespace kn::test
