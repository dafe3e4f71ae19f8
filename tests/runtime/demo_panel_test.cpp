// The demo design's front panel, played through the runtime's real view:
// synthetic mouse presses, drags and releases reach the panel through the
// window layer, and the sound the design's output section renders changes
// with them (the knob sets the low-pass cutoff, the button mutes).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/demo_design.h"
#include "devices/ds_out.h"
#include "platform/ui/wnd.h"
#include "prims/panel/drag_accumulate.h"
#include "prims/panel/text.h"
#include "tests/support/find_child.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

// The panel's zoom: pixels per grid unit.
constexpr int kZoom = 8;
// The knob's centre and the button's centre, grid units of the panel.
constexpr int kKnobX = 12, kKnobY = 12;
constexpr int kButtonX = 36, kButtonY = 12;
// The leftmost point of the knob's value arc (radius 6 about the centre),
// drawn while the value is above a third of its range, and the colours
// there.
constexpr int kArcLeftX = 6, kArcLeftY = 12;
constexpr QRgb kArcColour = 0xFFFF9A20, kKnobColour = 0xFF505860;
// The button's face and its light, lit while the tone plays.
constexpr QRgb kButtonColour = 0xFF404850, kLightColour = 0xFF30E060;

using kn::test::FindChild;

class DemoPanel : public kn::test::RuntimeProgramTest {
 protected:
  static void SetUpTestSuite() {
    // The runtime wires the design's outputs to the sound output only when
    // a device is there: the null device of the test runs, whatever the
    // machine has; and no sound server is started.
    setenv("ALSA_CONFIG_PATH", KN_ALSA_NULL_CONFIG, 0);
    setenv("JACK_NO_START_SERVER", "1", 0);
    RuntimeProgramTest::SetUpTestSuite();
  }
  void SetUp() override {
    RuntimeProgramTest::SetUp();
    Open(kn::test::WriteDesign({}, &kn::BuildDemoDesign));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m_doc->HasNoPanel());
    m_knob = FindChild<CInstMouseDragAcuY>(m_doc->m_pModule);
    ASSERT_NE(m_knob, nullptr);
    // The output the runtime wired to the design's module outputs. Its
    // device is let go, so that only the test renders the section.
    m_output = FindChild<CInstDirectSoundOut>(m_doc->m_synth.m_pRootModule);
    ASSERT_NE(m_output, nullptr);
    if (m_output->GetSelected() >= 0) m_output->DeselectOption(m_output->GetSelected());
    if (!m_output->Driver().IsCompiled()) m_output->Compile();
    ASSERT_TRUE(m_output->Driver().IsCompiled());
  }

  // The peak level of both channels after the filter has settled: 8,192
  // frames rendered, the last 4,096 measured (over 40 periods of the tone).
  struct Level {
    float left = 0.0f, right = 0.0f;
  };
  Level Listen() {
    std::vector<float> left(8192), right(8192);
    float* channels[] = {left.data(), right.data()};
    m_output->Driver().RunBlock(8192, channels, 2);
    Level level;
    for (int i = 4096; i < 8192; ++i) {
      level.left = std::max(level.left, std::abs(left[i]));
      level.right = std::max(level.right, std::abs(right[i]));
    }
    return level;
  }

  // The pixel the panel's window shows at a grid point of the panel.
  QRgb ShownAt(int gx, int gy) {
    const QImage shown = m_view->m_wndSchematic.GetQWidget()->grab().toImage();
    return shown.pixel(gx * kZoom, gy * kZoom);
  }

  // Mouse input as the desktop delivers it to the panel's window, at grid
  // points of the panel.
  QWidget* Target() {
    QWidget* grabber = QWidget::mouseGrabber();
    return grabber != nullptr ? grabber : m_view->m_wndSchematic.GetQWidget();
  }
  void Mouse(QEvent::Type type, float gx, float gy, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF local(gx * kZoom, gy * kZoom);
    QWidget* target = Target();
    const QPointF at = target->mapFrom(m_view->m_wndSchematic.GetQWidget(), local.toPoint());
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  void Press(float gx, float gy) {
    Mouse(QEvent::MouseButtonPress, gx, gy, Qt::LeftButton, Qt::LeftButton);
  }
  void DragTo(float gx, float gy) {
    Mouse(QEvent::MouseMove, gx, gy, Qt::NoButton, Qt::LeftButton);
  }
  void Release(float gx, float gy) {
    Mouse(QEvent::MouseButtonRelease, gx, gy, Qt::LeftButton, Qt::NoButton);
  }
  void Click(float gx, float gy) {
    Press(gx, gy);
    Release(gx, gy);
  }
  // Drags the knob from its centre by dy grid units (down is positive), in
  // steps of one unit.
  void DragKnob(int dy) {
    Press(kKnobX, kKnobY);
    const int step = dy < 0 ? -1 : 1;
    for (int y = step; y != dy + step; y += step) DragTo(kKnobX, kKnobY + y);
    Release(kKnobX, kKnobY + dy);
  }

  CInstMouseDragAcuY* m_knob = nullptr;
  CInstDirectSoundOut* m_output = nullptr;
};

TEST_F(DemoPanel, KnobDragLowersTheCutoffAndTheToneWithIt) {
  // The stored knob value gives the demo's cutoff of a fifth of half the
  // sample rate: the tone plays at a quarter of full scale.
  EXPECT_NEAR(m_knob->m_fValue * m_knob->m_fValue, 0.2f, 1e-6f);
  const Level before = Listen();
  EXPECT_NEAR(before.left, 0.25f, 0.02f);
  EXPECT_EQ(before.left, before.right);

  // Dragging down 16 grid units takes the knob (1/32 a unit) to its lowest
  // value: the cutoff falls far below the tone, which nearly vanishes.
  ASSERT_EQ(ShownAt(kArcLeftX, kArcLeftY), kArcColour);
  DragKnob(16);
  // The drag gave the mouse back, and the panel shows the new value: the
  // arc has shrunk to nothing.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(m_knob->GetSynth()->m_pCaptureOwner, nullptr);
  EXPECT_FALSE(m_knob->m_bDragging);
  EXPECT_EQ(ShownAt(kArcLeftX, kArcLeftY), kKnobColour);
  EXPECT_EQ(m_knob->m_fValue, 0.0f);
  const Level low = Listen();
  EXPECT_LT(low.left, before.left / 8);
  EXPECT_GT(low.left, 0.0f);

  // Dragging back up 15 units: 15/32 is above the stored value, so the
  // cutoff is again well above the tone and the level is back.
  DragKnob(-15);
  EXPECT_FLOAT_EQ(m_knob->m_fValue, 15.0f / 32.0f);
  const Level back = Listen();
  EXPECT_NEAR(back.left, before.left, 0.02f);
  EXPECT_EQ(ShownAt(kArcLeftX, kArcLeftY), kArcColour);
}

TEST_F(DemoPanel, ButtonMutesAndUnmutes) {
  const Level playing = Listen();
  ASSERT_GT(playing.left, 0.2f);
  ASSERT_EQ(ShownAt(kButtonX, kButtonY), kLightColour);
  // The first click mutes and puts the light out; the second undoes both.
  Click(kButtonX, kButtonY);
  const Level muted = Listen();
  EXPECT_EQ(muted.left, 0.0f);
  EXPECT_EQ(muted.right, 0.0f);
  EXPECT_EQ(ShownAt(kButtonX, kButtonY), kButtonColour);
  Click(kButtonX, kButtonY);
  EXPECT_NEAR(Listen().left, playing.left, 0.02f);
  EXPECT_EQ(ShownAt(kButtonX, kButtonY), kLightColour);
  // A click beside the button changes nothing.
  Click(kButtonX, kButtonY + 8);
  EXPECT_GT(Listen().left, 0.2f);
}

// The text the panel writes below the knob: the cutoff and its unit.
CString Readout(CInstCustom* root) {
  auto* text = FindChild<CInstDrawText>(root);
  if (text == nullptr || text->GetInputCount() < 4) return "?";
  return text->InputAt(3)->R2L_GetString(text->NewEventId(), 3, nullptr);
}

TEST_F(DemoPanel, ReadoutIsTheCutoffInWholeHertz) {
  EXPECT_EQ(Readout(m_doc->m_pModule), "4410 Hz");
  DragKnob(16);
  EXPECT_EQ(Readout(m_doc->m_pModule), "0 Hz");
  DragKnob(-15);  // 15/32 squared of 22,050 Hz is 4,844.97 Hz
  EXPECT_EQ(Readout(m_doc->m_pModule), "4845 Hz");
}

// Collects the toolkit's warnings while alive.
class QtWarnings {
 public:
  QtWarnings() { m_previous = qInstallMessageHandler(&QtWarnings::Handle); }
  ~QtWarnings() { qInstallMessageHandler(m_previous); }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // The off-screen platform has no pointer to grab and says so at every
    // grab of a drag; a desktop grabs it. Every other warning counts.
    if (text.startsWith("This plugin does not support grabbing the mouse")) return;
    if (type != QtDebugMsg && type != QtInfoMsg) Seen().push_back(text.toStdString());
  }
  QtMessageHandler m_previous = nullptr;
};

TEST_F(DemoPanel, HoveringAndClickingThePanelRaisesNoToolkitWarning) {
  QtWarnings warnings;
  QtWarnings::Seen().clear();
  // The pointer passes over the knob and the button and back, then clicks
  // and drags.
  for (float x = 1; x < 48; x += 1) Mouse(QEvent::MouseMove, x, 12, Qt::NoButton, Qt::NoButton);
  for (float x = 48; x > 1; x -= 3) Mouse(QEvent::MouseMove, x, 13, Qt::NoButton, Qt::NoButton);
  Click(kButtonX, kButtonY);
  Click(kButtonX, kButtonY);
  DragKnob(2);
  DragKnob(-2);
  kn::ProcessPendingEvents();
  EXPECT_TRUE(QtWarnings::Seen().empty()) << QtWarnings::Seen().front();
}

}  // namespace
