// Which catalogue types the shown module accepts, creating a component
// there, and the selection edits: duplicate, resize and move.
#include "core/synth.h"
#include "editing/link_handle.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

class ComponentCreationTest : public EditingFixture {};

// Goes from a module without a panel to one with a panel, and then to the top container. The same
// type can change from allowed to refused, because the answer depends on the current module and
// the engine, not on the type alone.
TEST_F(ComponentCreationTest, AddRules) {
  EXPECT_TRUE(m_modifier.CanAddType(Types::kModuleIn)) << "inside a module";
  EXPECT_EQ(m_modifier.GetAddTypeRule(Types::kModuleIn), -1);
  EXPECT_EQ(m_modifier.GetAddTypeRule(Types::kFloatSub), -1);
  EXPECT_EQ(m_modifier.GetAddTypeRule(Types::kModuleGui), 1);
  Make(m_design, Types::kModuleGui, 1, 1);
  m_design->RefreshPanelAndConnectors();
  EXPECT_FALSE(m_modifier.CanAddType(Types::kModuleGui)) << "it has a front panel";
  EXPECT_TRUE(m_modifier.CanAddType(158));
  CInst asioIn(&m_synth, nullptr, nullptr, 0, 0);
  m_synth.m_pInstAsioIn = reinterpret_cast<kn::AsioInComponent*>(&asioIn);
  EXPECT_FALSE(m_modifier.CanAddType(158)) << "one ASIO In per engine";
  // Cleared before the test ends, because asioIn is a local object and the engine must not keep a
  // pointer to it.
  m_synth.m_pInstAsioIn = nullptr;
  // From here the modifier answers for the top container, where ModuleIn, accepted at the start,
  // is refused.
  m_synth.m_pCurrentModule = m_synth.m_pRootModule;
  EXPECT_FALSE(m_modifier.CanAddType(Types::kModuleIn)) << "the top container has no pins";
  EXPECT_FALSE(m_modifier.CanAddType(Types::kModuleWirelessOut));
  EXPECT_FALSE(m_modifier.CanAddType(Types::kModuleGui));
  EXPECT_TRUE(m_modifier.CanAddType(Types::kFloatSub));
}

TEST_F(ComponentCreationTest, CreateComponentAtTheNearestGridPosition) {
  const float z = m_design->GetZoom();
  // Positions are given in pixels. At zoom 8 the casts cut them to 28 and 57, which is 3.5 and
  // 7.125 grid units, and rounding gives (4, 7).
  const CInstHandle made =
      m_modifier.CreateComponent(m_modifier.GetCurrentModule(), int(3.6f * z), int(7.2f * z), 11);
  ASSERT_FALSE(made.IsEmpty());
  EXPECT_EQ(made.Inst()->m_x, 4);
  EXPECT_EQ(made.Inst()->m_y, 7);
  // An unknown type number yields an empty handle, so callers have to test IsEmpty() before using
  // the result.
  EXPECT_TRUE(m_modifier.CreateComponent(m_modifier.GetCurrentModule(), 0, 0, 9999).IsEmpty());
  EXPECT_TRUE(m_modifier.CreateComponent(CInstHandle(made.Inst()), 0, 0, 11).IsEmpty())
      << "not a module";
}

TEST_F(ComponentCreationTest, DuplicateGivesUnlinkedCopiesMovedAndSelected) {
  CInst* a = Make(m_design, Types::kFloatSub, 2, 2);
  CInst* b = Make(m_design, Types::kFloatSub, 12, 2);
  Link(a, 0, b, 0);
  Select({a, b});
  const float z = m_modifier.GetZoom();
  // The offset is in pixels and comes to (3, 5) grid units: a at (2, 2) is copied to (5, 7), b at
  // (12, 2) to (15, 7).
  m_modifier.DuplicateSelection(int(3 * z), int(5 * z));
  // The copies have replaced the originals in the selection, in the same order, so copies[1]
  // belongs to b. Its input is free although both ends of the link were duplicated.
  const auto copies = m_modifier.GetSelection();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].Inst()->m_x, 5);
  EXPECT_EQ(copies[0].Inst()->m_y, 7);
  EXPECT_EQ(copies[1].Inst()->m_x, 15);
  EXPECT_FALSE(copies[1].IsInputLinked(0)) << "links are not copied";
  EXPECT_EQ(m_design->m_pContents->GetChildCount(), 4);
}

TEST_F(ComponentCreationTest, ResizeTakesTheFirstSelectedOnlyAndMoveTheWholeSelection) {
  CInst* a = Make(m_design, Types::kFloatBox, 2, 2);
  CInst* b = Make(m_design, Types::kFloatBox, 2, 12);
  CInst* c = Make(m_design, Types::kFloatBox, 2, 22);
  int x, y, w0, h0;
  CInstHandle(a).GetRect(&x, &y, &w0, &h0);
  Select({a, b, c});
  const float z = m_modifier.GetZoom();
  // Four grid units in pixels, added to the width of a only; b is selected too but keeps w0.
  m_modifier.ResizeSelection(4 * z, 0);
  int w, h;
  CInstHandle(a).GetRect(&x, &y, &w, &h);
  EXPECT_EQ(w, w0 + 4);
  CInstHandle(b).GetRect(&x, &y, &w, &h);
  EXPECT_EQ(w, w0);
  // 11 / 8 is 1.375 and rounds to 1, -3 / 8 is -0.375 and rounds to 0. So x goes from 2 to 3 for
  // the whole selection and y stays.
  m_modifier.MoveSelection(11, -3, true);  // (1, 0) grid units at zoom 8
  EXPECT_EQ(a->m_x, 3);
  EXPECT_EQ(c->m_x, 3);
  EXPECT_EQ(c->m_y, 22);
}

}  // namespace
}  // namespace kn::test
