// The editor and the toolbox end to end on real windows off-screen: a module
// dragged onto a toolbox item window (its picture following the pointer
// there) is handed to the toolbox's owner and the schematic stays as it was;
// "Add to Toolbox" does the same for the selected modules; a toolbox item
// dropped on the schematic makes a component as one undo step; the toolbox
// and the window know each other.
#include <memory>

#include "platform/ui/image_list.h"
#include "schematic/drag_image.h"
#include "schematic/toolbox_item.h"
#include "schematic/toolbox_item_window.h"
#include "tests/schematic/editor_fixture.h"

namespace {

// The toolbox's owner: keeps what the toolbox offers it.
class ToolboxOwner : public CWnd {
 public:
  // The record belongs to the sender, so it is copied for the test to read after the call has
  // returned. Both lists grow together, so ids[i] belongs to records[i]. Returning TRUE with a
  // result of 0 marks the notification as handled.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* record = reinterpret_cast<const kn::ToolboxDropNotify*>(lParam);
    ids.push_back(static_cast<int>(wParam));
    records.push_back(*record);
    *result = 0;
    return TRUE;
  }
  std::vector<int> ids;
  std::vector<kn::ToolboxDropNotify> records;
};

// Pointer moves start in the schematic window and may end over a separate item window, which
// passes a dropped module to its owner as a notification. The owner records what it gets and the
// item's pause is replaced by a recorder, so the tests can read both without waiting. The
// schematic is saved once the extra module is in place, and later saves are compared with that to
// show that nothing changed or that an undo restored everything.
class ToolboxDropTest : public EditorFixture {
 protected:
  static constexpr int kItemId = 7;

  void SetUp() override {
    EditorFixture::SetUp();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP, 600, 200, 50, 50, nullptr, 0));
    // Beside the view (0, 0, 400, 300).
    ASSERT_TRUE(m_item.CreateEx(0, nullptr, "item", WS_POPUP | WS_VISIBLE, 600, 0, 100, 60, nullptr,
                                kItemId));
    // The owner is where the item sends its drop notifications; the tests read them from there.
    m_item.SetOwner(&m_owner);
    m_item.m_pause = [this](unsigned ms) { m_pauses.push_back(ms); };
    m_module = AddModule(m_root.get(), 10, 24, "mod");
    Paint();
    m_before = Save(m_root.get());
  }
  void TearDown() override {
    // The item goes before the owner it points to.
    m_item.DestroyWindow();
    m_owner.DestroyWindow();
    EditorFixture::TearDown();
  }

  // A client point of this window over the toolbox item.
  static CPoint OverToolbox() { return CPoint(650, 30); }

  ToolboxOwner m_owner;
  CToolboxItemWnd m_item;
  std::vector<unsigned> m_pauses;
  CInstCustom* m_module = nullptr;
  std::vector<BYTE> m_before;
};

TEST_F(ToolboxDropTest, ModuleDraggedOntoTheToolboxIsHandedOverAndTheSchematicStays) {
  const CPoint from = Body(m_module);
  Press(from);
  // 16 pixels at zoom 8 are 2 grid units, so the module goes from 10 to 12.
  Move(CPoint(from.x + 16, from.y));
  ASSERT_EQ(m_module->m_x, 12);
  Move(OverToolbox());
  EXPECT_EQ(m_module->m_x, 10) << "lifted back to its place";
  EXPECT_TRUE(CImageList::IsDragImageVisible());
  // The picture: the selection with its links, a grid unit larger.
  ASSERT_TRUE(m_wnd->m_pDragImageList);
  // Measured while the module is back at its original place, links included. The picture is this
  // size plus 8 pixels, one grid unit at zoom 8, with fractions cut off.
  const RectF sel = M().GetSelectionRect(true);
  const QImage* picture = m_wnd->m_pDragImageList->GetImage(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), static_cast<int>(sel.Width + 8));
  EXPECT_EQ(picture->height(), static_cast<int>(sel.Height + 8));
  // Back in the window the picture hides and the module follows again.
  Move(CPoint(from.x + 16, from.y + 8));
  EXPECT_FALSE(CImageList::IsDragImageVisible());
  EXPECT_TRUE(CImageList::IsDragging()) << "kept for a return to the toolbox";
  EXPECT_EQ(m_module->m_x, 12);
  Move(OverToolbox());
  EXPECT_TRUE(CImageList::IsDragImageVisible());
  Release(OverToolbox());

  ASSERT_EQ(m_owner.records.size(), 1u);
  const kn::ToolboxDropNotify& r = m_owner.records[0];
  EXPECT_EQ(m_owner.ids[0], kItemId);
  EXPECT_EQ(r.hdr.hwndFrom, m_item.m_hWnd);
  EXPECT_EQ(r.hdr.idFrom, static_cast<UINT_PTR>(kItemId));
  EXPECT_EQ(r.hdr.code, CToolboxItemWnd::kDropModule);
  EXPECT_EQ(r.module, H(m_module));
  EXPECT_EQ(r.item.GetTypeNumber(), -1) << "an empty item record";
  EXPECT_EQ(m_pauses, std::vector<unsigned>{CToolboxItemWnd::kDropPauseMs});
  EXPECT_FALSE(CImageList::IsDragging());
  EXPECT_FALSE(m_wnd->m_bSelectionDrag);
  EXPECT_EQ(CWnd::GetFocus(), &m_item);
  // The module was put back before the drop, so the drag ends with no change and must leave no
  // undo step.
  EXPECT_EQ(UndoDepth(), 0u);
  EXPECT_EQ(Save(m_root.get()), m_before);
}

TEST_F(ToolboxDropTest, ModuleBroughtBackFromTheToolboxMovesAsOneStep) {
  const CPoint from = Body(m_module);
  Press(from);
  // The drag first goes 5 grid units right, then out to the toolbox, then back to 2 units. Only
  // the final position counts: the module ends at 12 and one undo returns it to 10.
  Move(CPoint(from.x + 40, from.y));
  Move(OverToolbox());
  Move(CPoint(from.x + 16, from.y));
  Release(CPoint(from.x + 16, from.y));
  EXPECT_TRUE(m_owner.records.empty());
  EXPECT_EQ(m_module->m_x, 12);
  EXPECT_FALSE(CImageList::IsDragging());
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(Save(m_root.get()), m_before);
}

TEST_F(ToolboxDropTest, ComponentsThatAreNoModulesStayInTheSchematic) {
  // m_a is a plain component, so the toolbox neither shows a picture for it nor takes it.
  const CPoint from = Body(m_a);
  Press(from);
  Move(OverToolbox());
  EXPECT_FALSE(CImageList::IsDragImageVisible());
  Release(OverToolbox());
  EXPECT_TRUE(m_owner.records.empty());
  EXPECT_TRUE(m_pauses.empty());
  EXPECT_EQ(UndoDepth(), 1u) << "an ordinary drag, held inside the module area";
}

TEST_F(ToolboxDropTest, AddToToolboxHandsTheSelectedModulesToTheAttachedToolbox) {
  // The selection mixes a module with a plain component: only the module is handed over, yet the
  // pause runs for both, giving one record and two pauses.
  M().SetSelection({H(m_module), H(m_a)});
  const std::vector<int> codes = M().GetModuleButtons();
  // OnModuleButton takes the position in this list, 3, and not the code 5 found there.
  ASSERT_EQ(codes[3], 5) << "Add to Toolbox at position 3";
  // The button counts as handled even without a toolbox. It makes no pause either, since the two
  // pauses checked below both come from the second press.
  EXPECT_TRUE(m_wnd->OnModuleButton(3));
  EXPECT_TRUE(m_owner.records.empty()) << "no toolbox attached";
  m_item.Attach(m_wnd.get());
  EXPECT_TRUE(m_wnd->OnModuleButton(3));
  ASSERT_EQ(m_owner.records.size(), 1u);
  EXPECT_EQ(m_owner.records[0].module, H(m_module));
  EXPECT_EQ(m_pauses, (std::vector<unsigned>{250, 250})) << "after every component";
  EXPECT_EQ(UndoDepth(), 0u);
  EXPECT_EQ(Save(m_root.get()), m_before);
}

TEST_F(ToolboxDropTest, ToolboxItemDroppedOnTheSchematicMakesAComponentAsOneStep) {
  // The item only points to this entry, so the entry has to outlive it.
  const kn::ToolboxEntry stored{nullptr, m_module};
  kn::ToolboxItem copy;
  copy.m_pSource = &stored;
  kn::ToolboxItem symbol;
  // This item has a symbol and no source, so the component is made new from the symbol and not
  // copied from a module.
  symbol.m_pSymbol = m_a->m_pSymbol;
  struct Case {
    const char* name;
    const kn::ToolboxItem* item;
    short type;
  };
  // Counted once before the loop; this stays valid because each case undoes its own drop.
  const int children = m_root->m_pContents->GetChildCount();
  for (const Case& c : {Case{"a stored module", &copy, 1}, Case{"a catalogue symbol", &symbol, kProbe}}) {
    SCOPED_TRACE(c.name);
    // 83 / 8 + 0.5 and 44 / 8 + 0.5, truncated: grid (10, 6).
    const CInstHandle made = m_wnd->DropToolboxItem(*c.item, CPoint(83, 44));
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_EQ(made.GetTypeNumber(), c.type);
    EXPECT_EQ(made.GetParent(), H(m_root.get()));
    EXPECT_EQ(m_root->m_pContents->GetChildCount(), children + 1);
    EXPECT_EQ(Sel(), std::vector<CInstHandle>{made});
    ASSERT_EQ(UndoDepth(), 1u);
    Undo();
    EXPECT_EQ(Save(m_root.get()), m_before);
    // Empties the stack so that the depth of 1 expected in the next case counts only that case's
    // own drop.
    m_wnd->m_undoStack.Clear();
  }
  EXPECT_EQ(copy.m_pSource->component, m_module) << "the stored module is copied, not taken";
  // An item with neither a source nor a symbol makes nothing: the handle is empty and no undo step
  // is left.
  EXPECT_TRUE(m_wnd->DropToolboxItem(kn::ToolboxItem(), CPoint(83, 44)).IsEmpty());
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(ToolboxDropTest, ToolboxAndWindowKnowEachOther) {
  m_item.Attach(m_wnd.get());
  EXPECT_EQ(m_wnd->m_pToolboxWnd, &m_item);
  EXPECT_EQ(m_item.GetSchematicWnd(), m_wnd.get());
  {
    CToolboxItemWnd second;
    // A window holds one toolbox at a time, so attaching another must also clear the first one's
    // pointer to the window. This second toolbox is attached without ever being created as a real
    // window.
    second.Attach(m_wnd.get());
    EXPECT_EQ(m_wnd->m_pToolboxWnd, &second);
    EXPECT_EQ(m_item.GetSchematicWnd(), nullptr) << "the first one is detached";
  }
  EXPECT_EQ(m_wnd->m_pToolboxWnd, nullptr) << "a toolbox that goes detaches itself";
  m_item.Attach(m_wnd.get());
  // Here the window goes first. The item must have dropped its pointer by then, because TearDown
  // destroys the item after the window is gone.
  m_wnd.reset();
  EXPECT_EQ(m_item.GetSchematicWnd(), nullptr) << "so does the window";
}

}  // namespace
