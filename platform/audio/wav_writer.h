// Writes a RIFF WAVE file of interleaved integer or float samples, as the
// offline audio driver records its output.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kn::asio {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (or truncates) the file; bitsPerSample 16, 24 or 32, isFloat for
  // 32-bit IEEE floats. False when the file cannot be created.
  bool Open(const std::string& path, int channels, int sampleRate, int bitsPerSample, bool isFloat);
  // Appends whole frames of interleaved little-endian samples.
  bool Write(const void* frames, std::size_t bytes);
  // Completes the header's sizes and closes the file.
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

 private:
  std::FILE* m_file = nullptr;
  std::size_t m_dataBytes = 0;
};

}  // namespace kn::asio
