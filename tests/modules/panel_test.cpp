// The module's side of its panels: registration of front and properties
// panels, the body size they give, the panel fields of the module record,
// and the mouse, cursor and window of the body.
#include <limits>
#include <tuple>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "modules/module_io.h"
#include "modules/panel_root.h"
#include "tests/modules/module_fixture.h"
#include "modules/inst_custom.h"

namespace {

// A panel root as the module sees it: it registers with its module while it
// exists (and while active), stores what the module sets and answers what
// the test sets. Its record holds its area from version 53 on.
class FakePanel : public CInst, public kn::PanelRoot {
 public:
  FakePanel(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, bool properties)
      : CInst(synth, parent, symbol, x, y), m_bProperties(properties) {
    if (properties) {
      m_nAreaWidth = 20;
      m_nAreaHeight = 8;
    }
    if (m_pParent) kn::AsModule(m_pParent)->AddFrontPanel(this);
    ++s_alive;
  }
  ~FakePanel() override {
    if (m_pParent) kn::AsModule(m_pParent)->RemoveFrontPanel(this);
    --s_alive;
  }
  static CInst* CreateFront(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new FakePanel(s, p, sym, x, y, false);
  }
  static CInst* CreateProps(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new FakePanel(s, p, sym, x, y, true);
  }

  // The component.
  void Activate() override {
    CInst::Activate();
    if (m_pParent) kn::AsModule(m_pParent)->AddFrontPanel(this);
  }
  void Deactivate() override {
    CInst::Deactivate();
    if (m_pParent) kn::AsModule(m_pParent)->RemoveFrontPanel(this);
  }
  void SaveData(CArchive& ar) override {
    ar << static_cast<LONG>(m_nAreaWidth) << static_cast<LONG>(m_nAreaHeight);
  }
  void LoadData(CArchive& ar, short version) override {
    if (version < 53) return;
    LONG w = 0, h = 0;
    ar >> w >> h;
    m_nAreaWidth = w;
    m_nAreaHeight = h;
  }
  void OnBodyMouse(CMouseMsg* msg) override {
    ++m_nMouseCalls;
    m_lastKind = msg->m_nKind;
    m_pPressedDuringCall = kn::AsModule(GetSynth()->m_pPressedModule);
  }
  void CreateWnd(CWnd*, float zoom, int x, int y) override {
    ++m_nCreateWndCalls;
    m_createWndArgs = {zoom, x, y};
  }

  // The panel root.
  CInst* Inst() override { return this; }
  bool IsPropertiesPanel() override { return m_bProperties; }
  int GetAreaWidth() override { return m_nAreaWidth; }
  int GetAreaHeight() override { return m_nAreaHeight; }
  void SetAreaWidth(int w) override { m_nAreaWidth = w; }
  void SetAreaHeight(int h) override { m_nAreaHeight = h; }
  kn::PanelRect GetViewRect() override { return m_viewRect; }
  void SetArea(float x, float y, float w, float h, bool recompute) override {
    ++m_nSetAreaCalls;
    m_viewRect = {x, y, w, h};
    m_bLastRecompute = recompute;
  }
  void ApplyEdgeAnchors() override { ++m_nAnchorCalls; }
  BYTE GetFlags() override { return m_flags; }
  bool HasNoBitmapInput() override { return m_bNoBitmapInput; }
  bool IsInParent() override { return m_bInParent; }
  void SetInParent(bool v) override { m_bInParent = v; }
  CLink* GetCaptureLink() override { return m_pCaptureLink; }
  int GetMouseCursorAt(float x, float y) override {
    ++m_nCursorCalls;
    m_cursorAt = {x, y};
    return m_nCursor;
  }
  bool CollectGuiInsts(CObArray& collector) override {
    collector.Add(this);
    return true;
  }
  bool CollectGuiInstsViaWireless(CObArray&, CInstWirelessOut** output) override {
    *output = nullptr;
    ++m_nWirelessCollects;
    return false;
  }
  void SetMouseMovesDefault(bool) override {}
  void DrawPanel(float, float, Gdiplus::Graphics*, float, CInstReference*, const Gdiplus::RectF*,
                 bool) override {}

  bool m_bProperties;
  int m_nAreaWidth = 6;
  int m_nAreaHeight = 3;
  kn::PanelRect m_viewRect{1, 1, 2, 1};
  BYTE m_flags = 15;
  bool m_bNoBitmapInput = true;
  bool m_bInParent = true;
  CLink* m_pCaptureLink = nullptr;
  int m_nCursor = 7;

  int m_nSetAreaCalls = 0;
  bool m_bLastRecompute = false;
  int m_nAnchorCalls = 0;
  int m_nCursorCalls = 0;
  std::pair<float, float> m_cursorAt{};
  int m_nMouseCalls = 0;
  int m_lastKind = -1;
  CInstCustom* m_pPressedDuringCall = nullptr;
  int m_nCreateWndCalls = 0;
  std::tuple<float, int, int> m_createWndArgs{};
  int m_nWirelessCollects = 0;

  static int s_alive;  // roots constructed and not yet destroyed
};
int FakePanel::s_alive = 0;

class ModulePanels : public ModuleFixture {
 protected:
  static constexpr short kFront = 631;
  static constexpr short kProps = 632;

  void SetUp() override {
    ModuleFixture::SetUp();
    MakeSymbol(kFront, {}, {});
    RegisterClass(kFront, &FakePanel::CreateFront);
    MakeSymbol(kProps, {}, {});
    RegisterClass(kProps, &FakePanel::CreateProps);
  }

  FakePanel* AddPanel(CInstCustom* m, short type, int x = 1, int y = 1) {
    CInst* inst = m->CreateInst(&m_synth, m, type, x, y);
    m->m_pContents->AddChild(inst);
    return static_cast<FakePanel*>(inst);
  }
  void AddInputs(CInstCustom* m, int n) {
    for (int i = 0; i < n; ++i) {
      m->m_pContents->AddChild(m->CreateInst(&m_synth, m, kEdgeIn, 0, 2 * i));
    }
  }
  // Takes the panel out of the module and destroys it, as deleting it from
  // the schematic does.
  static void DeletePanel(CInstCustom* m, FakePanel* p) {
    m->m_pContents->RemoveChild(p);
    delete p;
  }
};

// ---------------------------------------------------------------------------
// Registration

TEST_F(ModulePanels, PropertiesPanelAddedWhileFrontPanelIsShownWaits) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  EXPECT_EQ(m->m_pPanel, front);
  EXPECT_EQ(m->m_pFrontPanel, front);
  EXPECT_EQ(front->m_nAnchorCalls, 1);

  FakePanel* props = AddPanel(m, kProps);
  EXPECT_EQ(m->m_pPanel, front);
  EXPECT_EQ(m->m_pFrontPanel, front);
  EXPECT_EQ(props->m_nAnchorCalls, 0);
  EXPECT_EQ(m->m_panels.size(), 2u);
  EXPECT_EQ(m->FindFrontPanel(), front);
  EXPECT_EQ(m->FindPropertiesPanel(), props);
  EXPECT_EQ(m->CountFrontPanels(), 1);
  EXPECT_TRUE(m->HasPropertiesPanel());
  EXPECT_FALSE(m->IsShowingPropertiesPanel());
}

TEST_F(ModulePanels, PropertiesPanelAloneIsShownWithoutFrontPanel) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* props = AddPanel(m, kProps);
  EXPECT_EQ(m->m_pPanel, props);
  EXPECT_EQ(m->m_pFrontPanel, nullptr);
  EXPECT_TRUE(m->IsShowingPropertiesPanel());
  EXPECT_EQ(m->FindFrontPanel(), nullptr);
  EXPECT_EQ(m->CountFrontPanels(), 0);

  // A front panel added later takes the body.
  FakePanel* front = AddPanel(m, kFront);
  EXPECT_EQ(m->m_pPanel, front);
  EXPECT_EQ(m->m_pFrontPanel, front);
}

TEST_F(ModulePanels, RemovingThePropertiesPanelReturnsToTheFrontPanel) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  FakePanel* props = AddPanel(m, kProps);
  m->m_pPanel = props;  // switched to the properties panel
  DeletePanel(m, props);
  EXPECT_EQ(m->m_pPanel, front);
  EXPECT_EQ(m->m_pFrontPanel, front);
  EXPECT_EQ(m->m_panels.size(), 1u);
  EXPECT_FALSE(m->HasPropertiesPanel());
}

TEST_F(ModulePanels, RemovingTheFrontPanelLeavesNoPanel) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  AddPanel(m, kProps);
  DeletePanel(m, front);
  EXPECT_EQ(m->m_pPanel, nullptr);
  EXPECT_EQ(m->m_pFrontPanel, nullptr);
  EXPECT_EQ(m->m_panels.size(), 1u);
  EXPECT_EQ(m->GetBodyWidth(), CInstCustom::kDefaultWidth);
}

TEST_F(ModulePanels, NullPanelTakesThePanelsOffTheBody) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  AddPanel(m, kFront);
  m->AddFrontPanel(nullptr);
  EXPECT_EQ(m->m_pPanel, nullptr);
  EXPECT_EQ(m->m_pFrontPanel, nullptr);
  EXPECT_EQ(m->m_panels.size(), 1u);  // still registered
}

TEST_F(ModulePanels, UndoOfADeletionRegistersThePanelOnceAgain) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  m->m_pContents->RemoveChild(front);
  EXPECT_TRUE(m->m_panels.empty());
  EXPECT_EQ(m->m_pPanel, nullptr);
  m->m_pContents->InsertChild(front);
  EXPECT_EQ(m->m_pPanel, front);
  // An activation while registered keeps one entry, so one removal clears it.
  front->Activate();
  EXPECT_EQ(m->m_panels.size(), 1u);
  DeletePanel(m, front);
  EXPECT_TRUE(m->m_panels.empty());
  EXPECT_EQ(m->m_pPanel, nullptr);
}

TEST_F(ModulePanels, DestroyingARootTakenOutEarlierLeavesTheShownPanel) {
  // A root deleted from the schematic unregisters when it is taken out and
  // is destroyed later (when the undo history lets it go); by then the
  // module may show another panel, which the late removal must not change.
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  FakePanel* props = AddPanel(m, kProps);
  FakePanel* spare = AddPanel(m, kProps);
  m->m_pContents->RemoveChild(spare);
  m->m_pPanel = props;  // switched to the properties panel
  delete spare;
  EXPECT_EQ(m->m_pPanel, props);
  EXPECT_EQ(m->m_pFrontPanel, front);
  EXPECT_EQ(m->m_panels.size(), 2u);
}

TEST_F(ModulePanels, DestroyingAModuleWithPanelsLeavesNothingBehind) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  AddPanel(m, kFront);
  AddPanel(m, kProps);
  AddInputs(m, 2);
  CInstCustom* sibling = AddModule(m_root.get(), 20, 4, "S");
  FakePanel* kept = AddPanel(sibling, kFront);
  EXPECT_EQ(FakePanel::s_alive, 3);
  m_root->m_pContents->RemoveChild(m);
  delete m;
  EXPECT_EQ(FakePanel::s_alive, 1) << "both roots destroyed, once each";
  EXPECT_EQ(sibling->m_pPanel, kept);
  EXPECT_EQ(sibling->m_panels.size(), 1u);
}

// ---------------------------------------------------------------------------
// Body size

TEST_F(ModulePanels, BodySizeIsTheShownPanelsArea) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  m->m_nWidth = 9;
  m->m_nHeight = 5;
  EXPECT_EQ(m->GetBodyWidth(), 9);
  FakePanel* front = AddPanel(m, kFront);
  front->m_nAreaWidth = 14;
  front->m_nAreaHeight = 11;
  EXPECT_EQ(m->GetBodyWidth(), 14);
  EXPECT_EQ(m->GetBodyHeight(), 11);
  m->m_pPanel = nullptr;
  EXPECT_EQ(m->GetBodyWidth(), 9);
  EXPECT_EQ(m->GetBodyHeight(), 5);
}

TEST_F(ModulePanels, ConnectorsGrowThePanelsAreaAndRefitItsView) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);  // area 6 x 3
  m->m_pContents->AddChild(m->CreateInst(&m_synth, m, kEdgeOut, 20, 0));
  AddInputs(m, 3);
  front->m_nAnchorCalls = 0;
  m->ArrangeConnectors();
  EXPECT_EQ(front->m_nAreaHeight, 8);
  EXPECT_EQ(front->m_nAnchorCalls, 1);
  EXPECT_EQ(m->m_nHeight, CInstCustom::kDefaultHeight);  // the module's own size stays
  // The output sits on the right edge of the panel's body.
  EXPECT_EQ(m->OutputAt(0)->m_xOffset, front->m_nAreaWidth - 1);

  // A body high enough already is left alone.
  m->ArrangeConnectors();
  EXPECT_EQ(front->m_nAreaHeight, 8);
  EXPECT_EQ(front->m_nAnchorCalls, 1);
}

TEST_F(ModulePanels, ResizeWithAPanelSizesThePanelsArea) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  front->m_nAnchorCalls = 0;
  m->Resize(12.7f, 5.9f);
  EXPECT_EQ(front->m_nAreaWidth, 10);
  EXPECT_EQ(front->m_nAreaHeight, 5);  // the height argument counts with a panel
  EXPECT_GE(front->m_nAnchorCalls, 1);
  EXPECT_EQ(m->m_nWidth, CInstCustom::kDefaultWidth);
  EXPECT_EQ(m->m_nHeight, CInstCustom::kDefaultHeight);

  // At least 2 wide and as high as the connectors need.
  AddInputs(m, 2);
  m->Resize(3.0f, 1.0f);
  EXPECT_EQ(front->m_nAreaWidth, 2);
  EXPECT_EQ(front->m_nAreaHeight, 6);

  // Without a panel the height argument gives way to 3.
  m->m_pPanel = nullptr;
  m->Resize(10.0f, 40.0f);
  EXPECT_EQ(m->m_nWidth, 8);
  EXPECT_EQ(m->m_nHeight, 6);
}

// ---------------------------------------------------------------------------
// What the module answers about its shown panel

TEST_F(ModulePanels, WithoutAPanelTheQuestionsAnswerTheirDefaults) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  EXPECT_EQ(m->GetPanelX(), 0.0f);
  EXPECT_EQ(m->GetPanelHeight(), 0.0f);
  EXPECT_FALSE(m->GetPanelFlag(0));
  EXPECT_TRUE(m->IsPanelBorderShown());
  EXPECT_FALSE(m->IsPanelInParent());
  m->TogglePanelInParent();
  m->SetPanelClientArea(1, 2, 3, 4);
  m->RefreshPanelAndConnectors();
  CObArray items;
  EXPECT_FALSE(m->CollectPanelItems(items));
  // A stale value in the out argument is cleared.
  auto* out = reinterpret_cast<CInstWirelessOut*>(&items);
  EXPECT_FALSE(m->CollectWirelessPanelItems(items, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(items.IsEmpty());
}

TEST_F(ModulePanels, ShownPanelAnswersRectangleFlagsAndBorder) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  front->m_viewRect = {1.5f, 2.0f, 3.25f, 4.0f};
  EXPECT_EQ(m->GetPanelX(), 1.5f);
  EXPECT_EQ(m->GetPanelY(), 2.0f);
  EXPECT_EQ(m->GetPanelWidth(), 3.25f);
  EXPECT_EQ(m->GetPanelHeight(), 4.0f);

  m->SetPanelClientArea(2, 3, 4, 5);
  EXPECT_EQ(front->m_nSetAreaCalls, 1);
  EXPECT_TRUE(front->m_bLastRecompute);
  EXPECT_EQ(m->GetPanelWidth(), 4.0f);

  front->m_flags = 0x15;  // left, right, border hidden
  const std::pair<int, bool> flags[] = {{-1, false}, {0, true}, {1, false},
                                        {2, true},   {3, false}, {4, false}};
  for (auto [n, expected] : flags) EXPECT_EQ(m->GetPanelFlag(n), expected) << "bit " << n;

  front->m_bNoBitmapInput = false;
  EXPECT_FALSE(m->IsPanelBorderShown());

  CObArray items;
  EXPECT_TRUE(m->CollectPanelItems(items));
  EXPECT_EQ(items.GetSize(), 1);
  CInstWirelessOut* out = nullptr;
  EXPECT_FALSE(m->CollectWirelessPanelItems(items, &out));
  EXPECT_EQ(front->m_nWirelessCollects, 1);

  front->m_nAnchorCalls = 0;
  m->RefreshPanelAndConnectors();
  EXPECT_EQ(front->m_nAnchorCalls, 1);
}

TEST_F(ModulePanels, InParentBelongsToTheFrontPanelEvenWhilePropertiesAreShown) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  FakePanel* props = AddPanel(m, kProps);
  m->m_pPanel = props;
  EXPECT_TRUE(m->IsPanelInParent());
  m->TogglePanelInParent();
  EXPECT_FALSE(front->m_bInParent);
  EXPECT_TRUE(props->m_bInParent);
  EXPECT_FALSE(m->IsPanelInParent());
}

// ---------------------------------------------------------------------------
// Mouse, cursor and window of the body

TEST_F(ModulePanels, PressesMarkTheModuleOnlyWhileThePanelHandlesThem) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = AddPanel(m, kFront);
  for (int kind = CMouseMsg::LButtonDown; kind <= CMouseMsg::RButtonDblClk; ++kind) {
    const bool press = kind == 0 || kind == 5 || kind == 7 || kind == 8;
    m_synth.m_pPressedModule = m_root.get();
    CMouseMsg msg;
    msg.m_nKind = kind;
    m->OnBodyMouse(&msg);
    EXPECT_EQ(front->m_lastKind, kind);
    EXPECT_EQ(front->m_pPressedDuringCall, press ? m : m_root.get()) << "kind " << kind;
    EXPECT_EQ(m_synth.m_pPressedModule, nullptr) << "kind " << kind;
  }
  EXPECT_EQ(front->m_nMouseCalls, 9);

  m->m_pPanel = nullptr;
  CMouseMsg msg;
  m->OnBodyMouse(&msg);
  EXPECT_EQ(front->m_nMouseCalls, 9);
}

TEST_F(ModulePanels, BodyCursorAsksThePanelInsideItsClientRectangle) {
  m_root->SetZoom(4.0f);
  CInstCustom* m = AddModule(m_root.get(), 10, 5, "M");
  EXPECT_EQ(m->GetBodyCursor(44, 24), 0);  // no panel
  FakePanel* front = AddPanel(m, kFront);
  front->m_viewRect = {1, 1, 2, 1};  // grid (11, 6) to (13, 7): pixels (44, 24) to (52, 28)

  struct Case {
    int x, y;
    bool asked;
    float px, py;
  };
  const Case cases[] = {
      {46, 26, true, 0.5f, 0.5f},   // inside
      {44, 24, true, 0.0f, 0.0f},   // top-left edge
      {52, 28, true, 2.0f, 1.0f},   // bottom-right edge
      {53, 26, false, 0, 0},        // a pixel right of it
      {46, 23, false, 0, 0},        // a pixel above it
      {41, 20, false, 0, 0},        // on the body, outside the rectangle
  };
  for (const Case& c : cases) {
    front->m_nCursorCalls = 0;
    const int cursor = m->GetBodyCursor(c.x, c.y);
    EXPECT_EQ(front->m_nCursorCalls, c.asked ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(cursor, c.asked ? 7 : 0) << c.x << "," << c.y;
    if (c.asked) {
      EXPECT_FLOAT_EQ(front->m_cursorAt.first, c.px);
      EXPECT_FLOAT_EQ(front->m_cursorAt.second, c.py);
    }
  }

  front->m_nCursor = -1;
  EXPECT_EQ(m->GetBodyCursor(46, 26), 0);
  front->m_nCursor = 0;
  EXPECT_EQ(m->GetBodyCursor(46, 26), 0);
  front->m_nCursor = 3;
  EXPECT_EQ(m->GetBodyCursor(46, 26), 3);
}

TEST_F(ModulePanels, BodyCursorOfAModuleWithoutParentIsZero) {
  CInstCustom detached(nullptr, nullptr, GetSymbolByType(1), 0, 0);
  FakePanel panel(nullptr, &detached, GetSymbolByType(kFront), 0, 0, false);
  EXPECT_EQ(detached.m_pPanel, &panel);
  EXPECT_EQ(detached.GetBodyCursor(12, 12), 0);
  EXPECT_EQ(panel.m_nCursorCalls, 0);
}

TEST_F(ModulePanels, WindowAndGuiWindowFollowTheShownPanel) {
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  m->CreateWnd(nullptr, 2.0f, 3, 4);
  EXPECT_FALSE(m->HasGuiWindow());

  FakePanel* front = AddPanel(m, kFront);
  m->CreateWnd(nullptr, 2.0f, 3, 4);
  EXPECT_EQ(front->m_nCreateWndCalls, 1);
  EXPECT_EQ(front->m_createWndArgs, std::make_tuple(2.0f, 3, 4));
  EXPECT_FALSE(m->HasGuiWindow());

  CountingInst* a = Add(m, 1, 10);
  CountingInst* b = Add(m, 8, 10);
  front->m_pCaptureLink = m->CreateLink(a, b, 0, 0);
  EXPECT_TRUE(m->HasGuiWindow());
  m->m_pPanel = nullptr;
  EXPECT_FALSE(m->HasGuiWindow());
}

// ---------------------------------------------------------------------------
// The panel fields of the module record

// Which panels a module has and which one it shows, for the round trip.
struct ModeCase {
  const char* name;
  bool front;
  bool props;
  char shown;     // 'n' no panel, 'f' the front panel, 'p' the properties panel
  bool returnTo;  // with 'p': the front panel is kept to return to
  int mode;       // the panel mode written
};

class PanelModes : public ModulePanels, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PanelModes, ModeAndShiftSurviveARoundTrip) {
  const ModeCase c = GetParam();
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  FakePanel* front = c.front ? AddPanel(m, kFront) : nullptr;
  FakePanel* props = c.props ? AddPanel(m, kProps) : nullptr;
  m->m_pPanel = c.shown == 'p' ? props : c.shown == 'f' ? front : nullptr;
  m->m_pFrontPanel = c.shown == 'f' || c.returnTo ? front : nullptr;
  m->m_nPanelShiftX = 5;
  m->m_nPanelShiftY = 9;
  m->m_flags = 2;
  if (m->m_pPanel) static_cast<FakePanel*>(m->m_pPanel)->m_nAreaWidth = 15;

  std::vector<BYTE> bytes = Save(m);
  const bool shifted = c.mode == 1 || c.mode == 3;
  // The record ends with the panel mode, two bundle bytes, the flags and,
  // with a properties panel shown, the shift.
  const size_t tail = shifted ? 6 : 4;
  ASSERT_GE(bytes.size(), tail);
  const BYTE* end = bytes.data() + bytes.size() - tail;
  EXPECT_EQ(end[0], c.mode);
  EXPECT_EQ(end[3], 2);
  if (shifted) {
    EXPECT_EQ(end[4], 5);
    EXPECT_EQ(end[5], 9);
  }

  Bytes withSentinel;
  withSentinel.append(bytes).i32(kSentinel);
  CInstCustom* loaded = Load(withSentinel.data(), CSynth::GetSchematicVersion());
  EXPECT_EQ(loaded->m_flags, 2);
  EXPECT_EQ(loaded->m_nPanelShiftX, shifted ? 5 : 0);
  EXPECT_EQ(loaded->m_nPanelShiftY, shifted ? 9 : 0);
  EXPECT_EQ(loaded->m_pPanel == nullptr, m->m_pPanel == nullptr);
  EXPECT_EQ(loaded->IsShowingPropertiesPanel(), m->IsShowingPropertiesPanel());
  EXPECT_EQ(loaded->m_pFrontPanel == nullptr, m->m_pFrontPanel == nullptr);
  if (loaded->m_pFrontPanel) {
    EXPECT_EQ(loaded->m_pFrontPanel, loaded->FindFrontPanel());
  }
  if (loaded->m_pPanel) {
    EXPECT_EQ(loaded->GetBodyWidth(), 15);
  }
  EXPECT_EQ(Save(loaded), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, PanelModes,
    ::testing::Values(ModeCase{"NoPanel", false, false, 'n', false, 0},
                      ModeCase{"PanelsHidden", true, true, 'n', false, 0},
                      ModeCase{"FrontPanel", true, true, 'f', false, 2},
                      ModeCase{"PropertiesPanelAlone", false, true, 'p', false, 1},
                      ModeCase{"PropertiesPanelNoReturn", true, true, 'p', false, 1},
                      ModeCase{"PropertiesOverFrontPanel", true, true, 'p', true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds a module record of an older version holding one panel child whose
// record stores its area (6 x 4) from version 53 on, with fields 10 and 11
// of 12 x 9 and the given panel area block and mode.
struct OldPanelCase {
  short version;
  bool panel;       // the record holds a front panel child
  int areaFlags;    // field 14 (versions 12 to 54)
  int mode;         // field 16 (version 54 on)
  // Expected after loading.
  bool shown;
  int setAreaCalls;
  kn::PanelRect view;  // the panel's client rectangle
  int areaW, areaH;    // the panel's area
  int width, height;   // m_nWidth, m_nHeight
};

std::vector<BYTE> OldPanelRecord(const OldPanelCase& c, int sentinel) {
  Bytes b;
  b.u16(1).f32(8.0f).f32(0.0f).f32(0.0f).str("old").u8(3).u8(3);
  b.u8(c.panel ? 1 : 0);
  if (c.panel) {
    b.u16(631).u8(1).u8(1).str("gui");
    if (c.version >= 53) b.i32(6).i32(4);
  }
  b.u8(0);  // no links (one byte below version 78)
  b.i32(12).i32(9);
  b.u8(0);  // no sync id
  if (c.version >= 12 && c.version <= 54) {
    b.u8(c.areaFlags);
    if ((c.areaFlags & 0x0F) != 0x0F) b.f32(2.0f).f32(1.0f).f32(3.0f).f32(1.5f);
  }
  if (c.version >= 54) b.u8(c.mode);
  b.i32(sentinel);
  return b.data();
}

class OldPanelRecords : public ModulePanels,
                        public ::testing::WithParamInterface<OldPanelCase> {};

TEST_P(OldPanelRecords, PanelAreaAndSizeGoWhereTheVersionSays) {
  const OldPanelCase c = GetParam();
  CInstCustom* m = Load(OldPanelRecord(c, kSentinel), c.version);
  auto* panel = dynamic_cast<FakePanel*>(m->m_pContents->GetChild(0));
  ASSERT_EQ(panel != nullptr, c.panel);
  EXPECT_EQ(m->m_pPanel != nullptr, c.shown);
  EXPECT_EQ(m->m_nWidth, c.width);
  EXPECT_EQ(m->m_nHeight, c.height);
  if (!panel) return;
  EXPECT_EQ(panel->m_nSetAreaCalls, c.setAreaCalls);
  if (c.setAreaCalls) {
    EXPECT_TRUE(panel->m_bLastRecompute);
  }
  EXPECT_FLOAT_EQ(panel->m_viewRect.x, c.view.x);
  EXPECT_FLOAT_EQ(panel->m_viewRect.y, c.view.y);
  EXPECT_FLOAT_EQ(panel->m_viewRect.width, c.view.width);
  EXPECT_FLOAT_EQ(panel->m_viewRect.height, c.view.height);
  EXPECT_EQ(panel->m_nAreaWidth, c.areaW);
  EXPECT_EQ(panel->m_nAreaHeight, c.areaH);
}

constexpr kn::PanelRect kUntouched{1, 1, 2, 1};
constexpr kn::PanelRect kStored{2, 1, 3, 1.5f};

INSTANTIATE_TEST_SUITE_P(
    EveryGate, OldPanelRecords,
    ::testing::Values(
        // Before version 12: no area block; fields 10 and 11 size the panel.
        OldPanelCase{11, true, 0, 0, true, 0, kUntouched, 12, 9, 6, 3},
        OldPanelCase{11, false, 0, 0, false, 0, kUntouched, 0, 0, 12, 3},
        // 12 to 52: the area block, and fields 10 and 11 size the panel.
        OldPanelCase{12, true, 0x00, 0, true, 1, kStored, 12, 9, 6, 3},
        OldPanelCase{52, true, 0x0F, 0, true, 0, kUntouched, 12, 9, 6, 3},
        OldPanelCase{52, true, 0x1F, 0, true, 1, {-1, 0, 12, 9}, 12, 9, 6, 3},
        OldPanelCase{52, false, 0x00, 0, false, 0, kUntouched, 0, 0, 12, 3},
        // 53: the panel stores its own area; fields 10 and 11 are the module's.
        OldPanelCase{53, true, 0x00, 0, true, 1, kStored, 6, 4, 12, 9},
        OldPanelCase{53, true, 0x1F, 0, true, 1, {-1, 0, 6, 4}, 6, 4, 12, 9},
        // 54: the area block goes to the registered panel, then the mode.
        OldPanelCase{54, true, 0x00, 2, true, 1, kStored, 6, 4, 12, 9},
        OldPanelCase{54, true, 0x00, 0, false, 1, kStored, 6, 4, 12, 3},
        OldPanelCase{54, true, 0x0F, 7, true, 0, kUntouched, 6, 4, 12, 9}));

TEST_F(ModulePanels, ShiftIsReadWithItsModeEvenWithoutAPropertiesPanel) {
  // Version 69, panel mode 1, but the properties panel it was written with
  // is not among the children: the shift bytes are still consumed.
  Bytes b;
  b.u16(1).f32(8.0f).f32(0.0f).f32(0.0f).str("lost").u8(3).u8(3);
  b.u8(0).u8(0);     // no children, no links
  b.i32(6).i32(3);   // width, height
  b.u8(0);           // no sync id
  b.u8(1);           // properties panel shown
  b.u8(0).u8(0).u8(2);  // bundles off, flags
  b.u8(4).u8(6);     // panel shift
  b.i32(kSentinel);
  CInstCustom* m = Load(b.data(), 69);
  EXPECT_EQ(m->m_pPanel, nullptr);
  EXPECT_EQ(m->m_nPanelShiftX, 4);
  EXPECT_EQ(m->m_nPanelShiftY, 6);
  EXPECT_EQ(m->m_flags, 2);
}

TEST_F(ModulePanels, NonFiniteStoredViewAreaIsIgnored) {
  Bytes b;
  b.u16(1).f32(8.0f).f32(0.0f).f32(0.0f).str("nan").u8(3).u8(3);
  b.u8(1).u16(631).u8(1).u8(1).str("gui").i32(6).i32(4);
  b.u8(0);
  b.i32(12).i32(9).u8(0);
  b.u8(0).f32(1.0f).f32(std::numeric_limits<float>::quiet_NaN()).f32(2.0f).f32(1.0f);
  b.i32(kSentinel);
  CInstCustom* m = Load(b.data(), 53);
  auto* panel = static_cast<FakePanel*>(m->m_pContents->GetChild(0));
  EXPECT_EQ(panel->m_nSetAreaCalls, 0);
}

TEST_F(ModulePanels, OutputsOfAPanelWithAnyStoredAreaWidthSitAtTheBoundedWidth) {
  // The shown panel's area comes from its own record; the module places its
  // output at the body width before Resize bounds it, and again after.
  struct Case {
    int storedWidth;
    int bodyWidth;
    int outputX;
  };
  const Case cases[] = {
      {40, 40, 39},
      {std::numeric_limits<int>::min(), 2, 1},
      {std::numeric_limits<int>::max(), CInstCustom::kMaxBodySize, 255},
  };
  for (const Case& c : cases) {
    Bytes b;
    b.u16(1).f32(8.0f).f32(0.0f).f32(0.0f).str("wide").u8(3).u8(3);
    b.u8(2);
    b.u16(kFront).u8(1).u8(1).str("gui").i32(c.storedWidth).i32(5);
    b.u16(kEdgeOut).u8(9).u8(0).str("out");
    b.u16(0);                      // no links
    b.i32(6).i32(3).u8(0);         // width, height, no sync id
    b.u8(2).u8(0).u8(0).u8(0);     // front panel shown, bundles off, flags
    b.i32(kSentinel);
    CInstCustom* m = Load(b.data(), CSynth::GetSchematicVersion());
    EXPECT_EQ(m->GetBodyWidth(), c.bodyWidth) << c.storedWidth;
    ASSERT_EQ(m->GetOutputCount(), 1);
    EXPECT_EQ(m->OutputAt(0)->m_xOffset, c.outputX) << c.storedWidth;
  }
}

// ---------------------------------------------------------------------------
// Connector kinds settled at the end of loading

// A module with one generic module input or output component, as stored:
// its inner connector's kind and flags, and whether a plain Float component
// inside is linked to it.
struct LoadedKindCase {
  const char* name;
  bool input;  // a "Module Input", else a "Module Output"
  int storedKind;
  BYTE flags;
  bool linked;
  // Expected after loading, on both sides of the boundary.
  int kind;
  BYTE flagsAfter;
};

class LoadedKinds : public ModulePanels, public ::testing::WithParamInterface<LoadedKindCase> {
 protected:
  void SetUp() override {
    ModulePanels::SetUp();
    kn::RegisterModuleClasses();
    for (const kn::ModuleIoType& t : kn::ModuleIoTypes()) {
      MakeSymbol(t.inputType, {}, {t.kind});
      MakeSymbol(t.outputType, {t.kind}, {});
    }
  }
};

TEST_P(LoadedKinds, OuterAndInnerConnectorsTakeOneKind) {
  const LoadedKindCase c = GetParam();
  CInstCustom* m = AddModule(m_root.get(), 4, 4, "M");
  const short type = c.input ? CInstAllIn::kGenericType : CInstAllOut::kGenericType;
  CInst* edge = m->CreateInst(&m_synth, m, type, 0, 0);
  m->m_pContents->AddChild(edge);
  CountingInst* plain = Add(m, 10, 0);
  if (c.linked) {
    ASSERT_NE(c.input ? m->CreateLink(edge, plain, 0, 0) : m->CreateLink(plain, edge, 0, 0),
              nullptr);
  }
  if (c.input) {
    edge->OutputAt(0)->SetType(c.storedKind);
    static_cast<CInstAllIn*>(edge)->m_kindFlags = c.flags;
  } else {
    edge->InputAt(0)->SetType(c.storedKind);
    static_cast<CInstAllOut*>(edge)->m_kindFlags = c.flags;
  }

  Bytes withSentinel;
  withSentinel.append(Save(m)).i32(kSentinel);
  CInstCustom* loaded = Load(withSentinel.data(), CSynth::GetSchematicVersion());
  CInst* inner = loaded->m_pContents->GetChild(0);
  ASSERT_NE(inner, nullptr);
  if (c.input) {
    EXPECT_EQ(loaded->InputAt(0)->GetType(), c.kind);
    EXPECT_EQ(inner->OutputAt(0)->GetType(), c.kind);
    EXPECT_EQ(static_cast<CInstAllIn*>(inner)->m_kindFlags, c.flagsAfter);
  } else {
    EXPECT_EQ(loaded->OutputAt(0)->GetType(), c.kind);
    EXPECT_EQ(inner->InputAt(0)->GetType(), c.kind);
    EXPECT_EQ(static_cast<CInstAllOut*>(inner)->m_kindFlags, c.flagsAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    AfterLoading, LoadedKinds,
    ::testing::Values(
        // An adapting connector with no link on either side reverts to Template.
        LoadedKindCase{"UnlinkedInputReverts", true, kKindFloat, kn::kKindFromStream, false,
                       kKindTemplate, 0},
        LoadedKindCase{"UnlinkedOutputReverts", false, kKindFloat, 0, false, kKindTemplate, 0},
        // A Template connector linked inside takes the kind of its link.
        LoadedKindCase{"LinkedInputTakesTheKind", true, kKindTemplate, 0, true, kKindFloat, 0},
        LoadedKindCase{"LinkedOutputTakesTheKind", false, kKindTemplate, 0, true, kKindFloat, 0},
        // A chosen kind stays without any link.
        LoadedKindCase{"ChosenInputKeepsItsKind", true, kKindFloat, kn::kKindFixed, false,
                       kKindFloat, kn::kKindFixed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
