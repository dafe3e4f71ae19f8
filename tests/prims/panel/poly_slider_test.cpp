// The poly slider: made by the factory, dragged in the schematic window
// with synthetic mouse messages (every press drags, values clamp to 0 … 1),
// painted off-screen, stored and loaded, and its value reaching each new
// voice of a poly section.
#include "prims/panel/poly_slider.h"

#include "core/inst_container.h"
#include "modules/module_io.h"
#include "tests/prims/panel/body_control_fixture.h"
#include "tests/support/creatable_types.h"
#include "tests/support/module_round_trip.h"

namespace kn::test {
namespace {

constexpr short kSlider = 71;

using PolySliderTest = BodyControlTest;

// The numbers here fit a slider at grid (2, 3) and a zoom of 10. The body is 20 x 4 units, and the
// control area is 18 x 2 units, set in by one unit on each side.
TEST_F(PolySliderTest, ANewSliderIsCentredWithItsOutputOnTheRightEdge) {
  auto* slider = Control<CInstGuiSlider>(kSlider);
  ExpectMadeLikeItsEntry(kSlider, slider, CreatableTypes());
  EXPECT_EQ(slider->GetName(), "Slider");
  EXPECT_EQ(slider->m_fValue, 0.5f);
  ASSERT_EQ(slider->m_shapes.size(), 1u);
  // The handle's place is kept as a fraction of the control area's width, so it equals the value.
  EXPECT_EQ(slider->m_shapes[0]->m_x, 0.5f);
  EXPECT_EQ(slider->m_shapes[0]->m_colour, 0x80FFFF00u);
  // The output sits two units beyond the control width: 18 + 2 = 20.
  EXPECT_EQ(slider->OutputAt(0)->m_xOffset, 20);
  EXPECT_TRUE(slider->IsResizable());
  ASSERT_NE(slider->GetCode(), nullptr) << slider->GetCodeError().GetString();
  int x, y, w, h;
  slider->GetRect(&x, &y, &w, &h, kZoom);
  // The rectangle is wider than the body by 10 pixels on each side: the body spans x 20 to 220,
  // the rectangle 10 to 230.
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 30, 220, 40}));
  // Only the handle (1.5 units wide, the whole height) takes presses.
  EXPECT_TRUE(slider->HitTestBody(10.0f, 2.0f));
  // At value 0.5 the handle's centre is 1 + 0.5 * 18 = 10 in body units, so it covers 9.25 to
  // 10.75. This point lies exactly on the right edge, which still counts as a hit.
  EXPECT_TRUE(slider->HitTestBody(10.75f, 1.0f));
  EXPECT_FALSE(slider->HitTestBody(11.0f, 2.0f));
  // The handle ends with the control area at y 3, so the body's lower border takes no press.
  EXPECT_FALSE(slider->HitTestBody(10.0f, 3.5f));

  // The control width is the requested width less 4, so 30 gives 26. The height stays at 2
  // whatever is asked for, and the output moves along to 26 + 2 = 28.
  slider->Resize(30.0f, 9.0f);
  EXPECT_EQ(slider->m_fWidth, 26.0f);
  EXPECT_EQ(slider->m_fHeight, 2.0f);
  EXPECT_EQ(slider->OutputAt(0)->m_xOffset, 28);
}

TEST_F(PolySliderTest, EveryPressDragsAndValuesClampToTheRange) {
  SchematicPanelWindow window(&m_synth);
  auto* slider = Control<CInstGuiSlider>(kSlider);
  struct Step {
    float gx;  // pointer, grid units of the control area
    float value;
  };
  // The value is the pointer's x divided by the width of 18 and then clamped: 4.5 / 18 = 0.25,
  // 36.9 / 18 = 2.05 becomes 1, and 16.2 / 18 = 0.9. The last step leaves 0.9 for the checks after
  // the release.
  const Step steps[] = {{4.5f, 0.25f}, {-2.5f, 0.0f}, {36.9f, 1.0f}, {18.0f, 1.0f}, {16.2f, 0.9f}};
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    // The press must land on the handle, so its place is worked out from the current value: x 9 in
    // the first round and 16.2 in the second. Pressing at the centre also leaves no offset between
    // pointer and handle.
    Send(window, WM_LBUTTONDOWN, AreaPixel(18.0f * slider->m_fValue, 1.0f), MK_LBUTTON);
    EXPECT_EQ(m_synth.m_pCaptureOwner, slider);
    for (const Step& s : steps) {
      Send(window, WM_MOUSEMOVE, AreaPixel(s.gx, 1.5f), MK_LBUTTON);
      EXPECT_NEAR(slider->m_fValue, s.value, 1e-6f) << s.gx;
    }
    Send(window, WM_LBUTTONUP, AreaPixel(16.2f, 1.0f));
    EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
    EXPECT_EQ(slider->m_pDragShape, nullptr);
    // If the drag were still alive, x 2 would pull the value down to about 0.11.
    Send(window, WM_MOUSEMOVE, AreaPixel(2.0f, 1.0f));
    EXPECT_NEAR(slider->m_fValue, 0.9f, 1e-6f) << "moves after the release drag nothing";
  }
  // A press beside the handle starts nothing.
  Send(window, WM_LBUTTONDOWN, AreaPixel(3.0f, 1.0f), MK_LBUTTON);
  // The handle now covers about 15.45 to 16.95, so the press at 3 missed it. A drag started by
  // mistake would show here as 0.5.
  Send(window, WM_MOUSEMOVE, AreaPixel(9.0f, 1.0f), MK_LBUTTON);
  Send(window, WM_LBUTTONUP, AreaPixel(9.0f, 1.0f));
  EXPECT_NEAR(slider->m_fValue, 0.9f, 1e-6f);
}

TEST_F(PolySliderTest, PressesAreIgnoredWhileAnotherHoldsTheDragOrThePanelIsArranged) {
  auto* slider = Control<CInstGuiSlider>(kSlider);
  // Hands the message straight to the slider in grid units, without a window. Adding 3 turns an x
  // of the control area into a grid x, and y 5 is the middle of the handle's height.
  auto press = [&](int kind, float gx) {
    CMouseMsg msg;
    msg.m_nKind = kind;
    msg.m_fX = 3.0f + gx;
    msg.m_fY = 5.0f;
    msg.m_fZoom = kZoom;
    slider->OnBodyMouse(&msg);
  };
  CInst* other = Probe();
  // Stands in for a drag that another component has under way. The slider may neither start its
  // own nor take over the ownership.
  m_synth.m_pCaptureOwner = other;
  press(CMouseMsg::LButtonDown, 9.0f);
  EXPECT_EQ(slider->m_pDragShape, nullptr);
  EXPECT_EQ(m_synth.m_pCaptureOwner, other);
  m_synth.m_pCaptureOwner = nullptr;

  m_root->m_bEditPanel = 1;
  press(CMouseMsg::LButtonDown, 9.0f);
  EXPECT_EQ(slider->m_pDragShape, nullptr);
  m_root->m_bEditPanel = 0;

  press(CMouseMsg::RButtonDown, 9.0f);
  EXPECT_EQ(slider->m_pDragShape, nullptr);
  press(CMouseMsg::LButtonDown, 9.0f);
  // The same place that was refused three times now starts a drag, which shows that the refusals
  // came from the owner, the edit mode and the button, not from a missed handle.
  ASSERT_NE(slider->m_pDragShape, nullptr);
  // The window's own drag form takes window pixels.
  slider->OnDrag(static_cast<int>(3.0f * kZoom), 0, 0, 0);
  // 30 pixels at zoom 10 is grid x 3, the left edge of the control area, hence the value 0.
  EXPECT_EQ(slider->m_fValue, 0.0f);
  slider->EndDrag(0, 0, kZoom);
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
  // A drag message without a drag moves nothing.
  press(CMouseMsg::MouseDrag, 18.0f);
  // Had the message been taken as a drag, x 18 would have set the value to 1.
  EXPECT_EQ(slider->m_fValue, 0.0f);
}

TEST_F(PolySliderTest, PaintsTheBodyTheHandleAndTheValueLine) {
  auto* slider = Control<CInstGuiSlider>(kSlider);
  QImage image = Painted(slider);
  // Body (20, 30) 200 x 40; control area (30, 40) 180 x 20.
  EXPECT_EQ(image.pixel(10, 50), 0xFFFFFFFFu);
  // The first point lies in the border around the control area, the second inside the area but
  // beside the handle. Both are black.
  EXPECT_TRUE(Near(image.pixel(25, 35), qRgb(0, 0, 0)));
  EXPECT_TRUE(Near(image.pixel(60, 50), qRgb(0, 0, 0)));
  // At 0.5 the value line is at 30 + 0.5 * 180 = 120. The handle is 15 pixels wide and covers
  // 112.5 to 127.5, so 115 shows the handle without the line and 128 is just past it.
  EXPECT_TRUE(Near(image.pixel(120, 50), kLineOnHandle)) << std::hex << image.pixel(120, 50);
  EXPECT_TRUE(Near(image.pixel(115, 50), kHandleOnBlack)) << std::hex << image.pixel(115, 50);
  EXPECT_TRUE(Near(image.pixel(128, 50), qRgb(0, 0, 0)));

  slider->m_fValue = 0.25f;
  image = Painted(slider, 20, 10);
  // The line has moved to 30 + 0.25 * 180 = 75.
  EXPECT_TRUE(Near(image.pixel(75, 50), kLineOnHandle));
  // The control image alone, 20 pixels left and 10 up.
  EXPECT_TRUE(Near(image.pixel(55, 40), kLineOnHandle));
  // The shifted handle covers 47.5 to 62.5 around its line at 55, so x 50 is handle without line.
  EXPECT_TRUE(Near(image.pixel(50, 40), kHandleOnBlack));
}

TEST_F(PolySliderTest, StoredDataLoadSaveAndModuleRoundTrip) {
  auto* slider = Control<CInstGuiSlider>(kSlider);
  // The stored data is three floats in the order width, height, value. A change of order or size
  // would break the loading of saved sliders.
  EXPECT_EQ(Saved(slider), (std::vector<BYTE>{0, 0, 0x90, 0x41, 0, 0, 0, 0x40, 0, 0, 0, 0x3F}));
  // Width 10, height 3, value 0.25.
  Load(slider, {0, 0, 0x20, 0x41, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x3E}, 100);
  EXPECT_EQ(slider->m_fWidth, 10.0f);
  EXPECT_EQ(slider->m_fHeight, 3.0f);
  EXPECT_EQ(slider->m_fValue, 0.25f);
  // Loading has to place the output anew for the loaded width: 10 + 2 = 12.
  EXPECT_EQ(slider->OutputAt(0)->m_xOffset, 12);

  // Values that are not numbers or lie outside the range never reach the
  // voices: NaN, 2.0 and -1.0 load as 0.5, 1.0 and 0.0.
  struct Case {
    std::vector<BYTE> value;
    float loaded;
  };
  for (const Case& c : {Case{{0, 0, 0xC0, 0x7F}, 0.5f}, Case{{0, 0, 0, 0x40}, 1.0f}, Case{{0, 0, 0x80, 0xBF}, 0.0f}}) {
    // The slider still has the 10 x 3 size of the load before, so ending at 18 x 2 shows that
    // unusable extents fall back to the starting size and do not keep the previous one. The value
    // behind them is still read.
    std::vector<BYTE> bytes = {0, 0, 0xC0, 0x7F, 0, 0, 0x80, 0x7F};  // NaN and infinite extents
    bytes.insert(bytes.end(), c.value.begin(), c.value.end());
    Load(slider, bytes, 100);
    EXPECT_EQ(slider->m_fValue, c.loaded);
    EXPECT_EQ(slider->m_fWidth, 18.0f);
    EXPECT_EQ(slider->m_fHeight, 2.0f);
  }

  RegisterModuleClasses();
  auto* module = static_cast<CInstCustom*>(Make(1));
  auto* stored = MakeIn<CInstGuiSlider>(module, kSlider);
  // 14 less 4 gives the control width of 10 that is expected after loading.
  stored->Resize(14.0f, 2.0f);
  stored->SetValue(0.8f);
  std::vector<BYTE> first, second;
  CInstCustom* loaded = ModuleThroughStream(module, &m_synth, m_root.get(), &first);
  auto* back = static_cast<CInstGuiSlider*>(loaded->m_pContents->GetChild(0));
  EXPECT_EQ(back->m_fWidth, 10.0f);
  EXPECT_EQ(back->m_fValue, 0.8f);
  EXPECT_EQ(back->OutputAt(0)->m_xOffset, 12);
  // Saving the loaded module again must give the same bytes, which also catches a difference in a
  // field that is not compared one by one above.
  ModuleThroughStream(loaded, &m_synth, m_root.get(), &second);
  EXPECT_EQ(first, second);
}

using PolySliderSection = BodyControlSection;

TEST_F(PolySliderSection, EachNewVoiceTakesTheValueOfItsStart) {
  auto* slider = Play<CInstGuiSlider>(kSlider);
  On(60, 127);
  EXPECT_EQ(Run(8), 0.5f);
  slider->SetValue(0.25f);
  EXPECT_EQ(Run(8), 0.5f) << "a sounding voice keeps its value";
  On(62, 127);
  // The output is the sum of the voices: 0.5 from note 60, which keeps the value it started with,
  // plus 0.25 from note 62.
  EXPECT_EQ(Run(8), 0.75f);
  Off(60);
  // Gives the released voice time to end, so that the next run holds note 62 alone.
  Run(64);
  EXPECT_EQ(Run(8), 0.25f);
}

TEST_F(PolySliderSection, AStoredSliderSendsItsValueToEachNewVoice) {
  auto* slider = Play<CInstGuiSlider>(kSlider);
  LoadSavedData(slider, {0, 0, 0x20, 0x41, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x3E}, 100);
  for (short note = 60; note < 66; ++note) On(note, 127);  // two voice blocks
  // Six voices of 0.25 each make 1.5. A second voice block that missed the loaded value would
  // lower the sum.
  EXPECT_EQ(Run(8), 1.5f);
}

}  // namespace
}  // namespace kn::test
