// Sync ids, the search for a synchronised ancestor, the structural
// comparison and the mapping of a component's place into another module.
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

class SyncedPlacesTest : public EditingFixture {
 public:
  // A module holding four components and, at child 1, a module of three.
  CInstCustom* Build(int x, const char* label) {
    // Children are addressed by creation order: 0 is first, 1 is inner, 2 is unlinked and 3 is
    // last. The tests below rely on these indexes, so a component added in between would shift
    // them.
    CInstCustom* m = MakeModule(m_design, x, 2, label);
    CInst* first = Make(m, Types::kFloatSub, 2, 2);
    CInstCustom* inner = MakeModule(m, 10, 2, "inner");
    // Puts components at y 2, 8, 14 and 20, which gives inner the child indexes 0 to 3.
    for (int i = 0; i < 4; ++i) Make(inner, Types::kFloatSub, 2, 2 + 6 * i);
    Make(m, Types::kFloatSub, 2, 12);
    CInst* last = Make(m, Types::kFloatSub, 2, 22);
    Link(first, 0, last, 0);
    return m;
  }
};

TEST_F(SyncedPlacesTest, MapIntoModuleFollowsThePath) {
  CInstCustom* source = Build(2, "S");
  CInstCustom* target = Build(40, "T");
  const CInstHandle s(source), t(target);
  EXPECT_EQ(s.MapIntoModule(s, t), t) << "source itself maps to target";
  auto* inner = static_cast<CInstCustom*>(source->m_pContents->GetChild(1));
  const CInstHandle deep(inner->m_pContents->GetChild(3));
  auto* targetInner = static_cast<CInstCustom*>(target->m_pContents->GetChild(1));
  // The path from the source down is child 1, then child 3; the same two steps taken from the
  // target must end at the matching component.
  EXPECT_EQ(deep.MapIntoModule(s, t), CInstHandle(targetInner->m_pContents->GetChild(3)));
  // Child 3 of child 1: empty where the target's child 1 has only three.
  delete targetInner->m_pContents->GetChild(3);
  // The list entry is taken out by hand after the delete. Indexes 0 to 2 remain, so the last step
  // of the path, 3, has nothing to land on.
  targetInner->m_pContents->m_children.RemoveAt(3);
  EXPECT_TRUE(deep.MapIntoModule(s, t).IsEmpty());
  // Not below the source.
  EXPECT_TRUE(CInstHandle(target->m_pContents->GetChild(0)).MapIntoModule(s, t).IsEmpty());
  // The design is the parent of the source, so no path leads down to it from there.
  EXPECT_TRUE(CInstHandle(m_design).MapIntoModule(s, t).IsEmpty());
}

TEST_F(SyncedPlacesTest, AutomaticPanelPartsMapByPseudoIndex) {
  CInstCustom* source = Build(2, "S");
  CInstCustom* target = Build(40, "T");
  const CInstHandle s(source), t(target);
  ASSERT_TRUE(s.CanToggleAutoGUI());
  s.ToggleAutoGUI();
  const CInstHandle panel = s.GetAutoGUIPanel();
  ASSERT_FALSE(panel.IsEmpty());
  EXPECT_TRUE(panel.MapIntoModule(s, t).IsEmpty()) << "the copy's bundle is off";
  // The target is switched on only now, because the check before it needs a target without the
  // automatic parts.
  t.ToggleAutoGUI();
  EXPECT_EQ(panel.MapIntoModule(s, t), t.GetAutoGUIPanel());
  EXPECT_EQ(s.GetAutoGUIWirelessIn().MapIntoModule(s, t), t.GetAutoGUIWirelessIn());
  EXPECT_TRUE(CInstHandle(m_design).GetAutoGUIPanel().IsEmpty());
}

TEST_F(SyncedPlacesTest, SyncIdsAndTheSyncedAncestor) {
  CInstCustom* a = Build(2, "A");
  CInstCustom* b = Build(40, "B");
  const CInstHandle ha(a), hb(b);
  EXPECT_EQ(ha.GetSyncId(), 0);
  // Both ids are 0 here, and two equal zeros must not count as a match.
  EXPECT_FALSE(ha.IsSameModuleId(hb)) << "no ids";
  ha.EnsureSyncId();
  const short id = ha.GetSyncId();
  EXPECT_GT(id, 0);
  ha.EnsureSyncId();
  EXPECT_EQ(ha.GetSyncId(), id) << "a positive id stays";
  hb.SetSyncId(id);
  EXPECT_TRUE(ha.IsSameModuleId(hb));
  // The count includes the module asked: a and b make 2.
  EXPECT_EQ(ha.CountSyncedCopies(), 2);
  auto* inner = static_cast<CInstCustom*>(a->m_pContents->GetChild(1));
  const CInstHandle deep(inner->m_pContents->GetChild(0));
  // The direct parent, inner, still has id 0, so the search passes over it and goes on up to a.
  EXPECT_EQ(deep.FindSyncedAncestor(), ha);
  // Nested synchronised modules: the inner one.
  auto* innerB = static_cast<CInstCustom*>(b->m_pContents->GetChild(1));
  // An id other than the outer pair's gives deep two synchronised modules above it, and the nearer
  // one must win.
  inner->m_nSyncId = innerB->m_nSyncId = static_cast<short>(id + 1);
  EXPECT_EQ(deep.FindSyncedAncestor(), CInstHandle(inner));
  EXPECT_TRUE(CInstHandle(m_design).FindSyncedAncestor().IsEmpty());
  EXPECT_EQ(CInstHandle(Make(m_design, Types::kFloatSub, 80, 80)).GetSyncId(), 0);
}

TEST_F(SyncedPlacesTest, SameStructureComparesWiring) {
  CInstCustom* a = Build(2, "A");
  CInstCustom* b = Build(40, "B");
  const CInstHandle ha(a), hb(b);
  // Positions, labels and stored values may differ.
  b->m_pContents->GetChild(0)->m_x = 30;
  b->m_pContents->GetChild(2)->m_sLabel = "other";
  EXPECT_TRUE(ha.HasSameStructure(hb));
  // One extra link on one input.
  CLink* extra = Link(a->m_pContents->GetChild(2), 0, a->m_pContents->GetChild(3), 1);
  // a now holds two links and b one.
  EXPECT_FALSE(ha.HasSameStructure(hb));
  // The same counts, wired differently: child 2 -> 3 against child 0 -> 3.
  Link(b->m_pContents->GetChild(0), 0, b->m_pContents->GetChild(3), 1);
  EXPECT_FALSE(ha.HasSameStructure(hb)) << "equal counts, other link ends";
  extra->Detach(true);
  delete extra;
  // Both modules now have child 0 linked to child 3 on inputs 0 and 1, so they match again.
  Link(a->m_pContents->GetChild(0), 0, a->m_pContents->GetChild(3), 1);
  EXPECT_TRUE(ha.HasSameStructure(hb));
  // A module compared with a plain component is a mismatch, not an error.
  EXPECT_FALSE(ha.HasSameStructure(CInstHandle(a->m_pContents->GetChild(0))));
}

}  // namespace
}  // namespace kn::test
