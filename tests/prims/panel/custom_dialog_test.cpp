// The custom dialog: its panel painted at zoom 8, mouse actions sent as the
// panel's mouse messages in grid units, and a drag that started on a mouse
// area ended by a release outside the window.
#include "prims/panel/custom_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

#include "platform/draw/gdiplus.h"
#include "tests/platform/ui/ui_test_util.h"

namespace kn::test {
namespace {

// A panel with one mouse area from grid (1, 1) to (3, 3), painted red.
class PanelOwner : public CCustomDlgOwner {
 public:
  struct Sent {
    int kind;
    float x, y, zoom;
    bool hasGraphics;
  };
  void PaintView(Gdiplus::Graphics* g) override {
    Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
    g->FillRectangle(&red, 1.0f * CKNCustomDlg::kZoom, 1.0f * CKNCustomDlg::kZoom, 2.0f * CKNCustomDlg::kZoom,
                     2.0f * CKNCustomDlg::kZoom);
  }
  bool HitTestBody(float x, float y) override { return x >= 1 && x < 3 && y >= 1 && y < 3; }
  void OnBodyMouse(CMouseMsg* msg) override {
    sent.push_back({msg->m_nKind, msg->m_fX, msg->m_fY, msg->m_fZoom, msg->m_pGraphics != nullptr});
  }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const Sent& s : sent) kinds.push_back(s.kind);
    return kinds;
  }
  std::vector<Sent> sent;
};

class CustomDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dialog.m_pOwner = &m_owner;
    ASSERT_TRUE(m_dialog.Create(CKNCustomDlg::kTemplate));
    m_dialog.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (GetCapture() != nullptr) ReleaseCapture();
  }
  // A mouse event at the client pixel, sent where the toolkit sends it: to
  // the grabbing widget while the mouse is captured.
  void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* target = QWidget::mouseGrabber();
    if (target == nullptr) target = m_dialog.ClientWidget();
    const QPointF local(x, y);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  void Press(int x, int y) { Send(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); }
  void Move(int x, int y, bool held) {
    Send(QEvent::MouseMove, x, y, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
  }
  void Release(int x, int y) { Send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); }

  PanelOwner m_owner;
  CKNCustomDlg m_dialog;
};

TEST_F(CustomDialogTest, PanelIsPaintedAtEightPixelsAGridUnit) {
  m_dialog.Invalidate(FALSE);
  m_dialog.UpdateWindow();
  const QImage* surface = m_dialog.GetSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(QColor(surface->pixel(12, 12)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(surface->pixel(22, 22)), QColor(255, 0, 0));
  EXPECT_NE(QColor(surface->pixel(26, 12)), QColor(255, 0, 0));
}

TEST_F(CustomDialogTest, PressOnAnEmptyPartMovesAndReleasesWithoutDragging) {
  Press(40, 48);
  Move(44, 48, true);
  Release(44, 48);
  EXPECT_EQ(m_owner.Kinds(), (std::vector<int>{CMouseMsg::LButtonDown, CMouseMsg::MouseOver,
                                                CMouseMsg::LButtonUp}));
  ASSERT_FALSE(m_owner.sent.empty());
  EXPECT_EQ(m_owner.sent[0].x, 5.0f);
  EXPECT_EQ(m_owner.sent[0].y, 6.0f);
  EXPECT_EQ(m_owner.sent[0].zoom, 8.0f);
  EXPECT_TRUE(m_owner.sent[0].hasGraphics);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CustomDialogTest, DragFromAMouseAreaEndsOnAReleaseOutsideTheWindow) {
  Press(12, 12);
  EXPECT_TRUE(m_dialog.m_bButtonDown);
  EXPECT_EQ(GetCapture(), &m_dialog);
  Move(30, 20, true);
  Release(-40, 900);  // far outside the window
  EXPECT_EQ(m_owner.Kinds(), (std::vector<int>{CMouseMsg::LButtonDown, CMouseMsg::MouseDrag,
                                                CMouseMsg::CaptureEnd}));
  EXPECT_EQ(m_owner.sent.back().x, -5.0f);
  EXPECT_FALSE(m_dialog.m_bButtonDown);
  EXPECT_EQ(GetCapture(), nullptr);
  Move(30, 20, false);
  EXPECT_EQ(m_owner.sent.back().kind, CMouseMsg::MouseOver);  // the drag is over
}

TEST_F(CustomDialogTest, CaptureTakenByAnotherWindowEndsTheDrag) {
  Press(12, 12);
  Move(20, 20, true);
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0));
  other.SetCapture();
  EXPECT_EQ(m_owner.Kinds(), (std::vector<int>{CMouseMsg::LButtonDown, CMouseMsg::MouseDrag,
                                                CMouseMsg::CaptureEnd}));
  EXPECT_EQ(m_owner.sent.back().x, 2.5f);  // where the pointer was last seen
  EXPECT_FALSE(m_dialog.m_bButtonDown);
  ReleaseCapture();
}

}  // namespace
}  // namespace kn::test
