/*
 * Tests the main window's parts in process: zoom levels and frame size, the caption, the main
 * menu, and the keys that reach the view and in-place edits. The frame tests pass the panel size
 * through the globals g_nPanelWidth and g_nPanelHeight, so a fixture puts those back afterwards.
 * The tests that load the menu or the accelerator table register the runtime's resources first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/exe_app.h"
#include "runtime/exe_doc.h"
#include "runtime/main_frame.h"

namespace {

// Levels count from 1 while the table counts from 0: level 5 is entry 4, command 32791, factor
// 1.25. The commands run in two separate ranges, so none can be computed from its level by a
// single offset.
TEST(ZoomLevels, FactorsAndCommands) {
  const struct {
    int level;
    UINT command;
    float factor;
  } cases[] = {{1, 32780, 1.0f}, {2, 32781, 0.75f}, {3, 32782, 0.5f}, {4, 32783, 0.25f},
               {5, 32791, 1.25f}, {6, 32792, 1.5f},  {7, 32793, 2.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(kn::kZoomLevels[c.level - 1].command, c.command);
    EXPECT_FLOAT_EQ(kn::ZoomFactorOfLevel(c.level), c.factor);
  }
  // Levels just outside 1 to 7 give the unzoomed factor.
  EXPECT_FLOAT_EQ(kn::ZoomFactorOfLevel(0), 1.0f);
  EXPECT_FLOAT_EQ(kn::ZoomFactorOfLevel(8), 1.0f);
}

// Saves the global panel size before each test and restores it after, so that no size set here
// reaches another test.
class FrameSize : public ::testing::Test {
 protected:
  void SetUp() override {
    m_w = g_nPanelWidth;
    m_h = g_nPanelHeight;
  }
  void TearDown() override {
    g_nPanelWidth = m_w;
    g_nPanelHeight = m_h;
  }
  int m_w = 0, m_h = 0;
};

TEST_F(FrameSize, BeforeTheWindowExistsUsesTheMetrics) {
  g_nPanelWidth = 200;
  g_nPanelHeight = 100;
  CMainFrame frame;
  const CSize size = frame.CalcFrameSize(0.5f);
  // The panel's 200 x 100 at factor 0.5 gives 100 x 50, and the rest is the frame's allowance. It
  // differs by axis: four borders and two dialog frames across, but two borders and one dialog
  // frame down, plus the minimized and menu heights.
  EXPECT_EQ(size.cx, 100 + 4 * GetSystemMetrics(SM_CXBORDER) + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(size.cy, 50 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYMINIMIZED) +
                         GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYDLGFRAME));
}

TEST_F(FrameSize, FitScreenTakesTheSmallerRatio) {
  g_nPanelWidth = 400;
  g_nPanelHeight = 300;
  CMainFrame frame;
  frame.m_nZoomLevel = 3;
  EXPECT_FLOAT_EQ(frame.GetZoomFactor(), 0.5f);
  // From here on the zoom level set above no longer counts.
  frame.m_bFitScreen = true;
  // On a 1920 x 1080 area, for example, the ratios are 3.6 by height and 4.8 by width; at 4.8 the
  // panel would be 1440 high and not fit.
  const float byHeight = GetSystemMetrics(SM_CYFULLSCREEN) / 300.0f;
  const float byWidth = GetSystemMetrics(SM_CXFULLSCREEN) / 400.0f;
  EXPECT_FLOAT_EQ(frame.GetZoomFactor(), std::min(byHeight, byWidth));
}

// Both kinds of slash end the folder part, and the cut is at the first dot, not at the
// extension's. An empty path gives a fixed caption.
TEST(FrameCaption, ProgramNameUpToItsFirstDot) {
  EXPECT_STREQ(kn::CaptionFromProgramPath("/opt/apps/My.Synth.exe"), "My");
  EXPECT_STREQ(kn::CaptionFromProgramPath("C:\\apps\\Organ.exe"), "Organ");
  EXPECT_STREQ(kn::CaptionFromProgramPath("/usr/bin/kestrion"), "kestrion");
  EXPECT_STREQ(kn::CaptionFromProgramPath(""), "Kestrion Application");
}

// The main menu as its resource lists it: the submenus' texts (the zoom
// menu has no mnemonic), the zoom entries from 200 % down and full screen.
TEST(MainMenu, TextsOfTheResource) {
  kn::RegisterRuntimeResources();
  CMenu bar;
  ASSERT_TRUE(bar.LoadMenu(kn::kMenuMain));
  // Reads the items by position, so a separator is listed too, as an empty text.
  const auto texts = [](const CMenu& menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      CString text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      out.push_back(text.GetString());
    }
    return out;
  };
  EXPECT_EQ(texts(bar), (std::vector<std::string>{"MIDI &In", "MIDI &Out", "&Audio", "Zoom", "&Help"}));
  ASSERT_NE(bar.GetSubMenu(3), nullptr);
  EXPECT_EQ(texts(*bar.GetSubMenu(3)),
            (std::vector<std::string>{"200%", "150%", "125%", "100%", "75%", "50%", "25%", "", "Full Screen\tF11"}));
  ASSERT_NE(bar.GetSubMenu(4), nullptr);
  EXPECT_EQ(texts(*bar.GetSubMenu(4)), (std::vector<std::string>{"&About..."}));
}

// No title of its own: the application, and so a box without a caption of
// its own (the one refusing a file argument), is called after the program file.
TEST(Application, IsCalledAfterItsProgramFile) {
  CEXEApp app(nullptr);
  // This is the name of the test executable itself; renaming that means changing it here.
  EXPECT_EQ(app.m_pszAppName, "test_runtime");
}

}  // namespace

#include <QApplication>

#include "platform/ui/in_place_edit.h"
#include "runtime/exe_view.h"
#include "tests/support/key_press.h"

namespace {

TEST(FullScreenKeys, EscapeOnlyLeavesFullScreen) {
  kn::RegisterRuntimeResources();
  HACCEL table = LoadAccelerators(nullptr, kn::kMenuMain);
  ASSERT_NE(table, nullptr);
  // An accelerator on Escape would turn the key into a command outside full screen too.
  for (const ACCEL& a : *table) EXPECT_NE(a.key, VK_ESCAPE);

  CEXEView view;
  MSG escape;
  escape.message = WM_KEYDOWN;
  escape.wParam = VK_ESCAPE;
  EXPECT_FALSE(view.PreTranslateMessage(&escape));
  EXPECT_FALSE(view.m_bFullScreen);
  view.m_bFullScreen = true;
  EXPECT_TRUE(view.PreTranslateMessage(&escape));
  EXPECT_FALSE(view.m_bFullScreen);
}

// An in-place edit that records the commands its accelerator table sends it.
class CommandEdit : public CInPlaceEdit {
 public:
  std::vector<UINT> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A zero lParam marks a command from a menu or accelerator; a control's notification carries
    // its window there.
    if (!lParam) commands.push_back(LOWORD(wParam));
    return CInPlaceEdit::OnCommand(wParam, lParam);
  }
};

// The in-place edits take cut, copy and paste from the main table.
TEST(MainAccelerators, AnInPlaceEditCutsCopiesAndPastesWithThem) {
  kn::RegisterRuntimeResources();
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, 0));
  // Qt gives the keyboard focus only inside the active window, so this has to come before
  // SetFocus.
  QApplication::setActiveWindow(host.GetQWidget());
  CommandEdit edit;
  ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 150, 25), &host, 1));
  edit.SetFocus();
  edit.SetWindowText("abcd");
  // The steps share one edit and one clipboard, so their order matters: copying "ab" lets the
  // paste at 4 give "abcdab", and the "a" cut next is what Shift+Insert puts back.
  const struct {
    int selStart, selEnd;
    int qtKey;
    unsigned xKeycode;
    Qt::KeyboardModifiers mods;
    UINT command;
    const char* text;  // afterwards
  } steps[] = {{0, 2, Qt::Key_C, 54, Qt::ControlModifier, ID_EDIT_COPY, "abcd"},
               {4, 4, Qt::Key_V, 55, Qt::ControlModifier, ID_EDIT_PASTE, "abcdab"},
               {0, 1, Qt::Key_X, 53, Qt::ControlModifier, ID_EDIT_CUT, "bcdab"},
               {0, 0, Qt::Key_Insert, 118, Qt::ShiftModifier, ID_EDIT_PASTE, "abcdab"},
               {0, 3, Qt::Key_Delete, 119, Qt::ShiftModifier, ID_EDIT_CUT, "dab"},
               {0, 1, Qt::Key_Insert, 118, Qt::ControlModifier, ID_EDIT_COPY, "dab"},
               {3, 3, Qt::Key_V, 55, Qt::ControlModifier, ID_EDIT_PASTE, "dabd"}};
  for (const auto& s : steps) {
    edit.commands.clear();
    edit.SetSel(s.selStart, s.selEnd);
    kn::test::PressKey(&edit, s.qtKey, s.xKeycode, "", s.mods);
    EXPECT_EQ(edit.commands, std::vector<UINT>{s.command}) << "key " << s.qtKey;
    EXPECT_EQ(edit.GetWindowTextString(), s.text) << "key " << s.qtKey;
  }
  edit.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
