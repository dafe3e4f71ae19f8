// A colour chosen in the Colour component's dialog goes through the commit
// path as one undoable edit: undo and redo restore either colour, opaque,
// without a trigger; the document is marked modified.
#include "editing/value_actions.h"
#include "prims/panel/colour_values.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

constexpr short kColour = 403;

class ColourChangeTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    MakeSymbol(kColour, {}, {kKindColour});
    kn::RegisterComponentClass(kColour, &kn::CreateComponentOf<CInstColour>);
    m_colour = static_cast<CInstColour*>(AddTo(m_root.get(), kColour, 10, 10));
    m_colour->m_nColour = 0xFF102030;
  }
  CInstColour* m_colour = nullptr;
};

TEST_F(ColourChangeTest, DialogChoiceIsOneUndoableEdit) {
  m_colour->ChooseColour(RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(m_colour->m_nColour, 0xFFAABBCCu);
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  auto* action = dynamic_cast<ActColourDialog*>(m_wnd->m_undoStack.m_undo.back());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->m_before, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(action->m_after, RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(m_synth.m_bModified, 1);

  action->Undo();
  EXPECT_EQ(m_colour->m_nColour, 0xFF102030u);
  action->Redo();
  EXPECT_EQ(m_colour->m_nColour, 0xFFAABBCCu);
}

TEST_F(ColourChangeTest, UndoMakesATranslucentColourOpaque) {
  m_colour->m_nColour = 0x40102030;
  m_colour->ChooseColour(RGB(1, 2, 3));
  m_wnd->m_undoStack.m_undo.back()->Undo();
  EXPECT_EQ(m_colour->m_nColour, 0xFF102030u);
}

}  // namespace
