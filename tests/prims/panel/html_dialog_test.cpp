// The HTML dialog: the page replaced as a static document (no scripts, no
// loading, no navigation), and the two links that close it.
#include "prims/panel/html_dialog.h"

#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "platform/msgbox.h"

namespace kn::test {
namespace {

// Tests run against a real dialog created from its template, find the text browser inside it and
// send that browser's link signal in place of a user's click. The window handle tells the outcome:
// it stays set while the dialog is open and is null once a button link has closed it.
class HtmlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dialog.Create(CKNDHtmlDialog::kTemplate)); }
  QTextBrowser* Browser() { return m_dialog.GetQWidget()->findChild<QTextBrowser*>(); }
  void Click(const char* target) { emit Browser()->anchorClicked(QUrl(target)); }

  CKNDHtmlDialog m_dialog;
};

TEST_F(HtmlDialogTest, TextReplacesThePageWithoutRunningOrLoadingAnything) {
  m_dialog.SetText("<p>first page</p>");
  // The second call must replace the first page, not add to it, and the script's text must not
  // show up as content.
  m_dialog.SetText(
      "<p>second page</p><script>document.write('injected')</script>"
      "<img src=\"http://127.0.0.1:9/x.png\"><a href=\"http://127.0.0.1:9/\">away</a>");
  QTextBrowser* browser = Browser();
  ASSERT_NE(browser, nullptr);
  const QString text = browser->toPlainText();
  EXPECT_TRUE(text.contains("second page"));
  EXPECT_FALSE(text.contains("first page"));
  EXPECT_FALSE(text.contains("injected"));
  Click("http://127.0.0.1:9/");
  EXPECT_TRUE(browser->source().isEmpty());  // no navigation
  EXPECT_TRUE(browser->toPlainText().contains("second page"));
  EXPECT_NE(m_dialog.m_hWnd, nullptr);
  // A fragment that names neither button leaves the dialog open.
  Click("#Other");
  EXPECT_NE(m_dialog.m_hWnd, nullptr);
}

TEST_F(HtmlDialogTest, ButtonLinksCloseTheDialog) {
  for (const char* button : {"#ButtonOK", "#ButtonCancel"}) {
    // The first pass closed the window, so the second needs a new one; the same dialog object can
    // be created again.
    if (m_dialog.m_hWnd == nullptr) {
      ASSERT_TRUE(m_dialog.Create(CKNDHtmlDialog::kTemplate));
    }
    m_dialog.SetText("<a href=\"#ButtonOK\">OK</a> <a href=\"#ButtonCancel\">Cancel</a>");
    Click(button);
    EXPECT_EQ(m_dialog.m_hWnd, nullptr) << button;
  }
}

TEST_F(HtmlDialogTest, WithoutAWindowTheTextIsRefusedWithAMessage) {
  // This dialog was never created, so it has no document to write to. The scripted boxes must
  // exist before the call to catch its message.
  CKNDHtmlDialog none;
  ScriptedMessageBoxes boxes;
  none.SetText("<p>x</p>");
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_STREQ(boxes.Asked()[0].text.GetString(), "CKNDHtmlDialog::SetText> pDoc==NULL");
}

}  // namespace
}  // namespace kn::test
