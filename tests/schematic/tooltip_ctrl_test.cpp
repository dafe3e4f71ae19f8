// The tooltip window: lines and size, the show delay and the auto-pop driven
// through the window's timer messages, hiding on movement, presses and
// auto-pop, the quick-show mode, placement at the screen's edge and the
// painted box.
#include "schematic/tooltip_ctrl.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "canvas/drawing_helpers.h"

namespace kn::test {
namespace {

// The owner: a plain window that records the notifications it gets.
class Owner : public CWnd {
 public:
  struct Notice {
    WPARAM id;
    HWND from;
    UINT code;
  };
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The fields are copied out because the header belongs to the sender and need not outlive the
    // call.
    notices.push_back({wParam, header->hwndFrom, header->code});
    return CWnd::OnNotify(wParam, lParam, result);
  }
  std::vector<Notice> notices;
};

class TooltipCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr));
    ASSERT_TRUE(m_tip.Create(&m_owner));
    SetTip("Title\nThe body of the tip");
  }
  // What the owner does to set a tip.
  void SetTip(const char* text, CRect tool = CRect(10, 10, 110, 60)) {
    // The tip is switched off while its content changes. SplitLines has to follow the new text,
    // since it fills m_lines from m_sText, and the tip is made active again only when text, lines
    // and tool rectangle agree.
    m_tip.SetVisible(false);
    m_tip.m_sText = text;
    m_tip.SplitLines();
    m_tip.m_rcTool = tool;
    m_tip.SetVisible(true);
  }
  // The pointer moved to the owner's client point.
  CPoint MoveTo(int x, int y) {
    // Moves the real cursor as well as relaying the message, because the tip also looks at the
    // cursor position when its show timer fires. The result is in screen coordinates: the owner
    // starts at (100, 100), so (20, 20) gives (120, 120).
    CPoint p(x, y);
    m_owner.ClientToScreen(&p);
    SetCursorPos(p.x, p.y);
    Relay(WM_MOUSEMOVE);
    return p;
  }
  void Relay(UINT message) {
    MSG msg;
    msg.hwnd = m_owner.m_hWnd;
    msg.message = message;
    m_tip.RelayEvent(&msg);
  }
  // Sends the timer message directly, so a test steps through the delays without waiting for them.
  void Fire(UINT_PTR timer) { m_tip.SendMessage(WM_TIMER, timer); }
  bool Shown() const { return m_tip.IsWindowVisible() != FALSE; }
  // Rests over the tool until the tip shows.
  void ShowOnce() {
    // The pointer may already be at this point: after a press has hidden the tip, relaying the
    // same position starts the delay again. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    MoveTo(20, 20);
    ASSERT_EQ(m_tip.m_nTimer, CKNToolTipCtrl::kShowTimer);
    Fire(CKNToolTipCtrl::kShowTimer);
    ASSERT_TRUE(Shown());
  }

  Owner m_owner;
  CKNToolTipCtrl m_tip;
};

TEST_F(TooltipCtrlTest, TextSplitsAtLineBreaks) {
  struct Case {
    const char* text;
    std::vector<CString> lines;
  };
  // A trailing line break adds no empty line, but an empty line between two breaks is kept.
  for (const Case& c : {Case{"", {}}, Case{"one", {"one"}}, Case{"a\nb", {"a", "b"}}, Case{"a\n", {"a"}},
                        Case{"a\n\nb", {"a", "", "b"}}}) {
    m_tip.m_sText = c.text;
    m_tip.SplitLines();
    EXPECT_EQ(m_tip.m_lines, c.lines) << c.text;
  }
}

TEST_F(TooltipCtrlTest, SizeOfTheBoxFollowsTheLines) {
  SetTip("");
  // No lines leave only the fixed margins, 12 across and 4 down.
  EXPECT_EQ(m_tip.CalcSize(), CRect(0, 0, 12, 4));
  const auto measure = [](const char* text, INT style, float width) {
    return kn::MeasureTextString(nullptr, text, "Tahoma", 10.5f, style, width);
  };
  SetTip("Title");  // one line: regular
  const Gdiplus::RectF one = measure("Title", Gdiplus::FontStyleRegular, 600.0f);
  // The height is the text plus 5 for the line plus 4 for the box. The two-line case below has 10
  // + 4 for the same reason.
  EXPECT_EQ(m_tip.CalcSize(), CRect(0, 0, static_cast<int>(one.Width) + 12,
                                    static_cast<int>(one.Height + 5.0f + 4.0f)));
  const CString body =
      "A body line long enough to wrap well before six hundred pixels, since it keeps on going and going";
  SetTip("Title\n" + body);  // the title bold, the body wrapped at 200
  const Gdiplus::RectF bold = measure("Title", Gdiplus::FontStyleBold, 600.0f);
  const Gdiplus::RectF wrapped = measure(body.GetString(), Gdiplus::FontStyleRegular, 200.0f);
  EXPECT_GT(bold.Width, one.Width);
  // More than one and a half line heights shows that the body really wrapped, so the size check
  // below covers a multi-line body.
  EXPECT_GT(wrapped.Height, one.Height * 1.5f);
  EXPECT_LE(wrapped.Width, 200.0f);
  const CRect size = m_tip.CalcSize();
  // The wider of title and body sets the width, while their heights add up.
  EXPECT_EQ(size.Width(), static_cast<int>(std::max(bold.Width, wrapped.Width)) + 12);
  EXPECT_EQ(size.Height(), static_cast<int>(bold.Height + wrapped.Height + 10.0f + 4.0f));
}

TEST_F(TooltipCtrlTest, ShowsAfterTheDelayBelowRightOfThePointerAndTellsTheOwner) {
  // This point is still inside the owner, which is 300 x 200, but the tool covers only (10, 10) to
  // (110, 60).
  MoveTo(200, 150);  // outside the tool
  EXPECT_EQ(m_tip.m_nTimer, 0u);
  const CPoint p = MoveTo(20, 20);
  EXPECT_EQ(m_tip.m_nTimer, CKNToolTipCtrl::kShowTimer);
  EXPECT_EQ(m_tip.m_ptCursor, p);
  EXPECT_FALSE(Shown());
  Fire(CKNToolTipCtrl::kShowTimer);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(m_tip.m_nTimer, CKNToolTipCtrl::kAutoPopTimer);
  CRect r;
  m_tip.GetWindowRect(&r);
  // With the pointer at screen (120, 120) the tip's corner is at (128, 144).
  EXPECT_EQ(r.TopLeft(), CPoint(p.x + 8, p.y + 24));
  EXPECT_EQ(r.Width(), m_tip.CalcSize().Width());
  ASSERT_EQ(m_owner.notices.size(), 1u);
  EXPECT_EQ(m_owner.notices[0].id, CKNToolTipCtrl::kNotifyId);
  EXPECT_EQ(m_owner.notices[0].from, m_tip.m_hWnd);
  EXPECT_EQ(m_owner.notices[0].code, CKNToolTipCtrl::kNotifyShowing);
}

TEST_F(TooltipCtrlTest, MovementPressesAndAutoPopHideTheTip) {
  ShowOnce();
  // Only a real change of position hides a visible tip; a repeated move message at the same point
  // does not.
  MoveTo(20, 20);  // the same point: stays
  EXPECT_TRUE(Shown());
  MoveTo(21, 20);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(m_tip.m_nTimer, 0u);
  // Hiding by movement ends the tip's own timer but starts the reset timer, which the quick-show
  // count depends on.
  EXPECT_EQ(m_tip.m_nResetTimer, CKNToolTipCtrl::kResetTimer);

  for (UINT press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
    ShowOnce();
    Relay(press);
    EXPECT_FALSE(Shown()) << press;
  }

  ShowOnce();
  m_tip.SetVisible(false);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(m_tip.m_nTimer, 0u);
  MoveTo(30, 30);  // inactive: no delay starts
  EXPECT_EQ(m_tip.m_nTimer, 0u);

  // Makes the tip active again and sets the tool rectangle anew.
  SetTip("Again");
  ShowOnce();
  Fire(CKNToolTipCtrl::kAutoPopTimer);
  EXPECT_FALSE(Shown());
  // Auto-pop empties the tool rectangle, so no point lies inside it and the move below cannot
  // start a delay. A press leaves the rectangle alone, which is why ShowOnce works again after
  // one.
  EXPECT_TRUE(m_tip.m_rcTool.IsRectEmpty());
  MoveTo(20, 20);  // the same place does not bring it back
  EXPECT_EQ(m_tip.m_nTimer, 0u);
}

TEST_F(TooltipCtrlTest, NoTipWhenThePointerLeftTheOwner) {
  MoveTo(20, 20);
  // No message is relayed for this move, so the delay keeps running and the timer handler itself
  // has to find the pointer gone.
  SetCursorPos(5, 5);  // off the owner, which starts at (100, 100)
  Fire(CKNToolTipCtrl::kShowTimer);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(m_tip.m_nTimer, 0u);
  EXPECT_TRUE(m_owner.notices.empty());
}

TEST_F(TooltipCtrlTest, FromTheThirdTipTheyShowQuicklyUntilAPause) {
  for (int i = 1; i <= 3; ++i) {
    ShowOnce();
    EXPECT_EQ(m_tip.m_nShowCount, i);
    // The first two tips leave the mode off; the third turns it on.
    EXPECT_EQ(m_tip.m_bQuickShow, i >= 3);
    Relay(WM_LBUTTONDOWN);
  }
  ShowOnce();  // a quick tip stops the reset
  // A fourth tip does not raise the count beyond 3.
  EXPECT_EQ(m_tip.m_nShowCount, 3);
  EXPECT_EQ(m_tip.m_nResetTimer, 0u);
  Relay(WM_LBUTTONDOWN);
  EXPECT_EQ(m_tip.m_nResetTimer, CKNToolTipCtrl::kResetTimer);
  // The reset timer firing stands for a pause without tips, and both the count and the mode start
  // over.
  Fire(CKNToolTipCtrl::kResetTimer);  // the pause
  EXPECT_FALSE(m_tip.m_bQuickShow);
  EXPECT_EQ(m_tip.m_nShowCount, 0);
  EXPECT_EQ(m_tip.m_nResetTimer, 0u);
}

TEST_F(TooltipCtrlTest, NearTheRightEdgeTheTipEndsAtTheScreensWidth) {
  const int edge = GetSystemMetrics(SM_CXFULLSCREEN);
  // The pointer will be at edge - 10, so the usual offset of 8 would put the tip's left side at
  // edge - 2 and nearly all of it off the screen.
  m_owner.MoveWindow(edge - 60, 100, 60, 100);
  SetTip("Title\nThe body of the tip", CRect(0, 0, 60, 100));
  MoveTo(50, 20);
  Fire(CKNToolTipCtrl::kShowTimer);
  ASSERT_TRUE(Shown());
  CRect r;
  m_tip.GetWindowRect(&r);
  EXPECT_EQ(r.right, edge);
}

TEST_F(TooltipCtrlTest, BoxIsPaintedWithItsBorderAndNothingForAnEmptyText) {
  ShowOnce();
  m_tip.UpdateWindow();
  const QImage* surface = m_tip.GetSurface();
  ASSERT_NE(surface, nullptr);
  const int w = surface->width(), h = surface->height();
  // One pixel in from the right side, at half height, so neither the border nor the text at the
  // left should be hit.
  const QColor fill = surface->pixelColor(w - 2, h / 2);  // light yellow, slightly translucent
  EXPECT_GT(fill.red(), 0xC0);
  EXPECT_GT(fill.red() - fill.blue(), 0x10);
  EXPECT_LT(surface->pixelColor(w - 1, h / 2).red(), 0x60);  // the border
  EXPECT_LT(surface->pixelColor(w / 2, 0).red(), 0x60);

  SetTip("");
  MoveTo(20, 20);
  Fire(CKNToolTipCtrl::kShowTimer);
  ASSERT_TRUE(Shown());
  CRect r;
  m_tip.GetWindowRect(&r);
  EXPECT_EQ(r.Size(), CSize(12, 4));
  // Marks the whole window for painting, so UpdateWindow has something to do even if the tip was
  // painted before.
  m_tip.Invalidate(FALSE);
  m_tip.UpdateWindow();
  ASSERT_NE(m_tip.GetSurface(), nullptr);
  // (6, 2) is the middle of the 12 x 4 box.
  EXPECT_NE(m_tip.GetSurface()->pixelColor(6, 2), QColor(0xFD, 0xFD, 0xD5));
}

}  // namespace
}  // namespace kn::test
