/*
 * Runs the dialogs that collect the export's choices and show its progress. The two export dialogs
 * start from the application settings, let the caller's texts take precedence, and write the
 * settings back in OnOK. Between fields and controls, values move through an Exchange, a table of
 * control ids and field pointers built afresh for each use. The folder field has its own path,
 * TakeFolderCommand and CheckFolderField, which remembers the last good folder.
 * RegisterExportDialogTemplates describes the layouts under the template ids that the dialogs are
 * created with.
 */
#include "app/export_dialogs.h"

#include <sys/stat.h>

#include <QIcon>
#include <QLabel>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <tuple>
#include <utility>
#include <vector>

#include "core/progress.h"
#include "core/synth.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"

namespace {

bool FolderExists(const CString& path) {
  // stat follows symbolic links, so a link to a folder counts as one; an empty path is refused
  // without asking the system.
  struct stat st {};
  return !path.IsEmpty() && ::stat(path.GetString(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const CString& path) {
  struct stat st {};
  return !path.IsEmpty() && ::stat(path.GetString(), &st) == 0 && S_ISREG(st.st_mode);
}

CString Text(const CDialog* dlg, UINT id) {
  CWnd* item = dlg->GetDlgItem(static_cast<int>(id));
  // A missing control reads as empty text, so FromControls would then clear the field bound to it.
  return item ? item->GetWindowTextString() : CString();
}

void SetText(CDialog* dlg, UINT id, const CString& text) {
  if (CWnd* item = dlg->GetDlgItem(static_cast<int>(id))) item->SetWindowText(text);
}

bool Checked(const CDialog* dlg, UINT id) {
  // The cast gives null both for a missing control and for one that is not a button; either reads
  // as not ticked.
  auto* button = dynamic_cast<CButton*>(dlg->GetDlgItem(static_cast<int>(id)));
  return button && button->GetCheck() == BST_CHECKED;
}

void SetChecked(CDialog* dlg, UINT id, bool checked) {
  if (auto* button = dynamic_cast<CButton*>(dlg->GetDlgItem(static_cast<int>(id))))
    button->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

// A radio group of consecutive ids: the index of the ticked one (0 when
// none), and the ticking of one of them.
int RadioIndex(const CDialog* dlg, UINT first, int count) {
  for (int i = 0; i < count; ++i)
    if (Checked(dlg, first + static_cast<UINT>(i))) return i;
  // No ticked button and a ticked first button give the same answer, so a caller cannot tell them
  // apart.
  return 0;
}

void SetRadio(CDialog* dlg, UINT first, int count, int index) {
  // An index outside the group unticks every button. A stored logo of 5 in a group of 3 shows none
  // ticked and is read back as 0.
  for (int i = 0; i < count; ++i) SetChecked(dlg, first + static_cast<UINT>(i), i == index);
}

// A click on a radio button of a group unticks the others.
bool TakeRadioClick(CDialog* dlg, UINT id, UINT first, int count) {
  // The ids of a group must follow one another. For a group of 3 starting at 10, a click on 12
  // ticks index 2, while 13 is left for the next group.
  if (id < first || id >= first + static_cast<UINT>(count)) return false;
  SetRadio(dlg, first, count, static_cast<int>(id - first));
  return true;
}

CString VersionText(int version) { return FormatString("%d", version); }

// A dialog's fields and their controls: texts, check boxes and radio groups
// (first id, count), moved both ways.
struct Exchange {
  // The pointers lead into the dialog's own fields, so an Exchange must not outlive the dialog it
  // was built for.
  std::vector<std::pair<UINT, CString*>> texts;
  std::vector<std::pair<UINT, bool*>> checks;
  std::vector<std::tuple<UINT, int, int*>> radios;

  void ToControls(CDialog* dlg) const {
    for (const auto& [id, value] : texts) SetText(dlg, id, *value);
    for (const auto& [id, value] : checks) SetChecked(dlg, id, *value);
    for (const auto& [first, count, value] : radios) SetRadio(dlg, first, count, *value);
  }
  void FromControls(const CDialog* dlg) const {
    // Every bound field is overwritten, including those the user did not change; a field set in
    // code must reach the controls first or it is lost here.
    for (const auto& [id, value] : texts) *value = Text(dlg, id);
    for (const auto& [id, value] : checks) *value = Checked(dlg, id);
    for (const auto& [first, count, value] : radios) *value = RadioIndex(dlg, first, count);
  }
  // A click on one of the radio buttons unticks the others of its group.
  bool TakeRadioClick(CDialog* dlg, UINT id) const {
    // The member hides the free function of the same name, hence the leading :: on the call.
    for (const auto& [first, count, value] : radios)
      if (::TakeRadioClick(dlg, id, first, count)) return true;
    return false;
  }
};

void HideProgress(CDialog* dlg, UINT id) {
  if (CWnd* bar = dlg->GetDlgItem(static_cast<int>(id))) bar->ShowWindow(SW_HIDE);
}

// The folder field lost the focus: a typed folder that does not exist gives
// way to the folder shown before.
void CheckFolderField(CDialog* dlg, UINT id, CString& shown, CString& field) {
  const CString typed = Text(dlg, id);
  // With "/a" shown and a missing "/b" typed, both the field and the control go back to "/a". The
  // folder shown before is put back without being checked itself, so a stale one from the settings
  // stays.
  if (FolderExists(typed)) {
    shown = typed;
    field = typed;
  } else {
    field = shown;
    SetText(dlg, id, shown);
  }
}

// The commands of the folder field (control 1037) and its browse button
// (1038), alike in both dialogs; true when taken.
constexpr UINT kFolderField = 1037;
constexpr UINT kFolderBrowse = 1038;
bool TakeFolderCommand(CDialog* dlg, UINT id, UINT code, CString& shown, CString& field) {
  if (id == kFolderField && code == EN_KILLFOCUS) {
    CheckFolderField(dlg, kFolderField, shown, field);
    return true;
  }
  if (id == kFolderBrowse && code == BN_CLICKED) {
    CString folder;
    if (BrowseForFolder(dlg, folder)) {
      // Both are set, so a bad folder typed later gives way to the one picked here.
      field = shown = folder;
      SetText(dlg, kFolderField, folder);
    }
    // Taken even when the user cancels the browser, so the click does not go on to the base class.
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Standalone dialog

CEXEDlg::CEXEDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  // Folder, flags and logo are taken at construction, so what the caller assigns before showing
  // the dialog stands. The texts wait until OnInitDialog, which fills only those still empty.
  const CAppSettings* s = GetSettings();
  m_sFolder = s->m_sExeFolder;
  m_bSse = s->m_bSaveSseWithPlugin;
  m_bFullScreen = s->m_bStartExeFullScreen;
  m_bSplash = s->m_bExeLoadingScreen;
  m_nLogo = s->m_nMadeWithLogo;
}

BOOL CEXEDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  HideProgress(this, kProgress);
  const CAppSettings* s = GetSettings();
  if (m_sName.IsEmpty()) m_sName = s->m_sLastExeName;
  // Reached only when neither the caller nor an earlier export gave a name.
  if (m_sName.IsEmpty()) m_sName = "Kestrion Application";
  if (m_sVendor.IsEmpty()) m_sVendor = s->m_sLastVendorName;
  if (m_sVersion.IsEmpty()) m_sVersion = VersionText(s->m_nLastExeVersion);
  if (m_sAbout.IsEmpty()) m_sAbout = s->m_sAboutText;
  if (m_sIconPath.IsEmpty()) m_sIconPath = s->m_sIconPath;
  // Taken here without a test, so a value the caller set before is replaced.
  m_bLaunch = s->m_bLaunchExeOnCompletion;
  // The first folder to fall back on; CheckFolderField needs it before the user can leave the
  // field.
  m_sShownFolder = m_sFolder;
  ToControls();
  ShowIcon();
  return result;
}

namespace {

Exchange ExeFields(CEXEDlg& d) {
  // The three brace groups are texts, check boxes and radio groups, in the order of Exchange's
  // members. The logo entry covers three ids from kLogo0 on, and m_nLogo is the index among them.
  return {{{CEXEDlg::kName, &d.m_sName}, {CEXEDlg::kFolder, &d.m_sFolder}, {CEXEDlg::kVendor, &d.m_sVendor},
           {CEXEDlg::kVersion, &d.m_sVersion}, {CEXEDlg::kAbout, &d.m_sAbout}},
          {{CEXEDlg::kLaunch, &d.m_bLaunch}, {CEXEDlg::kSse, &d.m_bSse}, {CEXEDlg::kFullScreen, &d.m_bFullScreen},
           {CEXEDlg::kSplash, &d.m_bSplash}},
          {{CEXEDlg::kLogo0, 3, &d.m_nLogo}}};
}

}  // namespace

void CEXEDlg::ToControls() { ExeFields(*this).ToControls(this); }
void CEXEDlg::FromControls() { ExeFields(*this).FromControls(this); }

void CEXEDlg::ShowIcon() {
  CWnd* picture = GetDlgItem(kIcon);
  auto* label = picture ? qobject_cast<QLabel*>(picture->GetQWidget()) : nullptr;
  if (label == nullptr) return;
  // The default is resolved only for display; m_sIconPath stays empty and is saved so, which keeps
  // the choice of the default icon apart from a chosen file.
  const CString path = m_sIconPath.IsEmpty() ? GetInstallFolder() + "/KNicon.ico" : m_sIconPath;
  if (!FileExists(path)) {  // a pipe or a device named in the settings is not read
    label->clear();
    return;
  }
  label->setPixmap(QIcon(QString::fromLocal8Bit(path.GetString())).pixmap(32, 32));
}

void CEXEDlg::OnOK() {
  // OK can come while the folder field still has the focus, so the check is made here as well. It
  // corrects the control before FromControls reads it.
  CheckFolderField(this, kFolder, m_sShownFolder, m_sFolder);
  FromControls();
  CAppSettings* s = GetSettings();
  s->m_sLastExeName = m_sName;
  s->m_sExeFolder = m_sFolder;
  s->m_sLastVendorName = m_sVendor;
  // Only leading digits count: "12b" is stored as 12 and "abc" as 0, while m_sVersion keeps the
  // text as typed.
  s->m_nLastExeVersion = std::atoi(m_sVersion.GetString());
  s->m_bLaunchExeOnCompletion = m_bLaunch;
  s->m_bSaveSseWithPlugin = m_bSse;
  s->m_bStartExeFullScreen = m_bFullScreen;
  s->m_bExeLoadingScreen = m_bSplash;
  // The icon buttons change only the dialog's field, so the settings learn of a new icon here and
  // not at the click.
  s->m_sIconPath = m_sIconPath;
  s->m_sAboutText = m_sAbout;
  s->m_nMadeWithLogo = m_nLogo;
  m_bDone = true;
  CDialog::OnOK();
}

BOOL CEXEDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word holds the control's id and the high word its notification code.
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // Tried before the BN_CLICKED branch because it also handles the loss of focus.
  if (TakeFolderCommand(this, id, code, m_sShownFolder, m_sFolder)) return TRUE;
  if (code == BN_CLICKED) {
    if (ExeFields(*this).TakeRadioClick(this, id)) return TRUE;
    if (id == kChooseIcon) {
      CFileDialog dialog(TRUE, ".ico", "myicon.ico", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Icon Files (*.ico)|*.ico||", this);
      dialog.m_ofn.lpstrTitle = "Select an icon for your application";
      // The path is tested again after the dialog, since a name can be typed there; a missing file
      // leaves the icon as it was.
      if (dialog.DoModal() == IDOK && FileExists(dialog.GetPathName())) {
        m_sIconPath = dialog.GetPathName();
        ShowIcon();
      }
      return TRUE;
    }
    if (id == kDefaultIcon) {
      // An empty path stands for the default icon, see ShowIcon.
      m_sIconPath.Empty();
      ShowIcon();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Plug-in dialog

CVSTDlg::CVSTDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  // The plug-in type is not among the values taken from the settings, nor does OnOK save it.
  const CAppSettings* s = GetSettings();
  m_sFolder = s->m_sPluginsFolder;
  m_bSse = s->m_bSaveSseWithPlugin;
  m_nLogo = s->m_nMadeWithLogo;
}

BOOL CVSTDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  HideProgress(this, kProgress);
  const CAppSettings* s = GetSettings();
  if (m_sName.IsEmpty()) m_sName = s->m_sLastPluginName;
  if (m_sName.IsEmpty()) m_sName = "KestrionVST";
  if (m_sId.IsEmpty()) m_sId = s->m_sLastPluginsId;
  // A new id is drawn only when none was saved, so repeated exports keep offering the same id
  // until Generate is pressed.
  if (m_sId.IsEmpty()) m_sId = NewId();
  if (m_sVendor.IsEmpty()) m_sVendor = s->m_sLastVendorName;
  if (m_sVersion.IsEmpty()) m_sVersion = VersionText(s->m_nLastPluginVersion);
  m_sShownFolder = m_sFolder;
  ToControls();
  return result;
}

namespace {

Exchange VstFields(CVSTDlg& d) {
  // Two separate radio groups: kEffect covers two ids, giving 0 for the effect and 1 for the next
  // id, and kLogo0 covers three. Their ranges must not overlap, as the first group that holds an
  // id takes the click.
  return {{{CVSTDlg::kName, &d.m_sName}, {CVSTDlg::kFolder, &d.m_sFolder}, {CVSTDlg::kId, &d.m_sId},
           {CVSTDlg::kVendor, &d.m_sVendor}, {CVSTDlg::kVersion, &d.m_sVersion}},
          {{CVSTDlg::kSse, &d.m_bSse}},
          {{CVSTDlg::kEffect, 2, &d.m_nType}, {CVSTDlg::kLogo0, 3, &d.m_nLogo}}};
}

}  // namespace

void CVSTDlg::ToControls() { VstFields(*this).ToControls(this); }
void CVSTDlg::FromControls() { VstFields(*this).FromControls(this); }

void CVSTDlg::GenerateId() {
  // ToControls rewrites every control, so the user's unsaved typing is fetched first; without this
  // a new id would undo it.
  FromControls();
  m_sId = NewId();
  ToControls();
}

CString CVSTDlg::NewId() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // At 12 min 34.567 s the seed is 1,200,000 + 34,000 + 567 = 1,234,567. The hour is left out, so
  // the same seed returns at the same moment of another hour, and two calls within one millisecond
  // give the same id. This also restarts rand for the whole program.
  std::srand(static_cast<unsigned>(utc.tm_min * 100000 + utc.tm_sec * 1000 + ms));
  // The draw scales RAND_MAX as the original library's 32767 did.
  return kn::MakePluginId([] { return static_cast<int>(static_cast<long long>(std::rand()) * 32767 / RAND_MAX); });
}

void CVSTDlg::OnOK() {
  // Same order as in the standalone dialog: the folder control is corrected first, then all
  // controls are read.
  CheckFolderField(this, kFolder, m_sShownFolder, m_sFolder);
  FromControls();
  CAppSettings* s = GetSettings();
  s->m_sLastPluginName = m_sName;
  s->m_sPluginsFolder = m_sFolder;
  s->m_sLastPluginsId = m_sId;
  // Vendor, the flag below and the logo share their settings with the standalone dialog, so a
  // change here shows up there the next time.
  s->m_sLastVendorName = m_sVendor;
  s->m_nLastPluginVersion = std::atoi(m_sVersion.GetString());
  s->m_bSaveSseWithPlugin = m_bSse;
  s->m_nMadeWithLogo = m_nLogo;
  m_bDone = true;
  CDialog::OnOK();
}

BOOL CVSTDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (TakeFolderCommand(this, id, code, m_sShownFolder, m_sFolder)) return TRUE;
  if (code == BN_CLICKED) {
    // Radio clicks are looked up first; an id outside both groups falls through to the Generate
    // button and then to the base class.
    if (VstFields(*this).TakeRadioClick(this, id)) return TRUE;
    if (id == kGenerate) {
      GenerateId();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Overwrite question and progress

void COverwriteFileDlg::OnOK() {
  // The box is read before the base class ends the dialog.
  m_bDontAsk = Checked(this, kDontAsk);
  CDialog::OnOK();
}

CProgressDlg::CProgressDlg(CSynth* synth, CWnd* parent) : CDialog(kTemplate, parent), m_pSynth(synth) {}

CProgressDlg::~CProgressDlg() {
  // Covers the end of an export that was not cancelled. OnCancel clears the pointer, so the owner
  // is not enabled twice.
  if (m_pDisabledOwner) m_pDisabledOwner->EnableWindow(TRUE);
}

BOOL CProgressDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  SetText(this, kText, m_sText);
  // The owner takes no input while the export runs.
  if (CWnd* owner = GetOwner(); owner && owner->IsWindowEnabled()) {
    // Only an owner that was enabled is disabled and remembered; one that someone else disabled is
    // left alone and is not enabled at the end.
    owner->EnableWindow(FALSE);
    m_pDisabledOwner = owner;
    // Qt disables child widgets along with their parent, so the dialog is enabled again; otherwise
    // its Cancel button could be dead.
    if (m_widget) m_widget->setEnabled(true);
  }
  return result;
}

void CProgressDlg::OnCancel() {
  // Both pointers are tested because there may be no synth, or no progress object on it, when the
  // user cancels.
  if (m_pSynth && m_pSynth->m_pProgress) m_pSynth->m_pProgress->Cancel();
  // The exchange empties the pointer in the same step, which keeps the destructor from enabling
  // the owner again.
  if (m_pDisabledOwner) std::exchange(m_pDisabledOwner, nullptr)->EnableWindow(TRUE);
  CDialog::OnCancel();
}

// Null when the control is missing or is not a progress bar, so callers must test the answer.
CProgressCtrl* CProgressDlg::Bar() { return dynamic_cast<CProgressCtrl*>(GetDlgItem(kBar)); }

// ---------------------------------------------------------------------------
// Templates and ids

namespace kn {

CString MakePluginId(const std::function<int()>& draw) {
  // The letters only give the string its length of four; the loop replaces each of them.
  CString id = "abcd";
  for (int i = 0; i < 4; ++i) {
    int ch = 0;
    do {
      // Draws from 0 to 32,767 map to the codes 32 to 125: 16,384 gives 46.5 + 32, cut to 78,
      // which is 'N'. Space, !, ", %, &, < and > are drawn again, so a draw function that keeps
      // answering one of these never lets the loop end.
      ch = static_cast<int>(draw() / 32767.0 * 93 + 32);
    } while (ch == 32 || ch == 33 || ch == 34 || ch == 37 || ch == 38 || ch == 60 || ch == 62);
    id.SetAt(i, static_cast<char>(ch));
  }
  return id;
}

void RegisterExportDialogTemplates() {
  static bool registered = false;
  // Later calls return at once, so each template is registered a single time however often this is
  // called.
  if (registered) return;
  registered = true;
  using I = DialogItem;
  const DWORD check = BS_AUTOCHECKBOX;
  // The items do not mark where a radio group begins; the groups exist only as id ranges in
  // ExeFields and VstFields, so a new button needs a change there too.
  const DWORD radio = BS_AUTORADIOBUTTON;

  DialogTemplate exe;
  exe.caption = "Create Standalone Application";
  exe.size = CSize(300, 250);
  // Each item gives kind, id, text, style and rectangle. Labels that no code addresses carry id 0.
  // An item bound in ExeFields but left out here would read back as empty or unticked. The
  // progress bar is listed although OnInitDialog hides it.
  exe.items = {
      {I::Static, 0, "Application name:", 0, CRect(7, 9, 80, 19)},
      {I::Edit, CEXEDlg::kName, "", 0, CRect(82, 7, 240, 19)},
      {I::Static, 0, "Folder:", 0, CRect(7, 25, 80, 35)},
      {I::Edit, CEXEDlg::kFolder, "", 0, CRect(82, 23, 240, 35)},
      {I::Button, CEXEDlg::kBrowse, "...", 0, CRect(244, 23, 262, 35)},
      {I::Static, 0, "Vendor:", 0, CRect(7, 41, 80, 51)},
      {I::Edit, CEXEDlg::kVendor, "", 0, CRect(82, 39, 240, 51)},
      {I::Static, 0, "Version:", 0, CRect(7, 57, 80, 67)},
      {I::Edit, CEXEDlg::kVersion, "", 0, CRect(82, 55, 140, 67)},
      {I::Static, 0, "About text:", 0, CRect(7, 73, 80, 83)},
      {I::Edit, CEXEDlg::kAbout, "", 0, CRect(82, 71, 290, 83)},
      {I::Static, CEXEDlg::kIcon, "", 0, CRect(250, 89, 290, 129)},
      {I::Button, CEXEDlg::kChooseIcon, "Icon...", 0, CRect(250, 133, 290, 145)},
      {I::Button, CEXEDlg::kDefaultIcon, "Default", 0, CRect(250, 149, 290, 161)},
      {I::Button, CEXEDlg::kLaunch, "Launch on completion", check, CRect(7, 91, 160, 101)},
      {I::Button, CEXEDlg::kSse, "Save compiled code", check, CRect(7, 105, 160, 115)},
      {I::Button, CEXEDlg::kFullScreen, "Start in full screen", check, CRect(7, 119, 160, 129)},
      {I::Button, CEXEDlg::kSplash, "Loading screen", check, CRect(7, 133, 160, 143)},
      {I::Button, CEXEDlg::kLogo0, "No logo", radio, CRect(7, 151, 80, 161)},
      {I::Button, CEXEDlg::kLogo1, "Logo 1", radio, CRect(82, 151, 150, 161)},
      {I::Button, CEXEDlg::kLogo2, "Logo 2", radio, CRect(152, 151, 220, 161)},
      {I::Progress, CEXEDlg::kProgress, "", 0, CRect(7, 170, 290, 180)},
      {I::Button, IDOK, "OK", BS_DEFPUSHBUTTON, CRect(186, 228, 236, 242)},
      {I::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON, CRect(240, 228, 290, 242)},
  };
  // The template is moved away and must not be used after this.
  RegisterDialogTemplate(CEXEDlg::kTemplate, std::move(exe));

  DialogTemplate vst;
  vst.caption = "Create VST Plugin";
  vst.size = CSize(300, 200);
  // Every id named in VstFields needs its item here, for the same reason as above; kGenerate is
  // handled in OnCommand instead.
  vst.items = {
      {I::Static, 0, "Plugin name:", 0, CRect(7, 9, 80, 19)},
      {I::Edit, CVSTDlg::kName, "", 0, CRect(82, 7, 240, 19)},
      {I::Static, 0, "Folder:", 0, CRect(7, 25, 80, 35)},
      {I::Edit, CVSTDlg::kFolder, "", 0, CRect(82, 23, 240, 35)},
      {I::Button, CVSTDlg::kBrowse, "...", 0, CRect(244, 23, 262, 35)},
      {I::Static, 0, "Plugin id:", 0, CRect(7, 41, 80, 51)},
      {I::Edit, CVSTDlg::kId, "", 0, CRect(82, 39, 140, 51)},
      {I::Button, CVSTDlg::kGenerate, "Generate", 0, CRect(144, 39, 200, 51)},
      {I::Static, 0, "Vendor:", 0, CRect(7, 57, 80, 67)},
      {I::Edit, CVSTDlg::kVendor, "", 0, CRect(82, 55, 240, 67)},
      {I::Static, 0, "Version:", 0, CRect(7, 73, 80, 83)},
      {I::Edit, CVSTDlg::kVersion, "", 0, CRect(82, 71, 140, 83)},
      {I::Button, CVSTDlg::kEffect, "Effect", radio, CRect(7, 91, 80, 101)},
      {I::Button, CVSTDlg::kInstrument, "Instrument", radio, CRect(82, 91, 160, 101)},
      {I::Button, CVSTDlg::kSse, "Save compiled code", check, CRect(7, 105, 160, 115)},
      {I::Button, CVSTDlg::kLogo0, "No logo", radio, CRect(7, 121, 80, 131)},
      {I::Button, CVSTDlg::kLogo1, "Logo 1", radio, CRect(82, 121, 150, 131)},
      {I::Button, CVSTDlg::kLogo2, "Logo 2", radio, CRect(152, 121, 220, 131)},
      {I::Progress, CVSTDlg::kProgress, "", 0, CRect(7, 140, 290, 150)},
      {I::Button, IDOK, "OK", BS_DEFPUSHBUTTON, CRect(186, 178, 236, 192)},
      {I::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON, CRect(240, 178, 290, 192)},
  };
  RegisterDialogTemplate(CVSTDlg::kTemplate, std::move(vst));

  DialogTemplate overwrite;
  overwrite.caption = "Overwrite File";
  overwrite.size = CSize(220, 70);
  // The box carries its own id because COverwriteFileDlg::OnOK reads it back through kDontAsk.
  overwrite.items = {
      {I::Static, 0, "The file exists already. Overwrite it?", 0, CRect(7, 7, 213, 19)},
      {I::Button, COverwriteFileDlg::kDontAsk, "Don't ask again", check, CRect(7, 25, 150, 35)},
      {I::Button, IDOK, "OK", BS_DEFPUSHBUTTON, CRect(106, 49, 156, 63)},
      {I::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON, CRect(160, 49, 210, 63)},
  };
  RegisterDialogTemplate(COverwriteFileDlg::kTemplate, std::move(overwrite));

  DialogTemplate progress;
  progress.caption = "Export";
  progress.size = CSize(220, 60);
  // The text is empty here because OnInitDialog fills it from m_sText. There is no OK button: the
  // user can only cancel.
  progress.items = {
      {I::Static, CProgressDlg::kText, "", 0, CRect(7, 7, 213, 17)},
      {I::Progress, CProgressDlg::kBar, "", 0, CRect(7, 21, 213, 31)},
      {I::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON, CRect(163, 39, 213, 53)},
  };
  RegisterDialogTemplate(CProgressDlg::kTemplate, std::move(progress));
}

}  // namespace kn
