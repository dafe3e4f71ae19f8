// The reading order of a module's children and the neighbour searches to the
// right and left, over children with chosen rectangles.
#include "modules/contents_order.h"

#include "tests/modules/module_fixture.h"

namespace {

// A child whose rectangle (zoom 1) and text-edit answer are set by the test.
class BoxInst : public TestInst {
 public:
  using TestInst::TestInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new BoxInst(s, p, sym, x, y);
  }
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override {
    *x = static_cast<int>(m_x * zoom);
    *y = static_cast<int>(m_y * zoom);
    *w = static_cast<int>(m_w * zoom);
    *h = static_cast<int>(m_h * zoom);
  }
  bool HasTextEdit() override { return m_bEdit; }
  int m_w = 4;
  int m_h = 2;
  bool m_bEdit = true;
};

class ContentsOrder : public ModuleFixture {
 protected:
  static constexpr short kBox = 611;
  void SetUp() override {
    ModuleFixture::SetUp();
    MakeSymbol(kBox, {}, {});
    RegisterClass(kBox, &BoxInst::Create);
  }
  BoxInst* Box(int x, int y, int w = 4, int h = 2, bool edit = true) {
    CInst* inst = m_root->CreateInst(&m_synth, m_root.get(), kBox, x, y);
    m_root->m_pContents->AddChild(inst);
    auto* b = static_cast<BoxInst*>(inst);
    b->m_w = w;
    b->m_h = h;
    b->m_bEdit = edit;
    return b;
  }
  std::vector<CInst*> Order(bool editsOnly = false) {
    return kn::BuildOrderedList(m_root->m_pContents, editsOnly);
  }
  CInstCustomContents* Contents() { return m_root->m_pContents; }
};

using List = std::vector<CInst*>;

TEST_F(ContentsOrder, ReadsColumnByColumnTopToBottom) {
  // Two columns; the lower box of the first column lies a little further
  // left, yet follows the upper one (overlap 7 of mean width 8).
  BoxInst* lowLeft = Box(10, 20, 8);
  BoxInst* secondColumnTop = Box(30, 5, 8);
  BoxInst* top = Box(11, 5, 8);
  BoxInst* secondColumnLow = Box(31, 15, 8);
  EXPECT_EQ(Order(), (List{top, lowLeft, secondColumnTop, secondColumnLow}));
}

TEST_F(ContentsOrder, ColumnsNeedMoreThanThreeQuartersOverlap) {
  // Overlap 3 of mean width 4: exactly 0.75, not more, so no column.
  BoxInst* lower = Box(10, 20);
  BoxInst* upper = Box(11, 5);
  EXPECT_EQ(Order(), (List{lower, upper}));
  upper->m_x = 13;  // overlap 1
  EXPECT_EQ(Order(), (List{lower, upper}));
  upper->m_x = 10;  // same column: top first
  EXPECT_EQ(Order(), (List{upper, lower}));
}

TEST_F(ContentsOrder, TextEditsOnlyLeavesOthersOut) {
  BoxInst* a = Box(1, 1);
  Box(10, 1, 4, 2, false);
  BoxInst* c = Box(20, 1);
  EXPECT_EQ(Order(true), (List{a, c}));
  EXPECT_EQ(Order(false).size(), 3u);
}

TEST_F(ContentsOrder, NextAndPreviousWrap) {
  EXPECT_EQ(kn::GetNextInst(Contents(), nullptr, false), nullptr);
  EXPECT_EQ(kn::GetPrevInst(Contents(), nullptr, false), nullptr);
  BoxInst* a = Box(1, 1);
  BoxInst* b = Box(10, 1);
  BoxInst* c = Box(20, 1);
  BoxInst* plain = Box(30, 1, 4, 2, false);
  EXPECT_EQ(kn::GetNextInst(Contents(), a, true), b);
  EXPECT_EQ(kn::GetNextInst(Contents(), c, true), a);
  EXPECT_EQ(kn::GetPrevInst(Contents(), a, true), c);
  EXPECT_EQ(kn::GetPrevInst(Contents(), c, true), b);
  EXPECT_EQ(kn::GetNextInst(Contents(), nullptr, true), a);
  EXPECT_EQ(kn::GetPrevInst(Contents(), nullptr, true), a);
  // A child outside the list.
  EXPECT_EQ(kn::GetNextInst(Contents(), plain, true), nullptr);
  EXPECT_EQ(kn::GetPrevInst(Contents(), plain, true), nullptr);
  EXPECT_EQ(kn::GetNextInst(Contents(), c, false), plain);
}

TEST_F(ContentsOrder, NeighboursToTheRightNearestFirst) {
  BoxInst* from = Box(10, 10);  // right edge 14, rows 10..12
  BoxInst* far = Box(20, 10);
  BoxInst* nearLow = Box(16, 12);   // touches the bottom edge
  BoxInst* nearHigh = Box(16, 8);   // touches the top edge
  BoxInst* adjacent = Box(14, 30);  // below: not touching
  Box(13, 10);                      // starts left of the right edge
  Box(24, 10);                      // 10 away: beyond the distance
  BoxInst* above = Box(16, 5);      // bottom 7: above the top
  (void)adjacent;
  (void)above;
  List out;
  EXPECT_TRUE(kn::FindInstsRight(Contents(), from, out, 10));
  EXPECT_EQ(out, (List{nearHigh, nearLow, far}));
  List none;
  EXPECT_FALSE(kn::FindInstsRight(Contents(), nullptr, none, 10));
  EXPECT_FALSE(kn::FindInstsRight(Contents(), far, none, 0));
}

TEST_F(ContentsOrder, NeighboursToTheLeftGreatestLeftFirst) {
  BoxInst* from = Box(30, 10);   // left edge 30
  BoxInst* near = Box(25, 11);   // right edge 29
  BoxInst* wide = Box(20, 9, 10);  // right edge 30: at the left edge
  BoxInst* far = Box(10, 10);    // right edge 14: 16 away
  BoxInst* nearTop = Box(25, 8);  // same left as near, higher
  List out;
  EXPECT_TRUE(kn::FindInstsLeft(Contents(), from, out, 20));
  EXPECT_EQ(out, (List{nearTop, near, wide, far}));
  out.clear();
  EXPECT_TRUE(kn::FindInstsLeft(Contents(), from, out, 16));  // far is 16 away
  EXPECT_EQ(out, (List{nearTop, near, wide}));
}

}  // namespace
