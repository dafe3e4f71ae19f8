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
#include <vector>

#include "devices/asio_host.h"
#include "devices/ds_output.h"
#include "platform/audio/jack_driver.h"
#include "tests/support/time_limits.h"

extern char** environ;

namespace kn::test {
namespace {

std::optional<std::string> Saved(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

JackServer::JackServer(JackServerOptions options) {
  static std::atomic<int> counter{0};
  m_name = "kn_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  m_savedServer = Saved("JACK_DEFAULT_SERVER");
  m_savedNoStart = Saved("JACK_NO_START_SERVER");
  setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A long client time-out: on a loaded machine without real-time
  // scheduling the server would otherwise drop a slow client.
  std::vector<std::string> args = {"jackd", "--no-realtime", "-t", "10000", "-n", m_name};
  if (options.sync) args.push_back("--sync");
  for (const char* a : {"-d", "dummy", "-r", "44100", "-p"}) args.push_back(a);
  args.push_back(std::to_string(options.period));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (m_pid <= 0) return;
  m_ready = WaitScaled([] { return asio::JackServerAnswers(); }, std::chrono::seconds(15),
                       std::chrono::milliseconds(50));
}

JackServer::~JackServer() { Stop(); }

void JackServer::Stop() {
  if (m_pid <= 0) return;
  Restore("JACK_DEFAULT_SERVER", m_savedServer);
  Restore("JACK_NO_START_SERVER", m_savedNoStart);
  CDXLMain::RescanDevices();
  kill(m_pid, SIGTERM);
  int status = 0;
  if (!WaitScaled([&] { return waitpid(m_pid, &status, WNOHANG) != 0; }, std::chrono::seconds(5))) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
  }
  m_pid = -1;
  m_ready = false;
}

bool JackServer::BuildDriverListWithJack() {
  return WaitScaled(
      [] {
        kn::AsioBuildDriverList();
        char name[128] = {};
        return AsioCommand(8, 0, name) == 0 && std::string(name) == asio::kJackDriverName;
      },
      std::chrono::seconds(5), std::chrono::milliseconds(50));
}

}  // namespace kn::test
