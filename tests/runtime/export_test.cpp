// The export of a module: a standalone program written into a folder runs
// by itself and plays what the design plays; the overwrite question, the
// cancelled progress, a file in use, a missing template and a name that
// would leave the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/container_reader.h"
#include "app/design_archive.h"
#include "app/design_header.h"
#include "app/export_dialogs.h"
#include "app/module_export.h"
#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "platform/registry_key.h"
#include "platform/ui/frame.h"
#include "program/demo_design.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A design in an engine of the test, an install folder whose standalone
// template is the real runtime program, an output folder, and the export
// settings a test starts from (put back afterwards).
class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    static bool registered = false;
    if (!registered) kn::RegisterComponentClasses();
    registered = true;
  }
  void SetUp() override {
    m_saved = *GetSettings();
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString((m_install / "machine.settings").c_str()));
    CRegistryKey machine;
    machine.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.Open(CAppSettings::kKey, true, false));
    machine.WriteString("Install Folder", m_install.path().c_str());
    CAppSettings* s = GetSettings();
    s->m_sExeFolder = m_out.path().c_str();
    s->m_bLaunchExeOnCompletion = false;
    s->m_bWarnOverwrites = false;
    s->m_sIconPath.Empty();
    m_root = new CInstCustom(&m_synth, kn::AsModule(m_synth.m_pRootModule), nullptr, 10, 10);
    m_synth.m_pRootModule->m_pContents->AddChild(m_root);
    kn::DesignHeader header;
    kn::BuildDemoDesign(m_synth, *m_root, header);
  }
  void TearDown() override {
    *GetSettings() = m_saved;
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString());
  }

  // The runtime program as the install folder's standalone template.
  void InstallTemplate() { fs::create_symlink(KN_RUNTIME_PROGRAM, m_install / "kestrion"); }
  // Files of the output folder.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_out.path())) names.push_back(entry.path().filename().string());
    return names;
  }

  CAppSettings m_saved;
  kn::test::TempFolder m_install, m_out;
  kn::ScriptedMessageBoxes m_boxes;
  CSynth m_synth;
  CInstCustom* m_root = nullptr;
};

TEST_F(ExportTest, ExportedProgramPlaysWhatTheDesignPlaysSampleForSample) {
  InstallTemplate();
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    GetSettings()->m_bFileCompression = compressed;
    ASSERT_EQ(kn::RunExeExport(*m_root, "My Synth", "Made in a test"), kn::ExportResult::kWritten);
    EXPECT_TRUE(m_boxes.Asked().empty());
    const std::string program = m_out / "My Synth";
    ASSERT_TRUE(fs::exists(program));
    // Nothing else of the export's (the program may write its wavetables beside itself).
    for (const std::string& file : OutputFiles()) EXPECT_TRUE(file == "My Synth" || file.ends_with(".dat")) << file;

    // One design entry, in the form the settings asked for.
    CContainerReader reader;
    ASSERT_EQ(reader.ReadDirectory(program.c_str()), CONTAINER_SUCCESS);
    ASSERT_EQ(reader.GetCount(), 1);
    EXPECT_EQ(reader.GetEntry(0).m_sName, kn::kExeEntryName);

    // The exported program and the design as the design writer wrote it
    // (the demo program), each on the default output for half a second.
    const auto exported = kn::test::PlayHalfASecond(program, (m_out / "exported"));
    const auto original = kn::test::PlayHalfASecond(KN_DEMO_PROGRAM, (m_out / "original"));
    ASSERT_TRUE(exported.started);
    EXPECT_EQ(exported.exitCode, 0);
    const std::size_t a = kn::test::FirstSoundFrame(exported.samples);
    const std::size_t b = kn::test::FirstSoundFrame(original.samples);
    const std::size_t frames = 11025;
    ASSERT_GT(exported.samples.size(), 2 * (a + frames));
    ASSERT_GT(original.samples.size(), 2 * (b + frames));
    const std::vector<std::int16_t> left(exported.samples.begin() + 2 * a, exported.samples.begin() + 2 * (a + frames));
    const std::vector<std::int16_t> right(original.samples.begin() + 2 * b, original.samples.begin() + 2 * (b + frames));
    EXPECT_TRUE(left == right) << "the exported program plays other samples than the design";
    fs::remove(program);
  }
}

TEST_F(ExportTest, MissingTemplateIsReportedAndLeavesNothing) {
  EXPECT_EQ(kn::RunExeExport(*m_root, "My Synth", ""), kn::ExportResult::kFailed);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "Kestrion can't overwrite the My Synth exe file because\nit is being used by another application.\n\n"
            "If you have the executable open then\nplease close the it and try again");
  EXPECT_TRUE(OutputFiles().empty());

  // The plug-in template is not there either.
  kn::VstChoices choices;
  choices.name = "My Plugin";
  choices.folder = m_out.path().c_str();
  EXPECT_EQ(kn::RunVstExport(*m_root, choices), kn::ExportResult::kFailed);
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ExportTest, NamesStayInsideTheChosenFolder) {
  InstallTemplate();
  const struct {
    const char* name;
    const char* file;  // null: refused
  } cases[] = {
      {"../escape", "escape"},
      {"a/b\\c", "abc"},
      {"..", nullptr},
      {"...", nullptr},
      {"/:*?\"<>|", nullptr},
      {"x..y", "xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = kn::RunExeExport(*m_root, c.name, "");
    if (c.file) {
      EXPECT_EQ(result, kn::ExportResult::kWritten);
      EXPECT_TRUE(fs::exists(m_out / c.file));
      fs::remove(m_out / c.file);
    } else {
      EXPECT_EQ(result, kn::ExportResult::kFailed);
    }
    EXPECT_TRUE(OutputFiles().empty());
  }
  EXPECT_FALSE(fs::exists(fs::path(m_out.path()).parent_path() / "escape"));
}

// Answers the next dialog whose window has the caption with the button
// (and ticks its check box first when asked).
class DialogAnswer {
 public:
  DialogAnswer(const QString& caption, const QString& button, bool tick) {
    QObject::connect(&m_timer, &QTimer::timeout, [=, this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowTitle() != caption) continue;
        if (tick)
          for (auto* box : w->findChildren<QCheckBox*>()) box->setChecked(true);
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == button) {
            m_timer.stop();
            b->click();
            return;
          }
      }
    });
    m_timer.start(5);
  }

 private:
  QTimer m_timer;
};

TEST_F(ExportTest, OverwriteIsAskedAndCancelLeavesTheFile) {
  InstallTemplate();
  const std::string program = m_out / "Synth";
  std::ofstream(program) << "old";
  GetSettings()->m_bWarnOverwrites = true;
  {
    DialogAnswer answer("Overwrite File", "Cancel", false);
    EXPECT_EQ(kn::RunExeExport(*m_root, "Synth", ""), kn::ExportResult::kCancelled);
  }
  EXPECT_EQ(fs::file_size(program), 3u);
  EXPECT_TRUE(GetSettings()->m_bWarnOverwrites);
  {
    DialogAnswer answer("Overwrite File", "OK", true);
    EXPECT_EQ(kn::RunExeExport(*m_root, "Synth", ""), kn::ExportResult::kWritten);
  }
  EXPECT_GT(fs::file_size(program), 3u);
  // Not asked again for the rest of the run.
  EXPECT_FALSE(GetSettings()->m_bWarnOverwrites);
  EXPECT_EQ(kn::RunExeExport(*m_root, "Synth", ""), kn::ExportResult::kWritten);
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{"Synth"});
}

TEST_F(ExportTest, RunningProgramIsNotOverwritten) {
  InstallTemplate();
  const std::string program = m_out / "Busy";
  fs::copy_file("/bin/sleep", program);
  std::string path = program, seconds = "30";
  char* argv[] = {path.data(), seconds.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  const auto size = fs::file_size(program);
  EXPECT_EQ(kn::RunExeExport(*m_root, "Busy", ""), kn::ExportResult::kFailed);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            "Kestrion can't overwrite the Busy exe file because\nit is currently running.\n\n"
            "Please close it and try exporting again");
  EXPECT_EQ(fs::file_size(program), size);
}

TEST_F(ExportTest, CancelledProgressWritesNothingAndLeavesNoCounter) {
  InstallTemplate();
  // Pressed while the first module is written (the module step pumps).
  bool pressed = false;
  kn::PostToUiLoop([&] {
    if (CProgressDlg* dlg = kn::ActiveExportProgress()) {
      dlg->OnCancel();
      pressed = true;
    }
  });
  EXPECT_EQ(kn::RunExeExport(*m_root, "Cancelled", ""), kn::ExportResult::kCancelled);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(OutputFiles().empty());
  EXPECT_EQ(m_synth.m_pProgress, nullptr);
  EXPECT_EQ(m_synth.m_bExporting, 0);
  // A later export is not stopped by the earlier cancel.
  EXPECT_EQ(kn::RunExeExport(*m_root, "Later", ""), kn::ExportResult::kWritten);
  EXPECT_TRUE(fs::exists(m_out / "Later"));
}

TEST_F(ExportTest, IconGoesIntoTheProgramAndADamagedOneIsRefused) {
  InstallTemplate();
  // One 1 x 1 image of 4 bytes behind the directory.
  std::string icon("\0\0\1\0\1\0" "\1\1\0\0\1\0\x20\0" "\4\0\0\0" "\x16\0\0\0" "abcd", 26);
  const std::string iconPath = m_install / "my.ico";
  std::ofstream(iconPath, std::ios::binary) << icon;
  GetSettings()->m_sIconPath = iconPath.c_str();
  ASSERT_EQ(kn::RunExeExport(*m_root, "With Icon", ""), kn::ExportResult::kWritten);
  CContainerReader reader;
  ASSERT_EQ(reader.ReadDirectory((m_out / "With Icon").c_str()), CONTAINER_SUCCESS);
  ASSERT_EQ(reader.GetCount(), 2);
  EXPECT_EQ(reader.GetEntry(1).m_sName, kn::kIconEntryName);
  EXPECT_EQ(reader.GetEntry(1).m_nSize, icon.size());
  fs::remove(m_out / "With Icon");

  // The image's size now runs past the end of the file.
  icon[14] = '\5';
  std::ofstream(iconPath, std::ios::binary | std::ios::trunc) << icon;
  EXPECT_EQ(kn::RunExeExport(*m_root, "With Icon", ""), kn::ExportResult::kFailed);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text,
            CString("The icon file ") + iconPath.c_str() + " cannot be used: it cannot be read or is damaged.");
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ExportTest, PluginStreamStartsWithItsHeader) {
  GetSettings()->m_fDefaultZoom = 6.0f;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    ASSERT_TRUE(m_root->WriteVstStream(ar, "Plug", "Maker", "Ab3d", true, "7x", 0));
    ar.Close();
  }
  EXPECT_EQ(m_synth.m_pProgress, nullptr);
  EXPECT_EQ(m_synth.m_pExportInst, m_root);
  EXPECT_EQ(m_synth.m_sExportPath, "Plug");
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  short programs = -1, automated = -1, day = 0, month = 0, year = 0, version = 0;
  CString id, name, vendor;
  BYTE instrument = 0, reserved = 9;
  float designZoom = 0, editorZoom = 0;
  LONG number = 0;
  ar >> programs >> automated >> id >> instrument >> designZoom >> editorZoom >> name >> vendor >> number >>
      reserved >> day >> month >> year >> version;
  EXPECT_EQ(programs, 0);  // no preset manager
  EXPECT_EQ(automated, 0);
  EXPECT_EQ(id, "Ab3d");
  EXPECT_EQ(instrument, 1);
  EXPECT_EQ(designZoom, kn::AsModule(m_synth.m_pRootModule)->GetZoom());
  EXPECT_EQ(editorZoom, 6.0f);
  EXPECT_EQ(name, "Plug");
  EXPECT_EQ(vendor, "Maker");
  EXPECT_EQ(number, 7);  // the version text's leading digits
  EXPECT_EQ(reserved, 0);
  EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 2024);
  EXPECT_EQ(version, 100);
  // Then the bitmap store and the module, as the module writes itself.
  m_synth.m_bitmapStore.Load(ar);
  WORD type = 0;
  ar >> type;
  EXPECT_EQ(type, 1);  // a module's type word
}

}  // namespace
