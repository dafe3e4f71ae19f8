// The driver interface that the ASIO host talks to: the program's own stand-in
// for a Windows ASIO driver object. A driver offers channels of one sample
// format each, a buffer size range, a sample rate, and double buffers per
// channel; once started it calls the host's buffer-switch callback for every
// half of the double buffer it has filled (inputs) and will play (outputs).
#pragma once

#include <cstdint>

namespace kn::asio {

// Results of the driver calls: kOk (or kSuccess for OutputReady) or an error.
enum AsioResult : int {
  kOk = 0,
  kSuccess = 1,
  kNotPresent = -1000,
  kHardwareMalfunction = -999,
  kInvalidParameter = -998,
  kInvalidMode = -997,
  kNoClock = -995,
  kNoMemory = -994,
};

// Sample formats of a channel. The host converts 16 to 19; the others are
// known formats it answers with zeros.
enum SampleType : int {
  kInt16MSB = 0,
  kInt24MSB = 1,
  kInt32MSB = 2,
  kFloat32MSB = 3,
  kFloat64MSB = 4,
  kInt32MSB16 = 8,
  kInt32MSB18 = 9,
  kInt32MSB20 = 10,
  kInt32MSB24 = 11,
  kInt16LSB = 16,
  kInt24LSB = 17,
  kInt32LSB = 18,
  kFloat32LSB = 19,
  kFloat64LSB = 20,
  kInt32LSB16 = 24,
  kInt32LSB18 = 25,
  kInt32LSB20 = 26,
  kInt32LSB24 = 27,
};

// Selectors of the host's message callback.
enum MessageSelector : int {
  kSelectorSupported = 1,
  kEngineVersion = 2,
  kResetRequest = 3,
  kBufferSizeChange = 4,
  kResyncRequest = 5,
  kLatenciesChanged = 6,
  kSupportsTimeInfo = 7,
  kSupportsTimeCode = 8,
};

// One channel's double buffer, as the host asks for it and the driver fills
// in the two buffer pointers.
struct BufferInfo {
  bool isInput = false;
  int channel = 0;
  void* buffers[2] = {nullptr, nullptr};
};

struct ChannelInfo {
  int channel = 0;
  bool isInput = false;
  bool isActive = false;
  int group = 0;
  int type = 0;  // SampleType
  char name[32] = {};
};

// Timing of one buffer switch (what the host's timed callback receives).
struct TimeInfo {
  double samplePosition = 0.0;
  double sampleRate = 0.0;
  std::int64_t systemTimeNs = 0;
};

// The host's callbacks, registered with CreateBuffers. They may be called on
// any thread the driver owns.
struct Callbacks {
  void (*bufferSwitch)(int index, bool processNow) = nullptr;
  void (*sampleRateDidChange)(double rate) = nullptr;
  long (*message)(long selector, long value, void* message, double* options) = nullptr;
  TimeInfo* (*bufferSwitchTimeInfo)(TimeInfo* time, int index, bool processNow) = nullptr;
};

class Driver {
 public:
  virtual ~Driver() = default;
  // Prepares the driver; false when it cannot run (no server, no device).
  virtual bool Init(void* systemHandle) = 0;
  virtual int Start() = 0;
  virtual int Stop() = 0;
  virtual int GetChannels(long* inputs, long* outputs) = 0;
  virtual int GetBufferSize(long* minimum, long* maximum, long* preferred, long* granularity) = 0;
  virtual int GetSampleRate(double* rate) = 0;
  virtual int SetSampleRate(double rate) = 0;
  // Fills info->name, type, group and active flag for info->channel and
  // info->isInput.
  virtual int GetChannelInfo(ChannelInfo* info) = 0;
  virtual int CreateBuffers(BufferInfo* infos, long count, long bufferSize, const Callbacks* callbacks) = 0;
  virtual int DisposeBuffers() = 0;
  virtual int ControlPanel() = 0;
  // kSuccess when the driver takes the host's output-ready call after each
  // buffer switch.
  virtual int OutputReady() = 0;
  // Whether the device went away while the driver ran (its sound server
  // shut down). The reset request such a driver sends reports that loss;
  // it then stops and is closed without waiting on the device. Any thread.
  virtual bool IsLost() const { return false; }
};

}  // namespace kn::asio
