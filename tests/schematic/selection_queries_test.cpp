// Questions and commands over the selection and the shown module: panels of
// selected modules, the properties pin, the reading-order neighbours, the
// link lists and the selection copied to a pointer array.
#include "core/link.h"
#include "platform/app_settings.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

class SelectionQueriesTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    m_savedAnimate = GetSettings()->m_bAnimateModules;
    GetSettings()->m_bAnimateModules = false;
    g_bExportedBuild = false;
  }
  void TearDown() override {
    GetSettings()->m_bAnimateModules = m_savedAnimate;
    SchematicFixture::TearDown();
  }
  CSchematicModifier& M() { return m_wnd->m_modifier; }
  bool m_savedAnimate = true;
};

TEST_F(SelectionQueriesTest, PanelsOfTheSelectedModules) {
  CInstCustom* bare = AddModule(m_root.get(), 100, 100, "bare");
  M().SetSelected(CInstHandle(bare), true);
  EXPECT_FALSE(M().AnySelectedHasModuleGui());
  EXPECT_FALSE(M().AnySelectedShownInParent());
  M().SetSelected(CInstHandle(m_design), true);
  EXPECT_TRUE(M().AnySelectedHasModuleGui());
  EXPECT_TRUE(M().AnySelectedShownInParent()) << "the probe panel takes part in its parent";
  EXPECT_FALSE(M().IsSinglePropertiesModule());

  PanelRootProbe::s_bMakeProperties = true;
  AddTo(m_design, kPanel, 1, 20);
  // Toggling reaches only the modules that have a properties panel.
  M().TogglePropertiesPanels();
  EXPECT_TRUE(m_design->IsShowingPropertiesPanel());
  EXPECT_FALSE(bare->IsShowingPropertiesPanel());
  EXPECT_FALSE(M().IsSinglePropertiesModule()) << "two are selected";
  M().SetSelected(CInstHandle(bare), false);
  EXPECT_TRUE(M().IsSinglePropertiesModule());

  M().SetPropertiesOpen(true);
  EXPECT_EQ(m_design->m_flags & 1, 1);
  M().ClearSelection(true);
  EXPECT_TRUE(m_design->IsShowingPropertiesPanel()) << "pinned open";
  M().SetSelected(CInstHandle(m_design), true);
  M().SetPropertiesOpen(false);
  EXPECT_EQ(m_design->m_flags & 1, 0);
  M().ClearSelection(true);
  EXPECT_FALSE(m_design->IsShowingPropertiesPanel());
}

TEST_F(SelectionQueriesTest, NeighboursInReadingOrderWrapRound) {
  // The design (grid x 2) comes first, then the probes column by column.
  CInst* a = AddTo(m_root.get(), kProbe, 60, 10);
  CInst* b = AddTo(m_root.get(), kProbe, 120, 10);
  EXPECT_EQ(M().GetNextComponent(CInstHandle(a)), CInstHandle(b));
  EXPECT_EQ(M().GetNextComponent(CInstHandle(b)), CInstHandle(m_design)) << "wraps to the first";
  EXPECT_EQ(M().GetPrevComponent(CInstHandle(m_design)), CInstHandle(b)) << "wraps to the last";
  EXPECT_EQ(M().GetPrevComponent(CInstHandle(b)), CInstHandle(a));
  EXPECT_EQ(M().GetNextComponent(CInstHandle()), CInstHandle(m_design));
  // A module with one child: the neighbour of that child is itself.
  m_synth.m_pCurrentModule = AddModule(m_root.get(), 200, 200, "lonely");
  CInst* only = AddTo(static_cast<CInstCustom*>(m_synth.m_pCurrentModule), kProbe, 5, 5);
  EXPECT_TRUE(M().GetNextComponent(CInstHandle(only)).IsEmpty());
  EXPECT_TRUE(M().GetPrevComponent(CInstHandle(only)).IsEmpty());
}

TEST_F(SelectionQueriesTest, LinkListsAndTheSelectionArray) {
  m_synth.m_pCurrentModule = m_design;
  const std::vector<CLink*> all = M().GetModuleLinks();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->m_pStart->m_pOwner, m_panel);
  M().SetSelected(CInstHandle(m_second), true);
  M().SetSelected(CInstHandle(m_panel), true);
  const std::vector<CLink*> touching = M().GetSelectionLinks();
  // The second probe's input link first, then the panel's two output links
  // (that one only once).
  ASSERT_EQ(touching.size(), 2u);
  EXPECT_EQ(touching[0]->m_pEnd->m_pOwner, m_second);
  EXPECT_EQ(touching[1]->m_pEnd->m_pOwner, m_first);
  CPtrArray array;
  array.Add(nullptr);
  M().CopySelectionToArray(&array);
  ASSERT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array[1], m_second);
  EXPECT_EQ(array[2], m_panel);
}

}  // namespace
