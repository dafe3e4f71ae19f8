// The GUI object on the view road: drawing and its clip, mouse bounds and
// ordering, the stop byte, capture paths, repaint regions, window areas and
// its stored data.
#include "prims/panel/gui_object.h"

#include "tests/prims/panel/panel_fixture.h"


namespace kn::test {
namespace {

// Each test puts one GUI object between recording probes: the probe above sends draws and mouse
// messages down through its output 0 and records repaints, captures and window-area requests that
// climb back, while the probes below record what reaches them. On the way down the object
// subtracts its origin, and on the way up it adds it. Both directions share that origin, and a
// captured link steers later drags. The last test leaves the links aside and checks the byte
// layout through Saved and Load.
constexpr short kGuiObject = 146;
constexpr short kTranslate = 84;

class GuiObjectTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    m_obj = Make<CInstGuiObject>(kGuiObject);
    m_top = Above(m_obj);
    // Mouse bounds and view-area answers use this 10 by 5 rectangle; the drawing tests get their
    // size from the linked area instead.
    m_obj->m_viewRect = CAreaValue(0.0f, 0.0f, 10.0f, 5.0f);
  }

  CInstGuiObject* m_obj = nullptr;
  ViewProbe* m_top = nullptr;
};

TEST_F(GuiObjectTest, DrawShiftsByTheOriginAndClipsToItsArea) {
  ViewProbe* leaf = Below(m_obj);
  ViewProbe* area = AreaInto(m_obj, 1, CAreaValue(2.0f, 1.0f, 4.0f, 3.0f));
  // A trigger on input 1 copies the area's position into the origin. Moving the area to (9, 9)
  // below sends no trigger, so drawing still uses (2, 1).
  m_obj->L2R_TriggerId(NewId(), 1);
  EXPECT_EQ(m_obj->m_fOriginX, 2.0f);
  EXPECT_EQ(m_obj->OutputAt(1)->R2L_GetFloat(NewId(), 0), 2.0f);
  EXPECT_EQ(m_obj->OutputAt(2)->R2L_GetFloat(NewId(), 0), 1.0f);
  area->m_area = CAreaValue(9.0f, 9.0f, 4.0f, 3.0f);  // size only from now on

  // The paint rectangle reaches past the area on every side, so the pixels checked below show
  // where the clip cuts and not where the leaf stops painting.
  leaf->m_paint = Gdiplus::RectF(-10.0f, -10.0f, 30.0f, 30.0f);
  Surface s;
  const Gdiplus::RectF clip(0.0f, 0.0f, 100.0f, 100.0f);
  Draw(m_top, s.g.get(), 8.0f, &clip);
  ASSERT_EQ(leaf->m_draws.size(), 1u);
  const DrawCall& d = leaf->m_draws[0];
  // The offset is the origin times the zoom, subtracted: 0 - 2 * 8 = -16 and 0 - 1 * 8 = -8. The
  // leaf's clip starts at its own zero and measures 4 * 8 by 3 * 8.
  EXPECT_EQ(d.x, -16.0f);
  EXPECT_EQ(d.y, -8.0f);
  EXPECT_TRUE(SameRect(d.clip, Gdiplus::RectF(0.0f, 0.0f, 32.0f, 24.0f)));
  // At the default zoom: the pixel rectangle plus one to the right and bottom.
  EXPECT_TRUE(SameRect(d.deviceClip, Gdiplus::RectF(16.0f, 8.0f, 33.0f, 25.0f)));
  Gdiplus::RectF after;
  // The narrowed clip must be gone once the draw returns, or whatever is drawn next on the same
  // surface would be cut to this object's area.
  s.g->GetClipBounds(&after);
  EXPECT_GT(after.Width, 99.0f);
  EXPECT_TRUE(s.Painted(20, 10));
  // The device clip covers x 16 to 48 and y 8 to 32, so (48, 32) is the last pixel inside, while x
  // = 14 and x = 50 fall outside.
  EXPECT_TRUE(s.Painted(48, 32));
  EXPECT_FALSE(s.Painted(14, 10));
  EXPECT_FALSE(s.Painted(50, 10));
}

TEST_F(GuiObjectTest, DeviceClipGrowsAtOtherZooms) {
  ViewProbe* leaf = Below(m_obj);
  AreaInto(m_obj, 1, CAreaValue(0.0f, 0.0f, 4.0f, 3.0f));
  Surface s;
  Draw(m_top, s.g.get(), 10.0f, nullptr);
  ASSERT_EQ(leaf->m_draws.size(), 1u);
  EXPECT_TRUE(SameRect(leaf->m_draws[0].clip, Gdiplus::RectF(0.0f, 0.0f, 40.0f, 30.0f)));
  // At zoom 10 the 40 by 30 area gains one pixel at the left and top and two at the right and
  // bottom: -1 + 43 = 42.
  EXPECT_TRUE(SameRect(leaf->m_draws[0].deviceClip, Gdiplus::RectF(-1.0f, -1.0f, 43.0f, 33.0f)));
}

TEST_F(GuiObjectTest, NothingBelowIsVisitedOutsideTheClipOrOnARepeatedId) {
  ViewProbe* leaf = Below(m_obj);
  AreaInto(m_obj, 1, CAreaValue(0.0f, 0.0f, 4.0f, 3.0f));
  Surface s;
  // A clip set beforehand shows that a skipped draw leaves the surface's own clip as it was.
  s.g->SetClip(Gdiplus::RectF(5.0f, 5.0f, 10.0f, 10.0f));
  const Gdiplus::RectF away(50.0f, 50.0f, 10.0f, 10.0f);
  Draw(m_top, s.g.get(), 8.0f, &away);
  // A rectangle that only touches the edge is empty as well.
  const Gdiplus::RectF touching(32.0f, 0.0f, 10.0f, 10.0f);
  Draw(m_top, s.g.get(), 8.0f, &touching);
  EXPECT_TRUE(leaf->m_draws.empty());
  Gdiplus::RectF bounds;
  s.g->GetClipBounds(&bounds);
  EXPECT_TRUE(SameRect(bounds, Gdiplus::RectF(5.0f, 5.0f, 10.0f, 10.0f)));

  // The second draw with the same id is dropped. The mouse message then reuses that id and is
  // dropped too, so drawing and mouse events share one record of the last id. MouseOver is used
  // because bounds do not stop it.
  const int id = NewId();
  m_top->OutputAt(0)->L2R_Draw(id, nullptr, 0, 0, 8.0f, 0, nullptr, nullptr);
  m_top->OutputAt(0)->L2R_Draw(id, nullptr, 0, 0, 8.0f, 0, nullptr, nullptr);
  EXPECT_EQ(leaf->m_draws.size(), 1u);
  CMouseMsg msg;
  msg.m_nKind = CMouseMsg::MouseOver;
  m_top->OutputAt(0)->L2R_MouseEvent(id, &msg, 0);
  EXPECT_TRUE(leaf->m_mice.empty());
  CObArray list;
  m_top->OutputAt(0)->L2R_GetGuiInsts(NewId(), &list, 0);
  EXPECT_EQ(list.GetSize(), 1);
}

TEST_F(GuiObjectTest, WithoutAnAreaOnlyTheOriginPixelIsDrawable) {
  ViewProbe* leaf = Below(m_obj);
  leaf->m_paint = Gdiplus::RectF(-5.0f, -5.0f, 20.0f, 20.0f);
  Surface s;
  const Gdiplus::RectF clip(0.0f, 0.0f, 100.0f, 100.0f);
  // With no area linked the size is zero, so any clip rectangle gives an empty intersection and
  // the leaf is skipped. Without a clip rectangle the leaf is drawn, and the extra pixel at zoom 8
  // leaves just (0, 0) paintable.
  Draw(m_top, s.g.get(), 8.0f, &clip);
  EXPECT_TRUE(leaf->m_draws.empty());
  Draw(m_top, s.g.get(), 8.0f, nullptr);
  ASSERT_EQ(leaf->m_draws.size(), 1u);
  EXPECT_TRUE(s.Painted(0, 0));
  EXPECT_FALSE(s.Painted(1, 1));
}

// Positions are given as the top probe sends them, before the object subtracts its origin.
struct BoundCase {
  int kind;
  float x, y;
  bool reaches;
};

TEST_F(GuiObjectTest, MouseIsBoundedByTheViewRectangle) {
  ViewProbe* leaf = Below(m_obj);
  // Bounds are tested after the shift: x = 11 becomes 10, which still counts as inside, and 0.9999
  // becomes slightly negative and is refused.
  m_obj->m_fOriginX = 1.0f;
  const BoundCase cases[] = {
      {CMouseMsg::LButtonDown, 11.0f, 5.0f, true},     // x = view width, bounds included
      {CMouseMsg::LButtonDown, 0.9999f, 1.0f, false},  // x just below 0
      {CMouseMsg::LButtonDown, 1.0f, 0.0f, true},
      {CMouseMsg::LButtonUp, 1.0f, 5.0001f, false},
      {CMouseMsg::MouseOver, 50.0f, -7.0f, true},      // moves pass anywhere
      {CMouseMsg::MouseDrag, 2.0f, 2.0f, false},       // no capture: nowhere
      {CMouseMsg::CaptureEnd, 2.0f, 2.0f, false},
  };
  for (const BoundCase& c : cases) {
    leaf->m_mice.clear();
    const CMouseMsg msg = Mouse(m_top, c.kind, c.x, c.y);
    EXPECT_EQ(leaf->m_mice.size(), c.reaches ? 1u : 0u) << c.kind << " " << c.x << "," << c.y;
    if (c.reaches) {
      EXPECT_EQ(leaf->m_mice[0].x, c.x - 1.0f);
    }
    // The leaf sees the shifted x, but the sender's message must still hold its own x after the
    // walk, or branches visited later would be shifted twice.
    EXPECT_EQ(msg.m_fX, c.x);
  }
  // Cursor and mouse queries obey the same bounds: 12 - 1 = 11 is outside and gives -1, while 11 -
  // 1 = 10 still reaches the leaf.
  EXPECT_EQ(m_top->OutputAt(0)->L2R_GetMouseCursor(NewId(), 0, 12.0f, 1.0f), -1);
  leaf->m_bQuery = true;
  EXPECT_TRUE(m_top->OutputAt(0)->L2R_MouseQuery(0, NewId(), 11.0f, 5.0f, 0));
  EXPECT_FALSE(m_top->OutputAt(0)->L2R_MouseQuery(0, NewId(), 11.1f, 5.0f, 0));
}

TEST_F(GuiObjectTest, LastLinkGetsTheMouseFirstAndTheStopByteEndsTheWalk) {
  ViewProbe* first = Below(m_obj);
  ViewProbe* last = Below(m_obj);
  // The probe marks the message as handled, which ends the walk before the earlier link is tried.
  last->m_bHandle = true;
  CMouseMsg msg = Mouse(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  EXPECT_EQ(last->m_mice.size(), 1u);
  EXPECT_TRUE(first->m_mice.empty());
  EXPECT_EQ(msg.m_bHandled, 1);
  last->m_bHandle = false;
  msg = Mouse(m_top, CMouseMsg::LButtonDown, 1.0f, 1.0f);
  EXPECT_EQ(first->m_mice.size(), 1u);
  EXPECT_EQ(last->m_mice.size(), 2u);
}

TEST_F(GuiObjectTest, DragsFollowOnlyTheCapturedBranch) {
  // obj -> Translate (1, 0) -> capturer; obj -> bystander
  auto* t = Make(kTranslate);
  Link(m_obj, 0, t, 0);
  FloatInto(t, 1, 1.0f);
  ViewProbe* capturer = Below(t);
  ViewProbe* bystander = Below(m_obj);
  capturer->m_bCapture = true;

  Mouse(m_top, CMouseMsg::LButtonDown, 2.0f, 2.0f);
  ASSERT_EQ(capturer->m_mice.size(), 1u);
  // The object remembers the link through which the capture came up and passes the request on, so
  // the probe above counts one capture.
  EXPECT_NE(m_obj->m_pCaptureLink, nullptr);
  EXPECT_EQ(m_top->m_nCaptures, 1);
  // The bystander is the last link, so it gets the press before the capturer takes the capture.
  EXPECT_EQ(bystander->m_mice.size(), 1u);

  Mouse(m_top, CMouseMsg::MouseDrag, 40.0f, 40.0f);  // outside: drags still arrive
  ASSERT_EQ(capturer->m_mice.size(), 2u);
  // Translate still applies on the captured path: 40 - 1 = 39.
  EXPECT_EQ(capturer->m_mice[1].x, 39.0f);
  EXPECT_EQ(bystander->m_mice.size(), 1u);

  // CaptureEnd travels along the captured link first and the link is cleared afterwards, so the
  // capturer hears the end but not the drag that follows.
  Mouse(m_top, CMouseMsg::CaptureEnd, 3.0f, 3.0f);
  EXPECT_EQ(capturer->m_mice.size(), 3u);
  EXPECT_EQ(m_obj->m_pCaptureLink, nullptr);
  Mouse(m_top, CMouseMsg::MouseDrag, 3.0f, 3.0f);
  EXPECT_EQ(capturer->m_mice.size(), 3u);
  EXPECT_EQ(bystander->m_mice.size(), 1u);
}

TEST_F(GuiObjectTest, RepaintAndWindowAreaClimbThroughTheOrigin) {
  ViewProbe* leaf = Below(m_obj);
  m_obj->m_fOriginX = 3.0f;
  m_obj->m_fOriginY = 4.0f;
  leaf->Repaint(NewId(), Gdiplus::RectF(1.0f, 1.0f, 2.0f, 2.0f));
  ASSERT_EQ(m_top->m_regions.size(), 1u);
  // The origin is added and the size kept: (1 + 3, 1 + 4) = (4, 5).
  EXPECT_TRUE(SameRect(m_top->m_regions[0], Gdiplus::RectF(4.0f, 5.0f, 2.0f, 2.0f)));
  float x = 1.0f, y = 1.0f, w = 2.0f, h = 2.0f;
  EXPECT_TRUE(leaf->InputAt(0)->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
  EXPECT_EQ(m_top->m_wndAsked.X, 4.0f);
  // The probe above adds 1000 and 2000 to what it is asked, so x is 1 + 3 + 1000 and y is 1 + 4 +
  // 2000.
  EXPECT_EQ(x, 1004.0f);
  EXPECT_EQ(y, 2005.0f);
  // The object answers this from its own view rectangle, and the origin is not added.
  const CAreaValue* view = kn::AsAreaValue(leaf->InputAt(0)->R2L_GetViewArea(NewId(), 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->width, 10.0f);
  EXPECT_EQ(view->x, 0.0f);
}

TEST_F(GuiObjectTest, StoredDataRoundTripsAndKeepsTheBorderBit) {
  m_obj->m_fOriginX = 1.5f;
  m_obj->m_nAreaWidth = 30;
  m_obj->m_nAreaHeight = 20;
  m_obj->m_flags = CInstGuiObject::kAnchorLeft | CInstGuiObject::kBorderHidden;
  m_obj->m_viewRect = CAreaValue(2.0f, 3.0f, 4.0f, 5.0f);
  m_obj->m_bInParent = false;
  std::vector<BYTE> bytes = Saved(m_obj);
  // The layout is origin x and y, area width and height, the flag byte at index 16, the four
  // rectangle floats and the in-parent byte.
  ASSERT_EQ(bytes.size(), 4u * 4 + 1 + 16 + 1);
  // Nothing hides the border now (no "Hide border" input), and nothing
  // clears the bit the object had.
  EXPECT_EQ(bytes[16], CInstGuiObject::kAnchorLeft | CInstGuiObject::kBorderHidden);

  auto* copy = Make<CInstGuiObject>(kGuiObject);
  Load(copy, bytes, 56);
  EXPECT_EQ(copy->m_fOriginX, 1.5f);
  EXPECT_EQ(copy->m_nAreaHeight, 20);
  EXPECT_EQ(copy->m_viewRect.y, 3.0f);
  EXPECT_FALSE(copy->m_bInParent);

  // All anchors: the rectangle is not stored and comes back from the area.
  m_obj->m_flags = CInstGuiObject::kAnchorAll;
  bytes = Saved(m_obj);
  ASSERT_EQ(bytes.size(), 4u * 4 + 1 + 1);
  auto* anchored = Make<CInstGuiObject>(kGuiObject);
  Load(anchored, bytes, 56);
  EXPECT_EQ(anchored->m_viewRect.x, 1.0f);
  // With the border shown, the 30 by 20 area loses 4 in width and 2 in height: 30 - 4 = 26 and 20
  // - 2 = 18.
  EXPECT_EQ(anchored->m_viewRect.width, 26.0f);
  EXPECT_EQ(anchored->m_viewRect.height, 18.0f);
  // Setting the border bit in the stored byte gives the rebuilt rectangle the full 30 by 20 size
  // and moves it to (-1, 0).
  bytes[16] = CInstGuiObject::kAnchorAll | CInstGuiObject::kBorderHidden;
  Load(anchored, bytes, 56);
  EXPECT_EQ(anchored->m_viewRect.x, -1.0f);
  EXPECT_EQ(anchored->m_viewRect.y, 0.0f);
  EXPECT_EQ(anchored->m_viewRect.width, 30.0f);
  EXPECT_EQ(anchored->m_viewRect.height, 20.0f);

  // Old streams hold the origin only.
  auto* old = Make<CInstGuiObject>(kGuiObject);
  // The first eight bytes are the two origin floats. The in-parent flag is absent from them and
  // must read true, although the saved object had it false.
  Load(old, std::vector<BYTE>(bytes.begin(), bytes.begin() + 8), 52);
  EXPECT_EQ(old->m_fOriginX, 1.5f);
  EXPECT_TRUE(old->m_bInParent);
}

}  // namespace
}  // namespace kn::test
