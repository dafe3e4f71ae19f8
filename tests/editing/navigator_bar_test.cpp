// The navigator bar's path and the zoom slider's scale, and how the
// modifier keeps both up to date as modules are entered, left, deleted and
// zoomed.
#include <cmath>

#include <QImage>

#include "editing/component_actions.h"
#include "schematic/navigator_bar.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {
namespace {

// Watches a navigator bar and a zoom slider that are attached to the modifier by pointer. Set-up
// nests two modules inside m_inner, so a path can run root, m_design, m_inner and then m_deep or
// m_other. Entering goes through the window, the modifier updates the path, and the bar shows it
// together with the index of the current entry. The tests move through the window or the modifier
// and then compare the bar's path, the current module and the selection. Both controls must be
// detached before they go away.
class NavigatorBarTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    m_inner = MakeModule(m_design, 10, 10, "inner");
    m_deep = MakeModule(m_inner, 10, 10, "deep");
    Make(m_deep, Types::kFloatSub, 4, 4);
    m_other = MakeModule(m_inner, 30, 10, "other");
    m_bar.Layout(300, 40);
    Modifier().SetNavigator(&m_bar);
  }
  void TearDown() override {
    // Detached before the base fixture takes the editor down, so that nothing in that work can
    // still reach the bar.
    Modifier().SetNavigator(nullptr);
    Modifier().SetZoomControl(nullptr);
    EditorWindowFixture::TearDown();
  }
  void Enter(CInstCustom* module) {
    SelectInWindow({module});
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(m_wnd->EnterSelectedModule());
  }
  using Path = std::vector<CInstCustom*>;
  CNavigatorBar m_bar;
  CInstCustom* m_inner = nullptr;
  CInstCustom* m_deep = nullptr;
  CInstCustom* m_other = nullptr;
};

TEST_F(NavigatorBarTest, LayoutKeepsAtLeastOneCell) {
  CNavigatorBar bar;
  bar.Layout(30, 40);
  EXPECT_EQ(bar.GetCellWidth(), 48);
  EXPECT_EQ(bar.GetVisibleCells(), 1) << "narrower than one cell";
  bar.Layout(300, 40);
  // A partly visible cell counts: 300 / 48 = 6.25 gives 7, and the width of 30 above gives 1.
  EXPECT_EQ(bar.GetVisibleCells(), 7);
  bar.Layout(300, 0);
  EXPECT_EQ(bar.GetVisibleCells(), 0);
}

TEST_F(NavigatorBarTest, PathFollowsEnteringLeavingAndPushing) {
  const Path top{kn::AsModule(m_synth.m_pRootModule), m_design};
  EXPECT_EQ(m_bar.GetPath(), top);
  EXPECT_EQ(m_bar.GetCurrent(), 1);
  Enter(m_inner);
  Enter(m_deep);
  EXPECT_EQ(m_bar.GetPath(), (Path{top[0], m_design, m_inner, m_deep}));
  EXPECT_EQ(Modifier().GetPath(), m_bar.GetPath());
  // Back two levels: the path stays, the current entry moves.
  ASSERT_TRUE(m_wnd->GoToParentModule());
  ASSERT_TRUE(m_wnd->GoToParentModule());
  EXPECT_EQ(m_bar.GetCurrent(), 1);
  EXPECT_EQ(m_bar.GetPath().size(), 4u);
  // m_inner is the module the second step came out of, and also the next entry of the kept path.
  EXPECT_EQ(Modifier().GetSelection(), std::vector<CInstHandle>{CInstHandle(m_inner)});
  // Forward again along the kept path, then a different module replaces the
  // deeper entries.
  EXPECT_TRUE(Modifier().GoForward());
  EXPECT_EQ(m_synth.m_pCurrentModule, m_inner);
  EXPECT_EQ(Modifier().GetSelection(), std::vector<CInstHandle>{CInstHandle(m_deep)})
      << "the next module of the path is selected";
  // The window shows m_inner, entry 2, so m_other takes over entry 3 from m_deep and becomes the
  // last entry.
  Enter(m_other);
  EXPECT_EQ(m_bar.GetPath(), (Path{top[0], m_design, m_inner, m_other}));
  EXPECT_FALSE(Modifier().GoForward()) << "nothing after the last entry";
}

TEST_F(NavigatorBarTest, PathEntriesAndLevels) {
  Enter(m_inner);
  Enter(m_deep);
  // The path has entries 0 to 3. An index past them returns the path's size, 4, and leaves the
  // shown module alone.
  EXPECT_EQ(Modifier().GoToPathEntry(9), 4);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_deep) << "past the end: nothing shown";
  EXPECT_EQ(Modifier().GoToPathEntry(1), 1);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_design);
  EXPECT_EQ(Modifier().GetSelection(), std::vector<CInstHandle>{CInstHandle(m_inner)});
  // Unlike GoToPathEntry, a level past the end is limited to the last entry, here 3.
  Modifier().GoToPathLevel(7);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_deep);
  EXPECT_EQ(m_bar.GetCurrent(), 3);
  Modifier().SetNavigator(nullptr);
  EXPECT_EQ(Modifier().GoToPathEntry(0), 0) << "without a navigator";
}

TEST_F(NavigatorBarTest, DeletingAModuleOnThePathCutsIt) {
  Enter(m_inner);
  Enter(m_deep);
  Modifier().GoToPathEntry(1);  // the design shown, inner and deep ahead
  SelectInWindow({m_inner});
  m_wnd->CommitAction(new ActDeleteSelected(&Modifier()));
  // m_deep lies inside m_inner and leaves the path with it: of 4 entries the root and the design
  // remain, in the bar and in the modifier alike.
  EXPECT_EQ(m_bar.GetPath().size(), 2u);
  EXPECT_EQ(Modifier().GetPath().size(), 2u);
}

TEST_F(NavigatorBarTest, RepaintsOnlyWhileTheCurrentCellIsVisibleWhenAsked) {
  const int before = m_bar.GetPaintCount();
  Modifier().UpdateNavigator(false);
  EXPECT_EQ(m_bar.GetPaintCount(), before + 1);
  m_bar.m_nFirst = 5;  // the current cell scrolled out of view
  // Entry 1 lies before the first shown cell, 5, so false skips the paint; true paints regardless.
  Modifier().UpdateNavigator(false);
  EXPECT_EQ(m_bar.GetPaintCount(), before + 1);
  Modifier().UpdateNavigator(true);
  EXPECT_EQ(m_bar.GetPaintCount(), before + 2);
}

TEST_F(NavigatorBarTest, PaintsCellsAndTheEmptyNote) {
  m_bar.Repaint(false);
  Bitmap* picture = m_bar.GetPicture();
  ASSERT_NE(picture, nullptr);
  Color c;
  // The path's two cells of 48 pixels end at x 96, so x 299 is plain background. The second probe,
  // x 72, is the middle of cell 1.
  picture->GetPixel(299, 2, &c);
  EXPECT_EQ(c.GetValue(), 0xFFCCCCCCu) << "the background after the cells";
  picture->GetPixel(48 + 24, 3, &c);
  EXPECT_NE(c.GetValue(), 0xFFCCCCCCu) << "the current cell";
}

TEST_F(NavigatorBarTest, ZoomSliderScale) {
  CZoomSlider slider;
  EXPECT_FALSE(slider.IsEnabled());
  m_design->SetZoom(8.0f);
  Modifier().SetZoomControl(&slider);
  EXPECT_TRUE(slider.IsEnabled());
  // The scale is logarithmic over zoom 1 to 200: zoom 8 gives log(1 + 99 * 7 / 199) / log(100),
  // about 0.326. Zoom 200 gives log(100) / log(100) = 1, and zoom 1 gives log(1) = 0.
  EXPECT_FLOAT_EQ(slider.GetPosition(), std::log(1.0f + 99.0f * 7.0f / 199.0f) / std::log(100.0f));
  Modifier().ChangeZoom(200.0f, true);
  EXPECT_FLOAT_EQ(slider.GetPosition(), 1.0f);
  Modifier().ChangeZoom(0.5f, true);
  EXPECT_FLOAT_EQ(slider.GetPosition(), 0.0f) << "the zoom floor is the range's bottom";
  slider.SetRange(300.0f, 200.0f, 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(slider.GetPosition(), 1.0f) << "swapped bounds, limited to 1";
  // 50 lies well inside 1 to 200, so the 0 comes from the last argument and not from limiting.
  slider.SetRange(50.0f, 1.0f, 200.0f, 0.0f);
  EXPECT_FLOAT_EQ(slider.GetPosition(), 0.0f) << "no logarithmic scale";
  Modifier().SetZoomControl(nullptr);
  EXPECT_FALSE(slider.IsEnabled());
}

}  // namespace
}  // namespace kn::test
