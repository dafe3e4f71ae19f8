#include "devices/ds_output.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <cstdarg>
#include <cstdio>

#include <algorithm>
#include <atomic>

#include "core/audio_lock.h"
#include "core/statics.h"
#include "core/synth.h"
#include "devices/lost_output.h"
#include "platform/msgbox.h"

namespace {

// The process-wide record.
struct DsOutput {
  // User-interface thread only.
  PaStream* stream = nullptr;
  bool running = false;
  int device = -1;  // the option index of the running stream
  int rate = CDXLMain::kSampleRate;  // the running stream's rate; the last one once stopped
  bool abandoned = false;  // a stream that went away is left open for good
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

// ALSA reports on standard error every device it fails to open while
// PortAudio looks for devices: about sixty lines on a machine without a
// sound card. Its errors come here instead, and the first of each search
// becomes one line. Set on the user-interface thread, read by whichever
// thread ALSA reports on.
std::atomic<bool> g_alsaReported{false};

void OnAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* format,
                 ...) {
  if (g_alsaReported.exchange(true)) return;
  char text[256] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "no ALSA device: %s\n", text);
}

PaError EnsurePortAudio() {
  if (g_portAudioReady) return paNoError;
  snd_lib_error_set_handler(&OnAlsaError);
  g_alsaReported.store(false);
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

// The name of the output device of an option index, as the option list
// shows it.
CString DeviceName(int option) {
  CStringArray names;
  CDXLMain::GetOutputDeviceNames(names);
  return option >= 0 && option < names.GetSize() ? names[option] : CString("DirectSound");
}

// A device's own rate in whole hertz; 0 when it names none that could play.
int DeviceRate(const PaDeviceInfo& info) {
  const double rate = info.defaultSampleRate;
  return rate >= 1000.0 && rate <= 1.0e6 ? static_cast<int>(rate + 0.5) : 0;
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
  int rate = kSampleRate;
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
      const PaDeviceInfo* info = Pa_GetDeviceInfo(out.device);
      out.suggestedLatency = info->defaultLowOutputLatency;
      rate = kSampleRate;
      err = Pa_OpenStream(&o.stream, nullptr, &out, rate, kFramesPerBuffer, paClipOff, &PaCallback, nullptr);
      // A device that plays only its own rate (PortAudio's JACK device takes
      // only the server's) is opened at that rate instead.
      const int own = DeviceRate(*info);
      if (err == paInvalidSampleRate && own > 0 && own != rate) {
        rate = own;
        err = Pa_OpenStream(&o.stream, nullptr, &out, rate, kFramesPerBuffer, paClipOff, &PaCallback, nullptr);
      }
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
  o.device = option;
  o.rate = rate;
  return true;
}

int CDXLMain::GetSampleRate() { return Output().rate; }

void CDXLMain::StopDirectSound() {
  DsOutput& o = Output();
  if (!o.running) return;
  if (Pa_IsStreamActive(o.stream) != 1) {
    // The stream stopped by itself: its sound server or device went away.
    // PortAudio would wait minutes for the dead server to confirm a stop or
    // a close, so the stream is left as it is.
    o.stream = nullptr;
    o.running = false;
    o.abandoned = true;
    return;
  }
  // Closing waits for the callback in progress; meanwhile buffers are silent
  // and never wait for the engine.
  o.stopping.store(true);
  const PaError err = Pa_CloseStream(o.stream);
  o.stream = nullptr;
  o.running = false;
  o.stopping.store(false);
  if (err != paNoError) MessageBox("CDXLMain::StopDirectSound> error", "Error", MB_OK);
}

bool CDXLMain::CheckStream() {
  DsOutput& o = Output();
  if (!o.running || Pa_IsStreamActive(o.stream) == 1) return false;
  const CString device = DeviceName(o.device);
  StopDirectSound();  // leaves the dead stream alone
  if (CSynth* synth = o.activeSynth.load()) synth->StopDirectSound(true);
  kn::ReportLostSoundOutput(device);
  return true;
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
  } else if (!(o.running && kn::GetAudioOwner() == synth && o.device == synth->GetDirectSoundDevice())) {
    // An output that already plays the engine's choice (its own "DS Out"
    // opened it as the design loaded) goes on as it is: opened again, it
    // would show the sound server new ports in place of the first.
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
  // Terminating PortAudio closes every stream it has open, and a lost one
  // would keep it waiting for minutes.
  if (Output().running || Output().abandoned) return false;
  if (g_portAudioReady) Pa_Terminate();
  g_portAudioReady = false;
  return EnsurePortAudio() == paNoError;
}

int CDXLMain::StreamCallback(const void*, void* output, unsigned long frames, const void*, unsigned long, void*) {
  DsOutput& o = Output();
  if (output == nullptr) return 0;
  // As an ASIO block: the whole block under the audio lock, so that no
  // compile, device change or voice start is seen half done. A stop waits
  // for this callback and may hold the lock meanwhile: the wait for the
  // lock looks at the stop flags every millisecond and gives silence once
  // one is raised (or the output is paused, or has no engine).
  const auto silenced = [&o] {
    return o.activeSynth.load() == nullptr || o.paused.load() || o.stopping.load() || kn::AudioStopping();
  };
  for (;;) {
    if (silenced()) {
      Silence(output, frames);
      return 0;
    }
    if (TryLockAudio(1)) break;
  }
  if (CSynth* synth = o.activeSynth.load()) {
    synth->ProcessDirectSoundBlock(static_cast<int>(frames * 2), static_cast<short*>(output));
  } else {
    Silence(output, frames);
  }
  UnlockAudio();
  return 0;
}
