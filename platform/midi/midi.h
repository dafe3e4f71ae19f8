// The midi wrapper classes: MIDI input and output devices opened by their
// index, short and long (system-exclusive) messages, and the receiver that
// input devices call. They stand on RtMidi over JACK MIDI.
//
// Devices are the MIDI ports of the other JACK clients: an input device is
// a JACK MIDI output port (a source we can listen to), an output device a
// JACK MIDI input port. The ports of this process are not devices. Devices
// are numbered in the server's port order; a device's name is its full port
// name ("client:port"). With no JACK server there are no devices, and
// opening one fails with the wrapper's exception.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class RtMidiIn;
class RtMidiOut;

namespace midi {

// A failure of the MIDI layer; the text is the driver's error text.
class CMIDIException : public std::runtime_error {
 public:
  explicit CMIDIException(const std::string& text) : std::runtime_error(text) {}
  CString GetErrorText() const { return CString(what()); }
};
class CMIDIInException : public CMIDIException {
 public:
  using CMIDIException::CMIDIException;
};
class CMIDIOutException : public CMIDIException {
 public:
  using CMIDIException::CMIDIException;
};

// The long messages of input arrive in chunks of at most this many bytes,
// the size of the input device's system-exclusive buffers.
constexpr std::size_t kSysExBufferSize = 1000;

// The devices present now, in device-number order.
std::vector<std::string> InputDeviceNames();
std::vector<std::string> OutputDeviceNames();
UINT GetNumInDevs();
UINT GetNumOutDevs();
// The same lists, asked on a thread of their own and waited for at most
// `wait`: a server that has stopped answering holds that thread, never the
// caller. Nothing when no answer came in time, or while an earlier listing
// still waits for one (one listing at most is held that way).
std::optional<std::vector<std::string>> InputDeviceNamesWithin(std::chrono::milliseconds wait);
std::optional<std::vector<std::string>> OutputDeviceNamesWithin(std::chrono::milliseconds wait);
// The product name of a device; throws when there is no such device.
CString GetInDevCaps(UINT device);
CString GetOutDevCaps(UINT device);

// Receives the messages of an input device, on the device's own thread.
class CMIDIReceiver {
 public:
  virtual ~CMIDIReceiver() = default;
  // A system-exclusive message, or a chunk of one.
  virtual void OnLongMessage(const BYTE* data, DWORD length, DWORD timeStamp) = 0;
  // A channel or system message packed as status | data1 << 8 | data2 << 16.
  virtual void OnShortMessage(DWORD message, DWORD timeStamp) = 0;
  // Messages were dropped because the device's queue was full; called
  // before the next message that is delivered.
  virtual void OnInputDropped() {}
};

enum class DeviceState { Closed = 0, Open = 1, Recording = 2 };

class CMIDIOutDevice;

// One short message; the packed word is status | data1 << 8 | data2 << 16.
class CShortMsg {
 public:
  explicit CShortMsg(DWORD message, DWORD timeStamp = 0) : m_message(message), m_timeStamp(timeStamp) {}
  CShortMsg(BYTE command, BYTE channel, BYTE data1, BYTE data2, DWORD timeStamp = 0)
      : m_message(static_cast<DWORD>(data2) << 16 | static_cast<DWORD>(data1) << 8 |
                  static_cast<BYTE>(command | channel)),
        m_timeStamp(timeStamp) {}
  DWORD GetMsg() const { return m_message; }
  DWORD GetTimeStamp() const { return m_timeStamp; }
  BYTE GetStatus() const { return static_cast<BYTE>(m_message); }
  BYTE GetCommand() const { return static_cast<BYTE>(m_message & 0xF0); }
  BYTE GetChannel() const { return static_cast<BYTE>(m_message & 0x0F); }
  BYTE GetData1() const { return static_cast<BYTE>(m_message >> 8); }
  BYTE GetData2() const { return static_cast<BYTE>(m_message >> 16); }
  // The bytes on the wire: 1 to 3 by the status.
  std::vector<BYTE> Bytes() const;
  void SendMsg(CMIDIOutDevice& device) const;

 private:
  DWORD m_message;
  DWORD m_timeStamp;
};

// One system-exclusive message; holds a copy of the bytes.
class CLongMsg {
 public:
  CLongMsg(const BYTE* data, std::size_t length) : m_bytes(data, data + length) {}
  const BYTE* GetMsg() const { return m_bytes.data(); }
  std::size_t GetLength() const { return m_bytes.size(); }
  void SendMsg(CMIDIOutDevice& device) const;

 private:
  std::vector<BYTE> m_bytes;
};

// An input device. Messages go to the receiver on the device's worker
// thread, in arrival order, while recording. At most kMaxQueuedInput wait
// for the worker; what comes while they wait is dropped.
class CMIDIInDevice {
 public:
  static constexpr std::size_t kMaxQueuedInput = 1 << 16;

  explicit CMIDIInDevice(CMIDIReceiver& receiver);
  // Stops and closes.
  ~CMIDIInDevice();
  CMIDIInDevice(const CMIDIInDevice&) = delete;
  CMIDIInDevice& operator=(const CMIDIInDevice&) = delete;

  // Opens device n (closing an earlier one first). Throws CMIDIInException.
  void Open(UINT device);
  void Close();
  // Starts the worker thread and the delivery of messages.
  void StartRecording();
  // Ends delivery: the worker thread is signalled and joined, and messages
  // not yet delivered are dropped. After it returns the receiver is not
  // called again.
  void StopRecording();
  DeviceState GetState() const { return m_state; }
  // Messages dropped because the queue was full.
  std::size_t DroppedMessages();
  // The port name of the open device; empty when closed.
  const std::string& GetName() const { return m_name; }

 private:
  struct Event {
    std::vector<BYTE> bytes;
    double time;
  };
  static void OnInput(double delta, std::vector<unsigned char>* message, void* self);
  void Run();

  CMIDIReceiver& m_receiver;
  // The user-interface thread opens, starts, stops and closes.
  std::unique_ptr<RtMidiIn> m_port;
  std::string m_name;
  std::atomic<DeviceState> m_state{DeviceState::Closed};
  // Filled on the JACK thread, emptied by the worker; guarded by m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Event> m_queue;
  bool m_stop = false;   // guarded by m_mutex
  // Messages dropped since the last delivery, and in all; guarded by m_mutex.
  std::size_t m_nNewlyDropped = 0;
  std::size_t m_nDropped = 0;
  std::atomic<bool> m_recording{false};
  double m_time = 0;     // JACK thread only
  std::thread m_worker;
};

// An output device.
class CMIDIOutDevice {
 public:
  CMIDIOutDevice();
  ~CMIDIOutDevice();
  CMIDIOutDevice(const CMIDIOutDevice&) = delete;
  CMIDIOutDevice& operator=(const CMIDIOutDevice&) = delete;

  // Opens device n (closing an earlier one first). Throws CMIDIOutException.
  void Open(UINT device);
  void Close();
  DeviceState GetState() const { return m_state; }
  const std::string& GetName() const { return m_name; }
  // Throw CMIDIOutException when the device is not open or the bytes do
  // not form a message.
  void SendMsg(const CShortMsg& message);
  void SendMsg(const CLongMsg& message);

 private:
  // Opening, closing and sending hold m_mutex: sends come from the
  // user-interface and the MIDI threads.
  std::mutex m_mutex;
  std::unique_ptr<RtMidiOut> m_port;
  std::string m_name;
  std::atomic<DeviceState> m_state{DeviceState::Closed};
};

}  // namespace midi
