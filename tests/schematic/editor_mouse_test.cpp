// The editor's mouse beyond selection, links and labels: the wheel zoom on
// its logarithmic scale about the pointer, the middle button's reset, hand
// panning with the space bar, and double clicks that enter a module or
// leave it; in panel mode none of them changes the view.
#include <cmath>

#include "platform/app_settings.h"
#include "tests/schematic/editor_fixture.h"

namespace {

// Wheel(), the button messages and the recorded space key drive the view, and the tests compare
// zoom, origin and current module with values worked out by hand. Step() computes the expected
// zoom separately from the editor, so a change of the wheel's scale must be made in both places.
// The view starts at zoom 8 with its origin at 0, and several expected numbers rest on that. Tests
// of a reset or a pan first move the view away from that start.
class EditorMouseTest : public EditorFixture {
 protected:
  void Wheel(CPoint client, short delta, WPARAM flags = 0) {
    CPoint screen = client;
    // WM_MOUSEWHEEL carries the pointer in screen coordinates, unlike the other mouse messages
    // sent here.
    m_wnd->ClientToScreen(&screen);
    // The cast to WORD keeps the bits of a negative delta: -120 travels as 0xFF88 and is read back
    // as a signed value.
    m_wnd->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)),
                       MAKELPARAM(screen.x, screen.y));
  }
  PointF Origin() {
    float x, y;
    M().GetViewOrigin(&x, &y);
    return PointF(x, y);
  }
  // The zoom one wheel step above (or below) z.
  static float Step(float z, bool up) {
    // The zoom is turned into a position p from 0 to 200 on a logarithmic scale, where zoom 0
    // gives 0 and zoom 200 gives 200, and a step is 5 positions. For zoom 8, p is about 69.55; one
    // step up is 74.55.
    const double p = 200.0 * std::log(1.0 + 99.0 * z / 200.0) / std::log(100.0) + (up ? 5 : -5);
    // The inverse of the line above: position 74.55 gives a zoom of about 9.22. No limit is
    // applied at the ends of the scale.
    return static_cast<float>(200.0 * (std::pow(100.0, p / 200.0) - 1.0) / 99.0);
  }
};

TEST_F(EditorMouseTest, WheelZoomsOneStepAboutThePointer) {
  const CPoint at(100, 60);
  const PointF before = M().ScreenToSchematic(at.x, at.y);
  Wheel(at, 120);
  const float z = M().GetZoom();
  EXPECT_FLOAT_EQ(z, Step(8.0f, true));
  const PointF after = M().ScreenToSchematic(at.x, at.y);
  // Schematic coordinates grow with the zoom, so both are divided by their zoom to compare grid
  // units. The tolerance is one pixel at the new zoom.
  EXPECT_NEAR(after.X / z, before.X / 8.0f, 1.0f / z) << "the point under the pointer stays";
  EXPECT_NEAR(after.Y / z, before.Y / 8.0f, 1.0f / z);
  // Ten notches in one message.
  Wheel(at, 1200);
  EXPECT_FLOAT_EQ(M().GetZoom(), Step(z, true)) << "one step whatever the delta";
  // Three steps down and one up undo the two steps up made before. The result is compared with a
  // tolerance because the conversions round.
  Wheel(at, -120);
  Wheel(at, -120);
  Wheel(at, 120);
  Wheel(at, -120);
  EXPECT_NEAR(M().GetZoom(), 8.0f, 1e-3f) << "steps up and down come back";
}

TEST_F(EditorMouseTest, WheelNearTheTopLeftKeepsTheOriginAtZero) {
  // Pointer and origin are both 0, so the point to keep is grid 0 and zooming out must not push
  // the origin below it.
  Wheel(CPoint(0, 0), -120);
  EXPECT_EQ(Origin().X, 0.0f);
  EXPECT_EQ(Origin().Y, 0.0f);
}

TEST_F(EditorMouseTest, MiddleButtonResetsZoomAndOrigin) {
  M().SetZoomAndOrigin(30.0f, 40.0f, 12.0f);
  Send(WM_MBUTTONDOWN, CPoint(10, 10), MK_MBUTTON);
  // Compared with the setting and not with 8, since the default is configurable.
  EXPECT_EQ(M().GetZoom(), GetSettings()->m_fDefaultZoom);
  EXPECT_EQ(Origin().X, 0.0f);
  EXPECT_EQ(Origin().Y, 0.0f);
}

TEST_F(EditorMouseTest, SpaceAndDragPansTheViewAndRoundsTheOrigin) {
  M().SetViewOrigin(100.0f, 100.0f);
  kn::RecordKeyState(VK_SPACE, true);
  Press(CPoint(200, 150));
  EXPECT_TRUE(m_wnd->m_bHandPan);
  Move(CPoint(180, 140));
  Move(CPoint(170, 120));
  // The pointer went from (200, 150) to (170, 120), 30 pixels left and up, so the origin grows by
  // 30 on both axes: 100 + 30 = 130.
  EXPECT_EQ(Origin().X, 130.0f);
  EXPECT_EQ(Origin().Y, 130.0f);
  Release(CPoint(170, 120));
  // Space is let go after the button, so the pan ends by the release and not by the key.
  kn::RecordKeyState(VK_SPACE, false);
  EXPECT_FALSE(m_wnd->m_bHandPan);
  EXPECT_TRUE(Sel().empty()) << "panning selects nothing";
}

TEST_F(EditorMouseTest, RightPressWithTheLeftHeldPansTheView) {
  M().SetViewOrigin(100.0f, 100.0f);
  m_wnd->m_bLButtonDown = true;  // a left press that started no gesture
  Send(WM_RBUTTONDOWN, CPoint(200, 150), MK_LBUTTON | MK_RBUTTON);
  EXPECT_TRUE(m_wnd->m_bHandPan);
  Move(CPoint(190, 150), MK_LBUTTON | MK_RBUTTON);
  Move(CPoint(170, 120), MK_LBUTTON | MK_RBUTTON);
  EXPECT_NE(Origin().Y, 100.0f) << "the view follows the pointer";
  // The left button is still reported as held, so the right button's release alone has to end the
  // pan.
  Send(WM_RBUTTONUP, CPoint(170, 120), MK_LBUTTON);
  EXPECT_FALSE(m_wnd->m_bHandPan);
  EXPECT_EQ(Origin().X, std::round(Origin().X)) << "the end rounds the origin";
  EXPECT_TRUE(Sel().empty());
}

TEST_F(EditorMouseTest, DoubleClickEntersTheSelectedModuleAndEmptySpaceLeavesIt) {
  M().SetSelection({H(m_design)});
  // A point of the module's body that its panel root does not take.
  CInstHandle hit;
  const CPoint p(8, 30);
  // These three assertions check the point itself: it must hit the module, yet not be taken by its
  // body, or the double click would not test entering.
  ASSERT_TRUE(M().HitTest(p.x, p.y, &hit));
  ASSERT_EQ(hit, H(m_design));
  ASSERT_FALSE(hit.ClickBody(p.x, p.y, 8.0f));
  Send(WM_LBUTTONDBLCLK, p, MK_LBUTTON);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_design);
  // The design module is shown now, and this pixel is empty space in it.
  Send(WM_LBUTTONDBLCLK, CPoint(390, 290), MK_LBUTTON);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_root.get());
}

TEST_F(EditorMouseTest, PanelModeKeepsTheView) {
  m_wnd->m_bEditable = false;
  // The module is selected as in the test above, so nothing but panel mode keeps the double click
  // from entering it.
  M().SetSelection({H(m_design)});
  Wheel(CPoint(100, 60), 120);
  Send(WM_MBUTTONDOWN, CPoint(10, 10), MK_MBUTTON);
  // The complete pan gesture, with the key released before the double click so that it cannot
  // affect it.
  kn::RecordKeyState(VK_SPACE, true);
  Press(CPoint(200, 150));
  Move(CPoint(150, 100));
  Release(CPoint(150, 100));
  kn::RecordKeyState(VK_SPACE, false);
  Send(WM_LBUTTONDBLCLK, CPoint(8, 30), MK_LBUTTON);
  EXPECT_EQ(M().GetZoom(), 8.0f);
  EXPECT_EQ(Origin().X, 0.0f);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_root.get());
}

}  // namespace
