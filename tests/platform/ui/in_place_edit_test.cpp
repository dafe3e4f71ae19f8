/*
 * Opens a CLabelEdit over a parent window, ends it by Enter, Tab, Escape, an outside click or loss
 * of focus, and checks what the parent hears. SiteWnd plays that parent and records notifications,
 * text changes, commands and the end of the rename in separate lists, so a test can tell that
 * something came exactly once. The fixture opens an edit holding "Old" before each of its tests.
 * Ending destroys the window but not the CLabelEdit object, which can therefore be inspected and
 * opened again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "platform/ui/in_place_edit.h"
#include "tests/support/key_press.h"
#include "ui_test_util.h"

namespace {

using kn::test::PressEnter;
using kn::test::PressEscape;
using kn::test::PressKey;
using kn::test::PressTab;
using kn::test::TypeKeys;

// Stands for an accelerator that is no clipboard key: it is in the table, yet must have no effect
// during a rename.
constexpr UINT kCmdFullScreen = 32784;
constexpr UINT kEditId = 2;

// The application's table as far as these tests need it.
void RegisterAccelerators() {
  // Each clipboard command has two keys, for instance Ctrl+X and Shift+Delete for a cut. The table
  // must be registered before an edit is created, or the edit has none to load.
  kn::RegisterAcceleratorResource(kInPlaceEditAccelerators,
                                  {{FVIRTKEY, static_cast<WORD>(VK_F11), static_cast<WORD>(kCmdFullScreen)},
                                   {FVIRTKEY | FCONTROL, 'X', static_cast<WORD>(ID_EDIT_CUT)},
                                   {FVIRTKEY | FSHIFT, static_cast<WORD>(VK_DELETE), static_cast<WORD>(ID_EDIT_CUT)},
                                   {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
                                   {FVIRTKEY | FCONTROL, static_cast<WORD>(VK_INSERT), static_cast<WORD>(ID_EDIT_COPY)},
                                   {FVIRTKEY | FCONTROL, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
                                   {FVIRTKEY | FSHIFT, static_cast<WORD>(VK_INSERT), static_cast<WORD>(ID_EDIT_PASTE)}});
}

// The schematic window's part: it hears the notifications and the end of a
// rename.
class SiteWnd : public CWnd, public CLabelEditSite {
 public:
  struct End {
    CString text;
    bool byTab, byClick;
    // Sampled during the call, to show that the window was already destroyed when the site heard
    // of the end.
    bool editGone;
  };
  std::vector<UINT> notifyCodes;
  // Control ids that reported EN_CHANGE; `commands` below holds ids that came from no control, as
  // accelerators send them.
  std::vector<UINT> changes;
  std::vector<UINT> commands;
  std::vector<End> ends;
  // Borrowed and set by the test. It has to be cleared if the edit is destroyed first.
  CLabelEdit* edit = nullptr;
  // Like the full-screen view, this window would take Escape for itself.
  int escapesTaken = 0;
  // Would swallow Escape if the edit let the key reach its parent; the Escape test expects the
  // counter to stay at 0.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_ESCAPE) return FALSE;
    ++escapesTaken;
    return TRUE;
  }

  void OnLabelEditEnd(const CString& text, bool byTab, bool byClickOutside) override {
    ends.push_back({text, byTab, byClickOutside, edit && edit->GetSafeHwnd() == nullptr});
  }

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The control id travels twice, in wParam and in the header, and both must agree.
    EXPECT_EQ(wParam, kEditId);
    EXPECT_EQ(header->idFrom, kEditId);
    EXPECT_NE(header->hwndFrom, nullptr);
    notifyCodes.push_back(header->code);
    return CWnd::OnNotify(wParam, lParam, result);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A control passes its handle in lParam, while a menu or accelerator command passes 0; that is
    // how the two lists are kept apart.
    if (lParam && HIWORD(wParam) == EN_CHANGE) changes.push_back(LOWORD(wParam));
    if (!lParam) commands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

class InPlaceEditTest : public ::testing::Test {
 protected:
  // The parent must exist before the edit, and be active, since a Qt widget gets the keyboard
  // focus only in the active window.
  void SetUp() override {
    RegisterAccelerators();
    ASSERT_TRUE(site.CreateEx(0, nullptr, "site", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, 0));
    QApplication::setActiveWindow(site.GetQWidget());
    site.edit = &edit;
    Open("Old");
  }
  void TearDown() override {
    // The capture is shared by the whole program, so a test that ends with its edit still open
    // must not leave it to the next one.
    if (GetCapture()) ReleaseCapture();
  }

  // Opens the rename the way the schematic window does.
  void Open(const char* text) {
    ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 110, 30), &site,
                            kEditId));
    // The text is set after creation but before the focus, and it is this text that a later Escape
    // must bring back.
    edit.SetWindowText(text);
    edit.SetFocus();
    // Selects the whole text, so the first typed character replaces it: typing "ab" gives "ab",
    // not "Oldab".
    edit.SetSel(0, -1);
    ASSERT_EQ(CWnd::GetFocus(), &edit);
  }

  // The point is relative to the edit and may lie outside it. The event still goes to the edit's
  // widget, as the mouse capture would have it.
  void Press(QPoint local) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(edit.GetQWidget(), &press);
  }

  // Declared before the edit, so the edit is destroyed first, while its parent still exists.
  SiteWnd site;
  CLabelEdit edit;
};

TEST_F(InPlaceEditTest, OpeningRecordsTheStartingTextAndTakesTheCapture) {
  EXPECT_EQ(edit.m_sOriginal, "Old");
  // The capture is what brings clicks outside the field to the edit.
  EXPECT_EQ(GetCapture(), &edit);
  EXPECT_EQ(edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, static_cast<LRESULT>(DLGC_WANTALLKEYS));
  EXPECT_NE(edit.m_hAccel, nullptr);
}

TEST_F(InPlaceEditTest, EnterReportsTheNewTextOnceAndNotifiesTheParentOnce) {
  TypeKeys(&edit, "ab");
  EXPECT_EQ(edit.GetWindowTextString(), "ab");
  PressEnter(&edit);
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  // One entry, although the end also takes away window and focus, and losing the focus is itself a
  // reason to end.
  EXPECT_EQ(site.notifyCodes, std::vector<UINT>{1});
  ASSERT_EQ(site.ends.size(), 1u);
  EXPECT_EQ(site.ends[0].text, "ab");
  EXPECT_FALSE(site.ends[0].byTab);
  EXPECT_FALSE(site.ends[0].byClick);
  EXPECT_TRUE(site.ends[0].editGone);
  EXPECT_NE(GetCapture(), &edit);
  EXPECT_NE(CWnd::GetFocus(), &edit);
}

TEST_F(InPlaceEditTest, TabSetsTheTabFlagAndNotifiesAsEnterDoes) {
  PressTab(&edit);
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(site.notifyCodes, std::vector<UINT>{1});
  ASSERT_EQ(site.ends.size(), 1u);
  EXPECT_TRUE(site.ends[0].byTab);
  EXPECT_FALSE(site.ends[0].byClick);
  // Nothing was typed, yet the unchanged text is still reported.
  EXPECT_EQ(site.ends[0].text, "Old");
}

TEST_F(InPlaceEditTest, EscapePutsTheStartingTextBackAsOneChangeAndEnds) {
  TypeKeys(&edit, "xyz");
  // Typing has reported changes of its own; clearing them leaves only those of the Escape.
  site.changes.clear();
  PressEscape(&edit);
  // Going from "xyz" back to "Old" is a single replacement, not a clearing followed by an
  // insertion.
  EXPECT_EQ(site.changes.size(), 1u);
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  ASSERT_EQ(site.ends.size(), 1u);
  EXPECT_EQ(site.ends[0].text, "Old");
  EXPECT_EQ(site.notifyCodes, std::vector<UINT>{1});
  EXPECT_EQ(site.escapesTaken, 0);
}

TEST_F(InPlaceEditTest, EscapeOnAnUnchangedTextIsStillOneChange) {
  // Opening sets the text as well, so the list is emptied before the key is pressed.
  site.changes.clear();
  PressEscape(&edit);
  EXPECT_EQ(site.changes.size(), 1u);
  ASSERT_EQ(site.ends.size(), 1u);
  EXPECT_EQ(site.ends[0].text, "Old");
}

TEST_F(InPlaceEditTest, AClickOutsideEndsWithTheClickFlagAndAClickInsideEdits) {
  // Inside the field, so the edit must stay open through press and release.
  Press(QPoint(5, 5));
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(15, 15), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(edit.GetQWidget(), &release);
  EXPECT_NE(edit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(GetCapture(), &edit);  // taken again after the release
  EXPECT_TRUE(site.ends.empty());
  Press(QPoint(150, 50));  // outside the 100 x 20 client area
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  ASSERT_EQ(site.ends.size(), 1u);
  EXPECT_TRUE(site.ends[0].byClick);
  EXPECT_FALSE(site.ends[0].byTab);
  EXPECT_EQ(site.notifyCodes, std::vector<UINT>{1});
}

TEST_F(InPlaceEditTest, LosingTheFocusEndsOnce) {
  CWnd other;
  ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 80, 50, 100), &site, 7));
  // The end happens within this call: the checks follow without pumping events.
  other.SetFocus();
  EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(site.ends.size(), 1u);
  EXPECT_EQ(site.notifyCodes, std::vector<UINT>{1});
}

TEST_F(InPlaceEditTest, TheClipboardKeysWorkAndOtherAcceleratorsDoNothing) {
  edit.SetWindowText("abcd");
  // Copies "ab" and pastes it at position 4, the end of "abcd", which gives "abcdab".
  edit.SetSel(0, 2);
  // The key carries no text, so a change can come only from the accelerator and not from a typed
  // character.
  PressKey(&edit, Qt::Key_C, 54, "", Qt::ControlModifier);
  edit.SetSel(4, 4);
  PressKey(&edit, Qt::Key_V, 55, "", Qt::ControlModifier);
  EXPECT_EQ(edit.GetWindowTextString(), "abcdab");
  // Cuts "a" to leave "bcdab"; Shift+Insert at position 0 then puts it back.
  edit.SetSel(0, 1);
  PressKey(&edit, Qt::Key_X, 53, "", Qt::ControlModifier);
  EXPECT_EQ(edit.GetWindowTextString(), "bcdab");
  edit.SetSel(0, 0);
  PressKey(&edit, Qt::Key_Insert, 118, "", Qt::ShiftModifier);
  EXPECT_EQ(edit.GetWindowTextString(), "abcdab");
  // Cuts "abc" from "abcdab", leaving "dab".
  edit.SetSel(0, 3);
  PressKey(&edit, Qt::Key_Delete, 119, "", Qt::ShiftModifier);
  EXPECT_EQ(edit.GetWindowTextString(), "dab");
  PressKey(&edit, Qt::Key_F11, 95, "");
  // F11 has an entry in the table, but its command must not get to the parent.
  EXPECT_TRUE(site.commands.empty());
  EXPECT_NE(edit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(edit.GetWindowTextString(), "dab");
  EXPECT_TRUE(site.ends.empty());
}

TEST_F(InPlaceEditTest, TheWheelAndTheRightButtonChangeNothing) {
  // An angle of -120 is one wheel notch downwards. The two points are the same place in local and
  // global coordinates.
  QWheelEvent wheel(QPointF(20, 10), QPointF(30, 20), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(edit.GetQWidget(), &wheel);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(30, 20), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(edit.GetQWidget(), &right);
  // Sent separately, because a synthetic right press does not produce a context menu event by
  // itself.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 10), QPoint(30, 20));
  QApplication::sendEvent(edit.GetQWidget(), &menu);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_NE(edit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(edit.GetWindowTextString(), "Old");
  EXPECT_TRUE(site.ends.empty());
}

TEST_F(InPlaceEditTest, EveryCreationServesANewEdit) {
  PressEnter(&edit);
  ASSERT_EQ(site.ends.size(), 1u);
  Open("Second");
  // Both flags were set by the first end. If creation did not reset them, the second Enter would
  // go unreported.
  EXPECT_FALSE(edit.m_bEnded);
  EXPECT_FALSE(edit.m_bNotified);
  PressEnter(&edit);
  ASSERT_EQ(site.ends.size(), 2u);
  EXPECT_EQ(site.ends[1].text, "Second");
  EXPECT_EQ(site.notifyCodes, (std::vector<UINT>{1, 1}));
}

TEST_F(InPlaceEditTest, EndingAnEditWithoutAWindowDoesNothing) {
  PressEnter(&edit);
  // The window is already gone, so the call answers false and the counts checked below stay at 1.
  EXPECT_FALSE(edit.EndEdit(false, false));
  // Covers an edit that never had a window, as opposed to one that has lost it.
  CLabelEdit never;
  EXPECT_FALSE(never.EndEdit(true, true));
  EXPECT_EQ(site.ends.size(), 1u);
  EXPECT_EQ(site.notifyCodes.size(), 1u);
}

TEST_F(InPlaceEditTest, ColoursComeFromTheFieldsAndTheBrushFollowsTheBackground) {
  edit.m_crText = RGB(200, 0, 0);
  // The background goes through a setter because the brush has to change with it; the text colour
  // is a plain field.
  edit.SetBackColor(RGB(0, 0, 90));
  EXPECT_EQ(edit.m_brush.Colour(), RGB(0, 0, 90));
  // Forces a paint, so the palette is read after the colours have been applied.
  edit.GetQWidget()->grab();
  EXPECT_EQ(edit.GetQWidget()->palette().color(QPalette::Text), QColor(200, 0, 0));
  EXPECT_EQ(edit.GetQWidget()->palette().color(QPalette::Base), QColor(0, 0, 90));
}

// A style number with the weight and slant it must give.
struct FontCase {
  int style;
  bool bold;
  bool italic;
};

// Joins the fixture with the parameters, so each style is tried on a freshly opened edit.
class InPlaceEditFont : public InPlaceEditTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(InPlaceEditFont, StyleGivesWeightAndItalicAndTheHeightFollowsTheWindow) {
  const FontCase& c = GetParam();
  edit.SetEditFont("Tahoma", c.style);
  const QFont font = edit.GetQWidget()->font();
  EXPECT_EQ(font.weight() == QFont::Bold, c.bold);
  EXPECT_EQ(font.italic(), c.italic);
  // The field is 20 pixels high. A range is accepted because the exact height depends on the fonts
  // installed.
  EXPECT_LE(QFontMetrics(font).height(), 21);
  EXPECT_GE(QFontMetrics(font).height(), 17);
}

// Style 3 gives a plain font, not bold italic, so the number is not a sum of flags 1 and 2.
INSTANTIATE_TEST_SUITE_P(Styles, InPlaceEditFont,
                         ::testing::Values(FontCase{0, false, false}, FontCase{1, true, false},
                                           FontCase{2, false, true}, FontCase{3, false, false}));

TEST(InPlaceEditOwner, DestroyingAnOpenEditReportsNothing) {
  SiteWnd site;
  ASSERT_TRUE(site.CreateEx(0, nullptr, "site", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, 0));
  QApplication::setActiveWindow(site.GetQWidget());
  {
    // The inner block destroys the edit while its window is open and focused. Unlike a loss of
    // focus, this must tell the site nothing.
    CLabelEdit edit;
    site.edit = &edit;
    ASSERT_TRUE(edit.Create(nullptr, "x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &site, kEditId));
    edit.SetFocus();
  }
  // The edit is gone, and the site outlives it with a pointer that would dangle.
  site.edit = nullptr;
  EXPECT_TRUE(site.notifyCodes.empty());
  EXPECT_TRUE(site.ends.empty());
  // Destroying the edit must also give up the mouse capture it took on opening.
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
