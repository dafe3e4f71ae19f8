// The window under a screen point: the innermost visible window, a hidden
// window is passed over, and a point over no window finds none.
#include <gtest/gtest.h>

#include "platform/ui/window_at.h"
#include "platform/ui/wnd.h"

namespace {

TEST(WindowAt, FindsTheInnermostVisibleWindowUnderThePoint) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, 450, 300, 300, 200, nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), &top, 7));
  CWnd hidden;
  ASSERT_TRUE(hidden.Create(nullptr, nullptr, WS_CHILD, CRect(150, 20, 250, 70), &top, 8));

  struct Case {
    const char* name;
    CPoint screen;
    CWnd* expected;
  };
  const Case cases[] = {
      {"inside the child", CPoint(465, 345), &child},
      {"child's first pixel", CPoint(460, 320), &child},
      {"just right of the child", CPoint(560, 345), &top},
      {"under the hidden child", CPoint(650, 345), &top},
      {"the top window's last pixel", CPoint(749, 499), &top},
      {"beside the top window", CPoint(750, 499), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kn::WindowFromPoint(c.screen), c.expected);
  }
  top.ShowWindow(SW_HIDE);
  EXPECT_EQ(kn::WindowFromPoint(CPoint(465, 345)), nullptr) << "a hidden window is not found";
}

}  // namespace
