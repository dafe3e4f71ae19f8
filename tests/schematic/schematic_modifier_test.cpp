// The window's model: coordinate round trips and hit tests at several zooms,
// selection before children, the locked hit test, rectangles, scrolling,
// bookmarks, captures and edit-control notifications.
#include <cmath>

#include "platform/msgbox.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// These tests drive the modifier that lives inside the fixture's window, so the zoom, selection
// and bookmarks left by one call are what the next call works on. Positions given to the hit tests
// are grid units times the zoom; the rectangle searches use the same pixels. g_bExportedBuild
// decides what can be found: while it is true a plain component is passed over, so tests that need
// one to be found set it to false first.
class ModifierTest : public SchematicFixture {
 protected:
  CSchematicModifier& M() { return m_wnd->m_modifier; }
};

TEST_F(ModifierTest, CoordinatesRoundTripAndHitTestsHoldAtEveryZoom) {
  g_bExportedBuild = false;
  CInst* probe = AddTo(m_root.get(), kProbe, 40, 30);  // body (39, 30, 4, 4)
  for (float zoom : {1.0f, 8.0f, 200.0f}) {
    SCOPED_TRACE(zoom);
    M().SetZoom(zoom);
    // The origin differs from zero on both axes, so the round trip only holds if both conversions
    // apply it in opposite directions. The hit tests below add no origin to their points, which
    // shows that HitTest takes schematic pixels and not screen pixels.
    M().SetViewOrigin(3.5f * zoom, 7.0f);
    const PointF s = M().ScreenToSchematic(10, 20);
    const PointF back = M().SchematicToScreen(s.X, s.Y);
    EXPECT_FLOAT_EQ(back.X, 10.0f);
    EXPECT_FLOAT_EQ(back.Y, 20.0f);
    EXPECT_FLOAT_EQ(M().GetAreaExtent(), 255.0f * zoom);
    const int left = static_cast<int>(39 * zoom);
    const int top = static_cast<int>(30 * zoom);
    const int right = static_cast<int>(43 * zoom);
    const int bottom = static_cast<int>(34 * zoom);
    struct Probe {
      int x, y;
      bool hit;
    };
    // The body is half open: its left and top edges belong to it, its right and bottom edges do
    // not. At zoom 8 it spans x 312 to 343 and y 240 to 271, so (343, 271) hits while (344, 240),
    // (312, 272) and (311, 240) miss.
    const Probe probes[] = {{left, top, true},
                            {right - 1, bottom - 1, true},
                            {right, top, false},
                            {left, bottom, false},
                            {left - 1, top, false}};
    for (const Probe& p : probes) {
      CInstHandle hit;
      EXPECT_EQ(M().HitTest(p.x, p.y, &hit), p.hit) << p.x << "," << p.y;
      if (p.hit) {
        EXPECT_EQ(hit.Inst(), probe);
      }
    }
  }
}

TEST_F(ModifierTest, LockedSchematicFindsModulesOnlyAndTheSelectionFirst) {
  CInst* probe = AddTo(m_root.get(), kProbe, 40, 30);
  CInstHandle hit;
  EXPECT_FALSE(M().HitTest(39 * 8 + 1, 30 * 8 + 1, &hit)) << "exported build: a primitive is not hit";
  // The design module sits at grid (2, 3), which is pixel (16, 24) at zoom 8, so this point lies
  // one pixel inside its corner.
  EXPECT_TRUE(M().HitTest(17, 25, &hit));
  EXPECT_EQ(hit.Inst(), m_design);
  g_bExportedBuild = false;
  // It gets the same grid position as the design, so both cover pixel (17, 25) and only the search
  // order decides which is found.
  CInstCustom* above = AddModule(m_root.get(), 2, 3, "");  // a later child on top
  EXPECT_TRUE(M().HitTest(17, 25, &hit));
  EXPECT_EQ(hit.Inst(), above);
  M().SetSelected(CInstHandle(m_design), true);
  EXPECT_TRUE(M().HitTest(17, 25, &hit));
  EXPECT_EQ(hit.Inst(), m_design) << "selected components come first";
  (void)probe;
}

TEST_F(ModifierTest, RectangleSearchEnclosesOrTouches) {
  g_bExportedBuild = false;
  CInst* a = AddTo(m_root.get(), kProbe, 40, 30);  // pixels (312, 240, 32, 32)
  const RectF exact(312, 240, 32, 32);
  EXPECT_EQ(M().FindComponentsInRect(exact, true).size(), 1u) << "edges included";
  // The body's last pixel is (312 + 32 - 1, 240 + 32 - 1) = (343, 271), exactly where this
  // rectangle starts.
  const RectF corner(343, 271, 10, 10);  // overlaps one pixel
  EXPECT_TRUE(M().FindComponentsInRect(corner, true).empty());
  ASSERT_EQ(M().FindComponentsInRect(corner, false).size(), 1u);
  // 312 + 32 = 344, so the two rectangles share a border but no area, and that does not count as
  // touching.
  const RectF edge(344, 240, 10, 10);  // touches the right edge only
  EXPECT_TRUE(M().FindComponentsInRect(edge, false).empty());
  M().SelectList({CInstHandle(a)}, true);
  M().SelectList({CInstHandle(a)}, true);
  EXPECT_FALSE(M().HasSelection()) << "adding toggles";
}

TEST_F(ModifierTest, ScrollingNeverLeavesANegativeOriginAndZoomIsAtLeastOne) {
  M().SetViewOrigin(5, 5);
  // Each axis is limited on its own: x would be 5 - 10 = -5 and becomes 0, while y still moves to
  // 5 + 3 = 8.
  M().ScrollBy(-10, 3);
  float x, y;
  M().GetViewOrigin(&x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 8.0f);
  M().ChangeZoom(0.5f, false);
  EXPECT_EQ(M().GetZoom(), 1.0f);
}

TEST_F(ModifierTest, BookmarksKeepOneKeyPerModule) {
  const CInstHandle design(m_design);
  // These are Windows virtual key codes. The bookmark number is the key's own number, 123 - 111 =
  // 12 for F12.
  constexpr int F3 = 114, F4 = 115, F12 = 123;
  M().SetBookmark(F3, design);
  M().SetBookmark(F3, design);
  EXPECT_TRUE(M().m_bookmarks.empty()) << "storing the same key twice removes it";
  M().SetBookmark(F3, design);
  // A second key for the same module replaces the first, so the F3 entry has to go when F4 is
  // stored.
  M().SetBookmark(F4, design);
  ASSERT_EQ(M().m_bookmarks.size(), 1u);
  EXPECT_EQ(M().m_bookmarks.begin()->first, F4);
  M().SetBookmark(F12, design);
  EXPECT_EQ(M().GetBookmarkNumber(design), 12);
  M().DropBookmarksOf(CInstHandle(m_root.get()));
  EXPECT_TRUE(M().m_bookmarks.empty()) << "a bookmark inside a dropped module goes too";
}

TEST_F(ModifierTest, ReleaseAllCapturesReleasesEveryListedComponent) {
  CLink* toFirst = m_first->InputAt(0)->GetLink(0);
  CLink* toSecond = m_second->InputAt(0)->GetLink(0);
  toFirst->m_flags |= CLink::kCapture;
  toSecond->m_flags |= CLink::kCapture;
  // Both components are listed but only the second is the owner. A release that followed the owner
  // alone would leave the flag on the first link.
  m_synth.m_captureInsts = {m_first, m_second};
  m_synth.m_pCaptureOwner = m_second;
  M().ReleaseAllCaptures();
  EXPECT_EQ(toFirst->m_flags & CLink::kCapture, 0);
  EXPECT_EQ(toSecond->m_flags & CLink::kCapture, 0);
  EXPECT_TRUE(m_synth.m_captureInsts.empty());
  EXPECT_EQ(m_synth.m_pCaptureOwner, nullptr);
}

TEST_F(ModifierTest, AnEditIdThatNoChildOwnsIsReported) {
  M().OnChangeEdit(1234);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "CSchematicModifier::OnChangeEdit> could not find wintctrl with id=1234");
}

TEST_F(ModifierTest, WithoutEngineEverythingIsNeutral) {
  CSchematicModifier bare(nullptr);
  CInstHandle hit;
  EXPECT_FALSE(bare.HitTest(17, 25, &hit));
  EXPECT_FALSE(bare.IsLocked());
  // Without an engine the zoom reads 0, below the minimum of 1 that ChangeZoom keeps, so callers
  // must not divide by it unchecked.
  EXPECT_EQ(bare.GetZoom(), 0.0f);
  EXPECT_TRUE(bare.GetCurrentModule().IsEmpty());
  // Nothing is checked afterwards; the call only has to return without an engine to work on.
  bare.ReleaseAllCaptures();
}

}  // namespace
