// A driver of the ASIO interface whose buffer switches the test fires, with
// the channel counts, buffer sizes, sample type and failures it is given.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/asio_driver.h"
#include "platform/audio/asio_driver_list.h"

namespace kn::test {

// What a fake driver reports. The result fields are returned as they stand, so a test makes one
// call fail by setting its field to another code.
struct FakeDriverConfig {
  long inputs = 2;
  long outputs = 2;
  long minimum = 64;
  long maximum = 2048;
  long preferred = 256;
  long granularity = 64;
  double rate = 48000.0;
  int sampleType = asio::kFloat32LSB;
  bool initOk = true;
  int startResult = asio::kOk;
  int channelsResult = asio::kOk;
  int bufferSizeResult = asio::kOk;
};

// CreateBuffers keeps the host's callbacks and hands it pointers into m_store; Switch then calls
// the host back on the caller's own thread, and Buffer reaches the same memory to set inputs or
// read outputs.
class FakeAsioDriver : public asio::Driver {
 public:
  explicit FakeAsioDriver(FakeDriverConfig config) : m_config(config) {}

  bool Init(void*) override { return m_config.initOk; }
  int Start() override {
    if (m_config.startResult == asio::kOk) m_started = true;
    return m_config.startResult;
  }
  int Stop() override {
    m_started = false;
    return asio::kOk;
  }
  int GetChannels(long* inputs, long* outputs) override {
    *inputs = m_config.inputs;
    *outputs = m_config.outputs;
    // The counts are written even when the configured result is a failure.
    return m_config.channelsResult;
  }
  int GetBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) override {
    *minimum = m_config.minimum;
    *maximum = m_config.maximum;
    *preferred = m_config.preferred;
    *granularity = m_config.granularity;
    return m_config.bufferSizeResult;
  }
  int GetSampleRate(double* rate) override {
    *rate = m_config.rate;
    return asio::kOk;
  }
  int SetSampleRate(double rate) override {
    m_config.rate = rate;
    return asio::kOk;
  }
  int GetChannelInfo(asio::ChannelInfo* info) override {
    // Channels count from 0 in each direction: with 2 inputs, input 2 is refused.
    if (info->channel >= (info->isInput ? m_config.inputs : m_config.outputs)) return asio::kInvalidParameter;
    info->type = m_config.sampleType;
    const std::string name = (info->isInput ? "Fake In " : "Fake Out ") + std::to_string(info->channel);
    name.copy(info->name, sizeof info->name - 1);
    return asio::kOk;
  }
  int CreateBuffers(asio::BufferInfo* infos, long count, long bufferSize, const asio::Callbacks* callbacks) override {
    // Copied before the pointers are filled in below, so m_infos holds the request as the host
    // passed it.
    m_infos.assign(infos, infos + count);
    m_bufferSize = bufferSize;
    m_callbacks = *callbacks;
    const int bytes = m_config.sampleType == asio::kInt16LSB ? 2 : m_config.sampleType == asio::kInt24LSB ? 3 : 4;
    // Two halves per info, at 2 * i and 2 * i + 1. With 4 infos of 256 Float32 frames that is 8
    // zeroed blocks of 1024 bytes.
    m_store.assign(static_cast<std::size_t>(2 * count), std::vector<unsigned char>(bufferSize * bytes, 0));
    for (long i = 0; i < count; ++i) {
      infos[i].buffers[0] = m_store[2 * i].data();
      infos[i].buffers[1] = m_store[2 * i + 1].data();
    }
    return asio::kOk;
  }
  int DisposeBuffers() override {
    // Only noted: m_store keeps its memory, so Buffer still works afterwards.
    m_disposed = true;
    return asio::kOk;
  }
  int ControlPanel() override { return asio::kOk; }
  int OutputReady() override {
    ++m_outputReady;
    return asio::kSuccess;
  }

  // The driver buffer of buffer info `info`, half `index`.
  unsigned char* Buffer(int info, int index) { return m_store[2 * info + index].data(); }
  // Needs an earlier CreateBuffers, since m_callbacks is empty until then.
  void Switch(int index, bool processNow) { m_callbacks.bufferSwitch(index, processNow); }

  FakeDriverConfig m_config;
  std::vector<asio::BufferInfo> m_infos;
  long m_bufferSize = 0;
  asio::Callbacks m_callbacks{};
  std::vector<std::vector<unsigned char>> m_store;
  std::atomic<int> m_outputReady{0};
  bool m_started = false;
  bool m_disposed = false;
};

// A driver list of fake drivers; `made` follows the driver last created.
struct FakeDriverSet {
  std::vector<FakeDriverConfig> configs;
  // Not owned: it dangles once the holder of the driver destroys it.
  FakeAsioDriver* made = nullptr;
  int creations = 0;

  std::unique_ptr<asio::DriverList> MakeList(const std::vector<std::string>& names) {
    auto list = std::make_unique<asio::DriverList>();
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The creator captures this set, so the set must stay in place while the list can create
      // drivers. It reads configs at creation, so later changes reach the next driver made.
      list->Add(names[i], [this, i] {
        // Names past the end of configs get the defaults: with 1 config and 2 names, the second
        // does.
        auto driver = std::make_unique<FakeAsioDriver>(i < configs.size() ? configs[i] : FakeDriverConfig{});
        made = driver.get();
        ++creations;
        return driver;
      });
    }
    return list;
  }
};

}  // namespace kn::test
