// Fuzz target of the icon file reader: any bytes are refused or give a
// directory whose images all lie inside the input, behind the directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kn::IconDirectory directory;
  if (!kn::ReadIconDirectory(data, size, directory)) return 0;
  const size_t end = 6 + 16 * directory.images.size();
  for (const kn::IconImage& image : directory.images) {
    if (image.size == 0 || image.offset < end || uint64_t{image.offset} + image.size > size) std::abort();
    // Touch every byte of the image, as the export copies it.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < image.size; ++i) sum = static_cast<uint8_t>(sum + data[image.offset + i]);
  }
  return 0;
}
