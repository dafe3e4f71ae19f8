#include "jack_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/jack_driver.h"

extern char** environ;

namespace kn::test {

JackServer::JackServer() {
  static std::atomic<int> counter{0};
  m_name = "kn_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string name = m_name;
  char* argv[] = {const_cast<char*>("jackd"), const_cast<char*>("--no-realtime"), const_cast<char*>("-n"),
                  name.data(), const_cast<char*>("-d"), const_cast<char*>("dummy"), const_cast<char*>("-r"),
                  const_cast<char*>("44100"), const_cast<char*>("-p"), const_cast<char*>("256"), nullptr};
  if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, argv, environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (m_pid <= 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(m_ready = asio::JackServerAnswers()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

JackServer::~JackServer() { Stop(); }

void JackServer::Stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_pid = -1;
  m_ready = false;
}

}  // namespace kn::test
