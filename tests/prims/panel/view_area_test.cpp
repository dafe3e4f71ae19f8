// View size, grid/pixel conversion and area building, splitting and union.
#include "prims/panel/view_area.h"

#include "prims/panel/gui_object.h"
#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {
namespace {

// Drives the view size, grid/pixel and area components by wiring probes into their inputs and
// asking their outputs for a float or an area. Answers are pulled on demand, so a test changes a
// probe's value or the default zoom and asks again without rebuilding anything. That zoom is
// shared beyond a single test, so the fixture saves it and puts it back.
class ViewAreaTest : public PanelTest {
 protected:
  void TearDown() override {
    SetDefaultModuleZoom(m_savedZoom);
    PanelTest::TearDown();
  }
  float AskFloat(CInst* c, int out = 0) { return c->OutputAt(out)->R2L_GetFloat(NewId(), 0); }
  const CAreaValue* AskArea(CInst* c) {
    return kn::AsAreaValue(c->OutputAt(0)->R2L_GetArea(NewId(), 0));
  }
  // Read while the fixture is constructed, before a test body can change the zoom.
  float m_savedZoom = GetDefaultModuleZoom();
};

struct ConvertCase {
  float grid, in, out;
};

TEST_F(ViewAreaTest, GridAndPixelUseTheDefaultZoom) {
  auto* toPixel = Make(422);
  auto* toGrid = Make(424);
  ViewProbe* a = FloatInto(toPixel, 0, 0.0f);
  ViewProbe* b = FloatInto(toGrid, 0, 0.0f);
  // Each row is checked both ways: at grid 8, 2.5 becomes 2.5 * 8 = 20 pixels, and 20 / 8 gives
  // 2.5 back. These values are exact in binary, so EXPECT_EQ can compare them.
  const ConvertCase toPixelCases[] = {{8.0f, 2.5f, 20.0f}, {1.0f, 3.0f, 3.0f}, {200.0f, 0.5f, 100.0f}};
  for (const ConvertCase& c : toPixelCases) {
    SetDefaultModuleZoom(c.grid);
    a->m_float = c.in;
    b->m_float = c.out;
    EXPECT_EQ(AskFloat(toPixel), c.out) << c.grid;
    EXPECT_EQ(AskFloat(toGrid), c.in) << c.grid;
  }
  // A zero grid size converts nothing rather than dividing by it.
  SetDefaultModuleZoom(0.0f);
  b->m_float = 7.0f;
  EXPECT_EQ(AskFloat(toGrid), 7.0f);

  SetDefaultModuleZoom(8.0f);
  auto* areaToPixel = Make(423);
  auto* areaToGrid = Make(425);
  EXPECT_EQ(AskArea(areaToPixel)->width, 0.0f);  // never null
  AreaInto(areaToPixel, 0, CAreaValue(1.0f, 1.0f, 2.0f, 3.0f));
  const CAreaValue* px = AskArea(areaToPixel);
  EXPECT_EQ(px->x, 8.0f);
  EXPECT_EQ(px->height, 24.0f);
  AreaInto(areaToGrid, 0, CAreaValue(8.0f, 8.0f, 16.0f, 24.0f));
  EXPECT_EQ(AskArea(areaToGrid)->height, 3.0f);
  SetDefaultModuleZoom(0.0f);  // the area passes unchanged
  EXPECT_EQ(AskArea(areaToGrid)->height, 24.0f);
  EXPECT_EQ(AskArea(areaToGrid)->x, 8.0f);
}

TEST_F(ViewAreaTest, AreaUnionFloatToAreaAndAreaToFloat) {
  auto* add = Make(133);
  EXPECT_EQ(AskArea(add), nullptr);
  ViewProbe* first = AreaInto(add, 0, CAreaValue(0.0f, 0.0f, 2.0f, 2.0f));
  EXPECT_EQ(AskArea(add), &first->m_area);  // the area itself, not a copy
  ViewProbe* second = AreaInto(add, 1, CAreaValue(5.0f, 1.0f, 1.0f, 4.0f));
  const CAreaValue* u = AskArea(add);
  EXPECT_EQ(u->x, 0.0f);
  // The right edges are 0 + 2 = 2 and 5 + 1 = 6, so the union spans 0 to 6; the bottoms 2 and 1 +
  // 4 = 5 give the height.
  EXPECT_EQ(u->width, 6.0f);
  EXPECT_EQ(u->height, 5.0f);
  second->m_area = CAreaValue(5.0f, 0.0f, -8.0f, 1.0f);  // right edge -3, used as it comes
  EXPECT_EQ(AskArea(add)->width, 2.0f);

  auto* make = Make(54);
  FloatInto(make, 0, 1.0f);
  FloatInto(make, 2, 3.0f);
  const CAreaValue* m = AskArea(make);
  EXPECT_EQ(m->x, 1.0f);
  // Input 1 has no link and counts as 0.
  EXPECT_EQ(m->y, 0.0f);
  EXPECT_EQ(m->width, 3.0f);

  auto* split = Make(130);
  EXPECT_EQ(AskFloat(split, 3), 0.0f);
  ViewProbe* src = AreaInto(split, 0, CAreaValue(1.0f, 2.0f, 3.0f, 4.0f));
  EXPECT_EQ(AskFloat(split, 2), 3.0f);
  // The source now has no area to give, and the split is expected to keep answering from the last
  // one it got.
  src->m_bHasArea = false;
  EXPECT_EQ(AskFloat(split, 0), 1.0f);
  EXPECT_EQ(AskFloat(split, 3), 4.0f);
}

TEST_F(ViewAreaTest, ViewAreaAndSizeAnswerTheViewAbove) {
  auto* obj = Make<CInstGuiObject>(146);
  obj->m_viewRect = CAreaValue(1.0f, 1.0f, 12.0f, 7.0f);
  auto* area = Make(420);
  auto* size = Make(421);
  EXPECT_EQ(AskArea(area), nullptr);
  EXPECT_EQ(AskFloat(size), 0.0f);
  Link(obj, 0, area, 0);
  Link(obj, 0, size, 0);
  EXPECT_EQ(AskArea(area)->width, 12.0f);
  EXPECT_EQ(AskFloat(size, 0), 12.0f);
  // Asked of the component directly with 5 as the second argument, and the height is still the
  // answer.
  EXPECT_EQ(size->R2L_GetFloat(NewId(), 5), 7.0f);
}

}  // namespace
}  // namespace kn::test
