// Zoom changes: the zoom never drops below 1, the "Default Zoom" setting
// decides whether the view is re-centred, and the centring keeps the point
// under the client centre (or brings the selection there).
#include "platform/app_settings.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

class ZoomCentringTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    m_savedDefault = GetSettings()->m_fDefaultZoom;
  }
  void TearDown() override {
    GetSettings()->m_fDefaultZoom = m_savedDefault;
    SchematicFixture::TearDown();
  }
  CSchematicModifier& M() { return m_wnd->m_modifier; }
  PointF Origin() {
    PointF p;
    M().GetViewOrigin(&p.X, &p.Y);
    return p;
  }
  float m_savedDefault = 8.0f;
};

TEST_F(ZoomCentringTest, DefaultZoomSettingDecidesWhetherTheViewIsCentred) {
  struct Case {
    const char* name;
    float defaultZoom, oldZoom, asked, stored;
    PointF before, origin;
  };
  // Client 400 x 300: its centre (200, 150) is the schematic point p.
  const Case cases[] = {
      {"setting equal to the old zoom: centred", 8, 8, 16, 16, PointF(0, 0), PointF(200, 150)},
      {"setting below the old zoom: centred", 4, 8, 16, 16, PointF(0, 0), PointF(200, 150)},
      {"setting above the old zoom: origin kept", 10, 8, 16, 16, PointF(30, 40), PointF(30, 40)},
      {"zoom out to 4: never below 0", 8, 8, 4, 4, PointF(0, 0), PointF(0, 0)},
      {"below 1 is raised to 1", 8, 8, 0.5f, 1, PointF(0, 0), PointF(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetSettings()->m_fDefaultZoom = c.defaultZoom;
    M().SetZoom(c.oldZoom);
    M().SetViewOrigin(c.before.X, c.before.Y);
    M().ChangeZoom(c.asked, true);
    EXPECT_EQ(M().GetZoom(), c.stored);
    EXPECT_EQ(Origin().X, c.origin.X);
    EXPECT_EQ(Origin().Y, c.origin.Y);
  }
}

TEST_F(ZoomCentringTest, EachAxisWhereTheModuleFitsStartsAtZero) {
  struct Case {
    const char* name;
    float a, b;
    PointF before, after;
  };
  const Case cases[] = {
      // p = (250, 200); p * b / a - p = (-125, -100); 255 < 400 and 255 < 300.
      {"zoom 2 to 1", 2, 1, PointF(50, 50), PointF(0, 0)},
      // Extent (int)(382.5 + 0.5) = 383: below the width 400, not below the
      // height 300. p = (300, 350); y: 200 + 350 * 0.75 - 350 = 112.5.
      {"zoom 2 to 1.5", 2, 1.5f, PointF(100, 200), PointF(0, 112.5f)},
      // p = (300, 250) -> (600, 500); shift (300, 250).
      {"zoom 8 to 16 from (100, 100)", 8, 16, PointF(100, 100), PointF(400, 350)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    M().SetZoom(c.b);
    M().SetViewOrigin(c.before.X, c.before.Y);
    m_wnd->ZoomAboutCentre(c.a, c.b);
    EXPECT_FLOAT_EQ(Origin().X, c.after.X);
    EXPECT_FLOAT_EQ(Origin().Y, c.after.Y);
  }
}

TEST_F(ZoomCentringTest, SelectionIsBroughtToTheClientCentre) {
  g_bExportedBuild = false;
  CInst* probe = AddTo(m_root.get(), kProbe, 40, 30);  // body (39, 30, 4, 4)
  M().SetSelected(CInstHandle(probe), true);
  GetSettings()->m_fDefaultZoom = 8;
  M().ChangeZoom(16, false);
  // Selection at zoom 16: (624, 480, 64, 64), centre (656, 512).
  EXPECT_FLOAT_EQ(Origin().X, 656 - 200);
  EXPECT_FLOAT_EQ(Origin().Y, 512 - 150);
}

}  // namespace
