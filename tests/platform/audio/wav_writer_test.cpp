// The offline driver's wave writer: on the table of targets like every
// writer, and the wave takes the target's place only when it is closed.
#include "platform/audio/wav_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/write_targets.h"

namespace kn::test {
namespace {

std::uint32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// A complete wave of the frames written.
void ExpectWave(const std::string& bytes, std::size_t dataBytes) {
  ASSERT_EQ(bytes.size(), 44 + dataBytes);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(Le32(bytes, 40), dataBytes);
}

TEST(WavWriterTargets, OpenWriteClose) {
  const std::vector<std::int16_t> frames(2 * 300, 1234);
  CheckWriteTargets(
      [&](const std::string& path) {
        asio::WavWriter wave;
        if (!wave.Open(path, 2, 48000, 16, false)) return false;
        for (int block = 0; block < 3; ++block) EXPECT_TRUE(wave.Write(frames.data(), frames.size() * 2));
        return wave.Close();
      },
      {}, [&](const std::string& bytes) { ExpectWave(bytes, 3 * frames.size() * 2); });
}

// While it plays, the old file stays; a wave dropped unwritten leaves it.
TEST(WavWriter, TheOldFileStaysUntilTheWaveIsClosed) {
  TempFolder folder;
  const std::string path = folder / "render.wav";
  write_targets::Put(path, "old wave", 0640);
  std::vector<float> block(2 * 40000, 0.5f);  // beyond the writer's buffer
  asio::WavWriter wave;
  ASSERT_TRUE(wave.Open(path, 2, 44100, 32, true));
  ASSERT_TRUE(wave.Write(block.data(), block.size() * sizeof(float)));
  ASSERT_TRUE(wave.Write(block.data(), 8));
  EXPECT_EQ(write_targets::Read(path), "old wave");
  ASSERT_TRUE(wave.Close());
  ExpectWave(write_targets::Read(path), block.size() * sizeof(float) + 8);
  EXPECT_EQ(write_targets::ModeOf(path), 0640u);
  EXPECT_FALSE(wave.Close());

  write_targets::Put(path, "old wave", 0640);
  ASSERT_TRUE(wave.Open(path, 1, 44100, 16, false));
  ASSERT_TRUE(wave.Write(block.data(), 64));
  wave.Discard();
  EXPECT_EQ(write_targets::Read(path), "old wave");
  EXPECT_EQ(write_targets::Entries(folder.path()), 1u);
}

// A refused target says why, and the driver's open fails at once.
TEST(WavWriter, ARefusedTargetSaysWhy) {
  TempFolder folder;
  const std::string pipe = folder / "pipe.wav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  asio::WavWriter wave;
  EXPECT_FALSE(wave.Open(pipe, 2, 48000, 16, false));
  EXPECT_TRUE(wave.Failure().refused);
  EXPECT_EQ(wave.Failure().message, "Cannot write \"" + pipe + "\": it is a named pipe");
  EXPECT_FALSE(wave.IsOpen());
}

}  // namespace
}  // namespace kn::test
