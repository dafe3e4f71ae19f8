// The popup-menu service: a scripted service answers TrackPopupMenu with its
// queued choices (returned, or posted to the owner as a command), keeps the
// menus it was shown, and puts the previous service back when it goes.
#include "platform/ui/popup_menus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/wnd.h"

namespace {

// Records the command id, which is the low word of wParam, and answers TRUE to mark the command as
// handled.
class CommandSink : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

class PopupMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, 0));
    m_menu.CreatePopupMenu();
    m_menu.AppendMenu(MF_STRING, 10, "one");
    auto* sub = new CMenu;
    sub->CreatePopupMenu();
    sub->AppendMenu(MF_STRING, 20, "two");
    sub->AppendMenu(MF_MENUBARBREAK, 21, "three");
    m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "more");
    // Item 21 sits in the submenu; a lookup by command from the top menu has to find it there.
    m_menu.CheckMenuItem(21, MF_BYCOMMAND | MF_CHECKED);
  }
  void TearDown() override { m_owner.DestroyWindow(); }

  CommandSink m_owner;
  CMenu m_menu;
};

TEST_F(PopupMenusTest, ScriptedChoicesAreReturnedOrPostedInOrder) {
  kn::ui::ScriptedPopupMenus menus;
  menus.Choose(10);
  // Chosen by its text, "three" stands for id 21 and is also found inside the submenu.
  menus.ChooseText("three");
  EXPECT_EQ(m_menu.TrackPopupMenu(TPM_RETURNCMD, 5, 6, &m_owner), 10);
  // Without TPM_RETURNCMD the result says only that the call worked; the chosen id reaches the
  // owner as a posted command once events are processed.
  EXPECT_TRUE(m_menu.TrackPopupMenu(TPM_RIGHTBUTTON, 7, 8, &m_owner));
  EXPECT_TRUE(m_owner.commands.empty()) << "posted, not sent";
  kn::ProcessPendingEvents();
  EXPECT_EQ(m_owner.commands, (std::vector<UINT>{21}));
  // Nothing queued: dismissed, nothing posted.
  EXPECT_EQ(m_menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &m_owner), 0);
  // No entry has this text, so the menu counts as dismissed: the call still succeeds, but the
  // owner's command count stays at 1.
  menus.ChooseText("none");
  EXPECT_TRUE(m_menu.TrackPopupMenu(0, 0, 0, &m_owner));
  kn::ProcessPendingEvents();
  EXPECT_EQ(m_owner.commands.size(), 1u);

  // Dismissed menus are recorded too: the choice of 10, "three", the empty queue and "none" make
  // four.
  ASSERT_EQ(menus.m_shown.size(), 4u);
  const auto& shown = menus.m_shown[1];
  EXPECT_EQ(shown.screen, CPoint(7, 8));
  EXPECT_EQ(shown.owner, m_owner.GetSafeHwnd());
  // Entries form a tree: the two top items are listed here, and the submenu's items hang under the
  // second in sub.
  ASSERT_EQ(shown.entries.size(), 2u);
  EXPECT_EQ(shown.entries[0].id, 10u);
  EXPECT_TRUE(shown.entries[1].flags & MF_POPUP);
  ASSERT_EQ(shown.entries[1].sub.size(), 2u);
  EXPECT_TRUE(shown.entries[1].sub[1].flags & MF_MENUBARBREAK);
  EXPECT_TRUE(shown.entries[1].sub[1].flags & MF_CHECKED);
  EXPECT_FALSE(shown.entries[1].sub[0].flags & MF_CHECKED);
}

// The newest service answers while it lives. The inner one records its own call, so the outer one
// holds a single menu at the end.
TEST_F(PopupMenusTest, ANestedScriptPutsTheOuterOneBack) {
  kn::ui::ScriptedPopupMenus outer;
  {
    kn::ui::ScriptedPopupMenus inner;
    EXPECT_EQ(&kn::ui::CurrentPopupMenus(), &inner);
    m_menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &m_owner);
    EXPECT_EQ(inner.m_shown.size(), 1u);
  }
  EXPECT_EQ(&kn::ui::CurrentPopupMenus(), &outer);
  m_menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &m_owner);
  EXPECT_EQ(outer.m_shown.size(), 1u);
}

}  // namespace
