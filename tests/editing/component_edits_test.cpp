// The modifier's component edits behind the actions: moving with the bend
// points of inner links, taking components out and putting them back in
// their order, and making a module of a group with pins for the links
// across its border.
#include "editing/selection_links.h"
#include "modules/module_io.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// Drives the modifier's edits on small graphs of kFloatSub components and checks what they leave
// behind: positions, link points, child indices, link counts and saved bytes. Each test builds
// components with Sub, links them, and passes them to m_modifier as handles made by Handles. The
// order of creation matters, since it fixes the child indices that the checks rely on, and the
// order of the list matters for a delete and its restore.
class ComponentEditsTest : public EditingFixture {
 public:
  CInst* Sub(int x, int y, const char* label = "") {
    return Make(m_design, Types::kFloatSub, x, y, label);
  }
  static std::vector<CInstHandle> Handles(std::initializer_list<CInst*> list) {
    std::vector<CInstHandle> out;
    for (CInst* c : list) out.emplace_back(c);
    return out;
  }
};

TEST_F(ComponentEditsTest, MoveTruncatesAndCarriesInnerBendPoints) {
  CInst* a = Sub(10, 10);
  CInst* b = Sub(20, 10);
  CInst* c = Sub(30, 20);
  CLink* inner = Link(a, 0, b, 0);
  CLink* across = Link(b, 0, c, 0);
  CLinkHandle(inner).SetPoints({PointF(15, 12)}, 1.0f);
  CLinkHandle(across).SetPoints({PointF(25, 15)}, 1.0f);
  m_design->SetZoom(8.0f);
  // The distance is in pixels and is divided by the zoom: 11 / 8 = 1.375 becomes 1, and -3 / 8 =
  // -0.375 becomes 0. Rounding down instead would give -1 and leave y at 9.
  m_modifier.MoveComponents(Handles({a, b}), 11.0f, -3.0f);
  EXPECT_EQ(a->m_x, 11) << "11 pixels at zoom 8: one grid unit";
  EXPECT_EQ(a->m_y, 10) << "-3 pixels: none";
  EXPECT_EQ(inner->m_pPoints->GetX(0), 16);
  EXPECT_EQ(across->m_pPoints->GetX(0), 25) << "a link to a component left behind keeps its points";
  // An empty list must be accepted; with no check after it, the call has just to return.
  m_modifier.MoveComponents({}, 80, 80);
}

TEST_F(ComponentEditsTest, DeleteAndRestoreKeepTheChildOrder) {
  CInst* a = Sub(2, 2, "A");
  CInst* b = Sub(2, 8, "B");
  CInst* c = Sub(2, 14, "C");
  CInst* d = Sub(2, 20, "D");
  Link(a, 0, b, 0);
  Link(b, 0, d, 0);
  Link(c, 0, d, 1);
  const std::vector<BYTE> before = Save();
  const std::vector<CInstHandle> list = Handles({b, d});
  // One of the deleted components is selected, so that the delete has a selection to drop.
  Select({b});
  m_modifier.DeleteComponents(list);
  EXPECT_EQ(b->m_nIndexInParent, 1);
  // The children start as A 0, B 1, C 2, D 3. B leaves first with index 1, which moves D down to 2
  // before it leaves. Putting them back in reverse gives A C D, then A B C D; going forwards, D
  // would land at 2, ahead of C.
  EXPECT_EQ(d->m_nIndexInParent, 2) << "the index it had when it left";
  EXPECT_EQ(m_design->m_pContents->GetChildCount(), 2);
  // Each of the three links has B or D at one end, so none survives.
  EXPECT_EQ(m_design->m_pContents->GetLinkCount(), 0);
  EXPECT_FALSE(m_modifier.HasSelection());
  m_modifier.RestoreComponents(list);
  EXPECT_EQ(m_design->m_pContents->GetChild(1), b);
  EXPECT_EQ(m_design->m_pContents->GetChild(3), d);
  // Equal bytes also cover what the index checks miss, such as the links coming back.
  EXPECT_EQ(Save(), before);
  (void)a;
  (void)c;
}

// A chain A -> B -> C fed from outside and feeding outside becomes one
// module with an "In" and an "Out" pin.
TEST_F(ComponentEditsTest, MakeModuleWiresTheBorderThroughPins) {
  CInst* source = Sub(2, 20, "source");
  CInst* a = Sub(20, 20, "A");
  CInst* b = Sub(30, 20, "B");
  CInst* c = Sub(40, 20, "C");
  CInst* sink = Sub(60, 20, "sink");
  Link(source, 0, a, 0);
  Link(a, 0, b, 0);
  Link(b, 0, c, 0);
  Link(c, 0, sink, 1);
  const CInstHandle made = m_modifier.MakeModule(Handles({a, b, c}));
  ASSERT_TRUE(made.IsModule());
  CInstCustom* m = made.AsModule();
  EXPECT_EQ(made.GetParent(), CInstHandle(m_design));
  EXPECT_EQ(m->GetInputCount(), 1);
  EXPECT_EQ(m->GetOutputCount(), 1);
  int ins = 0, outs = 0, copies = 0;
  for (int i = 0; i < m->m_pContents->GetChildCount(); ++i) {
    const short type = CInstHandle(m->m_pContents->GetChild(i)).GetTypeNumber();
    ins += type == Types::kModuleIn;
    outs += type == Types::kModuleOut;
    copies += type == Types::kFloatSub;
  }
  EXPECT_EQ(ins, 1);
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(m->m_pContents->GetLinkCount(), 4) << "A->B, B->C and the two pin links";
  // Connector numbers count the inputs first: a kFloatSub has two inputs, so its output is 2,
  // while the module with its one input has its output at 1. The result is the link's place among
  // those on that input.
  EXPECT_EQ(CInstHandle(made).FindInputLinkFrom(0, CInstHandle(source), 2), 0);
  EXPECT_EQ(CInstHandle(sink).FindInputLinkFrom(1, made, 1), 1) << "after the link from C, which stays";
  EXPECT_EQ(a->m_nIndexInParent, 1) << "the listed components stay";
}

TEST_F(ComponentEditsTest, EachBorderLinkGetsItsOwnPin) {
  CInst* source = Sub(2, 20);
  CInst* a = Sub(10, 20);
  CInst* b = Sub(10, 30);
  Link(source, 0, a, 0);
  Link(source, 0, b, 1);
  const CInstHandle made = m_modifier.MakeModule(Handles({a, b}));
  ASSERT_TRUE(made.IsModule());
  EXPECT_EQ(made.GetInputCount(), 2) << "one output linked to two inputs: two pins";
  // The group's left edge lies at grid x = 10: the pins stand at x = 1,
  // stacked at y = 4 and 8.
  std::vector<std::pair<int, int>> pins;
  CInstCustom* m = made.AsModule();
  for (int i = 0; i < m->m_pContents->GetChildCount(); ++i) {
    CInst* child = m->m_pContents->GetChild(i);
    if (CInstHandle(child).GetTypeNumber() == Types::kModuleIn) pins.emplace_back(child->m_x, child->m_y);
  }
  // The pins are gathered in child order, so this checks their order as well as their places.
  EXPECT_EQ(pins, (std::vector<std::pair<int, int>>{{1, 4}, {1, 8}}));
  EXPECT_TRUE(m_modifier.MakeModule({}).IsEmpty());
}

}  // namespace
}  // namespace kn::test
