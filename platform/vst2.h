// The VST 2 plug-in interface as this program speaks it, on both sides: the
// host side (the "VST plugin" component loads a plug-in's shared object and
// drives its effect record) and the plug-in side (an exported plug-in hands
// out an effect record of its own). Written from the published interface's
// names, values and record layouts; on x86-64 Linux every pointer-sized
// field is 8 bytes, the 32-bit fields stay 4.
//
// A plug-in is a shared object whose entry function (kVstEntryName, or the
// newer kVstEntryNameAlt) takes the host callback and answers its effect
// record. Everything afterwards goes through the record's function pointers
// and the host callback.
#pragma once

#include <cstddef>
#include <cstdint>

struct AEffect;

// The host callback that the entry function receives, and that a plug-in
// calls with audioMaster… opcodes.
using audioMasterCallback = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                              std::intptr_t value, void* ptr, float opt);
// The effect's own functions.
using AEffectDispatcherProc = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                std::intptr_t value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          std::int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, std::int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, std::int32_t index);
// The entry function of a plug-in's shared object.
using VstPluginEntryProc = AEffect* (*)(audioMasterCallback host);

inline constexpr const char* kVstEntryName = "main";
inline constexpr const char* kVstEntryNameAlt = "VSTPluginMain";

// 'VstP': the first field of every effect record.
inline constexpr std::int32_t kEffectMagic = 0x56737450;

// The effect record, owned by the plug-in.
struct AEffect {
  std::int32_t magic;  // kEffectMagic
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // the accumulating process (adds into the outputs)
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  std::int32_t numPrograms;
  std::int32_t numParams;
  std::int32_t numInputs;
  std::int32_t numOutputs;
  std::int32_t flags;  // effFlags…
  std::intptr_t resvd1;
  std::intptr_t resvd2;
  std::int32_t initialDelay;
  std::int32_t realQualities;
  std::int32_t offQualities;
  float ioRatio;
  void* object;  // the plug-in's own object
  void* user;    // the host's pointer
  std::int32_t uniqueID;
  std::int32_t version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];
};

static_assert(offsetof(AEffect, processReplacing) == 0x78);
static_assert(sizeof(AEffect) == 192);

// AEffect::flags.
enum : std::int32_t {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes (host to plug-in).
enum : std::int32_t {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effEditTop = 20,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effCanDo = 51,
  effGetVstVersion = 58,
};

// Host callback opcodes (plug-in to host).
enum : std::int32_t {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterTempoAt = 10,
  audioMasterGetParameterQuantization = 12,
  audioMasterNeedIdle = 14,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterWillReplaceOrAccumulate = 22,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterVendorSpecific = 35,
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterUpdateDisplay = 42,
};

inline constexpr std::int32_t kVstLangEnglish = 1;
// The size of the text buffers that name, label and display requests fill.
inline constexpr int kVstTextSize = 256;

// One event of a VstEvents block; every kind starts with these two fields.
struct VstEvent {
  std::int32_t type;
  std::int32_t byteSize;  // the size after these two fields
  std::int32_t deltaFrames;
  std::int32_t flags;
  char data[16];
};

inline constexpr std::int32_t kVstMidiType = 1;

// A short MIDI message.
struct VstMidiEvent {
  std::int32_t type;  // kVstMidiType
  std::int32_t byteSize;  // 24
  std::int32_t deltaFrames;  // frames into the block
  std::int32_t flags;
  std::int32_t noteLength;
  std::int32_t noteOffset;
  char midiData[4];  // status, data 1, data 2, 0
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

static_assert(sizeof(VstMidiEvent) == 32);
static_assert(sizeof(VstEvent) == sizeof(VstMidiEvent));

// A block of events handed over with effProcessEvents or
// audioMasterProcessEvents. The array really holds numEvents pointers; a
// sender declares a block of its own with room for them (VstEventsOf).
struct VstEvents {
  std::int32_t numEvents;
  std::intptr_t reserved;  // 0
  VstEvent* events[2];
};

// A VstEvents block with room for N event pointers.
template <int N>
struct VstEventsOf {
  std::int32_t numEvents = 0;
  std::intptr_t reserved = 0;
  VstEvent* events[N] = {};
  VstEvents* Get() { return reinterpret_cast<VstEvents*>(this); }
};

static_assert(offsetof(VstEvents, events) == offsetof(VstEventsOf<64>, events));

// The host's transport, answered to audioMasterGetTime.
struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  std::int32_t timeSigNumerator;
  std::int32_t timeSigDenominator;
  std::int32_t smpteOffset;
  std::int32_t smpteFrameRate;
  std::int32_t samplesToNextClock;
  std::int32_t flags;
};

static_assert(sizeof(VstTimeInfo) == 88);

// VstTimeInfo::flags: which fields the host filled, and its transport state.
enum : std::int32_t {
  kVstTransportPlaying = 1 << 1,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstTimeSigValid = 1 << 13,
};

// The editor's rectangle, answered through effEditGetRect.
struct ERect {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};
