// "DS Out": the conversion to 16-bit samples (clipped), and its device
// paths through the real DirectSound output: choosing an option starts the
// output and plays the section, deselecting stops it and resets the CPU
// meter, deactivating stops and unregisters, activating registers and
// starts again the device still chosen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "audio_design_fixture.h"
#include "devices/ds_out.h"
#include "devices/ds_output.h"
#include "engine_fixture.h"
#include "modules/module_stream.h"
#include "tests/support/alsa_config.h"

namespace kn::test {
namespace {

TEST(DsOutSampleTest, ScalesTruncatesAndClips) {
  const std::vector<std::pair<float, short>> cases = {
      {0.0f, 0},          {0.5f, 16383},      {-0.5f, -16383},    {1.0f, 32767},
      {-1.0f, -32767},    {1.5f, 32767},      {-1.5f, -32768},    {1000.0f, 32767},
      {-1e30f, -32768},   {std::numeric_limits<float>::infinity(), 32767},
      {std::numeric_limits<float>::quiet_NaN(), 0},               {0.00002f, 0},
  };
  for (const auto& [value, sample] : cases) EXPECT_EQ(CInstDirectSoundOut::ToSample16(value), sample) << value;
}

// A design with "DS Out" fed a constant, and a sound configuration whose
// default device writes what it plays to a wave file.
class DsOutDeviceTest : public AudioDesignFixture {
 protected:
  static constexpr short kDsOut = 169;

  void SetUp() override {
    AudioDesignFixture::SetUp();
    m_alsa.emplace("pcm.!default { type file slave.pcm { type null } file \"" + m_wav + "\" format \"wav\" }\n");
    ASSERT_TRUE(m_alsa->Rescanned());
    m_out = Add<CInstDirectSoundOut>(kDsOut);
    ASSERT_NE(m_out, nullptr);
    TestSource* source = Source(Constant(0.25f));
    Link(source, 0, m_out, 0);
    Link(source, 0, m_out, 1);
    CDXLMain::SetActiveSynth(m_synth.get());  // as the wiring does; nothing chosen yet
    for (int i = 0; i < m_out->GetOptionCount(); ++i) {
      if (std::string(m_out->GetOptionName(i).GetString()) == "default") m_option = i;
    }
    ASSERT_GE(m_option, 0);
  }
  void TearDown() override {
    m_synth->StopDirectSound(false);
    CDXLMain::ReleaseSynth(m_synth.get());
    AudioDesignFixture::TearDown();
    m_alsa.reset();
    unlink(m_wav.c_str());
  }
  // Whether the device has played the constant (a quarter of full scale)
  // in the first 256 KiB it wrote (it runs far faster than real time).
  bool Played() const {
    std::ifstream in(m_wav, std::ios::binary);
    std::string bytes(256 * 1024, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
      std::int16_t sample;
      std::memcpy(&sample, bytes.data() + i, 2);
      if (sample == 8191) return true;
    }
    return false;
  }

  std::string m_wav = ::testing::TempDir() + "ds_out_" + std::to_string(getpid()) + ".wav";
  std::optional<ScopedAlsaConfig> m_alsa;
  CInstDirectSoundOut* m_out = nullptr;
  int m_option = -1;
};

TEST_F(DsOutDeviceTest, ChoosingAnOptionPlaysAndDeselectingStops) {
  EXPECT_EQ(m_synth->m_pInstDirectSoundOut, m_out);
  EXPECT_FALSE(CDXLMain::IsRunning());

  // Outside the list, or in a plug-in host: nothing happens.
  EXPECT_EQ(m_out->SelectOption(m_out->GetOptionCount(), true), -1);
  g_nHostMode = 1;
  EXPECT_EQ(m_out->SelectOption(m_option, true), -1);
  g_nHostMode = 0;
  EXPECT_FALSE(CDXLMain::IsRunning());
  EXPECT_EQ(m_out->GetSelected(), -1);

  EXPECT_EQ(m_out->SelectOption(m_option, true), m_option);
  EXPECT_EQ(m_out->GetSelected(), m_option);
  ASSERT_TRUE(CDXLMain::IsRunning());
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioDirectSound);
  ASSERT_TRUE(WaitFor([&] { return Played(); }, 20000)) << "the section did not play";

  m_out->DeselectOption(m_option);
  EXPECT_FALSE(CDXLMain::IsRunning());
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  EXPECT_EQ(m_out->GetSelected(), -1);
  EXPECT_EQ(m_synth->m_fCpuLoad.load(), -1.0f);  // the meter was reset
  EXPECT_EQ(m_synth->m_nCpuBlocks, 0);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(DsOutDeviceTest, DeactivateStopsAndUnregistersActivateStartsTheChosenDeviceAgain) {
  ASSERT_EQ(m_out->SelectOption(m_option, true), m_option);
  ASSERT_TRUE(CDXLMain::IsRunning());

  m_out->Deactivate();
  EXPECT_FALSE(CDXLMain::IsRunning());
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  EXPECT_EQ(m_synth->m_pInstDirectSoundOut, nullptr);
  EXPECT_EQ(m_synth->m_fCpuLoad.load(), -1.0f);
  EXPECT_EQ(m_out->GetSelected(), m_option);  // the choice stays with the component

  unlink(m_wav.c_str());
  m_out->Activate();
  EXPECT_EQ(m_synth->m_pInstDirectSoundOut, m_out);
  ASSERT_TRUE(CDXLMain::IsRunning());
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioDirectSound);
  EXPECT_TRUE(WaitFor([&] { return Played(); }, 20000));
  EXPECT_TRUE(m_boxes.Asked().empty());
}

}  // namespace
}  // namespace kn::test
