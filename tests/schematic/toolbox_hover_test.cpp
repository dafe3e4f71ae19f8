// A selection dragged out of the window: over a toolbox item window the
// cursor offers the drop when a module is among the selection.
#include "schematic/toolbox_item_window.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// Checks which cursor a selection drag shows once the pointer has left the schematic, and the hit
// test for the toolbox. The fixture puts two visible popups beside the view, a toolbox item window
// and a plain window, so a position alone picks which kind lies under the pointer. One test asks
// IsOverToolbox directly; the other sets the drag flag, swaps the selection and reads the cursor
// id that UpdateCursor leaves behind.
class ToolboxHoverTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    // The view lies at (0, 0); the toolbox item beside it at (600, 0).
    ASSERT_TRUE(m_item.CreateEx(0, nullptr, "item", WS_POPUP | WS_VISIBLE, 600, 0, 100, 60,
                                nullptr, 0));
    ASSERT_TRUE(m_plain.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 600, 100, 100, 60,
                                 nullptr, 0));
    m_wnd->m_bEditable = true;
    g_bExportedBuild = false;
    m_probe = AddTo(m_root.get(), kProbe, 40, 30);
  }
  void TearDown() override {
    m_item.DestroyWindow();
    m_plain.DestroyWindow();
    SchematicFixture::TearDown();
  }
  CSchematicModifier& M() { return m_wnd->m_modifier; }
  UINT CursorAt(CPoint client) {
    m_wnd->UpdateCursor(0, client.x, client.y);
    return m_wnd->m_nCursorId;
  }

  CToolboxItemWnd m_item;
  CWnd m_plain;
  CInst* m_probe = nullptr;
};

TEST_F(ToolboxHoverTest, OnlyAToolboxItemWindowCountsAsTheToolbox) {
  EXPECT_TRUE(m_wnd->IsOverToolbox(CPoint(650, 30)));
  EXPECT_TRUE(m_wnd->IsOverToolbox(CPoint(600, 0))) << "its first pixel";
  // The item spans x 600 to 699, as its right edge 600 + 100 is exclusive, so 700 is the first
  // pixel outside.
  EXPECT_FALSE(m_wnd->IsOverToolbox(CPoint(700, 30))) << "just beyond its right edge";
  EXPECT_FALSE(m_wnd->IsOverToolbox(CPoint(650, 130))) << "another kind of window";
  EXPECT_FALSE(m_wnd->IsOverToolbox(CPoint(650, 300))) << "no window at all";
  EXPECT_FALSE(m_wnd->IsOverToolbox(CPoint(100, 100))) << "the schematic itself";
  // Hidden last, because the earlier expectations need the item visible.
  m_item.ShowWindow(SW_HIDE);
  EXPECT_FALSE(m_wnd->IsOverToolbox(CPoint(650, 30))) << "a hidden toolbox";
}

TEST_F(ToolboxHoverTest, SelectionDragCursorOutsideTheWindow) {
  m_wnd->m_bSelectionDrag = true;
  struct Case {
    const char* name;
    bool module;
    CPoint client;
    UINT cursor;
  };
  // Cursor 105 needs both a module and the toolbox; each other row breaks one of the two and gets
  // 167.
  const Case cases[] = {
      {"module over the toolbox", true, CPoint(650, 30), 105},
      {"primitive over the toolbox", false, CPoint(650, 30), 167},
      {"module over another window", true, CPoint(650, 130), 167},
      {"module over no window", true, CPoint(650, 300), 167},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the module of the first case could stay selected beside the probe and spoil the
    // primitive case.
    M().ClearSelection(false);
    M().SetSelected(CInstHandle(c.module ? static_cast<CInst*>(m_design) : m_probe), true);
    EXPECT_EQ(CursorAt(c.client), c.cursor);
  }
  m_wnd->m_bSelectionDrag = false;
}

}  // namespace
