/*
 * Plays the engine's ASIO output on a real jackd process and checks starting, stopping, a changed
 * buffer size and a lost server. The fixture has the server up and device 0 chosen before each
 * test; after StartAsio the server's cycles raise the block count in m_asioOut, which the tests
 * poll with a time limit. Restart and loss are handled by tasks of the UI thread, so those tests
 * run the UI queue themselves while they wait.
 */
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <string>

#include "engine_fixture.h"
#include "jack_server.h"
#include "devices/lost_output.h"
#include "platform/audio/jack_driver.h"

namespace {

using kn::test::UiQueue;
using kn::test::WaitFor;

class JackDriverTest : public kn::test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(m_server.Ready());
    // Needs the server answering, and returns true only once entry 0 of the list is JACK, the
    // entry UseAsio(0) then chooses.
    ASSERT_TRUE(kn::test::JackServer::BuildDriverListWithJack());
    UseAsio(0);
  }

  // Destroyed after TearDown but before the EngineFixture base, so a server not stopped by the
  // test still runs during TearDown.
  kn::test::JackServer m_server;
};

TEST_F(JackDriverTest, ServerCyclesRunTheEngineUntilStopped) {
  m_synth.StartAsio(false);
  ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_EQ(AsioGetBufferSize(), 256);
  EXPECT_EQ(AsioGetSampleRate(), 44100.0f);
  EXPECT_EQ(AsioGetOutputChannels(), 2);
  CString name;
  AsioGetOutputChannelName(1, name);
  EXPECT_EQ(std::string(name.GetString()), "out_2");

  ASSERT_TRUE(WaitFor([&] { return m_asioOut.m_blocks.load() >= 100; }, 20000));
  m_synth.StopAsio(false);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioNone);
  const int blocks = m_asioOut.m_blocks.load();
  EXPECT_EQ(m_asioOut.m_frames.load(), 256LL * blocks);
  // A cycle of 256 frames at 44100 Hz lasts about 5.8 ms, so a device still running would add some
  // five blocks.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(m_asioOut.m_blocks.load(), blocks);
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(JackDriverTest, ServerBufferSizeChangeRestartsTheDeviceOnTheUiThread) {
  m_synth.StartAsio(false);
  ASSERT_TRUE(WaitFor([&] { return m_asioOut.m_blocks.load() >= 5; }, 20000));
  jack_status_t status{};
  jack_client_t* other = jack_client_open("resizer", JackNoStartServer, &status);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(jack_set_buffer_size(other, 512), 0);
  jack_client_close(other);
  ASSERT_TRUE(UiQueue::Get().RunUiTasksUntil([] { return AsioGetBufferSize() == 512; }, 20000));
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  // Counted from after the new size shows, so that blocks played before the restart do not pass
  // for new ones.
  const int blocks = m_asioOut.m_blocks.load();
  ASSERT_TRUE(WaitFor([&] { return m_asioOut.m_blocks.load() >= blocks + 5; }, 20000));
}

TEST_F(JackDriverTest, ServerShutdownStopsTheDeviceWithOneMessageAndANewServerPlaysAgain) {
  m_synth.StartAsio(false);
  ASSERT_TRUE(WaitFor([&] { return m_asioOut.m_blocks.load() >= 5; }, 20000));
  m_server.Stop();
  // The lost driver's reset request reaches the engine, which stops ASIO
  // without waiting on the dead server and clears the choice.
  ASSERT_TRUE(UiQueue::Get().RunUiTasksUntil([] { return kn::GetAudioState() == kn::kAudioNone; }, 20000));
  // Runs what is still queued, so that a second message would be counted below.
  UiQueue::Get().RunUiTasks();
  EXPECT_FALSE(AsioIsStarted());
  EXPECT_EQ(m_asioOut.m_selected, -1);
  ASSERT_EQ(m_boxes.Asked().size(), 1u);
  EXPECT_EQ(m_boxes.Asked()[0].text, kn::LostSoundOutputText("JACK"));

  // A server is back: choosing the device again plays.
  kn::test::JackServer again;
  ASSERT_TRUE(again.Ready());
  // The loss cleared the choice to -1, so the device must be chosen again before StartAsio.
  UseAsio(0);
  const int blocks = m_asioOut.m_blocks.load();
  m_synth.StartAsio(false);
  EXPECT_EQ(kn::GetAudioState(), kn::kAudioAsio);
  EXPECT_TRUE(WaitFor([&] { return m_asioOut.m_blocks.load() >= blocks + 5; }, 20000));
  m_synth.StopAsio(false);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
}

}  // namespace
