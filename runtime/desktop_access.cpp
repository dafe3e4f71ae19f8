/*
 * Probes display servers by opening a connection and closing it at once, without speaking their
 * protocols. The X and Wayland checks turn a display name into a local socket path or a TCP host
 * and port, and both end in the same time-limited connect. MissingDisplayMessage combines them
 * with the environment and arguments into one error line or an empty string. ProvideRuntimeFolder
 * instead changes the environment: it sets XDG_RUNTIME_DIR, where the Wayland check looks for a
 * relative socket name.
 */
#include "runtime/desktop_access.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kn {

namespace {

// A connection attempt gives up after this long (a remote display that
// drops packets would otherwise hold the start for minutes).
constexpr int kConnectLimitMs = 5000;

// Whether a connection to the address opens within the limit.
bool Connects(int family, int type, int protocol, const sockaddr* address, socklen_t length) {
  // Non-blocking, so that a slow connect returns EINPROGRESS and the poll below can bound the
  // wait.
  const int fd = socket(family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
  if (fd < 0) return false;
  bool open = connect(fd, address, length) == 0;
  if (!open && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // A refused connection also ends the poll, so SO_ERROR has to tell success from failure. A
    // timeout or an interrupted poll counts as no answer.
    open = poll(&p, 1, kConnectLimitMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
           error == 0;
  }
  close(fd);
  return open;
}

// A local socket by path, or in the abstract name space when `abstract`.
bool LocalSocketAnswers(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  // One byte of sun_path stays reserved, plus the leading zero byte that marks an abstract name.
  if (path.empty() || path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  // An abstract name is delimited by this length alone, so a counted trailing zero would become
  // part of the name. A file path does count its terminator.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  return Connects(AF_UNIX, SOCK_STREAM, 0, reinterpret_cast<const sockaddr*>(&address), length);
}

bool TcpAnswers(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool open = false;
  // The time limit applies to each resolved address in turn, not to the whole loop.
  for (addrinfo* a = found; a != nullptr && !open; a = a->ai_next) {
    open = Connects(a->ai_family, a->ai_socktype, a->ai_protocol, a->ai_addr, a->ai_addrlen);
  }
  freeaddrinfo(found);
  return open;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool XDisplayAnswers(const std::string& display) {
  std::string rest = display;
  std::string protocol;
  // Splits off a protocol prefix: "tcp/host:1" gives "tcp" and "host:1". A leading slash means a
  // socket path and is left whole.
  if (!rest.empty() && rest[0] != '/') {
    const std::size_t slash = rest.find('/');
    if (slash != std::string::npos) {
      protocol = rest.substr(0, slash);
      rest = rest.substr(slash + 1);
    }
  }
  // The last colon counts, since an IPv6 host has its own: "[::1]:0.0" gives display 0 and, once
  // the brackets go, host "::1" on port 6000.
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return false;
  std::string number = rest.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  // Five digits at most keep atoi and the port sum within an int.
  if (!AllDigits(number) || number.size() > 5) return false;
  const int n = std::atoi(number.c_str());
  std::string host = rest.substr(0, colon);
  // A socket named by its path (as some desktop managers set it).
  if (!host.empty() && host[0] == '/') return LocalSocketAnswers(host, false);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if ((host.empty() || host == "unix") && protocol != "tcp" && protocol != "inet" && protocol != "inet6") {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    return LocalSocketAnswers(socket, true) || LocalSocketAnswers(socket, false);
  }
  return TcpAnswers(host.empty() || host == "unix" ? "localhost" : host, 6000 + n);
}

bool WaylandDisplayAnswers(const std::string& display, const std::string& runtimeFolder) {
  const std::string name = display.empty() ? "wayland-0" : display;
  // The default name above guarantees a first character here. An absolute path needs no runtime
  // folder.
  if (name[0] == '/') return LocalSocketAnswers(name, false);
  if (runtimeFolder.empty()) return false;
  return LocalSocketAnswers(runtimeFolder + "/" + name, false);
}

std::string MissingDisplayMessage(int argc, char** argv) {
  if (!Environment("QT_QPA_PLATFORM").empty()) return "";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return "";
  }
  const std::string x = Environment("DISPLAY");
  if (!x.empty() && XDisplayAnswers(x)) return "";
  if (WaylandDisplayAnswers(Environment("WAYLAND_DISPLAY"), Environment("XDG_RUNTIME_DIR"))) return "";
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "kestrion";
  const std::string missing =
      x.empty() ? "DISPLAY is not set" : "the X display \"" + x + "\" does not answer";
  return program + ": no display to open a window on: " + missing +
         " and no Wayland display answers; to run off-screen, start it with QT_QPA_PLATFORM=offscreen";
}

bool ProvideRuntimeFolder() {
  if (!Environment("XDG_RUNTIME_DIR").empty()) return true;
  const uid_t uid = geteuid();
  const passwd* user = getpwuid(uid);
  const std::string name = user != nullptr && user->pw_name != nullptr ? user->pw_name : std::to_string(uid);
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) return false;
  const std::string folder = (temp / ("runtime-" + name)).string();
  // An existing entry is accepted for now; the checks below decide whether it can be used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Only a real folder of the user's own (not a link someone else made).
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid) return false;
  // The mask includes the set-id and sticky bits, so 01700 is reset to 0700 just as 0755 is.
  if ((info.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0) return false;
  return setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) == 0;
}

}  // namespace kn
