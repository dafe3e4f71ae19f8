/*
 * Pops up a grid of connector types and commits the one the user clicks. ShowConnTypeChooser
 * allocates the popup, marks the connector's present type and captures the mouse, so that clicks
 * outside the popup arrive here too. The constructor has laid out the cells by then, and drawing
 * and hit testing both work from those positions. A click on a cell hands the type to the owner
 * window; a click outside, Tab, Enter or Escape closes without a change. The popup deletes itself
 * in each case, so a pointer to it is good only while it is open.
 */
#include "schematic/conn_type_chooser.h"

#include <algorithm>

#include "core/conn_kinds.h"
#include "core/symbol.h"
#include "platform/ui/mem_dc.h"
#include "canvas/drawing_helpers.h"
#include "schematic/schematic_wnd.h"

namespace {

// The cell backgrounds: a light grey plate for the cells, a blue one with a
// darker rim for the selected cell.
std::unique_ptr<Bitmap> MakeCellBackground(bool selected) {
  auto bitmap = std::make_unique<Bitmap>(CConnTypeChooser::kCellWidth,
                                         CConnTypeChooser::kCellHeight, PixelFormat32bppPARGB);
  Graphics g(bitmap.get());
  const RectF r(0, 0, CConnTypeChooser::kCellWidth, CConnTypeChooser::kCellHeight);
  LinearGradientBrush fill(r, selected ? Color(255, 170, 200, 245) : Color(255, 236, 236, 236),
                           selected ? Color(255, 110, 150, 225) : Color(255, 206, 206, 206),
                           LinearGradientModeVertical);
  g.FillRectangle(&fill, r);
  Pen rim(selected ? Color(255, 60, 100, 190) : Color(255, 190, 190, 190), 1.0f);
  g.DrawRectangle(&rim, 0.0f, 0.0f, r.Width - 1, r.Height - 1);
  return bitmap;
}

// The kinds of the cells in list order; a group break before "Stream",
// "Midi" and "View".
constexpr const char* kCellNames[] = {
    "Template", "Trigger", "Boolean", "Float", "Int", "String", "FloatArray", "IntArray",
    "StringArray", "Stream", "Poly", "Mono", "StreamBoolean", "PolyBoolean", "MonoBoolean", "Mem",
    "MemArray", "Mono4", "Midi", "Preset", "Bus", "View", "Area", "Mouse", "Colour", "Pen", "Font",
    "StringFormat", "Bitmap", "PointArray"};

bool StartsGroup(const char* name) {
  const CString n(name);
  return n == "Stream" || n == "Midi" || n == "View";
}

}  // namespace

CConnTypeChooser::CConnTypeChooser()
    : m_pBitmapNormal(MakeCellBackground(false)), m_pBitmapSelected(MakeCellBackground(true)) {
  m_rcHover = CRect();
  for (const char* name : kCellNames) {
    if (StartsGroup(name)) AddGroupBreak();
    AddItem(name);
  }
}

CConnTypeChooser::~CConnTypeChooser() = default;

// Fills rows of three at x 0, 21 and 42, then wraps to x 0, 20 further down.
void CConnTypeChooser::AddItem(const char* name) {
  m_items.push_back({CString(name), 0, m_nNextX, m_nNextY});
  if (m_nNextX < 42) {
    m_nNextX += 21;
  } else {
    m_nNextX = 0;
    m_nNextY += 20;
  }
}

// After a full row the position has already wrapped, so a gap of 5 is enough; a part-filled row
// needs 20 more to get past it. Starting from 0, 0, the nine cells before "Stream" end with y at
// 60, and the break puts "Stream" at 65.
void CConnTypeChooser::AddGroupBreak() {
  if (m_nNextX == 0) {
    m_nNextY += 5;
  } else {
    m_nNextY += 25;
    m_nNextX = 0;
  }
}

CSize CConnTypeChooser::GetPopupSize() const {
  int x = 0, y = 0;
  for (const ConnTypeItem& item : m_items) {
    x = std::max(x, item.x);
    y = std::max(y, item.y);
  }
  // The margins make room for the last cell and the border. With the last column at 42 and the
  // last row at 195 the popup is 66 by 218.
  return CSize(x + 24, y + 23);
}

// An unknown name leaves no cell marked, yet m_sSelected still takes it.
void CConnTypeChooser::SelectByName(const CString& name) {
  for (ConnTypeItem& item : m_items) item.selected = item.name == name ? 1 : 0;
  m_sSelected = name;
}

CRect CConnTypeChooser::CellRect(const ConnTypeItem& item) {
  return CRect(item.x + 1, item.y + 1, item.x + 1 + kCellWidth, item.y + 1 + kCellHeight);
}

// Returns -1 for a point in a gap or on the border; where cells overlap, the earlier one wins.
int CConnTypeChooser::HitTestCell(CPoint point) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (CellRect(m_items[i]).PtInRect(point)) return static_cast<int>(i);
  }
  return -1;
}

// Draws the plate, then the glyph: in full colour for the selected cell, greyed and half
// transparent for the others. Both get a faint coloured copy on top, which gives the grey glyphs a
// hint of their colour.
void CConnTypeChooser::DrawItem(Graphics* g, const ConnTypeItem& item) {
  Bitmap* background = item.selected ? m_pBitmapSelected.get() : m_pBitmapNormal.get();
  const REAL x = static_cast<REAL>(item.x + 1);
  const REAL y = static_cast<REAL>(item.y + 1);
  g->DrawImage(background, x, y);
  const int index = FindConnTypeNameIndex(item.name);
  // A name with index 0 keeps a bare plate.
  if (index == 0) return;
  auto paint = [&](Bitmap& b) {
    Graphics bg(&b);
    kn::CHighQualityScope quality(&bg);
    // The plate goes into the bitmap first so that the glyph's smoothed edges blend with it.
    bg.DrawImage(background, 0.0f, 0.0f);
    DrawConnTypeGlyph(&bg, index, 2, 2, 16, 16);
  };
  Bitmap glyph(kCellWidth, kCellHeight, PixelFormat32bppPARGB);
  paint(glyph);
  if (!item.selected) {
    for (int py = 0; py < kCellHeight; ++py) {
      for (int px = 0; px < kCellWidth; ++px) {
        Color c;
        glyph.GetPixel(px, py, &c);
        // The weights add up to 1, so the result fits a byte; pure red, 255, becomes 76.
        const BYTE grey =
            static_cast<BYTE>(0.59 * c.GetG() + 0.30 * c.GetR() + 0.11 * c.GetB());
        // Alpha 0x82 is 130 of 255, about half, which lets the white disc drawn below shine
        // through.
        glyph.SetPixel(px, py, Color(0x82, grey, grey, grey));
      }
    }
    kn::CHighQualityScope quality(g);
    SolidBrush white(Color(255, 255, 255, 255));
    g->FillEllipse(&white, x + 2, y + 2, 16.0f, 16.0f);
  }
  g->DrawImage(&glyph, x, y);
  // A faint coloured copy over it.
  paint(glyph);
  // Colours pass unchanged and alpha is scaled to 30 %.
  ColorMatrix faint = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.3f, 0},
                        {0, 0, 0, 0, 1}}};
  ImageAttributes attributes;
  attributes.SetColorMatrix(&faint);
  g->DrawImage(&glyph, RectF(x, y, kCellWidth, kCellHeight), 0, 0, kCellWidth, kCellHeight,
               UnitPixel, &attributes);
}

// OnPaint fills the whole client area through a memory bitmap, so erasing first would only add
// flicker.
BOOL CConnTypeChooser::OnEraseBkgnd(CDC*) { return FALSE; }

void CConnTypeChooser::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  QImage* surface = dc.GetSurface();
  if (surface == nullptr) return;
  Graphics g(surface);
  const CPoint origin = dc.GetWindowOrg();
  // Moves the drawing by the buffer's origin, so the code below can use client coordinates.
  g.TranslateTransform(static_cast<REAL>(-origin.x), static_cast<REAL>(-origin.y));
  SolidBrush background{Color(kBackground)};
  g.FillRectangle(&background, 0, 0, client.Width(), client.Height());
  for (size_t i = 0; i < m_items.size(); ++i) {
    DrawItem(&g, m_items[i]);
    // The selected cell lies on top of its right neighbour.
    if (i > 0 && m_items[i - 1].selected) DrawItem(&g, m_items[i - 1]);
  }
  Pen border{Color(kBorder), 1.0f};
  g.DrawRectangle(&border, 0.0f, 0.0f, static_cast<REAL>(client.Width() - 1),
                  static_cast<REAL>(client.Height() - 1));
  if (!m_rcHover.IsRectEmpty()) {
    Pen hover{Color(kHover), 1.0f};
    g.DrawRectangle(&hover, static_cast<REAL>(m_rcHover.left), static_cast<REAL>(m_rcHover.top),
                    static_cast<REAL>(m_rcHover.Width()), static_cast<REAL>(m_rcHover.Height()));
  }
}

void CConnTypeChooser::OnMouseMove(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) {
    const int cell = HitTestCell(point);
    // Over a gap the rectangle is empty, which removes the hover frame.
    const CRect hover = cell < 0 ? CRect() : CellRect(m_items[static_cast<size_t>(cell)]);
    // The redraw is immediate and covers the whole popup, so it is done only when the hovered cell
    // changes.
    if (hover.left != m_rcHover.left || hover.top != m_rcHover.top ||
        hover.right != m_rcHover.right || hover.bottom != m_rcHover.bottom) {
      m_rcHover = hover;
      RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  CWnd::OnMouseMove(flags, point);
}

// The object is gone on return; callers must leave at once without using a member.
void CConnTypeChooser::Close() {
  DestroyWindow();
  delete this;
}

void CConnTypeChooser::OnLButtonDown(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) {
    Close();
    return;
  }
  const int cell = HitTestCell(point);
  if (cell < 0) {
    // A click between cells leaves the popup open.
    CWnd::OnLButtonDown(flags, point);
    return;
  }
  SelectByName(m_items[static_cast<size_t>(cell)].name);
  RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  DestroyWindow();
  // What the commit needs is copied to locals, because the object is deleted before the owner is
  // called. The popup is thus already gone when the commit changes the design and redraws.
  const int kind = ConnTypeFromNameIndex(FindConnTypeNameIndex(m_sSelected));
  CSchematicWnd* owner = m_pOwner;
  const CInstHandle target = m_target;
  const int connector = m_nConnector;
  delete this;
  if (owner) owner->CommitConnectorType(target, connector, kind);
}

void CConnTypeChooser::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) {
    Close();
    return;
  }
  CWnd::OnKeyDown(key, repeat, flags);
}

CConnTypeChooser* ShowConnTypeChooser(CSchematicWnd* window, int screenX, int screenY,
                                      CInstHandle target, int k) {
  auto* chooser = new CConnTypeChooser;
  chooser->m_target = target;
  chooser->m_nConnector = k;
  CString name = GetConnectorTypeName(NameIndexFromConnType(target.GetConnectorType(k)));
  // The template and stream checks override the name found from the type, and template wins if
  // both hold.
  if (target.IsTemplateConnector(k)) {
    name = "Template";
  } else if (target.IsStreamConnector(k)) {
    name = "Stream";
  }
  chooser->SelectByName(name);
  // The class is registered on the first call and its name kept for later ones.
  static const CString windowClass =
      AfxRegisterWndClass(CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW);
  if (windowClass.IsEmpty()) {
    delete chooser;
    return nullptr;
  }
  const CSize size = chooser->GetPopupSize();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int x = screenX;
  int y = screenY;
  // Pushes the popup back inside the bottom and right screen edges: at a screen height of 1080 and
  // a popup height of 218, y is at most 862.
  if (y >= screenHeight - size.cy) y = screenHeight - size.cy;
  if (x >= screenWidth - size.cx) x = screenWidth - size.cx;
  if (!chooser->CreateEx(WS_EX_TOPMOST, windowClass, "", WS_POPUP | WS_VISIBLE,
                         CRect(x, y, x + size.cx, y + size.cy), window, 0)) {
    delete chooser;
    return nullptr;
  }
  // OnKeyDown needs the focus to see the closing keys.
  chooser->SetFocus();
  chooser->m_pOwner = window;
  chooser->SetCapture();
  return chooser;
}
