#include "jack_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "devices/asio_host.h"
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
  // A long client time-out: on a loaded machine without real-time
  // scheduling the server would otherwise drop a slow client.
  std::string args[] = {"jackd", "--no-realtime", "-t", "10000", "-n", m_name, "-d", "dummy", "-r", "44100", "-p", "256"};
  char* argv[std::size(args) + 1] = {};
  for (std::size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
  if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, argv, environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (m_pid <= 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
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

bool JackServer::BuildDriverListWithJack() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    kn::AsioBuildDriverList();
    char name[128] = {};
    if (AsioCommand(8, 0, name) == 0 && std::string(name) == asio::kJackDriverName) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace kn::test
