// The icon file reader: a sound file gives its images; counts, offsets and
// sizes that do not fit the file are refused.
#include "app/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/test_files.h"

namespace {

struct Image {
  BYTE width;
  std::string bytes;
};

// An icon file of the images, in order behind the directory.
std::vector<BYTE> IconFile(const std::vector<Image>& images) {
  // The header is six bytes: a reserved word, type 1 and the image count, each low byte first.
  std::vector<BYTE> file = {0, 0, 1, 0, static_cast<BYTE>(images.size()), static_cast<BYTE>(images.size() >> 8)};
  // Image data starts right behind the 16-byte directory entries, at 70 for four images.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  for (const Image& image : images) {
    // These eight bytes, with the size and offset that follow, make one 16-byte entry; the width
    // serves as height too, and 0 stands for 256 in the icon format.
    file.insert(file.end(), {image.width, image.width, 0, 0, 1, 0, 32, 0});
    u32(static_cast<std::uint32_t>(image.bytes.size()));
    u32(offset);
    offset += static_cast<std::uint32_t>(image.bytes.size());
  }
  for (const Image& image : images) file.insert(file.end(), image.bytes.begin(), image.bytes.end());
  return file;
}

// Overwrites in place, low byte first; at + 3 must lie inside the file.
void PutU32(std::vector<BYTE>& file, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<BYTE>(v >> (8 * i));
}

TEST(IconFile, FourImagesAreReadWithTheirPlaces) {
  const std::vector<BYTE> file = IconFile({{16, "aaaa"}, {32, "bbbbbbbb"}, {48, "c"}, {0, "dd"}});
  kn::IconDirectory directory;
  ASSERT_TRUE(kn::ReadIconDirectory(file.data(), file.size(), directory));
  EXPECT_EQ(directory.type, 1);
  ASSERT_EQ(directory.images.size(), 4u);
  EXPECT_EQ(directory.images[1].width, 32);
  EXPECT_EQ(directory.images[1].size, 8u);
  EXPECT_EQ(directory.images[1].offset, 6u + 64u + 4u);
  // The last image ends exactly at the end of the file: 70 + 4 + 8 + 1 + 2 = 85.
  EXPECT_EQ(directory.images[3].offset + directory.images[3].size, file.size());
}

TEST(IconFile, DirectoriesThatDoNotFitTheFileAreRefused) {
  // The directory ends at 38, the images lie at 38 and 42, and the file is 46 bytes long; the
  // altered copies below are measured against these numbers.
  const std::vector<BYTE> good = IconFile({{16, "aaaa"}, {32, "bbbb"}});
  const struct {
    const char* what;
    std::vector<BYTE> file;
  } cases[] = {
      {"shorter than the header", {0, 0, 1}},
      {"no images", {0, 0, 1, 0, 0, 0}},
      {"count past the end", [&] { auto f = good; f[4] = 200; return f; }()},
      {"count 65535", [&] { auto f = good; f[4] = f[5] = 0xFF; return f; }()},
      {"size past the end", [&] { auto f = good; PutU32(f, 6 + 16 + 8, 5); return f; }()},
      {"offset past the end", [&] { auto f = good; PutU32(f, 6 + 12, 0xFFFFFFF0u); return f; }()},
      {"offset plus size wraps 32 bits", [&] { auto f = good; PutU32(f, 6 + 8, 0xFFFFFFFFu); return f; }()},
      {"offset inside the directory", [&] { auto f = good; PutU32(f, 6 + 12, 6); return f; }()},
      {"empty image", [&] { auto f = good; PutU32(f, 6 + 8, 0); return f; }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kn::IconDirectory directory;
    // The second image with size 5 would end at 47, one past the end. Size 0xFFFFFFFF at offset 38
    // comes to 37 in 32-bit arithmetic, which would look inside the file, so the sum must not be
    // allowed to wrap.
    EXPECT_FALSE(kn::ReadIconDirectory(c.file.data(), c.file.size(), directory));
    EXPECT_TRUE(directory.images.empty());
  }
  kn::IconDirectory directory;
  EXPECT_FALSE(kn::ReadIconDirectory(nullptr, 0, directory));
}

TEST(IconFile, FileIsReadWhole) {
  kn::test::TempFolder folder;
  const std::vector<BYTE> file = IconFile({{16, "abcd"}});
  kn::test::WriteFile(folder / "a.ico", std::string(file.begin(), file.end()));
  std::vector<BYTE> bytes;
  kn::IconDirectory directory;
  ASSERT_TRUE(kn::ReadIconFile(CString((folder / "a.ico").c_str()), bytes, directory));
  // The caller gets the raw file bytes as well, since the directory gives image data only as
  // offsets and sizes into them.
  EXPECT_EQ(bytes, file);
  EXPECT_FALSE(kn::ReadIconFile(CString((folder / "missing.ico").c_str()), bytes, directory));
}

}  // namespace
