/*
 * Splits an argument text in one pass from left to right, building each argument character by
 * character, and strips the quotes from a program path. Backslashes are counted as a run first,
 * since their meaning depends on whether a quote follows.
 */
#include "platform/command_line.h"

namespace kn {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    while (i < n && IsBlank(text[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(text[i]))) {
      const char c = text[i];
      if (c == '\\') {
        std::size_t slashes = 0;
        while (i < n && text[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && text[i] == '"') {
          // Two backslashes before a quote add one and leave the quote for the next pass, which
          // toggles grouping; three add one backslash and a literal quote.
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (c == '"') {
        quoted = !quoted;
        ++i;
      } else {
        arg += c;
        ++i;
      }
    }
    // Reached even when only "" was read, which is how an empty argument arises.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string UnquoteProgramPath(std::string_view path) {
  while (!path.empty() && IsBlank(path.front())) path.remove_prefix(1);
  while (!path.empty() && IsBlank(path.back())) path.remove_suffix(1);
  // The length test keeps a lone quote from counting as both ends.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return std::string(path);
}

}  // namespace kn
