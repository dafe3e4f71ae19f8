/*
 * Spawns a program with its output tied to a pipe and leaves the rest to a detached thread, which
 * owns the read end and the child's process id from then on. That thread waits for end of file
 * first and for the child second, then reports the wait status.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace kn {

namespace {

// The child's end of the pipe and /dev/null, set up by the spawn's file
// actions; released with the object.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &m_actions; }

 private:
  posix_spawn_file_actions_t m_actions;
};

// Reads until every writer has closed the pipe, then reaps the child.
void DrainAndReap(int fd, pid_t pid, const std::function<void(int)>& onEnd) {
  char buffer[4096];
  for (;;) {
    // The output is thrown away, but it has to be read: a child writing to a full pipe would
    // block.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (onEnd) onEnd(status);
}

}  // namespace

bool StartProcess(const std::string& program, const std::vector<std::string>& args,
                  std::function<void(int status)> onEnd, std::string* error) {
  if (program.empty()) {
    if (error) *error = "no program was given";
    return false;
  }
  int fds[2];
  // Close-on-exec keeps both ends out of other programs started meanwhile, which could otherwise
  // hold the pipe open. The copies made by dup2 for the child stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), fds[1], 1);
  posix_spawn_file_actions_adddup2(actions.get(), fds[1], 2);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  // The parent's write end must go, or the reading thread would never see end of file.
  close(fds[1]);
  // posix_spawnp returns its error code directly instead of setting errno.
  if (rc != 0) {
    close(fds[0]);
    if (error) *error = std::strerror(rc);
    return false;
  }
  // Nobody joins this thread, so whatever onEnd refers to must live until the child has ended.
  std::thread(DrainAndReap, fds[0], pid, std::move(onEnd)).detach();
  return true;
}

}  // namespace kn
