// The repaints of a selection drag, which copy a picture of the selection
// overlay to where each move put it: after every move and after the release
// the window shows the pixels of a full repaint with the selection where it
// is, and a partial repaint changes nothing outside its rectangle.
#include <QImage>

#include "tests/schematic/editor_fixture.h"
#include "tests/support/image_difference.h"

namespace {

class LiftedSelectionTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    m_c = static_cast<MouseProbe*>(AddTo(m_root.get(), kProbe, kAx + 4, kAy + 9));
    // Translucent bodies, so that every layer of the overlay shows.
    for (MouseProbe* p : {m_a, m_b, m_c}) {
      p->m_bPaints = true;
      p->m_colour = 0x80C04020;
    }
    m_root->CreateLink(m_a, m_b, 0, 0);  // inside the selection
    m_root->CreateLink(m_a, m_c, 0, 0);  // from the selection to a component left behind
  }
  // What the window shows (its front buffer).
  QImage Shown() const { return m_wnd->m_frontBuffer.GetBitmap()->qimage().copy(); }
  // The picture a full repaint of the window shows for the selection where
  // it is now: the module with the selection left out, then the overlay
  // drawn directly. Painted apart, so the window's own pictures stay.
  QImage Repainted() {
    QImage out(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    out.fill(0);
    Graphics g(&out);
    const RectF client(0, 0, kWidth, kHeight);
    M().DrawSchematic(&g, client, false);
    M().DrawSelectionOverlay(&g, client, true, false, !m_wnd->m_bSelectionDrag);
    return out;
  }
  static int Worst(const QImage& a, const QImage& b) { return kn::test::MaxChannelDifference(a, b); }
  MouseProbe* m_c = nullptr;
};

TEST_F(LiftedSelectionTest, EveryMoveShowsTheFullRepaintsPixels) {
  // At zoom 8 each move is by whole pixels and copies the picture; at 6.5 a
  // move by whole grid units is not, and the overlay is drawn again.
  for (const float zoom : {8.0f, 6.5f}) {
    SCOPED_TRACE(zoom);
    m_root->SetZoom(zoom);
    M().SetSelection({H(m_a), H(m_b)});
    Paint();
    const CPoint from = Body(m_a);
    Press(from);
    ASSERT_TRUE(m_wnd->m_bSelectionDrag);
    const int made = m_wnd->m_liftedSelection.GetPicturesMade();
    const CPoint steps[] = {{13, 5}, {40, 9}, {24, 32}, {-30, 17}, {-30, 17}, {70, -40}};
    for (const CPoint& d : steps) {
      const CPoint to(from.x + d.x, from.y + d.y);
      Move(to);
      // The picture's translucent layers are blended together before they
      // are blended over the module, which rounds differently by a level
      // or two where they overlap.
      EXPECT_LE(Worst(Shown(), Repainted()), 2) << "after the move to " << to.x << "," << to.y;
    }
    const int pictures = m_wnd->m_liftedSelection.GetPicturesMade() - made;
    if (zoom == 8.0f) EXPECT_EQ(pictures, 1) << "one picture, copied on every move";
    else EXPECT_GE(pictures, 3) << "a move by a fraction of a pixel makes the picture again";
    const CPoint last(from.x + 70, from.y - 40);
    Release(last);
    EXPECT_FALSE(m_wnd->m_bSelectionDrag);
    EXPECT_NE(m_a->m_x, kAx) << "the drag moved the selection";
    const QImage released = Shown();
    EXPECT_EQ(Worst(released, Repainted()), 0) << "after the release";
    // Back for the next zoom.
    Undo();
  }
}

TEST_F(LiftedSelectionTest, PictureIsMadeAgainWhenAComponentMovesApart) {
  M().SetSelection({H(m_a), H(m_b)});
  Paint();
  const CPoint from = Body(m_a);
  Press(from);
  Move(CPoint(from.x + 16, from.y));
  // One selected component moves on its own (as an edit elsewhere might):
  // the next move must not copy the old picture of the two.
  const int made = m_wnd->m_liftedSelection.GetPicturesMade();
  H(m_b).MoveBy(0, 2, 8.0f);
  Move(CPoint(from.x + 32, from.y));
  EXPECT_EQ(m_wnd->m_liftedSelection.GetPicturesMade(), made + 1);
  EXPECT_LE(Worst(Shown(), Repainted()), 2);
  Release(CPoint(from.x + 32, from.y));
}

TEST_F(LiftedSelectionTest, PartialRepaintChangesNothingOutsideItsRectangle) {
  // During a gesture a partial repaint copies the background of its
  // rectangle only, and the selection's translucent fill is drawn over the
  // picture again: outside the rectangle it must not add up.
  M().SetSelection({H(m_a), H(m_b)});
  Paint();
  const CPoint from = Body(m_a);
  Press(from);
  Move(CPoint(from.x + 16, from.y + 8));
  const QImage before = Shown();
  m_wnd->RedrawRect(CRect(0, 0, 24, 24));
  EXPECT_EQ(Worst(before, Shown()), 0);
  const RectF a = H(m_a).GetPixelRect(8.0f);
  const CRect half(static_cast<int>(a.X), static_cast<int>(a.Y), static_cast<int>(a.X + a.Width / 2),
                   static_cast<int>(a.GetBottom()));
  m_wnd->RedrawRect(half);
  EXPECT_EQ(Worst(before, Shown()), 0) << "a rectangle through the selection";
  Release(CPoint(from.x + 16, from.y + 8));
}

}  // namespace
