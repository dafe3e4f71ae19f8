// The highlight box's capture: set again on the same rectangle it takes no
// capture; hiding releases it.
#include <gtest/gtest.h>

#include "platform/ui/wnd.h"
#include "schematic/highlight_box.h"

namespace {

TEST(HighlightBoxTest, TheSameRectangleTakesNoCaptureAgainAndHideReleasesIt) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 50, 50, nullptr, 0));
  CHighlightBox box(&owner);
  const RectF r(5, 5, 10, 10);
  box.Set(true, r, false);
  EXPECT_TRUE(box.IsActive());
  EXPECT_EQ(CWnd::GetCapture(), &owner);
  ReleaseCapture();
  box.Set(true, r, false);
  EXPECT_EQ(CWnd::GetCapture(), nullptr) << "already showing that rectangle";
  box.Set(true, RectF(6, 5, 10, 10), false);
  EXPECT_EQ(CWnd::GetCapture(), &owner);
  box.Hide(false);
  EXPECT_FALSE(box.IsActive());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(box.GetRect().Width, 0.0f);
  owner.DestroyWindow();
}

}  // namespace
