// The dialogs of the two exports: CEXEDlg (standalone program), CVSTDlg
// (plug-in, with its generator of 4-character plug-in ids), the overwrite
// question COverwriteFileDlg, the modeless progress display CProgressDlg,
// and the folder chooser. The dialogs take their defaults from the settings
// and store the user's choices back into them (in memory only).
// User-interface thread only.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/ui/controls.h"

class CProgressCounter;
class CSynth;

class CEXEDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 131;
  enum : UINT {
    kName = 1000, kVendor = 1001, kVersion = 1002, kSse = 1005, kIcon = 1009, kFolder = 1037,
    kBrowse = 1038, kChooseIcon = 1040, kAbout = 1041, kDefaultIcon = 1042, kProgress = 1048,
    kLogo0 = 1051, kLogo1 = 1052, kLogo2 = 1053, kLaunch = 1080, kFullScreen = 1081, kSplash = 1082,
  };

  explicit CEXEDlg(UINT templateId = kTemplate, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_sName, m_sFolder, m_sVendor, m_sVersion, m_sAbout, m_sIconPath;
  bool m_bLaunch = false, m_bSse = false, m_bFullScreen = false, m_bSplash = false;
  int m_nLogo = 0;
  bool m_bDone = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ToControls();
  void FromControls();
  void ShowIcon();
  CString m_sShownFolder;
};

class CVSTDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 109;
  enum : UINT {
    kName = 1000, kVendor = 1001, kVersion = 1002, kSse = 1005, kFolder = 1037, kBrowse = 1038,
    kGenerate = 1039, kId = 1047, kProgress = 1048, kEffect = 1049, kInstrument = 1050,
    kLogo0 = 1051, kLogo1 = 1052, kLogo2 = 1053,
  };

  explicit CVSTDlg(UINT templateId = kTemplate, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // Reads the controls, makes a new id and shows it.
  void GenerateId();
  // A new plug-in id: 4 characters from code 33 to 125, none of
  // "!\"%&<>" (and no blank), drawn with the C library's generator seeded
  // from the current UTC time.
  static CString NewId();

  CString m_sName, m_sFolder, m_sId, m_sVendor, m_sVersion;
  int m_nType = 0;  // 0 effect, 1 instrument
  bool m_bSse = false;
  int m_nLogo = 0;
  bool m_bDone = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ToControls();
  void FromControls();
  CString m_sShownFolder;
};

// The overwrite question: OK goes on; with its box ticked the caller stops
// asking for the rest of the run.
class COverwriteFileDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 133;
  static constexpr UINT kDontAsk = 1010;
  explicit COverwriteFileDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  void OnOK() override;
  bool m_bDontAsk = false;
};

// The modeless progress display of an export: a text, a bar and Cancel,
// which cancels the progress counter registered with the engine. While it
// is shown its owner takes no input.
class CProgressDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 181;
  static constexpr UINT kBar = 1048;
  static constexpr UINT kText = 1006;
  CProgressDlg(CSynth* synth, CWnd* parent = nullptr);
  ~CProgressDlg() override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  CProgressCtrl* Bar();

  CString m_sText;  // set before the dialog is created
  CSynth* m_pSynth;

 private:
  CWnd* m_pDisabledOwner = nullptr;
};

namespace kn {

// Registers dialog templates 109, 131, 133 and 181 (once).
void RegisterExportDialogTemplates();

// The id drawing of CVSTDlg::NewId with a given draw (the C library's
// rand() after seeding): from code 32 to 125, drawn again while the code is
// 32, 33, 34, 37, 38, 60 or 62.
CString MakePluginId(const std::function<int()>& draw);

}  // namespace kn
