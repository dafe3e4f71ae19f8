// Controls and dialogs: edit controls, push buttons, dialogs built from a
// registered template, the colour and file choosers and the HTML dialog.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/wnd.h"

class QEventLoop;

// A single-line edit, or a multi-line one with ES_MULTILINE. It tells its
// parent of every change (WM_COMMAND EN_CHANGE) and of focus changes
// (EN_SETFOCUS, EN_KILLFOCUS); the parent offers them back to the control
// first (OnChildNotify). WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and WM_UNDO
// act on the text.
class CEdit : public CWnd {
 public:
  CEdit();
  ~CEdit() override;

  // 0..-1 selects everything, -1 removes the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  BOOL Undo();
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void LimitText(int chars = 0);
  int GetLineCount() const;
  // The formatting rectangle inside the client area.
  void SetRect(const CRect& rect);

  // The colour request of the control (the framework's reflected
  // WM_CTLCOLOR): set the text and background colour on dc and answer the
  // background brush, or null for the defaults.
  virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);

 protected:
  QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetTextImpl(const CString& text) override;
  CString GetTextImpl() const override;
  void BeforeQtPaint() override;

 private:
  void Notify(UINT code);
  class QLineEdit* m_line = nullptr;
  class QPlainTextEdit* m_multi = nullptr;
  bool m_settingText = false;
};

constexpr UINT BN_CLICKED = 0;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// A push button, a check box (BS_AUTOCHECKBOX) or a radio button
// (BS_AUTORADIOBUTTON; radio buttons are not exclusive by themselves, their
// dialog unchecks the others of a group): a click sends WM_COMMAND
// BN_CLICKED to the parent.
class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);

 protected:
  QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) override;
  // A push button answers WM_GETDLGCODE as the default one or not.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetTextImpl(const CString& text) override;
};

class CStatic : public CWnd {
 protected:
  QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) override;
  void SetTextImpl(const CString& text) override;
};

constexpr UINT LBN_SELCHANGE = 1;
constexpr int LB_ERR = -1;

// A list box of single-line entries, one selectable at a time. A change of
// the selection by the user sends WM_COMMAND LBN_SELCHANGE to the parent;
// SetCurSel sends nothing.
class CListBox : public CWnd {
 public:
  // The entry's index.
  int AddString(LPCTSTR text);
  void ResetContent();
  int GetCount() const;
  // The selected entry, or LB_ERR.
  int GetCurSel() const;
  // -1 clears the selection; LB_ERR for an index outside the entries.
  int SetCurSel(int index);
  // The text of an entry; empty outside the entries.
  void GetText(int index, CString& text) const;

 protected:
  QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) override;
};

// A progress bar from 0 to its upper end.
class CProgressCtrl : public CWnd {
 public:
  void SetRange32(int lower, int upper);
  int SetPos(int pos);
  int GetPos() const { return m_nPos; }
  int GetUpper() const { return m_nUpper; }

 protected:
  QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* qtParent) override;

 private:
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
};

// ---------------------------------------------------------------------------
// Dialogs.

namespace kn {

// One control of a dialog template; positions and sizes in dialog units.
struct DialogItem {
  enum Kind { Edit, Button, Static, ListBox, Progress };
  Kind kind = Static;
  UINT id = 0;
  CString text;
  DWORD style = 0;
  CRect rect;
};

struct DialogTemplate {
  CString caption;
  CSize size;  // dialog units
  CString fontFace = "Tahoma";
  int pointSize = 8;
  std::vector<DialogItem> items;
};

// The dialog resources of the program.
void RegisterDialogTemplate(UINT id, DialogTemplate tmpl);

}  // namespace kn

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally (the owner is disabled; painting and timers go
  // on) and answers the result given to EndDialog; -1 when the template is
  // missing or creation failed.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Escape asks for Cancel and Return presses the default button, unless
  // the focused control keeps the key (WM_GETDLGCODE with the key).
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnClose() override;
  // Makes the window and its controls from the template.
  BOOL CreateFromTemplate(CWnd* parent);
  // The control made as the default push button, or null.
  CWnd* DefaultButton() const;
  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
  std::vector<std::unique_ptr<CWnd>> m_controls;
  QEventLoop* m_loop = nullptr;
  int m_nModalResult = -1;
  bool m_modal = false;
};

// ---------------------------------------------------------------------------
// Choosers.

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  INT_PTR DoModal();
  COLORREF GetColor() const { return m_color; }

 private:
  COLORREF m_color;
  CWnd* m_parent;
};

struct OPENFILENAME {
  DWORD Flags = 0;
  LPCTSTR lpstrTitle = nullptr;
  LPCTSTR lpstrInitialDir = nullptr;
};

class CFileDialog {
 public:
  // filter: "description|patterns|…||", patterns separated by ';'.
  CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
              CWnd* parent = nullptr);
  INT_PTR DoModal();
  CString GetPathName() const { return m_path; }
  CString GetFileName() const;
  CString GetFileExt() const;
  OPENFILENAME m_ofn;

  // The toolkit's name filters of a filter string.
  static std::vector<CString> ParseFilter(const char* filter);

 private:
  BOOL m_open;
  CString m_defaultExt, m_fileName, m_filter, m_path;
  CWnd* m_parent;
};

// The shell's folder chooser, titled "Please select a folder and press
// 'OK'.": true and the folder's path when the user picked one.
bool BrowseForFolder(CWnd* owner, CString& path);

// A modeless dialog that shows an HTML document in a rich-text browser. It
// loads nothing from the network or from files; a click on a link reports
// the link's target without the leading '#' (OnHtmlClick).
class CDHtmlDialog : public CDialog {
 public:
  explicit CDHtmlDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDHtmlDialog() override;
  // Replaces the whole document.
  void SetHtml(const CString& html);
  CString GetHtml() const;
  virtual void OnHtmlClick(const CString& elementId);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  class QTextBrowser* m_browser = nullptr;
};
