/*
 * Checks the window controls against live Qt widgets: message boxes, edit controls, dialogs and
 * the colour and file choosers. Modal calls do not return until they are answered, so each such
 * test first sets up a WhenShown callback or a repeating timer, which then acts from inside the
 * modal loop. What the callback sees is copied into locals and checked after the call returns,
 * when the window may be gone. Other tests send Qt events or window messages straight to a control
 * and look at its text, its colours or the notifications its parent received.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFontMetrics>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/msgbox.h"
#include "platform/msgbox_owner.h"
#include "platform/ui/controls.h"
#include "tests/support/key_press.h"
#include "ui_test_util.h"

namespace {

using kn::test::PressEnter;
using kn::test::PumpUntil;
using kn::test::TypeKeys;
using kn::test::WhenShown;

// ---- message boxes ------------------------------------------------------------

struct BoxCase {
  UINT type;
  // The button is named in Qt's terms and the expected answer as a Windows ID, so each case also
  // checks the translation between them.
  QMessageBox::StandardButton press;
  int expected;
};

// GoogleTest finds this by its name and uses it to show a case in messages, in place of a dump of
// the raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << "type " << c.type << " answer " << c.expected; }

class MessageBoxAnswers : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxAnswers, ModalBoxReturnsThePressedButton) {
  const BoxCase& c = GetParam();
  QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
  // Has to exist before AfxMessageBox is called, because that call blocks until this callback has
  // clicked a button.
  WhenShown<QMessageBox> answer([&](QMessageBox* box) {
    shownIcon = box->icon();
    box->button(c.press)->click();
  });
  EXPECT_EQ(AfxMessageBox("Continue?", c.type), c.expected);
  // The icon is compared only for question boxes; for the other types just the answer counts.
  if ((c.type & MB_ICONMASK) == MB_ICONQUESTION) {
    EXPECT_EQ(shownIcon, QMessageBox::Question);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxAnswers,
    ::testing::Values(BoxCase{MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES},
                      BoxCase{MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO},
                      BoxCase{MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Cancel, IDCANCEL},
                      BoxCase{MB_OK | MB_ICONSTOP, QMessageBox::Ok, IDOK}));

TEST(MessageBoxes, ScriptedAnswersShowNothing) {
  // No callback waits for a box here, so if one were really shown, nobody would press its button
  // and the call would not return.
  kn::ScriptedMessageBoxes script({IDYES});
  EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO), IDYES);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageBoxes, BoxOfNoWindowLeavesTheWindowsUsableAndShowsTheCaptionAsGiven) {
  QWidget other;
  other.show();
  QMessageBox* seen = nullptr;
  // This and the title start with values that fail the checks below, so a callback that never ran
  // cannot pass for a good result.
  bool modalWhileOpen = true;
  bool timerRan = false;
  QString title = "unset";
  // Fires only when an event loop runs, which shows that the box keeps handling events while it
  // waits for its answer.
  QTimer::singleShot(0, [&] { timerRan = true; });
  WhenShown<QMessageBox> answer([&](QMessageBox* box) {
    seen = box;
    modalWhileOpen = box->isModal() || QApplication::activeModalWidget() != nullptr;
    title = box->windowTitle();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(kn::ShowMessageBox({"Sure?", "", MB_YESNO | MB_ICONQUESTION}, kn::MessageBoxOwner::None), IDNO);
  // The pointer is only compared with null, as the box itself may be gone by now.
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(modalWhileOpen);
  EXPECT_TRUE(title.isEmpty()) << title.toStdString();
  EXPECT_TRUE(timerRan);
}

TEST(MessageBoxes, TimersRunWhileTheBoxIsUp) {
  int ticks = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 10, [&](UINT_PTR) { ++ticks; });
  WhenShown<QMessageBox> answer([&](QMessageBox* box) {
    // Keeps the box up for 80 ms, time for about eight ticks of 10 ms; asking for only two leaves
    // room for a slow machine. With the box as context, the click is dropped if the box goes away
    // first.
    QTimer::singleShot(80, box, [box] { box->button(QMessageBox::Ok)->click(); });
  });
  EXPECT_EQ(AfxMessageBox("Wait", MB_OK), IDOK);
  // The timer's callback refers to the local counter, so it has to stop before the test returns.
  KillTimer(nullptr, timer);
  EXPECT_GE(ticks, 2);
}

// ---- edit controls -----------------------------------------------------------

// An edit that ends on Enter or on losing the focus and reports its end
// once to its owner, the way in-place edits do.
class EndingEdit : public CEdit {
 public:
  // Counter owned by the test. It must be set before the edit can end, since EndEdit uses it
  // without a check.
  int* ends = nullptr;
  bool ended = false;
  // Reached from the Enter key and from the loss of focus, and does nothing once the window is
  // gone.
  void EndEdit() {
    if (!GetSafeHwnd()) return;
    if (!ended) {
      // Set before the window is destroyed: destroying takes the focus away, which calls
      // OnKillFocus and this method again, and the flag keeps that second pass from counting.
      ended = true;
      ++*ends;
    }
    DestroyWindow();
  }

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
    // Enter is not passed on to the base class, because the window no longer exists after EndEdit.
    if (key == VK_RETURN) EndEdit();
    else CEdit::OnKeyDown(key, repeat, flags);
  }
  void OnChar(UINT ch, UINT repeat, UINT flags) override {
    // Enter also arrives as a carriage return character, which must not reach the text.
    if (ch != '\r') CEdit::OnChar(ch, repeat, flags);
  }
  void OnKillFocus(CWnd* newWnd) override {
    // The base class goes first, while there still is a window for it to work on.
    CEdit::OnKillFocus(newWnd);
    EndEdit();
  }
  // Asks for every key, so that dialog handling does not take Enter, Tab or Escape for itself.
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
};

class EditParent : public CWnd {
 public:
  std::vector<UINT> notifications;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A control's notification carries its window in lParam and its code in the high word of
    // wParam. Commands from menus and accelerators have no window and are not recorded.
    if (lParam) notifications.push_back(HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

// Gives each test a visible parent and a focused edit that holds "start".
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "edit", WS_POPUP | WS_VISIBLE, 0, 0, 200, 80, nullptr, 0));
    // A widget gets the keyboard focus only in the active window, so the parent is made active
    // before the edit asks for it.
    QApplication::setActiveWindow(parent.GetQWidget());
    edit.ends = &ends;
    ASSERT_TRUE(edit.Create(nullptr, "start", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 150, 25),
                            &parent, 1024));
    edit.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &edit);
  }
  // Declared before the edit, so the child object is destroyed before its parent.
  EditParent parent;
  EndingEdit edit;
  int ends = 0;
};

TEST_F(EditTest, TypingChangesTheTextAndNotifiesEveryEdit) {
  // An end of -1 selects to the end of the text, which GetSel reports as 0 to 5 for "start".
  edit.SetSel(0, -1);
  int start, end;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  // Drops what creating and focusing the edit sent, so that only the typing is counted.
  parent.notifications.clear();
  TypeKeys(&edit, "xy");
  EXPECT_EQ(edit.GetWindowTextString(), "xy");
  // One notification per key: "x" replaces the whole selection in a single change, and "y" is
  // added after it.
  EXPECT_EQ(std::count(parent.notifications.begin(), parent.notifications.end(), EN_CHANGE), 2);
}

TEST_F(EditTest, EnterEndsOnceEvenThoughDestroyingTakesTheFocus) {
  // The key calls EndEdit, whose DestroyWindow brings the loss of focus and so a second call; the
  // count must still be one.
  PressEnter(&edit);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  EXPECT_NE(CWnd::GetFocus(), static_cast<CWnd*>(&edit));
}

TEST_F(EditTest, LosingTheFocusEndsOnce) {
  CWnd other;
  ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 40, 50, 60), &parent, 2));
  other.SetFocus();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  // The parent must still hear of the lost focus although the edit destroys itself while handling
  // it.
  EXPECT_NE(std::find(parent.notifications.begin(), parent.notifications.end(), EN_KILLFOCUS),
            parent.notifications.end());
}

TEST(EditKeys, TabEscapeAndEnterReachTheControl) {
  class KeyEdit : public CEdit {
   public:
    std::vector<UINT> keys;

   protected:
    // Records the key and nothing more, so Escape and Enter have no further effect in this
    // control.
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
  };
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr, 0));
  KeyEdit edit;
  ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 20), &parent, 5));
  // The numbers are the X11 key codes of the three keys, passed as the native scan code the way a
  // real key press carries them. Qt would normally use Tab to move the focus.
  for (auto [qtKey, xKeycode] : {std::pair{Qt::Key_Tab, 23u}, {Qt::Key_Escape, 9u}, {Qt::Key_Return, 36u}}) {
    QKeyEvent key(QEvent::KeyPress, qtKey, Qt::NoModifier, xKeycode, 0, 0);
    QApplication::sendEvent(edit.GetQWidget(), &key);
  }
  EXPECT_EQ(edit.keys, (std::vector<UINT>{VK_TAB, VK_ESCAPE, VK_RETURN}));
}

TEST(EditLook, FontAndColoursApply) {
  class ColouredEdit : public CEdit {
   protected:
    HBRUSH CtlColor(CDC* dc, UINT) override {
      dc->SetTextColor(RGB(255, 0, 0));
      // The caller gets a pointer, so the brush is a member and lives as long as the edit.
      return &m_brush;
    }
    CBrush m_brush{RGB(0, 0, 64)};
  };
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr, 0));
  ColouredEdit edit;
  ASSERT_TRUE(edit.Create(nullptr, "Ag", WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 24), &parent, 5));
  CFont font;
  // A positive height asks for the height of the whole character cell, a weight of 700 is bold,
  // and the first TRUE is italic.
  font.CreateFont(24, 0, 0, 0, 700, TRUE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
  edit.SetFont(&font);
  QFont shown = edit.GetQWidget()->font();
  EXPECT_TRUE(shown.italic());
  EXPECT_EQ(shown.weight(), QFont::Bold);
  EXPECT_LE(QFontMetrics(shown).height(), 25);  // the cell height is what was asked
  edit.GetQWidget()->grab();                    // paints, which asks for the colours
  EXPECT_EQ(edit.GetQWidget()->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(edit.GetQWidget()->palette().color(QPalette::Base), QColor(0, 0, 64));
}

TEST_F(EditTest, ClipboardMessagesActOnTheSelection) {
  // Cuts "st" and leaves "art". The empty selection at 3 then puts the caret at the end, so
  // pasting gives "artst".
  edit.SetSel(0, 2);
  edit.SendMessage(WM_CUT);
  EXPECT_EQ(edit.GetWindowTextString(), "art");
  edit.SetSel(3, 3);
  edit.SendMessage(WM_PASTE);
  EXPECT_EQ(edit.GetWindowTextString(), "artst");
}

TEST(MultiLineEdit, KeepsLinesAndScrollBars) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 100, nullptr, 0));
  CEdit edit;
  ASSERT_TRUE(edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | ES_READONLY,
                          CRect(0, 0, 100, 50), &parent, 1002));
  edit.SetWindowText("one\ntwo\nthree");
  EXPECT_EQ(edit.GetLineCount(), 3);
  EXPECT_EQ(edit.GetWindowTextString(), "one\ntwo\nthree");
  // The answer is a set of flags, so only the bits asked about are compared.
  EXPECT_EQ(edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, static_cast<LRESULT>(DLGC_WANTALLKEYS));
}

// ---- dialogs -----------------------------------------------------------------

constexpr UINT kAboutTemplate = 100;

// Registers a read-only text box as item 1002 and a Close button that carries IDOK. The tests that
// use AboutDlg call it first, as the dialog is looked up by its template number.
void RegisterAbout() {
  kn::DialogTemplate about;
  about.caption = "About This Application";
  about.size = CSize(204, 114);
  about.items = {{kn::DialogItem::Edit, 1002, "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER,
                  CRect(7, 7, 195, 89)},
                 {kn::DialogItem::Button, IDOK, "Close", BS_DEFPUSHBUTTON, CRect(147, 91, 197, 107)}};
  kn::RegisterDialogTemplate(kAboutTemplate, about);
}

class AboutDlg : public CDialog {
 public:
  AboutDlg() : CDialog(kAboutTemplate) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    GetDlgItem(1002)->SetWindowText("Made with care");
    // Replaces the caption of the template, so the test can tell that text set during
    // initialisation is what gets shown.
    SetWindowText("About Test");
    return TRUE;
  }
};

TEST(Dialogs, ModalDialogEndsWithItsButtonAndKeepsTimersRunning) {
  RegisterAbout();
  AboutDlg dlg;
  int ticks = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 10, [&](UINT_PTR) { ++ticks; });
  CString shownText, caption;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // Runs every 5 ms but waits for the window and for three ticks, so the dialog can close only
    // if other timers run during its modal loop.
    if (!dlg.GetSafeHwnd() || ticks < 3) return;
    // The texts are copied now, because the window no longer exists once DoModal has returned.
    shownText = dlg.GetDlgItem(1002)->GetWindowTextString();
    caption = dlg.GetWindowTextString();
    for (auto* button : dlg.GetQWidget()->findChildren<QPushButton*>())
      if (button->text() == "Close") button->click();
  });
  closer.start(5);
  // The button is labelled Close, but its item ID is IDOK, and the ID is what DoModal returns.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  closer.stop();
  KillTimer(nullptr, timer);
  EXPECT_EQ(shownText, "Made with care");
  EXPECT_EQ(caption, "About Test");
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST(Dialogs, EscapeCancelsAndAMissingTemplateFails) {
  RegisterAbout();
  AboutDlg dlg;
  QTimer escape;
  QObject::connect(&escape, &QTimer::timeout, [&] {
    // The timer starts before the window exists, so early rounds do nothing and the key is sent as
    // soon as there is a dialog.
    if (!dlg.GetSafeHwnd()) return;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0, 0);
    QApplication::sendEvent(dlg.GetQWidget(), &key);
  });
  escape.start(5);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  escape.stop();
  // No template has this number, so DoModal returns -1 at once instead of a button ID.
  CDialog missing(4242);
  EXPECT_EQ(missing.DoModal(), -1);
}

// A dialog whose client area is painted by a callback and takes the mouse.
class PanelDlg : public CDialog {
 public:
  explicit PanelDlg(UINT id) : CDialog(id) {}
  std::vector<UINT> mouse;

 protected:
  // TRUE says that the background is done, which leaves the drawing to OnPaint.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    QPainter painter(dc.GetSurface());
    painter.fillRect(QRect(0, 0, 8, 8), QColor(0, 128, 0));
  }
  void OnLButtonDown(UINT, CPoint) override { mouse.push_back(WM_LBUTTONDOWN); }
  void OnMouseMove(UINT, CPoint) override { mouse.push_back(WM_MOUSEMOVE); }
};

TEST(Dialogs, CustomPaintedDialogDrawsAndTakesTheMouse) {
  kn::DialogTemplate panel;
  panel.size = CSize(100, 60);
  kn::RegisterDialogTemplate(179, panel);
  PanelDlg dlg(179);
  ASSERT_TRUE(dlg.Create(179));
  dlg.ShowWindow(SW_SHOW);
  // Grabbing renders the widget and so runs OnPaint; the pixel at 4, 4 lies inside the 8 by 8
  // square drawn there.
  QImage shot = dlg.GetQWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(4, 4), QColor(0, 128, 0));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(dlg.GetQWidget(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(dlg.GetQWidget(), &release);
  ASSERT_FALSE(dlg.mouse.empty());
  // Only the first entry is checked, so mouse moves recorded after the press do not matter.
  EXPECT_EQ(dlg.mouse.front(), static_cast<UINT>(WM_LBUTTONDOWN));
  dlg.DestroyWindow();
}

class HtmlDlg : public CDHtmlDialog {
 public:
  HtmlDlg() : CDHtmlDialog(105) {}
  std::vector<CString> clicks;
  void OnHtmlClick(const CString& id) override {
    clicks.push_back(id);
    // Ends the dialog from within the click handler, while the browser is still delivering its
    // signal.
    if (id == "ButtonCancel") EndDialog(IDCANCEL);  // modeless: the window goes
  }
};

TEST(Dialogs, HtmlDialogShowsTheDocumentAndReportsClicks) {
  kn::DialogTemplate page;
  page.size = CSize(200, 120);
  kn::RegisterDialogTemplate(105, page);
  HtmlDlg dlg;
  ASSERT_TRUE(dlg.Create(105));
  dlg.SetHtml("<p>Hello <b>there</b></p><a href=\"#ButtonOK\">OK</a><img src=\"http://example.com/x.png\">");
  auto* browser = dlg.GetQWidget()->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains("Hello there"));
  // Sends the signal a real click on the link would cause. The handler gets the link's target
  // without its leading "#".
  emit browser->anchorClicked(QUrl("#ButtonOK"));
  // Setting a new document replaces the old one, so the greeting must be gone.
  dlg.SetHtml("<a href=\"#ButtonCancel\">Cancel</a>");
  EXPECT_FALSE(browser->toPlainText().contains("Hello"));
  emit browser->anchorClicked(QUrl("#ButtonCancel"));
  EXPECT_EQ(dlg.clicks, (std::vector<CString>{"ButtonOK", "ButtonCancel"}));
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  // Lets events still queued after the window closed run while the dialog object exists.
  kn::ProcessPendingEvents();
}

// ---- choosers ------------------------------------------------------------------

TEST(Choosers, ColourDialogTakesAndGivesRgb) {
  QColor shownFirst;
  // The callback sees the dialog before any choice is made, so it can check the starting colour
  // and then pick another.
  WhenShown<QColorDialog> pick([&](QColorDialog* d) {
    shownFirst = d->currentColor();
    d->setCurrentColor(QColor(10, 20, 30));
    d->accept();
  });
  CColorDialog dlg(RGB(200, 100, 50));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shownFirst, QColor(200, 100, 50));
  EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));

  WhenShown<QColorDialog> cancel([](QColorDialog* d) { d->reject(); });
  CColorDialog cancelled(RGB(1, 2, 3));
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // Cancelling leaves the colour the dialog was created with.
  EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

TEST(Choosers, FilterStringsBecomeNameFilters) {
  // The text is a list of name and pattern pairs. The patterns are added to the name in brackets,
  // with spaces for semicolons, so a name that already shows its pattern ends up with it twice.
  EXPECT_EQ(CFileDialog::ParseFilter("All files (*.*)|*.*||"), std::vector<CString>{"All files (*.*) (*.*)"});
  EXPECT_EQ(CFileDialog::ParseFilter("Wave|*.wav;*.aif|Text|*.txt||"),
            (std::vector<CString>{"Wave (*.wav *.aif)", "Text (*.txt)"}));
  EXPECT_TRUE(CFileDialog::ParseFilter("").empty());
  EXPECT_TRUE(CFileDialog::ParseFilter(nullptr).empty());
  EXPECT_EQ(CFileDialog::ParseFilter("Odd|*.x").size(), 1u);  // missing terminator
}

TEST(Choosers, SaveDialogOffersTitleFolderNameAndExtension) {
  QString folder = QDir::tempPath();
  QString title, chosenName;
  QStringList filters;
  WhenShown<QFileDialog> choose([&](QFileDialog* d) {
    title = d->windowTitle();
    filters = d->nameFilters();
    // Read before selectFile below replaces the suggested name.
    chosenName = d->selectedFiles().value(0);
    d->selectFile(folder + "/kn_chosen");
    // accept is a protected slot of QFileDialog, so it is called by name through the meta object.
    QMetaObject::invokeMethod(d, "accept");
  });
  CFileDialog dlg(FALSE, "wav", "filename.wav", OFN_HIDEREADONLY | OFN_ENABLESIZING, "Wave|*.wav||");
  dlg.m_ofn.lpstrTitle = "Choose File";
  // lpstrInitialDir is a plain pointer, so the text is held in a named variable that lasts until
  // DoModal has returned.
  CString dir = folder.toStdString();
  dlg.m_ofn.lpstrInitialDir = dir;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(title, "Choose File");
  EXPECT_EQ(filters, QStringList{"Wave (*.wav)"});
  EXPECT_TRUE(chosenName.endsWith("filename.wav"));
  // The file was chosen as kn_chosen; the default extension given to the constructor is added to
  // it.
  EXPECT_EQ(dlg.GetFileName(), "kn_chosen.wav");
  EXPECT_EQ(dlg.GetFileExt(), "wav");
}

}  // namespace
