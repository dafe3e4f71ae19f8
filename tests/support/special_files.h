// Paths that name no regular file, for the tests of the readers that must
// refuse them without waiting: a named pipe nobody writes to (opening it the
// usual way blocks for ever), a device that never ends, and a folder.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace kn::test {

// A pipe, /dev/zero and a folder; the pipe and the folder are made in the
// temporary folder under the name given (an extension helps readers that
// look at it).
inline std::vector<std::string> NonRegularFiles(const TempFolder& folder, const std::string& name) {
  const std::string pipe = folder / ("pipe-" + name);
  const std::string directory = folder / ("folder-" + name);
  ::mkfifo(pipe.c_str(), 0600);
  ::mkdir(directory.c_str(), 0700);
  return {pipe, "/dev/zero", directory};
}

}  // namespace kn::test
