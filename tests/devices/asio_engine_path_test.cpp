// The ASIO host serving the engine: blocks through the gate and the audio
// lock, the pause, rate changes and failed starts as the engine sees them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include "engine_fixture.h"
#include "fake_asio_driver.h"

namespace {

using namespace kn::asio;
using kn::test::FakeDriverConfig;
using kn::test::FakeDriverSet;
using kn::test::UiQueue;

class AsioEnginePathTest : public kn::test::EngineFixture {
 protected:
  void Install(std::vector<FakeDriverConfig> configs) {
    m_set.configs = std::move(configs);
    kn::AsioSetDriverList(m_set.MakeList({"Fake", "Other"}));
  }
  std::int16_t OutputSample(int output, int index, int frame) {
    std::int16_t s;
    std::memcpy(&s, m_set.made->Buffer(2 + output, index) + 2 * frame, 2);
    return s;
  }

  FakeDriverSet m_set;
};

TEST_F(AsioEnginePathTest, BlocksRenderTheEnginesOutputUnlessPaused) {
  FakeDriverConfig config;
  config.sampleType = kInt16LSB;
  Install({config});
  AsioCommand(9, 256, nullptr);
  UseAsio(0);
  m_synth.StartAsio(false);
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  m_set.made->Switch(0, true);
  EXPECT_EQ(m_asioOut.m_frames.load(), 256);
  for (int f : {0, 1, 100, 255}) {
    EXPECT_EQ(OutputSample(1, 0, f), static_cast<std::int16_t>(kn::test::TestSignal(f) * 32767.49999)) << f;
  }

  AsioSetPaused(true);
  m_set.made->Switch(1, true);
  EXPECT_EQ(m_asioOut.m_blocks.load(), 1);
  EXPECT_EQ(OutputSample(0, 1, 100), 0);
  AsioSetPaused(false);
  m_set.made->Switch(1, true);
  EXPECT_EQ(m_asioOut.m_blocks.load(), 2);
}

TEST_F(AsioEnginePathTest, RateChangeIsAppliedOnTheUiThread) {
  Install({});
  UseAsio(0);
  m_synth.StartAsio(false);
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  m_synth.UpdateSampleRate(false);
  EXPECT_EQ(m_synth.m_nSampleRate, 48000);
  std::thread driver([this] { m_set.made->m_callbacks.sampleRateDidChange(96000.0); });
  driver.join();
  EXPECT_EQ(m_synth.m_nSampleRate, 48000);
  UiQueue::Get().RunUiTasks();
  EXPECT_EQ(m_synth.m_nSampleRate, 96000);
  EXPECT_EQ(AsioGetSampleRate(), 96000.0f);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(std::string(m_boxes.Asked()[0].text.GetString()), "CSynth::AllSampleRateChanged> sampleRate=96000.000000");
}

TEST_F(AsioEnginePathTest, ResetRequestReopensTheDriverOnTheUiThread) {
  Install({});
  UseAsio(0);
  m_synth.StartAsio(false);
  ASSERT_EQ(m_set.creations, 1);
  std::thread driver([this] { m_set.made->m_callbacks.message(kResetRequest, 0, nullptr, nullptr); });
  driver.join();
  EXPECT_EQ(m_set.creations, 1);
  UiQueue::Get().RunUiTasks();
  EXPECT_EQ(m_set.creations, 2);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_TRUE(m_set.made->m_started);
}

TEST_F(AsioEnginePathTest, FailedStartLeavesTheEngineWithoutAudio) {
  FakeDriverConfig refuses;
  refuses.initOk = false;
  Install({refuses});
  UseAsio(0);
  m_synth.StartAsio(false);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  EXPECT_EQ(kn::GetAudioOwner(), nullptr);
  EXPECT_FALSE(AsioIsStarted());
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
}

TEST_F(AsioEnginePathTest, ActiveEngineOwnsTheDriver) {
  Install({});
  UseAsio(0);
  m_asioIn.m_selected = 0;
  AsioSetActiveSynth(&m_synth);  // no engine active: starts without asking
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_EQ(AsioGetActiveSynth(), &m_synth);

  CSynth other;
  kn::test::TestAsioOut otherOut(&other, -1);
  other.m_pInstAsioOut = &otherOut;
  AsioSetActiveSynth(&other);  // no device chosen there: the old one stops
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  EXPECT_EQ(m_asioOut.m_selected, 0);  // selections kept
  EXPECT_EQ(AsioGetActiveSynth(), &other);

  AsioSetActiveSynth(&m_synth);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_EQ(kn::GetAudioOwner(), &m_synth);
  AsioReleaseSynth(&other);  // not the active one: nothing
  EXPECT_TRUE(AsioIsStarted());
  AsioReleaseSynth(&m_synth);
  EXPECT_FALSE(AsioIsStarted());
  EXPECT_EQ(AsioGetActiveSynth(), nullptr);
  other.m_pInstAsioOut = nullptr;
}

TEST_F(AsioEnginePathTest, StopUnderTheAudioLockDoesNotWaitForABlockThatWaitsForIt) {
  Install({});
  UseAsio(0);
  m_synth.StartAsio(false);
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  std::promise<void> done;
  std::thread watchdog([future = done.get_future()] {
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      std::fprintf(stderr, "a stop under the audio lock hangs\n");
      std::_Exit(3);
    }
  });
  {
    kn::AudioLock lock;  // as a caller that stops the host under the lock
    // The driver thread calls the host's callback it was given, not the
    // driver object: a thread that starts late would otherwise reach a
    // driver the stop has already closed. Once it has said it is going in,
    // the block waits for the lock.
    const auto bufferSwitch = m_set.made->m_callbacks.bufferSwitch;
    std::atomic<bool> going{false};
    std::thread driver([bufferSwitch, &going] {
      going.store(true);
      bufferSwitch(0, true);
    });
    while (!going.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    AsioStop();
    driver.join();
  }
  done.set_value();
  watchdog.join();
  EXPECT_FALSE(AsioIsStarted());
  EXPECT_EQ(m_asioOut.m_blocks.load(), 0);
}

}  // namespace
