// The links inside and across a set of components, membership, and copying
// a set with its inner links.
#include "editing/selection_links.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// Builds small sets of components in m_design, links them, and compares the collected links by
// identity and order. A link belongs to the inner list when both its ends are in the set, and to
// the boundary list when just one is. The order is part of what is checked, so the order in which
// a test creates its links matters. The copying test clones a set into another module and compares
// the new link with its source.
class SelectionLinksTest : public EditingFixture {
 public:
  CInstHandle Sub(int x, int y, const char* label = "") {
    return CInstHandle(Make(m_design, Types::kFloatSub, x, y, label));
  }
  static std::vector<CLink*> Links(const std::vector<CLinkHandle>& list) {
    std::vector<CLink*> out;
    for (const CLinkHandle& h : list) out.push_back(h.Link());
    return out;
  }
};

TEST_F(SelectionLinksTest, OneComponent) {
  const CInstHandle a = Sub(2, 2), x = Sub(20, 2);
  CLink* self = Link(a.Inst(), 0, a.Inst(), 1);
  CLink* in = Link(x.Inst(), 0, a.Inst(), 0);
  CLink* out = Link(a.Inst(), 0, x.Inst(), 0);
  EXPECT_EQ(Links(kn::CollectSelectionLinks({a})), std::vector<CLink*>{self});
  EXPECT_EQ(Links(kn::CollectBoundaryLinks({a})), (std::vector<CLink*>{in, out}));
  // Inputs come first, by index, then the links of the outputs: in at input 0, self at input 1,
  // then self and out at output 0.
  EXPECT_EQ(Links(a.CollectLinks(true, true)), (std::vector<CLink*>{in, self, self, out}))
      << "a link between two connectors of one component is listed once per end";
}

TEST_F(SelectionLinksTest, InnerAndCrossingLinks) {
  const CInstHandle a = Sub(2, 2), b = Sub(12, 2), c = Sub(2, 12);
  CLink* ab = Link(a.Inst(), 0, b.Inst(), 0);
  CLink* cb = Link(c.Inst(), 0, b.Inst(), 1);
  EXPECT_EQ(Links(kn::CollectSelectionLinks({a, b})), std::vector<CLink*>{ab});
  EXPECT_EQ(Links(kn::CollectBoundaryLinks({a, b})), std::vector<CLink*>{cb});
  bool startIn = false, endIn = false;
  // The result is true only when both ends are in the set; the two flags tell which end is. Here c
  // starts the link outside and b receives it inside.
  EXPECT_FALSE(kn::GetLinkEndsInSet(CLinkHandle(cb), {a, b}, &startIn, &endIn));
  EXPECT_FALSE(startIn);
  EXPECT_TRUE(endIn);
  EXPECT_EQ(kn::IndexOfComponent(c, {a, b}), -1);
  // With b listed twice, the first index is returned.
  EXPECT_EQ(kn::IndexOfComponent(b, {a, b, b}), 1);
}

// Outgoing links are grouped by the outside component that receives them,
// in order of first appearance, then by its inputs.
TEST_F(SelectionLinksTest, OutgoingLinksGroupedByReceiver) {
  const CInstHandle a = Sub(2, 2), b = Sub(2, 12), x = Sub(20, 2), y = Sub(20, 12);
  CLink* ay = Link(a.Inst(), 0, y.Inst(), 0);
  // Made before bx but listed after it, because within x's group the input index decides.
  CLink* ax = Link(a.Inst(), 0, x.Inst(), 1);
  CLink* bx = Link(b.Inst(), 0, x.Inst(), 0);
  EXPECT_EQ(Links(kn::CollectBoundaryLinks({a, b})), (std::vector<CLink*>{ay, bx, ax}))
      << "y met first; x's input 0 before its input 1";
}

TEST_F(SelectionLinksTest, CopiesKeepLinkPlacesAndBendPoints) {
  const CInstHandle a = Sub(2, 2), b = Sub(12, 2), other = Sub(30, 2);
  // Made first, so that ab gets position 1 among the links of a's output. It leads out of the set
  // and is not copied, yet the copy of ab keeps position 1.
  Link(a.Inst(), 0, other.Inst(), 0);
  CLink* ab = Link(a.Inst(), 0, b.Inst(), 1);
  CLinkHandle(ab).SetPoints({PointF(5, 6), PointF(7, 8)}, 1.0f);
  CInstCustom* target = MakeModule(m_design, 40, 40, "target");
  const std::vector<CInstHandle> copies = kn::CloneComponentsInto({a, b}, CInstHandle(target));
  ASSERT_EQ(copies.size(), 2u);
  ASSERT_EQ(target->m_pContents->GetLinkCount(), 1);
  CLink* copy = target->m_pContents->GetLink(0);
  EXPECT_EQ(copy->m_pStart->m_pOwner, copies[0].Inst());
  EXPECT_EQ(copy->m_pEnd->m_pOwner, copies[1].Inst());
  EXPECT_EQ(copy->m_pEnd->m_inIndex, 1);
  EXPECT_EQ(copy->m_nOutPos, ab->m_nOutPos) << "position 1 among the output's links";
  EXPECT_EQ(copy->m_nInPos, ab->m_nInPos);
  EXPECT_EQ(CLinkHandle(copy).GetBendPoints(1.0f),
            (std::vector<PointF>{PointF(5, 6), PointF(7, 8)}));
  // A copy that cannot be made keeps its place empty; its links are left out.
  const std::vector<CInstHandle> partial =
      kn::CloneComponentsInto({a, CInstHandle(), b}, CInstHandle(target));
  // The result has one place per source, so copies[i] still belongs to source i when one of them
  // is empty.
  ASSERT_EQ(partial.size(), 3u);
  EXPECT_TRUE(partial[1].IsEmpty());
  EXPECT_FALSE(partial[2].IsEmpty());
}

}  // namespace
}  // namespace kn::test
