// Escape and Return in a dialog: Escape asks for Cancel and Return presses
// the default push button, unless the focused control keeps the key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <ostream>

#include "platform/msgbox.h"
#include "platform/ui/controls.h"
#include "tests/support/key_press.h"

namespace {

using kn::test::PressEnter;
using kn::test::PressEscape;

constexpr UINT kTemplate = 4301;
constexpr UINT kNotes = 1001;  // a multi-line field that can be edited
constexpr UINT kShown = 1002;  // a read-only multi-line field
constexpr UINT kName = 1003;   // a single-line field
constexpr UINT kList = 1004;
constexpr UINT kCheck = 1005;
constexpr UINT kApply = 1006;  // a push button of the dialog's own
constexpr int kStillOpen = 99;

void RegisterKeysTemplate() {
  using I = kn::DialogItem;
  kn::DialogTemplate t;
  t.caption = "Keys";
  t.size = CSize(220, 150);
  t.items = {
      {I::Edit, kNotes, "ab", ES_MULTILINE | WS_VSCROLL | WS_BORDER, CRect(7, 7, 110, 40)},
      {I::Edit, kShown, "shown", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, CRect(114, 7, 213, 40)},
      {I::Edit, kName, "name", WS_BORDER, CRect(7, 44, 110, 56)},
      {I::ListBox, kList, "", WS_VSCROLL, CRect(114, 44, 213, 90)},
      {I::Button, kCheck, "Check", BS_AUTOCHECKBOX, CRect(7, 60, 110, 70)},
      {I::Button, kApply, "Apply", BS_PUSHBUTTON, CRect(7, 129, 57, 143)},
      {I::Button, IDOK, "OK", BS_DEFPUSHBUTTON, CRect(109, 129, 159, 143)},
      {I::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON, CRect(163, 129, 213, 143)},
  };
  kn::RegisterDialogTemplate(kTemplate, std::move(t));
}

// The dialog above; its own button ends it with its id.
class KeysDlg : public CDialog {
 public:
  KeysDlg() : CDialog(kTemplate) { RegisterKeysTemplate(); }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList))) {
      list->AddString("one");
      list->SetCurSel(0);
    }
    return FALSE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kApply && HIWORD(wParam) == BN_CLICKED) {
      EndDialog(kApply);
      return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
  }
};

// Runs the dialog; once it is up, `act` runs on it, and a dialog still
// shown afterwards ends with kStillOpen. Answers the dialog's result.
int RunDialog(KeysDlg& dlg, const std::function<void(KeysDlg&)>& act) {
  QTimer poll;
  bool acted = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (acted || dlg.GetSafeHwnd() == nullptr) return;
    acted = true;
    act(dlg);
    if (dlg.IsWindowVisible()) dlg.EndDialog(kStillOpen);
  });
  poll.start(5);
  const INT_PTR result = dlg.DoModal();
  EXPECT_TRUE(acted);
  return static_cast<int>(result);
}

// The focused control (0: the dialog itself) and the key pressed on it.
struct KeyCase {
  UINT focus;
  bool escape;
  int result;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << (c.escape ? "Escape" : "Return") << " on " << c.focus << " ends with " << c.result;
}

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, EndTheDialogUnlessTheFocusedControlKeepsTheKey) {
  const KeyCase& c = GetParam();
  KeysDlg dlg;
  const int result = RunDialog(dlg, [&](KeysDlg& d) {
    CWnd* target = c.focus ? d.GetDlgItem(static_cast<int>(c.focus)) : &d;
    ASSERT_NE(target, nullptr);
    target->SetFocus();
    if (c.escape) PressEscape(target);
    else PressEnter(target);
  });
  EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DialogKeys,
    ::testing::Values(
        // An editable multi-line field starts a new line; any other control
        // leaves Return to the dialog, which presses the default button.
        KeyCase{kNotes, false, kStillOpen}, KeyCase{kShown, false, IDOK}, KeyCase{kName, false, IDOK},
        KeyCase{kList, false, IDOK}, KeyCase{kCheck, false, IDOK}, KeyCase{0, false, IDOK},
        // A focused push button is the one Return presses.
        KeyCase{kApply, false, kApply}, KeyCase{IDCANCEL, false, IDCANCEL},
        // Escape cancels from everywhere.
        KeyCase{kNotes, true, IDCANCEL}, KeyCase{kShown, true, IDCANCEL}, KeyCase{kName, true, IDCANCEL},
        KeyCase{kList, true, IDCANCEL}, KeyCase{kApply, true, IDCANCEL}, KeyCase{IDOK, true, IDCANCEL},
        KeyCase{0, true, IDCANCEL}));

TEST(DialogKeysInFields, AnEditableMultiLineFieldTakesReturnAsANewLineAndEscapeStillCancels) {
  KeysDlg dlg;
  CString afterReturn;
  bool openAfterReturn = false;
  EXPECT_EQ(RunDialog(dlg,
                      [&](KeysDlg& d) {
                        auto* notes = dynamic_cast<CEdit*>(d.GetDlgItem(kNotes));
                        ASSERT_NE(notes, nullptr);
                        notes->SetFocus();
                        notes->SetSel(2, 2);
                        PressEnter(notes);
                        afterReturn = notes->GetWindowTextString();
                        openAfterReturn = d.IsWindowVisible();
                        PressEscape(notes);
                      }),
            IDCANCEL);
  EXPECT_TRUE(openAfterReturn);
  EXPECT_EQ(afterReturn, "ab\n");
}

TEST(DialogKeysInFields, ReturnLeavesADisabledDefaultButtonUnpressed) {
  KeysDlg dlg;
  bool openAfterReturn = false;
  EXPECT_EQ(RunDialog(dlg,
                      [&](KeysDlg& d) {
                        d.GetDlgItem(IDOK)->EnableWindow(FALSE);
                        CWnd* name = d.GetDlgItem(kName);
                        name->SetFocus();
                        PressEnter(name);
                        openAfterReturn = d.IsWindowVisible();
                        PressEscape(name);
                      }),
            IDCANCEL);
  EXPECT_TRUE(openAfterReturn);
}

// A field's answer follows its state: made writable, it keeps Return.
TEST(DialogKeysInFields, AMultiLineFieldIsAskedWithTheKeyInHand) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 100, nullptr, 0));
  CEdit field;
  const DWORD style = WS_CHILD | ES_MULTILINE | ES_READONLY;
  ASSERT_TRUE(field.Create(nullptr, "", style, CRect(0, 0, 90, 40), &parent, 1));
  auto keeps = [&field](WPARAM key) {
    MSG msg;
    msg.hwnd = field.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return (field.SendMessage(WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTMESSAGE) != 0;
  };
  EXPECT_FALSE(keeps(VK_RETURN));
  EXPECT_FALSE(keeps(VK_ESCAPE));
  EXPECT_TRUE(keeps(VK_DOWN));
  field.SetReadOnly(FALSE);
  EXPECT_TRUE(keeps(VK_RETURN));
  EXPECT_FALSE(keeps(VK_ESCAPE));
  EXPECT_TRUE(keeps(VK_TAB));
  // Asked in general, a multi-line field wants every key.
  EXPECT_TRUE(field.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
}

}  // namespace
