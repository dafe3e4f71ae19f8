// Links in the editor through synthetic mouse messages: a link dragged from
// an output to an input, a link end picked up from an input and dropped
// elsewhere, the hovered link, its bend points and the link commands; each
// edit is one undo step, and panel mode reaches none of it.
#include "core/link.h"
#include "tests/schematic/editor_fixture.h"

namespace {

// Links come about in two ways here: Link() creates one directly and leaves no undo step, while
// drags and the commands numbered here go through the window and are expected to leave one. The
// tests press, move and release at the points that Connector(), Middle() and Grid() work out, and
// read the drag and hover flags between the messages. The outcome is then judged by the link count
// of a component's first input, the bend points and the undo depth. Link commands act on the
// hovered link, so a move onto it comes first.
constexpr UINT kDeleteLink = 32843, kDeleteBend = 32844, kStraighten = 32845, kAddBend = 32846;

class EditorLinksTest : public EditorFixture {
 protected:
  int Links(CInst* inst) { return inst->InputAt(0)->GetLinkCount(); }
  // a's output to b's input, made directly.
  CLinkHandle Link() {
    m_root->CreateLink(m_a, m_b, 0, 0);
    Paint();
    // If no link was made the handle is built from null, and back() is not called on a list that
    // may be empty.
    return CLinkHandle(m_b->InputAt(0)->GetLinkCount() ? m_wnd->m_modifier.GetModuleLinks().back() : nullptr);
  }
  // A point on the straight link between a and b, half way.
  CPoint Middle() const {
    // The start's y is enough, as both components stand on the same row and the link runs level.
    const CPoint s = Connector(m_a, 1), e = Connector(m_b, 0);
    return CPoint((s.x + e.x) / 2, s.y);
  }
  // SendMessage returns after the window has handled the command, so its effect can be checked on
  // the next line.
  void Command(UINT id) { m_wnd->SendMessage(WM_COMMAND, id, 0); }
};

TEST_F(EditorLinksTest, DragFromAnOutputToAnInputMakesOneLink) {
  Press(Connector(m_a, 1));
  EXPECT_TRUE(m_wnd->m_bLinkDrag);
  Move(Middle());
  Move(Connector(m_b, 0));
  EXPECT_TRUE(m_wnd->m_bLinkValid);
  EXPECT_TRUE(m_wnd->m_targetHighlight.IsActive()) << "the end snaps to the input";
  Release(Connector(m_b, 0));
  EXPECT_FALSE(m_wnd->m_bLinkDrag);
  EXPECT_EQ(Links(m_b), 1);
  EXPECT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(Links(m_b), 0);
}

TEST_F(EditorLinksTest, DraggingOntoAnOutputOrEmptySpaceMakesNoLink) {
  // b's output point lies inside its body, so this also covers a release over a component that is
  // not on an input.
  Drag(Connector(m_a, 1), Connector(m_b, 1));
  Drag(Connector(m_a, 1), Grid(60, 30));
  EXPECT_EQ(Links(m_b), 0);
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(EditorLinksTest, AnInputLinkedFromTheSameOutputRefusesASecondLink) {
  Link();
  Press(Connector(m_a, 1));
  Move(Middle());
  Move(Connector(m_b, 0));
  // The refusal shows during the drag, before the button is released.
  EXPECT_FALSE(m_wnd->m_bLinkValid);
  Release(Connector(m_b, 0));
  EXPECT_EQ(Links(m_b), 1);
  // Link() bypassed the undo stack, so any step here would come from the refused drag.
  EXPECT_EQ(UndoDepth(), 0u);
}

// The link rules refuse a link before anything changes; Shift and Ctrl held
// together allow any link.
TEST_F(EditorLinksTest, LinkRulesRefuseAKindTheInputDoesNotTake) {
  constexpr short kPolyOut = 612;
  // One float input and one poly output: connector 1 is the output, whose kind does not match b's
  // input.
  MakeSymbol(kPolyOut, {kKindFloat}, {kKindPoly});
  kn::RegisterComponentClass(kPolyOut, &MouseProbe::Create);
  // Ten rows below a, clear of both other components.
  CInst* poly = AddTo(m_root.get(), kPolyOut, kAx, kAy + 10);
  Paint();
  // The refused pass runs first and leaves b's input unlinked, so the forced pass can count
  // exactly one link and one step.
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "Shift and Ctrl" : "plain");
    // The keys are set in the recorded state while the messages carry no key flags. TearDown
    // releases them after the last pass.
    kn::RecordKeyState(VK_SHIFT, forced);
    kn::RecordKeyState(VK_CONTROL, forced);
    Press(Connector(poly, 1));
    Move(Middle());
    Move(Connector(m_b, 0));
    EXPECT_EQ(m_wnd->m_bLinkValid, forced);
    EXPECT_EQ(m_wnd->m_targetHighlight.IsActive(), forced);
    Release(Connector(m_b, 0));
    EXPECT_EQ(Links(m_b), forced ? 1 : 0);
    EXPECT_EQ(UndoDepth(), forced ? 1u : 0u);
  }
}

TEST_F(EditorLinksTest, PickedUpLinkIsDeletedOverEmptySpaceAndKeptOnItsInput) {
  Link();
  // Press and release fall on the same point: the link end is lifted and put back.
  Drag(Connector(m_b, 0), Connector(m_b, 0));
  EXPECT_EQ(Links(m_b), 1) << "released on the same input";
  Drag(Connector(m_b, 0), Grid(60, 30));
  EXPECT_EQ(Links(m_b), 0);
  Undo();
  EXPECT_EQ(Links(m_b), 1);
  // Moved to another input: a's own input.
  Drag(Connector(m_b, 0), Connector(m_a, 0));
  // The link changes inputs, so one count falls as the other rises; it now runs from a's output to
  // a's own input.
  EXPECT_EQ(Links(m_b), 0);
  EXPECT_EQ(Links(m_a), 1);
}

TEST_F(EditorLinksTest, HoverMarksTheLinkAndCtrlClickDeletesIt) {
  Link();
  Move(Middle(), 0);
  EXPECT_TRUE(m_wnd->m_bLinkHover);
  Move(CPoint(Middle().x + 1, Middle().y), 0);
  EXPECT_TRUE(m_wnd->m_bLinkHover) << "the same link stays hovered";
  Move(Grid(60, 30), 0);
  EXPECT_FALSE(m_wnd->m_bLinkHover);

  // The pointer had left the link, so it has to be hovered again before the click.
  Move(Middle(), 0);
  Press(Middle(), MK_CONTROL);
  Release(Middle(), MK_CONTROL);
  EXPECT_EQ(Links(m_b), 0);
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(Links(m_b), 1);
}

TEST_F(EditorLinksTest, DraggingALinkAddsABendPointAsOneUndoStep) {
  const CLinkHandle link = Link();
  // 40 pixels down are 5 grid units at zoom 8.
  const CPoint to(Middle().x, Middle().y + 40);
  // Drag() passes through a half-way point, and still one bend point and one step must result.
  Drag(Middle(), to);
  EXPECT_FALSE(m_wnd->m_bBendDrag);
  ASSERT_EQ(link.GetBendPoints(8).size(), 1u);
  // With zoom 8 and the view origin at 0, bend coordinates equal client pixels.
  EXPECT_EQ(link.GetBendPoints(8)[0].Y, static_cast<float>(to.y));
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_FALSE(link.HasBendPoints());

  // Shift + click straightens a bent link.
  m_wnd->m_undoStack.ClearRedo();
  Drag(Middle(), to);
  ASSERT_TRUE(link.HasBendPoints());
  // The bent link now passes through this point, so the move hovers it there for the Shift click.
  Move(to, 0);
  Press(to, MK_SHIFT);
  Release(to, MK_SHIFT);
  EXPECT_FALSE(link.HasBendPoints());
  // The second drag and the straightening; the first drag's step was undone above.
  EXPECT_EQ(UndoDepth(), 2u);
}

TEST_F(EditorLinksTest, LinkCommandsAddAndDeleteBendPointsAndDeleteTheLink) {
  const CLinkHandle link = Link();
  Move(Middle(), 0);
  ASSERT_TRUE(m_wnd->m_bLinkHover);
  Command(kDeleteBend);
  Command(kStraighten);
  EXPECT_EQ(UndoDepth(), 0u) << "no bend point to delete or straighten";
  Command(kAddBend);
  ASSERT_EQ(link.GetBendPoints(8).size(), 1u);
  EXPECT_EQ(UndoDepth(), 1u);
  const PointF bend = link.GetBendPoints(8)[0];
  // One pixel beside the bend point, so the command has to find it within some distance and not by
  // an exact match.
  Move(CPoint(static_cast<int>(bend.X) + 1, static_cast<int>(bend.Y)), 0);
  Command(kDeleteBend);
  EXPECT_FALSE(link.HasBendPoints());
  EXPECT_EQ(UndoDepth(), 2u);
  // The pointer has not moved: the straightened link still counts as the hovered one.
  Command(kDeleteLink);
  EXPECT_EQ(Links(m_b), 0);
  EXPECT_EQ(UndoDepth(), 3u);
}

TEST_F(EditorLinksTest, FrozenLinkExplainsItselfInATipAtThePointer) {
  const CLinkHandle link = Link();
  link.Link()->SetLoopFlag(true);
  Move(Middle(), 0);
  // A result of 0 means the tip starts with this text; what follows is not compared.
  EXPECT_TRUE(m_wnd->m_tipText.Find("Frozen Link\nLinks shown as dotted red lines") == 0);
  // A square of 6 x 6 pixels centred on the pointer.
  EXPECT_EQ(m_wnd->m_toolTip.m_rcTool, CRect(Middle().x - 3, Middle().y - 3, Middle().x + 3, Middle().y + 3));
  Move(Grid(60, 30), 0);
  EXPECT_TRUE(m_wnd->m_tipText.IsEmpty()) << "hidden when the pointer leaves the link";
  // A link that is not frozen shows no tip.
  link.Link()->SetLoopFlag(false);
  Move(Middle(), 0);
  EXPECT_TRUE(m_wnd->m_tipText.IsEmpty());
}

TEST_F(EditorLinksTest, PanelModeHasNoLinkHoverOrLinkGesture) {
  Link();
  m_wnd->m_bEditable = false;
  Move(Middle(), 0);
  EXPECT_FALSE(m_wnd->m_bLinkHover);
  // Three gestures in turn that would bend, delete and pick up the link in edit mode. The checks
  // after them cover all three.
  Drag(Middle(), CPoint(Middle().x, Middle().y + 40));
  Press(Middle(), MK_CONTROL);
  Release(Middle(), MK_CONTROL);
  Drag(Connector(m_b, 0), Grid(60, 30));
  EXPECT_EQ(Links(m_b), 1);
  EXPECT_FALSE(m_wnd->m_hoverLink.HasBendPoints());
  EXPECT_EQ(UndoDepth(), 0u);
}

}  // namespace
