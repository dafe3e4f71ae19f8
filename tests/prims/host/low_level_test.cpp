// The "Developer" component: created by the factory from the built catalogue
// as a plain box, and the module holding it answers as low-level.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "prims/host/inst_low_level.h"

namespace {

class LowLevel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    kn::RegisterComponentClasses();
  }
};

TEST_F(LowLevel, TheFactoryMakesAPlainDeveloperBoxThatMakesItsModuleLowLevel) {
  CInstCustom root(nullptr, nullptr, GetSymbolByType(1), 0, 0);
  CInst* module = root.CreateInst(nullptr, &root, 1, 0, 0);
  ASSERT_NE(module, nullptr);
  root.m_pContents->AddChild(module);
  auto* m = static_cast<CInstCustom*>(module);
  EXPECT_TRUE(m->IsHighLevel());

  CInst* developer = m->CreateInst(nullptr, m, 405, 2, 3);
  ASSERT_NE(dynamic_cast<CInstLowLevel*>(developer), nullptr);
  EXPECT_EQ(developer->m_pSymbol->m_sName, "Developer");
  EXPECT_EQ(developer->GetInputCount(), 0);
  EXPECT_EQ(developer->GetOutputCount(), 0);
  // The box itself is tagged "low".
  EXPECT_FALSE(developer->IsHighLevel());

  m->m_pContents->AddChild(developer);
  EXPECT_FALSE(m->IsHighLevel());
}

}  // namespace
