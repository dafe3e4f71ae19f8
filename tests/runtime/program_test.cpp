// The real program, run off-screen with the demo design appended: its panel
// area has the design's panel size and SIGTERM ends it cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Waits at most the limit for the child; -1 when it did not end.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(Program, DemoShowsItsPanelAndEndsOnSigterm) {
  const std::filesystem::path grab =
      std::filesystem::temp_directory_path() / ("kn_grab_" + std::to_string(getpid()) + ".png");
  std::filesystem::remove(grab);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("KN_WINDOW_GRAB=" + grab.string());
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = KN_DEMO_PROGRAM;
  std::string nologo = "-nologo";
  char* argv[] = {program.data(), nologo.data(), nullptr};

  // The program starts with SIGTERM held back; it takes it once its handler
  // is in place, and the close then waits for the main window.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &held);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, envp.data()), 0);
  posix_spawnattr_destroy(&attr);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(120)), 0);

  QImage image(QString::fromStdString(grab.string()));
  ASSERT_FALSE(image.isNull());
  // The demo's panel is 400 x 240; the frame adds its border allowance to the width.
  EXPECT_EQ(image.width(), 400 + 10);
  EXPECT_EQ(image.height(), 240);
  std::filesystem::remove(grab);
}

}  // namespace
