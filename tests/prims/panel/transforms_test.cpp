// Translate, Rotate, Scale and Clip: drawing, mouse points, hit queries,
// repaint regions and window areas through them.
#include "prims/panel/transforms.h"

#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {
namespace {

using TransformsTest = PanelTest;

// Type numbers that Make takes. The linked values start at input 1: offsets x and y for Translate,
// pivot x and y then the angle for Rotate, area then mode for Clip, factors x and y for Scale.
constexpr short kTranslate = 84;
constexpr short kRotate = 107;
constexpr short kClip = 428;
constexpr short kScale = 162;

// What goes down to the content (clip, mouse, query) has the offset (2, 1) taken off; what climbs
// to the root (repaint region, window area) has it added. At zoom 8 the offset is 16 by 8 device
// pixels.
TEST_F(TransformsTest, TranslateMovesDrawingClipMouseQueryAndRegion) {
  auto* t = Make(kTranslate);
  ViewProbe* root = Above(t);
  ViewProbe* leaf = Below(t);
  FloatInto(t, 1, 2.0f);
  FloatInto(t, 2, 1.0f);

  Surface s;
  const Gdiplus::RectF clip(0.0f, 0.0f, 80.0f, 80.0f);
  Draw(root, s.g.get(), 8.0f, &clip);
  ASSERT_EQ(leaf->m_draws.size(), 1u);
  // The drawing position stays 0 because the offset goes into the graphics transform. The clip
  // must then move the other way to describe the same pixels: 0 - 16 and 0 - 8.
  EXPECT_EQ(leaf->m_draws[0].x, 0.0f);
  EXPECT_EQ(leaf->m_draws[0].clip.X, -16.0f);
  EXPECT_EQ(leaf->m_draws[0].clip.Y, -8.0f);
  // The transform has to be put back after the content is drawn, or whatever is drawn next on the
  // same surface would be shifted too.
  Gdiplus::Matrix after;
  s.g->GetTransform(&after);
  EXPECT_TRUE(after.IsIdentity());
  // Grid (0, 0, 1, 1) of the content lands at device (16, 8, 8, 8).
  EXPECT_TRUE(s.Painted(17, 9));
  EXPECT_TRUE(s.Painted(23, 15));
  EXPECT_FALSE(s.Painted(15, 9));
  EXPECT_FALSE(s.Painted(17, 17));

  Mouse(root, CMouseMsg::LButtonDown, 3.0f, 2.0f);
  ASSERT_EQ(leaf->m_mice.size(), 1u);
  EXPECT_EQ(leaf->m_mice[0].x, 1.0f);
  EXPECT_EQ(leaf->m_mice[0].y, 1.0f);

  root->OutputAt(0)->L2R_MouseQuery(0, NewId(), 3.0f, 2.0f, 0);
  ASSERT_EQ(leaf->m_queries.size(), 1u);
  EXPECT_EQ(leaf->m_queries[0].x, 1.0f);

  const Gdiplus::RectF kept = leaf->Repaint(NewId(), Gdiplus::RectF(0.0f, 0.0f, 1.0f, 1.0f));
  ASSERT_EQ(root->m_regions.size(), 1u);
  EXPECT_TRUE(SameRect(root->m_regions[0], Gdiplus::RectF(2.0f, 1.0f, 1.0f, 1.0f)));
  EXPECT_TRUE(SameRect(kept, Gdiplus::RectF(0.0f, 0.0f, 1.0f, 1.0f)));

  // The root is asked at (1 + 2, 1 + 1) = (3, 2), and its answer comes back through the same
  // variables. When it refuses, x must read 1 again: the added offset may not stay in the caller's
  // values.
  float x = 1.0f, y = 1.0f, w = 3.0f, h = 4.0f;
  EXPECT_TRUE(leaf->InputAt(0)->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
  EXPECT_EQ(root->m_wndAsked.X, 3.0f);
  EXPECT_EQ(root->m_wndAsked.Y, 2.0f);
  EXPECT_EQ(x, 1003.0f);
  EXPECT_EQ(w, 3.0f);
  root->m_bWndArea = false;
  x = 1.0f;
  EXPECT_FALSE(leaf->InputAt(0)->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
  EXPECT_EQ(x, 1.0f);
}

TEST_F(TransformsTest, TranslateUnderRotationMovesAlongTheRotatedAxes) {
  auto* t = Make(kTranslate);
  ViewProbe* root = Above(t);
  Below(t);
  FloatInto(t, 1, 2.0f);
  Surface s;
  s.g->TranslateTransform(50.0f, 50.0f);
  s.g->RotateTransform(90.0f);
  Draw(root, s.g.get(), 8.0f, nullptr);
  // Grid (0, 0, 1, 1) turned a quarter about (50, 50) covers x 42..50,
  // y 50..58; the offset (16, 0) turned with it moves that down by 16.
  Gdiplus::Matrix w;
  s.g->GetTransform(&w);
  EXPECT_EQ(w.OffsetX(), 50.0f);
  EXPECT_TRUE(s.Painted(46, 70));
  EXPECT_FALSE(s.Painted(46, 54));
  // The square would land here if the offset ran along the device's x axis: 42 + 16 = 58 to 66.
  EXPECT_FALSE(s.Painted(62, 54));
}

struct RotateCase {
  float angle, px, py, ex, ey;
};

// Drawing turns clockwise for a positive angle, as y points down, so mouse points need the
// inverse: x' = x cos a + y sin a, y' = y cos a - x sin a. At 90 degrees (1, 0) gives (0, -1). The
// tolerance absorbs rounding in sine and cosine.
TEST_F(TransformsTest, RotateTurnsMousePointsBack) {
  const RotateCase cases[] = {
      {90.0f, 0.0f, 1.0f, 1.0f, 0.0f},   {90.0f, 1.0f, 0.0f, 0.0f, -1.0f},
      {90.0f, 0.0f, 0.0f, 0.0f, 0.0f},   {0.0f, 3.0f, -4.0f, 3.0f, -4.0f},
      {180.0f, 2.0f, 0.0f, -2.0f, 0.0f}, {-90.0f, 0.0f, -1.0f, 1.0f, 0.0f},
  };
  for (const RotateCase& c : cases) {
    float x = c.px, y = c.py;
    kn::panel::RotatePointBack(0.0f, 0.0f, c.angle, &x, &y);
    EXPECT_NEAR(x, c.ex, 1e-5f) << c.angle << " " << c.px << "," << c.py;
    EXPECT_NEAR(y, c.ey, 1e-5f) << c.angle << " " << c.px << "," << c.py;
  }
  // About another origin, through the component.
  auto* r = Make(kRotate);
  ViewProbe* root = Above(r);
  ViewProbe* leaf = Below(r);
  FloatInto(r, 1, 5.0f);
  FloatInto(r, 2, 5.0f);
  FloatInto(r, 3, 90.0f);
  // From the pivot (5, 5) the point (5, 6) lies at (0, 1); turned back that is (1, 0), and adding
  // the pivot gives (6, 5). The sender's message must still hold (5, 6) afterwards.
  const CMouseMsg msg = Mouse(root, CMouseMsg::LButtonDown, 5.0f, 6.0f);
  ASSERT_EQ(leaf->m_mice.size(), 1u);
  EXPECT_NEAR(leaf->m_mice[0].x, 6.0f, 1e-5f);
  EXPECT_NEAR(leaf->m_mice[0].y, 5.0f, 1e-5f);
  EXPECT_EQ(msg.m_fX, 5.0f);
  EXPECT_EQ(msg.m_fY, 6.0f);
  root->OutputAt(0)->L2R_MouseQuery(0, NewId(), 5.0f, 5.0f, 0);
  ASSERT_EQ(leaf->m_queries.size(), 1u);
  EXPECT_EQ(leaf->m_queries[0].x, 5.0f);
  EXPECT_EQ(leaf->m_queries[0].y, 5.0f);
}

// Inputs 1 and 2 stay unlinked, so the pivot is grid (0, 0), which the surface's own transform
// puts at device (50, 50).
TEST_F(TransformsTest, RotateDrawsAboutTheMappedPivotAndRestores) {
  auto* r = Make(kRotate);
  ViewProbe* root = Above(r);
  ViewProbe* leaf = Below(r);
  leaf->m_paint = Gdiplus::RectF(1.0f, 0.0f, 1.0f, 1.0f);
  FloatInto(r, 3, 90.0f);
  Surface s;
  s.g->TranslateTransform(50.0f, 50.0f);
  Draw(root, s.g.get(), 8.0f, nullptr);
  Gdiplus::Matrix w;
  s.g->GetTransform(&w);
  EXPECT_EQ(w.OffsetX(), 50.0f);
  // Grid (1, 0, 1, 1) turned a quarter clockwise about the origin (50, 50):
  // device x from 42 to 50, y from 58 to 66.
  EXPECT_TRUE(s.Painted(46, 62));
  EXPECT_FALSE(s.Painted(62, 54));
}

// The component nearest the leaf applies first: the quarter turn takes (0, 0, 1, 1) to (-1, 0, 1,
// 1), and the offset then makes it (1, 1, 1, 1). The other order would give (-2, 2, 1, 1).
TEST_F(TransformsTest, RepaintRegionsClimbThroughRotateAndTranslate) {
  // root <- Translate (2, 1) <- Rotate 90 about (0, 0) <- leaf
  auto* t = Make(kTranslate);
  auto* r = Make(kRotate);
  ViewProbe* root = Above(t);
  Link(t, 0, r, 0);
  ViewProbe* leaf = Below(r);
  FloatInto(t, 1, 2.0f);
  FloatInto(t, 2, 1.0f);
  FloatInto(r, 3, 90.0f);
  const Gdiplus::RectF kept = leaf->Repaint(NewId(), Gdiplus::RectF(0.0f, 0.0f, 1.0f, 1.0f));
  ASSERT_EQ(root->m_regions.size(), 1u);
  const Gdiplus::RectF& got = root->m_regions[0];
  EXPECT_NEAR(got.X, 1.0f, 1e-4f);
  EXPECT_NEAR(got.Y, 1.0f, 1e-4f);
  EXPECT_NEAR(got.Width, 1.0f, 1e-4f);
  EXPECT_NEAR(got.Height, 1.0f, 1e-4f);
  EXPECT_NEAR(kept.X, 0.0f, 1e-4f);
  EXPECT_NEAR(kept.Y, 0.0f, 1e-4f);
  EXPECT_NEAR(kept.Width, 1.0f, 1e-4f);
}

// Tells whether a pixel is painted in a mode, by where it lies relative to the old clip and the
// area. Modes 0 to 4 are intersection, union, area without old clip, old clip without area, and
// exclusive or; in the table -3 acts as 0 and 7 as 4.
struct ClipCase {
  int mode;
  bool inBoth, inOldOnly, inAreaOnly, inNeither;
};

TEST_F(TransformsTest, ClipCombinesInItsFiveModes) {
  // Old clip: device (0, 0, 50, 50); area: grid (3, 3, 6, 6) at zoom 8 is
  // device (24, 24, 48, 48). The leaf paints everything.
  const ClipCase cases[] = {
      {0, true, false, false, false},  {-3, true, false, false, false},
      {1, true, true, true, false},    {2, false, false, true, false},
      {3, false, true, false, false},  {4, false, true, true, false},
      {7, false, true, true, false},
  };
  for (const ClipCase& c : cases) {
    auto* clip = Make(kClip);
    ViewProbe* root = Above(clip);
    ViewProbe* leaf = Below(clip);
    leaf->m_paint = Gdiplus::RectF(0.0f, 0.0f, 20.0f, 20.0f);
    AreaInto(clip, 1, CAreaValue(3.0f, 3.0f, 6.0f, 6.0f));
    IntInto(clip, 2, c.mode);
    Surface s;
    s.g->SetClip(Gdiplus::RectF(0.0f, 0.0f, 50.0f, 50.0f));
    // This rectangle differs from both clips, to show that the clip argument reaches the leaf
    // untouched. The combining happens on the graphics object, whose old clip must be back
    // afterwards.
    const Gdiplus::RectF incoming(1.0f, 2.0f, 3.0f, 4.0f);
    Draw(root, s.g.get(), 8.0f, &incoming);
    ASSERT_EQ(leaf->m_draws.size(), 1u);
    EXPECT_TRUE(SameRect(leaf->m_draws[0].clip, incoming)) << c.mode;
    Gdiplus::RectF bounds;
    s.g->GetClipBounds(&bounds);
    EXPECT_TRUE(SameRect(bounds, Gdiplus::RectF(0.0f, 0.0f, 50.0f, 50.0f))) << c.mode;
    // The sample points follow from the edges: the area starts at 24 and ends at 72, the old clip
    // ends at 50, so (60, 60) is in the area only.
    EXPECT_EQ(s.Painted(30, 30), c.inBoth) << c.mode;
    EXPECT_EQ(s.Painted(10, 10), c.inOldOnly) << c.mode;
    EXPECT_EQ(s.Painted(60, 60), c.inAreaOnly) << c.mode;
    EXPECT_EQ(s.Painted(90, 5), c.inNeither) << c.mode;
  }
}

TEST_F(TransformsTest, ClipWithoutAreaDrawsThroughAndPassesTheMouseUnclipped) {
  auto* clip = Make(kClip);
  ViewProbe* root = Above(clip);
  ViewProbe* leaf = Below(clip);
  leaf->m_paint = Gdiplus::RectF(0.0f, 0.0f, 20.0f, 20.0f);
  Surface s;
  Draw(root, s.g.get(), 8.0f, nullptr);
  EXPECT_TRUE(s.Painted(90, 90));
  AreaInto(clip, 1, CAreaValue(0.0f, 0.0f, 1.0f, 1.0f));
  // The press is far outside the area (0, 0, 1, 1) and still arrives, since the area limits
  // painted pixels and not the mouse.
  Mouse(root, CMouseMsg::LButtonDown, 50.0f, 50.0f);
  EXPECT_EQ(leaf->m_mice.size(), 1u);
}

TEST_F(TransformsTest, MouseThroughAChainKeepsTheStopByteAndTheCapturePath) {
  // root -> Translate (2, 1) -> Rotate 90 about (0, 0) -> Clip -> first, last
  auto* t = Make(kTranslate);
  auto* r = Make(kRotate);
  auto* c = Make(kClip);
  ViewProbe* root = Above(t);
  Link(t, 0, r, 0);
  Link(r, 0, c, 0);
  // The mouse walk starts at the branch linked last, so the second leaf is asked before the first.
  ViewProbe* first = Below(c);
  ViewProbe* last = Below(c);
  FloatInto(t, 1, 2.0f);
  FloatInto(t, 2, 1.0f);
  FloatInto(r, 3, 90.0f);
  AreaInto(c, 1, CAreaValue(0.0f, 0.0f, 0.5f, 0.5f));  // clips drawing only
  last->m_bHandle = true;
  last->m_bCapture = true;

  // (2, 2) - (2, 1) = (0, 1), turned back a quarter: (1, 0).
  const CMouseMsg press = Mouse(root, CMouseMsg::LButtonDown, 2.0f, 2.0f);
  ASSERT_EQ(last->m_mice.size(), 1u);
  EXPECT_NEAR(last->m_mice[0].x, 1.0f, 1e-5f);
  EXPECT_NEAR(last->m_mice[0].y, 0.0f, 1e-5f);
  EXPECT_TRUE(first->m_mice.empty());  // the stop byte ends the walk
  EXPECT_EQ(press.m_fX, 2.0f);
  EXPECT_NE(root->m_pCapturePath, nullptr);

  // With this flag off the leaf no longer stops the walk, so it is the capture path alone that
  // keeps the drag from the other leaf.
  last->m_bHandle = false;
  // (12, 2) - (2, 1) = (10, 1), turned back: (1, -10); only the captured
  // branch sees the drag.
  Mouse(root, CMouseMsg::MouseDrag, 12.0f, 2.0f);
  ASSERT_EQ(last->m_mice.size(), 2u);
  EXPECT_NEAR(last->m_mice[1].x, 1.0f, 1e-4f);
  EXPECT_NEAR(last->m_mice[1].y, -10.0f, 1e-4f);
  EXPECT_TRUE(first->m_mice.empty());
  // The end of the capture still travels along the path, as the third message, and then clears it;
  // a drag without a path reaches neither leaf.
  Mouse(root, CMouseMsg::CaptureEnd, 12.0f, 2.0f);
  EXPECT_EQ(last->m_mice.size(), 3u);
  EXPECT_EQ(root->m_pCapturePath, nullptr);
  Mouse(root, CMouseMsg::MouseDrag, 12.0f, 2.0f);
  EXPECT_EQ(last->m_mice.size(), 3u);
  EXPECT_TRUE(first->m_mice.empty());
}

TEST_F(TransformsTest, ScaleStretchesDrawingAndDividesMousePointsAndRegionsBack) {
  auto* sc = Make(kScale);
  ViewProbe* root = Above(sc);
  ViewProbe* leaf = Below(sc);
  ViewProbe* sx = FloatInto(sc, 1, 2.0f);
  ViewProbe* sy = FloatInto(sc, 2, 1.0f);
  leaf->m_paint = Gdiplus::RectF(1.0f, 1.0f, 1.0f, 1.0f);  // device 10..20 at zoom 10
  {
    Surface s;
    Draw(root, s.g.get(), 10.0f, nullptr);
    Gdiplus::Matrix w;
    s.g->GetTransform(&w);
    EXPECT_TRUE(w.IsIdentity());
    EXPECT_TRUE(s.Painted(21, 15));  // 10 pixels wide become 20: 20..40
    EXPECT_TRUE(s.Painted(38, 15));
    EXPECT_FALSE(s.Painted(18, 15));
    EXPECT_FALSE(s.Painted(42, 15));
  }
  const CMouseMsg msg = Mouse(root, CMouseMsg::LButtonDown, 6.0f, 3.0f);
  ASSERT_EQ(leaf->m_mice.size(), 1u);
  EXPECT_EQ(leaf->m_mice[0].x, 3.0f);
  EXPECT_EQ(leaf->m_mice[0].y, 3.0f);
  EXPECT_EQ(msg.m_fX, 6.0f);
  root->OutputAt(0)->L2R_MouseQuery(0, NewId(), 6.0f, 3.0f, 0);
  ASSERT_EQ(leaf->m_queries.size(), 1u);
  EXPECT_EQ(leaf->m_queries[0].x, 3.0f);
  // Going up, the region is multiplied by the factors where mouse points were divided: x and width
  // become 1 * 2, y and height stay 1.
  const Gdiplus::RectF kept = leaf->Repaint(NewId(), Gdiplus::RectF(1.0f, 1.0f, 1.0f, 1.0f));
  ASSERT_EQ(root->m_regions.size(), 1u);
  EXPECT_TRUE(SameRect(root->m_regions[0], Gdiplus::RectF(2.0f, 1.0f, 2.0f, 1.0f)));
  EXPECT_TRUE(SameRect(kept, Gdiplus::RectF(1.0f, 1.0f, 1.0f, 1.0f)));

  // A zero factor draws nothing and leaves its axis as it is: nothing is
  // divided by 0.
  for (const bool zeroX : {true, false}) {
    // One factor is zero in each pass while the other keeps working, so x 6 stays 6 in the first
    // pass and becomes 6 / 2 = 3 in the second.
    sx->m_float = zeroX ? 0.0f : 2.0f;
    sy->m_float = zeroX ? 1.0f : 0.0f;
    const size_t draws = leaf->m_draws.size();
    Surface s;
    Draw(root, s.g.get(), 10.0f, nullptr);
    EXPECT_EQ(leaf->m_draws.size(), draws);
    leaf->m_mice.clear();
    Mouse(root, CMouseMsg::LButtonDown, 6.0f, 3.0f);
    ASSERT_EQ(leaf->m_mice.size(), 1u);
    EXPECT_EQ(leaf->m_mice[0].x, zeroX ? 6.0f : 3.0f);
    EXPECT_EQ(leaf->m_mice[0].y, 3.0f);
    root->m_regions.clear();
    leaf->Repaint(NewId(), Gdiplus::RectF(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_EQ(root->m_regions.size(), 1u);
    EXPECT_TRUE(SameRect(root->m_regions[0], zeroX ? Gdiplus::RectF(1.0f, 1.0f, 1.0f, 1.0f)
                                                   : Gdiplus::RectF(2.0f, 1.0f, 2.0f, 1.0f)));
  }
}

}  // namespace
}  // namespace kn::test
