/*
 * Lets the user pick one string from a comma-separated list through a popup window. ReadList
 * splits the input text and gives the items to both the component and its window; a press in the
 * area runs OpenList, which sets colours, row limit and selection before Open sizes and places the
 * window. While open, the window follows the captured mouse, and Close calls back OnListClosed,
 * which stores the highlighted text and triggers the outputs. The selection is kept as text, not
 * as an index, so it survives a reordered list.
 */
#include "prims/panel/popup_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/connectors.h"
#include "core/helpers.h"
#include "core/inst_ops.h"
#include "core/mouse_msg.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "platform/archive.h"
#include "platform/codepage.h"
#include "platform/draw/gdi.h"
#include "prims/panel/area_text.h"
#include "prims/panel/area_value.h"
#include "prims/panel/colour_values.h"

namespace {

// These numbers are the connector indices; InitAfterLoad passes the literal 5 for kList, so the
// two must stay in step.
enum Input { kView = 0, kArea = 1, kFont = 2, kTextColour = 3, kBackColour = 4, kList = 5,
             kRows = 6, kSet = 7 };
enum Output { kViewOut = 0, kSelectedString = 1, kSelectedIndex = 2 };

constexpr int kDefaultRows = 8;
constexpr int kArrowBox = 8;

// The face and style of a font value.
void FaceOf(Gdiplus::Font* font, CString* face, int* style) {
  // On failure face and style are left alone, so the caller's defaults stand.
  Gdiplus::FontFamily family;
  if (font->GetFamily(&family) != Gdiplus::Ok) return;
  WCHAR name[32] = {};
  family.GetFamilyName(name);
  *face = CString(kn::Utf16ToCp1252(name).c_str());
  *style = font->GetStyle();
}

// A small filled triangle in the 8 x 8 box at (x, y), pointing up or down.
void DrawArrow(QImage& surface, int x, int y, bool up) {
  for (int row = 0; row < 4; ++row) {
    // Each row is 2 * half + 1 pixels wide: 1, 3, 5, 7 from the top when pointing up, the reverse
    // when pointing down.
    const int half = up ? row : 3 - row;
    kn::gdi::FillRect(surface, CRect(x + 3 - half, y + 2 + row, x + 4 + half, y + 3 + row),
                      RGB(0, 0, 0));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The list window.

CKNGuiPopupList::~CKNGuiPopupList() {
  // Destroys the window directly instead of through Close, which would call the owner.
  if (GetSafeHwnd() == nullptr) return;
  if (CWnd::GetCapture() == this) ReleaseCapture();
  m_font.DeleteObject();
  DestroyWindow();
}

void CKNGuiPopupList::SetItems(const CStringArray& items) {
  m_items.clear();
  for (int i = 0; i < items.GetSize(); ++i) m_items.push_back(items[i]);
}

void CKNGuiPopupList::SelectString(const CString& text) {
  // The comparison is exact, including case, and the first of several equal items wins.
  const auto it = std::find_if(m_items.begin(), m_items.end(), [&text](const CString& item) {
    return std::strcmp(item.GetString(), text.GetString()) == 0;
  });
  if (it == m_items.end()) {
    m_nSel = -1;
    return;
  }
  m_nSel = static_cast<int>(it - m_items.begin());
  // This uses the row count of the previous opening; Open works the top row out again once it
  // knows the new count.
  m_nTop = std::max(m_nSel - m_nRows / 2, 0);
  if (m_nTop > ItemCount() - m_nRows) m_nTop = ItemCount() - m_nRows;
}

CString CKNGuiPopupList::GetSelectedText() const {
  // The range check turns -1, or an index past the end, into an empty string.
  return m_nSel >= 0 && m_nSel < ItemCount() ? m_items[static_cast<size_t>(m_nSel)] : CString();
}

void CKNGuiPopupList::ClampTop() {
  // With 20 items and 8 rows the top row stays within 0 to 12; with fewer items than rows it is 0.
  m_nTop = std::max(m_nTop, 0);
  m_nTop = std::min(m_nTop, std::max(ItemCount() - m_nRows, 0));
}

BOOL CKNGuiPopupList::Open(CWnd* parent, CRect rect, const CString& face, int style) {
  if (parent == nullptr) return FALSE;
  parent->ClientToScreen(&rect);
  static const CString windowClass =
      AfxRegisterWndClass(CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  // Created with no size, because width and height depend on the font and items measured below.
  if (GetSafeHwnd() == nullptr &&
      !CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass, "", WS_POPUP, 0, 0, 0, 0, parent)) {
    return FALSE;
  }
  m_font.DeleteObject();
  // The control's height becomes the font height, so the rows match the text they cover. 700 is
  // bold weight, 400 normal.
  m_font.CreateFont(rect.bottom - rect.top, 0, 0, 0, style == 1 ? 700 : 400,
                    static_cast<BYTE>(style == 2), 0, 0, 0, 0, 0, 0, 0, face);
  SetFont(&m_font, FALSE);
  // An empty list gives 0 rows and, further down, an item height of 0, which TrackPointer must
  // check before dividing.
  m_nRows = std::min(m_nMaxRows, ItemCount());

  int width = 0;
  m_nItemHeight = 0;
  for (const CString& item : m_items) {
    const CSize size = kn::gdi::GetTextExtent(*m_font.GetQFont(), item.GetString());
    width = std::max(width, static_cast<int>(size.cx));
    m_nItemHeight = std::max(m_nItemHeight, static_cast<int>(size.cy));
  }
  // Text is drawn 2 pixels in, which leaves 2 on either side. The arrow column is added only when
  // the list can scroll.
  width += 4;
  if (ItemCount() > m_nRows) width += kArrowBox;
  width = std::max(width, static_cast<int>(rect.right - rect.left));

  int offset = 0;
  if (m_nSel < 0) {
    offset = m_nRows / 2;
    ClampTop();  // the list may have shrunk since the last opening
  } else {
    // Centres the selection as far as the ends allow. With 20 items and 8 rows, item 10 gives
    // first 6 and offset 4, while item 18 gives first 12 and offset 6; the window then moves up by
    // offset rows to put that item over the control.
    const int first = std::clamp(m_nSel - m_nRows / 2, 0, std::max(ItemCount() - m_nRows, 0));
    m_nTop = first;
    offset = m_nSel - first;
  }
  MoveWindow(rect.left, rect.top - offset * m_nItemHeight, width, m_nRows * m_nItemHeight + 2);
  // The capture brings in moves and the button release from outside the window too; scrolling and
  // closing depend on it.
  SetCapture();
  ShowWindow(SW_SHOW);
  return TRUE;
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CKNGuiPopupList::OnEraseBkgnd(CDC*) { return FALSE; }

void CKNGuiPopupList::OnPaint() {
  CPaintDC dc(this);
  QImage* surface = dc.GetSurface();
  if (surface == nullptr) return;
  CRect client;
  GetClientRect(&client);
  kn::gdi::FillRect(*surface, client, m_crBack);
  const QFont* font = m_font.GetQFont();
  for (int k = 0; font && k < m_nRows && m_nTop + k < ItemCount(); ++k) {
    const int index = m_nTop + k;
    const bool selected = index == m_nSel;
    const int top = k * m_nItemHeight;
    kn::gdi::FillRect(*surface, CRect(0, top, client.right, top + m_nItemHeight),
                      selected ? m_crSelBack : m_crBack);
    kn::gdi::TextOut(*surface, 2, top, m_items[static_cast<size_t>(index)].GetString(), *font,
                     selected ? m_crSelText : m_crText, true, m_crBack);
  }
  // Row backgrounds span the full width, so the arrows must be drawn after them, and the frame
  // after both.
  if (ItemCount() > m_nRows) {
    if (m_nTop > 0) DrawArrow(*surface, client.right - kArrowBox, client.top, true);
    if (m_nTop < ItemCount() - m_nRows) {
      DrawArrow(*surface, client.right - kArrowBox, client.bottom - kArrowBox, false);
    }
  }
  kn::gdi::FrameRect(*surface, client, kFrameColour);
}

void CKNGuiPopupList::OnMouseMove(UINT, CPoint point) {
  // Screen coordinates let TrackPointer compare the point with the window rectangle even when the
  // pointer is outside.
  ClientToScreen(&point);
  TrackPointer(point);
}

void CKNGuiPopupList::TrackPointer(CPoint p) {
  CRect r;
  GetWindowRect(&r);
  if (r.PtInRect(p)) {
    // Coming back inside stops the scrolling that started when the pointer left.
    if (!m_bInside) KillTimer(kScrollTimer);
    m_bInside = true;
    if (m_nItemHeight != 0) {
      const int i = (p.y - r.top) / m_nItemHeight + m_nTop;
      if (i != m_nSel) {
        m_nSel = i;
        Invalidate(FALSE);
        UpdateWindow();
      }
    }
    return;
  }
  // Nothing is highlighted while the pointer is outside, so a release there selects an empty
  // string.
  if (m_nSel != -1) {
    m_nSel = -1;
    Invalidate(FALSE);
    UpdateWindow();
  }
  // Scrolling needs the pointer within the window's left and right edges; moving off sideways
  // leaves timer and step as they were. The timer starts only on the move that leaves the window,
  // and later moves just change the step.
  if (r.left <= p.x && p.x <= r.right) {
    if (m_bInside) SetTimer(kScrollTimer, kScrollMs);
    // The distance counts from the top edge: 120 pixels above gives -2, while 30 above gives 0,
    // which is replaced by -1 so that the list still moves.
    const int d = (p.y - r.top) / 50;
    if (p.y < r.top) {
      m_nScrollStep = d != 0 ? d : -1;
    } else if (p.y > r.bottom) {
      m_nScrollStep = d;
    }
    m_bInside = false;
  }
}

void CKNGuiPopupList::OnTimer(UINT_PTR id) {
  if (id == kScrollTimer) ScrollStep();
}

void CKNGuiPopupList::ScrollStep() {
  m_nTop += m_nScrollStep;
  // At either end the clamp cancels the step, so the timer may keep ticking without harm to the
  // range.
  ClampTop();
  if (m_nScrollStep != 0 && GetSafeHwnd()) Invalidate(FALSE);
}

void CKNGuiPopupList::OnLButtonUp(UINT, CPoint) { Close(); }

void CKNGuiPopupList::Close() {
  // A second call finds no window and returns, so the owner hears of each opening at most once.
  if (GetSafeHwnd() == nullptr) return;
  KillTimer(kScrollTimer);
  ReleaseCapture();
  m_font.DeleteObject();
  DestroyWindow();
  // The owner is told last, when the window is gone. m_nSel and m_items are untouched by the steps
  // above, so it can still read the selected text.
  if (m_bNotifyOwner && m_pOwner) m_pOwner->OnListClosed();
}

// ---------------------------------------------------------------------------
// The component.

CInstGuiPopupList::~CInstGuiPopupList() { m_list.m_pOwner = nullptr; }

void CInstGuiPopupList::ReadList() {
  CInstInput* list = InputAt(kList);
  const CString text = list ? list->R2L_GetString(NewEventId(), kList, nullptr) : CString();
  m_items.RemoveAll();
  SplitStringList(text, &m_items, ",");
  m_list.SetItems(m_items);
  // A selection still in the list is kept wherever it now stands. Otherwise the first item
  // replaces it, or an empty string when there are no items; no output is triggered either way.
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (std::strcmp(m_items[i].GetString(), m_sSelected.GetString()) == 0) return;
  }
  m_sSelected = m_items.GetSize() > 0 ? m_items[0] : CString();
}

void CInstGuiPopupList::L2R_TriggerId(int, int k) {
  const int input = kn::ConnIndex(k);
  if (input == kList) {
    ReadList();
  } else if (input == kSet) {
    CInstInput* set = InputAt(kSet);
    if (set == nullptr || set->GetLinkCount() == 0) return;
    const int n = set->R2L_GetInt(NewEventId(), kSet);
    // An index outside the list is ignored. A valid one changes the selection without triggering
    // the outputs.
    if (n >= 0 && n < m_items.GetSize()) {
      m_list.m_nSel = n;
      m_sSelected = m_items[n];
    }
  }
}

CString CInstGuiPopupList::R2L_GetString(int, int k, CInstReference*) {
  return kn::ConnIndex(k) == kSelectedString ? m_sSelected : CString();
}

int CInstGuiPopupList::R2L_GetInt(int, int k) {
  if (kn::ConnIndex(k) != kSelectedIndex) return 0;
  // The index is looked up from the text, so in "a,b,a" setting item 2 reads back as 0. A text
  // that is not in the list also gives 0.
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (std::strcmp(m_items[i].GetString(), m_sSelected.GetString()) == 0) return i;
  }
  return 0;
}

bool CInstGuiPopupList::HitArea(float x, float y) {
  return kn::AreaContains(kn::AsAreaValue(ReadArea(NewEventId(), kArea)), x, y);
}

void CInstGuiPopupList::MouseEventStep(int id, CMouseMsg* msg, int k) {
  CSynth* synth = GetSynth();
  // A press during another component's capture goes to the base class, as do all other messages
  // and presses outside the area.
  const bool dragHeld = synth && synth->m_pCaptureOwner != nullptr;
  if (msg->m_nKind == CMouseMsg::LButtonDown && !dragHeld && HitArea(msg->m_fX, msg->m_fY)) {
    msg->m_bHandled = 1;
    OpenList();
    if (CInstInput* view = InputAt(kView)) view->R2L_SetCapture(NewEventId(), nullptr, kView);
    return;
  }
  CInstDrawBase::MouseEventStep(id, msg, k);
}

bool CInstGuiPopupList::MouseQueryStep(int query, int id, float x, float y, int k) {
  return CInstDrawBase::MouseQueryStep(query, id, x, y, k) || HitArea(x, y);
}

void CInstGuiPopupList::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                                 CInstReference* ref, const Gdiplus::RectF* clip) {
  CArea* area = ReadArea(id, kArea);
  if (area == nullptr) return;
  // Works on a copy, so the font and colour reads below cannot change the numbers used for
  // drawing.
  const CAreaValue a = *kn::AsAreaValue(area);
  if (g != nullptr) {
    CInstInput* fontIn = InputAt(kFont);
    CInstInput* colourIn = InputAt(kTextColour);
    kn::DrawAreaText(g, a, x, y, zoom, fontIn ? fontIn->R2L_GetFont(NewEventId(), 1.0f, kFont) : nullptr,
                     colourIn ? colourIn->R2L_GetColor(NewEventId(), kTextColour) : nullptr, m_sSelected);
  }
  // Runs even when g is null; only a missing area stops the pass here.
  DrawBelow(id, g, x, y, zoom, ref, clip);
}

void CInstGuiPopupList::CopyEditState(const CInst* other) {
  if (const auto* list = dynamic_cast<const CInstGuiPopupList*>(other)) m_sSelected = list->m_sSelected;
}

// Only the selected text is stored. The items come from the input again when InitAfterLoad runs
// ReadList, which also checks this text against them.
void CInstGuiPopupList::LoadData(CArchive& ar, short) { ar >> m_sSelected; }

void CInstGuiPopupList::SaveData(CArchive& ar) { ar << m_sSelected; }

void CInstGuiPopupList::OpenList() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  CArea* area = ReadArea(NewEventId(), kArea);
  // A window that is already open is left as it is.
  if (area == nullptr || m_list.GetSafeHwnd() != nullptr) return;
  const CAreaValue a = *kn::AsAreaValue(area);
  float x = a.x, y = a.y, w = a.width, h = a.height;
  CInstInput* view = InputAt(kView);
  // R2L_GetWndArea replaces the four numbers through their pointers.
  if (view == nullptr || !view->R2L_GetWndArea(NewEventId(), &x, &y, &w, &h, kView)) return;
  // The casts cut off fractions: x 10.2, y 20, w 80, h 16 give left 10, top 21, right 91, bottom
  // 35, and so a font height of 14.
  const CRect rect(static_cast<int>(x), static_cast<int>(y + 1.5f), static_cast<int>(x + w + 1.0f),
                   static_cast<int>(y + h - 0.5f));

  CInstInput* fontIn = InputAt(kFont);
  Gdiplus::Font* font = fontIn ? fontIn->R2L_GetFont(NewEventId(), 1.0f, kFont) : nullptr;
  CInstInput* textIn = InputAt(kTextColour);
  const DWORD* text = textIn ? textIn->R2L_GetColor(NewEventId(), kTextColour) : nullptr;
  CInstInput* backIn = InputAt(kBackColour);
  const DWORD* back = backIn ? backIn->R2L_GetColor(NewEventId(), kBackColour) : nullptr;
  CInstInput* rowsIn = InputAt(kRows);
  const bool rowsLinked = rowsIn && rowsIn->GetLinkCount() > 0;
  const int rows = rowsLinked ? rowsIn->R2L_GetInt(NewEventId(), kRows) : kDefaultRows;
  CString face = "Arial";
  int style = 0;
  if (font != nullptr) FaceOf(font, &face, &style);

  m_list.m_crText = text ? kn::panel::ToColorRef(*text) : RGB(0, 0, 0);
  m_list.m_crBack = back ? kn::panel::ToColorRef(*back) : RGB(255, 255, 255);
  // Zero and negative row counts become 1.
  m_list.m_nMaxRows = rows < 2 ? 1 : rows;
  // The selection must be set before Open, which places the window by it. A schematic window that
  // is null or no CWnd makes Open return FALSE.
  m_list.SelectString(m_sSelected);
  m_list.Open(dynamic_cast<CWnd*>(synth->m_pSchematicWnd), rect, face, style);
}

void CInstGuiPopupList::OnListClosed() {
  // Stored before the triggers, because receivers may read the string or index back at once. Both
  // outputs fire even if the selection is the same as before.
  m_sSelected = m_list.GetSelectedText();
  if (CInstOutput* out = OutputAt(kSelectedString)) out->L2R_TriggerId(NewEventId(), kSelectedString);
  if (CInstOutput* out = OutputAt(kSelectedIndex)) out->L2R_TriggerId(NewEventId(), kSelectedIndex);
  if (CSynth* synth = GetSynth()) {
    if (synth->m_pSchematicWnd) synth->m_pSchematicWnd->UpdateNavigator(true);
    synth->InvalidateInst(this, false, 0, 0, 0, 0, false);
  }
}
