/*
 * Plays audio through the ASIO host into the offline driver, then checks the wave file it leaves
 * or the pace at which frames were rendered. A run stores the settings, builds the driver list,
 * picks the last entry, starts the synth, waits on the rendered frame count and stops before
 * anything is read back. Samples are compared exactly, against a test signal in one fixture and
 * against a directly run copy of the same design in the other. Settings, driver list and frame
 * count are global to the process, so every run sets its own configuration first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/conn_kinds.h"
#include "devices/runner_asio_out.h"
#include "engine_fixture.h"
#include "platform/audio/offline_driver.h"
#include "stream/basic_oscillators.h"
#include "tests/stream/stream_fixture.h"

namespace {

using namespace kn::asio;
using kn::test::TestSignal;
using kn::test::WaitFor;

// The zero defaults mark a file that could not be read; no valid file has format 0, so the tests'
// check of the format catches it. Format 1 is integer PCM and 3 is floating point.
struct Wav {
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<unsigned char> data;
};

// Reads an n-byte little-endian number, for n up to 4, from the highest byte down: 80 BB 00 00
// gives 0xBB, then 0xBB80 = 48000. The result is unsigned, so callers extend the sign themselves.
std::uint32_t Le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

Wav ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav w;
  // The size test comes first so that the header reads stay inside the buffer. The RIFF size
  // counts everything after its own 8 bytes.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || Le(&b[4], 4) != b.size() - 8) return w;
  w.format = static_cast<int>(Le(&b[20], 2));
  w.channels = static_cast<int>(Le(&b[22], 2));
  w.rate = static_cast<int>(Le(&b[24], 4));
  w.bits = static_cast<int>(Le(&b[34], 2));
  // The samples must fill the rest of the file exactly after a 44-byte header; a size field that
  // disagrees with the file's length gives an empty Wav.
  if (Le(&b[40], 4) != b.size() - 44) return Wav{};
  w.data.assign(b.begin() + 44, b.end());
  return w;
}

class OfflineDriverTest : public kn::test::EngineFixture {
 protected:
  // The engine is torn down before the file is deleted.
  void TearDown() override {
    EngineFixture::TearDown();
    unlink(m_path.c_str());
  }
  // Renders `frames` frames of the test signal through the offline driver.
  void Render(OfflineConfig config) {
    // config is a copy, so the caller's settings keep their own path.
    config.wavPath = m_path;
    SetOfflineSettings(config);
    kn::AsioBuildDriverList();
    CStringArray names;
    AsioGetDriverNames(names);
    // The tests rely on the offline driver being last in the list. ASSERT macros return from the
    // function they are in, so Render must stay void.
    ASSERT_EQ(std::string(names[names.GetSize() - 1].GetString()), kOfflineDriverName);
    UseAsio(names.GetSize() - 1);
    m_synth.StartAsio(false);
    ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
    ASSERT_TRUE(WaitFor([&] { return OfflineFramesRendered() == config.maxFrames; }, 20000));
    m_synth.StopAsio(false);
  }

  // The process id keeps test processes running side by side from writing to the same file.
  std::string m_path = ::testing::TempDir() + "offline_" + std::to_string(getpid()) + ".wav";
};

TEST_F(OfflineDriverTest, RendersTheEnginesOutputToAWaveFile) {
  const struct {
    int sampleType;
    bool processNow;
    int format;
    int bits;
  } cases[] = {{kFloat32LSB, true, 3, 32}, {kInt16LSB, true, 1, 16}, {kInt24LSB, false, 1, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sampleType);
    // Starts the signal over, so that frame f of each case's file can be compared with
    // TestSignal(f).
    m_asioOut.m_frames = 0;
    OfflineConfig config;
    config.sampleRate = 48000;
    config.bufferSize = 64;
    config.inputs = 0;
    config.outputs = 3;
    config.sampleType = c.sampleType;
    config.processNow = c.processNow;
    config.maxFrames = 64 * 40 + 10;  // ends inside a block
    Render(config);
    const Wav wav = ReadWav(m_path);
    ASSERT_EQ(wav.format, c.format);
    EXPECT_EQ(wav.channels, 3);
    EXPECT_EQ(wav.rate, 48000);
    ASSERT_EQ(wav.bits, c.bits);
    const int bytes = c.bits / 8;
    // 2570 frames of 3 channels: 15420 bytes at 16 bits, 23130 at 24 and 30840 at 32. A file
    // padded to whole blocks would be longer.
    ASSERT_EQ(wav.data.size(), static_cast<std::size_t>(config.maxFrames * 3 * bytes));
    for (int f = 0; f < config.maxFrames; ++f) {
      for (int ch = 0; ch < 3; ++ch) {
        // Samples are interleaved by frame: at 16 bits, frame 2 of channel 1 starts at byte (2 * 3
        // + 1) * 2 = 14.
        const unsigned char* p = wav.data.data() + (f * 3 + ch) * bytes;
        const float x = TestSignal(f);
        if (c.sampleType == kFloat32LSB) {
          float v;
          std::memcpy(&v, p, 4);
          ASSERT_EQ(v, x) << "frame " << f;
        } else if (c.sampleType == kInt16LSB) {
          // The cast to 16 bits restores the sign. Scaling truncates toward zero: 0.5 becomes
          // 16383.75 and is stored as 16383.
          ASSERT_EQ(static_cast<std::int16_t>(Le(p, 2)), static_cast<std::int16_t>(x * 32767.49999)) << "frame " << f;
        } else {
          // Moves the 24-bit sign to the top bit and shifts back, so FF FF FF becomes 0xFFFFFF00
          // and then -1.
          const auto v = static_cast<std::int32_t>(Le(p, 3) << 8) >> 8;
          ASSERT_EQ(v, static_cast<std::int32_t>(x * 8388607.0)) << "frame " << f;
        }
      }
    }
    EXPECT_EQ(AsioGetSampleRate(), 48000.0f);
  }
}

TEST_F(OfflineDriverTest, PacedDriverKeepsRealTime) {
  OfflineConfig config;
  config.sampleRate = 44100;
  config.bufferSize = 441;  // 10 ms a block
  config.paced = true;
  config.maxFrames = 441 * 10;
  const auto start = std::chrono::steady_clock::now();
  Render(config);
  // Ten blocks have nine gaps of 10 ms between them, which gives 90 ms. There is no upper bound,
  // since a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

// After a stall (here the audio lock held for half a second) a paced driver
// goes on at real time; it does not render the missed half second at once.
TEST_F(OfflineDriverTest, PacedDriverDoesNotCatchUpAfterAStall) {
  OfflineConfig config;
  config.sampleRate = 44100;
  config.bufferSize = 441;  // 10 ms a block
  config.paced = true;
  SetOfflineSettings(config);
  kn::AsioBuildDriverList();
  CStringArray names;
  AsioGetDriverNames(names);
  UseAsio(names.GetSize() - 1);
  m_synth.StartAsio(false);
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  // Two blocks must be out first, so that the stall hits a driver already keeping time.
  ASSERT_TRUE(WaitFor([] { return OfflineFramesRendered() >= 2 * 441; }, 20000));
  {
    kn::AudioLock lock;
    const auto stall = std::chrono::steady_clock::now();
    // WaitFor serves as a sleep here and its result is ignored; the lock is released at the end of
    // this scope, before the counting starts.
    WaitFor([&] { return std::chrono::steady_clock::now() - stall >= std::chrono::milliseconds(500); }, 2000);
  }
  const std::int64_t before = OfflineFramesRendered();
  const auto start = std::chrono::steady_clock::now();
  WaitFor([&] { return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(100); }, 2000);
  const std::int64_t frames = OfflineFramesRendered() - before;
  // The time is read after the frame count, so a delay between the two can only loosen the bound.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m_synth.StopAsio(false);
  // Catching up would add the stall's 22,050 frames; half of them is the bound.
  EXPECT_LT(frames, 44100 * (seconds + 0.25));
}

// A sine section built in a runner and played through the ASIO host and
// the offline driver: the file holds exactly what the section computes.
class OfflineSectionTest : public ::testing::Test {
 protected:
  // Sine at 1/16 of the Nyquist frequency into channel 0, at 3/16 into 1.
  static void SineDesign(kn::OfflineRunner& runner) {
    CSymbol* sineType = runner.MakeSymbol({kKindStream, kKindStream, kKindStream}, {kKindStream});
    CSymbol* source = runner.MakeSymbol({}, {kKindStream});
    for (int c = 0; c < 2; ++c) {
      auto* sine = runner.Add<CInstDynSine>(sineType);
      // Gives 0.0625 for channel 0 and 0.1875 for channel 1. Nine significant digits are enough to
      // carry any float through text unchanged.
      const CString knob = FormatString("float v=%.9g;\nmovaps xmm0,v;\nmovaps out0,xmm0;\n", (2 * c + 1) / 16.0);
      runner.Link(runner.Add<TextPrim>(source, knob.GetString()), 0, sine, 0);
      runner.LinkToChannel(sine, 0, c);
    }
  }
  // m_drivers is a member of the fixture, so the host must let go of it before the fixture is
  // destroyed.
  void TearDown() override {
    kn::SetAudioDrivers(nullptr);
    kn::AsioSetDriverList(nullptr);
    unlink(m_path.c_str());
  }

  kn::DeviceDrivers m_drivers;
  std::string m_path = ::testing::TempDir() + "section_" + std::to_string(getpid()) + ".wav";
};

TEST_F(OfflineSectionTest, ASineSectionRendersToAWaveFileSampleForSample) {
  kn::test::UiQueue::Get();
  kn::SetAudioDrivers(&m_drivers);
  // 3217 frames: fifty full blocks and 17 frames of another, so the last block is cut short here
  // too.
  constexpr int kFrames = 64 * 50 + 17;
  OfflineConfig config;
  config.wavPath = m_path;
  config.bufferSize = 64;
  config.inputs = 0;
  config.outputs = 2;
  config.sampleType = kFloat32LSB;
  config.maxFrames = kFrames;
  SetOfflineSettings(config);
  kn::AsioBuildDriverList();
  CStringArray names;
  AsioGetDriverNames(names);
  ASSERT_EQ(std::string(names[names.GetSize() - 1].GetString()), kOfflineDriverName);
  {
    kn::OfflineRunner played(2);
    SineDesign(played);
    ASSERT_TRUE(played.Compile());
    // Declared after the runner it refers to, so it is destroyed before it.
    kn::RunnerAsioOut out(played, names.GetSize() - 1);
    played.Synth().m_pInstAsioOut = &out;
    played.Synth().StartAsio(false);
    ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
    ASSERT_TRUE(WaitFor([&] { return OfflineFramesRendered() == kFrames; }, 20000));
    played.Synth().StopAsio(false);
    // The host gives up the synth and the queued UI tasks are run while the runner still exists.
    // The pointer to out is cleared last, as out dies at the end of this scope, before the synth
    // does.
    AsioReleaseSynth(&played.Synth());
    kn::test::UiQueue::Get().RunUiTasks();
    played.Synth().m_pInstAsioOut = nullptr;
  }
  // The same design rendered by a runner directly.
  kn::OfflineRunner reference(2);
  SineDesign(reference);
  ASSERT_TRUE(reference.Compile());
  // Uses the driver's block size of 64, so both renderings are asked for the same blocks.
  reference.Run(kFrames, 64);

  const Wav wav = ReadWav(m_path);
  ASSERT_EQ(wav.format, 3);
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.data.size(), static_cast<std::size_t>(kFrames) * 2 * 4);
  float peak = 0.0f;
  for (int f = 0; f < kFrames; ++f) {
    for (int c = 0; c < 2; ++c) {
      float v;
      std::memcpy(&v, wav.data.data() + (f * 2 + c) * 4, 4);
      // Float samples need no conversion on the way to the file, so exact equality is required,
      // with no tolerance.
      ASSERT_EQ(v, reference.Channel(c)[static_cast<std::size_t>(f)]) << "frame " << f << " channel " << c;
      peak = std::max(peak, v);
    }
  }
  EXPECT_GT(peak, 0.99f);  // a full-scale sine, not silence
}

}  // namespace
