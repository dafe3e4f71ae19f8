/*
 * Decodes an icon file's directory and checks each image's place in the file. ReadIconFile loads
 * the bytes into the caller's vector and hands them to ReadIconDirectory, which builds the
 * directory byte by byte, whatever the machine's byte order. The directory holds offsets into
 * those bytes, so the two belong together; after a failed check it is left empty.
 */
#include "app/icon_file.h"

#include <cstdint>
#include <string>

#include "platform/text_files.h"

namespace kn {
namespace {

WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
DWORD U32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;

}  // namespace

bool ReadIconDirectory(const BYTE* data, std::size_t size, IconDirectory& directory) {
  directory = IconDirectory();
  if (data == nullptr || size < kHeaderSize) return false;
  const std::size_t count = U16(data + 4);
  // Two images give 6 + 2 x 16 = 38, so the first image may start at 38 at the earliest. The
  // 16-bit count keeps this sum small.
  const std::size_t end = kHeaderSize + count * kEntrySize;
  if (count == 0 || end > size) return false;
  directory.type = U16(data + 2);
  directory.images.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const BYTE* e = data + kHeaderSize + i * kEntrySize;
    IconImage image;
    image.width = e[0];
    image.height = e[1];
    image.colours = e[2];
    image.reserved = e[3];
    image.planes = U16(e + 4);
    image.bitsPerPixel = U16(e + 6);
    image.size = U32(e + 8);
    image.offset = U32(e + 12);
    // 64-bit sums: offset + size cannot wrap.
    if (image.size == 0 || image.offset < end ||
        static_cast<std::uint64_t>(image.offset) + image.size > size) {
      directory = IconDirectory();
      return false;
    }
    directory.images.push_back(image);
  }
  return true;
}

bool ReadIconFile(const CString& path, std::vector<BYTE>& bytes, IconDirectory& directory) {
  bytes.clear();
  std::string file;
  if (!ReadWholeFile(path, &file, kMaxIconFileSize)) return false;
  bytes.assign(file.begin(), file.end());
  return ReadIconDirectory(bytes.data(), bytes.size(), directory);
}

}  // namespace kn
