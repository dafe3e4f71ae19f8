#include "jack_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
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

// A lock file of the tests' JACK servers in the temporary folder, per user;
// -1 when it cannot be opened.
int OpenLockFile(const std::string& what) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kn-jack-test-" + std::to_string(getuid()) + what + ".lock"))
          .string();
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// A JACK client listens for its server on a socket whose path is made of
// the client's name and the user's id, not the server's name, and opening
// a client removes what is at that path first (closing one removes it too).
// Two processes whose clients share a name ("Kestrion", "PortAudio",
// "port watch") therefore take each other's sockets even on two servers,
// and a server then fails to open its client or talks to the other's. So
// a process takes the user's JACK turn, a lock on one file, before its
// first server starts, and keeps it until it ends: a client of a stopped
// server may still be closed later, removing whatever path bears its name.
// Waiting for the turn ends in time for the test to fail on its own.
constexpr auto kTurnWait = std::chrono::seconds(200);

bool TakeJackTurn() {
  static std::mutex mutex;
  static bool taken = false;  // under mutex; the lock's file stays open until the process ends
  std::lock_guard lock(mutex);
  if (taken) return true;
  const int fd = OpenLockFile("");
  if (fd < 0) return false;
  const auto end = std::chrono::steady_clock::now() + kTurnWait;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() > end) {
      close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  taken = true;
  return true;
}

}  // namespace

// JACK keeps its servers in a registry of eight places, and takes a place
// back only from a dead server of the same name. A server that was killed
// (a test run cut short) leaves its place taken, so the tests' servers are
// named from a pool of eight names, each claimed by a lock on a file while
// it is in use: a killed server's place is taken back by the next server of
// its name, and no two tests ever meet on one name.
constexpr int kPoolNames = 8;

JackServer::JackServer(JackServerOptions options) {
  m_savedServer = Saved("JACK_DEFAULT_SERVER");
  m_savedNoStart = Saved("JACK_NO_START_SERVER");
  m_environmentTaken = true;
  setenv("JACK_NO_START_SERVER", "1", 1);
  if (!TakeJackTurn()) return;
  const auto end = std::chrono::steady_clock::now() + ScaledLimit(std::chrono::seconds(15));
  for (int attempt = 0; !m_ready && std::chrono::steady_clock::now() < end; ++attempt) {
    const int slot = attempt % kPoolNames;
    if (slot == 0 && attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!ClaimName(slot)) continue;
    setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    // A server of this name that outlived its test still answers: the name
    // is not free.
    if (asio::JackServerAnswers() || !Spawn(options)) {
      ReleaseName();
      continue;
    }
    // Ready once a client gets through; a server that ends first (every
    // place of the registry taken) gives its name back for another try.
    bool ended = false;
    m_ready = WaitScaled(
        [&] {
          int status = 0;
          ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
          return ended || asio::JackServerAnswers();
        },
        std::chrono::seconds(15), std::chrono::milliseconds(50));
    if (ended) {
      m_ready = false;
      m_pid = -1;
      ReleaseName();
    } else if (!m_ready) {
      break;  // a server that runs but never answers: Stop ends it
    }
  }
}

bool JackServer::ClaimName(int slot) {
  // Runs that share a machine with others may take a pool of names of
  // their own.
  const char* prefix = std::getenv("KN_TEST_JACK_PREFIX");
  const std::string name = std::string(prefix != nullptr && *prefix != '\0' ? prefix : "kn_test_") + std::to_string(slot);
  const int fd = OpenLockFile("-" + name);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  m_lock = fd;
  m_name = name;
  return true;
}

void JackServer::GiveEnvironmentBack() {
  if (!m_environmentTaken) return;
  Restore("JACK_DEFAULT_SERVER", m_savedServer);
  Restore("JACK_NO_START_SERVER", m_savedNoStart);
  m_environmentTaken = false;
}

void JackServer::ReleaseName() {
  if (m_lock >= 0) close(m_lock);
  m_lock = -1;
}

bool JackServer::Spawn(const JackServerOptions& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A long client time-out: on a loaded machine without real-time
  // scheduling the server would otherwise drop a slow client.
  std::vector<std::string> args = {"jackd", "--no-realtime", "-t", "10000", "-n", m_name};
  if (options.sync) args.push_back("--sync");
  for (const char* a : {"-d", "dummy", "-r"}) args.push_back(a);
  args.push_back(std::to_string(options.rate));
  args.push_back("-p");
  args.push_back(std::to_string(options.period));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return m_pid > 0;
}

JackServer::~JackServer() { Stop(); }

void JackServer::Freeze() {
  if (m_pid > 0) kill(m_pid, SIGSTOP);
}

void JackServer::Thaw() {
  if (m_pid > 0) kill(m_pid, SIGCONT);
}

void JackServer::Stop() {
  GiveEnvironmentBack();
  if (m_pid <= 0) return;
  Thaw();  // a frozen server would hold the rescan below
  CDXLMain::RescanDevices();
  kill(m_pid, SIGTERM);
  int status = 0;
  if (!WaitScaled([&] { return waitpid(m_pid, &status, WNOHANG) != 0; }, std::chrono::seconds(5))) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
  }
  m_pid = -1;
  m_ready = false;
  ReleaseName();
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
