// The RIFF wave reader: chunk order, format records of every kind, reads at
// the end of the data, damaged and truncated files, resources, and files
// written by sox.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mmio_wave_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wave_files.h"

namespace {

using kn::test::FormatHead;
using kn::test::Le16;
using kn::test::Le32;
using kn::test::PcmWave;
using kn::test::RiffChunk;
using kn::test::RiffWave;

// Keeps the bytes and the reader open on them together, so one test can open many byte strings in
// turn with the same reader.
class WaveReader : public ::testing::Test {
 protected:
  // Copies the text into m_bytes first, because OpenMemory gets a bare pointer: a temporary built
  // in the test would be gone at the end of the statement.
  HRESULT OpenBytes(const std::string& bytes) {
    m_bytes = bytes;
    return m_reader.OpenMemory(reinterpret_cast<const BYTE*>(m_bytes.data()), m_bytes.size());
  }
  // Reads from the current position, so right after an open it returns the whole data chunk.
  std::string ReadAll() {
    std::string data(m_reader.GetSize(), '\0');
    UINT read = 0;
    EXPECT_EQ(m_reader.Read(reinterpret_cast<BYTE*>(data.data()), static_cast<UINT>(data.size()), &read), S_OK);
    // Cutting to the reported count makes a short read show up as a shorter string instead of one
    // padded with zero bytes.
    data.resize(read);
    return data;
  }

  // Declared before the reader, so it is destroyed after it and the bytes outlast their user.
  std::string m_bytes;
  CMmioWaveFile m_reader;
};

TEST_F(WaveReader, DataBeforeFormatAndOtherChunksPassedOver) {
  // Three 16-bit samples, six bytes. The data comes first, so the reader has to remember where it
  // lies while it goes on to look for the format. The LIST chunk has an odd size of three, and
  // RIFF starts chunks at even offsets.
  const std::string samples = Le16(1) + Le16(-2) + Le16(3);
  ASSERT_EQ(OpenBytes(RiffWave(RiffChunk("data", samples) + RiffChunk("LIST", "odd") +
                               RiffChunk("fmt ", FormatHead(1, 1, 22050, 16)))),
            S_OK);
  ASSERT_NE(m_reader.m_pFormat, nullptr);
  EXPECT_EQ(m_reader.m_pFormat->nChannels, 1);
  EXPECT_EQ(m_reader.m_pFormat->nSamplesPerSec, 22050u);
  EXPECT_EQ(m_reader.m_pFormat->wBitsPerSample, 16);
  EXPECT_EQ(m_reader.GetSize(), 6u);
  EXPECT_EQ(ReadAll(), samples);
}

// PCM keeps no extra bytes whatever its chunk's size; another tag reads its
// count only from a chunk of at least 18 bytes, and never past the chunk.
TEST_F(WaveReader, ExtraBytesOfTheFormatRecord) {
  const std::string data = RiffChunk("data", "abcd");
  // FormatHead gives the 16 fixed bytes, and a 16-bit count of extra bytes may follow. The
  // extensible record adds 2 + 4 + 2 + 14 = 22 bytes after its count, 40 in all. The last case
  // claims 500 extra bytes, but its chunk holds 16 + 2 + 4 = 22, so only 4 may be kept.
  const struct {
    const char* what;
    std::string fmt;
    int extra;
  } cases[] = {
      {"PCM, 18 bytes", FormatHead(1, 2, 8000, 16) + Le16(7), 0},
      {"float, 16 bytes", FormatHead(3, 1, 8000, 32), 0},
      {"float, 18 bytes", FormatHead(3, 1, 8000, 32) + Le16(0), 0},
      {"extensible, 40 bytes", FormatHead(0xFFFE, 2, 8000, 24) + Le16(22) + Le16(24) + Le32(3) + Le16(1) +
                                   std::string(14, 'g'), 22},
      {"count beyond the chunk", FormatHead(0xFFFE, 2, 8000, 24) + Le16(500) + "xyzw", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(OpenBytes(RiffWave(RiffChunk("fmt ", c.fmt) + data)), S_OK);
    EXPECT_EQ(m_reader.m_pFormat->cbSize, c.extra);
    if (c.extra > 0) {
      // Extra bytes start at offset 18, after the 16 fixed bytes and the count, both in the chunk
      // and in the record in memory.
      EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(m_reader.m_pFormat) + 18, c.fmt.data() + 18, c.extra), 0);
    }
    // Whatever the size of the format chunk, the data chunk behind it must still be found at the
    // right place.
    EXPECT_EQ(ReadAll(), "abcd");
  }
}

TEST_F(WaveReader, DescribesPlainAndExtensibleFormats) {
  // In an extensible record the real tag is the 16-bit value after the valid bits and the channel
  // mask: 1 gives PCM and 3 gives float. With a count of 0 there is no such value, so the kind is
  // kOther, though the bit depth is still reported.
  const struct {
    std::string fmt;
    kn::WaveSampleFormat::Kind kind;
    int bits;
  } cases[] = {
      {FormatHead(1, 2, 44100, 16), kn::WaveSampleFormat::kPcm, 16},
      {FormatHead(3, 1, 44100, 32), kn::WaveSampleFormat::kFloat, 32},
      {FormatHead(0xFFFE, 2, 44100, 24) + Le16(22) + Le16(24) + Le32(3) + Le16(1) + std::string(14, 0),
       kn::WaveSampleFormat::kPcm, 24},
      {FormatHead(0xFFFE, 1, 44100, 64) + Le16(22) + Le16(64) + Le32(4) + Le16(3) + std::string(14, 0),
       kn::WaveSampleFormat::kFloat, 64},
      {FormatHead(0xFFFE, 1, 44100, 16) + Le16(0), kn::WaveSampleFormat::kOther, 16},
      {FormatHead(2, 1, 44100, 4) + Le16(0), kn::WaveSampleFormat::kOther, 4},
  };
  for (const auto& c : cases) {
    // An empty data chunk is still a valid wave and opens with S_OK.
    ASSERT_EQ(OpenBytes(RiffWave(RiffChunk("fmt ", c.fmt) + RiffChunk("data", ""))), S_OK);
    const kn::WaveSampleFormat f = kn::DescribeWaveFormat(m_reader.m_pFormat);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.bits, c.bits);
    EXPECT_EQ(f.rate, 44100);
  }
  // A null format is described as kOther, so callers may pass the pointer of a reader that has no
  // format.
  EXPECT_EQ(kn::DescribeWaveFormat(nullptr).kind, kn::WaveSampleFormat::kOther);
}

TEST_F(WaveReader, ReadsStopAtTheEndOfTheData) {
  ASSERT_EQ(OpenBytes(PcmWave(1, 8000, 8, "0123456789")), S_OK);
  BYTE buffer[16] = {};
  // Starts at a value no read here can give, so a count left unwritten would be noticed.
  UINT read = 99;
  EXPECT_EQ(m_reader.Read(buffer, 4, &read), S_OK);
  EXPECT_EQ(read, 4u);
  // Ten bytes less the four already read leaves six. Asking for 16 is no error; the count tells
  // how many came.
  EXPECT_EQ(m_reader.Read(buffer, 16, &read), S_OK);
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "456789");
  // The end of the data is S_OK with a count of 0, so a loop has to stop on the count and not on
  // the result code.
  EXPECT_EQ(m_reader.Read(buffer, 16, &read), S_OK);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(m_reader.Rewind(), S_OK);
  EXPECT_EQ(m_reader.Read(buffer, 3, &read), S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "012");
  // Both pointers are required, even while the reader is open and has data left.
  EXPECT_EQ(m_reader.Read(nullptr, 3, &read), E_INVALIDARG);
  EXPECT_EQ(m_reader.Read(buffer, 3, nullptr), E_INVALIDARG);
  m_reader.Close();
  // After Close the reader reports that it is not open, which differs from the empty read at the
  // end of the data.
  EXPECT_EQ(m_reader.Read(buffer, 3, &read), CO_E_NOTINITIALIZED);
  EXPECT_EQ(m_reader.Rewind(), CO_E_NOTINITIALIZED);
}

// A "data" chunk longer than the file counts only the bytes present, so a
// reader never hands out bytes it did not read.
TEST_F(WaveReader, TruncatedDataCountsTheBytesPresent) {
  std::string file = PcmWave(2, 8000, 16, std::string(400, 'x'));
  // The header still claims 400 bytes, but 400 - 150 = 250 are left.
  file.resize(file.size() - 150);
  ASSERT_EQ(OpenBytes(file), S_OK);
  EXPECT_EQ(m_reader.GetSize(), 250u);
  EXPECT_EQ(ReadAll(), std::string(250, 'x'));

  // A RIFF size smaller than the file ends the search for chunks.
  std::string shortRiff = PcmWave(1, 8000, 16, "abcd");
  // The size field sits at offset 4, behind the RIFF tag. The 24 is a chunk header of 8 bytes plus
  // the 16-byte format record, so the data chunk begins just outside the stated size.
  shortRiff.replace(4, 4, Le32(4 + 24));  // covers "WAVE" and "fmt " only
  EXPECT_EQ(OpenBytes(shortRiff), E_FAIL);
}

TEST_F(WaveReader, DamagedHeadersFail) {
  const std::string data = RiffChunk("data", "abcd");
  // The cut format chunk keeps 30 bytes: 12 of RIFF header, 8 of chunk header and 10 of the
  // 16-byte record. In the huge chunk, whose body starts at offset 20, a 32-bit sum would wrap: 20
  // + 0xFFFFFFF0 gives 4, which leads back into the header instead of past the end.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no RIFF", "RIFX" + Le32(30) + "WAVE" + RiffChunk("fmt ", FormatHead(1, 1, 8000, 16)) + data},
      {"not WAVE", "RIFF" + Le32(30) + "AVI " + RiffChunk("fmt ", FormatHead(1, 1, 8000, 16)) + data},
      {"no fmt", RiffWave(data)},
      {"fmt of 14 bytes", RiffWave(RiffChunk("fmt ", FormatHead(1, 1, 8000, 16).substr(0, 14)) + data)},
      {"fmt cut by the file", RiffWave(RiffChunk("fmt ", FormatHead(1, 1, 8000, 16))).substr(0, 30)},
      {"no data", RiffWave(RiffChunk("fmt ", FormatHead(1, 1, 8000, 16)))},
      {"huge chunk before fmt", RiffWave(std::string("JUNK") + Le32(0xFFFFFFF0u) + "xx" +
                                         RiffChunk("fmt ", FormatHead(1, 1, 8000, 16)) + data)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OpenBytes(c.bytes), E_FAIL);
    UINT read = 0;
    BYTE b[4];
    // After a failed open only the count matters: no bytes may be handed out, whatever the result
    // code is.
    m_reader.Read(b, 4, &read);
    EXPECT_EQ(read, 0u);
  }
}

TEST(WaveReaderFiles, FilesResourcesAndMissingNames) {
  kn::test::TempFolder folder;
  const std::string path = folder / "two.wav";
  kn::test::WriteBytes(path, PcmWave(1, 11025, 16, Le16(100) + Le16(-100)));
  CMmioWaveFile reader;
  EXPECT_EQ(reader.Open(nullptr, nullptr, CMmioWaveFile::WAVEFILE_READ), E_INVALIDARG);
  // A flag value of 2 is refused as a bad argument even though the file exists.
  EXPECT_EQ(reader.Open(path.c_str(), nullptr, 2), E_INVALIDARG);
  ASSERT_EQ(reader.Open(path.c_str(), nullptr, CMmioWaveFile::WAVEFILE_READ), S_OK);
  EXPECT_EQ(reader.GetSize(), 4u);
  EXPECT_EQ(reader.m_pFormat->nSamplesPerSec, 11025u);

  // Neither a file nor a resource; a folder is no wave either.
  EXPECT_EQ(reader.Open((folder / "missing.wav").c_str(), nullptr, CMmioWaveFile::WAVEFILE_READ), E_FAIL);
  EXPECT_EQ(reader.Open(folder.path().c_str(), nullptr, CMmioWaveFile::WAVEFILE_READ), E_FAIL);
  UINT read = 0;
  BYTE b[4];
  // The failed opens also closed two.wav, so a reader never goes on serving the earlier file after
  // an error.
  EXPECT_EQ(reader.Read(b, 4, &read), CO_E_NOTINITIALIZED);
  // Closing a reader that is already closed must do no harm, so it is done twice.
  reader.Close();
  reader.Close();

  // A wave the program carries, found by name when no file has it.
  static const std::string kResource = PcmWave(2, 48000, 24, std::string(6, 'r'));
  // Registration takes a pointer and a size, so the bytes are static and outlive it. Six bytes are
  // one frame of two 24-bit channels.
  kn::RegisterWaveResource("WAV", "Click", reinterpret_cast<const BYTE*>(kResource.data()), kResource.size());
  // Registered as "Click" and opened as "click": the name is matched without regard to case.
  ASSERT_EQ(reader.Open("click", nullptr, CMmioWaveFile::WAVEFILE_READ), S_OK);
  EXPECT_EQ(reader.m_pFormat->nChannels, 2);
  EXPECT_EQ(reader.GetSize(), 6u);
  kn::UnregisterWaveResource("WAV", "Click");
  EXPECT_EQ(reader.Open("click", nullptr, CMmioWaveFile::WAVEFILE_READ), E_FAIL);
}

// sox writes the plain, the float and the extensible forms; the reader
// hands back exactly the sample bytes that went in.
TEST(WaveReaderFiles, FilesWrittenBySox) {
  kn::test::TempFolder folder;
  std::string raw;
  // The factor 37 is odd, so the 96 bytes all differ and a shifted or swapped byte would show.
  for (int i = 0; i < 96; ++i) raw += static_cast<char>(i * 37 + 5);
  const struct {
    kn::test::SoxFormat format;
    int channels;
    kn::WaveSampleFormat::Kind kind;
  } cases[] = {
      {{"unsigned", 8}, 1, kn::WaveSampleFormat::kPcm},     {{"signed", 16}, 2, kn::WaveSampleFormat::kPcm},
      {{"signed", 24}, 2, kn::WaveSampleFormat::kPcm},      {{"signed", 32}, 1, kn::WaveSampleFormat::kPcm},
      {{"signed", 16}, 3, kn::WaveSampleFormat::kPcm},      {{"floating-point", 32}, 2, kn::WaveSampleFormat::kFloat},
      {{"floating-point", 64}, 1, kn::WaveSampleFormat::kFloat},
  };
  std::vector<float> floats;
  // Sixteenths from -0.75 to 0.6875 are exact in float and double and lie within full scale, so
  // they can pass through sox without rounding or clipping.
  for (int i = 0; i < 24; ++i) floats.push_back(static_cast<float>(i - 12) / 16.0f);
  std::vector<double> doubles(floats.begin(), floats.end());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format.encoding) + " " + std::to_string(c.format.bits));
    // Rounds down to whole frames. For 24 bits and two channels, 96 / 3 = 32 samples make 16
    // frames, which is again 96 bytes; a layout that did not divide evenly would lose the rest.
    std::string input = raw.substr(0, 96 / (c.format.bits / 8) / c.channels * c.channels * (c.format.bits / 8));
    // The float cases need real sample values, since arbitrary bytes could form NaNs or values out
    // of range. The 24 floats make 96 bytes, and the 24 doubles below 192.
    if (c.format.bits == 32 && c.kind == kn::WaveSampleFormat::kFloat) {
      input.assign(reinterpret_cast<const char*>(floats.data()), floats.size() * 4);
    }
    if (c.format.bits == 64) input.assign(reinterpret_cast<const char*>(doubles.data()), doubles.size() * 8);
    const std::string path = folder / "sox.wav";
    // The same format is given for input and output, so the samples need no conversion. Each case
    // writes to the same path again.
    ASSERT_TRUE(kn::test::SoxWave(folder.path(), input, c.format, 32000, c.channels, c.format, path));
    CMmioWaveFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), nullptr, CMmioWaveFile::WAVEFILE_READ), S_OK);
    const kn::WaveSampleFormat f = kn::DescribeWaveFormat(reader.m_pFormat);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.bits, c.format.bits);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.rate, 32000);
    std::string data(reader.GetSize(), '\0');
    UINT read = 0;
    ASSERT_EQ(reader.Read(reinterpret_cast<BYTE*>(data.data()), static_cast<UINT>(data.size()), &read), S_OK);
    EXPECT_EQ(data, input);
  }
}

}  // namespace
