/*
 * Shows a splash window on a thread of its own and fills the about box. The CSplash constructor
 * starts the thread, InitInstance checks the command line, and ShowSplash creates a CSplashWnd
 * that closes at its timer or, with kCloseOnInput, at a key or click. Window and thread object
 * each delete themselves, so both must come from new. The about box needs RegisterAboutTemplate,
 * which supplies the template CAboutDlg names by id.
 */
#include "runtime/splash.h"

#include <QPainter>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "runtime/command_line.h"
#include "runtime/exe_doc.h"
#include "runtime/pictures.h"

// ---------------------------------------------------------------------------
// Splash window.

BOOL CSplashWnd::Create(UINT bitmapId, int timeout, WORD flags, const CString& text) {
  m_dib = kn::LoadBitmapResource(bitmapId);
  if (m_dib.isNull()) return FALSE;
  // These are stored before CreateEx because OnCreate runs inside that call and already reads the
  // timeout.
  m_nTimeout = timeout;
  m_wFlags = flags;
  m_sText = text;
  CString cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  return CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, m_dib.width(), m_dib.height(), nullptr);
}

int CSplashWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CenterWindow();
  UpdateWindow();
  SetForegroundWindow();
  // A timeout of -1 starts no timer, so the window stays until something else closes it.
  if (m_nTimeout != -1) SetTimer(1, static_cast<UINT>(m_nTimeout));
  return 0;
}

void CSplashWnd::OnPaint() {
  CPaintDC dc(this);
  QImage* surface = dc.GetSurface();
  if (surface == nullptr) return;
  QPainter p(surface);
  p.drawImage(0, 0, m_dib);
  if (!m_sText.IsEmpty()) {
    QFont font("Tahoma");
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(7, 4, m_dib.width() - 7, 16), Qt::AlignLeft | Qt::AlignTop,
               QString::fromStdString(kn::Cp1252ToUtf8(m_sText.GetString())));
  }
}

void CSplashWnd::OnTimer(UINT_PTR /*id*/) {
  // Without kCloseWithoutMainWnd the timeout is a minimum: once it has passed, the same timer is
  // set again to 100 ms and polls until a main window exists.
  if (!(m_wFlags & CSplash::kCloseWithoutMainWnd) && AfxGetMainWnd() == nullptr) {
    SetTimer(1, 100);
    return;
  }
  SendMessage(WM_CLOSE);
}

void CSplashWnd::PostNcDestroy() {
  if (CWnd* main = AfxGetMainWnd()) main->SetForegroundWindow();
  // Nothing may touch a member after this.
  delete this;
}

// ---------------------------------------------------------------------------
// Splash thread.

CSplash::CSplash(UINT bitmapId, int timeout, WORD flags, const CString& text, CSplash** endMark)
    : m_nBitmapId(bitmapId), m_nTimeout(timeout), m_wFlags(flags), m_sText(text), m_pEndMark(endMark) {
  // The thread starts last, when the members that InitInstance reads are set.
  CreateThread();
}

CSplash::~CSplash() {
  // Clearing the caller's pointer keeps it from dangling, so the variable behind endMark must
  // outlive this object.
  if (m_pEndMark) *m_pEndMark = nullptr;
}

BOOL CSplash::InitInstance() {
  if (!(m_wFlags & kSkipCommandLine)) {
    CCommandLineInfoEx info;
    if (CWinApp* app = AfxGetApp()) app->ParseCommandLine(info);
    // FALSE ends the thread before any window exists.
    if (!info.m_bShowSplash || info.HasOption("nologo")) return FALSE;
  }
  return ShowSplash(m_nBitmapId, m_nTimeout, m_wFlags, m_sText);
}

BOOL CSplash::ShowSplash(UINT bitmapId, int timeout, WORD flags, const CString& text) {
  auto* wnd = new CSplashWnd;
  if (!wnd->Create(bitmapId, timeout, flags, text)) {
    delete wnd;
    return FALSE;
  }
  // Being the thread's main window ties the thread's life to it: when the window goes, the thread
  // ends.
  m_pMainWnd = wnd;
  return TRUE;
}

BOOL CSplash::PreTranslateMessage(MSG* msg) {
  if ((m_wFlags & kCloseOnInput) && m_pMainWnd != nullptr &&
      (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_LBUTTONDOWN ||
       msg->message == WM_RBUTTONDOWN || msg->message == WM_MBUTTONDOWN)) {
    // The close is posted, so the window is not destroyed while this message is still being
    // handled; TRUE then swallows the key or click.
    m_pMainWnd->PostMessage(WM_CLOSE);
    return TRUE;
  }
  return CWinThread::PreTranslateMessage(msg);
}

namespace kn {

void StartDesignSplash() {
  // The thread deletes itself when its window is gone (or at once when it
  // shows none).
  new CSplash(kBitmapSplash, 100, 0, CString());
}

void RegisterAboutTemplate() {
  DialogTemplate t;
  t.caption = "About This Application";
  t.size = CSize(204, 114);
  t.fontFace = "Tahoma";
  t.pointSize = 8;
  DialogItem text;
  text.kind = DialogItem::Edit;
  text.id = kAboutTextId;
  text.style = WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL;
  text.rect = CRect(7, 7, 7 + 188, 7 + 82);
  DialogItem close;
  close.kind = DialogItem::Button;
  close.id = IDOK;
  close.text = "Close";
  close.style = BS_DEFPUSHBUTTON;
  close.rect = CRect(147, 91, 147 + 50, 91 + 16);
  t.items = {text, close};
  RegisterDialogTemplate(kDialogAbout, std::move(t));
}

}  // namespace kn

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(kn::kAboutTextId)) text->SetWindowText(g_sAboutText);
  // The design's caption replaces the one from the template.
  SetWindowText(g_sAboutCaption);
  return TRUE;
}
