// The offline audio driver: a driver of the ASIO interface with no sound
// card. Its own thread produces the buffer switches at a chosen buffer size
// and sample rate, as fast as the host renders or paced to real time, and
// writes every block the host rendered to a WAV file. For rendering a design
// to a file, for tests and for benchmarks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/asio_driver.h"
#include "platform/audio/wav_writer.h"

namespace kn::asio {

inline constexpr const char* kOfflineDriverName = "Offline (WAV file)";

struct OfflineConfig {
  std::string wavPath;      // empty: nothing is written
  int sampleRate = 44100;
  int bufferSize = 256;     // the only size offered
  int inputs = 2;           // silent inputs
  int outputs = 2;
  int sampleType = kFloat32LSB;  // kInt16LSB, kInt24LSB, kInt32LSB or kFloat32LSB
  bool processNow = true;   // false: the host processes on its worker thread
  bool paced = false;       // true: one buffer per buffer duration
  std::int64_t maxFrames = 0;  // frames to render before the driver falls idle; 0: no end
};

// The configuration that the driver list's offline entry opens with.
// Set on the user-interface thread before the driver is opened.
void SetOfflineSettings(const OfflineConfig& config);
OfflineConfig OfflineSettings();

// Frames the offline driver that started last has rendered since its start
// (any thread).
std::int64_t OfflineFramesRendered();

class OfflineDriver : public Driver {
 public:
  explicit OfflineDriver(OfflineConfig config);
  ~OfflineDriver() override;

  bool Init(void* systemHandle) override;
  int Start() override;
  int Stop() override;
  int GetChannels(long* inputs, long* outputs) override;
  int GetBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) override;
  int GetSampleRate(double* rate) override;
  int SetSampleRate(double rate) override;
  int GetChannelInfo(ChannelInfo* info) override;
  int CreateBuffers(BufferInfo* infos, long count, long bufferSize, const Callbacks* callbacks) override;
  int DisposeBuffers() override;
  int ControlPanel() override { return kOk; }
  int OutputReady() override;

 private:
  void Run();
  void WriteBlock(int index);

  // Written on the thread that owns the driver (the host's), read by the
  // driver thread only while it runs (Start to Stop).
  OfflineConfig m_config;
  double m_sampleRate;
  Callbacks m_callbacks{};
  struct Channel {
    bool isInput;
    int channel;
    std::vector<unsigned char> buffers[2];
  };
  std::vector<Channel> m_channels;
  std::vector<unsigned char> m_interleaved;
  WavWriter m_wav;
  std::thread m_thread;

  // Shared between the host's threads and the driver thread.
  std::atomic<bool> m_run{false};
  std::int64_t m_renderedFrames = 0;  // driver thread only
  std::mutex m_mutex;  // guards m_readyCount
  std::condition_variable m_cv;
  int m_readyCount = 0;  // output-ready calls not yet taken by the driver thread
};

}  // namespace kn::asio
