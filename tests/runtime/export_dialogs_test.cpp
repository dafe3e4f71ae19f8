// The export dialogs: their defaults from the settings, the choices stored
// back, plug-in ids, the folder field, and the progress dialog's Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/export_dialogs.h"
#include "core/progress.h"
#include "core/synth.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "tests/support/temp_folder.h"

namespace {

// Swaps the program-wide settings for default ones during a test and puts the saved ones back, so
// stored choices do not reach other tests.
class ExportDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = *GetSettings();
    *GetSettings() = CAppSettings();
    kn::RegisterExportDialogTemplates();
  }
  void TearDown() override { *GetSettings() = m_saved; }

  // Runs the dialog; `act` runs once it is shown, then OK is pressed.
  static INT_PTR RunThenOk(CDialog& dlg, const std::function<void()>& act) {
    // DoModal blocks until the dialog closes, so the work is done by a timer that fires inside the
    // dialog's own event loop. It polls every 5 ms and does nothing until the window exists and is
    // visible.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!dlg.GetSafeHwnd() || !dlg.GetQWidget()->isVisible()) return;
      // Stopped before act runs: act may handle events, and another tick would run it a second
      // time.
      timer.stop();
      act();
      for (auto* b : dlg.GetQWidget()->findChildren<QPushButton*>())
        if (b->text() == "OK") b->click();
    });
    timer.start(5);
    return dlg.DoModal();
  }

  CAppSettings m_saved;
};

TEST_F(ExportDialogs, WithoutSettingsTheDialogsProposeTheBuiltInNames) {
  CEXEDlg exe;
  CString name, vendor, version;
  ASSERT_EQ(RunThenOk(exe, [&] {
              // Read while the dialog is open, since its controls may be gone once DoModal
              // returns.
              name = exe.GetDlgItem(CEXEDlg::kName)->GetWindowTextString();
              vendor = exe.GetDlgItem(CEXEDlg::kVendor)->GetWindowTextString();
              version = exe.GetDlgItem(CEXEDlg::kVersion)->GetWindowTextString();
              EXPECT_FALSE(exe.GetDlgItem(CEXEDlg::kProgress)->GetQWidget()->isVisible());
            }),
            IDOK);
  EXPECT_EQ(name, "Kestrion Application");
  EXPECT_EQ(vendor, "Kestrion");
  EXPECT_EQ(version, "1");
  EXPECT_TRUE(exe.m_bDone);
  EXPECT_EQ(GetSettings()->m_sLastExeName, "Kestrion Application");

  CVSTDlg vst;
  CString id;
  ASSERT_EQ(RunThenOk(vst, [&] { name = vst.GetDlgItem(CVSTDlg::kName)->GetWindowTextString(); }), IDOK);
  EXPECT_EQ(name, "KestrionVST");
  // The id is drawn at random, so only its length and its copy in the settings can be checked.
  EXPECT_EQ(vst.m_sId.GetLength(), 4);
  EXPECT_EQ(GetSettings()->m_sLastPluginsId, vst.m_sId);
}

TEST_F(ExportDialogs, ChoicesAreStoredInTheSettings) {
  kn::test::TempFolder folder;
  CEXEDlg exe;
  ASSERT_EQ(RunThenOk(exe, [&] {
              exe.GetDlgItem(CEXEDlg::kName)->SetWindowText("Synth");
              exe.GetDlgItem(CEXEDlg::kFolder)->SetWindowText(folder.path().c_str());
              // Only the leading digits count: "12abc" is stored as 12.
              exe.GetDlgItem(CEXEDlg::kVersion)->SetWindowText("12abc");
              dynamic_cast<CButton*>(exe.GetDlgItem(CEXEDlg::kFullScreen))->SetCheck(BST_CHECKED);
              dynamic_cast<CButton*>(exe.GetDlgItem(CEXEDlg::kLaunch))->SetCheck(BST_UNCHECKED);
              // The logo group: the second choice.
              exe.SendMessage(WM_COMMAND, MAKEWPARAM(CEXEDlg::kLogo2, BN_CLICKED), 0);
            }),
            IDOK);
  const CAppSettings* s = GetSettings();
  EXPECT_EQ(s->m_sLastExeName, "Synth");
  EXPECT_EQ(s->m_sExeFolder, folder.path().c_str());
  EXPECT_EQ(s->m_nLastExeVersion, 12);
  EXPECT_TRUE(s->m_bStartExeFullScreen);
  EXPECT_FALSE(s->m_bLaunchExeOnCompletion);
  EXPECT_EQ(s->m_nMadeWithLogo, 2);
}

TEST_F(ExportDialogs, TypedFolderThatDoesNotExistGivesWayToThePreviousOne) {
  kn::test::TempFolder folder;
  // The folder to fall back on; it must exist, unlike the one typed below.
  GetSettings()->m_sPluginsFolder = folder.path().c_str();
  CVSTDlg vst;
  CString shown;
  ASSERT_EQ(RunThenOk(vst, [&] {
              CWnd* field = vst.GetDlgItem(CVSTDlg::kFolder);
              field->SetWindowText("/no/such/folder/here");
              // Setting the text does not move the focus, so the notification that makes the
              // dialog check the folder is sent by hand.
              vst.SendMessage(WM_COMMAND, MAKEWPARAM(CVSTDlg::kFolder, EN_KILLFOCUS), 0);
              shown = field->GetWindowTextString();
            }),
            IDOK);
  EXPECT_EQ(shown, folder.path().c_str());
  EXPECT_EQ(GetSettings()->m_sPluginsFolder, folder.path().c_str());
}

TEST(PluginId, DrawsSkipTheRefusedCodes) {
  // Each draw maps to code trunc(d / 32767 * 93 + 32).
  auto code = [](int c) { return static_cast<int>((c - 32 + 0.5) / 93.0 * 32767.0); };
  // The helper turns the formula round and aims at the middle of a code's range, so truncation
  // cannot slip to a neighbour. For 'A', 65: 33.5 / 93 * 32767 gives 11803, and that draw maps
  // back to 65.4995, cut to 65.
  std::vector<int> draws = {code(32), code(33), code(34), code(65),  // blank, '!' and '"' drawn again
                            code(37), code(38), code(66),            // '%' and '&'
                            code(60), code(62), code(125),           // '<' and '>'
                            code(35)};
  size_t next = 0;
  EXPECT_EQ(kn::MakePluginId([&] { return draws[next++]; }), "AB}#");
  // All eleven draws are used: seven refused and four kept. A refused code costs one draw and does
  // not shorten the id.
  EXPECT_EQ(next, draws.size());
  for (int i = 0; i < 50; ++i) {
    const CString id = CVSTDlg::NewId();
    ASSERT_EQ(id.GetLength(), 4);
    for (int k = 0; k < 4; ++k) {
      // The cast keeps a code above 127 from turning negative where char is signed.
      const int c = static_cast<unsigned char>(id[k]);
      // The highest code is 125, since a draw of 32767 gives 93 + 32.
      EXPECT_TRUE(c > 34 && c <= 125 && c != 37 && c != 38 && c != 60 && c != 62) << c;
    }
  }
}

TEST(ProgressCounter, StepsStopAtTheTotalAndTheCounterLeavesItsEngine) {
  CSynth synth;
  {
    CProgressCounter counter;
    counter.Init(&synth, 5);
    EXPECT_EQ(synth.m_pProgress, &counter);
    std::vector<int> shown;
    counter.AttachBar([&](int pos, int) { shown.push_back(pos); });
    // Two steps more than the total; the position must stay at 5.
    for (int i = 0; i < 7; ++i) counter.Step(false);
    EXPECT_EQ(counter.GetPos(), 5);
    counter.Init(&synth, 10);
    counter.SetGranularity(3);
    // The first bar callback writes to the same vector, so its entries, and any that the second
    // Init caused, are dropped here.
    shown.clear();
    counter.AttachBar([&](int pos, int) { shown.push_back(pos); });
    // The leading 0 is reported on attaching. With a total of 10 and a granularity of 3, steps 3,
    // 6 and 9 are multiples, while 8, 9 and 10 are fewer than three from the end; 7 is exactly
    // three away and is skipped.
    for (int i = 0; i < 10; ++i) counter.Step(false);
    // Every third step, and each of the last steps fewer than three from the end.
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 6, 8, 9, 10}));
  }
  EXPECT_EQ(synth.m_pProgress, nullptr);  // unregistered when it goes
}

TEST(ProgressDialog, CancelCancelsTheEnginesCounter) {
  kn::RegisterExportDialogTemplates();
  CSynth synth;
  CProgressCounter counter;
  counter.Init(&synth, 0);
  // The dialog is given the engine, not the counter, so Cancel has to reach the counter through
  // the engine's m_pProgress. Init must therefore have registered it.
  CProgressDlg dlg(&synth);
  // Set before Create, which copies it into the text control.
  dlg.m_sText = "Creating standalone application...";
  ASSERT_TRUE(dlg.Create(CProgressDlg::kTemplate));
  EXPECT_EQ(dlg.GetDlgItem(CProgressDlg::kText)->GetWindowTextString(), "Creating standalone application...");
  dlg.OnCancel();
  EXPECT_TRUE(counter.IsCancelled());
  // Unregisters the counter while it still exists; the test above covers the same through its
  // destructor.
  counter.Detach();
  EXPECT_EQ(synth.m_pProgress, nullptr);
}

}  // namespace
