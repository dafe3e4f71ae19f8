/*
 * Runs the one sound driver the process can have open: it opens the driver, makes its buffers,
 * passes each buffer through the engine and closes everything again. A buffer switch reaches
 * ProcessBuffer on the driver's thread or through the worker; there samples become floats, the
 * engine callback fills the outputs, and these are converted back. All state sits in one host
 * record shared by these threads and the user interface. Buffers may go only after `processing` is
 * cleared and `busy` has fallen to zero, which is the order the stop functions keep.
 */
#include "devices/asio_host.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/audio_lock.h"
#include "core/design_lock.h"
#include "core/statics.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "devices/asio_sample_convert.h"
#include "devices/lost_output.h"
#include "platform/msgbox.h"

namespace {

using namespace kn::asio;

constexpr int kMaxChannels = 32;
constexpr int kNameBytes = 128;

// A signal that wakes one waiting thread and resets itself.
class AutoResetEvent {
 public:
  // The flag is kept until a Wait takes it, so a Set that comes before the Wait is not lost;
  // several before one Wait count as one.
  void Set() {
    {
      std::lock_guard lock(m_mutex);
      m_set = true;
    }
    m_cv.notify_one();
  }
  void Wait() {
    std::unique_lock lock(m_mutex);
    // The condition is tested under the mutex, so a spurious wake-up of the condition variable
    // goes back to waiting.
    m_cv.wait(lock, [this] { return m_set; });
    m_set = false;
  }
  void Reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
  }

 private:
  std::mutex m_mutex;  // guards m_set
  std::condition_variable m_cv;
  bool m_set = false;
};

// The process-wide host record.
struct AsioHost {
  // --- User-interface thread only (start, stop, commands) -------------------
  std::unique_ptr<DriverList> list;
  int driverIndex = -1;
  // Opened and closed through `list`; null while no driver is open.
  Driver* driver = nullptr;
  // Set once the driver's Init has succeeded: from then on a failure has to go through
  // DisposeBuffers to close the driver.
  bool loaded = false;
  bool started = false;
  bool outputReady = false;
  long inputChannels = 0;
  long outputChannels = 0;
  long minimum = 0;
  long maximum = 0;
  long preferred = 0;
  long granularity = 0;
  // The defaults agree with the counts below: 63 has six bits set for six inputs, 3 has two for
  // two outputs. CreateBuffers refuses masks and counts that differ.
  std::uint32_t inputMask = 63;
  std::uint32_t outputMask = 3;
  void* window = nullptr;
  bool reported = false;  // a message about the start in progress was shown
  // The worker thread, started by the first opening and kept for every
  // later one until shutdown; it waits on the event.
  std::thread worker;
  AutoResetEvent event;

  // --- Read by the block processing; written on the user-interface thread
  // only while processing is off and no block runs (the processing flag
  // orders the two).
  int inputsUsed = 6;
  int outputsUsed = 2;
  int bufferSize = 0;
  // Used inputs come first and used outputs follow directly, in this table, in channelInfos and in
  // floatStore alike.
  BufferInfo bufferInfos[2 * kMaxChannels];
  ChannelInfo channelInfos[2 * kMaxChannels];
  std::vector<float> floatStore;
  float* floatInputs[kMaxChannels] = {};
  float* floatOutputs[kMaxChannels] = {};
  int samplePosition = 0;  // advanced by the block processing

  // --- Shared between the threads ------------------------------------------
  std::atomic<bool> processing{false};
  // Raised before `processing` is read, so that a stopping thread sees any block that got past
  // that test.
  std::atomic<int> busy{0};  // blocks in progress
  std::atomic<bool> quit{false};
  std::atomic<bool> stopping{false};  // a stop waits for the block in progress
  std::atomic<bool> paused{false};  // written under the ASIO gate
  std::atomic<int> pendingIndex{0};
  std::atomic<double> sampleRate{0.0};  // the driver thread stores a changed rate
  std::atomic<kn::AsioBlockCallback> engineCallback{nullptr};
  std::atomic<CSynth*> activeSynth{nullptr};

  // Destroying a std::thread that is still joinable ends the process, so the worker is joined
  // here. Members are destroyed after this body, so the event outlives the worker's last use of
  // it.
  ~AsioHost() {
    if (!worker.joinable()) return;
    quit.store(true);
    event.Set();
    worker.join();
  }
};

AsioHost& Host() {
  static AsioHost host;
  return host;
}

void ShowError(const char* text, const char* caption) {
  // Remembered so that AsioStart does not add its general message to the one shown here.
  Host().reported = true;
  MessageBox(text, caption, MB_OK);
}

// --- Block processing ------------------------------------------------------

void ProcessBuffer(int index) {
  AsioHost& h = Host();
  // Counted before the test of `processing`. A stop clears the flag and then reads the count, so
  // either this block sees the flag cleared or the stop sees the block and waits. With the two
  // steps swapped, a block could slip in between and use buffers being freed.
  h.busy.fetch_add(1);
  if (!h.processing.load()) {
    h.busy.fetch_sub(1);
    return;
  }
  const int frames = h.bufferSize;
  for (int i = 0; i < h.inputsUsed; ++i) {
    // `index` picks which of the driver's two buffers per channel is filled or read in this block.
    kn::AsioSamplesToFloats(h.channelInfos[i].type, h.bufferInfos[i].buffers[index], h.floatInputs[i], frames);
  }
  if (kn::AsioBlockCallback callback = h.engineCallback.load()) {
    callback(h.floatInputs, h.floatOutputs, h.inputsUsed, h.outputsUsed, frames, h.samplePosition);
  }
  for (int i = 0; i < h.outputsUsed; ++i) {
    // Outputs follow the inputs in the tables: with six inputs used, output 1 is entry 7.
    const int info = h.inputsUsed + i;
    kn::AsioFloatsToSamples(h.channelInfos[info].type, h.floatOutputs[i], h.bufferInfos[info].buffers[index], frames);
  }
  // Only after the conversions, since this tells the driver that the outputs of this buffer are
  // complete.
  if (h.driver) h.driver->OutputReady();
  h.samplePosition += frames;
  h.busy.fetch_sub(1);
}

// `processing` has to be cleared first, or new blocks could keep the count up. Calling this from
// inside a block would wait for ever, as that block is itself counted.
void WaitUntilNotBusy() {
  while (Host().busy.load() != 0) std::this_thread::yield();
}

// --- Driver callbacks --------------------------------------------------------

void OnBufferSwitch(int index, bool processNow) {
  AsioHost& h = Host();
  if (processNow) {
    ProcessBuffer(index);
    return;
  }
  // Stored before the event is set, so the worker finds the index when it wakes.
  h.pendingIndex.store(index);
  h.event.Set();
}

// The time information is not used; both forms of the buffer switch take the same path.
TimeInfo* OnBufferSwitchTimeInfo(TimeInfo*, int index, bool processNow) {
  OnBufferSwitch(index, processNow);
  return nullptr;
}

// The engine whose output the driver serves: the one that started it, else
// the active one.
CSynth* ServedSynth() {
  CSynth* owner = kn::GetAudioOwner();
  return owner ? owner : Host().activeSynth.load();
}

void OnSampleRateChanged(double rate) {
  // Stored before the engine is told, so AsioGetSampleRate already answers the new rate during
  // that call.
  Host().sampleRate.store(rate);
  if (CSynth* synth = ServedSynth()) synth->AllSampleRateChanged(rate);
}

// The driver asks to be opened anew (its buffer size changed, or it must
// reset): the engine restarts ASIO on the user-interface thread, where its
// devices are switched. Without a user-interface thread nothing can do it.
bool IsLiveSynth(const CSynth* synth) {
  const kn::DesignLock design;
  for (int i = 0; i < g_synths.GetSize(); ++i) {
    if (g_synths[i] == synth) return true;
  }
  return false;
}

void RequestRestart() {
  if (!kn::IsUiThreadKnown()) return;
  kn::RunOnUiThread([] {
    CSynth* synth = ServedSynth();
    // The state is judged when this runs, not when the driver asked: ASIO may have stopped or the
    // engine may have gone in between. IsLiveSynth has to pass before `synth` is followed below.
    if (synth == nullptr || kn::GetAudioState() != kn::kAudioAsio || !IsLiveSynth(synth)) return;
    const bool preferInput = synth->m_pInstAsioOut == nullptr || !synth->m_pInstAsioOut->HasDevice();
    synth->StartAsio(preferInput);
  });
}

// The driver's device went away while it ran (the reset request of a lost
// driver): the engine stops ASIO on the user-interface thread, clearing its
// components' choice, and the user is told once.
void ReportLoss() {
  if (!kn::IsUiThreadKnown()) return;
  kn::RunOnUiThread([] {
    AsioHost& h = Host();
    CSynth* synth = ServedSynth();
    if (synth == nullptr || kn::GetAudioState() != kn::kAudioAsio || !IsLiveSynth(synth)) return;
    char name[128] = {};
    // The name is fetched before StopAsio, because closing the driver sets driverIndex to -1.
    const CString device = h.list && h.driverIndex >= 0 && h.list->GetName(h.driverIndex, name, sizeof name)
                               ? CString(name)
                               : CString("ASIO");
    synth->StopAsio(true);
    kn::ReportLostSoundOutput(device);
  });
}

long OnMessage(long selector, long value, void*, double*) {
  switch (selector) {
    case kSelectorSupported:
      // For this selector, `value` holds the selector the driver asks about.
      return value == kResetRequest || value == kBufferSizeChange || value == kResyncRequest ||
                     value == kLatenciesChanged || value == kSupportsTimeInfo
                 ? 1
                 : 0;
    case kEngineVersion: return 2;
    case kResetRequest:
      if (Host().driver != nullptr && Host().driver->IsLost()) {
        ReportLoss();
      } else {
        RequestRestart();
      }
      return 1;
    case kBufferSizeChange:
      RequestRestart();
      return 1;
    case kResyncRequest:
    case kLatenciesChanged:
    // These are only acknowledged. The 1 for time information lets the driver call
    // OnBufferSwitchTimeInfo in place of OnBufferSwitch.
    case kSupportsTimeInfo: return 1;
    default: return 0;
  }
}

// The driver is handed the address of this table and may call through it until its buffers are
// disposed of, so it has static lifetime.
const Callbacks kCallbacks = {&OnBufferSwitch, &OnSampleRateChanged, &OnMessage, &OnBufferSwitchTimeInfo};

// --- Opening and closing -----------------------------------------------------

int CreateBuffers() {
  AsioHost& h = Host();
  int inputs = 0;
  int outputs = 0;
  int n = 0;
  for (int c = 0; c < h.inputChannels && c < 31; ++c) {
    if (h.inputMask & (1u << c)) {
      h.bufferInfos[n++] = BufferInfo{true, c, {nullptr, nullptr}};
      ++inputs;
    }
  }
  for (int c = 0; c < h.outputChannels && c < 31; ++c) {
    if (h.outputMask & (1u << c)) {
      h.bufferInfos[n++] = BufferInfo{false, c, {nullptr, nullptr}};
      ++outputs;
    }
  }
  h.inputsUsed = std::min<int>(h.inputsUsed, static_cast<int>(h.inputChannels));
  h.outputsUsed = std::min<int>(h.outputsUsed, static_cast<int>(h.outputChannels));
  // Differs when a mask names a channel the driver lacks. Mask 5 asks for channels 0 and 2; with a
  // two-channel driver one is found, but the count stays at 2, and the opening fails.
  if (inputs != h.inputsUsed || outputs != h.outputsUsed) return -1;
  const int total = h.inputsUsed + h.outputsUsed;
  int result = h.driver->CreateBuffers(h.bufferInfos, total, h.bufferSize, &kCallbacks);
  if (result != kOk) return result;
  for (int i = 0; i < total; ++i) {
    h.channelInfos[i] = ChannelInfo{};
    h.channelInfos[i].channel = h.bufferInfos[i].channel;
    h.channelInfos[i].isInput = h.bufferInfos[i].isInput;
    // Supplies the sample type that ProcessBuffer converts by, so a channel without it fails the
    // opening.
    result = h.driver->GetChannelInfo(&h.channelInfos[i]);
    if (result != kOk) break;
  }
  const auto frames = static_cast<std::size_t>(std::max(h.bufferSize, 0));
  // Sized before the pointers below are taken, as assign may move the storage. With 512 frames,
  // two inputs and two outputs it holds 2048 floats, and output 1 starts at 1536.
  h.floatStore.assign(frames * static_cast<std::size_t>(total), 0.0f);
  for (int i = 0; i < h.inputsUsed; ++i) h.floatInputs[i] = h.floatStore.data() + frames * i;
  for (int i = 0; i < h.outputsUsed; ++i) h.floatOutputs[i] = h.floatStore.data() + frames * (h.inputsUsed + i);
  return result;
}

// No block may be running, since blocks use the driver and the float buffers released here. The
// driver is closed last, through the list, and its pointer is dropped at once.
void DisposeBuffers() {
  AsioHost& h = Host();
  if (h.driver) h.driver->DisposeBuffers();
  h.floatStore.clear();
  std::fill(std::begin(h.floatInputs), std::end(h.floatInputs), nullptr);
  std::fill(std::begin(h.floatOutputs), std::end(h.floatOutputs), nullptr);
  if (h.list) h.list->Close(h.driverIndex);
  h.driver = nullptr;
  h.driverIndex = -1;
  h.loaded = false;
}

int InitDriver(int index) {
  AsioHost& h = Host();
  h.loaded = false;
  h.driverIndex = index;
  h.driver = h.list ? h.list->Open(index) : nullptr;
  if (h.driver == nullptr) return -1;
  if (!h.driver->Init(h.window)) {
    // Init failed, so the driver is closed right here; `loaded` is still false and Open leaves it
    // alone.
    h.list->Close(index);
    h.driver = nullptr;
    h.driverIndex = -1;
    return -1;
  }
  h.loaded = true;
  // A driver whose channels are unknown, or whose buffers cannot be made,
  // never switches buffers: the opening fails (after its message).
  if (h.driver->GetChannels(&h.inputChannels, &h.outputChannels) != kOk) {
    ShowError("getChannels failed", "Error");
    return -1;
  }
  // Held to the size of the host's channel tables.
  h.inputChannels = std::clamp<long>(h.inputChannels, 0, kMaxChannels);
  h.outputChannels = std::clamp<long>(h.outputChannels, 0, kMaxChannels);
  if (h.driver->GetBufferSize(&h.minimum, &h.maximum, &h.preferred, &h.granularity) != kOk) {
    ShowError("getBufferSize failed", "Error");
  } else {
    // A size asked for earlier is kept when the driver allows it; otherwise the driver's preferred
    // size replaces it.
    h.bufferSize = static_cast<int>(
        kn::ChooseAsioBufferSize(h.bufferSize, h.minimum, h.maximum, h.preferred, h.granularity));
    double rate = 0.0;
    if (h.driver->GetSampleRate(&rate) == kOk) h.sampleRate.store(rate);
    h.outputReady = h.driver->OutputReady() == kSuccess;
  }
  if (CreateBuffers() != kOk) {
    ShowError("", "Failed to create buffers");
    return -1;
  }
  return 0;
}

void WorkerThread() {
  AsioHost& h = Host();
  for (;;) {
    h.event.Wait();
    // Looked at after each wake-up and before any block, because the wake-up that ends the thread
    // is not a buffer switch.
    if (h.quit.load()) return;
    ProcessBuffer(h.pendingIndex.load());
  }
}

// Readies the worker for a newly opened driver: a wake-up left from the
// driver before is dropped.
void StartWorker() {
  AsioHost& h = Host();
  h.event.Reset();
  if (h.worker.joinable()) return;
  // EndWorker leaves the flag set, and a new thread would return at its first wake-up.
  h.quit.store(false);
  h.worker = std::thread(&WorkerThread);
}

// Ends the worker thread (shutdown).
void EndWorker() {
  AsioHost& h = Host();
  if (!h.worker.joinable()) return;
  // Set before the event: in the other order the worker could wake, find the flag clear and go
  // back to waiting, and the join would never return.
  h.quit.store(true);
  h.event.Set();
  h.worker.join();
}

int Open(int index) {
  if (InitDriver(index) != 0) {
    // Set when the driver got past Init, so it still has to be closed; earlier failures have
    // cleaned up already.
    if (Host().loaded) DisposeBuffers();
    return -1;
  }
  // Before Start, because the reset inside would otherwise drop a wake-up from the new driver.
  StartWorker();
  // If Start fails the driver stays open with its buffers, and the caller has to stop it, as
  // AsioStart does.
  return Host().driver->Start();
}

void ZeroOutputs(float** outputs, int count, int frames) {
  for (int c = 0; c < count; ++c) {
    if (outputs[c]) std::fill_n(outputs[c], std::max(frames, 0), 0.0f);
  }
}

}  // namespace

namespace kn {

// Keeps the present size when it lies on the driver's grid. With minimum 64, maximum 2048 and
// granularity 64, 512 is kept (448 divides by 64), while 500 leaves a remainder of 52 and gives
// way to the preferred size. A granularity of zero or below, or equal limits, also gives the
// preferred size.
long ChooseAsioBufferSize(long present, long minimum, long maximum, long preferred, long granularity) {
  if (granularity > 0 && minimum < maximum && present >= minimum && present <= maximum &&
      (present - minimum) % granularity == 0) {
    return present;
  }
  return preferred;
}

// Takes ownership. An open driver is closed through the list that opened it, so the list should
// change only while none is open.
void AsioSetDriverList(std::unique_ptr<asio::DriverList> list) { Host().list = std::move(list); }

void AsioBuildDriverList() { AsioSetDriverList(asio::BuildPresentDriverList()); }

}  // namespace kn

// --- The host's functions ------------------------------------------------------

bool AsioStart(int driverIndex, int, int, void* window) {
  AsioHost& h = Host();
  // A running driver is kept whatever index is given, so changing drivers needs AsioStop first.
  if (h.started) return true;
  h.inputMask = 0x7FFFFFFF;
  h.outputMask = 0x7FFFFFFF;
  // Together with the masks above this asks for every channel up to 31 each way; CreateBuffers
  // lowers the counts to what the driver has.
  h.inputsUsed = 31;
  h.outputsUsed = 31;
  h.window = window;
  h.reported = false;
  if (AsioCommand(1, driverIndex, nullptr) != kOk) {
    // Needed when the driver opened but did not start; after an opening that failed it finds
    // nothing loaded and returns.
    AsioStopDriver();
    if (!h.reported) {
      MessageBox(FormatString("AsioStart> driver %d could not be started", driverIndex), "Error", MB_OK);
    }
    return false;
  }
  // The driver is already running here, but its buffer switches return at once until `processing`
  // is set, which therefore comes after the position and the callback. With 512 frames the blocks
  // are given positions -512, 0, 512 and so on.
  h.samplePosition = -h.bufferSize;
  h.engineCallback.store(&AsioEngineCallback);
  h.processing.store(true);
  h.started = true;
  return true;
}

namespace {

// Raises the host's stop flag for a scope: a block that starts meanwhile is
// silent and does not wait for the audio lock, which the stopping thread
// may hold.
class HostStopping {
 public:
  // The former value is kept because the scopes nest: AsioStop calls AsioStopDriver, whose guard
  // must put back true, not false, while the outer one is still at work.
  HostStopping() : m_was(Host().stopping.exchange(true)) {}
  ~HostStopping() { Host().stopping.store(m_was); }
  HostStopping(const HostStopping&) = delete;
  HostStopping& operator=(const HostStopping&) = delete;

 private:
  bool m_was;
};

}  // namespace

void AsioStop() {
  AsioHost& h = Host();
  if (!h.started) return;
  HostStopping stopping;
  h.processing.store(false);
  WaitUntilNotBusy();
  AsioStopDriver();
  h.started = false;
}

void AsioStopDriver() {
  AsioHost& h = Host();
  if (!h.loaded) return;
  HostStopping stopping;
  h.processing.store(false);
  h.driver->Stop();
  // Waits after the driver's Stop, as a block may still be running on the worker.
  WaitUntilNotBusy();
  DisposeBuffers();
}

void AsioSetActiveSynth(CSynth* synth) {
  AsioHost& h = Host();
  CSynth* active = h.activeSynth.load();
  if (synth == active) return;
  if (synth == nullptr) {
    AsioStop();
  } else if (active) {
    // The old engine stops first, since AsioStart opens nothing while a driver is started.
    active->StopAsio(false);
    if (synth->HasAsioDevice()) synth->StartAsio(true);
  } else {
    synth->StartAsio(true);
  }
  // Stored last, so AsioGetActiveSynth still answers the former engine during the calls above.
  h.activeSynth.store(synth);
}

void AsioReleaseSynth(CSynth* synth) {
  AsioHost& h = Host();
  // An engine that is not the active one must not stop the driver serving another.
  if (synth == nullptr || h.activeSynth.load() != synth) return;
  AsioStop();
  h.activeSynth.store(nullptr);
}

CSynth* AsioGetActiveSynth() { return Host().activeSynth.load(); }

void AsioGetDriverNames(CStringArray& names) {
  names.RemoveAll();
  const int count = AsioCommand(7, 0, nullptr);
  for (int i = 0; i < count; ++i) {
    char name[kNameBytes];
    // The result can be ignored: on failure the buffer receives a placeholder text. Each driver
    // thus keeps its entry, and a position in `names` is the index that AsioStart takes.
    AsioCommand(8, i, name);
    names.Add(CString(name));
  }
}

// The stored counts outlive the driver, so an open driver is asked for first.
int AsioGetInputChannels() { return Host().driver ? static_cast<int>(Host().inputChannels) : 0; }
int AsioGetOutputChannels() { return Host().driver ? static_cast<int>(Host().outputChannels) : 0; }

namespace {

bool ChannelName(bool input, int channel, char* name) {
  Driver* driver = Host().driver;
  if (driver == nullptr) return false;
  ChannelInfo info;
  info.channel = channel;
  info.isInput = input;
  if (driver->GetChannelInfo(&info) != kOk) return false;
  // The driver may have filled the whole field without a terminator. `name` needs room for the
  // full field.
  info.name[sizeof info.name - 1] = '\0';
  std::strcpy(name, info.name);
  return true;
}

}  // namespace

void AsioGetInputChannelName(int channel, CString& name) {
  char text[32] = {};
  name = ChannelName(true, channel, text) ? CString(text) : CString();
}

void AsioGetOutputChannelName(int channel, CString& name) {
  char text[32] = {};
  name = ChannelName(false, channel, text) ? CString(text) : CString();
}

void AsioControlPanel() {
  AsioHost& h = Host();
  if (h.driver == nullptr) {
    MessageBox("No driver open", "ASIO Panel", MB_OK);
    return;
  }
  h.driver->ControlPanel();
  double rate = 0.0;
  // The user may have changed the rate in the panel; if the driver does not answer, the old value
  // stays.
  if (h.driver->GetSampleRate(&rate) == kOk) h.sampleRate.store(rate);
}

float AsioGetSampleRate() { return static_cast<float>(Host().sampleRate.load()); }
int AsioGetBufferSize() { return Host().bufferSize; }
int AsioGetMinBufferSize() { return static_cast<int>(Host().minimum); }
int AsioGetMaxBufferSize() { return static_cast<int>(Host().maximum); }
int AsioGetBufferGranularity() { return static_cast<int>(Host().granularity); }
bool AsioIsStarted() { return Host().started; }
void AsioSetPaused(bool paused) { Host().paused.store(paused); }
bool AsioIsPaused() { return Host().paused.load(); }

// One entry point for numbered commands. What `value` and `pointer` carry depends on the command:
// a number, an address, or in one case a small number passed as a pointer.
int AsioCommand(int op, std::intptr_t value, void* pointer) {
  AsioHost& h = Host();
  switch (op) {
    case 0:
      h.engineCallback.store(reinterpret_cast<kn::AsioBlockCallback>(value));
      h.window = pointer;
      return 0;
    case 1:
      return Open(static_cast<int>(value));
    case 2:
      AsioStopDriver();
      return 0;
    case 3:
      h.samplePosition = -h.bufferSize;
      h.processing.store(true);
      return 0;
    case 4:
      // Pauses the blocks without closing the driver; on return none is running, and command 3
      // starts them again.
      h.processing.store(false);
      WaitUntilNotBusy();
      return 0;
    case 5:
      // The driver goes before the list, because it is closed through the list.
      AsioStopDriver();
      h.list.reset();
      h.quit.store(true);
      EndWorker();
      return 0;
    case 6:
      AsioControlPanel();
      // The answer after the panel is the number of drivers, as for command 7.
      [[fallthrough]];
    case 7:
      return h.list ? h.list->Count() : 0;
    case 8: {
      auto* name = static_cast<char*>(pointer);
      if (name == nullptr) return -1;
      if (h.list && h.list->GetName(static_cast<int>(value), name, kNameBytes)) return 0;
      std::strcpy(name, "Out Of Range");
      return -1;
    }
    case 9:
      // A nonzero value is a wish that the next opening checks against the driver's limits. Zero
      // asks instead, and `pointer` is then a selector: 2, for example, answers the maximum.
      if (value != 0) {
        h.bufferSize = static_cast<int>(value);
        return 0;
      }
      switch (reinterpret_cast<std::intptr_t>(pointer)) {
        case 0: return h.bufferSize;
        case 1: return static_cast<int>(h.minimum);
        case 2: return static_cast<int>(h.maximum);
        case 3: return static_cast<int>(h.granularity);
        default: return 0;
      }
    case 10:
      if (value != 0) {
        // The wanted rate is stored first and replaced below by the one the driver reports, which
        // may differ.
        h.sampleRate.store(static_cast<double>(value));
        if (h.driver) {
          h.driver->SetSampleRate(static_cast<double>(value));
          double rate = 0.0;
          if (h.driver->GetSampleRate(&rate) == kOk) h.sampleRate.store(rate);
        }
      } else if (pointer) {
        *static_cast<float*>(pointer) = static_cast<float>(h.sampleRate.load());
      }
      return 0;
    case 13: {
      auto* inputs = reinterpret_cast<int*>(value);
      auto* outputs = static_cast<int*>(pointer);
      const bool open = h.driver != nullptr;
      if (inputs) *inputs = open ? static_cast<int>(h.inputChannels) : 0;
      if (outputs) *outputs = open ? static_cast<int>(h.outputChannels) : 0;
      return open ? 0 : -1;
    }
    case 14:
    case 16: {
      auto* name = static_cast<char*>(pointer);
      if (name == nullptr) return 0;
      if (h.driver == nullptr) {
        name[0] = '\0';
      } else {
        ChannelName(op == 16, static_cast<int>(value), name);
      }
      return 0;
    }
    case 15: {
      h.inputMask = static_cast<std::uint32_t>(value);
      h.outputMask = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
      // The top bit is left out, as CreateBuffers looks at channels 0 to 30 only: mask 5 counts 2,
      // and a mask of all ones counts 31. The choice takes effect at the next opening through
      // command 1; AsioStart sets its own masks.
      h.inputsUsed = std::popcount(h.inputMask & 0x7FFFFFFFu);
      h.outputsUsed = std::popcount(h.outputMask & 0x7FFFFFFFu);
      return 0;
    }
    default:
      return 0;
  }
}

int AsioEngineCallback(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                       int samplePosition) {
  kn::AsioGate gate;
  // Paused by a program change, or a driver stop waiting for this block:
  // silence, without the audio lock. The stop may begin while the block
  // waits for the lock, held by the very thread that stops.
  const auto silenced = [] { return Host().paused.load() || Host().stopping.load() || kn::AudioStopping(); };
  for (;;) {
    if (silenced()) {
      // The float buffers still hold the block before, which would be heard again if they were
      // left as they are.
      ZeroOutputs(outputs, outputCount, frames);
      return 0;
    }
    // A try that gives up lets the loop look at the flags again. Waiting without end could
    // deadlock: a stopping thread may hold the audio lock while it waits for this block to finish.
    if (TryLockAudio(1)) break;
  }
  const int result = CSynth::ProcessAsioBlock(inputs, outputs, inputCount, outputCount, frames, samplePosition);
  UnlockAudio();
  return result;
}
