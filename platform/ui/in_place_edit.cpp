#include "platform/ui/in_place_edit.h"

#include <memory>

namespace {

// The font parameters the in-place edits leave at their defaults: ANSI
// character set, default output and clip precision, default quality,
// default pitch and family.
constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kDefaultPrecision = 0;
constexpr BYTE kDefaultQuality = 0;
constexpr BYTE kDefaultPitchAndFamily = 0;
constexpr int kWeightNormal = 400;
constexpr int kWeightBold = 700;

// The notification code the parent hears when an in-place edit ends.
constexpr UINT kEndEditCode = 1;

}  // namespace

// ---------------------------------------------------------------------------
// CInPlaceEdit

CInPlaceEdit::CInPlaceEdit() = default;

CInPlaceEdit::~CInPlaceEdit() {
  // The window goes without reporting: its owner is going too.
  m_bEnded = true;
  if (m_hWnd) DestroyWindow();
}

int CInPlaceEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  m_bEnded = false;
  MakeFont("Arial", kWeightNormal, false);
  CRect client;
  GetClientRect(&client);
  SetRect(client);
  m_brush.CreateSolidBrush(m_crBack);
  m_hAccel = LoadAccelerators(nullptr, kInPlaceEditAccelerators);
  return 0;
}

void CInPlaceEdit::MakeFont(LPCTSTR faceName, int weight, bool italic) {
  CRect client;
  GetClientRect(&client);
  m_font.DeleteObject();
  m_font.CreateFont(client.Height(), 0, 0, 0, weight, italic ? 1 : 0, 0, 0, kAnsiCharset, kDefaultPrecision,
                    kDefaultPrecision, kDefaultQuality, kDefaultPitchAndFamily, faceName);
  SetFont(&m_font, TRUE);
}

void CInPlaceEdit::SetBackColor(COLORREF colour) {
  m_crBack = colour;
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(colour);
}

void CInPlaceEdit::SetEditFont(LPCTSTR faceName, int style) {
  MakeFont(faceName ? faceName : "Arial", style == 1 ? kWeightBold : kWeightNormal, style == 2);
}

HBRUSH CInPlaceEdit::CtlColor(CDC* dc, UINT /*ctlColor*/) {
  dc->SetTextColor(m_crText);
  dc->SetBkColor(m_crBack);
  return &m_brush;
}

UINT CInPlaceEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return CEdit::PreTranslateMessage(msg);
  // Escape always reaches the window's own key handling: it is delivered
  // here, before any window above could take it as an accelerator.
  if (msg->wParam == VK_ESCAPE) {
    if (msg->hwnd != m_hWnd) return FALSE;
    SendMessage(msg->message, msg->wParam, msg->lParam);
    return TRUE;
  }
  // Other keys meet the accelerator table first; a translated key is consumed.
  return m_hAccel && TranslateAccelerator(m_hWnd, m_hAccel, msg) ? TRUE : FALSE;
}

BOOL CInPlaceEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam) return CEdit::OnCommand(wParam, lParam);
  // A command from the accelerator table: the clipboard ones act on the
  // edit, every other one is ignored.
  switch (LOWORD(wParam)) {
    case ID_EDIT_CUT: SendMessage(WM_CUT); break;
    case ID_EDIT_COPY: SendMessage(WM_COPY); break;
    case ID_EDIT_PASTE: SendMessage(WM_PASTE); break;
    default: break;
  }
  return TRUE;
}

LRESULT CInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // No context menu.
  if (message == WM_CONTEXTMENU) return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}

void CInPlaceEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_RETURN:
      EndEdit(false, false);
      return;
    case VK_TAB:
      EndEdit(true, false);
      return;
    case VK_ESCAPE: {
      // The starting text comes back; the owner hears it as one more change
      // even when the text is already the starting one.
      std::weak_ptr<int> life = LifeToken();
      const bool same = GetWindowTextString() == m_sOriginal;
      SetWindowText(m_sOriginal);
      if (life.expired() || !m_hWnd) return;
      if (same)
        if (CWnd* parent = GetParent())
          parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
      if (life.expired()) return;
      EndEdit(false, false);
      return;
    }
    default:
      CEdit::OnKeyDown(key, repeat, flags);
  }
}

void CInPlaceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == '\t' || ch == '\r' || ch == 0x1B) {
    if (GetCapture() == this) ReleaseCapture();
    return;
  }
  CEdit::OnChar(ch, repeat, flags);
}

void CInPlaceEdit::OnSetFocus(CWnd* oldWnd) {
  std::weak_ptr<int> life = LifeToken();
  CEdit::OnSetFocus(oldWnd);
  if (life.expired() || !m_hWnd) return;
  m_sOriginal = GetWindowTextString();
  SetCapture();
}

void CInPlaceEdit::OnKillFocus(CWnd* newWnd) {
  std::weak_ptr<int> life = LifeToken();
  CEdit::OnKillFocus(newWnd);
  if (life.expired()) return;
  EndEdit(false, false);
}

void CInPlaceEdit::OnLButtonDown(UINT flags, CPoint point) {
  std::weak_ptr<int> life = LifeToken();
  CEdit::OnLButtonDown(flags, point);
  if (life.expired() || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The window holds the capture, so a click anywhere arrives here.
  if (!client.PtInRect(point)) EndEdit(false, true);
}

void CInPlaceEdit::OnLButtonUp(UINT flags, CPoint point) {
  std::weak_ptr<int> life = LifeToken();
  CEdit::OnLButtonUp(flags, point);
  if (life.expired() || !m_hWnd) return;
  SetCapture();
}

BOOL CInPlaceEdit::OnMouseWheel(UINT /*flags*/, short /*delta*/, CPoint /*point*/) { return TRUE; }

void CInPlaceEdit::OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}

BOOL CInPlaceEdit::EndEdit(bool /*byTab*/, bool /*byClickOutside*/) {
  if (!m_hWnd) return FALSE;
  std::weak_ptr<int> life = LifeToken();
  if (!m_bEnded) {
    m_bEnded = true;
    if (CWnd* parent = GetParent()) {
      NMHDR header;
      header.hwndFrom = m_hWnd;
      header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
      header.code = kEndEditCode;
      parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&header));
      if (life.expired()) return FALSE;
    }
  }
  m_font.DeleteObject();
  return DestroyWindow();
}

// ---------------------------------------------------------------------------
// CLabelEdit

int CLabelEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CInPlaceEdit::OnCreate(cs) == -1) return -1;
  m_bNotified = false;
  return 0;
}

BOOL CLabelEdit::EndEdit(bool byTab, bool byClickOutside) {
  if (!m_hWnd) return FALSE;
  const CString text = GetWindowTextString();
  if (m_bNotified) return CInPlaceEdit::EndEdit(false, byClickOutside);
  CWnd* parent = GetParent();
  const HWND parentHandle = parent ? parent->GetSafeHwnd() : nullptr;
  m_bNotified = true;
  const BOOL result = CInPlaceEdit::EndEdit(false, byClickOutside);
  // The owner hears of the end after the window has gone, so that it may
  // open the next rename at once.
  if (parentHandle && CWnd::FromHandle(parentHandle) == parent)
    if (auto* site = dynamic_cast<CLabelEditSite*>(parent)) site->OnLabelEditEnd(text, byTab, byClickOutside);
  return result;
}
