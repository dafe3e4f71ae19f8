#include "platform/audio/wav_writer.h"

#include <cstdint>
#include <limits>

namespace kn::asio {

namespace {

void Put16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, std::uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

constexpr std::size_t kHeaderBytes = 44;

}  // namespace

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, int bitsPerSample, bool isFloat) {
  Close();
  if (channels <= 0 || sampleRate <= 0 || (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)) {
    return false;
  }
  m_file = std::fopen(path.c_str(), "wb");
  if (m_file == nullptr) return false;
  m_dataBytes = 0;
  unsigned char h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  const auto blockAlign = static_cast<std::uint32_t>(channels * bitsPerSample / 8);
  Put32(h + 16, 16);
  Put16(h + 20, isFloat ? 3 : 1);
  Put16(h + 22, static_cast<std::uint32_t>(channels));
  Put32(h + 24, static_cast<std::uint32_t>(sampleRate));
  Put32(h + 28, static_cast<std::uint32_t>(sampleRate) * blockAlign);
  Put16(h + 32, blockAlign);
  Put16(h + 34, static_cast<std::uint32_t>(bitsPerSample));
  h[36] = 'd';
  h[37] = 'a';
  h[38] = 't';
  h[39] = 'a';
  if (std::fwrite(h, 1, kHeaderBytes, m_file) != kHeaderBytes) {
    Close();
    return false;
  }
  return true;
}

bool WavWriter::Write(const void* frames, std::size_t bytes) {
  if (m_file == nullptr) return false;
  // The RIFF sizes are 32-bit: a file stops growing before they overflow.
  if (m_dataBytes + bytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) return false;
  if (std::fwrite(frames, 1, bytes, m_file) != bytes) return false;
  m_dataBytes += bytes;
  return true;
}

void WavWriter::Close() {
  if (m_file == nullptr) return;
  unsigned char size[4];
  Put32(size, static_cast<std::uint32_t>(m_dataBytes + kHeaderBytes - 8));
  std::fseek(m_file, 4, SEEK_SET);
  std::fwrite(size, 1, 4, m_file);
  Put32(size, static_cast<std::uint32_t>(m_dataBytes));
  std::fseek(m_file, 40, SEEK_SET);
  std::fwrite(size, 1, 4, m_file);
  std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace kn::asio
