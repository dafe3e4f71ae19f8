// The export's writer (the container appended to a copy of the template) on
// the table of targets: a program or plug-in file replaces only a regular
// file or a link's file, whole, keeping its mode; a new one is executable
// under the mask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "app/container_reader.h"
#include "app/self_extractor.h"
#include "tests/app/test_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/write_targets.h"

namespace kn::test {
namespace {

int CreateProgram(const std::string& templatePath, const std::string& destination, CSelfExtractor* extractor) {
  CMemFile design;
  design.Write("design", 6);
  design.SeekToBegin();
  extractor->AddEntry(&design, "mod.kqe");
  return extractor->Create(templatePath.c_str(), destination.c_str());
}

TEST(ExportTargets, SelfExtractorCreate) {
  TempFolder templates;
  const std::string image = templates / "template";
  WriteFile(image, "IMAGE");
  CheckWriteTargets(
      [&](const std::string& path) {
        CSelfExtractor extractor;
        const int code = CreateProgram(image, path, &extractor);
        EXPECT_EQ(code == CONTAINER_WRITE_FAILED, extractor.Failure().refused);
        return code == CONTAINER_SUCCESS;
      },
      {.executable = true},
      [](const std::string& bytes) {
        EXPECT_EQ(bytes.substr(0, 5), "IMAGE");
        EXPECT_EQ(bytes.substr(bytes.size() - 4), "KVNX");
      });
}

// A refused destination says which and why; the file written is readable as
// a container.
TEST(ExportTargets, ARefusedDestinationSaysWhy) {
  TempFolder folder;
  const std::string image = folder / "template";
  WriteFile(image, "IMAGE");
  const std::string pipe = folder / "program";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  CSelfExtractor extractor;
  EXPECT_EQ(CreateProgram(image, pipe, &extractor), CONTAINER_WRITE_FAILED);
  EXPECT_TRUE(extractor.Failure().refused);
  EXPECT_EQ(extractor.Failure().message, "Cannot write \"" + pipe + "\": it is a named pipe");

  CSelfExtractor again;
  const std::string program = folder / "written";
  ASSERT_EQ(CreateProgram(image, program, &again), CONTAINER_SUCCESS);
  EXPECT_TRUE(again.Failure().message.empty());
  CContainerReader reader;
  ASSERT_EQ(reader.ReadDirectory(program.c_str()), CONTAINER_SUCCESS);
  EXPECT_EQ(reader.GetEntry(0).m_nOffset, 5u);
}

}  // namespace
}  // namespace kn::test
