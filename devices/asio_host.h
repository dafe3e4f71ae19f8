// The ASIO host: the program's one connection to an ASIO driver, a set of
// plain functions over one process-wide host record. It lists the drivers,
// opens one, chooses its buffer size, makes a double buffer per channel and,
// on every buffer switch, converts the driver's input samples to floats,
// hands the block to the engine and converts the engine's floats back.
//
// Start, stop, driver selection and the commands run on the user-interface
// thread; buffer switches arrive on the driver's thread and are processed
// there or, when the driver asks for it, on the host's worker thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/asio_driver_list.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CSynth;

namespace kn {

// What receives each block: (float inputs, float outputs, inputs used,
// outputs used, frames, sample position) -> int.
using AsioBlockCallback = int (*)(float**, float**, int, int, int, int);

// The buffer size a newly opened driver runs at: the present size when it
// lies on the driver's grid minimum, minimum + granularity, ... up to
// maximum, else the preferred size.
long ChooseAsioBufferSize(long present, long minimum, long maximum, long preferred, long granularity);

// Installs the driver list (program start; tests install their own). The
// host's driver, if any, must be stopped.
void AsioSetDriverList(std::unique_ptr<asio::DriverList> list);
// Installs the drivers present on this machine.
void AsioBuildDriverList();

}  // namespace kn

// Opens driver index, starts it and switches processing on. False, with the
// host left stopped and one message shown, when the driver cannot be opened
// or started. A second start while started does nothing (true).
bool AsioStart(int driverIndex, int inputLimit, int outputLimit, void* window);
void AsioStop();
void AsioStopDriver();
void AsioSetActiveSynth(CSynth* synth);
void AsioReleaseSynth(CSynth* synth);
CSynth* AsioGetActiveSynth();
void AsioGetDriverNames(CStringArray& names);
int AsioGetInputChannels();
int AsioGetOutputChannels();
void AsioGetInputChannelName(int channel, CString& name);
void AsioGetOutputChannelName(int channel, CString& name);
void AsioControlPanel();
float AsioGetSampleRate();
int AsioGetBufferSize();
int AsioGetMinBufferSize();
int AsioGetMaxBufferSize();
int AsioGetBufferGranularity();
bool AsioIsStarted();
// The preset program change's pause: while set, blocks are silent.
void AsioSetPaused(bool paused);
bool AsioIsPaused();

// The command entry (operations 0 to 16).
int AsioCommand(int op, std::intptr_t value, void* pointer);

// The block callback that AsioStart installs: the ASIO gate, then (unless
// paused or a driver stop is in progress) the audio lock and the engine.
int AsioEngineCallback(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                       int samplePosition);
