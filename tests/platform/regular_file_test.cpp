// Only regular files are read: every reader of outside paths refuses a pipe
// (without waiting for a writer), a device and a folder, and the whole-file
// reader refuses a file beyond its limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file.h"
#include "platform/mmio_wave_file.h"
#include "platform/regular_file.h"
#include "platform/settings_file.h"
#include "platform/text_files.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wave_files.h"

namespace kn::test {
namespace {

// A pipe that nobody writes to would block every one of these in open().
TEST(RegularFiles, PipesDevicesAndFoldersAreRefusedByEveryReader) {
  TempFolder folder;
  for (const std::string& path : NonRegularFiles(folder, "x.wav")) {
    SCOPED_TRACE(path);
    errno = 0;
    EXPECT_EQ(OpenRegularFile(path.c_str(), O_RDONLY), -1);
    const bool isFolder = path.find("folder-") != std::string::npos;
    EXPECT_EQ(errno, isFolder ? EISDIR : kNotRegularFileError);

    std::string bytes = "old";
    EXPECT_FALSE(ReadWholeFile(CString(path), &bytes, 1 << 20));
    EXPECT_TRUE(bytes.empty());

    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(file.IsOpen());

    CMmioWaveFile wave;
    EXPECT_EQ(wave.Open(path.c_str(), nullptr, CMmioWaveFile::WAVEFILE_READ), E_FAIL);

    SettingsFile settings;
    EXPECT_FALSE(settings.Load(CString(path)));
  }
}

// Writers that create or empty a file do not wait on a pipe either, and do
// not write into a device.
TEST(RegularFiles, PlainWritersRefuseAnythingButARegularFile) {
  TempFolder folder;
  for (const std::string& path : NonRegularFiles(folder, "out.txt")) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(WriteWholeFile(CString(path), "text"));
    CFile file;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  }
  EXPECT_FALSE(WriteWholeFile(CString("/dev/null"), "text"));
  EXPECT_TRUE(WriteWholeFile(CString(folder / "new.txt"), "text"));
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(CString(folder / "new.txt"), &bytes, 4));
  EXPECT_EQ(bytes, "text");
}

// The limit: a file of exactly the limit is read, one byte more is not; a
// file that claims to be empty but goes on (a process file) stops at it.
TEST(RegularFiles, WholeFilesAreReadUpToTheLimit) {
  TempFolder folder;
  const std::string path = folder / "ten.txt";
  WriteBytes(path, "0123456789");
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(CString(path), &bytes, 10));
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_FALSE(ReadWholeFile(CString(path), &bytes, 9));
  EXPECT_TRUE(bytes.empty());
  // A sparse file far beyond the limit is refused by its size, unread.
  const std::string sparse = folder / "sparse.txt";
  WriteBytes(sparse, "");
  ASSERT_EQ(::truncate(sparse.c_str(), 1LL << 33), 0);
  EXPECT_FALSE(ReadWholeFile(CString(sparse), &bytes, 1 << 20));
  // A process file says 0 bytes and gives more.
  EXPECT_TRUE(ReadWholeFile(CString("/proc/self/status"), &bytes, 1 << 20));
  EXPECT_FALSE(bytes.empty());
  EXPECT_FALSE(ReadWholeFile(CString("/proc/self/status"), &bytes, 8));
  EXPECT_FALSE(ReadWholeFile(CString(), &bytes, 8));
}

// The descriptor handed out is an ordinary blocking one.
TEST(RegularFiles, ARegularFileOpensBlockingAndCloseOnExec) {
  TempFolder folder;
  const std::string path = folder / "a.txt";
  WriteBytes(path, "a");
  const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(fd);
  EXPECT_TRUE(IsRegularFile(path.c_str()));
  EXPECT_FALSE(IsRegularFile("/dev/zero"));
  EXPECT_FALSE(IsRegularFile(folder.path().c_str()));
}

}  // namespace
}  // namespace kn::test
