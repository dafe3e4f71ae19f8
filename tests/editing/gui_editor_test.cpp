// The front-panel layout editor: panel coordinates, the client area's
// edges, item hit tests and selection (Shift, Alt, bands), snapping, the
// resize grip, the readout, the linked item groups and the overlay.
#include <QImage>

#include "editing/gui_editor.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "platform/ui/wintypes.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// Runs the layout editor on a panel whose root GUI component feeds three child modules, each
// showing a 6 by 3 area at (4,4), so all three overlap. Lengths come in three forms: panel
// squares, panel pixels (squares times this zoom) and window pixels, which PanelToPixel derives by
// adding the panel's place in the window. The editor works on the items found by CollectItems, so
// a test that adds modules has to settle the design and collect again. The vector items runs from
// back to front, which makes items[2] the one a plain click finds.
constexpr float kZoom = 8.0f;

class GuiEditorTest : public EditingFixture {
 public:
  void SetUp() override {
    EditingFixture::SetUp();
    m_panel = MakeModule(m_design, 10, 10, "Panel");
    root = Make(m_panel, Types::kModuleGui, 1, 1, "root");
    m_panel->Resize(42.0f, 30.0f);
    // Three child panels stacked at the same place, back to front.
    for (const char* name : {"back", "middle", "front"}) items.push_back(Child(name, 4, 4));
    Settle(m_design);
    m_editor.CollectItems(CInstHandle(m_panel));
  }
  // A child module whose panel the parent's panel shows at (x, y) squares,
  // 6 by 3 squares large.
  CGuiObjectHandle Child(const char* name, float x, float y) {
    // Bodies go at y 2, 10 and 18, so the modules lie apart in the schematic although their panels
    // overlap.
    CInstCustom* child = MakeModule(m_panel, 30, 2 + 8 * static_cast<int>(items.size()), name);
    CInst* gui = Make(child, Types::kModuleGui, 5, 1);
    // The kViewIn component is what gives the child its input 0, so it has to exist before root
    // can be linked to the child below.
    Link(Make(child, Types::kViewIn, 1, 1), 0, gui, 0);
    Link(root, 0, child, 0);
    const CGuiObjectHandle h(gui);
    const kn::PanelRect area = h.GetArea();
    // OffsetBy takes a distance in pixels, hence target minus current place: an area at x 1 wanted
    // at 4 moves by 3 * 8 = 24.
    h.OffsetBy((x - area.x) * kZoom, (y - area.y) * kZoom, kZoom);
    h.ResizeTo(6 * kZoom, 3 * kZoom, kZoom);
    return h;
  }
  // The window pixel of a panel point in squares.
  CPoint At(float x, float y) const {
    // Squares become whole panel pixels first: (5,5) is (40,40) at zoom 8.
    return m_editor.PanelToPixel(static_cast<int>(x * kZoom), static_cast<int>(y * kZoom), kZoom);
  }

  CInstCustom* m_panel = nullptr;
  CInst* root = nullptr;
  std::vector<CGuiObjectHandle> items;
  CGuiEditor m_editor;
};

TEST_F(GuiEditorTest, PanelCoordinates) {
  ASSERT_EQ(m_editor.m_items.size(), 3u);
  const CPoint p = m_editor.PanelToPixel(5, 7, kZoom);
  const CPoint back = m_editor.PixelToPanel(p.x, p.y, kZoom);
  EXPECT_EQ(back.x, 5);
  EXPECT_EQ(back.y, 7);
  const RectF body = CInstHandle(m_panel).GetPixelRect(kZoom);
  const RectF client = CInstHandle(m_panel).GetPanelRect(kZoom);
  // Horizontally the panel starts two units, 16 pixels, right of body.X + client.X; the next check
  // shows no such shift vertically.
  EXPECT_EQ(p.x, static_cast<int>(body.X + 2 * kZoom + client.X + 5));
  // The float version keeps the half pixel that the integer version can't express.
  const PointF f = m_editor.PixelToPanelF(body.X + 2 * kZoom + client.X + 0.5f, body.Y + client.Y, kZoom);
  EXPECT_FLOAT_EQ(f.X, 0.5f);
}

TEST_F(GuiEditorTest, EdgeUnderThePointer) {
  const RectF client = m_editor.GetClientRect(kZoom);
  const CPoint origin = m_editor.PanelToPixel(0, 0, kZoom);
  // Halfway along a side, only one edge is within reach of the pointer.
  const int midY = origin.y + static_cast<int>(client.Height / 2);
  const int midX = origin.x + static_cast<int>(client.Width / 2);
  // Edge codes run 0 left, 1 top, 2 right, 3 bottom, and -1 for none.
  EXPECT_EQ(m_editor.GetPanelEdgeAt(origin.x - 2, midY, kZoom), 0);
  EXPECT_EQ(m_editor.GetPanelEdgeAt(origin.x + static_cast<int>(client.Width) + 1, midY, kZoom), 2);
  EXPECT_EQ(m_editor.GetPanelEdgeAt(midX, origin.y, kZoom), 1);
  EXPECT_EQ(m_editor.GetPanelEdgeAt(midX, origin.y + static_cast<int>(client.Height) - 2, kZoom), 3);
  EXPECT_EQ(m_editor.GetPanelEdgeAt(midX, midY, kZoom), -1);
  EXPECT_EQ(m_editor.GetPanelEdgeAt(origin.x - 4, midY, kZoom), -1) << "beyond the 3 pixels";
  // 2 outside the left edge and 2 below the top edge's line: equal
  // distances go to the top edge.
  EXPECT_EQ(m_editor.GetPanelEdgeAt(origin.x - 2, origin.y + 2, kZoom), 1);
  // One pixel from the left edge against two from the top, so the left edge wins without a tie.
  EXPECT_EQ(m_editor.GetPanelEdgeAt(origin.x - 1, origin.y + 2, kZoom), 0) << "the nearer edge";
  // The area reaches 3 pixels beyond the client rectangle: 3 outside still hits, 4 misses.
  EXPECT_TRUE(m_editor.HitTestPanelArea(origin.x - 3, origin.y - 3, kZoom));
  EXPECT_FALSE(m_editor.HitTestPanelArea(origin.x - 4, origin.y, kZoom));
}

TEST_F(GuiEditorTest, ClickSelectWithShiftAndAlt) {
  // The point (5,5) lies in all three items, which each cover 4..10 by 4..7.
  const CPoint p = At(5, 5);
  EXPECT_TRUE(m_editor.ClickSelect(0, p.x, p.y, kZoom));
  EXPECT_EQ(m_editor.GetSelection(), std::vector<CGuiObjectHandle>{items[2]}) << "the front one";
  // Alt is read from the recorded key state, while Shift arrives in the flags argument of
  // ClickSelect.
  kn::RecordKeyState(VK_MENU, true);
  m_editor.ClickSelect(0, p.x, p.y, kZoom);
  EXPECT_EQ(m_editor.GetSelection(), std::vector<CGuiObjectHandle>{items[1]}) << "behind it";
  // The middle one is not the front-most: the first test finds the front
  // one, not selected, which becomes the selection.
  m_editor.ClickSelect(0, p.x, p.y, kZoom);
  EXPECT_EQ(m_editor.GetSelection(), std::vector<CGuiObjectHandle>{items[2]});
  // Released here so that the Shift click below, and whatever runs later, doesn't see Alt held.
  kn::RecordKeyState(VK_MENU, false);
  m_editor.ClickSelect(MK_SHIFT, p.x, p.y, kZoom);
  EXPECT_EQ(m_editor.GetSelectionCount(), 0) << "Shift toggles the selected item off";
  const CPoint empty = At(30, 20);
  EXPECT_FALSE(m_editor.ClickSelect(0, empty.x, empty.y, kZoom));
  EXPECT_FALSE(m_editor.ClickSelectSingle(empty.x, empty.y, kZoom));
}

TEST_F(GuiEditorTest, BandsEncloseOrTouch) {
  items[0].OffsetBy(10 * kZoom, 0, kZoom);  // back: 14..20 x 4..7 squares
  // The band spans 3..12 by 3..8 squares: it holds the two items at 4..10 by 4..7 and ends short
  // of the moved one at 14.
  const CPoint from = At(3, 3);
  const CPoint to = At(12, 8);
  m_editor.BandSelectEnclosed(from.x, from.y, to.x, to.y, kZoom, false);
  EXPECT_EQ(m_editor.GetSelectionCount(), 2) << "middle and front lie inside";
  // Three squares wider, the band ends at 15 and cuts the third item without enclosing it, which
  // is enough for touching.
  m_editor.BandSelectTouching(from.x, from.y, to.x + static_cast<int>(3 * kZoom), to.y, kZoom, false);
  EXPECT_EQ(m_editor.GetSelectionCount(), 3);
  // A rectangle without width finds nothing, however tall it is.
  EXPECT_TRUE(m_editor.GetItemsInRect(RectF(0, 0, 0, 50), kZoom, false).empty());
}

TEST_F(GuiEditorTest, SnappingKeepsTheCornerOnTheGrid) {
  m_editor.SetSelection({items[2]});
  items[2].OffsetBy(0.4f * kZoom, 0, kZoom);  // the corner at 4.4 squares
  // SnapPoint corrects by the corner position taken here, so this has to follow every move of the
  // selection.
  m_editor.UpdateOrigin(kZoom);
  // 1.3 rounds to 1 and the corner is 0.4 past the grid, so the move is 0.6 squares or 4.8 pixels,
  // and 4.4 + 0.6 lands on 5.
  const PointF snapped = m_editor.SnapPoint(1.3f * kZoom, 0, kZoom, true);
  EXPECT_NEAR(snapped.X, 0.6f * kZoom, 1e-4f) << "rounded to 1, corrected by 4 - 4.4";
  items[2].OffsetBy(-0.4f * kZoom, 0, kZoom);
  m_editor.UpdateOrigin(kZoom);
  // Halves round away from zero: 0.5 squares becomes 8 pixels and -0.5 becomes -8.
  EXPECT_FLOAT_EQ(m_editor.SnapPoint(0.5f * kZoom, -0.5f * kZoom, kZoom, true).X, kZoom);
  EXPECT_FLOAT_EQ(m_editor.SnapPoint(0.5f * kZoom, -0.5f * kZoom, kZoom, true).Y, -kZoom);
  EXPECT_FLOAT_EQ(m_editor.SnapPoint(3.0f, 1.0f, kZoom, false).X, 3.0f) << "Ctrl: no snapping";
}

TEST_F(GuiEditorTest, GripReadoutAndDragRect) {
  m_editor.SetSelection({items[2]});
  const RectF b = m_editor.GetSelectionBounds(kZoom);
  const RectF grip = m_editor.GetResizeGripRect(kZoom);
  // The grip is centred on the right edge, so half of its 4 pixels lie outside the selection.
  EXPECT_FLOAT_EQ(grip.X + grip.Width / 2, b.GetRight());
  EXPECT_FLOAT_EQ(grip.Width, kZoom / 2);
  const CPoint corner = m_editor.PanelToPixel(static_cast<int>(b.GetRight()),
                                              static_cast<int>(b.GetBottom()), kZoom);
  EXPECT_TRUE(m_editor.HitTestResizeGrip(corner.x, corner.y, kZoom));
  const RectF readout = m_editor.GetReadoutRect(kZoom);
  EXPECT_FLOAT_EQ(readout.GetBottom(), b.Y) << "above the bounds, with room";
  EXPECT_FLOAT_EQ(readout.Width, 20 * kZoom);

  // The settings are shared, so the unit is set explicitly before each text that depends on it.
  GetSettings()->m_bShowMeasurementsInPixels = false;
  EXPECT_EQ(m_editor.GetReadoutText(kZoom), CString("front (4,4) sqr"));
  // From (4,4) by (-1.5,-3) to (2.5,1); one square above is too little for the readout, which then
  // goes below.
  items[2].OffsetBy(-1.5f * kZoom, -3 * kZoom, kZoom);
  EXPECT_EQ(m_editor.GetReadoutText(kZoom), CString("front (2.5,1) sqr"));
  EXPECT_FLOAT_EQ(m_editor.GetReadoutRect(kZoom).Y, m_editor.GetSelectionBounds(kZoom).GetBottom())
      << "no room above: below";
  GetSettings()->m_bShowMeasurementsInPixels = true;
  // The position is the corner of the common bounds: the front item at (2.5,1) lies left of and
  // above the other two at (4,4).
  m_editor.SetSelection({items[0], items[1], items[2]});
  // Pixel figures are given at the default zoom and not the current one, so 2.5 squares read as
  // 2.5 times the default zoom.
  const float scale = GetSettings()->m_fDefaultZoom / kZoom;
  char expected[64];
  std::snprintf(expected, sizeof expected, "back, middle, front (%.6g,%.6g) pxl", 2.5 * kZoom * scale,
                1 * kZoom * scale);
  EXPECT_EQ(m_editor.GetReadoutText(kZoom), CString(expected));
  // A drag rectangle covers the client area's inner part when the selection
  // lies apart from it.
  m_editor.SetSelection({items[2]});
  const float narrow = m_editor.GetDragRect(kZoom).Width;
  EXPECT_LT(narrow, m_editor.GetClientRect(kZoom).Width - 2 * kZoom);
  // Takes the item from y 1 to -19, so it ends at -16, wholly above the client area.
  items[2].OffsetBy(0, -20 * kZoom, kZoom);
  EXPECT_GE(m_editor.GetDragRect(kZoom).Width, m_editor.GetClientRect(kZoom).Width - 2 * kZoom);
}

TEST_F(GuiEditorTest, OverlayFramesTheSelectedItem) {
  m_editor.SetSelection({items[2]});
  QImage image(600, 500, QImage::Format_ARGB32_Premultiplied);
  // Black ground: a bright pixel can only come from the overlay, and an untouched one stays near
  // 0.
  image.fill(qRgb(0, 0, 0));
  {
    // The inner scope ends the painter before the image's pixels are read.
    Graphics g(&image);
    m_editor.DrawOverlay(&g, PointF(0, 0), kZoom);
  }
  const RectF r = items[2].GetPixelArea(kZoom);
  const CPoint top = m_editor.PanelToPixel(static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y), kZoom);
  EXPECT_GT(qRed(image.pixel(top.x, top.y)), 200) << "the white frame's top edge";
  const CPoint inside = m_editor.PanelToPixel(static_cast<int>(r.X + r.Width / 2),
                                              static_cast<int>(r.Y + r.Height / 2), kZoom);
  EXPECT_LT(qRed(image.pixel(inside.x, inside.y)), 40) << "frames only";
}

TEST_F(GuiEditorTest, LinkedGroupsByRightClick) {
  // Two groups behind one wireless output of the panel.
  CInst* out = Make(m_panel, Types::kWirelessOut, 20, 2, "V");
  Link(root, 0, out, 0);
  for (int i = 0; i < 2; ++i) {
    CInstCustom* child = MakeModule(m_panel, 30, 40 + 8 * i, "group");
    // The wireless input carries the same label "V" as the panel's output, which is how the two
    // are paired.
    Link(Make(child, Types::kWirelessIn, 1, 1, "V"), 0, Make(child, Types::kModuleGui, 5, 1), 0);
  }
  Settle(m_design);
  // Both ends have to exist before relinking, and the groups show up only when items are collected
  // after it.
  m_synth.RelinkWireless();
  m_editor.CollectItems(CInstHandle(m_panel));
  ASSERT_EQ(m_editor.m_groups.size(), 2u);
  const CWirelessItemHandle first = m_editor.m_groups[0];
  EXPECT_EQ(first.GetPosition(), 0);
  EXPECT_EQ(first.GetLastPosition(), 1);
  EXPECT_TRUE(first.CanMoveLater());
  EXPECT_FALSE(first.CanMoveEarlier());
  const RectF bounds = first.GetPixelBounds(kZoom);
  // An empty rectangle would make the click one pixel inside its corner meaningless.
  ASSERT_GT(bounds.Width, 0.0f);
  const CPoint p = m_editor.PanelToPixel(static_cast<int>(bounds.X + 1), static_cast<int>(bounds.Y + 1), kZoom);
  EXPECT_TRUE(m_editor.RightClickGroup(p.x, p.y, kZoom));
  EXPECT_FALSE(m_editor.GetActiveGroup().IsEmpty());
  EXPECT_EQ(m_editor.GetSelectionCount(), 1) << "the group's item";
  EXPECT_TRUE(m_editor.GetActiveGroup().Contains(m_editor.GetSelection().front().Inst()));
  // Inside the 42 by 30 panel but away from every item; the missed click also drops the active
  // group.
  const CPoint nothing = At(40, 28);
  EXPECT_FALSE(m_editor.RightClickGroup(nothing.x, nothing.y, kZoom));
  EXPECT_TRUE(m_editor.GetActiveGroup().IsEmpty());
  // The handle follows its group: after the move, first reports the new position 1.
  first.MoveTo(1);
  EXPECT_EQ(first.GetPosition(), 1);
  EXPECT_TRUE(first.CanMoveEarlier());
}

}  // namespace
}  // namespace kn::test
