// Writes a RIFF WAVE file of interleaved integer or float samples, as the
// offline audio driver records its output. The wave is written beside its
// target through the program's file writer (platform/file_writer.h) and
// takes the target's place only when it is closed complete: a render that
// stops early, or a process that ends in the middle, leaves any old file as
// it was, and the target is checked (a regular file, a link to one or a new
// name) before anything is opened.
//
// Threads: one thread at a time (the driver opens and closes it on the user
// interface; its own thread writes in between).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_writer.h"

namespace kn::asio {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Checks the target and starts the wave; bitsPerSample 16, 24 or 32,
  // isFloat for 32-bit IEEE floats. False when the format is bad or the
  // target is refused or cannot be written (Failure says why).
  bool Open(const std::string& path, int channels, int sampleRate, int bitsPerSample, bool isFloat);
  // Appends whole frames of interleaved little-endian samples.
  bool Write(const void* frames, std::size_t bytes);
  // Completes the header's sizes and puts the wave in the target's place;
  // false when nothing was open or the wave could not be written (the
  // target then stays as it was).
  bool Close();
  // Drops the wave unwritten; the target stays as it was.
  void Discard();
  bool IsOpen() const { return m_file.IsOpen(); }
  const WriteFailure& Failure() const { return m_file.Failure(); }

 private:
  bool Flush();
  FileWriter m_file;
  std::vector<unsigned char> m_buffer;  // bytes not yet handed to the file
  std::size_t m_dataBytes = 0;
  bool m_failed = false;
};

}  // namespace kn::asio
