// The editor's automatic links through synthetic messages on a real window:
// the hints of a component pressed or dragged beside a neighbour, the
// timers that flash and make them (fired by hand), the right press that
// makes them at once, "Link Selected", the undo history they leave, and the
// timers that run only while the window has the focus.
#include "core/link.h"
#include "editing/link_actions.h"
#include "platform/app_settings.h"
#include "tests/schematic/editor_fixture.h"

namespace {

class AutoLinksTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    m_saved = *GetSettings();
    m_before = Save(m_root.get());
  }
  void TearDown() override {
    if (m_other.m_hWnd) m_other.DestroyWindow();
    *GetSettings() = m_saved;
    EditorFixture::TearDown();
  }
  // The link a's output would make to b's input.
  CLinkEnds AToB() const { return CLinkEnds{H(m_a), H(m_b), 1, 0}; }
  int Links(CInst* inst) const { return inst->InputAt(0)->GetLinkCount(); }
  void Fire(UINT_PTR id) { m_wnd->SendMessage(WM_TIMER, id, 0); }
  // Undoes the newest step: the newest action and those joined to it.
  void UndoStep() {
    bool joined = true;
    while (joined && UndoDepth() > 0) {
      joined = m_wnd->m_undoStack.m_undo.back()->IsJoined();
      Undo();
    }
  }
  // Another window takes the focus.
  void LoseFocus() {
    if (!m_other.m_hWnd) {
      ASSERT_TRUE(m_other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 500, 400, 10, 10, nullptr, 0));
    }
    m_other.SetFocus();
    ASSERT_FALSE(m_wnd->HasKeyboardFocus());
  }

  CAppSettings m_saved;
  std::vector<BYTE> m_before;
  CWnd m_other;
};

TEST_F(AutoLinksTest, PressBesideANeighbourFlashesTheHintAndMakesTheLinkAsOneStep) {
  const CPoint at = Body(m_b);
  Press(at);
  ASSERT_EQ(m_wnd->m_autoLinkHints, std::vector<CLinkEnds>{AToB()});
  EXPECT_EQ(m_wnd->m_nHintTimer, CSchematicWnd::kHintDelayTimer);
  Fire(CSchematicWnd::kHintDelayTimer);
  EXPECT_EQ(m_wnd->m_nHintTimer, CSchematicWnd::kHintFlashTimer);
  // Even flashes draw the proposal dashed, odd ones solid: the pictures
  // differ.
  const QImage dashed = Paint();
  for (int flash = 1; flash <= 5; ++flash) {
    Fire(CSchematicWnd::kHintFlashTimer);
    EXPECT_EQ(m_wnd->m_nHintBlink, flash);
    if (flash == 1) {
      EXPECT_NE(Paint(), dashed);
    } else if (flash == 2) {
      EXPECT_EQ(Paint(), dashed);
    }
  }
  EXPECT_EQ(m_wnd->m_nHintTimer, CSchematicWnd::kHintLinkTimer);
  Fire(CSchematicWnd::kHintLinkTimer);
  EXPECT_EQ(Links(m_b), 1);
  EXPECT_TRUE(m_wnd->m_autoLinkHints.empty());
  EXPECT_EQ(m_wnd->m_nHintTimer, 0u);
  // Made during the drag, committed when it ends: one step, undone byte
  // for byte.
  EXPECT_EQ(UndoDepth(), 0u);
  ASSERT_EQ(m_wnd->m_queuedActions.size(), 1u);
  Release(at);
  EXPECT_TRUE(m_wnd->m_queuedActions.empty());
  ASSERT_EQ(UndoDepth(), 1u);
  EXPECT_EQ(Links(m_b), 1);
  UndoStep();
  EXPECT_EQ(Links(m_b), 0);
  EXPECT_EQ(Save(m_root.get()), m_before);
}

TEST_F(AutoLinksTest, DragIntoReachThenRightPressMakesTheLinkAfterTheMove) {
  m_b->m_x = kAx + 20;  // beyond the proximity
  m_before = Save(m_root.get());
  const CPoint from = Body(m_b);
  Press(from);
  EXPECT_TRUE(m_wnd->m_autoLinkHints.empty());
  const CPoint to(from.x - 10 * 8, from.y);
  Move(CPoint(from.x - 40, from.y));
  Move(to);
  ASSERT_EQ(m_wnd->m_autoLinkHints, std::vector<CLinkEnds>{AToB()});
  m_log.clear();
  Send(WM_RBUTTONDOWN, to, MK_LBUTTON | MK_RBUTTON);
  EXPECT_EQ(Links(m_b), 1);
  EXPECT_TRUE(m_log.empty()) << "no component gets the press";
  EXPECT_EQ(m_wnd->m_nHintTimer, 0u);
  Release(to);
  // The move first, then the link.
  ASSERT_EQ(UndoDepth(), 2u);
  EXPECT_NE(dynamic_cast<ActOffsetSelected*>(m_wnd->m_undoStack.m_undo[0]), nullptr);
  EXPECT_NE(dynamic_cast<ActCreateNewLink*>(m_wnd->m_undoStack.m_undo[1]), nullptr);
  EXPECT_EQ(m_b->m_x, kAx + 10);
  UndoStep();
  UndoStep();
  EXPECT_EQ(Save(m_root.get()), m_before);
}

TEST_F(AutoLinksTest, ReleaseBeforeTheFlashingEndsDropsTheHints) {
  const CPoint at = Body(m_b);
  Press(at);
  Fire(CSchematicWnd::kHintDelayTimer);
  Fire(CSchematicWnd::kHintFlashTimer);
  Release(at);
  EXPECT_TRUE(m_wnd->m_autoLinkHints.empty());
  EXPECT_EQ(m_wnd->m_nHintTimer, 0u);
  Fire(CSchematicWnd::kHintLinkTimer);  // a tick on its way
  EXPECT_EQ(Links(m_b), 0);
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(AutoLinksTest, SettingsDecideWhetherHintsShowAndComplete) {
  struct Case {
    const char* name;
    bool enable, complete;
    size_t hints;
    UINT_PTR timer;
  };
  const Case cases[] = {
      {"both on", true, true, 1, CSchematicWnd::kHintDelayTimer},
      {"no completion: the right press or the button makes them", true, false, 1, 0},
      {"off", false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetSettings()->m_bEnableAutoLink = c.enable;
    GetSettings()->m_bAutoComplete = c.complete;
    const CPoint at = Body(m_b);
    Press(at);
    EXPECT_EQ(m_wnd->m_autoLinkHints.size(), c.hints);
    EXPECT_EQ(m_wnd->m_nHintTimer, c.timer);
    Send(WM_RBUTTONDOWN, at, MK_LBUTTON | MK_RBUTTON);
    Release(at);
    EXPECT_EQ(Links(m_b), static_cast<int>(c.hints));
    if (c.hints > 0) UndoStep();
    EXPECT_EQ(Save(m_root.get()), m_before);
  }
}

// The timers and the flashing run only while the window has the focus.
TEST_F(AutoLinksTest, LosingTheFocusStopsTheTimersAndTheFlashing) {
  const CPoint at = Body(m_b);
  Press(at);
  Fire(CSchematicWnd::kHintDelayTimer);
  Fire(CSchematicWnd::kHintFlashTimer);
  Fire(CSchematicWnd::kHintFlashTimer);
  ASSERT_EQ(m_wnd->m_nHintBlink, 2);
  LoseFocus();
  EXPECT_EQ(m_wnd->m_nHintTimer, 0u);
  EXPECT_EQ(m_wnd->m_nHintBlink, 0);
  EXPECT_TRUE(m_wnd->m_autoLinkHints.empty());
  EXPECT_TRUE(m_wnd->m_linkCandidates.empty());
  // Ticks that were on their way start nothing and make nothing.
  for (UINT_PTR id : {CSchematicWnd::kHintFlashTimer, CSchematicWnd::kHintLinkTimer}) {
    Fire(id);
    EXPECT_EQ(m_wnd->m_nHintTimer, 0u);
    EXPECT_EQ(m_wnd->m_nHintBlink, 0);
  }
  EXPECT_EQ(Links(m_b), 0);
  // Without the focus the hints are still found, but nothing completes.
  m_wnd->m_dragged = {H(m_b)};
  m_wnd->UpdateAutoLinkHints();
  EXPECT_EQ(m_wnd->m_autoLinkHints, std::vector<CLinkEnds>{AToB()});
  EXPECT_EQ(m_wnd->m_nHintTimer, 0u);
  // The same proposal again keeps the hints and restarts the flashing.
  m_wnd->m_nHintBlink = 3;
  m_wnd->UpdateAutoLinkHints();
  EXPECT_EQ(m_wnd->m_autoLinkHints, std::vector<CLinkEnds>{AToB()});
  EXPECT_EQ(m_wnd->m_nHintBlink, 0);
  m_wnd->m_dragged.clear();
  EXPECT_EQ(UndoDepth(), 0u);
  EXPECT_EQ(Save(m_root.get()), m_before);
}

// A link made during the drag is in the design: when the drag ends with
// the focus, the link still becomes an undo step of its own.
TEST_F(AutoLinksTest, LinkMadeDuringADragThatLosesTheFocusIsKeptInTheHistory) {
  const CPoint from = Body(m_b);
  Press(from);
  Move(CPoint(from.x + 8, from.y));
  Move(CPoint(from.x, from.y));
  Send(WM_RBUTTONDOWN, from, MK_LBUTTON | MK_RBUTTON);
  ASSERT_EQ(m_wnd->m_queuedActions.size(), 1u);
  LoseFocus();
  EXPECT_FALSE(m_wnd->m_bSelectionDrag);
  EXPECT_TRUE(m_wnd->m_queuedActions.empty());
  EXPECT_EQ(Links(m_b), 1);
  ASSERT_EQ(UndoDepth(), 1u) << "back where it started: no move, the link";
  UndoStep();
  EXPECT_EQ(Save(m_root.get()), m_before);
}

TEST_F(AutoLinksTest, LinkSelectedFlashesBrieflyThenCommitsOneJoinedStep) {
  CInst* c = AddTo(m_root.get(), kProbe, kAx + 20, kAy);
  m_before = Save(m_root.get());
  M().SetSelection({H(c), H(m_a), H(m_b)});
  m_wnd->SetFocus();
  const std::vector<int> codes = M().GetModuleButtons();
  ASSERT_EQ(codes[2], 4) << "Link Selected at position 2";
  // The hover shows the proposals; the button takes them.
  const RectF r = M().GetModuleButtonRect(2);
  const PointF p = M().SchematicToScreen(r.X + 1, r.Y + 1);
  m_wnd->ModuleButtonHover(0, static_cast<int>(p.X), static_cast<int>(p.Y));
  const std::vector<CLinkEnds> proposals{AToB(), CLinkEnds{H(m_b), H(c), 1, 0}};
  ASSERT_EQ(m_wnd->m_autoLinkHints, proposals);
  EXPECT_TRUE(m_wnd->OnModuleButton(2));
  EXPECT_EQ(m_wnd->m_linkCandidates, proposals);
  EXPECT_EQ(m_wnd->m_nHintBlink, 2);
  EXPECT_EQ(m_wnd->m_nHintTimer, CSchematicWnd::kHintFlashTimer);
  for (int flash = 3; flash <= 5; ++flash) Fire(CSchematicWnd::kHintFlashTimer);
  EXPECT_EQ(m_wnd->m_nHintTimer, CSchematicWnd::kHintLinkTimer);
  Fire(CSchematicWnd::kHintLinkTimer);
  EXPECT_EQ(Links(m_b), 1);
  EXPECT_EQ(Links(c), 1);
  ASSERT_EQ(UndoDepth(), 2u) << "committed at once, not queued";
  EXPECT_FALSE(m_wnd->m_undoStack.m_undo[0]->IsJoined());
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo[1]->IsJoined());
  EXPECT_TRUE(m_wnd->m_bQueueActions);
  UndoStep();
  EXPECT_EQ(UndoDepth(), 0u);
  EXPECT_EQ(Save(m_root.get()), m_before);
}

// "Link Selected" pairs connectors without looking at their kinds; a link
// the link rules refuse is not made.
TEST_F(AutoLinksTest, LinkSelectedMakesNoLinkTheRulesRefuse) {
  constexpr short kPolyOut = 612;
  MakeSymbol(kPolyOut, {kKindFloat}, {kKindPoly});
  kn::RegisterComponentClass(kPolyOut, &MouseProbe::Create);
  CInst* poly = AddTo(m_root.get(), kPolyOut, kAx - 10, kAy);
  m_before = Save(m_root.get());
  M().SetSelection({H(poly), H(m_a)});
  m_wnd->SetFocus();
  ASSERT_EQ(M().LinkSelectedProposals(), (std::vector<CLinkEnds>{{H(poly), H(m_a), 1, 0}}));
  EXPECT_TRUE(m_wnd->OnModuleButton(2));
  for (int flash = 3; flash <= 5; ++flash) Fire(CSchematicWnd::kHintFlashTimer);
  Fire(CSchematicWnd::kHintLinkTimer);
  EXPECT_EQ(Links(m_a), 0) << "a poly output feeds no float input";
  EXPECT_EQ(UndoDepth(), 0u);
  EXPECT_EQ(Save(m_root.get()), m_before);
}

TEST_F(AutoLinksTest, PanelModeStartsNoTimerAndMakesNoLink) {
  m_wnd->m_bEditable = false;
  const CPoint at = Body(m_b);
  Press(at);
  Send(WM_RBUTTONDOWN, at, MK_LBUTTON | MK_RBUTTON);
  Release(at);
  EXPECT_TRUE(m_wnd->m_autoLinkHints.empty());
  EXPECT_EQ(m_wnd->m_nHintTimer, 0u);
  // A stray tick of a timer the editor would own does nothing either.
  m_wnd->m_autoLinkHints = {AToB()};
  Fire(CSchematicWnd::kHintLinkTimer);
  EXPECT_EQ(Links(m_b), 0);
  EXPECT_EQ(UndoDepth(), 0u);
}

}  // namespace
