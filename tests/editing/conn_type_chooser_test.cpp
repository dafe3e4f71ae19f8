// The connector-type chooser: its cells, the kind it opens with, its place
// on the screen, its keys and clicks, and its picture.
#include <QImage>

#include "core/conn_kinds.h"
#include "core/statics.h"
#include "platform/ui/wintypes.h"
#include "schematic/conn_type_chooser.h"
#include "tests/editing/editor_window_fixture.h"

namespace kn::test {
namespace {

// Opens the connector-type popup on a connector, drives it with window messages, and checks the
// kind it marks, where it lies, what it paints and what reaches the undo stack. SetUp provides a
// module holding one kModuleIn pin, whose output 0 is the usual target. Open goes through
// ShowConnTypeChooser, while the right-press test lets the window open the popup itself. A popup
// has to be closed by a key or a click before a test ends or opens the next one.
class ConnTypeChooserTest : public EditorWindowFixture {
 public:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    m_inner = MakeModule(m_design, 10, 10, "inner");
    m_pin = Make(m_inner, Types::kModuleIn, 2, 2, "in");
  }
  CConnTypeChooser* Open(int x, int y, CInst* target, int k) {
    return ShowConnTypeChooser(m_wnd.get(), x, y, CInstHandle(target), k);
  }
  // An unknown name gives (-1, -1), which lies outside the popup, so a click there picks no kind
  // and the checks after it fail.
  static CPoint CellCentre(const CConnTypeChooser& c, const char* name) {
    for (const ConnTypeItem& item : c.m_items) {
      if (item.name == name) return CConnTypeChooser::CellRect(item).CenterPoint();
    }
    return CPoint(-1, -1);
  }
  CInstCustom* m_inner = nullptr;
  CInst* m_pin = nullptr;
};

TEST_F(ConnTypeChooserTest, CellsAndTheirPlaces) {
  CConnTypeChooser chooser;
  // Stops the test here on a wrong count, as the indices below reach 29.
  ASSERT_EQ(chooser.m_items.size(), 30u);
  struct Cell {
    int index;
    const char* name;
    int x, y;
  };
  const Cell cells[] = {{0, "Template", 0, 0},   {2, "Boolean", 42, 0},  {3, "Float", 0, 20},
                        {9, "Stream", 0, 65},    {17, "Mono4", 42, 105}, {18, "Midi", 0, 130},
                        {21, "View", 0, 155},    {27, "StringFormat", 0, 195},
                        {29, "PointArray", 42, 195}};
  for (const Cell& c : cells) {
    const ConnTypeItem& item = chooser.m_items[static_cast<size_t>(c.index)];
    EXPECT_EQ(item.name, CString(c.name));
    EXPECT_EQ(item.x, c.x) << c.name;
    EXPECT_EQ(item.y, c.y) << c.name;
  }
  EXPECT_EQ(chooser.GetPopupSize(), CSize(66, 218));
  // The columns touch; between groups and at x = 0 lies no cell.
  EXPECT_EQ(chooser.HitTestCell(CPoint(21, 5)), 0);
  // A cell's hit area starts one pixel right of its x: 21 still belongs to cell 0 and 22 to cell
  // 1, and cell 2, placed at 42, reaches to 63.
  EXPECT_EQ(chooser.HitTestCell(CPoint(22, 5)), 1);
  EXPECT_EQ(chooser.HitTestCell(CPoint(63, 5)), 2);
  EXPECT_EQ(chooser.HitTestCell(CPoint(0, 5)), -1);
  EXPECT_EQ(chooser.HitTestCell(CPoint(10, 63)), -1);
  // Selecting by name has to set both the flag on the item and the stored name.
  chooser.SelectByName("Poly");
  EXPECT_EQ(chooser.m_items[10].selected, 1);
  EXPECT_EQ(chooser.m_sSelected, CString("Poly"));
}

TEST_F(ConnTypeChooserTest, OpensOnTheConnectorsKind) {
  auto selected = [](const CConnTypeChooser* c) {
    for (const ConnTypeItem& item : c->m_items) {
      if (item.selected) return item.name;
    }
    return CString("none");
  };
  CConnTypeChooser* c = Open(100, 100, m_pin, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(selected(c), CString("Template")) << "a template connector, whatever its kind";
  c->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  // Giving the pin a concrete kind ends its template state, so the next popup opens on that kind's
  // cell.
  m_pin->SetOutType(0, kKindStream);
  c = Open(100, 100, m_pin, 0);
  EXPECT_EQ(selected(c), CString("Stream"));
  c->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  m_pin->SetOutType(0, kKindGraph);
  c = Open(100, 100, m_pin, 0);
  EXPECT_EQ(selected(c), CString("none")) << "Graph has no cell";
  c->SendMessage(WM_KEYDOWN, VK_TAB, 0);
  CInst* plain = Make(m_design, Types::kFloatSub, 40, 40);
  // Connector 2 is the component's output, counted after its two inputs.
  c = Open(100, 100, plain, 2);
  EXPECT_EQ(selected(c), CString("Float"));
  // Return confirms nothing: even with "Float" selected it closes the popup as Escape and Tab do,
  // and the undo stack stays empty.
  c->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty()) << "keys close without a change";
}

TEST_F(ConnTypeChooserTest, RightPressOnAPinsConnectorOpensIt) {
  // The flag is global, so its value is kept here and put back at the end for the tests that
  // follow.
  const bool saved = g_bExportedBuild;
  g_bExportedBuild = false;
  m_inner->SetZoom(8.0f);
  m_synth.m_pCurrentModule = m_inner;
  // The zoom passed here must equal the one set on m_inner, or the computed point would miss the
  // connector. The press then goes two pixels left of the centre, converted to window coordinates.
  const PointF c = CInstHandle(m_pin).GetConnectorCentre(0, 8.0f);
  const PointF at = m_wnd->m_modifier.SchematicToScreen(c.X - 2, c.Y);
  const LPARAM point = MAKELPARAM(static_cast<int>(at.X), static_cast<int>(at.Y));
  // The window opens this popup itself and returns no pointer, so the test finds it as the holder
  // of the mouse capture. Without a capture, or with another window holding it, the cast gives
  // null.
  auto open = [] { return dynamic_cast<CConnTypeChooser*>(CWnd::GetCapture()); };
  // Panel mode: nothing opens.
  m_wnd->m_bEditable = false;
  m_wnd->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, point);
  EXPECT_EQ(open(), nullptr);
  m_wnd->m_bEditable = true;
  m_wnd->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, point);
  CConnTypeChooser* chooser = open();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->m_target, CInstHandle(m_pin));
  EXPECT_EQ(chooser->m_nConnector, 0);
  EXPECT_TRUE(m_wnd->m_modifier.GetSelection().empty()) << "the press selects nothing";
  chooser->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  g_bExportedBuild = saved;
}

TEST_F(ConnTypeChooserTest, KeptOnTheScreen) {
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  // At 66 by 218 the popup would stick out 56 pixels to the right and 118 below, so it has to
  // shift until its edges meet the screen's.
  CConnTypeChooser* c = Open(width - 10, height - 100, m_pin, 0);
  ASSERT_NE(c, nullptr);
  CRect r;
  c->GetWindowRect(&r);
  EXPECT_EQ(r.bottom, height);
  EXPECT_EQ(r.right, width);
  c->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(ConnTypeChooserTest, ClickOnACellRecordsTheKind) {
  CConnTypeChooser* c = Open(50, 50, m_pin, 0);
  ASSERT_NE(c, nullptr);
  // Inside the popup but on no cell: it stays open.
  c->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 63));
  EXPECT_TRUE(m_wnd->m_undoStack.m_undo.empty());
  const CPoint at = CellCentre(*c, "Int");
  // The popup is still the one opened at the top, as the click between the groups did not close
  // it. This click picks a cell and makes one undo step.
  c->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
  ASSERT_EQ(m_wnd->m_undoStack.m_undo.size(), 1u);
  EXPECT_EQ(m_pin->OutputAt(0)->GetType(), kKindInt);
  // The kind already chosen is recorded again; a click outside records none.
  c = Open(50, 50, m_pin, 0);
  const CPoint same = CellCentre(*c, "Int");
  c->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(same.x, same.y));
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 2u);
  c = Open(50, 50, m_pin, 0);
  // x = 200 is in the popup's own coordinates and far past its width of 66.
  c->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(200, 10));
  EXPECT_EQ(m_wnd->m_undoStack.m_undo.size(), 2u);
}

TEST_F(ConnTypeChooserTest, Painting) {
  m_pin->SetOutType(0, kKindFloat);
  CConnTypeChooser* c = Open(50, 50, m_pin, 0);
  ASSERT_NE(c, nullptr);
  const CPoint hover = CellCentre(*c, "Poly");
  // The hover must be set before the repaint, as the picture is read just once.
  c->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(hover.x, hover.y));
  c->Invalidate(FALSE);
  // Paints at once instead of waiting for the message loop, so the surface read next is up to
  // date.
  c->UpdateWindow();
  const QImage image = *c->GetSurface();
  ASSERT_EQ(image.size(), QSize(66, 218));
  // The mask drops the alpha byte, leaving red, green and blue to compare.
  EXPECT_EQ(image.pixel(30, 63) & 0xFFFFFF, 0xCFCFCFu) << "the background between groups";
  EXPECT_EQ(image.pixel(0, 100) & 0xFFFFFF, 0x575757u) << "the border";
  const CRect hoverRect = CConnTypeChooser::CellRect(c->m_items[10]);
  EXPECT_EQ(image.pixel(hoverRect.left, hoverRect.top + 10) & 0xFFFFFF, 0x5087E1u)
      << "the cell under the mouse";
  // The selected cell ("Float", the pin's kind) lies on its own background;
  // the others on the plain one, their glyphs greyed on a white disc.
  const CRect selected = CConnTypeChooser::CellRect(c->m_items[3]);
  const QRgb selectedPlate = image.pixel(selected.left + 1, selected.top + 1);
  // The selected background is checked as clearly bluish, by a margin of 30, not as an exact
  // colour.
  EXPECT_GT(qBlue(selectedPlate), qRed(selectedPlate) + 30);
  const CRect plain = CConnTypeChooser::CellRect(c->m_items[4]);
  const QRgb plainPlate = image.pixel(plain.left + 1, plain.top + 1);
  // Equal red and blue mean a plate without the blue tint of the selected one.
  EXPECT_EQ(qRed(plainPlate), qBlue(plainPlate));
  const QRgb disc = image.pixel(plain.left + 3, plain.top + 10);
  // The three channels must average more than 170, which is light enough for the disc and leaves
  // room for blending at its edge.
  EXPECT_GT(qRed(disc) + qGreen(disc) + qBlue(disc), 3 * 170);
  c->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

}  // namespace
}  // namespace kn::test
