// An engine with test device components that render a known signal, the
// device layer installed as its drivers, and a user-interface queue that the
// test runs by hand.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "core/audio_lock.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "devices/ds_output.h"
#include "platform/msgbox.h"
#include "tests/support/fake_audio_device.h"
#include "tests/support/time_limits.h"
#include "tests/support/ui_task_queue.h"

namespace kn::test {

// The test signal: frame n of every channel.
inline float TestSignal(std::int64_t n) { return 0.5f * std::sin(0.05f * static_cast<float>(n % 100000)); }

class TestAsioIn : public FakeDevice<kn::AsioInComponent> {
 public:
  using FakeDevice::FakeDevice;
  void ReadInputs(float**, float**, int, int, int, int) override {}
};

// Renders TestSignal into every output, counting frames from its first block.
class TestAsioOut : public FakeDevice<kn::AsioOutComponent> {
 public:
  using FakeDevice::FakeDevice;
  void ProcessBuffer(float**, float** outputs, int, int outputCount, int frames, int) override {
    const std::int64_t first = m_frames.load();
    for (int c = 0; c < outputCount; ++c) {
      for (int f = 0; f < frames; ++f) outputs[c][f] = TestSignal(first + f);
    }
    m_frames.fetch_add(frames);
    ++m_blocks;
  }
  void Compile() override {}
};

class TestDsOut : public FakeDevice<kn::DirectSoundOutComponent> {
 public:
  using FakeDevice::FakeDevice;
  void ProcessBuffer(int count, short* samples) override {
    kn::AudioLock lock;
    const std::int64_t first = m_frames.load();
    for (int i = 0; i < count; ++i) samples[i] = static_cast<short>(TestSignal(first + i / 2) * 32767.0f);
    m_frames.fetch_add(count / 2);
    ++m_blocks;
  }
  void Compile() override {}
};

// Tasks for the user-interface thread (the test's main thread) wait here
// until RunUiTasks.
class UiQueue {
 public:
  static UiQueue& Get() {
    static UiQueue queue;
    return queue;
  }
  void RunUiTasks() { m_queue.Run(); }
  // Runs tasks until pred holds; false after timeoutMs.
  // The limit is an idle machine's; it stretches with the load.
  bool RunUiTasksUntil(const std::function<bool()>& pred, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + ScaledLimit(std::chrono::milliseconds(timeoutMs));
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunUiTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  UiQueue() = default;
  UiTaskQueue m_queue;
};

// Waits (bounded) until pred holds.
// The limit is an idle machine's; it stretches with the load.
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + ScaledLimit(std::chrono::milliseconds(timeoutMs));
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UiQueue::Get();
    kn::SetAudioDrivers(&m_drivers);
  }
  void TearDown() override {
    m_synth.StopAsio(false);
    m_synth.StopDirectSound(false);
    AsioReleaseSynth(&m_synth);
    CDXLMain::ReleaseSynth(&m_synth);
    UiQueue::Get().RunUiTasks();
    m_synth.m_pInstAsioIn = nullptr;
    m_synth.m_pInstAsioOut = nullptr;
    m_synth.m_pInstDirectSoundOut = nullptr;
    kn::SetAudioDrivers(nullptr);
    kn::AsioSetDriverList(nullptr);
  }
  void UseAsio(int device) {
    m_asioOut.m_selected = device;
    m_synth.m_pInstAsioIn = &m_asioIn;
    m_synth.m_pInstAsioOut = &m_asioOut;
  }

  CSynth m_synth;
  kn::DeviceDrivers m_drivers;
  TestAsioIn m_asioIn{&m_synth, -1};
  TestAsioOut m_asioOut{&m_synth, -1};
  TestDsOut m_dsOut{&m_synth, -1};
  kn::ScriptedMessageBoxes m_boxes;
};

}  // namespace kn::test
