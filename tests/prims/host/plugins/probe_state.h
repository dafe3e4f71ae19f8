// The test plug-in "KnProbe.so": what the test asks of it and what it saw of
// its host. The plug-in keeps one such record (KnProbeState()); a test
// opens the same shared object the host opens and reads and sets it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/vst2.h"

namespace kn::test {

struct ProbeConfig {
  int inputs = 2;
  int outputs = 2;
  int params = 4;
  bool replacing = true;
  bool synth = false;
  bool editor = false;
  bool receivesMidi = true;
  bool sendsMidi = true;
  bool chunks = true;
  // What the process adds to every output sample (after the input it
  // copies); the accumulating form adds into the outputs as they are.
  float offset = 0.25f;
  // Messages (status, data1, data2) sent to the host in the next block.
  std::vector<std::array<int, 3>> send;
  // audioMasterUpdateDisplay calls in the next block.
  int updates = 0;
  ERect editorRect{0, 0, 300, 400};
};

struct ProbeLog {
  std::vector<std::int32_t> opcodes;  // every dispatcher call, in order
  std::vector<float> sampleRates;     // effSetSampleRate
  std::vector<std::intptr_t> blockSizes;  // effSetBlockSize
  std::vector<int> frames;            // every process call
  std::vector<std::array<int, 4>> events;  // (status, data1, data2, deltaFrames) received
  std::vector<std::uint8_t> chunkSet;  // the last chunk the host handed over
  std::intptr_t hostSampleRate = 0;   // audioMasterGetSampleRate asked while processing
  std::intptr_t hostBlockSize = 0;
  std::uintptr_t editorWindow = 0;    // effEditOpen's window
  int closes = 0;
};

struct ProbeState {
  ProbeConfig config;
  ProbeLog log;
  float params[8] = {};
};

}  // namespace kn::test

// The record, exported by the plug-in.
extern "C" kn::test::ProbeState* KnProbeState();
using KnProbeStateProc = kn::test::ProbeState* (*)();
