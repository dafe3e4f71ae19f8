// "Bitmap Save"'s writer on the table of targets, like every writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prims/panel/bitmap_values.h"
#include "tests/support/write_targets.h"

namespace kn::test {
namespace {

TEST(PictureFileTargets, WritePictureFile) {
  const std::vector<BYTE> picture = {0x89, 'P', 'N', 'G', 1, 2, 3};
  CheckWriteTargets([&](const std::string& path) { return kn::panel::WritePictureFile(CString(path), picture); }, {},
                    [&](const std::string& bytes) { EXPECT_EQ(bytes, std::string(picture.begin(), picture.end())); });
}

}  // namespace
}  // namespace kn::test
