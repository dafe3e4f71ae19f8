// The two windows of the "VST plugin" component: the editor window
// (CDlgVstGui), which holds the hosted plug-in's own editor and keeps a
// snapshot of itself for the component's body, and the plug-in choice
// dialog (CDlgVstSelect), which lists the plug-in files of the plug-ins
// folder. Both live on the user-interface thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/draw/gdiplus.h"
#include "platform/ui/controls.h"

class CInstVst2;

class CDlgVstGui : public CDialog {
 public:
  static constexpr UINT kTemplate = 130;

  CDlgVstGui() : CDialog(kTemplate) {}
  ~CDlgVstGui() override;

  // Opens the plug-in's editor inside the window and sizes the window to
  // it, centred on the desktop. Nothing without an owner, a plug-in, an
  // editor, or a native window the editor can embed itself into (on the
  // off-screen platform the window stays empty).
  BOOL OnInitDialog() override;
  // Closing the window (its close box, Escape, Enter) hides it: it lives
  // as long as its component.
  void OnOK() override;
  void OnCancel() override;
  // Lets waiting messages run, then copies the window into m_pSnapshot at
  // its outer size, the client area where it sits inside the frame.
  void TakeSnapshot();

  // User-interface thread only.
  BYTE m_bEditorOpen = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::unique_ptr<Gdiplus::Bitmap> m_pSnapshot;
  CInstVst2* m_pOwner = nullptr;

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  // The plug-in's editor is closed before its window goes.
  void OnDestroy() override;
};

class CDlgVstSelect : public CDialog {
 public:
  static constexpr UINT kTemplate = 173;
  static constexpr UINT kListId = 1043;
  // The line under the list that says how many files are not listed.
  static constexpr UINT kLeftOutId = 1044;

  // Offers the plug-in files of `folder` (ListPluginFiles), and says how
  // many it leaves out.
  explicit CDlgVstSelect(const CString& folder) : CDialog(kTemplate), m_sFolder(folder) {}

  BOOL OnInitDialog() override;
  // The list's selection changed: m_nSel and m_sName follow it.
  void OnSelChange();

  // User-interface thread only.
  CListBox* m_listBox = nullptr;  // the template's list box, while the dialog is open
  int m_nSel = -1;
  CString m_sName;
  CString m_sFolder;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

namespace kn {

// Registers dialog templates 130 and 173.
void RegisterVstDialogTemplates();
// The plug-in files of a folder (regular files ending in ".so", no
// subfolders), sorted by name; empty when the folder cannot be read. A file
// whose name the program's code page cannot hold (characters outside
// Windows-1252, or bytes that are not UTF-8) is left out, as its name
// would not lead back to it; `leftOut` (when given) counts them.
std::vector<CString> ListPluginFiles(const CString& folder, int* leftOut = nullptr);
// Where the editor window goes: its outer rectangle for an editor of
// `width` by `height` pixels, given the window's frame (outer minus client
// size) and the desktop's client size; centred on the desktop.
CRect EditorWindowRect(int width, int height, CSize frame, CSize desktop);

}  // namespace kn
