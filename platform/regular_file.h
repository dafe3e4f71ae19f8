// Opening files named by outside input. A named pipe blocks open() until a
// writer comes, a device such as /dev/zero never ends, a folder is no file:
// the readers (and the plain writers) of paths that designs and users give
// open through here, without blocking, and take nothing but a regular file.
//
// Threads: no state; any thread.
#pragma once

#include <sys/types.h>

#include <cerrno>

namespace kn {

// The errno of a path that names something other than a regular file or a
// folder (a pipe, a device, a socket).
constexpr int kNotRegularFileError = ENXIO;

// Opens the path with the open(2) flags (close-on-exec always) and answers
// the descriptor, or -1 with errno set: the open's own error, EISDIR for a
// folder, kNotRegularFileError for a pipe, device or socket. Never waits
// for the other end of a pipe, and never makes a terminal the controlling
// one.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0666);

// Whether the path (links followed) names a regular file; for the openers
// that cannot be told not to wait, such as the loader of shared libraries.
bool IsRegularFile(const char* path);

}  // namespace kn
