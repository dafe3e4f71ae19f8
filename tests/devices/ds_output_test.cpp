#include <gtest/gtest.h>
#include <portaudio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "jack_server.h"
#include "tests/runtime/jack_port_watch.h"
#include "tests/support/alsa_config.h"

namespace {

using kn::test::TestSignal;
using kn::test::WaitFor;

TEST(DsOutputErrors, StartErrorsAreNamedInTheProgramsNumbering) {
  const struct {
    int paError;
    const char* name;
  } cases[] = {
      {paUnanticipatedHostError, "hError"},
      {paInvalidChannelCount, "Invalid Channel Count"},
      {paInvalidSampleRate, "Invalid Sample Rate"},
      {paInvalidDevice, "Invalid Device Id"},
      {paInvalidFlag, "InvalidFlag"},
      {paSampleFormatNotSupported, "Sample Format Not Supported"},
      {paBadIODeviceCombination, "Bad IO Device Combination"},
      {paInsufficientMemory, "Insufficient Memory"},
      {paBufferTooBig, "Buffer TooBig"},
      {paBufferTooSmall, "Buffer Too Small"},
      {paNullCallback, "Null Callback"},
      {paBadStreamPtr, "Bad Stream Pointer"},
      {paTimedOut, "Timed Out"},
      {paInternalError, "Internal Error"},
      {paDeviceUnavailable, "Device Unavailable"},
      {paNotInitialized, ""},
      {paCanNotReadFromAnOutputOnlyStream, ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(CDXLMain::ErrorName(CDXLMain::ProgramErrorCode(c.paError)), c.name) << c.paError;
  }
  EXPECT_STREQ(CDXLMain::ErrorName(-9997), "Invalid Device Id");
  EXPECT_STREQ(CDXLMain::ErrorName(-9985), "");
  EXPECT_STREQ(CDXLMain::ErrorName(-10001), "");
}

// PortAudio over ALSA with a configuration of the test's own: a default
// device on a sound card that is not there, or a default device that writes
// what it plays to a wave file.
class DsOutputTest : public kn::test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    unsetenv("JACK_DEFAULT_SERVER");
    setenv("JACK_NO_START_SERVER", "1", 1);
    unsetenv("ALSA_CONFIG_PATH");
    m_synth.m_pInstDirectSoundOut = &m_dsOut;
  }
  void TearDown() override {
    EngineFixture::TearDown();
    unsetenv("ALSA_CONFIG_PATH");
    unlink(m_config.c_str());
    unlink(m_wav.c_str());
  }
  void UseAlsaConfig(const std::string& text) {
    std::ofstream(m_config) << text;
    setenv("ALSA_CONFIG_PATH", m_config.c_str(), 1);
    ASSERT_TRUE(CDXLMain::RescanDevices());
  }
  void UseFileDevice() {
    UseAlsaConfig("pcm.!default { type file slave.pcm { type null } file \"" + m_wav + "\" format \"wav\" }\n");
  }
  // The option index of PortAudio's ALSA "default" output.
  int DefaultOption() {
    CStringArray names;
    CDXLMain::GetOutputDeviceNames(names);
    for (int i = 0; i < names.GetSize(); ++i) {
      if (std::string(names[i].GetString()) == "default") return i;
    }
    return -1;
  }

  std::string m_config = ::testing::TempDir() + "alsa_" + std::to_string(getpid()) + ".conf";
  std::string m_wav = ::testing::TempDir() + "alsa_" + std::to_string(getpid()) + ".wav";
};

// The device list and the stream share one initialisation of PortAudio,
// which outlives the stream: nothing unloads the sound libraries' plug-ins
// between listing the devices and opening one, or after a stop.
TEST_F(DsOutputTest, PortAudioStaysInitialisedAcrossListingAndStops) {
  UseFileDevice();
  const int option = DefaultOption();
  ASSERT_GE(option, 0);
  EXPECT_GE(Pa_GetDeviceCount(), 1);
  m_dsOut.m_selected = option;
  CDXLMain::SetActiveSynth(&m_synth);
  ASSERT_TRUE(CDXLMain::IsRunning());
  EXPECT_FALSE(CDXLMain::RescanDevices());  // not while the stream runs
  m_synth.StopDirectSound(false);
  EXPECT_FALSE(CDXLMain::IsRunning());
  EXPECT_GE(Pa_GetDeviceCount(), 1);
  EXPECT_EQ(DefaultOption(), option);
}

TEST_F(DsOutputTest, NoDeviceGivesTheStartMessageAndNoAudio) {
  UseAlsaConfig("pcm.!default { type hw card 0 }\n");
  CStringArray names;
  CDXLMain::GetOutputDeviceNames(names);
  EXPECT_EQ(names.GetSize(), 0);
  m_dsOut.m_selected = 0;
  CDXLMain::SetActiveSynth(&m_synth);
  EXPECT_FALSE(CDXLMain::IsRunning());
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(std::string(m_boxes.Asked()[0].text.GetString()),
            "CDirectSound::Error> CDXLMain::InitDirectSound>Invalid Device Id");
}

TEST_F(DsOutputTest, StreamPlaysTheEnginesBlocksOnTheChosenOutput) {
  UseFileDevice();
  const int option = DefaultOption();
  ASSERT_GE(option, 0);
  m_dsOut.m_selected = option;
  CDXLMain::SetActiveSynth(&m_synth);
  ASSERT_TRUE(CDXLMain::IsRunning());
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioDirectSound);
  EXPECT_TRUE(CDXLMain::InitDirectSound(option + 5));  // running: nothing changes
  ASSERT_TRUE(WaitFor([&] { return m_dsOut.m_blocks.load() >= 20; }, 10000));
  m_synth.StopDirectSound(false);
  EXPECT_FALSE(CDXLMain::IsRunning());
  EXPECT_TRUE(m_boxes.Asked().empty());

  // The device wrote what the callbacks produced, after any silence it
  // began with: stereo 16-bit at 44,100 Hz.
  std::ifstream in(m_wav, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(b.size(), 44u + 4 * 256 * 4);
  EXPECT_EQ(b[22], 2);
  std::uint32_t rate;
  std::memcpy(&rate, &b[24], 4);
  EXPECT_EQ(rate, 44100u);
  std::vector<std::int16_t> samples((b.size() - 44) / 2);
  std::memcpy(samples.data(), b.data() + 44, samples.size() * 2);
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  ASSERT_EQ(first % 2, 0u);
  const std::size_t start = first / 2 - 1;  // the signal's frame 0 is silent
  for (std::size_t f = 0; f < 4 * 256; ++f) {
    const auto expected = static_cast<std::int16_t>(TestSignal(static_cast<std::int64_t>(f)) * 32767.0f);
    ASSERT_EQ(samples[2 * (start + f)], expected) << f;
    ASSERT_EQ(samples[2 * (start + f) + 1], expected) << f;
  }
}

TEST_F(DsOutputTest, CallbackIsSilentWhilePausedOrWithoutAnEngine) {
  short buffer[512];
  kn::SetAudioState(kn::kAudioDirectSound);
  const struct {
    CSynth* active;
    bool paused;
    bool engineCalled;
  } cases[] = {{nullptr, false, false}, {&m_synth, true, false}, {&m_synth, false, true}};
  for (const auto& c : cases) {
    // The output follows the active engine without a device of its own.
    m_dsOut.m_selected = -1;
    CDXLMain::SetActiveSynth(c.active);
    CDXLMain::SetPaused(c.paused);
    std::fill_n(buffer, 512, short{7});
    const int before = m_dsOut.m_blocks.load();
    EXPECT_EQ(CDXLMain::StreamCallback(nullptr, buffer, 256, nullptr, 0, nullptr), 0);
    EXPECT_EQ(m_dsOut.m_blocks.load() - before, c.engineCalled ? 1 : 0);
    if (!c.engineCalled) {
      EXPECT_EQ(std::count(buffer, buffer + 512, short{0}), 512);
    }
  }
  CDXLMain::SetPaused(false);
  kn::SetAudioState(kn::kAudioNone);
}

// PortAudio's JACK device ("system", the only output with no ALSA device)
// plays only the server's rate: the stream opens at 44,100 Hz where the
// server runs at it, else at the server's rate, with no message; and the
// engine's rate follows the stream's.
class DsOutputOnJack : public kn::test::EngineFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(m_server.Ready());
    ASSERT_TRUE(m_alsa.Rescanned());
    m_synth.m_pInstDirectSoundOut = &m_dsOut;
  }

  kn::test::JackServer m_server{kn::test::JackServerOptions{.rate = GetParam()}};
  kn::test::ScopedAlsaConfig m_alsa{"pcm.!default { type hw card 0 }\n"};
};

TEST_P(DsOutputOnJack, TheStreamPlaysAtTheServersRateAndTheEngineFollows) {
  const int rate = GetParam();
  CStringArray names;
  CDXLMain::GetOutputDeviceNames(names);
  ASSERT_EQ(names.GetSize(), 1);
  ASSERT_EQ(std::string(names[0].GetString()), "system");
  m_dsOut.m_selected = 0;
  CDXLMain::SetActiveSynth(&m_synth);
  ASSERT_TRUE(CDXLMain::IsRunning());
  EXPECT_EQ(CDXLMain::GetSampleRate(), rate);
  EXPECT_EQ(m_synth.UpdateSampleRate(false), rate != 44100);
  EXPECT_EQ(m_synth.GetSampleRate(), rate);
  ASSERT_TRUE(WaitFor([&] { return m_dsOut.m_blocks.load() >= 20; }, 10000));
  EXPECT_TRUE(m_boxes.Asked().empty());
  m_synth.StopDirectSound(false);
  EXPECT_EQ(m_synth.UpdateSampleRate(false), rate != 44100);
  EXPECT_EQ(m_synth.GetSampleRate(), 44100);
}

// An engine whose output already plays its chosen device (a design's own
// "DS Out" opens it as the design loads) keeps that output when its window
// takes the focus and makes it the active engine: the sound server sees the
// same two ports from the start, and the output plays the engine's blocks.
TEST_P(DsOutputOnJack, TheEngineMadeActiveKeepsTheOutputThatPlaysItsChoice) {
  kn::test::PortWatch watch;  // sees every port from the first opening on
  ASSERT_TRUE(watch.Ok());
  m_dsOut.m_selected = 0;
  ASSERT_EQ(m_synth.StartDirectSound(), 1);
  ASSERT_TRUE(WaitFor([&] { return watch.Events().size() >= 2; }, 10000));
  CDXLMain::SetActiveSynth(&m_synth);
  ASSERT_TRUE(CDXLMain::IsRunning());
  ASSERT_TRUE(WaitFor([&] { return m_dsOut.m_blocks.load() >= 20; }, 10000));
  const std::vector<std::string> events = watch.Events();
  EXPECT_EQ(events.size(), 2u);
  for (const std::string& event : events) EXPECT_EQ(event[0], '+') << event;
  EXPECT_TRUE(m_boxes.Asked().empty());
  watch.Close();
}

INSTANTIATE_TEST_SUITE_P(Rates, DsOutputOnJack, ::testing::Values(44100, 48000),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
