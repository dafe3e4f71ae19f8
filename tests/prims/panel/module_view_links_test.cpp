// Panels joined across modules: a "To Child MGUIs" in module A passes
// draws, mouse messages, queries and collections into the panels of the
// modules inside A that feed their Module GUI from a "To Parent MGUI", and
// their repaint, capture and window-area requests climb back to A's panel.
// Drawn off-screen and checked at chosen pixels; the mouse as the window
// hands it to a module.
#include "prims/panel/module_view_links.h"

#include "tests/prims/panel/module_panels_fixture.h"

namespace kn::test {
namespace {

constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;

// The window shows the design's top module; module A sits at grid (10, 4)
// with its panel's client rectangle at (1, 1), 10 x 6. Module M inside A
// puts its 4 x 3 panel at (3, 2) of A's panel; module G inside M its 2 x 1
// panel at (1, 1). At zoom 8, drawn with A's client corner at grid (1, 1),
// A's panel starts at pixel (8, 8).
class ModuleViewLinksTest : public ModulePanelsTest {
 protected:
  void SetUp() override {
    ModulePanelsTest::SetUp();
    m_a = MakePanel(m_root.get(), 10, 4, CAreaValue(0, 0, 10, 6), kRed);
    m_a.leaf->m_paint = Gdiplus::RectF(0, 0, 1, 1);
    m_m = MakePanel(m_a.module, 2, 2, CAreaValue(3, 2, 4, 3), kGreen);
    m_g = MakePanel(m_m.module, 1, 1, CAreaValue(1, 1, 2, 1), kBlue);
    m_toChildA = MakeIn(m_a.module, kToChild);
    LinkIn(m_a.module, m_a.root, 0, m_toChildA, 0);
    m_toParentM = FeedFromParent(m_m);
    m_toParentG = FeedFromParent(m_g);
    ShowTopModule();
  }

  // M's own "To Child MGUIs": G is then drawn in M's panel.
  CInst* GiveMItsOwnChildLink() {
    CInst* toChild = MakeIn(m_m.module, kToChild);
    LinkIn(m_m.module, m_m.root, 0, toChild, 0);
    m_a.module->Reload();  // A's list is collected again
    return toChild;
  }

  struct Picture {
    QImage image{100, 100, QImage::Format_ARGB32_Premultiplied};
    DWORD At(int x, int y) const { return image.pixel(x, y); }
  };
  Picture DrawA() {
    Picture p;
    p.image.fill(Qt::white);
    {
      Gdiplus::Graphics g(&p.image);
      m_a.root->DrawPanel(1.0f, 1.0f, &g, 8.0f, nullptr, nullptr, false);
    }
    return p;
  }
  // A message at (x, y) of A's panel frame, handed to A as the window does.
  CMouseMsg MouseAtA(int kind, float x, float y) {
    CMouseMsg msg;
    msg.m_nKind = kind;
    msg.m_fX = msg.m_fPanelX = 10.0f + 1.0f + x;
    msg.m_fY = msg.m_fPanelY = 4.0f + 1.0f + y;
    m_a.module->OnBodyMouse(&msg);
    return msg;
  }
  const std::vector<CInstViewInParent*>& ListOfA() {
    return static_cast<CInstViewChildren*>(m_toChildA)->ViewInParents();
  }

  Panel m_a, m_m, m_g;
  CInst* m_toChildA = nullptr;
  CInst* m_toParentM = nullptr;
  CInst* m_toParentG = nullptr;
};

TEST_F(ModuleViewLinksTest, RegistrationFollowsConstructionActivationAndDestruction) {
  EXPECT_EQ(m_a.module->m_pViewChildren, m_toChildA);
  EXPECT_TRUE(m_toParentM->IsViewInParent());
  EXPECT_EQ(m_m.module->FindViewInParent(), m_toParentM);
  m_toChildA->Deactivate();
  EXPECT_EQ(m_a.module->m_pViewChildren, nullptr);
  m_toChildA->Activate();
  EXPECT_EQ(m_a.module->m_pViewChildren, m_toChildA);
  CInst* other = MakeIn(m_a.module, kToChild);  // the latest one registers
  EXPECT_EQ(m_a.module->m_pViewChildren, other);
  m_toChildA->Deactivate();  // not the registered one: left alone
  EXPECT_EQ(m_a.module->m_pViewChildren, other);
  m_a.module->m_pContents->RemoveChild(other);
  delete other;
  EXPECT_EQ(m_a.module->m_pViewChildren, nullptr);
}

TEST_F(ModuleViewLinksTest, ChildPanelsAreDrawnWhereTheChildLinkPassesTheDraw) {
  // M leads no "To Child MGUIs" of its own: A collects G as well, and G's
  // panel lies in A's frame.
  Picture p = DrawA();
  ASSERT_EQ(ListOfA().size(), 2u);
  EXPECT_EQ(ListOfA()[0], m_toParentM);  // depth first in child order
  EXPECT_EQ(ListOfA()[1], m_toParentG);
  EXPECT_EQ(p.At(10, 10), kRed);    // A's own leaf at A's (0, 0)
  EXPECT_EQ(p.At(20, 20), kBlue);   // G at A's (1, 1)..(3, 2)
  EXPECT_EQ(p.At(36, 28), kGreen);  // M at A's (3, 2)..(7, 5)
  EXPECT_EQ(p.At(62, 46), kGreen);
  EXPECT_EQ(p.At(44, 36), kGreen);
  EXPECT_EQ(p.At(70, 30), 0xFFFFFFFFu);  // right of M's panel
  EXPECT_EQ(p.At(40, 52), 0xFFFFFFFFu);  // below it

  // With its own "To Child MGUIs", M shows G inside its panel, and A's
  // list holds M alone.
  GiveMItsOwnChildLink();
  p = DrawA();
  ASSERT_EQ(ListOfA().size(), 1u);
  EXPECT_EQ(p.At(20, 20), 0xFFFFFFFFu);
  EXPECT_EQ(p.At(44, 36), kBlue);  // A's (3, 2) + M's (1, 1)
  EXPECT_EQ(p.At(36, 28), kGreen);
}

TEST_F(ModuleViewLinksTest, MouseReachesTheNestedPanelsInTheirFramesLastFirst) {
  GiveMItsOwnChildLink();
  m_g.leaf->m_bHandle = true;  // sets the stop byte
  // G's (0.5, 0.5) is M's (1.5, 1.5) and A's (4.5, 3.5).
  CMouseMsg msg = MouseAtA(CMouseMsg::LButtonDown, 4.5f, 3.5f);
  ASSERT_EQ(m_g.leaf->m_mice.size(), 1u);
  EXPECT_EQ(m_g.leaf->m_mice[0].x, 0.5f);
  EXPECT_EQ(m_g.leaf->m_mice[0].y, 0.5f);
  EXPECT_TRUE(m_m.leaf->m_mice.empty());  // on M's first link, after the stop
  EXPECT_TRUE(m_a.leaf->m_mice.empty());
  EXPECT_EQ(msg.m_fX, 15.5f);  // restored on the way back
  EXPECT_EQ(msg.m_pPanelRoot, m_a.root);

  // Inside M but outside G: M's leaf gets it in M's frame, then A's leaf.
  MouseAtA(CMouseMsg::LButtonDown, 6.5f, 4.5f);
  ASSERT_EQ(m_m.leaf->m_mice.size(), 1u);
  EXPECT_EQ(m_m.leaf->m_mice[0].x, 3.5f);
  EXPECT_EQ(m_m.leaf->m_mice[0].y, 2.5f);
  EXPECT_EQ(m_a.leaf->m_mice.size(), 1u);
  EXPECT_EQ(m_g.leaf->m_mice.size(), 1u);

  // Queries and the GUI-object collection cross the same way.
  m_g.leaf->m_bQuery = true;
  EXPECT_TRUE(m_a.root->QueryMouse(4.5f, 3.5f));
  EXPECT_FALSE(m_a.root->QueryMouse(6.5f, 4.5f));
  CObArray collected;
  EXPECT_TRUE(m_a.root->CollectGuiInsts(collected));
  ASSERT_EQ(collected.GetSize(), 1);
  EXPECT_EQ(collected.GetAt(0), m_m.root);  // a GUI object ends the collection
}

TEST_F(ModuleViewLinksTest, CaptureHoldsDragsAcrossBothBoundariesUntilReleased) {
  GiveMItsOwnChildLink();
  m_g.leaf->m_bCapture = true;
  MouseAtA(CMouseMsg::LButtonDown, 4.5f, 3.5f);
  ASSERT_EQ(m_g.leaf->m_mice.size(), 1u);
  EXPECT_NE(m_a.root->m_pCaptureLink, nullptr);
  EXPECT_NE(m_m.root->m_pCaptureLink, nullptr);
  EXPECT_NE(m_g.root->m_pCaptureLink, nullptr);
  const size_t mSeen = m_m.leaf->m_mice.size();  // the press went on to them
  const size_t aSeen = m_a.leaf->m_mice.size();

  // A drag far outside every panel reaches G's leaf alone, in G's frame.
  MouseAtA(CMouseMsg::MouseDrag, 9.0f, 5.0f);
  ASSERT_EQ(m_g.leaf->m_mice.size(), 2u);
  EXPECT_EQ(m_g.leaf->m_mice[1].kind, CMouseMsg::MouseDrag);
  EXPECT_EQ(m_g.leaf->m_mice[1].x, 5.0f);  // 9 - 3 - 1
  EXPECT_EQ(m_g.leaf->m_mice[1].y, 2.0f);  // 5 - 2 - 1
  EXPECT_EQ(m_m.leaf->m_mice.size(), mSeen);
  EXPECT_EQ(m_a.leaf->m_mice.size(), aSeen);

  // The capture end releases every mark up to A's panel.
  MouseAtA(CMouseMsg::CaptureEnd, 9.0f, 5.0f);
  EXPECT_EQ(m_g.leaf->m_mice.size(), 3u);
  EXPECT_EQ(m_a.root->m_pCaptureLink, nullptr);
  EXPECT_EQ(m_m.root->m_pCaptureLink, nullptr);
  EXPECT_EQ(m_g.root->m_pCaptureLink, nullptr);
  MouseAtA(CMouseMsg::MouseDrag, 9.0f, 5.0f);
  EXPECT_EQ(m_g.leaf->m_mice.size(), 3u);
}

TEST_F(ModuleViewLinksTest, RepaintAndWindowAreaClimbToTheShownPanel) {
  CountingView view;
  m_synth.m_pSchematicWnd = &view;
  // From M's (0, 0, 1, 1): A's (3, 2), the body's (4, 3), the window's
  // grid (14, 7) at zoom 8; two pixels more to the right and bottom.
  EXPECT_TRUE(SameRect(m_m.leaf->Repaint(NewId(), Gdiplus::RectF(0, 0, 1, 1)),
                       Gdiplus::RectF(0, 0, 1, 1)));
  ASSERT_EQ(view.m_rects.size(), 1u);
  EXPECT_EQ(view.m_insts[0], m_a.module);
  EXPECT_EQ(view.m_rects[0], CRect(112, 56, 122, 66));
  m_g.leaf->InputAt(0)->R2L_Invalidate(NewId(), 0);  // G's whole panel, through A's list
  ASSERT_EQ(view.m_rects.size(), 2u);
  EXPECT_EQ(view.m_rects[1], CRect(96, 48, 114, 58));  // A's (1, 1), 2 x 1

  float x = 0.5f, y = 0.5f, w = 1.0f, h = 2.0f;
  ASSERT_TRUE(m_m.leaf->InputAt(0)->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
  EXPECT_EQ(x, (11.0f * 8.0f) + 3.5f * 8.0f);
  EXPECT_EQ(y, (5.0f * 8.0f) + 2.5f * 8.0f);
  EXPECT_EQ(w, 8.0f);
  EXPECT_EQ(h, 16.0f);

  // Without a "To Child MGUIs" above, the requests end at the "To Parent
  // MGUI": no repaint, no window area.
  m_toChildA->Deactivate();
  m_m.leaf->Repaint(NewId(), Gdiplus::RectF(0, 0, 1, 1));
  EXPECT_EQ(view.m_rects.size(), 2u);
  x = 0.5f;
  EXPECT_FALSE(m_m.leaf->InputAt(0)->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
  EXPECT_EQ(x, 0.5f);
}

TEST_F(ModuleViewLinksTest, ListIsKeptUntilReloadAndLosesModulesThatGo) {
  DrawA();
  ASSERT_EQ(ListOfA().size(), 2u);
  // Deleting G's module takes its "To Parent MGUI" out of A's list.
  m_m.module->m_pContents->RemoveChild(m_g.module);
  delete m_g.module;
  ASSERT_EQ(ListOfA().size(), 1u);
  Picture p = DrawA();
  EXPECT_EQ(p.At(20, 20), 0xFFFFFFFFu);
  EXPECT_EQ(p.At(36, 28), kGreen);

  // A module added later is seen after the list is collected again.
  Panel late = MakePanel(m_a.module, 0, 0, CAreaValue(8, 0, 1, 1), kBlue);
  FeedFromParent(late);
  DrawA();
  EXPECT_EQ(ListOfA().size(), 1u);
  m_a.module->Reload();
  p = DrawA();
  EXPECT_EQ(ListOfA().size(), 2u);
  EXPECT_EQ(p.At(76, 12), kBlue);  // A's (8, 0)
}

}  // namespace
}  // namespace kn::test
