/*
 * Builds a WAV file in a single pass: Open queues a header whose sizes are zero, Write gathers
 * samples in m_buffer and passes them on in larger pieces, and Close patches the sizes and commits
 * the file. A failed write sets m_failed, after which Write refuses more data and Close discards
 * the wave.
 */
#include "platform/audio/wav_writer.h"

#include <unistd.h>

#include <cerrno>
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
// Samples are handed to the file in pieces of about this size.
constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

bool PutAt(int fd, const unsigned char* bytes, std::size_t size, off_t offset) {
  // pwrite may take fewer bytes than asked or be interrupted, so the rest is retried; a result of
  // 0 counts as failure and keeps the loop from running forever.
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, int bitsPerSample, bool isFloat) {
  // A wave still open from before is dropped, not completed.
  Discard();
  if (channels <= 0 || sampleRate <= 0 || (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)) {
    return false;
  }
  if (!m_file.Open(path)) return false;
  m_dataBytes = 0;
  m_failed = false;
  unsigned char h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // Bytes per frame: two channels of 24 bits give 2 * 24 / 8 = 6, and at 44100 Hz a byte rate of
  // 264600.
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
  m_buffer.reserve(kBufferBytes);
  m_buffer.assign(h, h + kHeaderBytes);
  return true;
}

bool WavWriter::Flush() {
  if (!m_buffer.empty() && !m_file.Write(m_buffer.data(), m_buffer.size())) m_failed = true;
  m_buffer.clear();
  return !m_failed;
}

bool WavWriter::Write(const void* frames, std::size_t bytes) {
  if (!m_file.IsOpen() || m_failed) return false;
  // The RIFF sizes are 32-bit: a file stops growing before they overflow.
  if (m_dataBytes + bytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) return false;
  const auto* p = static_cast<const unsigned char*>(frames);
  if (m_buffer.size() + bytes > kBufferBytes && !Flush()) return false;
  // Anything buffered was flushed above, since a block this large never fits beside it, so writing
  // directly keeps the samples in order.
  if (bytes >= kBufferBytes) {
    if (!m_file.Write(p, bytes)) {
      m_failed = true;
      return false;
    }
  } else {
    m_buffer.insert(m_buffer.end(), p, p + bytes);
  }
  m_dataBytes += bytes;
  return true;
}

bool WavWriter::Close() {
  if (!m_file.IsOpen()) return false;
  unsigned char size[4];
  // The header may itself still be in m_buffer and must reach the file before its sizes are
  // patched.
  bool written = Flush();
  // The RIFF size leaves out the first 8 bytes of the file: 1000 data bytes give 1000 + 44 - 8 =
  // 1036.
  Put32(size, static_cast<std::uint32_t>(m_dataBytes + kHeaderBytes - 8));
  written = written && PutAt(m_file.Descriptor(), size, 4, 4);
  Put32(size, static_cast<std::uint32_t>(m_dataBytes));
  written = written && PutAt(m_file.Descriptor(), size, 4, 40);
  if (!written) {
    Discard();
    return false;
  }
  m_buffer.clear();
  return m_file.Commit();
}

void WavWriter::Discard() {
  m_file.Discard();
  m_buffer.clear();
  m_dataBytes = 0;
  m_failed = false;
}

}  // namespace kn::asio
