// The Popup List Control: the items and the selection, the list window's
// placement, rows and colours, the pointer's highlight and scrolling, the
// close that always triggers both outputs, and its drawing on the panel.
#include "prims/panel/popup_list.h"

#include <memory>

#include "core/mouse_msg.h"
#include "tests/prims/panel/schematic_panel_window.h"
#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kPopupType = 194;
using K = CMouseMsg::Kind;

class PopupListTest : public ValueTest {
 protected:
  // The window is made after the base set-up because it takes the fixture's synth.
  void SetUp() override {
    ValueTest::SetUp();
    m_window = std::make_unique<SchematicPanelWindow>(&m_synth);
  }
  // Takes down in the reverse order of SetUp: the window is still there while the base fixture
  // cleans up.
  void TearDown() override {
    ValueTest::TearDown();
    m_window.reset();
  }

  // A popup list under a root probe whose window area is offset by (1000,
  // 2000) pixels, with the area (2, 3, 40, 16) and the list; sinks on its
  // two value outputs.
  CInstGuiPopupList* PopupList(const char* list) {
    auto* p = Make<CInstGuiPopupList>(kPopupType);
    m_root_probe = Above(p);
    m_area = AreaInto(p, 1, CAreaValue(2.0f, 3.0f, 40.0f, 16.0f));
    m_list = TextInto(p, 5, list);
    // Called after the area and the list are linked, so both inputs can already be read when the
    // component initialises.
    p->InitAfterLoad();
    m_text = Source();
    m_index = Source();
    Link(p, 1, m_text, 0);
    Link(p, 2, m_index, 0);
    // Forgets whatever arrived while linking, so that the tests count triggers from zero.
    m_text->m_triggers.clear();
    m_index->m_triggers.clear();
    return p;
  }
  // Each item is named after its index, so a text also tells the row it came from. Twelve are more
  // than the eight rows shown by default, which leaves room to scroll.
  static CString Twelve() { return "i0,i1,i2,i3,i4,i5,i6,i7,i8,i9,i10,i11"; }
  // A trigger at "Set" with n (one source per component).
  void Select(CInstGuiPopupList* p, int n) {
    // Links a source to input 7 on the first call for a component. Later calls for the same one
    // just change the number and trigger again.
    if (m_setFor != p) {
      m_set = IntInto(p, 7, n);
      m_setFor = p;
    }
    m_set->m_int = n;
    p->L2R_TriggerId(NewId(), 7);
  }
  CMouseMsg Press(float x, float y) { return Mouse(m_root_probe, K::LButtonDown, x, y); }
  // The list window's rectangle on the screen.
  static CRect WindowRect(CInstGuiPopupList* p) {
    CRect r;
    p->m_list.GetWindowRect(&r);
    return r;
  }
  // The control's rectangle on the screen: (1002, 2004)-(1043, 2018) in the
  // panel window.
  CRect ControlRect() const {
    const CPoint tl = m_window->ToScreen(CPoint(1002, 2004));
    // Compared with the area (2, 3)-(42, 19) moved by (1000, 2000), the control is one pixel wider
    // on the right and one pixel shorter at the top and at the bottom.
    return CRect(tl.x, tl.y, tl.x + 41, tl.y + 14);
  }
  // Each close of the list adds two, one for each output.
  size_t Triggers() const { return m_text->m_triggers.size() + m_index->m_triggers.size(); }

  std::unique_ptr<SchematicPanelWindow> m_window;
  ViewProbe* m_root_probe = nullptr;
  ViewProbe* m_area = nullptr;
  ValueSource* m_list = nullptr;
  ValueSource* m_text = nullptr;
  ValueSource* m_index = nullptr;
  ViewProbe* m_set = nullptr;  // the "Set" source of m_setFor
  CInstGuiPopupList* m_setFor = nullptr;
};

TEST_F(PopupListTest, ItemsAndTheSelectionFollowTheListQuietly) {
  auto* p = PopupList("a, b,c");
  ASSERT_EQ(p->m_items.GetSize(), 3);
  // The blank after the comma does not become part of the item.
  EXPECT_EQ(p->m_items[1], "b");
  EXPECT_EQ(p->m_sSelected, "a");
  Select(p, 2);
  EXPECT_EQ(p->R2L_GetString(NewId(), 1, nullptr), "c");
  EXPECT_EQ(p->R2L_GetInt(NewId(), 2), 2);
  EXPECT_EQ(p->m_list.m_nSel, 2);
  // 3 is one past the last index and -1 is below the first. Both leave the selection as it was.
  for (int bad : {3, -1}) {
    Select(p, bad);
    EXPECT_EQ(p->m_sSelected, "c") << bad;
  }
  // A new list without the selection selects its first item.
  m_list->m_text = "x,y,x";
  // The changed text is taken up by this trigger at the list input.
  p->L2R_TriggerId(NewId(), 5);
  EXPECT_EQ(p->m_sSelected, "x");
  EXPECT_EQ(p->R2L_GetInt(NewId(), 2), 0) << "the first of equal items";
  Select(p, 2);
  // The selection is kept as text and the index is looked up from it. Choosing the second "x" at
  // index 2 therefore reads back as 0, the first match.
  EXPECT_EQ(p->R2L_GetInt(NewId(), 2), 0);
  // Neither a new list nor "Set" triggers the outputs; that is left to the closing of the list
  // window.
  EXPECT_EQ(Triggers(), 0u);
  m_list->m_text = "";
  p->L2R_TriggerId(NewId(), 5);
  EXPECT_EQ(p->m_sSelected, "");
  // With no items the selection is empty and the index still reads 0, not -1.
  EXPECT_EQ(p->R2L_GetInt(NewId(), 2), 0);
}

TEST_F(PopupListTest, APressInTheAreaOpensTheListWithTheSelectedRowOverTheControl) {
  auto* p = PopupList(Twelve());
  Select(p, 6);
  ViewProbe* below = Below(p);
  const CMouseMsg msg = Press(10.0f, 5.0f);
  EXPECT_TRUE(msg.m_bHandled);
  EXPECT_TRUE(below->m_mice.empty());
  EXPECT_EQ(m_root_probe->m_nCaptures, 1);
  ASSERT_NE(p->m_list.GetSafeHwnd(), nullptr);
  // The list window holds the mouse capture, so it also gets the pointer's moves and the release
  // outside its rectangle.
  EXPECT_EQ(CWnd::GetCapture(), &p->m_list);
  EXPECT_EQ(p->m_list.m_nRows, 8);
  // The selected item goes to the middle row: 8 rows / 2 = 4, so the first row shown is 6 - 4 = 2.
  // The window moves up by the same four rows, which puts item 6 over the control.
  EXPECT_EQ(p->m_list.m_nTop, 2);
  const int h = p->m_list.m_nItemHeight;
  ASSERT_GT(h, 0);
  const CRect r = WindowRect(p);
  EXPECT_EQ(r.left, ControlRect().left);
  EXPECT_EQ(r.top, ControlRect().top - 4 * h) << "moved up by four rows";
  // Eight rows plus one pixel of frame at the top and one at the bottom.
  EXPECT_EQ(r.Height(), 8 * h + 2);
  // The list is at least as wide as the control; longer items may widen it, so no exact width is
  // expected.
  EXPECT_GE(r.Width(), 41);

  // A quick click closes it with the selection kept, and triggers both.
  p->m_list.OnLButtonUp(0, CPoint(0, 0));
  EXPECT_EQ(p->m_list.GetSafeHwnd(), nullptr);
  EXPECT_EQ(p->m_sSelected, "i6");
  ASSERT_EQ(m_text->m_triggers.size(), 1u);
  ASSERT_EQ(m_index->m_triggers.size(), 1u);
  // The two outputs send separate triggers with ids of their own.
  EXPECT_NE(m_text->m_triggers[0].id, m_index->m_triggers[0].id);
}

TEST_F(PopupListTest, PressesOutsideOrDuringADragPassOn) {
  auto* p = PopupList("a,b");
  ViewProbe* below = Below(p);
  // The area ends at x 2 + 40 = 42, so this press belongs to what lies below.
  Press(50.0f, 5.0f);
  EXPECT_EQ(below->m_mice.size(), 1u);
  // While another component owns the drag, even a press inside the area is passed on.
  m_synth.m_pCaptureOwner = below;
  Press(10.0f, 5.0f);
  m_synth.m_pCaptureOwner = nullptr;
  EXPECT_EQ(below->m_mice.size(), 2u);
  EXPECT_EQ(p->m_list.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(p->L2R_MouseQuery(0, NewId(), 42.0f, 19.0f, 0)) << "edges included";
  EXPECT_FALSE(p->L2R_MouseQuery(0, NewId(), 42.5f, 19.0f, 0));

  // No window area: nothing opens.
  m_root_probe->m_bWndArea = false;
  // The place is inside the area and no drag is under way, so the missing window area alone keeps
  // the list closed.
  Press(10.0f, 5.0f);
  EXPECT_EQ(p->m_list.GetSafeHwnd(), nullptr);
}

TEST_F(PopupListTest, RowsShownFollowTheRowsInputAndTheItemCount) {
  struct Case {
    int rows;  // -1: unlinked
    const char* list;
    int shown;
  };
  // An unlinked input asks for 8 rows. The number is then held between 1 and the item count: 0
  // becomes 1, and 20 with three items becomes 3.
  for (const Case& c : {Case{-1, "a,b,c,d,e,f,g,h,i,j", 8}, Case{0, "a,b,c", 1}, Case{1, "a,b,c", 1},
                        Case{3, "a,b,c,d,e", 3}, Case{-1, "a,b,c", 3}, Case{20, "a,b,c", 3}}) {
    auto* p = PopupList(c.list);
    if (c.rows >= 0) IntInto(p, 6, c.rows);
    Press(10.0f, 5.0f);
    ASSERT_NE(p->m_list.GetSafeHwnd(), nullptr);
    EXPECT_EQ(p->m_list.m_nRows, c.shown) << c.rows << " " << c.list;
    // Closes the list before the next case opens its own, so that two lists do not compete for the
    // mouse capture.
    p->m_list.Close();
  }
}

TEST_F(PopupListTest, ThePointerHighlightsAndAReleaseOffTheListSelectsNothing) {
  auto* p = PopupList(Twelve());
  Select(p, 6);
  Press(10.0f, 5.0f);
  const CRect r = WindowRect(p);
  const int h = p->m_list.m_nItemHeight;
  // The extra pixel steps over the frame, so the point is in row 3. The first row shows item 2,
  // which makes this item 5.
  p->m_list.TrackPointer(CPoint(r.left + 3, r.top + 3 * h + 1));
  EXPECT_EQ(p->m_list.m_nSel, 5);
  p->m_list.TrackPointer(CPoint(r.right + 5, r.top + 3 * h + 1));
  EXPECT_EQ(p->m_list.m_nSel, -1);
  p->m_list.OnLButtonUp(0, CPoint(0, 0));
  // Closing without a highlighted row replaces the old selection by an empty text, whose index
  // reads 0. Both outputs are triggered all the same.
  EXPECT_EQ(p->R2L_GetString(NewId(), 1, nullptr), "");
  EXPECT_EQ(p->R2L_GetInt(NewId(), 2), 0);
  EXPECT_EQ(m_text->m_triggers.size(), 1u);
  EXPECT_EQ(m_index->m_triggers.size(), 1u);

  // Released on a row: its item.
  Press(10.0f, 5.0f);
  // The rectangle is read again because the list may open elsewhere, now that the selection is
  // empty.
  const CRect again = WindowRect(p);
  p->m_list.TrackPointer(CPoint(again.left + 3, again.top + 1));
  p->m_list.OnLButtonUp(0, CPoint(0, 0));
  // The point is in the first row, so the item expected is the one at m_nTop, whichever that is
  // after opening.
  EXPECT_EQ(p->m_sSelected, CString("i") + CString(std::to_string(p->m_list.m_nTop).c_str()));
  EXPECT_EQ(Triggers(), 4u);
}

TEST_F(PopupListTest, HoldingThePointerAboveOrBelowScrollsByItsDistance) {
  auto* p = PopupList(Twelve());
  Select(p, 6);
  Press(10.0f, 5.0f);
  CKNGuiPopupList& list = p->m_list;
  const CRect r = WindowRect(p);
  list.TrackPointer(CPoint(r.left + 2, r.top + 2));
  // The scrolling checks begin with the pointer on the list, as after a real opening press; each
  // move below then takes it off.
  ASSERT_TRUE(list.m_bInside);
  struct Case {
    int dy;  // from the top edge
    int step;
  };
  // The step is the distance divided by 50 with the fraction dropped, but at least one row: -120
  // gives -2, -49 gives 0 and is raised to -1, and -100 gives -2.
  for (const Case& c : {Case{-120, -2}, Case{-10, -1}, Case{-49, -1}, Case{-50, -1}, Case{-100, -2}}) {
    list.TrackPointer(CPoint(r.left + 2, r.top + c.dy));
    EXPECT_EQ(list.m_nScrollStep, c.step) << c.dy;
    EXPECT_FALSE(list.m_bInside);
  }
  list.TrackPointer(CPoint(r.left + 2, r.top - 120));
  // The list opened at row 2, so one step of -2 reaches 0 and the next has nowhere to go.
  list.ScrollStep();
  EXPECT_EQ(list.m_nTop, 0);
  list.ScrollStep();
  EXPECT_EQ(list.m_nTop, 0) << "held at the first item";
  // Below: the distance from the top edge, by 50.
  list.TrackPointer(CPoint(r.left + 2, r.top + 160));
  // 160 / 50 = 3. The point has to lie below the window, whose height is eight rows plus 2, so
  // this holds for rows up to 19 pixels high.
  EXPECT_EQ(list.m_nScrollStep, 3);
  list.ScrollStep();
  EXPECT_EQ(list.m_nTop, 3);
  list.ScrollStep();
  // 3 + 3 would be 6, but the last possible first row is 12 - 8 = 4.
  EXPECT_EQ(list.m_nTop, 4) << "held at count - rows";
  // Beside the list nothing changes the step.
  list.TrackPointer(CPoint(r.right + 10, r.top - 120));
  // The same height above the list would give -2, so the kept 3 shows that the move was ignored.
  EXPECT_EQ(list.m_nScrollStep, 3);
  list.Close();
}

// The first visible row is kept inside the list when the list opens with
// nothing selected after it has shrunk.
TEST_F(PopupListTest, TheTopRowIsClampedWhenNothingIsSelected) {
  auto* p = PopupList("a,b,c");
  // Sets up what a longer list could have left behind: a first row beyond the three items and a
  // selection that is no longer among them.
  p->m_list.m_nTop = 9;
  p->m_sSelected = "gone";
  Press(10.0f, 5.0f);
  EXPECT_EQ(p->m_list.m_nSel, -1);
  // Three items in three rows leave 0 as the one possible first row.
  EXPECT_EQ(p->m_list.m_nTop, 0);
  // The middle row lies over the control.
  EXPECT_EQ(WindowRect(p).top, ControlRect().top - 1 * p->m_list.m_nItemHeight);
  p->m_list.Close();
}

TEST_F(PopupListTest, TheWindowPaintsRowsColoursArrowsAndFrame) {
  auto* p = PopupList(Twelve());
  ColourInto(p, 4, 0xFF00FF00);
  ColourInto(p, 3, 0xFF0000FF);
  Select(p, 6);
  Press(10.0f, 5.0f);
  CKNGuiPopupList& list = p->m_list;
  // Input 4 is the background and input 3 the text. The inputs carry ARGB while the window keeps
  // COLORREF, which has red in its lowest byte, so green and blue must survive the conversion.
  EXPECT_EQ(list.m_crBack, RGB(0, 255, 0));
  EXPECT_EQ(list.m_crText, RGB(0, 0, 255));
  // Makes the window paint at once, so that the surface read next is up to date.
  list.Invalidate(FALSE);
  list.UpdateWindow();
  const QImage image = *list.GetSurface();
  const int h = list.m_nItemHeight;
  const int w = image.width();
  EXPECT_EQ(image.pixel(0, 0), 0xFF696969u) << "the frame";
  // Item 6 is in row 4 because the list starts at item 2. The point is 12 pixels from the right
  // edge, clear of the 8-pixel corners where the arrows are looked for.
  EXPECT_EQ(image.pixel(w - 12, 4 * h + h - 2), 0xFF3269C3u) << "the selected row";
  EXPECT_EQ(image.pixel(w - 12, 2 * h + h - 2), 0xFF00FF00u) << "another row";
  // Tells whether an 8 x 8 square holds a pure black pixel. The frame is grey and the text blue
  // here, so black stands for an arrow.
  auto dark = [&](int x0, int y0) {
    for (int y = y0; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 8; ++x) {
        if (image.pixel(x, y) == 0xFF000000u) return true;
      }
    }
    return false;
  };
  // Rows above and below: both arrows.
  EXPECT_TRUE(dark(w - 8, 0));
  EXPECT_TRUE(dark(w - 8, image.height() - 8));
  list.Close();

  // At the top of the list only the down arrow.
  Select(p, 0);
  Press(10.0f, 5.0f);
  list.Invalidate(FALSE);
  list.UpdateWindow();
  const QImage top = *list.GetSurface();
  // Items 0 to 7 are shown, so nothing lies above them. The scan leaves out the outermost pixels,
  // which belong to the frame.
  bool up = false;
  for (int y = 1; y < 8; ++y) {
    for (int x = top.width() - 8; x < top.width() - 1; ++x) up = up || top.pixel(x, y) == 0xFF000000u;
  }
  EXPECT_FALSE(up);
  list.Close();
}

TEST_F(PopupListTest, ThePanelShowsTheSelectionInTheArea) {
  auto* p = PopupList("alpha,beta");
  ViewProbe* below = Below(p);
  Surface s;
  // At the zoom of 10 used below, this area covers the pixels 10 to 90 across and 10 to 30 down.
  m_area->m_area = CAreaValue(1.0f, 1.0f, 8.0f, 2.0f);
  Draw(m_root_probe, s.g.get(), 10.0f, nullptr);
  EXPECT_EQ(below->m_draws.size(), 1u);
  s.Painted(0, 0);  // ends the drawing
  EXPECT_TRUE(HasDarkPixel(s.image, QRect(10, 10, 80, 20)));
  // Five pixels right of the area the surface is still white, so the text stays within it.
  EXPECT_EQ(s.image.pixel(95, 20), 0xFFFFFFFFu);

  // Without an area nothing is drawn and nothing below is reached.
  m_area->m_bHasArea = false;
  Surface none;
  Draw(m_root_probe, none.g.get(), 10.0f, nullptr);
  EXPECT_EQ(below->m_draws.size(), 1u);
  EXPECT_FALSE(none.Painted(20, 20));
}

TEST_F(PopupListTest, TheSelectionIsStoredAndCopied) {
  auto* p = PopupList("a,b,c");
  Select(p, 1);
  auto* copy = Make<CInstGuiPopupList>(kPopupType);
  Load(copy, Saved(p), 100);
  // The copy has no list linked, so "b" can only come from the stored text, not from an index
  // looked up in a list.
  EXPECT_EQ(copy->m_sSelected, "b");
  auto* other = Make<CInstGuiPopupList>(kPopupType);
  other->CopyEditState(p);
  EXPECT_EQ(other->m_sSelected, "b");
  // A null source is accepted and leaves the selection alone.
  other->CopyEditState(nullptr);
  EXPECT_EQ(other->m_sSelected, "b");
}

TEST_F(PopupListTest, AComponentDeletedWhileItsListIsOpenClosesItQuietly) {
  // A module of its own, so that it can be deleted in the middle of the test together with the
  // popup list and its probe.
  auto side = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0);
  auto* p = MakeIn<CInstGuiPopupList>(side.get(), kPopupType);
  ViewProbe* root = MakeIn<ViewProbe>(side.get(), kProbeType);
  root->m_area = CAreaValue(0.0f, 0.0f, 20.0f, 16.0f);
  root->m_bHasArea = true;
  LinkIn(side.get(), root, 0, p, 0);
  LinkIn(side.get(), root, 1, p, 1);
  Mouse(root, K::LButtonDown, 5.0f, 5.0f);
  ASSERT_NE(p->m_list.GetSafeHwnd(), nullptr);
  // Deletes the component while its list window is open and holds the mouse capture. From here on
  // p and root point to deleted objects, so the check that follows asks the system for the
  // capture.
  side.reset();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

}  // namespace
}  // namespace kn::test
