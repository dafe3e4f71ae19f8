// A component resized by its grip in the editor: the size follows the
// pointer in whole grid units (at least 2 by 2), the release commits one
// ActResizeSelected that undo takes back, a drag that ends at the start
// size commits nothing, a lost capture ends the drag at the last size, and
// panel mode starts no resize.
#include <cmath>

#include "tests/schematic/editor_fixture.h"

namespace {

class ResizeDragTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // A module without a front panel: resizable in width only.
    m_module = AddModule(m_root.get(), 12, 26, "");
    Paint();
  }
  GridRect Size() const {
    GridRect r;
    CInstHandle(m_module).GetRect(&r.x, &r.y, &r.w, &r.h);
    return r;
  }
  // A client pixel inside the grip at the body's bottom-right corner.
  CPoint Grip() const {
    const RectF r = CInstHandle(m_module).GetPixelRect(m_root->GetZoom());
    return CPoint(static_cast<int>(r.GetRight()) - 2, static_cast<int>(r.GetBottom()) - 2);
  }
  CInstCustom* m_module = nullptr;
};

TEST_F(ResizeDragTest, GripDragFollowsThePointerAndIsOneUndoStep) {
  const GridRect start = Size();
  const CPoint grip = Grip();
  ASSERT_TRUE(CInstHandle(m_module).HitTestResizeGrip(grip.x, grip.y, 8.0f));
  Press(grip);
  EXPECT_TRUE(m_wnd->m_bResizeDrag);
  EXPECT_EQ(Sel(), std::vector<CInstHandle>{H(m_module)}) << "the pressed component alone";
  EXPECT_EQ(CWnd::GetCapture(), m_wnd.get());
  // The right edge follows the pointer to the nearest grid unit, so the
  // grip stays under it; one pixel either way changes nothing.
  const float right = CInstHandle(m_module).GetPixelRect(8.0f).GetRight();
  for (int dx = -12; dx <= 40; ++dx) {
    Move(CPoint(grip.x + dx, grip.y));
    const float now = CInstHandle(m_module).GetPixelRect(8.0f).GetRight();
    EXPECT_LE(std::abs(now - (right + static_cast<float>(dx))), 4.0f) << dx;
  }
  Move(CPoint(grip.x - 1, grip.y));
  EXPECT_EQ(Size().w, start.w);
  Move(CPoint(grip.x + 3, grip.y));
  EXPECT_EQ(Size().w, start.w);
  Move(CPoint(grip.x + 5, grip.y));
  EXPECT_EQ(Size().w, start.w + 1);
  EXPECT_EQ(UndoDepth(), 0u) << "nothing committed while dragging";
  Move(CPoint(grip.x + 40, grip.y + 40));
  Release(CPoint(grip.x + 40, grip.y + 40));
  EXPECT_FALSE(m_wnd->m_bResizeDrag);
  EXPECT_EQ(Size().w, start.w + 5);
  EXPECT_EQ(Size().x, start.x) << "the position stays";
  ASSERT_EQ(UndoDepth(), 1u);
  Undo();
  EXPECT_EQ(Size().w, start.w);
  EXPECT_EQ(Size().h, start.h);
}

TEST_F(ResizeDragTest, NoSmallerThanTwoUnitsAndBackToTheStartCommitsNothing) {
  const GridRect start = Size();
  const CPoint grip = Grip();
  Press(grip);
  Move(CPoint(grip.x - 200, grip.y - 200));
  EXPECT_GE(Size().w, 2);
  EXPECT_GE(Size().h, 2);
  Move(grip);
  Release(grip);
  EXPECT_EQ(Size().w, start.w);
  EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(ResizeDragTest, LostCaptureEndsTheDragAtTheLastSize) {
  const GridRect start = Size();
  const CPoint grip = Grip();
  Press(grip);
  Move(CPoint(grip.x + 16, grip.y));
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 500, 0, 50, 50, nullptr, 0));
  other.SetCapture();
  EXPECT_FALSE(m_wnd->m_bResizeDrag);
  EXPECT_EQ(Size().w, start.w + 2);
  EXPECT_EQ(UndoDepth(), 1u);
  ReleaseCapture();
  other.DestroyWindow();
}

TEST_F(ResizeDragTest, PanelModeStartsNoResize) {
  m_wnd->m_bEditable = false;
  const GridRect start = Size();
  const CPoint grip = Grip();
  Press(grip);
  Move(CPoint(grip.x + 40, grip.y));
  Release(CPoint(grip.x + 40, grip.y));
  EXPECT_FALSE(m_wnd->m_bResizeDrag);
  EXPECT_EQ(Size().w, start.w);
  EXPECT_TRUE(Sel().empty());
  EXPECT_EQ(UndoDepth(), 0u);
}

}  // namespace
