// CDXLMain: the program's DirectSound output, one PortAudio stream for the
// whole program that plays interleaved stereo 16-bit samples at 44,100 Hz
// (or at the device's own rate when the device refuses 44,100 Hz) in
// buffers of 256 frames. PortAudio calls back on its own thread for every
// buffer, and the callback hands it to the active engine.
//
// Start, stop and the active engine's changes run on the user-interface
// thread; the callback runs on PortAudio's thread.
#pragma once

#include "platform/collections.h"
#include "platform/cstring.h"

class CSynth;

class CDXLMain {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kFramesPerBuffer = 256;

  // Opens and starts the stream on the output device of option index
  // `option` (the index in GetOutputDeviceNames), at kSampleRate or, when
  // the device refuses that rate, at the device's default rate. False, with
  // one message and the output left stopped, when PortAudio refuses.
  static bool InitDirectSound(int option);
  // The running stream's sample rate (after a stop, the last stream's;
  // kSampleRate before any). User-interface thread.
  static int GetSampleRate();
  // Stops the stream; a stream that stopped by itself (its sound server or
  // device went away) is left alone, since PortAudio would wait minutes for
  // the dead server to confirm.
  static void StopDirectSound();
  // User-interface thread, from time to time: whether the running stream
  // stopped by itself. Such a stream is dropped, the active engine stops
  // its DirectSound output and clears the "DS Out" choice, and the user is
  // told once (kn::ReportLostSoundOutput); answers true then.
  static bool CheckStream();
  static bool IsRunning();
  // Makes the engine the one the stream plays, starting its output unless
  // the stream already plays the engine's chosen device.
  static void SetActiveSynth(CSynth* synth);
  static void ReleaseSynth(CSynth* synth);
  static CSynth* GetActiveSynth();
  // The preset program change's pause: while set, buffers are silent.
  static void SetPaused(bool paused);
  static bool IsPaused();
  // At program exit: stops the stream. PortAudio itself stays initialised
  // until the process ends.
  static void Shutdown();
  // Appends the names of the devices that have at least one output channel,
  // in PortAudio's device order. The devices are those PortAudio found when
  // it was initialised (at the first use, or the last RescanDevices).
  static void GetOutputDeviceNames(CStringArray& names);
  // Has PortAudio look for the devices again (after a change of the sound
  // configuration); false, with nothing changed, while the stream runs,
  // once a stream was lost (it stays open), or when PortAudio cannot be
  // initialised.
  static bool RescanDevices();
  // The PortAudio device of an option index; a negative value when the
  // option names no output device.
  static int OutputDeviceOfOption(int option);

  // The text of the start failure for an error in the program's numbering
  // (-10000 to -9986), empty for any other.
  static const char* ErrorName(int code);
  // A PortAudio error in the program's numbering.
  static int ProgramErrorCode(int paError);

  static int StreamCallback(const void* input, void* output, unsigned long frames, const void* time,
                            unsigned long flags, void* userData);
};
