/*
 * Reads whole files under a size limit, hands writing to ReplaceFile and cuts text into lines. The
 * lines are views into the caller's text, copied only as Next hands them out.
 */
#include "platform/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/regular_file.h"

namespace kn {

bool ReadWholeFile(const CString& path, std::string* bytes, std::size_t limit) {
  bytes->clear();
  if (path.IsEmpty()) return false;
  const int fd = OpenRegularFile(path.GetString(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  // A negative size turns into a huge unsigned number here and is refused as well.
  bool ok = ::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) <= limit;
  if (ok) bytes->reserve(static_cast<std::size_t>(info.st_size));
  // Read to the end, which may come before or after the size said (a file
  // being written, a file of the process folder): never past the limit.
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The buffer never grows past the limit, so this subtraction cannot wrap.
    if (n < 0 || static_cast<std::size_t>(n) > limit - bytes->size()) ok = false;
    if (n <= 0 || !ok) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) {
    bytes->clear();
    // clear alone may keep the memory reserved for a large file.
    bytes->shrink_to_fit();
  }
  return ok;
}

bool WriteWholeFile(const CString& path, std::string_view bytes, WriteFailure* failure) {
  return ReplaceFile(path.str(), bytes, failure);
}

TextLines::TextLines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only a carriage return before a line feed goes: "a\r\nb\r" gives "a" and "b\r".
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    m_lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

bool TextLines::Next(CString* line) {
  if (m_next >= m_lines.size()) return false;
  *line = CString(m_lines[m_next++]);
  return true;
}

}  // namespace kn
