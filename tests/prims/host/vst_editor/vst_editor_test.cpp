// The "VST plugin" component's face: its editor window (off-screen, where a
// plug-in's own editor has no native window to embed itself into), the
// snapshot the body shows, the choice dialog over the plug-ins folder, and
// the body's size, hit test and caption.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/mouse_msg.h"
#include "tests/prims/host/vst_fixture.h"
#include "tests/support/child_line.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_limits.h"

namespace kn::test {
namespace {

using Editor = VstFixture;

void Press(CInst* inst) {
  CMouseMsg press;
  press.m_nKind = CMouseMsg::LButtonDown;
  inst->OnBodyMouse(&press);
}

// Answers the next modal dialog: picks the entry `choice` of its list (none
// when empty) and presses `button`; records the entries it offered.
class ChoiceDialogDriver {
 public:
  ChoiceDialogDriver(QString choice, QString button) : m_choice(std::move(choice)), m_button(std::move(button)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start(5);
  }
  QStringList offered;
  QStringList labels;  // the dialog's texts beside its controls

 private:
  void Answer() {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
    if (list == nullptr) return;
    m_timer.stop();
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    for (auto* label : dialog->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) labels << label->text();
    }
    if (!m_choice.isEmpty()) {
      const auto found = list->findItems(m_choice, Qt::MatchExactly);
      if (!found.isEmpty()) list->setCurrentItem(found.front());
    }
    for (auto* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == m_button) button->click();
    }
  }
  QString m_choice, m_button;
  QTimer m_timer;
};

TEST_F(Editor, ALoadOpensTheWindowAndTakesItsSnapshot) {
  ProbeLibrary probe;
  probe.Config().editor = true;
  CInstVst2* vst = LoadVst("KnProbe.so");
  ASSERT_EQ(vst->m_bEditorCreated, 1);
  CDlgVstGui& window = vst->m_dlgEditor;
  EXPECT_TRUE(window.IsWindowVisible());
  EXPECT_EQ(window.GetWindowTextString(), "Kn Probe");
  // Off-screen there is no native window for the plug-in's editor.
  EXPECT_EQ(window.m_bEditorOpen, 0);
  EXPECT_EQ(probe.Log().editorWindow, 0u);
  EXPECT_EQ(std::count(probe.Log().opcodes.begin(), probe.Log().opcodes.end(), effEditOpen), 0);
  ASSERT_NE(window.m_pSnapshot, nullptr);
  CRect outer;
  window.GetWindowRect(&outer);
  EXPECT_EQ(window.m_nWidth, outer.Width());
  EXPECT_EQ(window.m_nHeight, outer.Height());
  EXPECT_EQ(static_cast<int>(window.m_pSnapshot->GetWidth()), window.m_nWidth);
  EXPECT_FLOAT_EQ(vst->m_fBodyWidth, 10.0f);
  EXPECT_FLOAT_EQ(vst->m_fBodyHeight, 10.0f * window.m_nHeight / window.m_nWidth);
  // A release on the window shows nothing.
  window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(m_boxes.Asked().empty());
  // Closed, the window only hides; a click on the body shows it again.
  window.SendMessage(WM_CLOSE);
  EXPECT_FALSE(window.IsWindowVisible());
  EXPECT_NE(window.GetSafeHwnd(), nullptr);
  Press(vst);
  EXPECT_TRUE(window.IsWindowVisible());
}

TEST_F(Editor, APluginWithoutAnEditorGetsTheEmptyWindowAndItsSnapshot) {
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* kars = LoadVst("Kars-vst.so");
  ASSERT_EQ(kars->m_bEditorCreated, 1);
  EXPECT_EQ(kars->m_dlgEditor.m_bEditorOpen, 0);
  EXPECT_NE(kars->m_dlgEditor.m_pSnapshot, nullptr);
  // The body draws the snapshot.
  Gdiplus::Bitmap picture(300, 300, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics g(&picture);
  kars->Draw(&g, 8.0f, 0, 0);
  Gdiplus::Color inside;
  picture.GetPixel(3 * 8, 5 * 8, &inside);
  EXPECT_NE(inside.GetValue(), 0xFF606060u);  // not the bare body
}

TEST_F(Editor, ARestoredPluginHidesItsWindowUntilTheBodyIsClicked) {
  ProbeLibrary probe;
  const std::vector<BYTE> saved = SavedProbe([](AEffect*) {});
  ASSERT_FALSE(saved.empty());
  CInstVst2* vst = AddVst();
  LoadSavedData(vst, saved, CSynth::GetSchematicVersion());
  ASSERT_NE(vst->m_pPlugin, nullptr);
  EXPECT_FALSE(vst->m_dlgEditor.IsWindowVisible());
  Press(vst);
  EXPECT_TRUE(vst->m_dlgEditor.IsWindowVisible());
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(Editor, TheChoiceDialogOffersThePluginFilesAndLoadsTheChosenOne) {
  ProbeLibrary probe;
  CInstVst2* vst = AddVst();
  {
    ChoiceDialogDriver cancel("KnProbe.so", "Cancel");
    Press(vst);
    EXPECT_EQ(cancel.offered, (QStringList{"KnBadMagic.so", "KnNoEntry.so", "KnProbe.so"}));
  }
  EXPECT_EQ(vst->m_pPlugin, nullptr);
  {
    ChoiceDialogDriver nothing("", "OK");
    Press(vst);
  }
  EXPECT_EQ(vst->m_pPlugin, nullptr);
  {
    ChoiceDialogDriver choose("KnProbe.so", "OK");
    Press(vst);
  }
  ASSERT_NE(vst->m_pPlugin, nullptr);
  EXPECT_EQ(vst->m_sPluginName, "KnProbe.so");
  EXPECT_EQ(vst->GetOutputCount(), 3);
}

TEST_F(Editor, APickedFileThatIsNoPluginIsRefusedOnceAndTheComponentStaysAsItWas) {
  namespace fs = std::filesystem;
  ProbeLibrary probe;
  TempFolder folder;
  std::ofstream(folder / "Empty.so");
  fs::copy_file(KN_TEST_PLUGIN_DIR "/KnNoEntry.so", folder / "NoEntry.so");
  // The library LSP's plug-ins share, which its package puts among them.
  fs::create_symlink(std::string(kLspPluginFolder) + "/lsp-plugins-vst2-1.2.5.so", folder / "LspCore.so");
  fs::create_symlink(KN_TEST_PLUGIN_DIR "/KnProbe.so", folder / "KnProbe.so");
  PluginSettingsScope::Use(folder.path().c_str());
  CInstVst2* vst = AddVst();
  struct Case {
    const char* name;
    int outputs;  // the probe's
    const char* says;
  };
  const Case cases[] = {
      {"Empty.so", 2, "cannot be loaded as a shared library"},
      {"NoEntry.so", 2, "not a VST 2 plugin"},
      {"LspCore.so", 2, "not a VST 2 plugin"},
      {"KnProbe.so", 1 << 20, "1048576 audio outputs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.Config().outputs = c.outputs;
    ScriptedMessageBoxes boxes;
    {
      ChoiceDialogDriver choose(c.name, "OK");
      Press(vst);
    }
    ASSERT_EQ(boxes.Asked().size(), 1u);
    const CString text = boxes.Asked()[0].text;
    EXPECT_NE(text.Find(CString(folder.path().c_str()) + "/" + c.name), -1) << text.GetString();
    EXPECT_NE(text.Find(c.says), -1) << text.GetString();
    // As it was: empty, and another pick is offered.
    EXPECT_EQ(vst->m_pPlugin, nullptr);
    EXPECT_EQ(vst->GetInputCount() + vst->GetOutputCount(), 0);
    EXPECT_EQ(vst->m_sCaption, "Load plugin...");
    EXPECT_TRUE(vst->m_sPluginName.IsEmpty());
    EXPECT_EQ(vst->m_bPluginMissing, 0);
    EXPECT_EQ(vst->m_bEditorCreated, 0);
  }
  probe.Config().outputs = 2;
  {
    ScriptedMessageBoxes boxes;
    ChoiceDialogDriver choose("KnProbe.so", "OK");
    Press(vst);
    EXPECT_TRUE(boxes.Asked().empty());
  }
  EXPECT_NE(vst->m_pPlugin, nullptr);
}

TEST_F(Editor, OnlyNamesTheCodePageHoldsAreOfferedAndEachOfferedOneLoads) {
  namespace fs = std::filesystem;
  ProbeLibrary probe;
  TempFolder folder;
  // Greek letters, and a Latin-1 byte that is no UTF-8, beside names the
  // code page holds (one of them the "?" the others would show as).
  for (const char* name : {"\xCE\xA9mega.so", "\xCE\xA9" "a.so", "\xCE\xA8" "a.so", "caf\xE9-latin1.so",
                           "Caf\xC3\xA9.so", "?a.so"}) {
    fs::create_symlink(KN_TEST_PLUGIN_DIR "/KnProbe.so", fs::path(folder.path()) / name);
  }
  int leftOut = -1;
  EXPECT_EQ(ListPluginFiles(folder.path().c_str(), &leftOut), (std::vector<CString>{"?a.so", "Caf\xE9.so"}));
  EXPECT_EQ(leftOut, 4);
  PluginSettingsScope::Use(folder.path().c_str());
  for (const char* shown : {"?a.so", "Caf\xC3\xA9.so"}) {
    CInstVst2* vst = AddVst();
    ScriptedMessageBoxes boxes;
    ChoiceDialogDriver choose(QString::fromUtf8(shown), "OK");
    Press(vst);
    EXPECT_EQ(choose.offered, (QStringList{"?a.so", QString::fromUtf8("Caf\xC3\xA9.so")}));
    EXPECT_EQ(choose.labels, QStringList{"Not listed: 4 files whose names cannot\nbe shown here (rename to use)."});
    EXPECT_TRUE(boxes.Asked().empty()) << shown;
    EXPECT_NE(vst->m_pPlugin, nullptr) << shown;
  }
}

TEST(VstDialogs, TheListHoldsTheSharedObjectsOfTheFolderOnly) {
  const auto folder = std::filesystem::temp_directory_path() / "kn_vst_list_test";
  std::filesystem::create_directories(folder / "d.so");
  for (const char* name : {"b.so", "a.so", "c.txt", "so"}) std::ofstream(folder / name) << "x";
  EXPECT_EQ(ListPluginFiles(folder.c_str()), (std::vector<CString>{"a.so", "b.so"}));
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(ListPluginFiles(folder.c_str()).empty());
  EXPECT_TRUE(ListPluginFiles("").empty());
}

TEST(VstDialogs, AnEditorWindowIsSizedToItsEditorAndCentred) {
  const CRect r = EditorWindowRect(400, 300, CSize(8, 31), CSize(1920, 1080));
  EXPECT_EQ(r, CRect(760, 390, 760 + 408, 390 + 331));
}

TEST_F(Editor, TheBodyIsHitInsideItsBoxAndMeasuredWithItsConnectors) {
  CInstVst2* vst = AddVst();
  vst->m_x = 10;
  vst->m_y = 5;
  EXPECT_TRUE(vst->HitTestBody(2.0f, 2.0f));
  EXPECT_TRUE(vst->HitTestBody(12.0f, 8.0f));
  EXPECT_FALSE(vst->HitTestBody(1.9f, 2.0f));
  EXPECT_FALSE(vst->HitTestBody(vst->m_fBodyWidth + 2.1f, 2.0f));
  EXPECT_FALSE(vst->HitTestBody(3.0f, 8.1f));
  int x = 0, y = 0, w = 0, h = 0;
  vst->GetRect(&x, &y, &w, &h, 1.0f);
  EXPECT_EQ(CRect(x, y, x + w, y + h), CRect(9, 5, 9 + 16, 5 + 9));
  // With connectors the height follows the longer column.
  PluginSettingsScope::Use(kSystemPluginFolder);
  ASSERT_TRUE(vst->LoadPlugin("3BandSplitter-vst.so"));  // 2 inputs, 6 outputs
  vst->GetRect(&x, &y, &w, &h, 2.0f);
  EXPECT_EQ(h, std::max(static_cast<int>((vst->m_fBodyHeight + 3.0f) * 2.0f), 1 + 14 * 2));
}

TEST_F(Editor, ALongMissingNameIsShortenedToFitTheBody) {
  const auto folder = std::filesystem::temp_directory_path() / "kn_vst_caption_test";
  std::filesystem::create_directories(folder);
  PluginSettingsScope::Use(folder.c_str());
  const char* name = "AVeryLongPluginNameThatCannotPossiblyFitInsideTheBody.so";
  CInstVst2* vst = AddVst();
  std::vector<BYTE> stored = {0, 0, 0, 0, static_cast<BYTE>(std::strlen(name))};
  stored.insert(stored.end(), name, name + std::strlen(name));
  stored.push_back(0);
  stored.push_back(0);
  LoadSavedData(vst, stored, CSynth::GetSchematicVersion());
  ASSERT_EQ(vst->m_bPluginMissing, 1);
  const float z = 10.0f;
  Gdiplus::Bitmap picture(400, 200, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics g(&picture);
  vst->DrawAt(&g, 0.0f, 0.0f, z);
  // White text only inside the caption's box: from (x + 1.5) z, (10 - 2.5) z wide.
  const int left = static_cast<int>(3.5f * z), right = static_cast<int>((3.5f + 7.5f) * z);
  int lastWhite = -1;
  for (int px = 0; px < 400; ++px) {
    for (int py = static_cast<int>(2.3f * z); py < static_cast<int>(3.9f * z); ++py) {
      Gdiplus::Color c;
      picture.GetPixel(px, py, &c);
      if (c.GetR() > 200 && c.GetG() > 200 && c.GetB() > 200) lastWhite = px;
    }
  }
  EXPECT_GT(lastWhite, left);
  EXPECT_LE(lastWhite, right);
  // Clicking says what is missing, once per click.
  Press(vst);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
  std::filesystem::remove_all(folder);
}

// With an X server, a plug-in's own editor embeds itself into the window,
// which takes the editor's size, centred on the desktop. These run in a
// child process on an X server of their own (EditorUnderX11).
bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

TEST_F(Editor, X11TheEditorEmbedsItselfAndSizesTheWindow) {
  if (!OnX11()) GTEST_SKIP() << "runs on an X server, started by EditorUnderX11";
  ProbeLibrary probe;
  probe.Config().editor = true;
  probe.Config().editorRect = ERect{0, 0, 300, 400};
  CInstVst2* vst = LoadVst("KnProbe.so");
  CDlgVstGui& window = vst->m_dlgEditor;
  EXPECT_EQ(window.m_bEditorOpen, 1);
  EXPECT_EQ(probe.Log().editorWindow, NativeX11Window(&window));
  EXPECT_NE(probe.Log().editorWindow, 0u);
  CRect client, outer;
  window.GetClientRect(&client);
  window.GetWindowRect(&outer);
  EXPECT_EQ(client.Width(), 400);
  EXPECT_EQ(client.Height(), 300);
  const CRect desktop = GetDesktopRect();
  EXPECT_EQ(outer.left, desktop.Width() / 2 - 200);
  EXPECT_EQ(outer.top, desktop.Height() / 2 - 150);
  const auto& opcodes = probe.Log().opcodes;
  const auto open = std::find(opcodes.begin(), opcodes.end(), effEditOpen);
  ASSERT_NE(open, opcodes.end());
  EXPECT_EQ(std::vector<std::int32_t>(open, open + 3), (std::vector<std::int32_t>{effEditOpen, effEditTop, effEditGetRect}));
  // The editor closes before its window goes.
  vst->m_dlgEditor.DestroyWindow();
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), effEditClose), 1);
}

TEST_F(Editor, X11ADebianPluginsOwnEditorOpensInsideTheWindow) {
  if (!OnX11()) GTEST_SKIP() << "runs on an X server, started by EditorUnderX11";
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* eq = LoadVst("3BandEQ-vst.so");
  CDlgVstGui& window = eq->m_dlgEditor;
  ASSERT_EQ(window.m_bEditorOpen, 1);
  ERect* rect = nullptr;
  eq->m_pPlugin->Dispatch(effEditGetRect, 0, 0, &rect, 0.0f);
  ASSERT_NE(rect, nullptr);
  CRect client;
  window.GetClientRect(&client);
  EXPECT_EQ(client.Width(), rect->right - rect->left);
  EXPECT_EQ(client.Height(), rect->bottom - rect->top);
  for (int i = 0; i < 5; ++i) eq->DeliverPluginEvents();  // the editor idles
  EXPECT_NE(window.m_pSnapshot, nullptr);
}

// A plug-in whose editor brings its own toolkit (amsynth's, GTK 2) opens
// its editor, goes with its component and loads again: the toolkit's
// libraries stay mapped while GLib (which Qt holds) keeps their types.
TEST_F(Editor, X11AGtkPluginLoadsAgainAfterItsComponentIsGone) {
  if (!OnX11()) GTEST_SKIP() << "runs on an X server, started by EditorUnderX11";
  PluginSettingsScope::Use(kSystemPluginFolder);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    OfflineRunner runner(2);
    auto* vst = runner.Add<CInstVst2>(GetSymbolByType(CInstVst2::kType));
    ASSERT_TRUE(vst->LoadPlugin("amsynth_vst.so")) << vst->m_sLoadError.GetString();
    EXPECT_EQ(vst->m_dlgEditor.m_bEditorOpen, 1);
    for (int i = 0; i < 5; ++i) vst->DeliverPluginEvents();  // the editor idles
    LinkOutputsIn(runner, vst);
    ASSERT_TRUE(runner.Compile());
    MidiMessage on = Note(MidiMessage::kNoteOn, 1, 60, 100);
    vst->InputAt(0)->L2R_MidiEvent(1, &on, 0);
    runner.Run(4096, 256);
    EXPECT_GT(Peak(runner.Channel(0)), 0.01f);
  }
}

// Runs the tests of this binary that `filter` names in a child process on
// the X server `display`; answers its exit status (-1 when it did not end
// normally, or not within its limit). Without `leaks`, the child does not
// look for leaks.
int RunOnXServer(const std::string& display, const char* filter, bool leaks) {
  // Everything the child needs is made before it forks: this process has
  // threads, so the child only calls async-signal-safe functions.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("QT_QPA_PLATFORM=")) continue;
    environment.push_back(entry.starts_with("ASAN_OPTIONS=") && !leaks ? entry + ":detect_leaks=0" : entry);
  }
  environment.push_back("DISPLAY=:" + display);
  environment.push_back("QT_QPA_PLATFORM=xcb");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string name = "test_prims_host_vst_editor", chosen = std::string("--gtest_filter=") + filter;
  char brief[] = "--gtest_brief=1";
  char* argv[] = {name.data(), chosen.data(), brief, nullptr};
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execve("/proc/self/exe", argv, envp.data());
    _exit(127);
  }
  // A run that hangs is stopped well inside the test's own limit.
  const auto limit = std::chrono::duration_cast<std::chrono::seconds>(ScaledLimit(std::chrono::seconds(90)));
  const int code = WaitForExit(child, limit);
  return code >= 128 ? -1 : code;
}

// Starts an X server of its own (Xvfb, which picks a free display and says
// which once it is ready) and runs the X11 tests of this binary on it. The
// Debian plug-in's editor draws with OpenGL, whose driver is unloaded when
// the editor closes; the leak checker cannot name what that driver keeps,
// so that run does not look for leaks, nor does the run of amsynth's GTK
// editor (GTK keeps what it makes for the life of the process).
TEST(EditorUnderX11, TheEditorTestsPassOnARealXServer) {
  if (OnX11()) GTEST_SKIP() << "the child run itself";
  const char* xvfb = "/usr/bin/Xvfb";
  if (access(xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const std::string fd = std::to_string(ready[1]);
  const pid_t server = fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    close(ready[0]);
    execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  const std::string display = ReadLineWithin(ready[0], std::chrono::seconds(30)).value_or("");
  close(ready[0]);
  if (!display.empty()) {
    EXPECT_EQ(RunOnXServer(display, "Editor.X11TheEditor*", true), 0);
    EXPECT_EQ(RunOnXServer(display, "Editor.X11ADebian*", false), 0);
    EXPECT_EQ(RunOnXServer(display, "Editor.X11AGtk*", false), 0);
  }
  kill(server, SIGTERM);
  WaitForExit(server, std::chrono::seconds(10));
  EXPECT_FALSE(display.empty()) << "Xvfb did not start";
}

}  // namespace
}  // namespace kn::test
