// A module drawn among its siblings, checked at chosen pixels off-screen:
// the body filled around its front panel's view, the panel itself, the
// properties button, the pin labels, the export and sync marks, a module
// drawn through a "Ref", the module's rectangle and hit test, and the
// drawing of a module's contents.
#include "prims/panel/mod_start.h"

#include "tests/prims/panel/panel_fixture.h"

#include "core/inst_reference.h"
#include "core/statics.h"
#include "modules/module_io.h"
#include "modules/module_pointer.h"
#include "platform/app_settings.h"
#include "tests/support/test_classes.h"

namespace kn::test {
namespace {

constexpr short kFrontRoot = 16;
constexpr short kPropsRoot = 400;

class ModuleDrawingTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    m_image = QImage(200, 120, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::white);
  }
  CInstCustom* AddModule(int x, int y) {
    auto* m = new CInstCustom(&m_synth, m_root.get(), nullptr, static_cast<BYTE>(x),
                              static_cast<BYTE>(y));
    m_root->m_pContents->AddChild(m);
    return m;
  }
  template <typename T>
  T* AddTo(CInstCustom* module, short type) {
    CInst* inst = module->CreateInst(&m_synth, module, type, 0, 0);
    module->m_pContents->AddChild(inst);
    return static_cast<T*>(inst);
  }
  void DrawModule(CInstCustom* m, float zoom) {
    Gdiplus::Graphics g(&m_image);
    m->Draw(&g, zoom, 0, 0);
  }
  QRgb At(int x, int y) const { return m_image.pixel(x, y); }
  void Clear() { m_image.fill(Qt::white); }
  // A module input component with the text, labelled.
  CInstAllIn* AddInput(CInstCustom* m, int y, const char* text, const char* label) {
    auto* in = new CInstAllIn(&m_synth, m, GetSymbolByType(138), 1, static_cast<BYTE>(y));
    m->AddModuleInputComponent(in, kKindFloat);
    m->m_pContents->AddChild(in);
    in->m_sText = text;
    in->m_sLabel = label;
    return in;
  }

  QImage m_image;
};

// The body's grey over white, as the translucent fill leaves it.
bool IsBodyGrey(QRgb c) {
  return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 0xB0 && qRed(c) < 0xD0;
}

TEST_F(ModuleDrawingTest, BodyIsFilledAroundTheFrontPanelsView) {
  CInstCustom* m = AddModule(2, 2);
  auto* front = AddTo<CInstModStart>(m, kFrontRoot);
  ASSERT_EQ(m->m_pPanel, front);
  // Body: grid x 1..7, y 2..5; view: grid (3, 3) to (5, 4).
  ViewProbe* leaf = AddTo<ViewProbe>(m, kProbeType);
  m->CreateLink(front, leaf, 0, 0);
  leaf->m_paint = Gdiplus::RectF(0, 0, 1, 1);
  DrawModule(m, 8.0f);
  EXPECT_NE(At(12, 20), 0xFFFFFFFFu);            // body
  EXPECT_EQ(qRed(At(12, 20)), qGreen(At(12, 20)));  // grey
  EXPECT_EQ(At(28, 28), 0xFFFF0000u);            // the panel's component
  EXPECT_EQ(At(37, 29), 0xFFFFFFFFu);            // the view, not filled by the body
  EXPECT_EQ(At(70, 20), 0xFFFFFFFFu);            // right of the body
}

TEST_F(ModuleDrawingTest, PropertiesButtonSitsInTheBottomRightCorner) {
  CInstCustom* m = AddModule(10, 4);
  AddTo<CInstModStart>(m, kFrontRoot);
  auto* props = AddTo<CInstModStartProps>(m, kPropsRoot);
  props->m_nAreaWidth = 6;
  props->m_nAreaHeight = 3;
  m->m_pPanel = props;
  DrawModule(m, 8.0f);
  // The circle in the square (106.4, 42.4) of side 11.2, centre (112, 48).
  EXPECT_NEAR(qRed(At(108, 48)), 0x87, 3);
  EXPECT_NEAR(qRed(At(112, 44)), 0x87, 3);
  // The cross along the diagonals.
  EXPECT_GT(qRed(At(110, 46)), 0xB0);
  // Outside the circle, in the square's corner: the body's grey.
  EXPECT_GT(qRed(At(107, 43)), 0xA0);
}

TEST_F(ModuleDrawingTest, RectangleAndHitTestHaveAGridUnitOfMargin) {
  CInstCustom* m = AddModule(10, 4);
  int x = 0, y = 0, w = 0, h = 0;
  m->GetRect(&x, &y, &w, &h, 8.0f);
  EXPECT_EQ(x, 64);
  EXPECT_EQ(y, 32);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 24);
  EXPECT_FALSE(m->HitTest(63, 40, 8.0f));
  EXPECT_TRUE(m->HitTest(64, 40, 8.0f));
  EXPECT_TRUE(m->HitTest(128, 56, 8.0f));
  EXPECT_FALSE(m->HitTest(129, 40, 8.0f));
  EXPECT_FALSE(m->HitTest(100, 31, 8.0f));
  EXPECT_FALSE(m->HitTest(100, 57, 8.0f));
  // Without a shown panel nothing of the panel is hit.
  EXPECT_FALSE(m->HitTestPanel(2.0f, 1.5f));
  AddTo<CInstModStart>(m, kFrontRoot);
  EXPECT_TRUE(m->HitTestPanel(2.0f, 1.5f));  // client rectangle (1, 1, 2, 1)
  EXPECT_TRUE(m->HitTestPanel(3.0f, 2.0f));  // edges included
  EXPECT_FALSE(m->HitTestPanel(3.1f, 2.0f));
}

TEST_F(ModuleDrawingTest, PinLabelsComeFromTheInputComponents) {
  CInstCustom* m = AddModule(10, 4);
  AddInput(m, 1, "<0>", "hidden");
  AddInput(m, 3, "", "Gain");
  AddInput(m, 5, "Cut", "label");
  EXPECT_EQ(m->GetPinLabel(0), "");
  EXPECT_EQ(m->GetPinLabel(1), "Gain");
  EXPECT_EQ(m->GetPinLabel(2), "Cut");
  DrawModule(m, 8.0f);
  // Body (72, 32) to (120, 56); tab i from x 77.6 to 112 and from
  // y = 32 + 8 (2i + 1.2), 12.8 high: input 0 has none, input 1 has one.
  EXPECT_TRUE(IsBodyGrey(At(108, 48)));
  EXPECT_EQ(At(108, 64), 0xFF8C8C8Cu);
  // The text is white on the tab, right of the connector glyph.
  bool white = false;
  for (int x = 84; x < 110 && !white; ++x) {
    for (int y = 58; y < 71 && !white; ++y) white = qRed(At(x, y)) > 0xF0;
  }
  EXPECT_TRUE(white);
}

TEST_F(ModuleDrawingTest, LongPinNamesAreShortenedToFit) {
  Gdiplus::Graphics g(&m_image);
  const Gdiplus::Font font("Arial", 6.4f);
  auto width = [&](const CString& t) {
    Gdiplus::RectF b;
    g.MeasureString(t.GetString(), -1, &font, Gdiplus::RectF(0, 0, 1e6f, 1e6f), nullptr, &b);
    return b.Width;
  };
  const CString name = "A rather long input name";
  const float limit = 8.0f * 6.0f - 1.7f * 8.0f - 0.65f * 8.0f;  // a 6-unit body at zoom 8
  ASSERT_GT(width(name), limit);
  const CString shown = CInstCustom::FitText(&g, name, font, limit);
  const std::string s = shown.GetString();
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s.substr(s.size() - 3), "...");
  const std::string kept = s.substr(0, s.size() - 3);
  EXPECT_EQ(std::string(name.GetString()).rfind(kept, 0), 0u);
  EXPECT_LE(width(shown), limit);
  // One character more would not fit.
  const std::string longer = std::string(name.GetString()).substr(0, kept.size() + 1) + "...";
  EXPECT_GT(width(CString(longer.c_str())), limit);
  // A short name stays as it is.
  EXPECT_EQ(CInstCustom::FitText(&g, "Cut", font, limit), "Cut");
}

TEST_F(ModuleDrawingTest, ModulesLeftOutOfExportsHaveATexturedOutline) {
  CInstCustom* m = AddModule(10, 4);
  // The ring's middle lies 1 pixel inside the body's left edge (x 72).
  DrawModule(m, 8.0f);
  EXPECT_TRUE(IsBodyGrey(At(73, 44)));
  m->m_flags |= 2;
  Clear();
  DrawModule(m, 8.0f);
  EXPECT_FALSE(IsBodyGrey(At(73, 44)));
  EXPECT_TRUE(IsBodyGrey(At(80, 44)));  // inside the ring the body is as before
}

TEST_F(ModuleDrawingTest, SyncMarkShowsWhileAnotherModuleSharesTheId) {
  CInstContainer* top = m_synth.m_pRootModule;
  m_synth.m_pRootModule = m_root.get();
  CInstCustom* m = AddModule(10, 4);
  CInstCustom* other = AddModule(20, 4);
  m->m_nSyncId = 7;
  // The mark's square: (76, 44) to (84, 52), at the body's bottom left.
  auto lighter = [&] {
    int n = 0;
    for (int x = 74; x <= 86; ++x) {
      for (int y = 42; y <= 54; ++y) n += qRed(At(x, y)) > 0xD0 ? 1 : 0;
    }
    return n;
  };
  DrawModule(m, 8.0f);
  EXPECT_EQ(lighter(), 0);
  other->m_nSyncId = 7;
  Clear();
  DrawModule(m, 8.0f);
  EXPECT_GT(lighter(), 10);
  EXPECT_TRUE(IsBodyGrey(At(80, 48)));  // the circle's inside
  m_synth.m_pRootModule = top;
}

TEST_F(ModuleDrawingTest, ReferenceDrawsItsModuleInItsOwnPlace) {
  TestClasses classes;
  classes.Register(120, &CreateComponentOf<CInstReference>);
  classes.Register(121, &CreateComponentOf<CInstPointer>);
  CInstCustom* m = AddModule(2, 2);
  auto* front = AddTo<CInstModStart>(m, kFrontRoot);
  ViewProbe* leaf = AddTo<ViewProbe>(m, kProbeType);
  m->CreateLink(front, leaf, 0, 0);
  leaf->m_paint = Gdiplus::RectF(0, 0, 1, 1);
  CInst* pointer = AddTo<CInst>(m, 121);
  auto* ref = AddTo<CInstReference>(m, 120);
  ref->m_x = 14;
  ref->m_y = 6;
  m->CreateLink(pointer, ref, 0, 0);
  Gdiplus::Graphics g(&m_image);
  ref->Draw(&g, 8.0f, 0, 0);
  EXPECT_EQ(ref->m_pModule, m);
  ASSERT_FALSE(leaf->m_draws.empty());
  EXPECT_EQ(leaf->m_lastRef, ref);
  // The panel at the reference's place plus the client corner (1, 1).
  EXPECT_EQ(At(124, 60), 0xFFFF0000u);
  // No body there, and nothing at the module's own place.
  EXPECT_EQ(At(140, 50), 0xFFFFFFFFu);
  EXPECT_EQ(At(28, 28), 0xFFFFFFFFu);
}

TEST_F(ModuleDrawingTest, ContentsOfTheStandaloneRootAreItsModulesOnly) {
  CInstCustom* m = AddModule(2, 2);
  auto* front = AddTo<CInstModStart>(m, kFrontRoot);
  ViewProbe* leaf = AddTo<ViewProbe>(m, kProbeType);
  m->CreateLink(front, leaf, 0, 0);
  // A primitive of the root with a body of its own (a standard box): its
  // place, grid (15, 10), is pixel (112, 72) once shifted by the view.
  CInst* loose = AddTo<CInst>(m_root.get(), 218);
  loose->m_x = 15;
  loose->m_y = 10;
  auto drawContents = [&](bool standalone) {
    Clear();
    const bool savedStandalone = g_bStandalone;
    const bool savedExported = g_bExportedBuild;
    g_bStandalone = standalone;
    g_bExportedBuild = false;
    {
      Gdiplus::Graphics g(&m_image);
      m_root->DrawContents(&g, 8.0f, 8.0f, 8.0f, {}, {}, false, 0, 0, false, false, false);
    }
    g_bStandalone = savedStandalone;
    g_bExportedBuild = savedExported;
  };
  auto paintedNearThePrimitive = [&] {
    int n = 0;
    for (int x = 100; x < 200; ++x) {
      for (int y = 64; y < 120; ++y) n += At(x, y) != 0xFFFFFFFFu ? 1 : 0;
    }
    return n;
  };
  // In the editor the primitive and the module's body are drawn.
  drawContents(false);
  EXPECT_TRUE(IsBodyGrey(At(4, 12)));
  EXPECT_GT(paintedNearThePrimitive(), 500);
  // Standalone: the panel, shifted by the view offset, with no body around
  // it, and nothing of the primitive.
  drawContents(true);
  EXPECT_EQ(At(20, 20), 0xFFFF0000u);
  EXPECT_EQ(At(4, 12), 0xFFFFFFFFu);
  EXPECT_EQ(paintedNearThePrimitive(), 0);
}

TEST_F(ModuleDrawingTest, ContentsAreFilteredByIncludeAndExclude) {
  CInstCustom* a = AddModule(2, 2);
  CInstCustom* b = AddModule(14, 2);
  // Body of a: x 8..56, of b: 104..152, y 16..40 at zoom 8.
  auto grey = [&](int x) { return IsBodyGrey(At(x, 30)); };
  m_root->DrawContents(nullptr, 8.0f, 0, 0, {}, {}, false, 0, 0, false, false, false);
  {
    Gdiplus::Graphics g(&m_image);
    m_root->DrawContents(&g, 8.0f, 0, 0, {b}, {}, false, 0, 0, false, false, false);
  }
  EXPECT_FALSE(grey(30));
  EXPECT_TRUE(grey(130));
  Clear();
  {
    Gdiplus::Graphics g(&m_image);
    m_root->DrawContents(&g, 8.0f, 0, 0, {}, {b}, false, 0, 0, false, false, false);
  }
  EXPECT_TRUE(grey(30));
  EXPECT_FALSE(grey(130));
  (void)a;
}

}  // namespace
}  // namespace kn::test
