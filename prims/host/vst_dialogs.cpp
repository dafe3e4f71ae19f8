/*
 * Two dialogs for a hosted plug-in: one embeds the plug-in's editor in a native window, the other
 * offers the plug-in files of a folder. The editor window reaches the plug-in through its owner,
 * both when it opens the editor and when it closes it, so owner and plug-in must still be valid
 * when the window is destroyed. m_bEditorOpen carries the state between these two steps and also
 * decides who paints the background. The choice dialog fills its list once on opening and then
 * keeps m_nSel and m_sName in step with the selection.
 */
#include "prims/host/vst_dialogs.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "prims/host/inst_vst2.h"

namespace kn {

void RegisterVstDialogTemplates() {
  DialogTemplate editor;
  editor.caption = "VST Plugin";
  editor.size = CSize(200, 150);
  RegisterDialogTemplate(CDlgVstGui::kTemplate, std::move(editor));

  DialogTemplate select;
  select.caption = "Select a VST plugin";
  select.size = CSize(186, 172);
  select.items = {
      {DialogItem::ListBox, CDlgVstSelect::kListId, "", WS_VSCROLL, CRect(7, 7, 179, 122)},
      {DialogItem::Static, CDlgVstSelect::kLeftOutId, "", 0, CRect(7, 126, 179, 144)},
      {DialogItem::Button, IDOK, "OK", BS_DEFPUSHBUTTON, CRect(75, 150, 125, 164)},
      {DialogItem::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON, CRect(129, 150, 179, 164)},
  };
  RegisterDialogTemplate(CDlgVstSelect::kTemplate, std::move(select));
}

std::vector<CString> ListPluginFiles(const CString& folder, int* leftOut) {
  namespace fs = std::filesystem;
  std::vector<CString> names;
  if (leftOut) *leftOut = 0;
  if (folder.IsEmpty()) return names;
  std::error_code error;
  // Errors go to the error code instead of being thrown: a folder that cannot be opened ends the
  // loop at once, and a failed step keeps the names found so far.
  for (fs::directory_iterator it(Cp1252ToUtf8(folder.GetString()), error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    // Only the last suffix counts, in exact case: "synth.so.1" and "synth.SO" are passed over. An
    // error from the file check is overwritten by the next step, so one bad entry does not end the
    // list.
    if (path.extension() != ".so" || !it->is_regular_file(error)) continue;
    // Offered only where the shown name converts back to the file's own
    // ("Ωmega.so" would show as "?mega.so", which names no file, and two
    // such names could show alike).
    const std::string file = path.filename().string();
    const std::string shown = Utf8ToCp1252(file);
    if (Cp1252ToUtf8(shown) != file) {
      if (leftOut) ++*leftOut;
      continue;
    }
    names.emplace_back(shown);
  }
  // A directory is read in no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

CRect EditorWindowRect(int width, int height, CSize frame, CSize desktop) {
  // An editor of 400 by 300 with a frame of 8 by 30 on a 1920 by 1080 desktop goes to x = 960 -
  // 200 = 760 and y = 540 - 150 = 390, with right 1168 and bottom 720.
  const int x = desktop.cx / 2 - width / 2;
  const int y = desktop.cy / 2 - height / 2;
  return CRect(x, y, x + width + frame.cx, y + height + frame.cy);
}

}  // namespace kn

// ---------------------------------------------------------------------------
// The editor window

CDlgVstGui::~CDlgVstGui() {
  // Done here while the object is still a CDlgVstGui: in the base destructor the OnDestroy
  // override, which closes the editor, would no longer be reached.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CDlgVstGui::OnInitDialog() {
  CDialog::OnInitDialog();
  CVSTPlugin* plugin = m_pOwner ? m_pOwner->m_pPlugin : nullptr;
  if (plugin == nullptr || plugin->m_pEffect == nullptr) return TRUE;
  SetWindowText(plugin->m_sEffectName);
  if ((plugin->m_pEffect->flags & effFlagsHasEditor) == 0) return TRUE;
  // A plug-in's editor is a window of its own toolkit that embeds itself
  // into a native window; where there is none (off-screen), it stays shut.
  const std::uintptr_t native = kn::NativeX11Window(this);
  if (native == 0) return TRUE;
  // Set before the open request, so an erase that arrives during it already leaves the window to
  // the editor.
  m_bEditorOpen = 1;
  plugin->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(native), 0.0f);
  plugin->Dispatch(effEditTop, 0, 0, nullptr, 0.0f);
  // The plug-in points this at a rectangle of its own; if it stays null, the window keeps the
  // template's size.
  ERect* rect = nullptr;
  plugin->Dispatch(effEditGetRect, 0, 0, &rect, 0.0f);
  if (rect == nullptr) return TRUE;
  CRect outer, client;
  GetWindowRect(&outer);
  GetClientRect(&client);
  const CRect desktop = kn::GetDesktopRect();
  // The frame is the outer size minus the client size, so the client area ends up as large as the
  // editor.
  MoveWindow(kn::EditorWindowRect(rect->right - rect->left, rect->bottom - rect->top,
                                  CSize(outer.Width() - client.Width(), outer.Height() - client.Height()),
                                  CSize(desktop.Width(), desktop.Height())),
             TRUE);
  return TRUE;
}

// Hides without ending the dialog, so the editor stays open and the window can be shown again.
void CDlgVstGui::OnOK() { ShowWindow(SW_HIDE); }
void CDlgVstGui::OnCancel() { ShowWindow(SW_HIDE); }

void CDlgVstGui::OnDestroy() {
  CVSTPlugin* plugin = m_pOwner ? m_pOwner->m_pPlugin : nullptr;
  // Sent only for an editor that was opened, and before the base class handles the destruction;
  // clearing the flag afterwards prevents a second close.
  if (m_bEditorOpen && plugin) plugin->Dispatch(effEditClose, 0, 0, nullptr, 0.0f);
  m_bEditorOpen = 0;
  CDialog::OnDestroy();
}

BOOL CDlgVstGui::OnEraseBkgnd(CDC* dc) {
  // The plug-in's editor covers the window.
  if (m_bEditorOpen) return FALSE;
  return CDialog::OnEraseBkgnd(dc);
}

void CDlgVstGui::OnLButtonUp(UINT flags, CPoint point) { CDialog::OnLButtonUp(flags, point); }

void CDlgVstGui::TakeSnapshot() {
  kn::ProcessPendingEvents();
  CRect outer, client;
  GetWindowRect(&outer);
  GetClientRect(&client);
  m_nWidth = outer.Width();
  m_nHeight = outer.Height();
  // Dropped before the size check, so a window without an area leaves no old picture behind.
  m_pSnapshot.reset();
  if (m_nWidth <= 0 || m_nHeight <= 0) return;
  // The client area goes where it sits inside the frame.
  CPoint origin(0, 0);
  // The client corner in screen coordinates; less the outer corner it gives the offset in the
  // picture. With the window at (100, 100) and the client area at (104, 126), that is (4, 26).
  ClientToScreen(&origin);
  // Pending painting is carried out first, so the surface copied below is up to date.
  UpdateWindow();
  QImage picture(m_nWidth, m_nHeight, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  // Without a surface the snapshot is still made, fully transparent.
  if (const QImage* surface = GetSurface()) {
    QPainter painter(&picture);
    painter.drawImage(QPoint(origin.x - outer.left, origin.y - outer.top), *surface,
                      QRect(0, 0, client.Width(), client.Height()));
  }
  m_pSnapshot = std::make_unique<Gdiplus::Bitmap>(picture, Gdiplus::PixelFormat32bppARGB);
}

// ---------------------------------------------------------------------------
// The choice dialog

BOOL CDlgVstSelect::OnInitDialog() {
  CDialog::OnInitDialog();
  // Null when the control is missing or is no list box; the later uses check for it.
  m_listBox = dynamic_cast<CListBox*>(GetDlgItem(kListId));
  int leftOut = 0;
  const std::vector<CString> names = kn::ListPluginFiles(m_sFolder, &leftOut);
  if (m_listBox) {
    for (const CString& name : names) m_listBox->AddString(name);
    m_listBox->SetFocus();
  }
  if (CWnd* line = GetDlgItem(kLeftOutId); line && leftOut > 0) {
    // Reads "1 file whose name cannot" or "3 files whose names cannot".
    line->SetWindowText(FormatString("Not listed: %d file%s whose name%s cannot\nbe shown here (rename to use).",
                                     leftOut, leftOut == 1 ? "" : "s", leftOut == 1 ? "" : "s"));
  }
  // FALSE because the focus has already been set, to the list; TRUE would let the dialog move it
  // to its default control.
  return FALSE;
}

BOOL CDlgVstSelect::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) {
    OnSelChange();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgVstSelect::OnSelChange() {
  if (m_listBox == nullptr) return;
  m_nSel = m_listBox->GetCurSel();
  // Emptied first, so with no selection (-1) the name is empty rather than the previous one.
  m_sName.Empty();
  if (m_nSel >= 0) m_listBox->GetText(m_nSel, m_sName);
}
