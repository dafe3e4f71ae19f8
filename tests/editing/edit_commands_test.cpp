// The window's commands that reach the design without the mouse: the
// front-panel ordering commands 32880 to 32883 on the layout editor's
// current item group, the end of a code edit (notification 101, under the
// audio lock, one undo step), the repaint request 999 and the context menu.
#include "core/statics.h"
#include "editing/edit_change_notify.h"
#include "editing/value_actions.h"
#include "modules/wireless_in.h"
#include "platform/ui/popup_menus.h"
#include "modules/wireless_out.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {
namespace {

class EditCommandsTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    // A panel that shows three child panels through one wireless output.
    m_panel = MakeModule(m_design, 10, 10, "Panel");
    CInst* root = Make(m_panel, Types::kModuleGui, 1, 1, "root");
    Link(root, 0, Make(m_panel, Types::kWirelessOut, 20, 2, "V"), 0);
    for (int i = 0; i < 3; ++i) {
      CInstCustom* child = MakeModule(m_panel, 10, 2 + 10 * i, "child");
      Link(Make(child, Types::kWirelessIn, 1, 1, "V"), 0, Make(child, Types::kModuleGui, 5, 1), 0);
    }
    m_panel->Resize(34.0f, 24.0f);
    Settle(m_design);
    m_synth.RelinkWireless();
    m_wnd->m_guiEditor.CollectItems(CInstHandle(m_panel));
    ASSERT_EQ(m_wnd->m_guiEditor.m_groups.size(), 3u);
  }
  void Command(UINT id) { m_wnd->SendMessage(WM_COMMAND, id, 0); }
  CInstCustom* m_panel = nullptr;
};

TEST_F(EditCommandsTest, PanelOrderCommandsMoveTheCurrentGroup) {
  CGuiEditor& editor = m_wnd->m_guiEditor;
  const CWirelessItemHandle group = editor.m_groups[1];
  editor.m_activeGroup = group;
  ASSERT_EQ(group.GetPosition(), 1);
  const std::vector<BYTE> before = Save();
  struct Case {
    UINT id;
    int position;
  };
  for (const Case& c : {Case{32880, 2}, Case{32881, 0}, Case{32882, 1}, Case{32883, 0}}) {
    Command(c.id);
    EXPECT_EQ(group.GetPosition(), c.position) << c.id;
  }
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 4u);
  Command(32883);
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 4u) << "already behind all: no step";
  auto& undo = m_wnd->m_undoStack.m_undo;
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)->Undo();
  EXPECT_EQ(group.GetPosition(), 1);
  EXPECT_EQ(Save(), before);
  // Panel mode takes none of them.
  m_wnd->m_undoStack.Clear();
  m_wnd->m_bEditable = false;
  Command(32880);
  EXPECT_EQ(group.GetPosition(), 1);
}

// A right press on a group of an edited panel: the group becomes the
// layout selection and the drawing-order menu opens, its entries enabled
// by where the group stands; the choice runs as one undo step.
TEST_F(EditCommandsTest, RightPressOnAPanelGroupOpensTheDrawingOrderMenu) {
  const bool saved = g_bExportedBuild;
  g_bExportedBuild = false;
  m_design->SetZoom(8.0f);
  CInstHandle(m_panel).ToggleEditPanel();
  SelectInWindow({m_panel});
  CGuiEditor& editor = m_wnd->m_guiEditor;
  const CGuiEditor groups{CInstHandle(m_panel)};
  ASSERT_EQ(groups.m_groups.size(), 3u);
  auto pressOn = [&](const CWirelessItemHandle& group) {
    const RectF b = group.GetPixelBounds(8.0f);
    const CPoint s = groups.PanelToPixel(static_cast<int>(b.X + 2), static_cast<int>(b.Y + 2), 8.0f);
    const PointF c = Modifier().SchematicToScreen(static_cast<float>(s.x), static_cast<float>(s.y));
    m_wnd->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                       MAKELPARAM(static_cast<int>(c.X), static_cast<int>(c.Y)));
  };
  auto texts = [](const kn::ui::ScriptedPopupMenus& menus) {
    std::vector<CString> out;
    for (const auto& e : menus.m_shown.back().entries) {
      out.push_back(((e.flags & MF_GRAYED) != 0 ? CString("~") : CString()) + e.text);
    }
    return out;
  };
  // The three groups' panels lie over each other: the last one is hit.
  const CWirelessItemHandle last = groups.m_groups[2];
  kn::ui::ScriptedPopupMenus menus;
  pressOn(last);
  ASSERT_EQ(menus.m_shown.size(), 1u);
  EXPECT_EQ(editor.GetActiveGroup(), last);
  EXPECT_EQ(texts(menus), (std::vector<CString>{"~Bring to Front", "Send to Back", "~Bring Forward",
                                                 "Send Backward"}))
      << "the last group is in front of all";
  EXPECT_EQ(Modifier().GetSelection(), std::vector<CInstHandle>{CInstHandle(m_panel)});
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty());

  const std::vector<BYTE> before = Save();
  menus.Choose(32881);
  pressOn(last);
  EXPECT_EQ(last.GetPosition(), 0) << "behind all";
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  m_wnd->m_undoStack.m_undo.back()->Undo();
  EXPECT_EQ(last.GetPosition(), 2);
  EXPECT_EQ(Save(), before);

  // Panel mode: no menu.
  m_wnd->m_bEditable = false;
  pressOn(last);
  EXPECT_EQ(menus.m_shown.size(), 2u);
  g_bExportedBuild = saved;
}

TEST_F(EditCommandsTest, CodeEditEndIsOneStepAndAClickPassesOn) {
  CInst* code = Make(m_design, 154, 40, 10, "code");
  SendEditChangeNotify(m_wnd.get(), nullptr, EditChangeNotify::kTextEditId, code, "a", "a", false,
                       false);
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty()) << "unchanged text";
  SendEditChangeNotify(m_wnd.get(), nullptr, EditChangeNotify::kTextEditId, code, "a", "b", false,
                       true);
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  EXPECT_NE(dynamic_cast<ActChangeCode*>(m_wnd->m_undoStack.m_undo[0]), nullptr);
  EXPECT_FALSE(m_wnd->m_bLButtonDown) << "the click was handled as a press and ended";
}

TEST_F(EditCommandsTest, RepaintRequestAndContextMenu) {
  LRESULT result = 7;
  EXPECT_TRUE(m_wnd->OnNotify(CSchematicWnd::kRepaintAllNotify, 0, &result));
  EXPECT_EQ(result, 0);
  // A menu of two submenus: the second is tracked at the screen point of the
  // client point, owned by the view.
  RegisterMenuResource(9901, [](CMenu& menu) {
    for (const char* item : {"first", "second"}) {
      auto* sub = new CMenu;
      sub->CreatePopupMenu();
      sub->AppendMenu(MF_STRING, 32880, item);
      menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item);
    }
  });
  kn::ui::ScriptedPopupMenus menus;
  m_wnd->ShowPopupMenu(9901, 1, 10, 20);
  EXPECT_TRUE(m_wnd->m_bPopupMenuOpen);
  ASSERT_EQ(menus.m_shown.size(), 1u);
  ASSERT_EQ(menus.m_shown[0].entries.size(), 1u);
  EXPECT_EQ(menus.m_shown[0].entries[0].text, "second");
  CPoint screen(10, 20);
  m_wnd->ClientToScreen(&screen);
  EXPECT_EQ(menus.m_shown[0].screen, screen);
  EXPECT_EQ(menus.m_shown[0].owner, m_view.GetSafeHwnd());
  m_wnd->m_bPopupMenuOpen = false;
  m_wnd->ShowPopupMenu(9902, 0, 10, 10);
  EXPECT_FALSE(m_wnd->m_bPopupMenuOpen) << "no such menu";
}

}  // namespace
}  // namespace kn::test
