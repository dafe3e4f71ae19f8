// The program's one file writer and the platform's writers over it: every
// writer on the table of targets (tests/support/write_targets.h), the
// reasons given for a refusal, and what a replacement keeps.
#include "platform/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file.h"
#include "platform/settings_file.h"
#include "platform/text_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/write_targets.h"

namespace kn::test {
namespace {

constexpr const char* kNew = "new content\r\n";

void ExpectNew(const std::string& bytes) { EXPECT_EQ(bytes, kNew); }

TEST(FileWriterTargets, ReplaceFile) {
  CheckWriteTargets([](const std::string& path) { return ReplaceFile(path, kNew); }, {}, ExpectNew);
}

// Written piece by piece through the descriptor, as the streaming writers do.
TEST(FileWriterTargets, FileWriterInPieces) {
  CheckWriteTargets(
      [](const std::string& path) {
        FileWriter writer;
        return writer.Open(path) && writer.Write("new ") && writer.Write("content\r\n") && writer.Commit();
      },
      {}, ExpectNew);
}

TEST(FileWriterTargets, WriteWholeFile) {
  CheckWriteTargets([](const std::string& path) { return WriteWholeFile(CString(path), kNew); }, {}, ExpectNew);
}

TEST(FileWriterTargets, FileReplacement) {
  CheckWriteTargets(
      [](const std::string& path) {
        FileReplacement file;
        return file.Open(CString(path)) && file.Commit(kNew);
      },
      {}, ExpectNew);
}

// The settings file makes its missing folders; onto a folder it now says it
// failed (the rename's error was lost before).
TEST(FileWriterTargets, SettingsFileSave) {
  SettingsFile settings;
  settings.Set("Software\\Test", "Value", SettingsValue::FromDword(7));
  CheckWriteTargets([&](const std::string& path) { return settings.Save(CString(path)); }, {.makesFolders = true},
                    [&](const std::string& bytes) { EXPECT_EQ(bytes, settings.Serialise()); });
}

// A file opened to be created is written in place, after the same check.
TEST(FileWriterTargets, CFileModeCreate) {
  CheckWriteTargets(
      [](const std::string& path) {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
        file.Write(kNew, 13);
        file.Close();
        return true;
      },
      {}, ExpectNew);
}

// The refusal names the path and why, and is found without opening
// anything: a device is never opened, a pipe never waited on.
TEST(FileWriter, RefusalsNameThePathAndWhy) {
  TempFolder folder;
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder / "dir").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("dir", (folder / "to-dir").c_str()), 0);
  ASSERT_EQ(::symlink("loop-b", (folder / "loop-a").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a", (folder / "loop-b").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (folder / "to-null").c_str()), 0);
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {pipe, "it is a named pipe"},
      {folder / "dir", "it is a folder"},
      {folder / "dir/", "it names a folder, not a file"},
      {folder / "to-dir", "it leads to \"" + folder.path() + "/dir\", which is a folder"},
      {folder / "to-null", "it leads to \"/dev/null\", which is a device"},
      {"/dev/null", "it is a device"},
      {folder / "loop-a", "its links lead round in a loop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    WriteTarget target;
    WriteFailure failure;
    EXPECT_FALSE(FindWriteTarget(c.path, &target, &failure));
    EXPECT_TRUE(failure.refused);
    EXPECT_EQ(failure.message, "Cannot write \"" + c.path + "\": " + c.why);
  }
  // A missing folder is a failure of the file system, not a refusal.
  WriteTarget target;
  WriteFailure failure;
  EXPECT_FALSE(FindWriteTarget(folder / "none/x", &target, &failure));
  EXPECT_FALSE(failure.refused);
  EXPECT_NE(failure.message.find(folder / "none/x"), std::string::npos);
  EXPECT_FALSE(ReplaceFile("", "x", &failure));
  EXPECT_FALSE(failure.message.empty());
}

// A replacement not committed leaves the old file and nothing beside it.
TEST(FileWriter, AnUncommittedReplacementLeavesTheOldFile) {
  TempFolder folder;
  const std::string path = folder / "kept.txt";
  write_targets::Put(path, "old", 0640);
  {
    FileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.Write("half"));
    EXPECT_EQ(write_targets::Read(path), "old");
    EXPECT_EQ(write_targets::Entries(folder.path()), 2u);
  }
  EXPECT_EQ(write_targets::Read(path), "old");
  EXPECT_EQ(write_targets::Entries(folder.path()), 1u);
  FileWriter writer;
  EXPECT_FALSE(writer.Commit());
}

// A long name still gets a temporary file beside it.
TEST(FileWriter, ALongNameIsReplaced) {
  TempFolder folder;
  const std::string path = folder / std::string(255, 'n');
  write_targets::Put(path, "old", 0600);
  EXPECT_TRUE(ReplaceFile(path, "new"));
  EXPECT_EQ(write_targets::Read(path), "new");
  EXPECT_EQ(write_targets::ModeOf(path), 0600u);
  EXPECT_EQ(write_targets::Entries(folder.path()), 1u);
}

// An existing file keeps its owner and group where the process may set
// them: only root may give a file to another user, so only root checks it.
TEST(FileWriter, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may keep another user's file theirs";
  TempFolder folder;
  const std::string path = folder / "theirs.txt";
  write_targets::Put(path, "old", 0604);
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  EXPECT_TRUE(ReplaceFile(path, "new"));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace kn::test
