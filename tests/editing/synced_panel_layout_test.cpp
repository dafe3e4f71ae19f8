// The layout editor on one of two synchronised modules, edited from their
// parent as usual: every layout gesture (an item drag, an item resize by its
// grip, an edge drag of the panel area, a reorder of a linked item group)
// is replayed on the other module's panel, and undo and redo keep the two
// panels alike.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "editing/panel_item_handles.h"
#include "modules/wireless_in.h"
#include "tests/editing/layout_editor_fixture.h"

namespace kn::test {
namespace {

// A panel's layout in grid units: its client area, then every item's
// area, then the parents of the linked item groups in drawing order.
using Layout = std::tuple<std::vector<float>, std::vector<std::string>>;

class SyncedPanelLayoutTest : public LayoutEditorFixture {
 public:
  void SetUp() override {
    LayoutEditorFixture::SetUp();
    m_edited = Build(2);
    m_copy = Build(40);
    m_edited->m_nSyncId = m_copy->m_nSyncId = 9;
    Settle(m_design);
    m_synth.RelinkWireless();
    CInstHandle(m_edited).ToggleEditPanel();
    ASSERT_FALSE(CInstHandle(m_edited).IsEditPanelOff());
    m_wnd->m_bEditable = true;
    SelectInWindow({m_edited});
    m_editor.CollectItems(CInstHandle(m_edited));
    ASSERT_EQ(m_synth.m_pCurrentModule, m_design) << "the parent is shown";
  }
  // A module whose front panel shows one child's panel through a link and
  // two more through a wireless link (two linked item groups).
  CInstCustom* Build(int x) {
    CInstCustom* panel = MakeModule(m_design, x, 2, "Panel");
    CInst* root = Make(panel, Types::kModuleGui, 1, 1, "root");
    panel->Resize(30.0f, 20.0f);
    CInstCustom* linked = MakeModule(panel, 30, 2, "linked");
    CInst* gui = Make(linked, Types::kModuleGui, 5, 1);
    Link(Make(linked, Types::kViewIn, 1, 1), 0, gui, 0);
    Link(root, 0, linked, 0);
    Place(gui, 4, 4);
    Link(root, 0, Make(panel, Types::kWirelessOut, 20, 2, "V"), 0);
    for (const char* name : {"B", "C"}) {
      CInstCustom* child = MakeModule(panel, 30, name[0] == 'B' ? 12 : 22, name);
      CInst* item = Make(child, Types::kModuleGui, 5, 1);
      Link(Make(child, Types::kWirelessIn, 1, 1, "V"), 0, item, 0);
      Place(item, name[0] == 'B' ? 4.0f : 14.0f, 12);
    }
    return panel;
  }
  // The item at (x, y), 6 by 3 squares.
  static void Place(CInst* item, float x, float y) {
    const CGuiObjectHandle h(item);
    const kn::PanelRect area = h.GetArea();
    h.OffsetBy(x - area.x, y - area.y, 1.0f);
    h.ResizeTo(6, 3, 1.0f);
  }

  static Layout LayoutOf(CInstCustom* module) {
    const RectF client = CInstHandle(module).GetPanelRect(1.0f);
    std::vector<float> areas = {client.X, client.Y, client.Width, client.Height};
    CObArray items;
    module->CollectPanelItems(items);
    for (CObject* o : items) {
      const kn::PanelRect a = CGuiObjectHandle(static_cast<CInst*>(o)).GetArea();
      areas.insert(areas.end(), {a.x, a.y, a.width, a.height});
    }
    CObArray inputs;
    CInstWirelessOut* out = nullptr;
    module->CollectWirelessPanelItems(inputs, &out);
    std::vector<std::string> groups;
    for (CObject* o : inputs) groups.emplace_back(static_cast<CInst*>(o)->m_pParent->m_sLabel.GetString());
    return {areas, groups};
  }

  // Reverts the newest recorded step with its joined copies, newest first.
  void UndoStep() {
    auto& undo = m_wnd->m_undoStack.m_undo;
    bool joined = true;
    while (joined && !undo.empty()) {
      Action* a = undo.back();
      undo.pop_back();
      joined = a->IsJoined();
      a->Undo();
      a->m_bDone = 0;
      m_wnd->m_undoStack.m_redo.push_back(a);
    }
  }
  // Applies the step reverted last again, oldest first.
  void RedoStep() {
    auto& redo = m_wnd->m_undoStack.m_redo;
    do {
      Action* a = redo.back();
      redo.pop_back();
      a->Redo();
      a->m_bDone = 1;
      m_wnd->m_undoStack.m_undo.push_back(a);
    } while (!redo.empty() && redo.back()->IsJoined());
  }

  CInstCustom* m_edited = nullptr;
  CInstCustom* m_copy = nullptr;
};

TEST_F(SyncedPanelLayoutTest, EveryLayoutGestureReachesTheCopyAndUndoesInBoth) {
  const RectF client = CInstHandle(m_edited).GetPanelRect(kZoom);
  const CPoint origin = m_editor.PanelToPixel(0, 0, kZoom);
  const CPoint rightEdge(origin.x + static_cast<int>(client.Width), origin.y + static_cast<int>(client.Height / 2));
  struct Gesture {
    const char* name;
    std::function<void()> run;
  };
  const Gesture gestures[] = {
      {"item drag", [&] { Drag(At(5, 5), At(8, 6)); }},
      {"item resize by its grip",
       [&] {
         Drag(At(8, 6), At(8, 6));  // selects the moved item alone
         Drag(At(13, 8), At(15, 10));
       }},
      {"edge drag", [&] { Drag(rightEdge, CPoint(rightEdge.x - 4 * static_cast<int>(kZoom), rightEdge.y)); }},
      {"group reorder",
       [&] {
         const CPoint c = At(15, 13);
         ASSERT_TRUE(m_wnd->m_guiEditor.RightClickGroup(c.x, c.y, kZoom));
         const bool back = m_wnd->m_guiEditor.GetActiveGroup().GetPosition() == 0;
         m_wnd->SendMessage(WM_COMMAND, back ? 32880 : 32881, 0);  // to the front, to the back
       }},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    const Layout before = LayoutOf(m_edited);
    ASSERT_EQ(LayoutOf(m_copy), before);
    const size_t depth = m_wnd->m_undoStack.m_undo.size();
    g.run();
    ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), depth + 2) << "the step and its copy";
    EXPECT_TRUE(m_wnd->m_undoStack.m_undo.back()->IsJoined());
    const Layout after = LayoutOf(m_edited);
    EXPECT_NE(after, before);
    EXPECT_EQ(LayoutOf(m_copy), after);
    UndoStep();
    EXPECT_EQ(LayoutOf(m_edited), before);
    EXPECT_EQ(LayoutOf(m_copy), before);
    RedoStep();
    EXPECT_EQ(LayoutOf(m_edited), after);
    EXPECT_EQ(LayoutOf(m_copy), after);
  }
}

}  // namespace
}  // namespace kn::test
