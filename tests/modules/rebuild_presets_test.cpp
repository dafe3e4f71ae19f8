// The preset rebuild of a module: the manager found below and kept, its
// parameter list rebuilt, the host told in host mode; and the search for a
// "To Child Presets" component up the parents.
#include "modules/preset_manager.h"
#include "tests/modules/module_fixture.h"

namespace {

// A preset manager that names itself its module's manager while it exists.
class ManagerInst : public TestInst, public kn::ModulePresetManager {
 public:
  // The newest manager made for a module replaces an earlier one in m_pPresetManager, and a null
  // parent is allowed and leaves nothing registered.
  ManagerInst(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) : TestInst(s, p, sym, x, y) {
    if (p) p->m_pPresetManager = this;
  }
  // The pointer is cleared only while it still names this manager, so destroying an older manager
  // does not wipe out the registration of a newer one in the same module.
  ~ManagerInst() override {
    if (m_pParent && kn::AsModule(m_pParent)->m_pPresetManager == this) {
      kn::AsModule(m_pParent)->m_pPresetManager = nullptr;
    }
  }
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new ManagerInst(s, p, sym, x, y);
  }
  // Counting instead of building lets the tests see which manager a rebuild reached and how often.
  void BuildParameterList() override { ++m_nBuilds; }
  CInst* GetLinkedPresetChildren() override { return m_pLinked; }
  int GetProgramCount() override { return 1; }
  int CountAutomatedParameters() override { return 0; }
  int m_nBuilds = 0;
  CInst* m_pLinked = nullptr;
};

// Record is static so that it fits a plain callback pointer; the synth hands the HostCalls object
// back as the context, and the cast relies on that.
struct HostCalls {
  std::vector<std::pair<int, int>> calls;
  static void Record(void* context, int code, int value) {
    static_cast<HostCalls*>(context)->calls.emplace_back(code, value);
  }
};

class RebuildPresets : public ModuleFixture {
 protected:
  static constexpr short kManager = 612;
  void SetUp() override {
    ModuleFixture::SetUp();
    MakeSymbol(kManager, {}, {});
    RegisterClass(kManager, &ManagerInst::Create);
  }
  // The cast holds because SetUp registers ManagerInst::Create for kManager. The constructor has
  // already set the module's m_pPresetManager before AddChild runs.
  ManagerInst* AddManager(CInstCustom* module) {
    CInst* inst = module->CreateInst(&m_synth, module, kManager, 1, 1);
    module->m_pContents->AddChild(inst);
    return static_cast<ManagerInst*>(inst);
  }
};

// The search passes over "empty", goes down through "holder" into "inner" and stops there, so the
// manager in "later" is not built.
TEST_F(RebuildPresets, FindsTheFirstManagerBelowAndKeepsIt) {
  CInstCustom* empty = AddModule(m_root.get(), 1, 1, "empty");
  CInstCustom* holder = AddModule(m_root.get(), 5, 1, "holder");
  CInstCustom* later = AddModule(m_root.get(), 9, 1, "later");
  ManagerInst* first = AddManager(AddModule(holder, 1, 1, "inner"));
  ManagerInst* second = AddManager(later);
  (void)empty;
  // A manager registers with its direct parent only, so the root has none until its first rebuild.
  EXPECT_EQ(m_root->m_pPresetManager, nullptr);
  m_root->RebuildPresets();
  EXPECT_EQ(m_root->m_pPresetManager, first);
  EXPECT_EQ(first->m_nBuilds, 1);
  EXPECT_EQ(second->m_nBuilds, 0);
  m_root->RebuildPresets();
  EXPECT_EQ(first->m_nBuilds, 2);
}

// The destructor of ManagerInst resets its direct parent's pointer, not the one the root kept. The
// second rebuild therefore has to search again instead of using the root's old pointer, and it
// ends at "other".
TEST_F(RebuildPresets, AManagerDeletedBelowIsNotKept) {
  CInstCustom* holder = AddModule(m_root.get(), 5, 1, "holder");
  ManagerInst* inner = AddManager(holder);
  m_root->RebuildPresets();
  ASSERT_EQ(m_root->m_pPresetManager, inner);
  holder->m_pContents->RemoveChild(inner);
  delete inner;
  ManagerInst* other = AddManager(AddModule(m_root.get(), 9, 1, "other"));
  m_root->RebuildPresets();
  EXPECT_EQ(m_root->m_pPresetManager, other);
  EXPECT_EQ(other->m_nBuilds, 1);
}

TEST_F(RebuildPresets, HostIsToldOnlyInHostMode) {
  HostCalls host;
  m_synth.m_pfnHostCallback2 = &HostCalls::Record;
  m_synth.m_pHostContext2 = &host;
  m_root->RebuildPresets();  // no manager, standalone
  EXPECT_TRUE(host.calls.empty());
  g_nHostMode = 1;
  m_root->RebuildPresets();
  // With no manager present the host still gets its one call, code 2 with value 0.
  EXPECT_EQ(host.calls, (std::vector<std::pair<int, int>>{{2, 0}}));
  // A callback without a context makes no call, so the count stays at 1.
  m_synth.m_pHostContext2 = nullptr;
  m_root->RebuildPresets();
  EXPECT_EQ(host.calls.size(), 1u);
  m_synth.m_pfnHostCallback2 = nullptr;
}

TEST_F(RebuildPresets, PresetChildrenAreFoundUpTheParents) {
  CInstCustom* outer = AddModule(m_root.get(), 1, 1, "outer");
  CInstCustom* inner = AddModule(outer, 1, 1, "inner");
  ManagerInst* manager = AddManager(outer);
  CountingInst* children = Add(outer, 5, 5, "to child presets");
  EXPECT_EQ(inner->FindPresetChildrenInParents(), nullptr);  // nothing registered
  outer->SetPresetChildren(children);
  EXPECT_EQ(inner->FindPresetChildrenInParents(), nullptr);  // the manager reaches none
  // Registering the component is not enough: it is found once the manager's linked children name
  // it as well.
  manager->m_pLinked = children;
  EXPECT_EQ(inner->FindPresetChildrenInParents(), children);
  EXPECT_EQ(outer->FindPresetChildrenInParents(), children);
  // The manager still links to the component here, so the null that follows shows that the
  // registration is needed too.
  outer->ClearPresetChildren(children);
  EXPECT_EQ(inner->FindPresetChildrenInParents(), nullptr);
}

}  // namespace
