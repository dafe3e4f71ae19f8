// Starting and stopping the audio devices while blocks run must never hang:
// 1,000 cycles over the offline driver, the JACK driver (few: a JACK client
// takes tens of milliseconds to open and close) and the PortAudio output
// (few as well), while another thread keeps taking the audio lock and
// pausing the blocks as a program change does. A watchdog ends the test
// program when a cycle makes no progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine_fixture.h"
#include "jack_server.h"
#include "platform/audio/offline_driver.h"

namespace {

using kn::test::WaitFor;

// Ends the program when the cycle counter stands still for too long.
class Watchdog {
 public:
  explicit Watchdog(const std::atomic<int>& progress) : m_progress(progress) {
    m_thread = std::thread([this] { Watch(); });
  }
  ~Watchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_done = true;
    }
    m_cv.notify_all();
    m_thread.join();
  }

 private:
  void Watch() {
    std::unique_lock lock(m_mutex);
    int last = -1;
    auto since = std::chrono::steady_clock::now();
    while (!m_cv.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; })) {
      const int now = m_progress.load();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(30)) {
        std::fprintf(stderr, "start/stop cycle %d hangs\n", now);
        std::_Exit(3);
      }
    }
  }

  const std::atomic<int>& m_progress;
  std::mutex m_mutex;  // guards m_done
  std::condition_variable m_cv;
  bool m_done = false;
  std::thread m_thread;
};

class StartStopCyclesTest : public kn::test::EngineFixture {
 protected:
  void TearDown() override {
    EngineFixture::TearDown();
    unsetenv("ALSA_CONFIG_PATH");
    unlink(m_config.c_str());
    unlink(m_wav.c_str());
  }

  std::string m_config = ::testing::TempDir() + "cycles_" + std::to_string(getpid()) + ".conf";
  std::string m_wav = ::testing::TempDir() + "cycles_" + std::to_string(getpid()) + ".wav";
};

TEST_F(StartStopCyclesTest, ThousandCyclesOverEveryDriverNeverHang) {
  kn::test::JackServer server;
  ASSERT_TRUE(server.Ready());
  std::ofstream(m_config) << "pcm.!default { type file slave.pcm { type null } file \"" << m_wav
                          << "\" format \"wav\" }\n";
  setenv("ALSA_CONFIG_PATH", m_config.c_str(), 1);
  ASSERT_TRUE(CDXLMain::RescanDevices());
  kn::asio::OfflineConfig offline;
  offline.bufferSize = 64;
  kn::asio::SetOfflineSettings(offline);
  ASSERT_TRUE(kn::test::JackServer::BuildDriverListWithJack());
  ASSERT_EQ(AsioCommand(7, 0, nullptr), 2);  // JACK, then the offline driver
  CStringArray outputs;
  CDXLMain::GetOutputDeviceNames(outputs);
  int fileOption = -1;  // the ALSA device; JACK's "system" is there too
  for (int i = 0; i < outputs.GetSize(); ++i) {
    if (std::string(outputs[i].GetString()) == "default") fileOption = i;
  }
  ASSERT_GE(fileOption, 0);
  m_synth.m_pInstAsioIn = &m_asioIn;
  m_synth.m_pInstAsioOut = &m_asioOut;
  m_synth.m_pInstDirectSoundOut = &m_dsOut;
  AsioSetActiveSynth(&m_synth);
  CDXLMain::SetActiveSynth(&m_synth);

  std::atomic<int> cycle{0};
  Watchdog watchdog(cycle);
  // Stopped and joined when the test ends, also on a failed assertion.
  std::jthread other([](std::stop_token stop) {
    while (!stop.stop_requested()) {
      {
        kn::AudioLock lock;
        std::this_thread::yield();
      }
      {
        kn::AsioGate gate;
        AsioSetPaused(true);
        CDXLMain::SetPaused(true);
      }
      std::this_thread::yield();
      {
        kn::AsioGate gate;
        AsioSetPaused(false);
        CDXLMain::SetPaused(false);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });

  int counts[3] = {};
  std::size_t refused = 0;
  for (int i = 0; i < 1000; ++i, ++cycle) {
    const int kind = i % 200 == 0 ? 0 : i % 200 == 100 ? 2 : 1;  // JACK, offline, PortAudio
    ++counts[kind];
    if (kind == 2) {
      m_dsOut.m_selected = fileOption;
      const int before = m_dsOut.m_blocks.load();
      ASSERT_EQ(m_synth.StartDirectSound(), 1) << i;
      ASSERT_TRUE(WaitFor([&] { return m_dsOut.m_blocks.load() > before; }, 10000)) << i;
    } else {
      m_asioOut.m_selected = kind == 0 ? 0 : 1;
      const int before = m_asioOut.m_blocks.load();
      m_synth.StartAsio(false);
      // A loaded machine may refuse a JACK client now and then: one retry.
      if (kind == 0 && kn::GetAudioState() != kn::kAudioAsio) {
        ++refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_synth.StartAsio(false);
      }
      ASSERT_EQ(kn::GetAudioState(), kn::kAudioAsio) << i;
      ASSERT_TRUE(WaitFor([&] { return m_asioOut.m_blocks.load() > before; }, 10000)) << i;
    }
    // Every third cycle switches straight to the next device.
    if (i % 3 != 0) {
      m_synth.StopAsio(false);
      m_synth.StopDirectSound(false);
      ASSERT_EQ(kn::GetAudioState(), kn::kAudioNone) << i;
    }
  }
  other.request_stop();
  other.join();
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(counts[2], 5);
  EXPECT_EQ(m_boxes.Asked().size(), refused);
}

}  // namespace
