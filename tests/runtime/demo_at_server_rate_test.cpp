// The demo on a JACK server at the server's own rate (44,100, 48,000 and
// 96,000 Hz): the program's start plays the server's PortAudio output
// ("system") at that rate with no message and opens no other client on
// the server, the "JACK" entry plays at that rate too, and at every rate
// the tone is 441 Hz and the readout is the filter's true cutoff.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "devices/ds_output.h"
#include "devices/option_selector.h"
#include "platform/audio/offline_driver.h"
#include "prims/panel/text.h"
#include "program/demo_design.h"
#include "stream/biquad_filters.h"
#include "tests/devices/jack_server.h"
#include "tests/runtime/jack_port_watch.h"
#include "tests/runtime/jack_tone_capture.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/alsa_config.h"
#include "tests/support/find_child.h"
#include "tests/support/time_limits.h"

namespace {

using kn::test::FindChild;

class DemoAtServerRate : public kn::test::RuntimeProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RuntimeProgramTest::SetUp();
    ASSERT_TRUE(m_server.Ready());
    ASSERT_TRUE(m_alsa.Rescanned());
    ASSERT_TRUE(m_watch.Ok());
    ASSERT_TRUE(kn::test::JackServer::BuildDriverListWithJack());
    kn::InstallDeviceDrivers();  // as the program starts
    Open(kn::test::WriteDesign({}, &kn::BuildDemoDesign));
  }
  void TearDown() override {
    RuntimeProgramTest::TearDown();
    kn::SetAudioDrivers(nullptr);
    kn::AsioSetDriverList(nullptr);
    kn::asio::SetOfflineSettings(kn::asio::OfflineConfig());
  }

  // The frequency of what the client plays, over a third of a second after
  // a tenth of a second of settling.
  double PlayedFrequency(const std::string& client) {
    const int rate = GetParam();
    kn::test::ToneCapture capture(static_cast<std::size_t>(rate) * 13 / 30);
    if (!capture.Listen(client)) {
      ADD_FAILURE() << "no output port of " << client;
      return 0.0;
    }
    if (!kn::test::WaitScaled([&] { return capture.Full(); }, std::chrono::seconds(10))) {
      ADD_FAILURE() << "nothing recorded from " << client;
      return 0.0;
    }
    const std::vector<float>& all = capture.Samples();
    return kn::test::ToneFrequency(std::vector<float>(all.begin() + rate / 10, all.end()), rate);
  }

  // The text the panel writes below the knob, and the cutoff the filter is
  // given, in hertz at the engine's rate.
  CString Readout() {
    auto* text = FindChild<CInstDrawText>(m_doc->m_pModule);
    if (text == nullptr || text->GetInputCount() < 4) return "?";
    return text->InputAt(3)->R2L_GetString(text->NewEventId(), 3, nullptr);
  }
  double FilterCutoff() {
    auto* filter = FindChild<CInstFilterLP>(m_doc->m_pModule);
    if (filter == nullptr) return 0.0;
    const float fraction = filter->InputAt(1)->R2L_GetFloat(filter->NewEventId(), 1);
    return fraction * m_doc->m_synth.GetSampleRate() / 2.0;
  }

  kn::test::JackServer m_server{kn::test::JackServerOptions{.rate = GetParam()}};
  // No ALSA device: PortAudio's only output is the server's ("system").
  kn::test::ScopedAlsaConfig m_alsa{"pcm.!default { type hw card 0 }\n"};
  kn::test::PortWatch m_watch;
};

TEST_P(DemoAtServerRate, TheStartPlaysTheServersOutputAtItsRateAndOpensNothingElse) {
  const int rate = GetParam();
  EXPECT_TRUE(m_boxes.Asked().empty());
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioDirectSound);
  EXPECT_EQ(m_doc->DescribeSoundOutput(), "Sound output: \"system\"");
  EXPECT_EQ(CDXLMain::GetSampleRate(), rate);
  EXPECT_EQ(m_doc->m_synth.GetSampleRate(), rate);

  // One client came, PortAudio's, and none went.
  ASSERT_TRUE(kn::test::WaitScaled([&] { return m_watch.PortOwners().size() == 1; }, std::chrono::seconds(20)));
  const std::string portAudio = *m_watch.PortOwners().begin();
  ASSERT_TRUE(m_watch.SettlesOn({portAudio}));
  for (const std::string& event : m_watch.Events()) EXPECT_EQ(event.rfind("+" + portAudio + ":", 0), 0u) << event;

  EXPECT_EQ(Readout(), "4410 Hz");
  EXPECT_NEAR(FilterCutoff(), 4410.0, 0.5);
  EXPECT_NEAR(PlayedFrequency(portAudio), 441.0, 1.0);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_P(DemoAtServerRate, TheJackEntryPlaysTheSameToneAtTheServersRate) {
  m_app.m_pMainWnd->SendMessage(WM_COMMAND, kn::kCmdAsioFirst);  // "JACK", the first ASIO driver
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  ASSERT_STREQ(m_doc->AsioSelector()->GetOptionName(0), "JACK");
  EXPECT_EQ(m_doc->m_synth.GetSampleRate(), GetParam());
  ASSERT_TRUE(m_watch.SettlesOn({"Kestrion"}));
  EXPECT_EQ(Readout(), "4410 Hz");
  EXPECT_NEAR(FilterCutoff(), 4410.0, 0.5);
  EXPECT_NEAR(PlayedFrequency("Kestrion"), 441.0, 1.0);
  EXPECT_TRUE(m_boxes.Asked().empty());
  m_doc->m_synth.StopAsio(true);
}

INSTANTIATE_TEST_SUITE_P(Rates, DemoAtServerRate, ::testing::Values(44100, 48000, 96000),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
