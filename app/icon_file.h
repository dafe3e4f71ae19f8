// The icon file (".ico") of an exported program: a 6-byte directory (u16
// reserved, u16 type, u16 count) and count entries of 16 bytes (width,
// height, colour count, reserved: a byte each; u16 planes; u16 bits per
// pixel; u32 image size; u32 image offset), little-endian, then the images.
// Nothing in the file is trusted: every image must lie inside the file,
// behind the directory.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace kn {

struct IconImage {
  BYTE width = 0, height = 0, colours = 0, reserved = 0;
  WORD planes = 0, bitsPerPixel = 0;
  DWORD size = 0, offset = 0;
};

struct IconDirectory {
  WORD type = 0;
  std::vector<IconImage> images;
};

// Reads the directory of an icon file held in memory: false for a file
// shorter than its directory, without images, or with an image that is
// empty, overlaps the directory or runs past the end of the file.
bool ReadIconDirectory(const BYTE* data, std::size_t size, IconDirectory& directory);

// Reads the whole icon file and checks it as above; false when it cannot be
// read (also a pipe or a device: never waited for) or is not a sound icon
// file. At most kMaxIconFileSize bytes.
constexpr std::size_t kMaxIconFileSize = 16 * 1024 * 1024;
bool ReadIconFile(const CString& path, std::vector<BYTE>& bytes, IconDirectory& directory);

}  // namespace kn
