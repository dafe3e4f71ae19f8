// The targets every file writer is tried on, made in a scratch folder: a
// regular file, a private (0600) file, a missing file, a file in a missing
// folder, links to a file, to a folder and to nothing, a folder, a named
// pipe, a read-only file and a new file in a read-only folder. Each row says
// what the writer must do there, and the check looks at the whole folder
// afterwards: what was refused is as it was, what was written is whole,
// links stay links, modes are kept or the usual ones, and no temporary file
// is left behind. A writer that waited on the pipe is released and fails.
//
// As root, read-only modes do not stop a write (neither an open nor a
// rename); those rows then expect the file written, as an open would.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/time_limits.h"

namespace kn::test {

enum class WriteOutcome { Written, Refused, Failed };

struct WriteTargetRow {
  const char* name;
  WriteOutcome outcome;
};

// How a writer behaves beyond the common rules.
struct WriterTraits {
  bool makesFolders = false;  // a missing folder is made (the settings file)
  bool executable = false;    // a new file is executable (an export)
};

namespace write_targets {

inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void Put(const std::string& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  ::chmod(path.c_str(), mode);
}

inline mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

inline bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

inline mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

inline std::size_t Entries(const std::string& folder) {
  std::error_code error;
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder, error), std::filesystem::directory_iterator()));
}

constexpr const char* kOld = "old content";

}  // namespace write_targets

// The table: each target with what every writer must do there.
inline std::vector<WriteTargetRow> WriteTargetRows(const WriterTraits& traits = {}) {
  const bool root = ::geteuid() == 0;
  const WriteOutcome readOnly = root ? WriteOutcome::Written : WriteOutcome::Failed;
  return {
      {"regular file", WriteOutcome::Written},
      {"mode 0600 file", WriteOutcome::Written},
      {"missing file", WriteOutcome::Written},
      {"missing folder", traits.makesFolders ? WriteOutcome::Written : WriteOutcome::Failed},
      {"link to a file", WriteOutcome::Written},
      {"link to a folder", WriteOutcome::Refused},
      {"dangling link", WriteOutcome::Written},
      {"folder", WriteOutcome::Refused},
      {"named pipe", WriteOutcome::Refused},
      {"read-only file", readOnly},
      {"read-only folder", readOnly},
  };
}

// Tries the writer (true when it says it wrote) on every target, each in a
// fresh scratch folder, and checks the row's outcome. `Written` rows also
// get `check` on the file's bytes, when given.
inline void CheckWriteTargets(const std::function<bool(const std::string& path)>& write, const WriterTraits& traits = {},
                              const std::function<void(const std::string& bytes)>& check = nullptr) {
  using namespace write_targets;
  const mode_t usual = (traits.executable ? 0777 : 0666) & ~Umask();
  for (const WriteTargetRow& row : WriteTargetRows(traits)) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string rowName = row.name;
    std::string path;      // what the writer is given
    std::string file;      // where the content lands
    mode_t mode = usual;   // the mode the written file must have
    std::string untouched;  // a node that must stay as it is
    std::string lockedFolder;
    if (rowName == "regular file") {
      path = file = folder / "regular.dat";
      Put(path, kOld, 0644);
      mode = 0644;
    } else if (rowName == "mode 0600 file") {
      path = file = folder / "private.dat";
      Put(path, kOld, 0600);
      mode = 0600;
    } else if (rowName == "missing file") {
      path = file = folder / "new.dat";
    } else if (rowName == "missing folder") {
      path = file = folder / "no-folder/deeper/new.dat";
    } else if (rowName == "link to a file") {
      path = folder / "link.dat";
      file = folder / "linked.dat";
      Put(file, kOld, 0640);
      ::symlink("linked.dat", path.c_str());
      mode = 0640;
    } else if (rowName == "link to a folder") {
      path = folder / "link-folder.dat";
      untouched = folder / "target-folder";
      ::mkdir(untouched.c_str(), 0755);
      ::symlink("target-folder", path.c_str());
    } else if (rowName == "dangling link") {
      path = folder / "dangling.dat";
      file = folder / "dangling-target.dat";
      ::symlink("dangling-target.dat", path.c_str());
    } else if (rowName == "folder") {
      path = untouched = folder / "folder.dat";
      ::mkdir(path.c_str(), 0755);
    } else if (rowName == "named pipe") {
      path = untouched = folder / "pipe.dat";
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (rowName == "read-only file") {
      path = file = folder / "readonly.dat";
      Put(path, kOld, 0444);
      mode = 0444;
    } else if (rowName == "read-only folder") {
      lockedFolder = folder / "locked";
      ::mkdir(lockedFolder.c_str(), 0555);
      path = file = lockedFolder + "/new.dat";
    }
    const std::size_t entriesBefore = Entries(folder.path());

    // The writer runs on a thread of its own: one that waits on the pipe is
    // released by a reader after a generous while and fails the row.
    auto done = std::async(std::launch::async, [&] { return write(path); });
    if (done.wait_for(kn::test::ScaledLimit(std::chrono::seconds(60))) != std::future_status::ready) {
      ADD_FAILURE() << "the writer waited on " << path;
      const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
      done.wait();
      if (reader >= 0) ::close(reader);
    }
    const bool wrote = done.get();

    switch (row.outcome) {
      case WriteOutcome::Written: {
        EXPECT_TRUE(wrote);
        struct stat info {};
        ASSERT_EQ(::lstat(file.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << (info.st_mode & 07777);
        const std::string bytes = Read(file);
        EXPECT_NE(bytes, kOld);
        if (check) check(bytes);
        if (path != file) {
          EXPECT_TRUE(IsLink(path)) << "the link was replaced";
        }
        break;
      }
      case WriteOutcome::Refused:
      case WriteOutcome::Failed:
        EXPECT_FALSE(wrote);
        if (!file.empty() && rowName.find("missing") == std::string::npos && rowName != "read-only folder") {
          EXPECT_EQ(Read(file), kOld);
          EXPECT_EQ(ModeOf(file), mode);
        }
        break;
    }
    if (rowName == "link to a folder") {
      EXPECT_TRUE(IsLink(path));
      EXPECT_EQ(Entries(untouched), 0u);
    } else if (rowName == "folder") {
      EXPECT_EQ(Entries(untouched), 0u);
    } else if (rowName == "named pipe") {
      struct stat info {};
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISFIFO(info.st_mode));
    } else if (rowName == "missing folder" && row.outcome != WriteOutcome::Written) {
      EXPECT_FALSE(std::filesystem::exists(folder / "no-folder"));
    }
    // Nothing is left beside the target: only a new file may have come.
    const bool added = row.outcome == WriteOutcome::Written &&
                       (rowName == "missing file" || rowName == "missing folder" || rowName == "dangling link");
    EXPECT_EQ(Entries(folder.path()), entriesBefore + (added ? 1 : 0));
    if (!lockedFolder.empty()) {
      EXPECT_EQ(Entries(lockedFolder), row.outcome == WriteOutcome::Written ? 1u : 0u);
      ::chmod(lockedFolder.c_str(), 0755);
    }
  }
}

}  // namespace kn::test
