// The module buttons below the selection: which are offered and where they
// sit, the hover over them, what each code does through a real window
// (committed through the undo stack, undone byte for byte), and the toggles
// over several modules.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "editing/link_handle.h"
#include "modules/module_stream.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "schematic/module_export.h"
#include "tests/editing/editor_window_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

// Drives the strip of module buttons through a real editor window. A selection decides which codes
// are offered and in which order; a code is turned into its position in that strip, and the window
// runs the button at that position. Edits are checked by their effect, by the depth of the undo
// stack and by comparing saved bytes after an undo, while view changes must leave the stack empty.
// The fixture supplies a plain component, an empty module and a module with a front panel, since
// each gets a different strip.
class ModuleButtonsTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    m_plain = Make(m_design, Types::kFloatSub, 30, 4, "plain");
    m_bare = MakeModule(m_design, 4, 4, "bare");
    m_withGui = MakeModule(m_design, 4, 16, "gui");
    // This child sets the module apart from the bare one: its strip offers 13, 7 and 6 where the
    // bare module gets 12.
    Make(m_withGui, Types::kModuleGui, 1, 1);
    Settle(m_design);
  }
  std::vector<int> Buttons(std::initializer_list<CInst*> list) {
    SelectInWindow(list);
    return Modifier().GetModuleButtons();
  }
  // The position of the code in the strip of the current selection.
  int PositionOf(int code) {
    // Positions hold only for the current selection, so the codes are read anew at each call and
    // the selection must be made first.
    const std::vector<int> codes = Modifier().GetModuleButtons();
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] == code) return static_cast<int>(i);
    }
    // A code that is not offered gives -1, which GetModuleButton also treats as no button.
    return -1;
  }
  CInst* m_plain = nullptr;
  CInstCustom* m_bare = nullptr;
  CInstCustom* m_withGui = nullptr;
};

TEST_F(ModuleButtonsTest, ButtonsFollowTheSelection) {
  // Code 0 is listed even with nothing selected, but without a selection rectangle no point can
  // hit it.
  EXPECT_EQ(Buttons({}), std::vector<int>{0});
  EXPECT_EQ(Modifier().HitTestModuleButton(0, 0), -1) << "no selection rectangle";
  EXPECT_EQ(Buttons({m_plain}), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(Buttons({m_bare}), (std::vector<int>{0, 1, 2, 3, 5, 8, 12, 14}));
  EXPECT_EQ(Buttons({m_withGui}), (std::vector<int>{0, 1, 2, 3, 5, 8, 13, 7, 6, 14}));
  EXPECT_EQ(Buttons({m_plain, m_withGui}), (std::vector<int>{0, 3, 4, 5, 7, 6}));
  // The host mode is a global that swaps the last code from 14 to 15. It goes back to 0 at once,
  // as the position checks below expect 14 again.
  g_nHostMode = 1;
  EXPECT_EQ(Buttons({m_bare}), (std::vector<int>{0, 1, 2, 3, 5, 8, 12, 15}));
  g_nHostMode = 0;
  EXPECT_EQ(Modifier().GetModuleButton(-1), -1);
  // The bare module is still selected and has eight buttons, so positions 0 to 7 are valid and 8
  // is the first one past the end.
  EXPECT_EQ(Modifier().GetModuleButton(8), -1);
  EXPECT_EQ(Modifier().GetModuleButton(7), 14);
  EXPECT_EQ(CSchematicModifier::GetModuleButtonText(10), "Create VST/VSTi");
  EXPECT_EQ(CSchematicModifier::GetModuleButtonText(16), "");
}

TEST_F(ModuleButtonsTest, GeometryAndHitTest) {
  SelectInWindow({m_bare});
  const float z = Modifier().GetZoom();
  const RectF s = Modifier().GetSelectionRect(true);
  const RectF b2 = Modifier().GetModuleButtonRect(2);
  // The strip starts half a grid unit inside the selection and each button is two units wide, so
  // position 2 lies 2 * 2 = 4 units further on.
  EXPECT_FLOAT_EQ(b2.X, s.X + z / 2 + 4 * z);
  EXPECT_FLOAT_EQ(b2.Y, s.Y + s.Height + 1);
  EXPECT_FLOAT_EQ(b2.Width, 2 * z);
  const RectF bar = Modifier().GetButtonBarRect(10, 20);
  // Eight buttons of two units plus 2.5 units of margin make 18.5 units, which is 148 pixels at a
  // zoom of 8.
  EXPECT_FLOAT_EQ(bar.Width, z * (2 * 8 + 2.5f));
  EXPECT_FLOAT_EQ(bar.Height, 2 * z + 2);
  EXPECT_EQ(Modifier().HitTestModuleButton(int(b2.X), int(b2.Y)), 2) << "left and top edges";
  // The right and bottom edges are outside a button, so a point on a shared edge belongs to the
  // next button alone.
  EXPECT_EQ(Modifier().HitTestModuleButton(int(b2.X + b2.Width), int(b2.Y)), 3);
  EXPECT_EQ(Modifier().HitTestModuleButton(int(b2.X), int(b2.Y + b2.Height)), -1);
}

TEST_F(ModuleButtonsTest, HoverShowsTheTipAndLinkSelectedHints) {
  CInst* a = Make(m_design, Types::kFloatSub, 60, 4, "a");
  CInst* b = Make(m_design, Types::kFloatSub, 70, 4, "b");
  SelectInWindow({a, b});
  auto hover = [&](int i) {
    const RectF r = Modifier().GetModuleButtonRect(i);
    // Button rectangles are in schematic coordinates while the hover takes window positions, so
    // the point, one unit inside the corner, is converted first.
    const PointF p = Modifier().SchematicToScreen(r.X + 1, r.Y + 1);
    m_wnd->ModuleButtonHover(0, int(p.X), int(p.Y));
  };
  hover(2);  // "Link Selected" sits at position 2
  EXPECT_EQ(m_wnd->m_nHoverButton, 2);
  EXPECT_EQ(m_wnd->m_tipText, "Link Selected");
  ASSERT_EQ(m_wnd->m_autoLinkHints.size(), 1u);
  EXPECT_EQ(m_wnd->m_autoLinkHints[0].start, CInstHandle(a));
  hover(1);
  EXPECT_EQ(m_wnd->m_tipText, "Make Module");
  EXPECT_TRUE(m_wnd->m_autoLinkHints.empty());
  // A point off the strip must clear both the hovered position and the remembered strip rectangle.
  m_wnd->ModuleButtonHover(0, 0, 0);
  EXPECT_EQ(m_wnd->m_nHoverButton, -1);
  EXPECT_EQ(m_wnd->m_rcButtonStrip.Width, 0.0f);
  // Panel mode never gets here; a locked schematic ignores the strip.
  m_synth.m_bLocked = 1;
  // Hovers over the position that was accepted at the start, so only the lock can explain the -1.
  hover(2);
  EXPECT_EQ(m_wnd->m_nHoverButton, -1);
  m_synth.m_bLocked = 0;
}

// Each code through the window: its effect, one undo step, and the undo
// restoring the design byte for byte.
TEST_F(ModuleButtonsTest, CodesCommitAndUndo) {
  struct Case {
    const char* name;
    std::vector<CInst*> selection;
    int code;
    std::function<bool()> effect;
  };
  // Counted once for all cases, which works because each case ends with an undo that brings the
  // count back.
  const int children = m_design->m_pContents->GetChildCount();
  // The first case deletes m_plain and the second selects it again through the same pointer, so
  // the table relies on the undo bringing back the same object. "Make Module" leaves the count
  // unchanged: one component moves inside and one module takes its place.
  const Case cases[] = {
      {"Delete", {m_plain}, 0,
       [&] { return m_design->m_pContents->GetChildCount() == children - 1; }},
      {"Make Module", {m_plain}, 3,
       [&] { return m_design->m_pContents->GetChildCount() == children; }},
      {"Properties", {m_bare}, 8, [&] { return m_bare->IsAutoPGUIOn(); }},
      {"Toggle Front Panel", {m_bare}, 12, [&] { return m_bare->IsAutoGUIOn(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> before = Save();
    std::vector<CInstHandle> handles;
    for (CInst* i : c.selection) handles.emplace_back(i);
    Modifier().SetSelection(handles);
    const size_t steps = m_wnd->m_undoStack.m_undo.size();
    // The position is looked up after the selection is set, because the same code can sit
    // elsewhere in another strip.
    EXPECT_TRUE(m_wnd->OnModuleButton(PositionOf(c.code)));
    EXPECT_TRUE(c.effect());
    EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), steps + 1);
    UndoLast();
    EXPECT_EQ(Save(), before);
  }
}

// "Make Module" over a group linked from and to outside: pins in their
// columns, the outside links through the new module, one undo step that
// restores the design byte for byte.
TEST_F(ModuleButtonsTest, MakeModuleWiresTheBorderAndUndoesByteForByte) {
  CInst* source = Make(m_design, Types::kFloatSub, 2, 40, "source");
  CInst* a = Make(m_design, Types::kFloatSub, 60, 40, "a");
  CInst* b = Make(m_design, Types::kFloatSub, 85, 40, "b");  // right edge at 90
  CInst* sink = Make(m_design, Types::kFloatSub, 120, 40, "sink");
  Link(source, 0, a, 0);
  Link(a, 0, b, 0);
  Link(b, 0, sink, 1);
  // A second link from the same outside output, to another input of the group, shows that pins are
  // made per link and not per source.
  Link(source, 0, b, 1);
  int x, y, w, h;
  CInstHandle(b).GetRect(&x, &y, &w, &h);
  ASSERT_EQ(x + w, 90);
  CInstHandle(a).GetRect(&x, &y, &w, &h);
  // The expected column is measured from the edge that GetRect reports, as the edge need not equal
  // the x passed to Make.
  const int inX = x - 32;
  const std::vector<BYTE> before = Save();
  const int children = m_design->m_pContents->GetChildCount();
  SelectInWindow({a, b});
  ASSERT_TRUE(m_wnd->OnModuleButton(PositionOf(3)));
  // Two components leave the design and one module arrives, a net loss of one.
  ASSERT_EQ(m_design->m_pContents->GetChildCount(), children - 1);
  CInstCustom* made = nullptr;
  for (int i = 0; i < m_design->m_pContents->GetChildCount(); ++i) {
    CInst* c = m_design->m_pContents->GetChild(i);
    // The new module is recognised by elimination: it is the only module in the design that the
    // fixture did not make.
    if (c->IsModule() && c != m_bare && c != m_withGui) made = static_cast<CInstCustom*>(c);
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetInputCount(), 2) << "two links from one outside output: two pins";
  EXPECT_EQ(made->GetOutputCount(), 1);
  std::vector<std::pair<int, int>> pins;
  for (int i = 0; i < made->m_pContents->GetChildCount(); ++i) {
    CInst* c = made->m_pContents->GetChild(i);
    const short type = CInstHandle(c).GetTypeNumber();
    if (type == Types::kModuleIn || type == Types::kModuleOut) pins.emplace_back(c->m_x, c->m_y);
  }
  // Sorting by x and then y makes the comparison independent of the order in which the pins were
  // added.
  std::sort(pins.begin(), pins.end());
  // Inputs 32 units left of the group's left edge, the output 16 right of
  // 90 but not past 100.
  EXPECT_EQ(pins, (std::vector<std::pair<int, int>>{{inX, 4}, {inX, 8}, {100, 4}}));
  // The sink's input 1 is now fed by the module's first output, and that link is at place 0 of its
  // list.
  EXPECT_EQ(CInstHandle(sink).FindInputLinkFrom(1, CInstHandle(made), made->GetInputCount()), 0);
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  UndoLast();
  EXPECT_EQ(Save(), before);
}

TEST_F(ModuleButtonsTest, CodesThatChangeTheViewOrPanels) {
  SelectInWindow({m_withGui});
  ASSERT_TRUE(CInstHandle(m_withGui).IsEditPanelOff());
  EXPECT_TRUE(m_wnd->OnModuleButton(PositionOf(6)));
  EXPECT_FALSE(CInstHandle(m_withGui).IsEditPanelOff());
  const bool shown = CInstHandle(m_withGui).IsShownInParent();
  EXPECT_TRUE(m_wnd->OnModuleButton(PositionOf(7)));
  EXPECT_NE(CInstHandle(m_withGui).IsShownInParent(), shown);
  const bool panel = m_withGui->m_pPanel != nullptr;
  EXPECT_TRUE(m_wnd->OnModuleButton(PositionOf(13)));
  EXPECT_NE(m_withGui->m_pPanel != nullptr, panel) << "minimised";
  // This code comes last because it makes the module the current one, after which the strip no
  // longer belongs to the selection made above.
  EXPECT_TRUE(m_wnd->OnModuleButton(PositionOf(2)));
  EXPECT_EQ(m_synth.m_pCurrentModule, m_withGui) << "Move Into Module";
  EXPECT_FALSE(m_wnd->OnModuleButton(40)) << "a position without a button";
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty()) << "view changes are no undo steps";
}

TEST_F(ModuleButtonsTest, ExportsOpenTheModulesExportDialogs) {
  TempFolder folder;
  // A full copy of the settings, so that assigning it back at the end restores both folders.
  const CAppSettings saved = *GetSettings();
  GetSettings()->m_sPluginsFolder = (folder / "vst").c_str();
  GetSettings()->m_sExeFolder = (folder / "exe").c_str();
  // Each export dialog that opens is cancelled; its caption says which.
  std::vector<QString> captions;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Skips hidden windows, so a cancelled dialog that still exists is not recorded twice, and
      // leaves windows with other titles alone.
      if (!w->isVisible() || !w->windowTitle().startsWith("Create")) continue;
      captions.push_back(w->windowTitle());
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == "Cancel") b->click();
    }
  });
  // The timer has to run before the first export, since each dialog is cancelled while the call
  // that opened it is still busy.
  cancel.start(5);
  SelectInWindow({m_plain});
  m_wnd->ExportSelectedStandalone();  // no module: nothing
  EXPECT_TRUE(captions.empty());
  SelectInWindow({m_bare});
  Modifier().ExportSelectedVst();
  // The target folder is created even though the dialog was cancelled.
  EXPECT_TRUE(std::filesystem::is_directory(folder / "vst"));
  EXPECT_TRUE(m_wnd->OnModuleButton(PositionOf(14)));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "exe"));
  EXPECT_EQ(captions, (std::vector<QString>{"Create VST Plugin", "Create Standalone Application"}));
  *GetSettings() = saved;
}

TEST_F(ModuleButtonsTest, EditPanelToggleTurnsAllOnWhenAnyIsOff) {
  CInstCustom* second = MakeModule(m_design, 40, 16, "second");
  Make(second, Types::kModuleGui, 1, 1);
  Settle(m_design);
  // Turns one panel on so that the selection is mixed. The first toggle then switches on the one
  // that is off and leaves the other; only the second, with both on, switches both off.
  CInstHandle(second).ToggleEditPanel();
  ASSERT_FALSE(CInstHandle(second).IsEditPanelOff());
  SelectInWindow({m_withGui, second});
  Modifier().ToggleEditPanels();
  EXPECT_FALSE(CInstHandle(m_withGui).IsEditPanelOff());
  EXPECT_FALSE(CInstHandle(second).IsEditPanelOff()) << "left on";
  Modifier().ToggleEditPanels();
  EXPECT_TRUE(CInstHandle(m_withGui).IsEditPanelOff());
  EXPECT_TRUE(CInstHandle(second).IsEditPanelOff());
}

}  // namespace
}  // namespace kn::test
