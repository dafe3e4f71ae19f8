// A line that a program the test started writes into a pipe (an X server's
// display number, a tool's answer), waited for no longer than a limit that
// stretches with the machine's load: a program that neither writes its line
// nor ends, or another child that holds the pipe's other end open, fails
// the test instead of hanging it.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "tests/support/time_limits.h"

namespace kn::test {

// The next line read from `fd`, without its line end; nothing when the pipe
// ended first, the line ran past `longest` characters, or `limit` (for the
// whole line, stretched with the load) passed.
inline std::optional<std::string> ReadLineWithin(int fd, std::chrono::milliseconds limit,
                                                 std::size_t longest = 4096) {
  const auto end = std::chrono::steady_clock::now() + ScaledLimit(limit);
  std::string line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd reader{fd, POLLIN, 0};
    const int ready = poll(&reader, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    char c = 0;
    if (ready != 1 || read(fd, &c, 1) != 1) return std::nullopt;
    if (c == '\n') return line;
    if (line.size() == longest) return std::nullopt;
    line += c;
  }
}

}  // namespace kn::test
