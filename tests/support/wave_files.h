// Wave files for tests: RIFF bytes put together chunk by chunk, and files
// written by sox from raw samples the test chooses.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kn::test {

inline std::string Le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string Le32(std::uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }

// A chunk: id, size, the bytes, a pad byte after an odd size.
inline std::string RiffChunk(const std::string& id, const std::string& bytes) {
  std::string chunk = id + Le32(static_cast<std::uint32_t>(bytes.size())) + bytes;
  if (bytes.size() % 2 != 0) chunk += '\0';
  return chunk;
}

// The 16 bytes every "fmt " chunk starts with.
inline std::string FormatHead(int tag, int channels, int rate, int bits) {
  const int align = channels * bits / 8;
  return Le16(tag) + Le16(channels) + Le32(static_cast<std::uint32_t>(rate)) +
         Le32(static_cast<std::uint32_t>(rate * align)) + Le16(align) + Le16(bits);
}

// "RIFF", its size, "WAVE" and the chunks.
inline std::string RiffWave(const std::string& chunks) {
  return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// A plain PCM wave of the samples' bytes.
inline std::string PcmWave(int channels, int rate, int bits, const std::string& data) {
  return RiffWave(RiffChunk("fmt ", FormatHead(1, channels, rate, bits)) + RiffChunk("data", data));
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes raw little-endian samples (encoding "signed", "unsigned" or
// "floating-point", bits per sample) through sox into a wave file of the
// output encoding and bits; true when sox succeeded.
struct SoxFormat {
  const char* encoding;
  int bits;
};
inline bool SoxWave(const std::string& folder, const std::string& raw, SoxFormat in, int rate, int channels,
                    SoxFormat out, const std::string& path) {
  const std::string rawPath = folder + "/sox-input.raw";
  WriteBytes(rawPath, raw);
  const std::string command = "sox -t raw -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                              " -e " + in.encoding + " -b " + std::to_string(in.bits) + " '" + rawPath +
                              "' -e " + out.encoding + " -b " + std::to_string(out.bits) + " '" + path + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace kn::test
