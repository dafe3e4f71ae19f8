// A virtual X display of a test's own (Xvfb, on a display number it chose).
// Used on the test's thread only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "runtime/desktop_access.h"
#include "tests/support/child_line.h"
#include "tests/support/program_run.h"
#include "tests/support/time_limits.h"

extern char** environ;

namespace kn::test {

class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string args[] = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "800x600x24"};
    char* argv[std::size(args) + 1] = {};
    for (std::size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
    if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it takes clients, then a
    // line end, in two writes: the pipe stays open until the line end came,
    // since a server whose second write fails stops at once.
    const std::optional<std::string> number = ReadLineWithin(fds[0], std::chrono::seconds(30));
    if (m_pid > 0 && number && !number->empty()) m_display = ":" + std::to_string(std::atoi(number->c_str()));
    close(fds[0]);
    // Ready once a client gets through, as the program checks it.
    if (!m_display.empty() && !WaitScaled([&] { return kn::XDisplayAnswers(m_display); }, std::chrono::seconds(10))) {
      m_display.clear();
    }
  }
  ~XServer() {
    std::filesystem::remove(m_log);
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    WaitForExit(m_pid, std::chrono::seconds(10));
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return m_display; }
  // What the server said (its standard error).
  std::string Log() const {
    std::ifstream in(m_log, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Whether the server still runs (it ends only when asked).
  bool Running() const { return m_pid > 0 && kill(m_pid, 0) == 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
  const std::string m_log =
      (std::filesystem::temp_directory_path() / ("kn_xvfb_" + std::to_string(getpid()) + ".err")).string();
};

}  // namespace kn::test
