// Wave files written by sox in every format, read back sample-exact by
// "Wave File", "Wave File Array" and the stream primitive "Wave File"; paths
// against the base folder; stored forms.
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/system.h"
#include "stream/wave_files.h"
#include "stream/wave_readers.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wave_files.h"

#include "tests/stream/wave_fixture.h"

namespace kn::test {
namespace {

std::string Le16s(std::initializer_list<int> samples) {
  std::string s;
  for (int v : samples) s += Le16(v);
  return s;
}

std::string Le24s(std::initializer_list<int> samples) {
  std::string s;
  for (int v : samples) s += Le16(v & 0xFFFF) + static_cast<char>((v >> 16) & 0xFF);
  return s;
}

class WaveFiles : public WaveFixture {
 protected:
  // A wave file of the raw samples, written by sox in the same format.
  std::string Wave(const std::string& name, const std::string& raw, SoxFormat format, int channels,
                   int rate = 22050) {
    const std::string path = m_folder / name;
    EXPECT_TRUE(SoxWave(m_folder.path(), raw, format, rate, channels, format, path));
    return path;
  }
  // "Wave File" with a path source and listeners on outputs 0 and 4.
  CInstWaveFileMem* WaveFile() {
    auto* wave = MakeAs<CInstWaveFileMem>(340);
    m_pPath = ValueOf(kKindString);
    m_runner.Link(m_pPath, 0, wave, 0);
    m_pMemSent = Listen(wave, 0);
    m_pStatus = Listen(wave, 4);
    return wave;
  }
  // "Wave File Array" with sources on its count, index, path and mono
  // inputs (a path source made before is shared), resized to `slots`.
  CInstWaveFileMemArray* Array(int slots) {
    auto* array = MakeAs<CInstWaveFileMemArray>(364);
    m_pCount = ValueOf(kKindInt);
    m_pIndex = ValueOf(kKindInt);
    m_pMono = ValueOf(kKindBoolean);
    if (m_pPath == nullptr) m_pPath = ValueOf(kKindString);
    m_runner.Link(m_pCount, 0, array, 0);
    m_runner.Link(m_pIndex, 0, array, 3);
    m_runner.Link(m_pPath, 0, array, 4);
    m_runner.Link(m_pMono, 0, array, 6);
    m_pCount->m_nValue = slots;
    Trigger(array, 1);
    return array;
  }
  void Load(CInst* wave, const std::string& path, int loadInput) {
    m_pPath->m_sValue = path.c_str();
    Trigger(wave, loadInput);
  }
  // "Wave File", a one-slot "Wave File Array" and the stream primitive on
  // one path source.
  struct AllThree {
    CInstWaveFileMem* wave;
    CInstWaveFileMemArray* array;
    CInstWaveFile* stream;
  };
  AllThree MakeAllThree() {
    const AllThree all{WaveFile(), Array(1), MakeAs<CInstWaveFile>(156)};
    m_runner.Link(m_pPath, 0, all.stream, 0);
    return all;
  }
  void LoadAll(const AllThree& all, const std::string& path) {
    Load(all.wave, path, 1);
    Load(all.array, path, 5);
    Load(all.stream, path, 0);
  }

  TempFolder m_folder;
  kn::test::Values* m_pPath = nullptr;
  kn::test::Values* m_pCount = nullptr;
  kn::test::Values* m_pIndex = nullptr;
  kn::test::Values* m_pMono = nullptr;
  Listener* m_pMemSent = nullptr;
  Listener* m_pStatus = nullptr;
};

TEST_F(WaveFiles, WaveFileLoads16And24BitPcm) {
  auto* wave = WaveFile();
  Load(wave, Wave("m16.wav", Le16s({32767, -32767, 0, -32768}), {"signed", 16}, 1, 11025), 1);
  ASSERT_NE(wave->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(FloatsOf(wave->m_mem.m_pBuffer), (std::vector<float>{1.0f, -1.0f, 0.0f, -32768.0f / 32767.0f}));
  EXPECT_LT(FloatsOf(wave->m_mem.m_pBuffer)[3], -1.0f);
  EXPECT_EQ(wave->m_mem.m_pBuffer->m_nChannels, 1);
  EXPECT_EQ(AskInt(wave, 1), 11025);
  EXPECT_EQ(AskInt(wave, 2), 1);
  EXPECT_EQ(AskInt(wave, 3), 4);
  EXPECT_EQ(AskInt(wave, 4), CInstWaveFileMem::kLoaded);
  EXPECT_EQ(m_pStatus->m_values, (std::vector<int>{1, 2}));
  EXPECT_EQ(m_pMemSent->m_ids.size(), 1u);

  Load(wave, Wave("s24.wav", Le24s({0x800000, 0x7FFFFF, 0x000100, -2}), {"signed", 24}, 2), 1);
  EXPECT_EQ(FloatsOf(wave->m_mem.m_pBuffer),
            (std::vector<float>{-1.0f, 8388607.0f / 8388608.0f, 256.0f / 8388608.0f, -2.0f / 8388608.0f}));
  EXPECT_EQ(wave->m_mem.m_pBuffer->m_nChannels, 2);
  EXPECT_EQ(AskInt(wave, 3), 2);

  // 8-bit and float files are a bad format; the wave held stays.
  CMemBuffer* held = wave->m_mem.m_pBuffer;
  m_pStatus->m_values.clear();
  Load(wave, Wave("u8.wav", "\x80\x90", {"unsigned", 8}, 1), 1);
  Load(wave, Wave("f32.wav", std::string(8, '\0'), {"floating-point", 32}, 1), 1);
  EXPECT_EQ(wave->m_mem.m_pBuffer, held);
  EXPECT_EQ(m_pStatus->m_values, (std::vector<int>{1, 4, 1, 4}));
  m_pStatus->m_values.clear();
  Load(wave, m_folder / "missing.wav", 1);
  EXPECT_EQ(m_pStatus->m_values, (std::vector<int>{3}));
  EXPECT_EQ(wave->m_mem.m_pBuffer, held);

  Trigger(wave, 2);  // Del
  EXPECT_EQ(wave->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(AskInt(wave, 4), CInstWaveFileMem::kEmpty);
  EXPECT_EQ(AskInt(wave, 3), 0);
}

// A file whose data chunk announces more than it holds loads the samples
// present, never bytes it did not read.
TEST_F(WaveFiles, TruncatedFileLoadsTheSamplesPresent) {
  std::string bytes = PcmWave(1, 8000, 16, Le16s({100, 200, 300, 400}));
  bytes.resize(bytes.size() - 3);
  const std::string path = m_folder / "cut.wav";
  WriteBytes(path, bytes);
  auto* wave = WaveFile();
  Load(wave, path, 1);
  ASSERT_NE(wave->m_mem.m_pBuffer, nullptr);
  EXPECT_EQ(FloatsOf(wave->m_mem.m_pBuffer), (std::vector<float>{100 / 32767.0f, 200 / 32767.0f}));
}

// A pipe nobody writes to (opened the usual way it blocks for ever), a
// device that never ends and a folder are no wave files: "Wave File" says
// bad file and keeps its wave; the array and the stream primitive keep
// theirs.
TEST_F(WaveFiles, OnlyRegularFilesAreRead) {
  const AllThree all = MakeAllThree();
  const auto [wave, array, stream] = all;
  const std::string good = m_folder / "good.wav";
  WriteBytes(good, PcmWave(2, 8000, 16, Le16s({100, 200, 300, 400})));
  LoadAll(all, good);
  CMemBuffer* held = wave->m_mem.m_pBuffer;
  CMemBuffer* slot = array->m_buffers[0];
  ASSERT_NE(held, nullptr);
  ASSERT_NE(slot, nullptr);
  m_pStatus->m_values.clear();
  for (const std::string& path : NonRegularFiles(m_folder, "w.wav")) {
    SCOPED_TRACE(path);
    LoadAll(all, path);
  }
  EXPECT_EQ(m_pStatus->m_values, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(wave->m_mem.m_pBuffer, held);
  EXPECT_EQ(array->m_buffers[0], slot);
  EXPECT_EQ(stream->m_nFrames, 2);
  EXPECT_EQ(stream->m_right[1], 400 / 32767.0f);
}

// A wave without a whole frame (an empty data chunk, or less data than one
// frame) loads as no samples: the stream primitive plays silence, and no
// missing block is copied. A wave of 0 channels or a rate of 0 is a bad
// format: "Wave File" says so (4); all three keep what they hold.
TEST_F(WaveFiles, WavesWithoutFramesChannelsOrRate) {
  const AllThree all = MakeAllThree();
  const auto [wave, array, stream] = all;
  const std::string path = m_folder / "w.wav";
  const std::string good = PcmWave(2, 8000, 16, Le16s({100, 200, 300, 400}));
  const auto wav = [](int tag, int channels, int rate, int bits, const std::string& data) {
    return RiffWave(RiffChunk("fmt ", FormatHead(tag, channels, rate, bits)) + RiffChunk("data", data));
  };
  const struct {
    const char* what;
    std::string bytes;
  } empty[] = {
      {"empty 16-bit", wav(1, 2, 8000, 16, "")},
      {"half a frame", wav(1, 2, 8000, 16, Le16s({5}))},
      {"empty float", wav(3, 1, 8000, 32, "")},
  };
  for (const auto& c : empty) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, good);
    Load(stream, path, 0);
    ASSERT_EQ(stream->m_nFrames, 2);
    WriteBytes(path, c.bytes);
    Load(stream, path, 0);
    EXPECT_EQ(stream->m_nFrames, 0);
    EXPECT_EQ(stream->m_left[0], 0.0f);
    EXPECT_EQ(stream->m_right[1], 0.0f);
  }
  WriteBytes(path, wav(1, 1, 8000, 16, ""));
  Load(wave, path, 1);
  EXPECT_EQ(AskInt(wave, 4), CInstWaveFileMem::kLoaded);
  EXPECT_EQ(AskInt(wave, 3), 0);
  Load(array, path, 5);
  EXPECT_EQ(array->m_samples[0], 0);

  WriteBytes(path, good);
  LoadAll(all, path);
  CMemBuffer* held = wave->m_mem.m_pBuffer;
  CMemBuffer* slot = array->m_buffers[0];
  for (const std::string& bad : {wav(1, 0, 8000, 16, Le16s({1, 2})), wav(1, 2, 0, 16, Le16s({1, 2}))}) {
    m_pStatus->m_values.clear();
    WriteBytes(path, bad);
    Load(wave, path, 1);
    EXPECT_EQ(m_pStatus->m_values, (std::vector<int>{1, 4}));
    Load(array, path, 5);
    Load(stream, path, 0);
  }
  EXPECT_EQ(wave->m_mem.m_pBuffer, held);
  EXPECT_EQ(AskInt(wave, 1), 8000);
  EXPECT_EQ(array->m_buffers[0], slot);
  EXPECT_EQ(array->m_rates[0], 8000);
  EXPECT_EQ(stream->m_nFrames, 2);
}

// Long files convert in place in pieces: every sample arrives, at both ends
// and across the pieces.
TEST_F(WaveFiles, LongFilesConvertEverySample) {
  auto* wave = WaveFile();
  for (int width : {2, 3}) {
    SCOPED_TRACE(width);
    const int n = 100003;
    std::string data;
    std::vector<float> expected;
    for (int i = 0; i < n; ++i) {
      const int v = (i * 7919) % 60001 - 30000;
      if (width == 2) {
        data += Le16(v);
        expected.push_back(static_cast<float>(v) / 32767.0f);
      } else {
        data += Le24s({v * 256 + i % 256});
        expected.push_back(static_cast<float>(v * 256 + i % 256) / 8388608.0f);
      }
    }
    const std::string path = m_folder / "long.wav";
    WriteBytes(path, PcmWave(1, 44100, 8 * width, data));
    Load(wave, path, 1);
    ASSERT_EQ(AskInt(wave, 4), CInstWaveFileMem::kLoaded);
    EXPECT_EQ(FloatsOf(wave->m_mem.m_pBuffer), expected);
  }
}

TEST_F(WaveFiles, WaveFileStoresItsSamples) {
  auto* wave = WaveFile();
  Load(wave, Wave("m16.wav", Le16s({32767, 0}), {"signed", 16}, 2, 48000), 1);
  const std::vector<BYTE> saved = SavedData(wave);
  ASSERT_EQ(saved.size(), 12u + 8u);
  auto* loaded = MakeAs<CInstWaveFileMem>(340);
  Listener* sent = Listen(loaded, 0);
  LoadSavedData(loaded, saved, CSynth::GetSchematicVersion());
  EXPECT_TRUE(sent->m_ids.empty());
  EXPECT_EQ(loaded->m_nStatus, CInstWaveFileMem::kLoaded);
  EXPECT_EQ(FloatsOf(loaded->m_mem.m_pBuffer), (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(loaded->m_mem.m_pBuffer->m_nChannels, 2);
  EXPECT_EQ(AskInt(loaded, 1), 48000);
  loaded->InitAfterLoad();
  EXPECT_EQ(sent->m_ids.size(), 1u);

  auto* empty = MakeAs<CInstWaveFileMem>(340);
  EXPECT_EQ(SavedData(empty), std::vector<BYTE>(12, 0));
  LoadSavedData(empty, std::vector<BYTE>(12, 0), CSynth::GetSchematicVersion());
  EXPECT_EQ(empty->m_nStatus, CInstWaveFileMem::kEmpty);
}

// Relative paths and bare file names are found in the engine's base folder
// by all three components.
TEST_F(WaveFiles, PathsResolveAgainstTheBaseFolder) {
  const std::string base = kn::GetProgramFolder().GetString();
  const std::string sub = "kn-wave-test-" + std::to_string(::getpid());
  std::filesystem::create_directories(base + "/" + sub);
  const std::string relative = sub + "/r.wav";
  Wave("r.wav", Le16s({16384, -16384}), {"signed", 16}, 1);
  std::filesystem::copy_file(m_folder / "r.wav", base + "/" + relative);
  std::filesystem::copy_file(m_folder / "r.wav", base + "/" + sub + ".wav");

  auto* wave = WaveFile();
  Load(wave, relative, 1);
  EXPECT_EQ(AskInt(wave, 4), CInstWaveFileMem::kLoaded);

  auto* array = Array(1);
  Load(array, sub + ".wav", 5);
  EXPECT_NE(array->m_buffers[0], nullptr);

  auto* stream = MakeAs<CInstWaveFile>(156);
  m_runner.Link(m_pPath, 0, stream, 0);
  Load(stream, relative, 0);
  EXPECT_EQ(stream->m_nFrames, 2);
  std::filesystem::remove_all(base + "/" + sub);
  std::filesystem::remove(base + "/" + sub + ".wav");
}

TEST_F(WaveFiles, ArrayMixesFilesToItsChannelCount) {
  auto* array = Array(3);
  kn::test::Values* index = m_pIndex;
  kn::test::Values* mono = m_pMono;
  ASSERT_EQ(array->m_buffers.size(), 3u);
  EXPECT_EQ(array->R2L_GetString(NewId(), 0, nullptr),
            "3 Waves\r\nindex\tbytes\tsamples\tchannels\trate\r\n0\t\t<empty>\r\n1\t\t<empty>\r\n2\t\t<empty>\r\n");

  mono->m_bValue = true;
  Trigger(array, 6);
  EXPECT_EQ(array->m_nChannels, 1);
  const int half = 0x400000;  // 0.5 in 24 bits
  index->m_nValue = 0;
  Load(array, Wave("st.wav", Le24s({half, -half, half, half}), {"signed", 24}, 2, 32000), 5);
  EXPECT_EQ(FloatsOf(array->m_buffers[0]), (std::vector<float>{0.0f, 0.5f}));
  EXPECT_EQ(array->m_rates[0], 32000);
  EXPECT_EQ(array->m_samples[0], 2);
  index->m_nValue = 2;
  Load(array, Wave("m.wav", Le16s({32767, 0, -32767}), {"signed", 16}, 1), 5);
  EXPECT_EQ(FloatsOf(array->m_buffers[2]), (std::vector<float>{1.0f, 0.0f, -1.0f}));

  // Back to stereo: every sample twice; the empty slot stays empty; rates
  // and samples per channel stay.
  mono->m_bValue = false;
  Trigger(array, 6);
  EXPECT_EQ(array->m_nChannels, 2);
  EXPECT_EQ(FloatsOf(array->m_buffers[0]), (std::vector<float>{0.0f, 0.0f, 0.5f, 0.5f}));
  EXPECT_EQ(array->m_buffers[0]->m_nChannels, 2);
  EXPECT_EQ(array->m_buffers[1], nullptr);
  EXPECT_EQ(array->m_samples[2], 3);
  EXPECT_EQ(array->m_rates[0], 32000);
  index->m_nValue = 1;  // a mono file into a stereo array: up-mixed
  Load(array, m_folder / "m.wav", 5);
  EXPECT_EQ(FloatsOf(array->m_buffers[1]), (std::vector<float>{1, 1, 0, 0, -1, -1}));
  EXPECT_EQ(array->m_samples[1], 3);

  // Unusable files, slots and widths leave everything as it was.
  CMemBuffer* held = array->m_buffers[1];
  Load(array, Wave("u8.wav", "\x80\x90", {"unsigned", 8}, 1), 5);
  Load(array, Wave("c3.wav", Le16s({1, 2, 3}), {"signed", 16}, 3), 5);
  index->m_nValue = 7;
  Load(array, m_folder / "m.wav", 5);
  EXPECT_EQ(array->m_buffers[1], held);
  EXPECT_EQ(array->m_buffers.size(), 3u);
}

// Resizing down releases the readers of the slots that go; a negative count
// changes nothing; Del empties one slot.
TEST_F(WaveFiles, ArrayResizeAndDelete) {
  auto* array = Array(4);
  kn::test::Values* count = m_pCount;
  kn::test::Values* index = m_pIndex;
  const std::string path = Wave("s.wav", Le16s({1, 2, 3, 4}), {"signed", 16}, 2);
  std::vector<CMemBuffer*> loaded;
  for (int i = 0; i < 4; ++i) {
    index->m_nValue = i;
    Load(array, path, 5);
    loaded.push_back(array->m_buffers[i]);
  }
  std::vector<CInstPolyWaveRead2*> readers;
  for (int i = 0; i < 4; ++i) {
    auto* reader = MakeAs<CInstPolyWaveRead2>(451);
    Wire(MemSource(loaded[i]), 0, reader, 0);
    readers.push_back(reader);
  }
  count->m_nValue = -1;
  Trigger(array, 1);
  EXPECT_EQ(array->m_buffers.size(), 4u);
  count->m_nValue = 2;
  Trigger(array, 1);
  EXPECT_EQ(array->m_buffers.size(), 2u);
  EXPECT_EQ(array->m_rates.size(), 2u);
  EXPECT_EQ(readers[0]->m_pMem, loaded[0]);
  EXPECT_EQ(readers[1]->m_pMem, loaded[1]);
  EXPECT_EQ(readers[2]->m_pMem, nullptr);
  EXPECT_EQ(readers[3]->m_pMem, nullptr);

  index->m_nValue = 1;
  Trigger(array, 2);
  EXPECT_EQ(array->m_buffers[1], nullptr);
  EXPECT_EQ(array->m_rates[1], 0);
  EXPECT_EQ(readers[1]->m_pMem, nullptr);

  count->m_nValue = 1 << 20;
  Trigger(array, 1);
  EXPECT_EQ(array->m_buffers.size(), 2u);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
}

TEST_F(WaveFiles, ArrayStoredFormsOfEveryVersion) {
  auto* array = Array(2);
  Load(array, Wave("s.wav", Le16s({32767, 0}), {"signed", 16}, 2, 8000), 5);
  const std::vector<BYTE> saved = SavedData(array);
  auto* back = MakeAs<CInstWaveFileMemArray>(364);
  LoadSavedData(back, saved, CSynth::GetSchematicVersion());
  ASSERT_EQ(back->m_buffers.size(), 2u);
  EXPECT_EQ(FloatsOf(back->m_buffers[0]), (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(back->m_buffers[1], nullptr);
  EXPECT_EQ(back->m_rates, (kn::IntVector{8000, 0}));
  EXPECT_EQ(back->m_samples, (kn::IntVector{1, 0}));

  // Version 84: no channel field (2 stays), no rates; samples from the count.
  const std::vector<BYTE> v84 = {1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  LoadSavedData(back, v84, 84);
  ASSERT_EQ(back->m_buffers.size(), 1u);
  EXPECT_EQ(back->m_nChannels, 2);
  EXPECT_EQ(back->m_buffers[0]->m_nChannels, 2);
  EXPECT_EQ(back->m_samples[0], 2);
  EXPECT_EQ(back->m_rates[0], 0);

  // A slot count beyond the stream is its end.
  EXPECT_THROW(LoadSavedData(back, {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 100), CArchiveException);
}

// The stream primitive reads every format sox writes, sample-exact, with
// left and right from the first two channels.
TEST_F(WaveFiles, StreamWaveFileReadsEveryFormat) {
  auto* stream = MakeAs<CInstWaveFile>(156);
  m_pPath = ValueOf(kKindString);
  m_runner.Link(m_pPath, 0, stream, 0);
  std::string u8, s16, s24, s32, f32, f64;
  std::vector<float> e8, e16, e24, e32, ef;
  for (int i = 0; i < 6; ++i) {
    const int v = i * 9000 - 20000;
    u8 += static_cast<char>(i * 40 + 10);
    e8.push_back((i * 40 + 10 - 128) / 128.0f);
    s16 += Le16(v);
    e16.push_back(static_cast<float>(v) / 32767.0f);
    s24 += Le24s({v * 200});
    e24.push_back(static_cast<float>(v * 200) / 8388608.0f);
    s32 += Le32(static_cast<std::uint32_t>(v * 80000));
    e32.push_back(static_cast<float>(v * 80000) / 2147483648.0f);
    const float f = static_cast<float>(i - 3) / 8.0f;  // exact through sox's 32-bit samples
    f32.append(reinterpret_cast<const char*>(&f), 4);
    const double d = f;
    f64.append(reinterpret_cast<const char*>(&d), 8);
    ef.push_back(f);
  }
  const struct {
    const char* what;
    std::string raw;
    SoxFormat format;
    int channels;
    std::vector<float> expected;
  } cases[] = {
      {"8-bit mono", u8, {"unsigned", 8}, 1, e8},
      {"16-bit stereo", s16, {"signed", 16}, 2, e16},
      {"24-bit stereo (extensible)", s24, {"signed", 24}, 2, e24},
      {"32-bit three channels", s32, {"signed", 32}, 3, e32},
      {"float stereo", f32, {"floating-point", 32}, 2, ef},
      {"double mono", f64, {"floating-point", 64}, 1, ef},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(stream, Wave("any.wav", c.raw, c.format, c.channels), 0);
    const int frames = 6 / c.channels;
    ASSERT_EQ(stream->m_nFrames, frames);
    for (int f = 0; f < frames; ++f) {
      EXPECT_EQ(stream->m_left[f], c.expected[f * c.channels]) << f;
      EXPECT_EQ(stream->m_right[f], c.expected[f * c.channels + (c.channels > 1 ? 1 : 0)]) << f;
    }
    EXPECT_EQ(stream->m_left[frames], 0.0f);
  }
}

// A 10-frame file plays its 10 frames, then silence up to 65,536 frames,
// then again.
TEST_F(WaveFiles, StreamWaveFileLoops65536Frames) {
  auto* stream = MakeAs<CInstWaveFile>(156);
  ASSERT_NE(stream->GetCode(), nullptr) << stream->GetCodeError().GetString();
  m_pPath = ValueOf(kKindString);
  m_runner.Link(m_pPath, 0, stream, 0);
  std::string raw;
  for (int i = 1; i <= 10; ++i) raw += Le16(i * 1000) + Le16(-i * 1000);
  Load(stream, Wave("ten.wav", raw, {"signed", 16}, 2), 0);
  m_runner.LinkToChannel(stream, 1, 0);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(65536 + 12, 4096);
  const std::vector<float>& right = m_runner.Channel(0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(right[i], -(i + 1) * 1000 / 32767.0f) << i;
  for (int i = 10; i < 65536; ++i) ASSERT_EQ(right[i], 0.0f) << i;
  EXPECT_EQ(right[65536], right[0]);
  EXPECT_EQ(right[65545], right[9]);
  EXPECT_EQ(right[65546], 0.0f);
}

TEST_F(WaveFiles, StreamWaveFileStoredForm) {
  auto* stream = MakeAs<CInstWaveFile>(156);
  std::vector<BYTE> stored = {2, 0, 0, 0};
  for (float f : {0.5f, -0.5f, 0.25f, -0.25f}) {
    const auto* b = reinterpret_cast<const BYTE*>(&f);
    stored.insert(stored.end(), b, b + 4);
  }
  LoadSavedData(stream, stored, 100);
  EXPECT_EQ(stream->m_nFrames, 2);
  EXPECT_EQ(stream->m_right[1], -0.25f);
  EXPECT_EQ(SavedData(stream), stored);

  // More frames than the tables hold: the first 65,536 are kept, the rest
  // passed over, and the stream stays in step.
  std::vector<BYTE> large = {0x10, 0x00, 0x01, 0x00};  // 65,552 frames
  large.resize(4 + 65552 * 8, 0);
  std::memcpy(large.data() + 4 + 65535 * 8, "\x00\x00\x80\x3F", 4);
  large.push_back(0x7A);
  CMemFile file(large.data(), static_cast<UINT>(large.size()));
  CArchive ar(&file, CArchive::load);
  stream->LoadData(ar, 100);
  EXPECT_EQ(stream->m_nFrames, 65536);
  EXPECT_EQ(stream->m_left[65535], 1.0f);
  BYTE next = 0;
  ar >> next;
  EXPECT_EQ(next, 0x7A);
  EXPECT_THROW(LoadSavedData(stream, {0xFF, 0xFF, 0, 0, 1, 2, 3}, 100), CArchiveException);
}

}  // namespace
}  // namespace kn::test
