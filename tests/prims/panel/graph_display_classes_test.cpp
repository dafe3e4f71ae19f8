// Every graph, display, file dialog and tooltip help type is creatable
// through the factory with its catalogue connectors, and its stored data
// survive a module saved and loaded through the module stream.
#include "prims/panel/graph_display_classes.h"

#include "catalogue/component_factory.h"
#include "core/inst_container.h"
#include "modules/module_io.h"
#include "tests/prims/panel/panel_fixture.h"
#include "tests/support/creatable_types.h"
#include "tests/support/module_round_trip.h"

namespace kn::test {
namespace {

constexpr short kTypes[] = {163, 230, 618, 241, 224, 242, 51, 49, 26, 48, 21, 103, 170};
// The displays store their width and height; the others store nothing.
constexpr short kSized[] = {51, 26, 48};

using GraphDisplayClasses = PanelTest;

TEST_F(GraphDisplayClasses, EveryTypeIsCreatableWithItsConnectors) {
  const std::vector<int> creatable = CreatableTypes();
  for (short type : kTypes) ExpectMadeLikeItsEntry(type, Make(type), creatable);
}

TEST_F(GraphDisplayClasses, ModuleRoundTripOfEveryType) {
  RegisterModuleClasses();
  auto* module = static_cast<CInstCustom*>(Make(1));
  ASSERT_NE(module, nullptr);
  std::vector<std::vector<BYTE>> before;
  for (short type : kTypes) {
    CInst* inst = MakeIn(module, type);
    ASSERT_NE(inst, nullptr) << type;
    if (std::find(std::begin(kSized), std::end(kSized), type) != std::end(kSized)) {
      inst->Resize(50.0f + type, 25.0f);
    }
    before.push_back(Saved(inst));
    EXPECT_EQ(before.back().size(),
              std::find(std::begin(kSized), std::end(kSized), type) != std::end(kSized) ? 8u : 0u)
        << type;
  }
  CInstCustom* loaded = kn::test::ModuleThroughStream(module, &m_synth, m_root.get());
  ASSERT_EQ(loaded->m_pContents->GetChildCount(), static_cast<int>(std::size(kTypes)));
  for (std::size_t i = 0; i < std::size(kTypes); ++i) {
    CInst* back = loaded->m_pContents->GetChild(static_cast<int>(i));
    EXPECT_EQ(back->m_pSymbol->m_nType, kTypes[i]);
    EXPECT_EQ(Saved(back), before[i]) << kTypes[i];
  }
}

}  // namespace
}  // namespace kn::test
