#include "devices/ds_output.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>

#include "core/synth.h"
#include "platform/msgbox.h"

namespace {

// The process-wide record.
struct DsOutput {
  // User-interface thread only.
  PaStream* stream = nullptr;
  bool running = false;
  // Read by the callback without a lock.
  std::atomic<CSynth*> activeSynth{nullptr};
  std::atomic<bool> paused{false};    // written under the ASIO gate
  std::atomic<bool> stopping{false};  // a stop waits for the callback in progress
};

DsOutput& Output() {
  static DsOutput output;
  return output;
}

// PortAudio is initialised once, at its first use, and stays initialised
// for the rest of the process (user-interface thread only). Terminating it
// would unload what its host back-ends opened (ALSA's plug-ins, the JACK
// client's helpers) together with their one-time allocations, and would
// re-number the devices between listing them and opening one of them.
bool g_portAudioReady = false;

PaError EnsurePortAudio() {
  if (g_portAudioReady) return paNoError;
  const PaError err = Pa_Initialize();
  g_portAudioReady = err == paNoError;
  return err;
}

int PaCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
               PaStreamCallbackFlags flags, void* userData) {
  return CDXLMain::StreamCallback(input, output, frames, time, flags, userData);
}

void Silence(void* output, unsigned long frames) {
  if (output) std::fill_n(static_cast<short*>(output), frames * 2, short{0});
}

void ShowStartError(int paError) {
  MessageBox(FormatString("CDirectSound::Error> %s",
                          (CString("CDXLMain::InitDirectSound>") +
                           CDXLMain::ErrorName(CDXLMain::ProgramErrorCode(paError)))
                              .GetString()),
             "Error", MB_OK);
}

}  // namespace

const char* CDXLMain::ErrorName(int code) {
  static const char* const kNames[] = {
      "hError",      "Invalid Channel Count",       "Invalid Sample Rate",      "Invalid Device Id",
      "InvalidFlag", "Sample Format Not Supported", "Bad IO Device Combination", "Insufficient Memory",
      "Buffer TooBig", "Buffer Too Small",          "Null Callback",            "Bad Stream Pointer",
      "Timed Out",   "Internal Error",              "Device Unavailable",
  };
  if (code < -10000 || code > -9986) return "";
  return kNames[code + 10000];
}

int CDXLMain::ProgramErrorCode(int paError) {
  // The program numbers the errors in the order of its table; this
  // PortAudio numbers them from paNotInitialized, one place further on.
  switch (paError) {
    case paUnanticipatedHostError: return -10000;
    case paInvalidChannelCount: return -9999;
    case paInvalidSampleRate: return -9998;
    case paInvalidDevice: return -9997;
    case paInvalidFlag: return -9996;
    case paSampleFormatNotSupported: return -9995;
    case paBadIODeviceCombination: return -9994;
    case paInsufficientMemory: return -9993;
    case paBufferTooBig: return -9992;
    case paBufferTooSmall: return -9991;
    case paNullCallback: return -9990;
    case paBadStreamPtr: return -9989;
    case paTimedOut: return -9988;
    case paInternalError: return -9987;
    case paDeviceUnavailable: return -9986;
    default: return 0;
  }
}

int CDXLMain::OutputDeviceOfOption(int option) {
  if (option < 0) return paNoDevice;
  const int count = Pa_GetDeviceCount();
  for (int d = 0, n = 0; d < count; ++d) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
    if (info == nullptr || info->maxOutputChannels <= 0) continue;
    if (n++ == option) return d;
  }
  return paNoDevice;
}

bool CDXLMain::InitDirectSound(int option) {
  DsOutput& o = Output();
  if (o.running) return true;
  PaError err = EnsurePortAudio();
  if (err == paNoError) {
    // Output only: the stream has no use for an input.
    PaStreamParameters out{};
    out.device = OutputDeviceOfOption(option);
    if (out.device == paNoDevice) {
      err = paInvalidDevice;
    } else {
      out.channelCount = 2;
      out.sampleFormat = paInt16;
      out.suggestedLatency = Pa_GetDeviceInfo(out.device)->defaultLowOutputLatency;
      err = Pa_OpenStream(&o.stream, nullptr, &out, kSampleRate, kFramesPerBuffer, paClipOff, &PaCallback, nullptr);
    }
    if (err == paNoError) {
      err = Pa_StartStream(o.stream);
      if (err != paNoError) {
        Pa_CloseStream(o.stream);
        o.stream = nullptr;
      }
    } else {
      o.stream = nullptr;
    }
  }
  if (err != paNoError) {
    ShowStartError(err);
    return false;
  }
  o.running = true;
  return true;
}

void CDXLMain::StopDirectSound() {
  DsOutput& o = Output();
  if (!o.running) return;
  // Closing waits for the callback in progress; meanwhile buffers are silent
  // and never wait for the engine.
  o.stopping.store(true);
  const PaError err = Pa_CloseStream(o.stream);
  o.stream = nullptr;
  o.running = false;
  o.stopping.store(false);
  if (err != paNoError) MessageBox("CDXLMain::StopDirectSound> error", "Error", MB_OK);
}

bool CDXLMain::IsRunning() { return Output().running; }

void CDXLMain::SetActiveSynth(CSynth* synth) {
  DsOutput& o = Output();
  CSynth* active = o.activeSynth.load();
  if (synth == active) return;
  if (synth == nullptr) {
    StopDirectSound();
  } else if (active) {
    active->StopDirectSound(false);
    if (synth->HasDirectSoundDevice()) synth->StartDirectSound();
  } else {
    synth->StartDirectSound();
  }
  o.activeSynth.store(synth);
}

void CDXLMain::ReleaseSynth(CSynth* synth) {
  DsOutput& o = Output();
  if (synth == nullptr || o.activeSynth.load() != synth) return;
  StopDirectSound();
  o.activeSynth.store(nullptr);
}

CSynth* CDXLMain::GetActiveSynth() { return Output().activeSynth.load(); }

void CDXLMain::SetPaused(bool paused) { Output().paused.store(paused); }
bool CDXLMain::IsPaused() { return Output().paused.load(); }

void CDXLMain::Shutdown() { StopDirectSound(); }

void CDXLMain::GetOutputDeviceNames(CStringArray& names) {
  if (EnsurePortAudio() != paNoError) return;
  const int count = Pa_GetDeviceCount();
  for (int d = 0; d < count; ++d) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
    if (info && info->maxOutputChannels > 0) names.Add(CString(info->name));
  }
}

bool CDXLMain::RescanDevices() {
  if (Output().running) return false;
  if (g_portAudioReady) Pa_Terminate();
  g_portAudioReady = false;
  return EnsurePortAudio() == paNoError;
}

int CDXLMain::StreamCallback(const void*, void* output, unsigned long frames, const void*, unsigned long, void*) {
  DsOutput& o = Output();
  if (output == nullptr) return 0;
  CSynth* synth = o.activeSynth.load();
  if (synth == nullptr || o.paused.load() || o.stopping.load()) {
    Silence(output, frames);
    return 0;
  }
  synth->ProcessDirectSoundBlock(static_cast<int>(frames * 2), static_cast<short*>(output));
  return 0;
}
