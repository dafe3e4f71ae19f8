// The front-panel root: registration, the client rectangle kept inside the
// body, mouse messages from the module into the panel (move gate, order,
// stop mark, capture, coordinates), repaint and window areas, and the
// panel's drawing straight and through the cached image.
#include "prims/panel/mod_start.h"

#include "tests/prims/panel/panel_fixture.h"

#include <cstring>
#include <limits>

#include "platform/app_settings.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn::test {
namespace {

constexpr short kFrontRoot = 16;
constexpr short kPropsRoot = 400;
constexpr short kGuiObject = 146;

class ModStartTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    m_module = new CInstCustom(&m_synth, m_root.get(), nullptr, 10, 4);
    m_root->m_pContents->AddChild(m_module);
  }

  ViewProbe* ProbeBelow(CInst* c) {
    auto* p = MakeIn<ViewProbe>(m_module, kProbeType);
    LinkIn(m_module, c, 0, p, 0);
    return p;
  }
  // A front panel with the client rectangle (1, 1, 4, 2) and below it a
  // probe that paints the panel's first grid square.
  CInstModStart* FrontOverProbe(ViewProbe** leaf) {
    auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
    front->m_viewRect = CAreaValue(1, 1, 4, 2);
    *leaf = ProbeBelow(front);
    (*leaf)->m_paint = Gdiplus::RectF(0, 0, 1, 1);
    return front;
  }
  // A message of the kind at (x, y) in the module's parent's grid frame,
  // given to the module as the window does.
  CMouseMsg Press(int kind, float x, float y) {
    CMouseMsg msg;
    msg.m_nKind = kind;
    msg.m_fX = msg.m_fPanelX = x;
    msg.m_fY = msg.m_fPanelY = y;
    m_module->OnBodyMouse(&msg);
    return msg;
  }

  CInstCustom* m_module = nullptr;
};

TEST_F(ModStartTest, RegistersWhileItExistsAndIsActive) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  EXPECT_EQ(m_module->m_pPanel, front);
  EXPECT_EQ(m_module->GetBodyWidth(), 6);
  auto* props = MakeIn<CInstModStartProps>(m_module, kPropsRoot);
  EXPECT_TRUE(props->IsPropertiesPanel());
  EXPECT_EQ(m_module->FindPropertiesPanel(), props);
  EXPECT_EQ(m_module->m_pPanel, front);  // a properties panel waits to be switched to
  EXPECT_EQ(props->GetName(), "Module Properties GUI");

  front->Deactivate();
  EXPECT_EQ(m_module->FindFrontPanel(), nullptr);
  front->Activate();
  EXPECT_EQ(m_module->FindFrontPanel(), front);
  m_module->m_pContents->RemoveChild(front);
  delete front;
  EXPECT_EQ(m_module->FindFrontPanel(), nullptr);
  EXPECT_EQ(m_module->m_pPanel, nullptr);
}

struct ClampCase {
  bool hideBorder;
  int passes;
  CAreaValue in;
  CAreaValue out;
};

TEST_F(ModStartTest, ClientRectangleIsKeptInsideTheBody) {
  const ClampCase cases[] = {
      {false, 1, {1, 1, 2, 1}, {1, 1, 2, 1}},
      {false, 1, {0, 0, 10, 10}, {-6, -7, 9, 9}},
      {false, 2, {0, 0, 10, 10}, {1, 1, 2, 1}},
      {true, 2, {-5, -5, 20, 20}, {-1, 0, 6, 3}},
  };
  for (const ClampCase& c : cases) {
    auto* root = MakeIn<CInstModStart>(m_module, kFrontRoot);
    if (c.hideBorder) BoolInto(root, 3, true);
    root->m_viewRect = c.in;
    for (int i = 0; i < c.passes; ++i) root->ClampViewArea(root->IsBorderShown());
    EXPECT_EQ(root->m_viewRect.x, c.out.x);
    EXPECT_EQ(root->m_viewRect.y, c.out.y);
    EXPECT_EQ(root->m_viewRect.width, c.out.width);
    EXPECT_EQ(root->m_viewRect.height, c.out.height);
    // SetArea applies two passes after rounding half away from zero.
    if (c.passes == 2) {
      root->SetArea(c.in.x - 0.5f, c.in.y, c.in.width, c.in.height, true);
      EXPECT_EQ(root->m_viewRect.x, c.out.x);
      EXPECT_EQ(root->m_viewRect.width, c.out.width);
      EXPECT_EQ(root->GetFlags() & CInstGuiObject::kAnchorAll, CInstGuiObject::kAnchorAll);
    }
  }
}

TEST_F(ModStartTest, ABodyTooSmallForTheViewGivesItOnePlace) {
  // Border shown: margins 1 + 3 across and 1 + 1 down leave no unit of view
  // in a 2 x 2 body; every pass gives the same rectangle.
  auto* root = MakeIn<CInstModStart>(m_module, kFrontRoot);
  root->m_nAreaWidth = 2;
  root->m_nAreaHeight = 2;
  for (const CAreaValue& start : {CAreaValue(0, 1, 1, 1), CAreaValue(-1, 5, 4, 4)}) {
    root->m_viewRect = start;
    root->ClampViewArea(true);
    const CAreaValue once = root->m_viewRect;
    EXPECT_EQ(once.x, 1.0f);
    EXPECT_EQ(once.y, 1.0f);
    EXPECT_EQ(once.width, 1.0f);
    EXPECT_EQ(once.height, 1.0f);
    root->ClampViewArea(true);
    EXPECT_EQ(root->m_viewRect.x, once.x);
    EXPECT_EQ(root->m_viewRect.y, once.y);
  }
  // Without a border the margins are -1 + 1 across and none down: a body of
  // height 0 holds no unit of view, a body of width 1 does (at -1, two
  // passes as usual).
  BoolInto(root, 3, true);
  root->m_nAreaWidth = 1;
  root->m_nAreaHeight = 0;
  root->m_viewRect = CAreaValue(3, 3, 2, 2);
  root->ClampViewArea(root->IsBorderShown());
  root->ClampViewArea(root->IsBorderShown());
  EXPECT_EQ(root->m_viewRect.x, -1.0f);
  EXPECT_EQ(root->m_viewRect.width, 1.0f);
  EXPECT_EQ(root->m_viewRect.y, 0.0f);
  EXPECT_EQ(root->m_viewRect.height, 1.0f);
}

TEST_F(ModStartTest, EdgeAnchoringLeavesTheViewWhereTheNextRefitKeepsIt) {
  // A loaded view wider than the body, and one narrower than a unit (only a
  // stored rectangle can be): the refit of loading puts each where the
  // next refit leaves it.
  auto* root = MakeIn<CInstModStart>(m_module, kFrontRoot);
  struct Case {
    CAreaValue in;
    float x, width;
  };
  const Case cases[] = {{{0, 1, 10, 1}, 1, 2}, {{3.5f, 1, 0.5f, 1}, 2, 1}};
  for (const Case& c : cases) {
    root->m_nAreaWidth = 6;
    root->m_nAreaHeight = 3;
    root->m_viewRect = c.in;
    root->m_flags = 0;
    root->ApplyEdgeAnchors();
    EXPECT_EQ(root->m_viewRect.x, c.x);
    EXPECT_EQ(root->m_viewRect.width, c.width);
    root->ApplyEdgeAnchors();
    EXPECT_EQ(root->m_viewRect.x, c.x);
    EXPECT_EQ(root->m_viewRect.width, c.width);
  }
}

// A stored record of a front panel anchored left, top and right in a body
// of 6 by 4 whose view rectangle is the given one.
std::vector<BYTE> RightAnchoredRecord(const CAreaValue& view, LONG areaWidth = 6) {
  CMemFile file(64);
  {
    CArchive ar(&file, CArchive::store);
    ar << 0.0f << 0.0f << areaWidth << static_cast<LONG>(4);
    ar << static_cast<BYTE>(CInstGuiObject::kAnchorLeft | CInstGuiObject::kAnchorTop |
                            CInstGuiObject::kAnchorRight);
    ar << view.x << view.y << view.width << view.height;
    ar << static_cast<BYTE>(1);
  }
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

TEST_F(ModStartTest, LoadedViewRectangleKeepsItsPlaceThroughTheNextSaveAndLoad) {
  // Whatever a record holds, the view that loading and the refit of the
  // anchored edges give is stored so that the next load gives it again: a
  // view that is not finite is ignored, huge values are held at the body
  // limits, fractions are kept.
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    CAreaValue stored;
    CAreaValue view;  // after the refit
  };
  const Case cases[] = {
      {{-inf, 2.5e-29f, 2.0000234f, 1}, {1, 1, 2, 1}},
      {{1, 1, std::numeric_limits<float>::quiet_NaN(), 1}, {1, 1, 2, 1}},
      {{2.4f, 1.3f, 0.6f, 1.2f}, {2, 1.3f, 1, 1.2f}},
      {{0.3f, 1, 2.4f, 1}, {1, 1, 2, 1}},
      {{-3e38f, 1, 3e38f, 1}, {1, 1, 2, 1}},
      {{1.1f, 1.7f, 0.1f, 0.3f}, {1.1f, 1.7f, 1.9f, 1}},
      {{1.5f, 1.25f, 1.5f, 1.75f}, {1.5f, 1.25f, 1.5f, 1.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored.x << ", " << c.stored.width);
    auto* first = MakeIn<CInstModStart>(m_module, kFrontRoot);
    const std::vector<BYTE> record = RightAnchoredRecord(c.stored);
    Load(first, record, 100);
    first->ApplyEdgeAnchors();
    EXPECT_EQ(first->m_viewRect.x, c.view.x);
    EXPECT_EQ(first->m_viewRect.y, c.view.y);
    EXPECT_EQ(first->m_viewRect.width, c.view.width);
    EXPECT_EQ(first->m_viewRect.height, c.view.height);
    const std::vector<BYTE> saved = Saved(first);
    // A view that the refit keeps is saved as it was read.
    if (c.stored.x == c.view.x && c.stored.y == c.view.y && c.stored.width == c.view.width &&
        c.stored.height == c.view.height) {
      EXPECT_EQ(saved, record);
    }

    auto* again = MakeIn<CInstModStart>(m_module, kFrontRoot);
    Load(again, saved, 100);
    again->ApplyEdgeAnchors();
    EXPECT_EQ(Saved(again), saved);
  }

  // The body area is bounded like the module's own body size.
  auto* wide = MakeIn<CInstModStart>(m_module, kFrontRoot);
  Load(wide, RightAnchoredRecord({1, 1, 2, 1}, (1 << 30) + 1), 100);
  EXPECT_EQ(wide->m_nAreaWidth, CInstCustom::kMaxBodySize);
}

TEST_F(ModStartTest, MovesPassOnlyThroughTheMouseInputOrItsDefault) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_viewRect = CAreaValue(1, 1, 4, 1);
  ViewProbe* leaf = ProbeBelow(front);

  Press(CMouseMsg::MouseOver, 12.0f, 5.5f);
  EXPECT_TRUE(leaf->m_mice.empty());
  Press(CMouseMsg::LButtonDown, 12.0f, 5.5f);  // presses always pass
  ASSERT_EQ(leaf->m_mice.size(), 1u);

  front->SetMouseMovesDefault(true);
  Press(CMouseMsg::MouseOver, 12.0f, 5.5f);
  EXPECT_EQ(leaf->m_mice.size(), 2u);

  // Linked, the input decides: index 4 on a front panel.
  ViewProbe* gate = BoolInto(front, 4, false);
  Press(CMouseMsg::MouseOver, 12.0f, 5.5f);
  EXPECT_EQ(leaf->m_mice.size(), 2u);
  gate->m_bool = true;
  Press(CMouseMsg::MouseOver, 12.0f, 5.5f);
  EXPECT_EQ(leaf->m_mice.size(), 3u);

  // A properties panel reads index 3.
  auto* props = MakeIn<CInstModStartProps>(m_module, kPropsRoot);
  m_module->AddFrontPanel(nullptr);
  m_module->m_pPanel = props;
  ViewProbe* propsLeaf = ProbeBelow(props);
  BoolInto(props, 3, true);
  Press(CMouseMsg::MouseOver, 12.0f, 5.5f);
  EXPECT_EQ(propsLeaf->m_mice.size(), 1u);
}

TEST_F(ModStartTest, MessageEntersThePanelFrameLastLinkFirstAndComesBack) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_viewRect = CAreaValue(1, 1, 4, 1);
  ViewProbe* first = ProbeBelow(front);
  ViewProbe* last = ProbeBelow(front);
  last->m_bHandle = true;  // sets the stop mark

  const CMouseMsg msg = Press(CMouseMsg::LButtonDown, 13.5f, 6.0f);
  ASSERT_EQ(last->m_mice.size(), 1u);
  EXPECT_EQ(last->m_mice[0].x, 2.5f);  // 13.5 - 10 - 1
  EXPECT_EQ(last->m_mice[0].y, 1.0f);  // 6 - 4 - 1
  EXPECT_TRUE(first->m_mice.empty());
  EXPECT_EQ(msg.m_fX, 13.5f);
  EXPECT_EQ(msg.m_fY, 6.0f);
  EXPECT_EQ(msg.m_fPanelX, 13.5f);
  EXPECT_EQ(msg.m_pPanelRoot, front);

  last->m_bHandle = false;
  Press(CMouseMsg::LButtonDown, 13.5f, 6.0f);
  EXPECT_EQ(first->m_mice.size(), 1u);
}

TEST_F(ModStartTest, CaptureTakesDragsIntoANestedViewWhereverThePointerIs) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_viewRect = CAreaValue(1, 1, 10, 10);
  auto* nested = MakeIn<CInstGuiObject>(m_module, kGuiObject);
  LinkIn(m_module, front, 0, nested, 0);
  nested->m_viewRect = CAreaValue(0, 0, 2, 2);
  ViewProbe* capturer = ProbeBelow(nested);
  capturer->m_bCapture = true;
  ViewProbe* bystander = ProbeBelow(front);

  // A press on the nested view's right edge reaches it; one unit further not.
  Press(CMouseMsg::LButtonDown, 10.0f + 1.0f + 3.0f, 4.0f + 1.0f + 0.5f);
  EXPECT_TRUE(capturer->m_mice.empty());
  Press(CMouseMsg::LButtonDown, 10.0f + 1.0f + 2.0f, 4.0f + 1.0f + 0.5f);
  ASSERT_EQ(capturer->m_mice.size(), 1u);
  EXPECT_NE(nested->m_pCaptureLink, nullptr);
  const size_t seen = bystander->m_mice.size();

  Press(CMouseMsg::MouseDrag, 40.0f, 30.0f);
  ASSERT_EQ(capturer->m_mice.size(), 2u);
  EXPECT_EQ(capturer->m_mice[1].x, 29.0f);  // 40 - 10 - 1
  EXPECT_EQ(bystander->m_mice.size(), seen);
  Press(CMouseMsg::CaptureEnd, 40.0f, 30.0f);
  EXPECT_EQ(capturer->m_mice.size(), 3u);
  EXPECT_EQ(nested->m_pCaptureLink, nullptr);
}

TEST_F(ModStartTest, QueryAndCursorAskTheViewOutput) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  ViewProbe* leaf = ProbeBelow(front);
  EXPECT_FALSE(front->QueryMouse(1.0f, 1.0f));
  leaf->m_bQuery = true;
  EXPECT_TRUE(front->QueryMouse(1.0f, 1.0f));
  EXPECT_EQ(front->GetMouseCursorAt(1.0f, 1.0f), -1);
  EXPECT_FALSE(front->IsViewOutputUnlinked());
  EXPECT_TRUE(MakeIn<CInstModStart>(m_module, kFrontRoot)->IsViewOutputUnlinked());
}

TEST_F(ModStartTest, TriggersMoveTheNestedOriginAndOutputsGiveTheViewSize) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_viewRect = CAreaValue(1, 1, 4, 2);
  FloatInto(front, 1, 3.0f);
  front->L2R_TriggerId(NewId(), 1);
  EXPECT_EQ(front->m_fOriginX, 3.0f);
  EXPECT_EQ(front->m_fOriginY, 0.0f);
  EXPECT_EQ(front->R2L_GetFloat(NewId(), 1), 4.0f);
  EXPECT_EQ(front->R2L_GetFloat(NewId(), 2), 2.0f);
  const CAreaValue a = front->GetArea();
  EXPECT_EQ(a.x, 3.0f);
  EXPECT_EQ(a.width, 4.0f);
  front->OffsetBy(1.0f, 2.0f);
  EXPECT_EQ(front->m_fOriginY, 2.0f);
}

TEST_F(ModStartTest, WindowAreaUsesTheShownModulesZoomAndOffset) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_viewRect = CAreaValue(1, 2, 4, 2);
  m_root->SetZoom(8.0f);
  m_root->SetViewOffset(5.0f, 7.0f);
  m_synth.m_pCurrentModule = m_root.get();
  float x = 1.0f, y = 1.0f, w = 2.0f, h = 3.0f;
  EXPECT_TRUE(front->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
  EXPECT_EQ(x, (11.0f * 8.0f - 5.0f) + 8.0f);
  EXPECT_EQ(y, (6.0f * 8.0f - 7.0f) + 8.0f);
  EXPECT_EQ(w, 16.0f);
  EXPECT_EQ(h, 24.0f);
  m_synth.m_pCurrentModule = nullptr;
  // Elsewhere the containing view answers; there is none.
  EXPECT_FALSE(front->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
}

TEST_F(ModStartTest, RepaintReachesTheWindowOnlyForTheShownPanel) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_viewRect = CAreaValue(1, 1, 4, 2);
  ViewProbe* leaf = ProbeBelow(front);
  CountingView view;
  m_synth.m_pSchematicWnd = &view;
  m_root->SetZoom(8.0f);
  leaf->Repaint(NewId(), Gdiplus::RectF(0, 0, 1, 1));
  EXPECT_TRUE(view.m_rects.empty());  // the module's parent is not shown

  m_synth.m_pCurrentModule = m_root.get();
  leaf->Repaint(NewId(), Gdiplus::RectF(0, 0, 1, 1));
  ASSERT_EQ(view.m_rects.size(), 1u);
  EXPECT_EQ(view.m_insts[0], m_module);
  EXPECT_EQ(view.m_rects[0], CRect(88, 40, 98, 50));  // grid (11, 5) at zoom 8, 2 more

  m_synth.m_nBusy = 1;
  front->R2L_Invalidate(NewId(), 0);
  EXPECT_EQ(view.m_rects.size(), 1u);
  m_synth.m_nBusy = 0;
  front->R2L_Invalidate(NewId(), 0);
  ASSERT_EQ(view.m_rects.size(), 2u);
  EXPECT_EQ(view.m_rects[1], CRect(88, 40, 122, 58));
  m_synth.m_pSchematicWnd = nullptr;
  m_synth.m_pCurrentModule = nullptr;
}

// The window repaints the module with the panel's kept picture, so a
// repaint request of the shown panel renders that picture again first.
TEST_F(ModStartTest, RepaintOfTheShownPanelRendersItsKeptPictureAgain) {
  ViewProbe* leaf = nullptr;
  auto* front = FrontOverProbe(&leaf);
  CountingView view;
  m_synth.m_pSchematicWnd = &view;
  m_root->SetZoom(10.0f);
  m_synth.m_pCurrentModule = m_root.get();
  {
    Surface s;
    front->DrawPanel(2.0f, 3.0f, s.g.get(), 10.0f, nullptr, nullptr, true);
  }
  ASSERT_EQ(leaf->m_draws.size(), 1u);
  // The panel's content moves one unit right and asks for its repaint;
  // the window then draws with the kept picture, as its repaint of one
  // component does.
  leaf->m_paint = Gdiplus::RectF(1, 0, 1, 1);
  leaf->Repaint(NewId(), Gdiplus::RectF(0, 0, 2, 1));
  EXPECT_EQ(leaf->m_draws.size(), 2u);
  EXPECT_EQ(view.m_rects.size(), 1u);
  m_synth.m_bDragPainting = 1;
  {
    Surface s;
    front->DrawPanel(2.0f, 3.0f, s.g.get(), 10.0f, nullptr, nullptr, true);
    EXPECT_FALSE(s.Painted(25, 35));
    EXPECT_TRUE(s.Painted(35, 35));
  }
  m_synth.m_bDragPainting = 0;
  m_synth.m_pSchematicWnd = nullptr;
  m_synth.m_pCurrentModule = nullptr;
}

TEST_F(ModStartTest, DrawPanelPaintsOnlyInsideTheClientRectangle) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_viewRect = CAreaValue(1, 1, 4, 2);
  ViewProbe* leaf = ProbeBelow(front);
  leaf->m_paint = Gdiplus::RectF(-5, -5, 20, 20);  // larger than the panel
  Surface s;
  // Client corner at grid (2, 3), zoom 10: pixels 20..60 x 30..50.
  front->DrawPanel(2.0f, 3.0f, s.g.get(), 10.0f, nullptr, nullptr, false);
  ASSERT_EQ(leaf->m_draws.size(), 1u);
  EXPECT_EQ(leaf->m_draws[0].x, -20.0f);
  EXPECT_EQ(leaf->m_draws[0].y, -30.0f);
  EXPECT_TRUE(s.Painted(21, 31));
  EXPECT_TRUE(s.Painted(58, 48));
  EXPECT_FALSE(s.Painted(18, 31));
  EXPECT_FALSE(s.Painted(21, 52));
  EXPECT_FALSE(s.Painted(62, 40));
}

TEST_F(ModStartTest, CachedImageIsKeptWhileTheKeepMarkIsSet) {
  ViewProbe* leaf = nullptr;
  auto* front = FrontOverProbe(&leaf);
  {
    Surface s;
    front->DrawPanel(2.0f, 3.0f, s.g.get(), 10.0f, nullptr, nullptr, true);
    ASSERT_NE(front->CachedImage(), nullptr);
    EXPECT_EQ(front->CachedImage()->GetWidth(), 41u);
    EXPECT_EQ(front->CachedImage()->GetHeight(), 21u);
    EXPECT_EQ(leaf->m_draws.size(), 1u);
    EXPECT_TRUE(s.Painted(25, 35));   // the probe's grid square, copied at (20, 30)
    EXPECT_FALSE(s.Painted(35, 45));
  }
  m_synth.m_bDragPainting = 1;
  {
    Surface s;
    front->DrawPanel(2.0f, 3.0f, s.g.get(), 10.0f, nullptr, nullptr, true);
    EXPECT_EQ(leaf->m_draws.size(), 1u);  // nothing rendered
    EXPECT_TRUE(s.Painted(25, 35));
  }
  m_synth.m_bDragPainting = 0;
  // Memory over speed drops the image after a draw outside the shown module.
  CAppSettings* settings = GetSettings();
  const bool saved = settings->m_bMemoryOverSpeed;
  settings->m_bMemoryOverSpeed = true;
  {
    Surface s;
    front->DrawPanel(2.0f, 3.0f, s.g.get(), 10.0f, nullptr, nullptr, true);
    EXPECT_EQ(leaf->m_draws.size(), 2u);
    EXPECT_EQ(front->CachedImage(), nullptr);
  }
  settings->m_bMemoryOverSpeed = saved;
}

TEST_F(ModStartTest, RecordRoundTripsFromVersionTen) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_fOriginX = 2.0f;
  front->m_nAreaWidth = 9;
  front->m_flags = CInstGuiObject::kAnchorLeft;
  front->m_viewRect = CAreaValue(1, 1, 3, 1);
  std::vector<BYTE> bytes = Saved(front);
  auto* copy = MakeIn<CInstModStart>(m_module, kFrontRoot);
  {
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    copy->LoadData(ar, 100);
    EXPECT_EQ(ar.GetRemaining(), 0u);
  }
  EXPECT_EQ(copy->m_fOriginX, 2.0f);
  EXPECT_EQ(copy->m_nAreaWidth, 9);
  EXPECT_EQ(copy->m_viewRect.width, 3.0f);
  {
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    auto* old = MakeIn<CInstModStart>(m_module, kFrontRoot);
    old->LoadData(ar, 9);  // nothing stored before version 10
    EXPECT_EQ(ar.GetRemaining(), bytes.size());
  }
}

TEST_F(ModStartTest, HiddenBorderSetsTheBorderBitAndNothingClearsIt) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_nAreaWidth = 9;
  front->m_nAreaHeight = 5;
  ViewProbe* hide = BoolInto(front, 3, true);
  auto roundTrip = [&] {
    auto* copy = MakeIn<CInstModStart>(m_module, kFrontRoot);
    Load(copy, Saved(front), 100);
    return copy->m_viewRect;
  };
  // All anchors: the rectangle comes from the area and the border bit.
  CAreaValue r = roundTrip();
  EXPECT_EQ(front->GetFlags() & CInstGuiObject::kBorderHidden, CInstGuiObject::kBorderHidden);
  EXPECT_EQ(r.x, -1.0f);
  EXPECT_EQ(r.y, 0.0f);
  EXPECT_EQ(r.width, 9.0f);
  EXPECT_EQ(r.height, 5.0f);
  // The border shown again leaves the bit set.
  hide->m_bool = false;
  r = roundTrip();
  EXPECT_EQ(front->GetFlags() & CInstGuiObject::kBorderHidden, CInstGuiObject::kBorderHidden);
  EXPECT_EQ(r.x, -1.0f);
  EXPECT_EQ(r.width, 9.0f);
  // A panel loaded with the bit and no "Hide border" input saves it set.
  auto* loaded = MakeIn<CInstModStart>(m_module, kFrontRoot);
  Load(loaded, Saved(front), 100);
  EXPECT_EQ(Saved(loaded), Saved(front));
}

TEST_F(ModStartTest, DesignWithAFractionalViewAndTheBorderBitSavesBackItsBytes) {
  // A front panel anchored left and top in a 12 x 8 body, its view at
  // (1.5, 2, 6, 4), with the border bit set: as a peer may write it.
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_nAreaWidth = 12;
  front->m_nAreaHeight = 8;
  front->m_flags = CInstGuiObject::kAnchorLeft | CInstGuiObject::kAnchorTop | CInstGuiObject::kBorderHidden;
  front->m_viewRect = CAreaValue(1.5f, 2.0f, 6.0f, 4.0f);
  const std::vector<BYTE> record = Saved(front);

  // Every stream version that stores the rectangle reads it as stored.
  for (short version : {55, 58, 74, 90, 100}) {
    SCOPED_TRACE(version);
    auto* copy = MakeIn<CInstModStart>(m_module, kFrontRoot);
    Load(copy, record, version);
    EXPECT_EQ(copy->m_viewRect.x, 1.5f);
    EXPECT_EQ(copy->m_viewRect.y, 2.0f);
    EXPECT_EQ(copy->m_viewRect.width, 6.0f);
    EXPECT_EQ(copy->m_viewRect.height, 4.0f);
    EXPECT_EQ(copy->GetFlags() & CInstGuiObject::kBorderHidden, CInstGuiObject::kBorderHidden);
  }

  // The whole module: loaded (with the refit of its panel) and saved, the
  // same bytes, and again.
  CMemFile out(4096);
  {
    CArchive ar(&out, CArchive::store);
    m_module->SaveBin(ar);
    ar.Close();
  }
  const std::vector<BYTE> design(out.Data(), out.Data() + out.GetLength());
  std::vector<BYTE> bytes = design;
  for (int round = 0; round < 2; ++round) {
    auto* module = new CInstCustom(&m_synth, m_root.get(), GetSymbolByType(1), 20, 4);
    m_root->m_pContents->AddChild(module);
    {
      CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
      CArchive ar(&in, CArchive::load);
      WORD type = 0;
      ar >> type;
      module->LoadBin(ar, 100);
    }
    ASSERT_NE(module->m_pPanel, nullptr);
    EXPECT_EQ(module->GetPanelX(), 1.5f);
    CMemFile again(4096);
    {
      CArchive ar(&again, CArchive::store);
      module->SaveBin(ar);
      ar.Close();
    }
    bytes.assign(again.Data(), again.Data() + again.GetLength());
    EXPECT_EQ(bytes, design) << "round " << round;
  }
}

TEST_F(ModStartTest, NewViewSizeRefitsTheShownPanelOrItsAnchoredEdges) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  ASSERT_EQ(m_module->m_pPanel, front);
  front->SetViewSize(5.0f, 2.0f);  // from 2 x 1 in a 6 x 3 body
  EXPECT_EQ(front->m_nAreaWidth, 9);
  EXPECT_EQ(front->m_nAreaHeight, 4);
  EXPECT_EQ(m_module->GetBodyWidth(), 9);
  EXPECT_EQ(front->m_viewRect.width, 5.0f);
  EXPECT_EQ(front->m_viewRect.height, 2.0f);

  // A GUI object that is no panel: the body grows by whole units and the
  // anchored edges follow it.
  auto* obj = MakeIn<CInstGuiObject>(m_module, kGuiObject);
  EXPECT_EQ(obj->m_viewRect.width, 2.0f);  // as constructed: 2 x 1 in 6 x 3, all anchored
  EXPECT_EQ(obj->m_flags, CInstGuiObject::kAnchorAll);
  obj->SetViewSize(4.5f, 1.0f);
  EXPECT_EQ(obj->m_nAreaWidth, 8);
  EXPECT_EQ(obj->m_viewRect.width, 4.0f);
  obj->SetViewSize(2.5f, 1.0f);  // -1.5 truncates to -1
  EXPECT_EQ(obj->m_nAreaWidth, 7);
  EXPECT_EQ(obj->m_viewRect.width, 3.0f);
  EXPECT_EQ(front->m_viewRect.width, 5.0f);
}

// A grid square of the panel, drawn, repainted, given a window area and
// clicked at the window's zoom and view offset: all four meet at the same
// pixels, and the click comes back to the square's grid point.
TEST_F(ModStartTest, GridAndWindowPixelsRoundTripAtEveryZoom) {
  auto* front = MakeIn<CInstModStart>(m_module, kFrontRoot);
  front->m_nAreaWidth = 8;
  front->m_nAreaHeight = 5;
  front->m_viewRect = CAreaValue(1, 1, 4, 3);
  ViewProbe* leaf = ProbeBelow(front);
  leaf->m_paint = Gdiplus::RectF(2, 1, 1, 1);
  CountingView view;
  m_synth.m_pSchematicWnd = &view;
  m_synth.m_pCurrentModule = m_root.get();
  for (const float zoom : {1.0f, 8.0f, 200.0f}) {
    SCOPED_TRACE(zoom);
    // The square's grid corner, module (10, 4) + client (1, 1) + (2, 1),
    // lands on window pixel (50, 50).
    const float vx = 13.0f * zoom - 50.0f;
    const float vy = 6.0f * zoom - 50.0f;
    m_root->SetZoom(zoom);
    m_root->SetViewOffset(vx, vy);
    const int side = static_cast<int>(zoom);

    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      Gdiplus::Graphics g(&image);
      g.TranslateTransform(-vx, -vy);
      front->DrawPanel(11.0f, 5.0f, &g, zoom, nullptr, nullptr, true);
    }
    // Smoothed: pixel centres lie on whole coordinates, so the square's
    // edge pixels 50 and 50 + side are half covered, the ones inside full.
    const int c = 50 + side / 2;
    if (side > 1) {
      EXPECT_EQ(image.pixel(c, c), 0xFFFF0000u);
    } else {
      EXPECT_NE(image.pixel(c, c), 0xFFFFFFFFu);
    }
    EXPECT_EQ(image.pixel(49, c), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(c, 49), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(50 + side + 1, c), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(c, 50 + side + 1), 0xFFFFFFFFu);

    float x = 2.0f, y = 1.0f, w = 1.0f, h = 1.0f;
    ASSERT_TRUE(leaf->InputAt(0)->R2L_GetWndArea(NewId(), &x, &y, &w, &h, 0));
    EXPECT_EQ(x, 50.0f);
    EXPECT_EQ(y, 50.0f);
    EXPECT_EQ(w, zoom);

    view.m_rects.clear();
    leaf->Repaint(NewId(), Gdiplus::RectF(2, 1, 1, 1));
    ASSERT_EQ(view.m_rects.size(), 1u);
    EXPECT_EQ(view.m_rects[0], CRect(50, 50, 50 + side + 2, 50 + side + 2));

    // The window turns the pixel under the pointer into grid units of the
    // module it shows.
    leaf->m_mice.clear();
    const float px = 50.0f + zoom / 2.0f;
    Press(CMouseMsg::LButtonDown, (px + vx) / zoom, (px + vy) / zoom);
    ASSERT_EQ(leaf->m_mice.size(), 1u);
    EXPECT_EQ(leaf->m_mice[0].x, 2.5f);
    EXPECT_EQ(leaf->m_mice[0].y, 1.5f);
  }
  m_synth.m_pSchematicWnd = nullptr;
  m_synth.m_pCurrentModule = nullptr;
}

TEST_F(ModStartTest, PropertiesPanelTakesTheHiddenBorderMarginsWhileMovesAreOn) {
  auto* props = MakeIn<CInstModStartProps>(m_module, kPropsRoot);
  EXPECT_EQ(props->GetAreaWidth(), 20);
  EXPECT_EQ(props->GetAreaHeight(), 8);
  ViewProbe* moves = BoolInto(props, 3, false);
  props->SetArea(-5.0f, -5.0f, 40.0f, 40.0f, true);
  EXPECT_EQ(props->m_viewRect.x, 1.0f);
  EXPECT_EQ(props->m_viewRect.y, 1.0f);
  EXPECT_EQ(props->m_viewRect.width, 16.0f);
  EXPECT_EQ(props->m_viewRect.height, 6.0f);
  moves->m_bool = true;
  props->SetArea(-5.0f, -5.0f, 40.0f, 40.0f, true);
  EXPECT_EQ(props->m_viewRect.x, -1.0f);
  EXPECT_EQ(props->m_viewRect.y, 0.0f);
  EXPECT_EQ(props->m_viewRect.width, 20.0f);
  EXPECT_EQ(props->m_viewRect.height, 8.0f);
  EXPECT_FALSE(props->HasNoBitmapInput());
  // Outputs 1 and 2 answer the view size.
  EXPECT_EQ(props->OutputAt(1)->R2L_GetFloat(NewId(), 0), 20.0f);
  EXPECT_EQ(props->OutputAt(2)->R2L_GetFloat(NewId(), 0), 8.0f);
}

}  // namespace
}  // namespace kn::test
