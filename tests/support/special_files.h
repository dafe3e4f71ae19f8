// Paths that name no regular file, for the tests of the readers that must
// refuse them without waiting: a named pipe nobody writes to (opening it the
// usual way blocks for ever), a device that never ends, and a folder; and a
// file beyond a reader's limit.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// The same, and last a regular file (sparse: nothing is written) one byte
// larger than a reader's limit, named "huge-" and the name.
inline std::vector<std::string> UnreadableFiles(const TempFolder& folder, const std::string& name,
                                                std::uintmax_t limit) {
  std::vector<std::string> paths = NonRegularFiles(folder, name);
  const std::string huge = folder / ("huge-" + name);
  std::ofstream{huge};
  std::filesystem::resize_file(huge, limit + 1);
  paths.push_back(huge);
  return paths;
}

}  // namespace kn::test
