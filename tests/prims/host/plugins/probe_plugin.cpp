// "KnProbe.so": a VST 2 plug-in of the tests, shaped by the record the test
// sets (probe_state.h) and writing down what its host asks of it. Its
// process copies input j % inputs to output j and adds the configured
// offset; its chunk is its parameter values.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tests/prims/host/plugins/probe_state.h"

namespace {

using kn::test::ProbeState;

// Acts as a plug-in whose behaviour a test sets and whose calls a test can read back, all through
// one global record. The entry point builds the effect record from the configuration, so channel
// counts and flags have to be set before the host calls it. The host then works through the
// dispatcher, the parameter functions and the process functions, which write to the log and read
// the configuration as they run. There is one state per loaded library: calling the entry point
// again rebuilds the effect but keeps the log and the parameters.
ProbeState g_state;
AEffect g_effect;
audioMasterCallback g_host = nullptr;
// The host receives a pointer into this buffer, so it must outlive the call. The next chunk
// request overwrites it.
std::vector<std::uint8_t> g_chunk;

const char* kParamNames[] = {"Gain", "Tone", "Mix", "Width"};

void Copy(const char* text, void* ptr) { std::strcpy(static_cast<char*>(ptr), text); }

std::intptr_t Dispatch(AEffect*, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt) {
  auto& log = g_state.log;
  // Logged before the switch, so opcodes that have no case are recorded too.
  log.opcodes.push_back(opcode);
  switch (opcode) {
    case effClose: ++log.closes; return 0;
    case effSetSampleRate: log.sampleRates.push_back(opt); return 0;
    case effSetBlockSize: log.blockSizes.push_back(value); return 0;
    case effGetEffectName: Copy("Kn Probe", ptr); return 1;
    case effGetParamName: Copy(kParamNames[index % 4], ptr); return 0;
    case effGetParamLabel: Copy("dB", ptr); return 0;
    case effGetParamDisplay: std::snprintf(static_cast<char*>(ptr), 64, "%.2f", double(g_state.params[index % 8])); return 0;
    // By the VST 2 convention 1 means yes and -1 means no.
    case effCanDo: {
      const char* text = static_cast<const char*>(ptr);
      if (std::strcmp(text, "receiveVstMidiEvent") == 0) return g_state.config.receivesMidi ? 1 : -1;
      if (std::strcmp(text, "sendVstMidiEvent") == 0) return g_state.config.sendsMidi ? 1 : -1;
      return -1;
    }
    case effProcessEvents: {
      const auto* events = static_cast<const VstEvents*>(ptr);
      for (int i = 0; i < events->numEvents; ++i) {
        const auto* e = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
        if (e->type != kVstMidiType || e->byteSize != 24) continue;
        // The status byte has its top bit set and would come out negative from a signed char, 0x90
        // as -112. Data bytes stay below 128 and need no cast.
        log.events.push_back({static_cast<unsigned char>(e->midiData[0]), e->midiData[1], e->midiData[2], e->deltaFrames});
      }
      return 1;
    }
    case effGetChunk: {
      if (!g_state.config.chunks) return 0;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(g_state.params);
      // The chunk is the raw memory of all eight floats, whatever number of parameters is
      // configured.
      g_chunk.assign(bytes, bytes + sizeof g_state.params);
      *static_cast<void**>(ptr) = g_chunk.data();
      return static_cast<std::intptr_t>(g_chunk.size());
    }
    case effSetChunk: {
      const auto* bytes = static_cast<const std::uint8_t*>(ptr);
      log.chunkSet.assign(bytes, bytes + value);
      // The log keeps every byte handed over, but at most eight floats are copied. A shorter chunk
      // changes only the first ones: 8 bytes replace parameters 0 and 1.
      std::memcpy(g_state.params, ptr, std::min<std::size_t>(static_cast<std::size_t>(value), sizeof g_state.params));
      return 0;
    }
    case effEditOpen: log.editorWindow = reinterpret_cast<std::uintptr_t>(ptr); return 1;
    case effEditGetRect: *static_cast<ERect**>(ptr) = &g_state.config.editorRect; return 1;
    default: return 0;
  }
}

// Indices wrap at the eight stored values, so parameter 9 shares the slot of parameter 1.
void SetParameter(AEffect*, std::int32_t index, float value) { g_state.params[index % 8] = value; }
float GetParameter(AEffect*, std::int32_t index) { return g_state.params[index % 8]; }

// What a block asks of the host.
void TalkToHost(AEffect* effect) {
  auto& config = g_state.config;
  g_state.log.hostSampleRate = g_host(effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
  g_state.log.hostBlockSize = g_host(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
  if (!config.send.empty()) {
    std::vector<VstMidiEvent> midi(config.send.size());
    VstEventsOf<16> block;
    // The block has room for 16 events. Further messages are not sent later, as the whole list is
    // cleared after the call.
    block.numEvents = static_cast<std::int32_t>(std::min<std::size_t>(midi.size(), 16));
    for (int i = 0; i < block.numEvents; ++i) {
      midi[i].type = kVstMidiType;
      midi[i].byteSize = 24;
      for (int b = 0; b < 3; ++b) midi[i].midiData[b] = static_cast<char>(config.send[i][b]);
      block.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    // The block points into a local vector, so a host that wants the events after this call has to
    // copy them.
    g_host(effect, audioMasterProcessEvents, 0, 0, block.Get(), 0.0f);
    config.send.clear();
  }
  // Counts the setting itself down to 0, so the requests are made in one block and not repeated in
  // the next.
  for (; config.updates > 0; --config.updates) g_host(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
}

void Run(AEffect* effect, float** inputs, float** outputs, std::int32_t frames, bool add) {
  g_state.log.frames.push_back(frames);
  // Comes before the samples are written, so the host gets the block's messages ahead of its
  // sound.
  TalkToHost(effect);
  const auto& config = g_state.config;
  for (int j = 0; j < config.outputs; ++j) {
    for (int i = 0; i < frames; ++i) {
      // With 2 inputs and 4 outputs, outputs 2 and 3 repeat inputs 0 and 1. The test for zero
      // inputs also avoids a modulo by zero.
      const float in = config.inputs > 0 ? inputs[j % config.inputs][i] : 0.0f;
      // For an input of 0.5 and an offset of 0.25 the replacing form writes 0.75; the accumulating
      // form turns an output of 1.0 into 1.75.
      outputs[j][i] = (add ? outputs[j][i] : 0.0f) + in + config.offset;
    }
  }
}

void ProcessReplacing(AEffect* e, float** in, float** out, std::int32_t frames) { Run(e, in, out, frames, false); }
void ProcessAccumulating(AEffect* e, float** in, float** out, std::int32_t frames) { Run(e, in, out, frames, true); }

}  // namespace

// C linkage keeps the name unmangled, so a test can look it up in the shared object. The pointer
// is valid while the library stays loaded.
extern "C" __attribute__((visibility("default"))) ProbeState* KnProbeState() { return &g_state; }

// The classic entry point, exported under the name "main".
extern "C" __attribute__((visibility("default"))) AEffect* KnProbeMain(audioMasterCallback host) __asm__("main");

AEffect* KnProbeMain(audioMasterCallback host) {
  g_host = host;
  const auto& config = g_state.config;
  g_effect = {};
  g_effect.magic = kEffectMagic;
  g_effect.dispatcher = &Dispatch;
  g_effect.process = &ProcessAccumulating;
  // Null when replacing is off, in step with the flag set below, which leaves the host only the
  // accumulating form.
  g_effect.processReplacing = config.replacing ? &ProcessReplacing : nullptr;
  g_effect.setParameter = &SetParameter;
  g_effect.getParameter = &GetParameter;
  g_effect.numPrograms = 1;
  g_effect.numParams = config.params;
  g_effect.numInputs = config.inputs;
  g_effect.numOutputs = config.outputs;
  g_effect.flags = (config.replacing ? effFlagsCanReplacing : 0) | (config.synth ? effFlagsIsSynth : 0) |
                   (config.editor ? effFlagsHasEditor : 0) | (config.chunks ? effFlagsProgramChunks : 0);
  g_effect.uniqueID = 0x4B6E5072;
  g_effect.version = 1;
  return &g_effect;
}
