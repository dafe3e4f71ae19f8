/*
 * Runs a small popup tip by timers and relayed mouse messages. A movement inside the tool
 * rectangle starts the show delay, the expired delay leads to ShowTip, and ShowTip starts the
 * auto-pop time, which ends in Pop. m_nTimer says which of these two timers runs, while a separate
 * reset timer ends the quick showing. CalcSize and OnPaint both work from m_lines, so SplitLines
 * must run after a change of m_sText and before the tip shows.
 */
#include "schematic/tooltip_ctrl.h"

#include <algorithm>

#include "platform/draw/gdiplus.h"
#include "platform/ui/window_at.h"
#include "canvas/drawing_helpers.h"

namespace {

constexpr const char* kFont = "Tahoma";
constexpr Gdiplus::REAL kFontSize = 10.5f;
constexpr Gdiplus::ARGB kFill = 0xF0FDFDD5;
constexpr Gdiplus::ARGB kBorder = 0xE6202020;
constexpr Gdiplus::ARGB kTextColour = 0xFF202020;
constexpr Gdiplus::REAL kTextLeft = 5.0f;
constexpr Gdiplus::REAL kLineGap = 5.0f;
constexpr Gdiplus::REAL kFirstLineWidth = 600.0f;

}  // namespace

CKNToolTipCtrl::CKNToolTipCtrl() : m_sClassName(AfxRegisterWndClass(0)) {}

CKNToolTipCtrl::~CKNToolTipCtrl() {
  if (m_hWnd) DestroyWindow();
}

bool CKNToolTipCtrl::Create(CWnd* owner) {
  if (owner == nullptr) return false;
  m_pOwner = owner;
  return CreateEx(0, m_sClassName, nullptr, WS_POPUP, 0, 0, 0, 0, owner) != FALSE;
}

void CKNToolTipCtrl::SetVisible(bool visible) {
  if (!visible && m_bActive) {
    // Only the show or auto-pop timer is killed here; a running reset timer goes on, so quick
    // showing still runs out while tips are off.
    if (m_nTimer != 0) KillTimer(m_nTimer);
    m_nTimer = 0;
    if (m_hWnd) ShowWindow(SW_HIDE);
  }
  m_bActive = visible;
}

void CKNToolTipCtrl::RelayEvent(const MSG* msg) {
  if (msg == nullptr) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: OnRelayedMouseMove(); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Pop(); break;
    default: break;
  }
}

void CKNToolTipCtrl::SplitLines() {
  m_lines.clear();
  CString rest = m_sText;
  while (!rest.IsEmpty()) {
    const int br = rest.Find('\n');
    if (br < 0) {
      m_lines.push_back(rest);
      break;
    }
    m_lines.push_back(rest.Left(br));
    rest = rest.Mid(br + 1);
  }
}

void CKNToolTipCtrl::OnRelayedMouseMove() {
  if (m_hWnd == nullptr || m_pOwner == nullptr) return;
  CPoint p;
  GetCursorPos(&p);
  CPoint client = p;
  m_pOwner->ScreenToClient(&client);
  if (!m_rcTool.IsRectEmpty() && m_bActive && m_nTimer != kAutoPopTimer && m_rcTool.PtInRect(client)) {
    m_ptCursor = p;
    // SetTimer with an id in use replaces that timer, so each movement inside the rectangle
    // restarts the delay and the tip waits for the pointer to rest.
    m_nTimer = SetTimer(kShowTimer, static_cast<UINT>(m_bQuickShow ? kQuickDelay : m_nInitialDelay));
  }
  // Windows can send a move message without a real movement, for example when a window appears
  // under the pointer, so only a changed position ends the tip.
  if (p != m_ptCursor && m_nTimer == kAutoPopTimer) Pop();
}

void CKNToolTipCtrl::Pop() {
  if (m_nTimer != 0) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (m_hWnd == nullptr) return;
  ShowWindow(SW_HIDE);
  if (m_nResetTimer != 0) KillTimer(m_nResetTimer);
  m_nResetTimer = SetTimer(kResetTimer, static_cast<UINT>(m_nInitialDelay + 1000));
}

CRect CKNToolTipCtrl::CalcSize() const {
  const bool titled = m_lines.size() >= 2;
  int width = 0;
  Gdiplus::REAL height = 0.0f;
  // Two lines measured 12 high give a height of 2 * (12 + 5) + 4 = 38. The title must be measured
  // in bold because OnPaint draws it so.
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const INT style = i == 0 && titled ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    const Gdiplus::REAL layout = i == 0 ? kFirstLineWidth : static_cast<Gdiplus::REAL>(m_nLineWidth);
    const Gdiplus::RectF box = kn::MeasureTextString(nullptr, m_lines[i], kFont, kFontSize, style, layout);
    width = std::max(width, static_cast<int>(box.Width));
    height += box.Height + kLineGap;
  }
  return CRect(0, 0, width + 12, static_cast<int>(height + 4.0f));
}

void CKNToolTipCtrl::ShowTip() {
  const CRect size = CalcSize();
  const int x = std::min(m_ptCursor.x + 8, GetSystemMetrics(SM_CXFULLSCREEN) - size.Width());
  const int y = m_ptCursor.y + 24;
  if (m_pOwner->m_hWnd != nullptr) {
    NMHDR header;
    header.hwndFrom = m_hWnd;
    header.idFrom = 0;
    header.code = kNotifyShowing;
    m_pOwner->SendMessage(WM_NOTIFY, kNotifyId, reinterpret_cast<LPARAM>(&header));
  }
  SetWindowPos(&wndTopMost, x, y, size.Width(), size.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ShowWindow(SW_SHOWNOACTIVATE);
  Invalidate(FALSE);
  if (m_bQuickShow) {
    if (m_nResetTimer != 0) KillTimer(m_nResetTimer);
    m_nResetTimer = 0;
  } else {
    ++m_nShowCount;
  }
  // Slow tips count 1, 2, 3, so the flag turns on as the third shows, and the fourth is the first
  // to wait kQuickDelay. Quick tips leave the count at 3, which keeps the flag on until the reset
  // timer clears both.
  m_bQuickShow = m_nShowCount >= 3;
  m_nTimer = SetTimer(kAutoPopTimer, static_cast<UINT>(m_nAutoPop));
}

void CKNToolTipCtrl::OnTimer(UINT_PTR id) {
  switch (id) {
    case kShowTimer: {
      // A window timer repeats until it is killed, so this makes the delay fire once. The pointer
      // is looked up again because it may have left the owner without a relayed message.
      KillTimer(kShowTimer);
      m_nTimer = 0;
      CPoint pointer;
      GetCursorPos(&pointer);
      if (m_bActive && m_pOwner != nullptr && kn::WindowFromPoint(pointer) == m_pOwner) ShowTip();
      break;
    }
    case kAutoPopTimer:
      Pop();
      // After a full showing time the rectangle is emptied, so no tip starts until m_rcTool is set
      // again; a Pop from a movement or a button leaves it as it is.
      m_rcTool.SetRectEmpty();
      break;
    case kResetTimer:
      // Once is enough: the next Pop starts it again.
      KillTimer(kResetTimer);
      m_nResetTimer = 0;
      m_bQuickShow = false;
      m_nShowCount = 0;
      break;
    default: break;
  }
  CWnd::OnTimer(id);
}

void CKNToolTipCtrl::OnPaint() {
  CPaintDC dc(this);
  QImage* surface = dc.GetSurface();
  if (surface == nullptr || m_sText.IsEmpty()) return;
  Gdiplus::Graphics g(surface);
  CRect client;
  GetClientRect(&client);
  const auto w = static_cast<Gdiplus::REAL>(client.Width());
  const auto h = static_cast<Gdiplus::REAL>(client.Height());
  Gdiplus::SolidBrush fill{Gdiplus::Color(kFill)};
  g.FillRectangle(&fill, 0.0f, 0.0f, w, h);
  Gdiplus::Pen border(Gdiplus::Color(kBorder), 1.0f);
  g.DrawRectangle(&border, 0.0f, 0.0f, w - 1.0f, h - 1.0f);
  const bool titled = m_lines.size() >= 2;
  Gdiplus::REAL y = 2.0f;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const INT style = i == 0 && titled ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    kn::DrawTextString(&g, m_lines[i], kFont, kFontSize, kTextColour, Gdiplus::StringAlignmentNear,
                       Gdiplus::StringAlignmentNear, Gdiplus::RectF(kTextLeft, y + 2.0f, w - 8.0f, h - 2.0f),
                       style, false);
    y += kn::MeasureTextString(&g, m_lines[i], kFont, kFontSize, Gdiplus::FontStyleRegular, w).Height + kLineGap;
  }
}

void CKNToolTipCtrl::OnDestroy() {
  if (m_nTimer != 0) KillTimer(m_nTimer);
  m_nTimer = 0;
  CWnd::OnDestroy();
}
