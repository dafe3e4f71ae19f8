// The engine's shown module: the children of the module left and of the
// module entered hear of it, and the engine remembers where the view came
// from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/module_view.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "tests/modules/module_fixture.h"

namespace {

std::vector<std::string>* g_viewLog = nullptr;

// The engine only hands the window on to the children; a token stands for it.
int g_windowToken = 0;
CWnd* const kWindow = reinterpret_cast<CWnd*>(&g_windowToken);

// Logs the view's visits and its windows.
class ViewLogInst : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new ViewLogInst(s, p, sym, x, y);
  }
  void EnterView() override { Log("enter"); }
  void LeaveView() override { Log("leave"); }
  void CreateWnd(CWnd* wnd, float zoom, int x, int y) override {
    Log("open " + std::to_string(wnd != nullptr) + " " + std::to_string(static_cast<int>(zoom)) + " " +
        std::to_string(x) + " " + std::to_string(y));
  }
  void DestroyWnd() override { Log("close"); }

 private:
  void Log(const std::string& what) {
    if (g_viewLog) g_viewLog->push_back(m_sLabel.GetString() + std::string(" ") + what);
  }
};

// Hooks that log the connector arrangement and answer a fixed navigation
// value and a fixed referenced module.
class RecordingHooks : public kn::ModuleViewHooks {
 public:
  void ArrangeConnectors(CInstContainer* module) override { arranged.push_back(module); }
  int NavigationValue(CInstContainer*) override { return 5; }
  CInstContainer* ReferencedModule(CInst*) override { return referenced; }
  void CountStatistics(CInstContainer*, kn::SchematicStats&, bool, bool, bool, bool) override {}
  void GetViewFrame(CInstContainer*, float* zoom, float* x, float* y) override { *zoom = 1.0f, *x = 0.0f, *y = 0.0f; }
  std::vector<CInstContainer*> arranged;
  CInstContainer* referenced = nullptr;
};

class ShowModuleTest : public ModuleFixture {
 protected:
  static constexpr short kViewLog = 620;
  void SetUp() override {
    ModuleFixture::SetUp();
    MakeSymbol(kViewLog, {}, {});
    RegisterClass(kViewLog, &ViewLogInst::Create);
    m_saved = kn::GetModuleViewHooks();
    kn::SetModuleViewHooks(&m_hooks);
    g_viewLog = &m_log;
    m_top = kn::AsModule(m_synth.m_pRootModule);
    ASSERT_NE(m_top, nullptr);
    m_outer = AddModule(m_top, 4, 4, "outer");
    m_inner = AddModule(m_outer, 6, 6, "inner");
    AddLogged(m_top, "t");
    AddLogged(m_outer, "o");
    AddLogged(m_inner, "i");
  }
  void TearDown() override {
    g_viewLog = nullptr;
    kn::SetModuleViewHooks(m_saved);
    m_synth.m_pCurrentModule = m_synth.m_pRootModule;
    ModuleFixture::TearDown();
  }
  void AddLogged(CInstCustom* module, const char* label) {
    CInst* c = module->CreateInst(&m_synth, module, kViewLog, 1, 1);
    module->m_pContents->AddChild(c);
    c->m_sLabel = label;
  }

  kn::ModuleViewHooks* m_saved = nullptr;
  RecordingHooks m_hooks;
  std::vector<std::string> m_log;
  CInstCustom* m_top = nullptr;
  CInstCustom* m_outer = nullptr;
  CInstCustom* m_inner = nullptr;
};

TEST_F(ShowModuleTest, LeavingAndEnteringTellTheChildrenInOrder) {
  m_synth.ShowModule(m_outer, kWindow, 8.0f, 12, 34);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_outer);
  EXPECT_EQ(m_hooks.arranged, (std::vector<CInstContainer*>{m_top}));
  EXPECT_EQ(m_log, (std::vector<std::string>{"t leave", "t close", "o open 1 8 12 34", "o enter"}));
  m_log.clear();
  m_synth.ShowModule(nullptr, kWindow, 8.0f, 0, 0);
  EXPECT_TRUE(m_log.empty()) << "no module, no change";
  EXPECT_EQ(m_synth.m_pCurrentModule, m_outer);
  m_synth.OpenCurrentModuleWindows(kWindow, 2.0f, 1, 2);
  EXPECT_EQ(m_log, (std::vector<std::string>{"o open 1 2 1 2"}));
}

TEST_F(ShowModuleTest, TheEngineRemembersWhereTheViewCameFrom) {
  // Going down from the shown module adds the module's navigation value.
  m_synth.ShowModule(m_outer, kWindow, 8.0f, 0, 0);
  EXPECT_EQ(m_synth.m_nShownIndex, -1 + 5);
  // A reference shows its module and becomes the place the view came from.
  CInst* reference = Add(m_outer, 9, 9);
  m_hooks.referenced = m_inner;
  m_synth.ShowModuleOf(reference, kWindow, 8.0f, 0, 0);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_inner);
  EXPECT_EQ(m_synth.m_pShownFrom, reference);
  EXPECT_EQ(m_synth.m_nShownIndex, 0);
  // Back to the reference's module: the index starts again.
  m_synth.m_nShownIndex = 7;
  m_synth.ShowModule(m_outer, kWindow, 8.0f, 0, 0);
  EXPECT_EQ(m_synth.m_nShownIndex, 0);
  EXPECT_EQ(m_synth.m_pShownFrom, reference);
  // The top container forgets it.
  m_synth.ShowModule(m_top, kWindow, 8.0f, 0, 0);
  EXPECT_EQ(m_synth.m_pShownFrom, nullptr);
  EXPECT_EQ(m_synth.m_nShownIndex, -1);
  // A reference that shows no module changes nothing.
  m_hooks.referenced = nullptr;
  m_log.clear();
  m_synth.ShowModuleOf(reference, kWindow, 8.0f, 0, 0);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_top);
  EXPECT_TRUE(m_log.empty());
}

}  // namespace
