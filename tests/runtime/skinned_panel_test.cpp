// A skinned front panel (tests/runtime/skinned_design.h) played in-process
// through the runtime's real view: the pictures come back through the
// loader, the window shows their pixels, and dragging the knob shows
// another frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/wnd.h"
#include "prims/panel/drag_accumulate.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/runtime/skinned_design.h"
#include "tests/support/find_child.h"

namespace {

using namespace kn::test::skinned;

class SkinnedPanel : public kn::test::RuntimeProgramTest {
 protected:
  void SetUp() override {
    RuntimeProgramTest::SetUp();
    Open(kn::test::WriteDesign({}, &BuildSkinnedDesign));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m_doc->HasNoPanel());
  }

  // The pixel the panel's window shows at a pixel of the panel.
  QRgb ShownAt(int x, int y) {
    const QImage shown = m_view->m_wndSchematic.GetQWidget()->grab().toImage();
    return shown.pixel(x, y);
  }

  void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* grabber = QWidget::mouseGrabber();
    QWidget* target = grabber != nullptr ? grabber : m_view->m_wndSchematic.GetQWidget();
    const QPointF at = target->mapFrom(m_view->m_wndSchematic.GetQWidget(), QPoint(x, y));
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
};

TEST_F(SkinnedPanel, ShowsTheBackgroundAndTheKnobsFrame) {
  // Both pictures came back from the design's bitmap block.
  EXPECT_EQ(m_doc->m_synth.m_bitmapStore.GetCount(), 2);
  EXPECT_EQ(ShownAt(8, 232), kLeft);
  EXPECT_EQ(ShownAt(392, 8), kRight);
  // The knob shows frame 5 over the background, which shows through the
  // transparent corners of the frame.
  const int cx = kKnobX * kZoom + kSide / 2, cy = kKnobY * kZoom + kSide / 2;
  EXPECT_EQ(ShownAt(cx, cy), FrameColour(5));
  EXPECT_EQ(ShownAt(cx - kSide / 2 + 1, cy - kSide / 2 + 1), kRight);
  EXPECT_EQ(ShownAt(cx - kSide / 2 - 2, cy), kRight);
}

TEST_F(SkinnedPanel, DraggingTheKnobShowsAnotherFrame) {
  auto* knob = kn::test::FindChild<CInstMouseDragAcuY>(m_doc->m_pModule);
  ASSERT_NE(knob, nullptr);
  const int cx = kKnobX * kZoom + kSide / 2, cy = kKnobY * kZoom + kSide / 2;
  // Dragged down 25 grid units, past the bottom of its range: frame 0.
  Mouse(QEvent::MouseButtonPress, cx, cy, Qt::LeftButton, Qt::LeftButton);
  for (int dy = kZoom; dy <= 25 * kZoom; dy += kZoom) Mouse(QEvent::MouseMove, cx, cy + dy, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, cx, cy + 25 * kZoom, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(knob->m_fValue, 0.0f);
  EXPECT_EQ(ShownAt(cx, cy), FrameColour(0));
}

}  // namespace
