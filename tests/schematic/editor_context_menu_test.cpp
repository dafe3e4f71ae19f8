// The editor's right button and its context menus, through the window
// layer's scripted popup menus: which submenu opens where, its entries and
// their enabled state, and the commands the choices run (each edit one undo
// step); the right double click; in panel mode none of them.
#include <algorithm>

#include "core/link.h"
#include "platform/app_settings.h"
#include "platform/ui/popup_menus.h"
#include "tests/schematic/editor_fixture.h"

namespace {

using kn::ui::ScriptedPopupMenus;

// A test queues a choice with ChooseText, right-clicks through RightPress, then compares the
// recorded menus and the editor's state with what it expects. The record in m_menus grows through
// a test, so Shown() without an argument reads its newest entry and a "no menu" check compares
// sizes. Links are made directly on the module by Link(), which leaves the undo stack alone, so
// the depths counted here belong to menu commands. Undo() moves a step off the undo stack, which
// lowers the depth the next check sees.
class EditorContextMenuTest : public EditorFixture {
 protected:
  // The release carries the flags without MK_RBUTTON, because Windows reports the button state
  // after the event. Sending both messages spares the tests from knowing which of them opens the
  // menu.
  void RightPress(CPoint p, WPARAM flags = 0) {
    Send(WM_RBUTTONDOWN, p, flags | MK_RBUTTON);
    Send(WM_RBUTTONUP, p, flags);
  }
  // The texts of the last menu shown, with "-" for a separator and a
  // leading "~" for a greyed entry.
  std::vector<std::string> Shown() const {
    // The entries show their state when the menu opened, before the chosen command ran. With no
    // menu recorded the result is empty.
    std::vector<std::string> out;
    if (m_menus.m_shown.empty()) return out;
    for (const ScriptedPopupMenus::Entry& e : m_menus.m_shown.back().entries) {
      // Separators are taken first, so one reads "-" whatever its other flags and its text is not
      // used.
      if ((e.flags & MF_SEPARATOR) != 0) {
        out.emplace_back("-");
        continue;
      }
      // A greyed "Up to Parent Module" becomes "~Up to Parent Module".
      std::string text = (e.flags & MF_GRAYED) != 0 ? "~" : "";
      out.push_back(text + static_cast<const char*>(e.text));
    }
    return out;
  }
  // Looks for the pointer among the direct children of the top module. The argument is compared
  // but not dereferenced, so a component that was just deleted may be passed.
  bool Shown(CInst* inst) const {
    for (int i = 0; i < m_root->m_pContents->GetChildCount(); ++i) {
      if (m_root->m_pContents->GetChild(i) == inst) return true;
    }
    return false;
  }
  // a's output to b's input, straight, and a point half way along it.
  CLinkHandle Link() {
    // Goes round the editor's gestures, so it works in panel mode too and adds no undo step. The
    // new link is taken from the end of the module's list.
    m_root->CreateLink(m_a, m_b, 0, 0);
    Paint();
    return CLinkHandle(M().GetModuleLinks().back());
  }
  // Connectors count inputs first, so with one input index 1 is the output. Both components stand
  // on row kAy, which makes the link horizontal and lets the start's y serve for the middle.
  CPoint Middle() const {
    const CPoint s = Connector(m_a, 1), e = Connector(m_b, 0);
    return CPoint((s.x + e.x) / 2, s.y);
  }

  ScriptedPopupMenus m_menus;
};

using Texts = std::vector<std::string>;

TEST_F(EditorContextMenuTest, ComponentMenusOfferTheSelectionsButtons) {
  RightPress(Body(m_a));
  EXPECT_EQ(Sel(), std::vector<CInstHandle>{H(m_a)}) << "the pressed component alone";
  EXPECT_EQ(Shown(), (Texts{"Delete", "Set Name", "Make Module"}));
  ASSERT_EQ(m_menus.m_shown.size(), 1u);
  EXPECT_EQ(m_menus.m_shown[0].owner, m_view.GetSafeHwnd()) << "owned by the parent";
  // Menus are placed in screen coordinates; ClientToScreen converts the copy in place.
  CPoint screen = Body(m_a);
  m_wnd->ClientToScreen(&screen);
  EXPECT_EQ(m_menus.m_shown[0].screen, screen);
  EXPECT_TRUE(m_wnd->m_bPopupMenuOpen) << "the next left press refreshes first";

  // With two components selected "Set Name" gives way to "Link Selected".
  RightPress(Body(m_b), MK_SHIFT);
  EXPECT_EQ(Sel().size(), 2u) << "Shift adds";
  EXPECT_EQ(Shown(), (Texts{"Delete", "Make Module", "Link Selected"}));

  // This pixel lies on the design module's body. Without Shift the press replaces the selection of
  // two.
  RightPress(CPoint(8, 30));
  EXPECT_EQ(Sel(), std::vector<CInstHandle>{H(m_design)});
  const Texts module = Shown();
  // Just the first four entries are compared, so the menu may go on after them; the assertion
  // keeps begin() + 4 inside the vector.
  ASSERT_GE(module.size(), 4u);
  EXPECT_EQ(Texts(module.begin(), module.begin() + 4),
            (Texts{"Delete", "Set Name", "Move Into Module", "Make Module"}));
}

TEST_F(EditorContextMenuTest, ChoicesRunTheButtonsAsOneUndoStepEach) {
  // The choice must be queued before the press, since the menu is answered while the messages are
  // being handled.
  m_menus.ChooseText("Delete");
  RightPress(Body(m_a));
  EXPECT_FALSE(Shown(m_a));
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_TRUE(Shown(m_a));

  // Both are selected beforehand and the press on b has no Shift: a right press on a component
  // already selected must keep the whole selection.
  M().SetSelection({H(m_a), H(m_b)});
  const int children = m_root->m_pContents->GetChildCount();
  m_menus.ChooseText("Make Module");
  RightPress(Body(m_b));
  // Two components leave the module and one new module joins it: -2 + 1 = -1.
  EXPECT_EQ(m_root->m_pContents->GetChildCount(), children - 1) << "two made into one module";
  // The depth is 1 and not 2, because Undo() above took the deletion's step away.
  EXPECT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(m_root->m_pContents->GetChildCount(), children);

  m_menus.ChooseText("Move Into Module");
  RightPress(CPoint(8, 30));
  EXPECT_EQ(m_synth.m_pCurrentModule, m_design);
}

TEST_F(EditorContextMenuTest, EmptySpaceMenuAndRightClickOutOfModule) {
  // At zoom 8 and origin 0 this is pixel (360, 264), clear of both components and the design
  // module.
  RightPress(Grid(45, 33));
  EXPECT_EQ(Shown(), (Texts{"~Up to Parent Module", "Default Zoom"})) << "the top has no parent";
  // Moves the view off its defaults first, so that the reset can be seen.
  M().SetZoomAndOrigin(16.0f, 24.0f, 12.0f);
  m_menus.ChooseText("Default Zoom");
  RightPress(Grid(45, 33));
  EXPECT_EQ(M().GetZoom(), GetSettings()->m_fDefaultZoom);

  // Inside the design module the entry goes up; with the setting a right
  // press on empty space goes up at once.
  m_synth.m_pCurrentModule = m_design;
  Paint();
  m_menus.ChooseText("Up to Parent Module");
  RightPress(Grid(45, 33));
  EXPECT_EQ(m_synth.m_pCurrentModule, m_root.get());
  // The settings are shared beyond this test, so the whole object is saved and put back at the
  // end. The checks in between are EXPECTs, which let the test run on to the restore when one
  // fails.
  const CAppSettings saved = *GetSettings();
  GetSettings()->m_bRightClickOutOfModule = true;
  m_synth.m_pCurrentModule = m_design;
  Paint();
  // Earlier menus are still in the record, so the count before the press is the reference.
  const size_t menus = m_menus.m_shown.size();
  RightPress(Grid(45, 33));
  EXPECT_EQ(m_synth.m_pCurrentModule, m_root.get());
  EXPECT_EQ(m_menus.m_shown.size(), menus) << "no menu";
  *GetSettings() = saved;
}

TEST_F(EditorContextMenuTest, LinkMenuEnablesTheBendPointCommandsByThePoint) {
  const CLinkHandle link = Link();
  const float z = M().GetZoom();
  // The flags are given as 0 because Move() holds the left button down by default. The link has to
  // be hovered before the press for its menu to open.
  Move(Middle(), 0);
  ASSERT_TRUE(m_wnd->m_bLinkHover);
  m_menus.ChooseText("Add Bend Point");
  RightPress(Middle());
  // The link is still straight when the menu opens, so both commands that remove bend points are
  // grey although the choice then adds one.
  EXPECT_EQ(Shown(), (Texts{"Delete Link", "-", "Add Bend Point", "~Delete Bend Point",
                            "~Remove Bend Points"}));
  ASSERT_EQ(link.GetBendPoints(z).size(), 1u) << "added at the pointer";
  EXPECT_EQ(UndoDepth(), 1u);

  // On the new bend point: it can be deleted, not added again.
  const PointF bend = link.GetBendPoints(z)[0];
  // Bend points come in schematic coordinates, and the mouse needs client pixels.
  const PointF at = M().SchematicToScreen(bend.X, bend.Y);
  const CPoint p(static_cast<int>(at.X), static_cast<int>(at.Y));
  Move(p, 0);
  ASSERT_TRUE(m_wnd->m_bLinkHover);
  m_menus.ChooseText("Delete Bend Point");
  RightPress(p);
  EXPECT_EQ(Shown(), (Texts{"Delete Link", "-", "~Add Bend Point", "Delete Bend Point",
                            "Remove Bend Points"}));
  EXPECT_TRUE(link.GetBendPoints(z).empty());
  EXPECT_EQ(UndoDepth(), 2u);

  m_menus.ChooseText("Delete Link");
  // With its bend point gone the link is straight again, so Middle() lies on it.
  Move(Middle(), 0);
  RightPress(Middle());
  EXPECT_EQ(m_b->InputAt(0)->GetLinkCount(), 0);
  EXPECT_EQ(UndoDepth(), 3u);
  Undo();
  EXPECT_EQ(m_b->InputAt(0)->GetLinkCount(), 1);
}

TEST_F(EditorContextMenuTest, RightDoubleClickGoesUpAndWithShiftCtrlAltSwitchesTheBackground) {
  m_synth.m_pCurrentModule = m_design;
  Paint();
  Send(WM_RBUTTONDBLCLK, Grid(45, 33), MK_RBUTTON);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_root.get());
  EXPECT_FALSE(m_wnd->m_bWhiteBackground);
  // Mouse messages have no flag for Alt, so it is set through the recorded key state; Shift and
  // Ctrl travel in the message flags.
  kn::RecordKeyState(VK_MENU, true);
  Send(WM_RBUTTONDBLCLK, Grid(45, 33), MK_RBUTTON | MK_SHIFT | MK_CONTROL);
  EXPECT_TRUE(m_wnd->m_bWhiteBackground);
  Send(WM_RBUTTONDBLCLK, Grid(45, 33), MK_RBUTTON | MK_SHIFT);
  EXPECT_TRUE(m_wnd->m_bWhiteBackground) << "all three keys are needed";
  // Panel mode: the view stays.
  m_wnd->m_bEditable = false;
  m_synth.m_pCurrentModule = m_design;
  Send(WM_RBUTTONDBLCLK, Grid(45, 33), MK_RBUTTON | MK_SHIFT | MK_CONTROL);
  // The fixture's TearDown releases Shift, Ctrl and Space but not Alt, so Alt is let go here.
  kn::RecordKeyState(VK_MENU, false);
  EXPECT_EQ(m_synth.m_pCurrentModule, m_design);
  EXPECT_TRUE(m_wnd->m_bWhiteBackground);
  m_synth.m_pCurrentModule = m_root.get();
}

TEST_F(EditorContextMenuTest, PanelModeOpensNoMenu) {
  m_wnd->m_bEditable = false;
  Link();
  // One point for each kind of menu: a component, empty space and a link. The move before the
  // press would give a link the chance to become hovered.
  for (const CPoint p : {Body(m_a), Grid(45, 33), Middle()}) {
    Move(p, 0);
    RightPress(p);
  }
  EXPECT_TRUE(m_menus.m_shown.empty());
  EXPECT_TRUE(Sel().empty());
  EXPECT_FALSE(m_wnd->m_bPopupMenuOpen);
  EXPECT_EQ(UndoDepth(), 0u);
}

}  // namespace
