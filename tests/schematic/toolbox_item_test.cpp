// Toolbox item records and the copy of a toolbox component at a pixel.
#include "core/symbol.h"
#include "schematic/toolbox_item.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// Checks which type number a toolbox record answers and where a cloned component lands. Both tests
// use the panel, design and root that the schematic fixture has set up.
class ToolboxItemTest : public SchematicFixture {};

TEST_F(ToolboxItemTest, TypeNumberComesFromTheSymbolOrTheSourceEntry) {
  CSymbol* symbol = m_design->m_pSymbol;
  kn::ToolboxItem item;
  // With neither a symbol nor a source entry the answer is -1.
  EXPECT_EQ(item.GetTypeNumber(), -1);
  kn::ToolboxEntry entry{symbol, nullptr};
  item.m_pSource = &entry;
  EXPECT_EQ(item.GetTypeNumber(), symbol->m_nType);
  // The source entry stays set, so both are present and the result shows which one wins.
  item.m_pSymbol = m_panel->m_pSymbol;
  EXPECT_EQ(item.GetTypeNumber(), m_panel->m_pSymbol->m_nType) << "its own symbol first";
}

TEST_F(ToolboxItemTest, CloneAtPlacesTheCopyOnTheNearestGridPoint) {
  const int before = m_root->m_pContents->GetChildCount();
  const CInstHandle copy = kn::CloneAt(CInstHandle(m_design), CInstHandle(m_root.get()), 83.0f, 44.0f, 8.0f);
  ASSERT_FALSE(copy.IsEmpty());
  EXPECT_EQ(m_root->m_pContents->GetChildCount(), before + 1);
  EXPECT_EQ(copy.Inst()->m_x, 10);  // 83 / 8 + 0.5 = 10.875
  EXPECT_EQ(copy.Inst()->m_y, 6);   // 44 / 8 + 0.5 = 6
  EXPECT_EQ(copy.GetParent(), CInstHandle(m_root.get()));
}

}  // namespace
