// The splash window a design can ask for, on a user-interface thread of its
// own, and the about box whose caption and text come from the design.
#pragma once

#include <QImage>

#include "platform/ui/controls.h"
#include "platform/ui/frame.h"

class CSplashWnd : public CWnd {
 public:
  // No window when the bitmap resource does not exist.
  BOOL Create(UINT bitmapId, int timeout, WORD flags, const CString& text);
  WORD GetFlags() const { return m_wFlags; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void PostNcDestroy() override;

 private:
  QImage m_dib;
  int m_nTimeout = 0;
  WORD m_wFlags = 0;
  CString m_sText;
};

// Flags: 1 closes on a key or mouse button, 2 skips the command-line check,
// 4 closes at the timer even while the main window does not exist.
class CSplash : public CWinThread {
 public:
  static constexpr WORD kCloseOnInput = 1;
  static constexpr WORD kSkipCommandLine = 2;
  static constexpr WORD kCloseWithoutMainWnd = 4;

  // Starts the thread. endMark, when given, is cleared when the thread ends.
  CSplash(UINT bitmapId, int timeout, WORD flags, const CString& text, CSplash** endMark = nullptr);
  ~CSplash() override;
  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL ShowSplash(UINT bitmapId, int timeout, WORD flags, const CString& text);

 private:
  UINT m_nBitmapId;
  int m_nTimeout;
  WORD m_wFlags;
  CString m_sText;
  CSplash** m_pEndMark;
};

namespace kn {
// The splash a design asks for: bitmap 195, 100 ms, flags 0, no text.
void StartDesignSplash();
constexpr UINT kDialogAbout = 100;
constexpr UINT kAboutTextId = 1002;
// Registers the about box's template.
void RegisterAboutTemplate();
}  // namespace kn

class CAboutDlg : public CDialog {
 public:
  CAboutDlg() : CDialog(kn::kDialogAbout) {}
  BOOL OnInitDialog() override;
};
