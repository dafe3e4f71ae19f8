// The system primitives without windows: "After Load", "Plugin Folder",
// "System Fonts", "Web URL" (http and https only, through the URL opener)
// and "Shell Execute" (no shell, no wait; "Done" once the program has ended,
// a failed start reported).
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "core/statics.h"
#include "core/ui_services.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "platform/ui/web_url.h"
#include "prims/host/inst_low_level.h"
#include "prims/host/system_primitives.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

class SystemPrimitives : public PresetDesign {
 protected:
  static void Fire(CInst* inst, int k) { inst->L2R_TriggerId(inst->NewEventId(), k); }
};

TEST_F(SystemPrimitives, AfterLoadTriggersOnceLoadedWhileActive) {
  auto* after = Add<CInstAfterLoad>(258);
  WatchAll(after);
  EXPECT_FALSE(after->TriggerOnConnect(0));
  after->Register();  // never a second entry
  EXPECT_EQ(m_synth->m_afterLoadInsts.size(), 1u);
  m_synth->TriggerAfterLoad();
  EXPECT_EQ(m_sink->Triggers(0), 1);
  // Taken out of its module (deactivated) and put back (activated), as an
  // undoable delete does.
  ASSERT_TRUE(m_root->m_pContents->RemoveChild(after));
  EXPECT_TRUE(m_synth->m_afterLoadInsts.empty());
  m_root->m_pContents->InsertChild(after);
  m_sink->Clear();  // what the links' return announced
  m_synth->TriggerAfterLoad();
  EXPECT_EQ(m_sink->Triggers(0), 1);
  m_root->m_pContents->RemoveChild(after);
  m_root->m_pContents->InsertChild(after);
  m_root->m_pContents->RemoveChild(after);
  delete after;
  EXPECT_TRUE(m_synth->m_afterLoadInsts.empty());
}

TEST_F(SystemPrimitives, DeveloperAnswersItsCatalogueNameAndHelp) {
  CInst* developer = Add(405);
  ASSERT_NE(dynamic_cast<CInstLowLevel*>(developer), nullptr);
  EXPECT_EQ(developer->GetName(), "Developer");
  EXPECT_EQ(developer->GetHelpText(), "Place inside a module to make it only show in developer mode");
}

TEST_F(SystemPrimitives, PluginFolderComesFromTheBuildTheSettingsOrTheInput) {
  const bool exported = g_bExportedBuild;
  auto* folder = Add<CInstPluginFolder>(456);
  WatchAll(folder);
  g_bExportedBuild = false;
  EXPECT_EQ(folder->R2L_GetString(0, 0, nullptr), GetSettings()->m_sPluginsFolder);
  Give(folder, 0, CString("/test/folder"));  // a trigger at input 0 is passed on
  EXPECT_EQ(m_sink->Triggers(0), 1);
  EXPECT_EQ(folder->R2L_GetString(0, 0, nullptr), "/test/folder");
  g_bExportedBuild = true;
  EXPECT_EQ(folder->R2L_GetString(0, 0, nullptr), GetProgramFolder());
  g_bExportedBuild = exported;
}

TEST_F(SystemPrimitives, SystemFontsListsTheInstalledFamilies) {
  auto* fonts = Add<CInstSystemFonts>(443);
  WatchAll(fonts);
  ASSERT_FALSE(fonts->m_fontNames.empty());
  const CString all = fonts->R2L_GetString(0, 1, nullptr);
  EXPECT_EQ(all.Right(2), "\r\n");
  int lines = 0;
  for (int at = all.Find("\r\n"); at != -1; at = all.Find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(fonts->R2L_GetInt(0, 2), lines);
  EXPECT_EQ(fonts->R2L_GetStringArray(0, 0)->size(), static_cast<std::size_t>(lines));
  EXPECT_EQ(fonts->R2L_GetString(0, 0, nullptr), "");
  fonts->m_fontNames.clear();  // output 1 enumerates again when empty
  EXPECT_EQ(fonts->R2L_GetString(0, 1, nullptr), all);
  const int id = fonts->NewEventId();
  fonts->L2R_TriggerId(id, 0);
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{0, 1, 2}));
  for (const EventSink::Event& e : m_sink->m_triggers) EXPECT_EQ(e.id, id);
}

TEST_F(SystemPrimitives, WebUrlOpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  SetWebUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto* web = Add<CInstWebURL>(455);
  ValueSource* url = Feed(web, 0, CString());
  ScriptedMessageBoxes boxes;
  const struct {
    const char* text;
    const char* opened;  // null: refused
  } cases[] = {
      {"http://example.com/a?b=c", "http://example.com/a?b=c"},
      {" HTTPS://Example.com/x%20y ", "https://example.com/x%20y"},
      {"http://example.com/x y", nullptr},
      {"file:///etc/passwd", nullptr},
      {"/usr/bin/xterm", nullptr},
      {"javascript:alert(1)", nullptr},
      {"mailto:a@example.com", nullptr},
      {"http://", nullptr},
      {"-e http://example.com", nullptr},
  };
  int refused = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    opened.clear();
    url->m_value = CString(c.text);
    Fire(web, 1);
    if (c.opened != nullptr) {
      EXPECT_EQ(opened, (std::vector<std::string>{c.opened}));
    } else {
      EXPECT_TRUE(opened.empty());
      ++refused;
    }
  }
  EXPECT_EQ(boxes.Asked().size(), static_cast<std::size_t>(refused));
  // An empty text, and a trigger at the text input, do nothing.
  url->m_value = CString();
  Fire(web, 1);
  url->m_value = CString("http://example.com/");
  Fire(web, 0);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(boxes.Asked().size(), static_cast<std::size_t>(refused));
  SetWebUrlOpener(nullptr);
}

// The user-interface loop's queue, filled from the reader threads and run
// by the test; waiting for a task blocks on the queue, never on a clock.
class WaitingLoop {
 public:
  WaitingLoop() {
    SetUiPoster([this](UiTask task) {
      std::lock_guard lock(m_mutex);
      m_tasks.push_back(std::move(task));
      m_changed.notify_all();
    });
  }
  ~WaitingLoop() { SetUiPoster(nullptr); }
  WaitingLoop(const WaitingLoop&) = delete;
  WaitingLoop& operator=(const WaitingLoop&) = delete;

  // Runs the next task once it has come; false when none comes in time.
  bool RunNext() {
    UiTask task;
    {
      std::unique_lock lock(m_mutex);
      if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return !m_tasks.empty(); })) return false;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task();
    return true;
  }
  std::size_t Pending() {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<UiTask> m_tasks;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShellExecute : public SystemPrimitives {
 protected:
  void SetUp() override {
    SystemPrimitives::SetUp();
    m_exec = Add<CInstShellExecute>(286);
    WatchAll(m_exec);
    m_path = Feed(m_exec, 0, CString());
    m_args = Feed(m_exec, 1, CString());
  }
  void Run(const std::string& path, const std::string& args) {
    m_path->m_value = CString(path.c_str());
    m_args->m_value = CString(args.c_str());
    Fire(m_exec, 2);
  }

  WaitingLoop m_loop;
  TempFolder m_folder;
  CInstShellExecute* m_exec = nullptr;
  ValueSource* m_path = nullptr;
  ValueSource* m_args = nullptr;
};

TEST_F(ShellExecute, RunsTheProgramWithItsArgumentsAndNoShell) {
  // The test program writes its arguments one a line, then more output than
  // a pipe holds, then ends: "Done" comes after all of it was read.
  const std::string script = m_folder / "args.sh";
  const std::string out = m_folder / "args.txt";
  std::ofstream(script) << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n"
                           "head -c 300000 /dev/zero\n";
  setenv("OUT", out.c_str(), 1);
  Run("\"/bin/sh\"", script + " plain \"two words\" 'single' a\\\"quote ; touch " + (m_folder / "pwned") +
                         " $(id) `id` > x");
  EXPECT_EQ(m_sink->Triggers(0), 0);  // returns at once
  ASSERT_TRUE(m_loop.RunNext());
  EXPECT_EQ(m_sink->Triggers(0), 1);
  EXPECT_EQ(ReadFile(out), "plain\ntwo words\n'single'\na\"quote\n;\ntouch\n" + (m_folder / "pwned") +
                               "\n$(id)\n`id`\n>\nx\n");
  EXPECT_FALSE(std::filesystem::exists(m_folder / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("x"));
  unsetenv("OUT");
}

TEST_F(ShellExecute, AFailedStartIsReportedAndSendsNoDone) {
  ScriptedMessageBoxes boxes;
  for (const std::string& path : {m_folder / "missing-program", std::string("no-such-program-on-path"),
                                  m_folder.path(), std::string()}) {
    SCOPED_TRACE(path);
    Run(path, "x");
  }
  ASSERT_EQ(boxes.Asked().size(), 4u);
  EXPECT_EQ(boxes.Asked()[0].text.Find("Shell Execute: could not start"), 0);
  EXPECT_EQ(m_loop.Pending(), 0u);
  EXPECT_EQ(m_sink->Triggers(0), 0);
  // A program found along PATH runs; an empty argument text gives none.
  Run("true", "");
  ASSERT_TRUE(m_loop.RunNext());
  EXPECT_EQ(m_sink->Triggers(0), 1);
}

// "Done" linked twice back into "Execute": every program that ends starts
// two. The running programs stop at their bound, run dry, the design says
// so once, and a later start still runs.
TEST_F(ShellExecute, DoneFedBackTwiceStaysWithinTheRunningProgramsAndSaysOnce) {
  ScriptedMessageBoxes boxes;
  for (int i = 0; i < 2; ++i) ASSERT_NE(m_root->CreateLink(m_exec, m_exec, 0, 2), nullptr);
  const kn::QueueBound& running = m_exec->Running();
  Run("true", "");
  // The message is handed to the window's thread at the first drop, behind
  // the "Done"s already waiting there: the places can all be back before it
  // was shown.
  while (running.Dropped() == 0 || running.Queued() > 0 || m_loop.Pending() > 0) ASSERT_TRUE(m_loop.RunNext());
  EXPECT_EQ(running.Peak(), CInstShellExecute::kMaxRunningPrograms);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_GE(boxes.Asked()[0].text.Find("Shell Execute"), 0) << boxes.Asked()[0].text.GetString();
  EXPECT_EQ(m_loop.Pending(), 0u);

  const int done = m_sink->Triggers(0);
  Run("true", "");
  ASSERT_TRUE(m_loop.RunNext());
  EXPECT_EQ(m_sink->Triggers(0), done + 1);
  while (running.Queued() > 0) ASSERT_TRUE(m_loop.RunNext());
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST_F(ShellExecute, DoneForAComponentThatHasGoneIsDropped) {
  Run("true", "");
  m_root->m_pContents->RemoveChild(m_exec);
  delete m_exec;
  ASSERT_TRUE(m_loop.RunNext());
  EXPECT_EQ(m_sink->Triggers(0), 0);
}

}  // namespace
}  // namespace kn::test
