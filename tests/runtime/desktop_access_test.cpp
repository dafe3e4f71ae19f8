// The checks before the window layer starts: which X and Wayland display
// names answer (against listening sockets the test makes), the line the
// program ends with when none does, and the private runtime folder.
#include "runtime/desktop_access.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using kn::test::TempFolder;

// Sets (or, with no value, removes) an environment variable for the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_saved = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (m_saved) {
      setenv(m_name, m_saved->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_saved;
};

// A listening local socket, at a path or (abstract) in the abstract name
// space; closed with the test.
class LocalListener {
 public:
  LocalListener(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    m_ok = bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(m_fd, 4) == 0;
  }
  ~LocalListener() { close(m_fd); }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;
  bool Ok() const { return m_ok; }

 private:
  int m_fd = -1;
  bool m_ok = false;
};

// A listening TCP socket on the loopback address.
class TcpListener {
 public:
  explicit TcpListener(int port) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_ok = bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(m_fd, 4) == 0;
  }
  ~TcpListener() { close(m_fd); }
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  bool Ok() const { return m_ok; }

 private:
  int m_fd = -1;
  bool m_ok = false;
};

// A display number in the abstract name space that nothing else uses, far
// above the numbers X servers take (40,000 to 60,099; the numbers from
// 60,000 on are free for a display nobody serves); the listener holds it.
std::unique_ptr<LocalListener> TakeAbstractDisplay(int* number) {
  for (int n = 40000 + getpid() % 20000, tries = 0; tries < 100; ++n, ++tries) {
    auto listener = std::make_unique<LocalListener>("/tmp/.X11-unix/X" + std::to_string(n), true);
    if (listener->Ok()) {
      *number = n;
      return listener;
    }
  }
  return nullptr;
}

TEST(XDisplay, AnswersOnlyWhereAServerListens) {
  int n = 0;
  const auto local = TakeAbstractDisplay(&n);
  ASSERT_NE(local, nullptr);
  // A TCP display: port 6000 + number on the loopback address.
  int tcp = 0;
  std::unique_ptr<TcpListener> port;
  for (int k = 1000 + getpid() % 500; k < 1600 && port == nullptr; ++k) {
    auto listener = std::make_unique<TcpListener>(6000 + k);
    if (listener->Ok()) {
      port = std::move(listener);
      tcp = k;
    }
  }
  ASSERT_NE(port, nullptr);
  const TempFolder folder;
  const LocalListener path(folder / "x-socket", false);
  ASSERT_TRUE(path.Ok());

  const std::string local_n = std::to_string(n), free_n = std::to_string(n + 20000);
  const struct {
    std::string display;
    bool answers;
  } cases[] = {
      {":" + local_n, true},
      {":" + local_n + ".0", true},
      {"unix:" + local_n, true},
      {"unix/:" + local_n, true},
      {"127.0.0.1:" + std::to_string(tcp), true},
      {"tcp/127.0.0.1:" + std::to_string(tcp) + ".0", true},
      {folder / "x-socket:0", true},
      {":" + free_n, false},
      {"127.0.0.1:" + std::to_string(tcp + 1000), false},
      {folder / "no-socket:0", false},
      {"", false},
      {":", false},
      {":x", false},
      {"no-colon", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kn::XDisplayAnswers(c.display), c.answers) << c.display;
  }
}

TEST(WaylandDisplay, AnswersWhereTheCompositorsSocketListens) {
  const TempFolder runtime;
  const LocalListener named(runtime / "wayland-kn", false);
  const LocalListener fallback(runtime / "wayland-0", false);
  ASSERT_TRUE(named.Ok());
  ASSERT_TRUE(fallback.Ok());
  const TempFolder empty;
  EXPECT_TRUE(kn::WaylandDisplayAnswers("wayland-kn", runtime.path()));
  EXPECT_TRUE(kn::WaylandDisplayAnswers(runtime / "wayland-kn", ""));
  // No name: the compositor's default socket.
  EXPECT_TRUE(kn::WaylandDisplayAnswers("", runtime.path()));
  EXPECT_FALSE(kn::WaylandDisplayAnswers("", empty.path()));
  EXPECT_FALSE(kn::WaylandDisplayAnswers("wayland-kn", empty.path()));
  // A relative name needs the runtime folder.
  EXPECT_FALSE(kn::WaylandDisplayAnswers("wayland-kn", ""));
}

TEST(MissingDisplay, OneLineSaysWhatIsMissingAndHowToRunOffScreen) {
  const TempFolder runtime;
  const ScopedVariable platform("QT_QPA_PLATFORM", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
      folder("XDG_RUNTIME_DIR", runtime.path());
  std::string program = "/opt/kn/kestrion-demo", option = "-nologo", platformOption = "-platform",
              offscreen = "offscreen";
  char* plain[] = {program.data(), option.data(), nullptr};
  {
    const ScopedVariable display("DISPLAY", std::nullopt);
    const std::string line = kn::MissingDisplayMessage(2, plain);
    EXPECT_EQ(line,
              "kestrion-demo: no display to open a window on: DISPLAY is not set and no Wayland display answers; "
              "to run off-screen, start it with QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  {
    const ScopedVariable display("DISPLAY", runtime / "no-socket:0");
    EXPECT_NE(kn::MissingDisplayMessage(2, plain).find("the X display \"" + runtime / "no-socket:0" +
                                                      "\" does not answer"),
              std::string::npos);
  }
  // A chosen platform, or a display that answers: nothing to say.
  const ScopedVariable display("DISPLAY", std::nullopt);
  {
    const ScopedVariable chosen("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(kn::MissingDisplayMessage(2, plain), "");
  }
  char* withOption[] = {program.data(), platformOption.data(), offscreen.data(), nullptr};
  EXPECT_EQ(kn::MissingDisplayMessage(3, withOption), "");
  const LocalListener compositor(runtime / "wayland-0", false);
  ASSERT_TRUE(compositor.Ok());
  EXPECT_EQ(kn::MissingDisplayMessage(2, plain), "");
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(RuntimeFolder, AnUnsetRuntimeFolderBecomesAPrivateOneOfTheUsers) {
  const TempFolder temp;
  const ScopedVariable tmpdir("TMPDIR", temp.path());
  const std::string expected = std::filesystem::path(temp.path()) /
                               ("runtime-" + std::string(getpwuid(geteuid())->pw_name));
  {
    // Made with mode 0700.
    const ScopedVariable unset("XDG_RUNTIME_DIR", std::nullopt);
    ASSERT_TRUE(kn::ProvideRuntimeFolder());
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
  }
  {
    // Found open to others: closed again.
    chmod(expected.c_str(), 0755);
    const ScopedVariable unset("XDG_RUNTIME_DIR", std::nullopt);
    ASSERT_TRUE(kn::ProvideRuntimeFolder());
    EXPECT_EQ(ModeOf(expected), 0700u);
  }
  {
    // A link in its place is no folder of the user's: nothing is set.
    std::filesystem::remove(expected);
    std::filesystem::create_directory_symlink(temp.path(), expected);
    const ScopedVariable unset("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_FALSE(kn::ProvideRuntimeFolder());
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr);
  }
  {
    // A folder the environment names is left alone.
    const ScopedVariable set("XDG_RUNTIME_DIR", temp / "named");
    EXPECT_TRUE(kn::ProvideRuntimeFolder());
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), temp / "named");
  }
}

}  // namespace
