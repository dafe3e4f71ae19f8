#include "platform/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/regular_file.h"

namespace kn {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The permissions a newly created file gets: everyone's read and write,
// less the process's mask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReadWholeFile(const CString& path, std::string* bytes, std::size_t limit) {
  bytes->clear();
  if (path.IsEmpty()) return false;
  const int fd = OpenRegularFile(path.GetString(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) <= limit;
  if (ok) bytes->reserve(static_cast<std::size_t>(info.st_size));
  // Read to the end, which may come before or after the size said (a file
  // being written, a file of the process folder): never past the limit.
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || static_cast<std::size_t>(n) > limit - bytes->size()) ok = false;
    if (n <= 0 || !ok) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) {
    bytes->clear();
    bytes->shrink_to_fit();
  }
  return ok;
}

bool WriteWholeFile(const CString& path, std::string_view bytes) {
  if (path.IsEmpty()) return false;
  const int fd = OpenRegularFile(path.GetString(), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  return ::close(fd) == 0 && written;
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_fd = -1;
  m_temp.clear();
}

bool FileReplacement::Open(const CString& path) {
  Discard();
  if (path.IsEmpty()) return false;
  m_target = path.str();
  std::string temp = m_target + ".XXXXXX";
  m_fd = ::mkstemp(temp.data());
  if (m_fd < 0) return false;
  m_temp = std::move(temp);
  if (::fchmod(m_fd, NewFileMode()) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool FileReplacement::Commit(std::string_view bytes) {
  if (m_fd < 0) return false;
  const bool written = WriteAll(m_fd, bytes) && ::fsync(m_fd) == 0;
  const bool closed = ::close(m_fd) == 0;
  m_fd = -1;
  if (!written || !closed || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    Discard();
    return false;
  }
  m_temp.clear();
  return true;
}

TextLines::TextLines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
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
