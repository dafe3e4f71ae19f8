/*
 * Opens a path without waiting, then checks the open descriptor and hands it over only for a
 * regular file, in blocking mode again.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kn {

int OpenRegularFile(const char* path, int flags, mode_t mode) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info {};
  int error = 0;
  // Asking the descriptor, not the path, ensures that the file checked is the file opened.
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = kNotRegularFileError;
  } else if (const int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    error = errno;  // a plain descriptor from here on
  }
  if (error != 0) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = error;
    return -1;
  }
  return fd;
}

bool IsRegularFile(const char* path) {
  struct stat info {};
  return path != nullptr && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace kn
