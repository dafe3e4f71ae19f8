// Fuzz target of the sfz reader: the input up to its first zero byte is the
// sfz file, the rest the wave file that every sample names, whose loop is
// read from memory; up to 1 MiB in all (the headers, opcodes and chunk names
// are in tests/fuzz/dicts/sfz.dict). Regions come only from "<region>" headers, and a wave
// that gives a loop gives the same loop when read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "prims/host/sfz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string_view sfz = input.substr(0, cut);
  std::string wave(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));

  const auto loops = [&wave](const CString&, int* start, int* end) {
    CMemFile file(reinterpret_cast<BYTE*>(wave.data()), static_cast<UINT>(wave.size()));
    if (!kn::ReadWaveLoop(file, start, end)) return false;
    int again[2] = {};
    CMemFile second(reinterpret_cast<BYTE*>(wave.data()), static_cast<UINT>(wave.size()));
    if (!kn::ReadWaveLoop(second, &again[0], &again[1]) || again[0] != *start || again[1] != *end) {
      __builtin_trap();
    }
    return true;
  };
  kn::SfzReader reader("/sfz/", loops);
  kn::TextLines lines(sfz);
  reader.Read(lines);
  std::size_t headers = 0;
  for (std::size_t at = sfz.find("<region>"); at != std::string_view::npos; at = sfz.find("<region>", at + 1)) {
    ++headers;
  }
  if (reader.Regions().size() > headers) __builtin_trap();
  return 0;
}
