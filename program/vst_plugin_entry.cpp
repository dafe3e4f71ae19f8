// The plug-in template: the runtime behind the VST 2 entry. An exported
// plug-in is a copy of this shared object with its design appended; the
// entry finds its own file, loads the design (program/vst_plugin_design.h)
// and hands the host an effect record whose dispatcher, processing and
// parameter functions serve it. Nothing but the entry is exported: the
// libraries inside keep their symbols to themselves, so a process that
// holds another copy of the runtime (the program that hosts the plug-in)
// does not mix the two.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "prims/host/host_info.h"
#include "platform/vst2.h"
#include "program/vst_plugin_design.h"

namespace {

// Text lengths of the published interface (without the terminator).
constexpr std::size_t kParamTextLength = 8;
constexpr std::size_t kProgramNameLength = 24;
constexpr std::size_t kEffectNameLength = 32;
constexpr std::size_t kVendorTextLength = 64;
constexpr std::intptr_t kVstVersion = 2400;

struct Plugin {
  AEffect effect{};
  audioMasterCallback host = nullptr;
  std::unique_ptr<kn::PluginDesign> design;
  // The host's calls inside the plug-in (blocks, parameters, dispatches
  // other than the close), and whether effClose has begun: a call counts
  // itself in before anything else and out as it returns; the close raises
  // the flag, then waits for the count to reach 0. Both sequentially
  // consistent, so a call either sees the flag (and does nothing) or the
  // close sees its count (and waits for it).
  std::atomic<int> calls{0};
  std::atomic<bool> closing{false};
  // The accumulating and double-precision processes' own buffers (audio
  // thread).
  std::vector<float> scratch;
  std::vector<float*> scratchInputs, scratchOutputs;
};

// A host call's stay inside the plug-in: false when the plug-in is closing
// (the call does nothing).
class CallStay {
 public:
  explicit CallStay(Plugin& plugin) : m_plugin(plugin) {
    m_plugin.calls.fetch_add(1);
    m_bOpen = !m_plugin.closing.load();
  }
  // The count out is the stay's last touch of the plug-in: the close may
  // free it at once.
  ~CallStay() { m_plugin.calls.fetch_sub(1); }
  CallStay(const CallStay&) = delete;
  CallStay& operator=(const CallStay&) = delete;
  explicit operator bool() const { return m_bOpen; }

 private:
  Plugin& m_plugin;
  bool m_bOpen;
};

// effClose: no call (no block) starts any more, the ones inside finish,
// then the design and the effect go.
void Close(Plugin* plugin) {
  plugin->closing.store(true);
  // Looked at every 100 microseconds: a call that wakes the close would
  // touch the plug-in after its count out.
  while (plugin->calls.load() != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  delete plugin;
}

Plugin* Of(AEffect* effect) { return effect != nullptr ? static_cast<Plugin*>(effect->object) : nullptr; }

void CopyText(void* ptr, const CString& text, std::size_t length) {
  if (ptr == nullptr) return;
  auto* out = static_cast<char*>(ptr);
  const std::size_t n = std::min(static_cast<std::size_t>(text.GetLength()), length);
  std::memcpy(out, text.GetString(), n);
  out[n] = '\0';
}

void QueueEvents(kn::PluginDesign& design, const VstEvents* events) {
  if (events == nullptr) return;
  for (int i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = events->events[i];
    if (event == nullptr || event->type != kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    design.QueueMidi(midi->deltaFrames, static_cast<unsigned char>(midi->midiData[0]),
                     static_cast<unsigned char>(midi->midiData[1]), static_cast<unsigned char>(midi->midiData[2]));
  }
}

std::intptr_t Dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                       float opt) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr) return 0;
  if (opcode == effClose) {
    Close(plugin);
    return 1;
  }
  const CallStay stay(*plugin);
  if (!stay) return 0;
  kn::PluginDesign& design = *plugin->design;
  switch (opcode) {
    case effSetProgram:
      design.SetProgram(static_cast<int>(value));
      return 0;
    case effGetProgram:
      return design.CurrentProgram();
    case effGetProgramName:
      CopyText(ptr, design.CurrentProgramName(), kProgramNameLength);
      return 0;
    case effGetParamLabel:
      CopyText(ptr, design.ParameterText(index, 2), kParamTextLength);
      return 0;
    case effGetParamDisplay:
      CopyText(ptr, design.ParameterText(index, 1), kParamTextLength);
      return 0;
    case effGetParamName:
      CopyText(ptr, design.ParameterText(index, 0), kParamTextLength);
      return 0;
    case effSetSampleRate:
      design.SetSampleRate(opt);
      return 0;
    case effProcessEvents:
      QueueEvents(design, static_cast<const VstEvents*>(ptr));
      return 1;
    case effCanBeAutomated:
      return index >= 0 && index < design.ParameterCount() ? 1 : 0;
    case effGetEffectName:
      CopyText(ptr, design.Header().name, kEffectNameLength);
      return 1;
    case effGetVendorString:
      CopyText(ptr, design.Header().vendor, kVendorTextLength);
      return 1;
    case effGetProductString:
      CopyText(ptr, design.Header().name, kVendorTextLength);
      return 1;
    case effGetVendorVersion:
      return design.Header().version;
    case effCanDo: {
      const char* text = static_cast<const char*>(ptr);
      if (text == nullptr) return 0;
      if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) {
        return design.HearsMidi() ? 1 : -1;
      }
      return 0;
    }
    case effGetVstVersion:
      return kVstVersion;
    // effOpen, effSetBlockSize, effMainsChanged and everything else: nothing
    // to do (there is no editor and no chunk).
    default:
      return 0;
  }
}

// The host's transport, asked for before each block, goes into the
// instance's own record, which its design's host-information components
// read (audio thread; each field one atomic 32-bit store). Fields the host
// does not mark valid keep their values.
void ReadHostTime(Plugin& plugin) {
  if (plugin.host == nullptr) return;
  const std::int32_t wanted = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
  const auto* time =
      reinterpret_cast<const VstTimeInfo*>(plugin.host(&plugin.effect, audioMasterGetTime, 0, wanted, nullptr, 0.0f));
  if (time == nullptr) return;
  kn::HostTimeInfo& record = plugin.design->HostTimeRecord();
  if (time->flags & kVstPpqPosValid) kn::StoreHostField(record.m_fPpqPosition, static_cast<float>(time->ppqPos));
  if (time->flags & kVstBarsValid) {
    kn::StoreHostField(record.m_fBarStartPosition, static_cast<float>(time->barStartPos));
  }
  if (time->flags & kVstTempoValid) kn::StoreHostField(record.m_fTempo, static_cast<float>(time->tempo));
  if (time->flags & kVstTimeSigValid) {
    kn::StoreHostField(record.m_fTimeSigNumerator, static_cast<float>(time->timeSigNumerator));
    kn::StoreHostField(record.m_fTimeSigDenominator, static_cast<float>(time->timeSigDenominator));
  }
  kn::StoreHostField(record.m_fPlaying, (time->flags & kVstTransportPlaying) != 0 ? 1.0f : 0.0f);
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr || frames <= 0) return;
  const CallStay stay(*plugin);
  if (!stay) {
    for (int o = 0; o < plugin->design->OutputCount(); ++o) std::fill_n(outputs[o], frames, 0.0f);
    return;
  }
  ReadHostTime(*plugin);
  plugin->design->Process(inputs, outputs, frames);
}

// `count` buffers of `frames` floats in the plug-in's scratch, from `first`
// on; their pointers in `pointers`.
float** ScratchBuffers(Plugin& plugin, std::vector<float*>& pointers, int first, int count, std::int32_t frames) {
  const auto length = static_cast<std::size_t>(frames);
  const auto end = length * static_cast<std::size_t>(first + count);
  if (plugin.scratch.size() < end) plugin.scratch.resize(end);
  pointers.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pointers[i] = plugin.scratch.data() + length * static_cast<std::size_t>(first + i);
  return pointers.data();
}

// The accumulating form adds the design's output to what is there.
void ProcessAccumulating(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr || frames <= 0) return;
  const CallStay stay(*plugin);
  if (!stay) return;
  const int count = plugin->design->OutputCount();
  float** mine = ScratchBuffers(*plugin, plugin->scratchOutputs, 0, count, frames);
  ReadHostTime(*plugin);
  plugin->design->Process(inputs, mine, frames);
  for (int o = 0; o < count; ++o) {
    for (std::int32_t f = 0; f < frames; ++f) outputs[o][f] += mine[o][f];
  }
}

// The double-precision form: the host's inputs and the design's outputs
// pass through single-precision buffers.
void ProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs, std::int32_t frames) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr || frames <= 0) return;
  const CallStay stay(*plugin);
  const int outCount = plugin->design->OutputCount();
  if (!stay) {
    for (int o = 0; o < outCount; ++o) std::fill_n(outputs[o], frames, 0.0);
    return;
  }
  const int inCount = inputs != nullptr ? plugin->design->InputCount() : 0;
  // The inputs lie after the outputs: taken first, they size the scratch
  // for both, and the outputs' call moves nothing.
  float** ins = ScratchBuffers(*plugin, plugin->scratchInputs, outCount, inCount, frames);
  float** outs = ScratchBuffers(*plugin, plugin->scratchOutputs, 0, outCount, frames);
  for (int i = 0; i < inCount; ++i) {
    for (std::int32_t f = 0; f < frames; ++f) ins[i][f] = static_cast<float>(inputs[i][f]);
  }
  ReadHostTime(*plugin);
  plugin->design->Process(inputs != nullptr ? ins : nullptr, outs, frames);
  for (int o = 0; o < outCount; ++o) {
    for (std::int32_t f = 0; f < frames; ++f) outputs[o][f] = outs[o][f];
  }
}

void SetParameter(AEffect* effect, std::int32_t index, float value) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr) return;
  const CallStay stay(*plugin);
  if (stay) plugin->design->SetParameter(index, value);
}

float GetParameter(AEffect* effect, std::int32_t index) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr) return 0.0f;
  const CallStay stay(*plugin);
  return stay ? plugin->design->GetParameter(index) : 0.0f;
}

// The file this code was loaded from.
CString OwnPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ProcessReplacing), &info) == 0 || info.dli_fname == nullptr) return CString();
  return CString(info.dli_fname);
}

AEffect* Open(audioMasterCallback host) {
  if (host == nullptr) return nullptr;
  static std::once_flag classes;
  std::call_once(classes, [] {
    BuildCatalogue();
    kn::RegisterComponentClasses();
  });
  auto plugin = std::make_unique<Plugin>();
  plugin->host = host;
  plugin->design = std::make_unique<kn::PluginDesign>();
  const CString path = OwnPath();
  if (path.IsEmpty() || !plugin->design->Load(path)) return nullptr;

  const kn::PluginHeader& header = plugin->design->Header();
  AEffect& e = plugin->effect;
  e.magic = kEffectMagic;
  e.dispatcher = Dispatch;
  e.process = ProcessAccumulating;
  e.processReplacing = ProcessReplacing;
  e.processDoubleReplacing = ProcessDoubleReplacing;
  e.setParameter = SetParameter;
  e.getParameter = GetParameter;
  e.numPrograms = header.programs;
  e.numParams = header.automatedParameters;
  e.numInputs = plugin->design->InputCount();
  e.numOutputs = plugin->design->OutputCount();
  e.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing | (header.instrument != 0 ? effFlagsIsSynth : 0);
  e.ioRatio = 1.0f;
  e.uniqueID = kn::PluginUniqueId(header.id);
  e.version = header.version;
  e.object = plugin.get();
  return &plugin.release()->effect;
}

}  // namespace

// The entry, under the classic name "main" and the newer one.
extern "C" __attribute__((visibility("default"))) AEffect* KnVstMain(audioMasterCallback host) __asm__("main");
extern "C" __attribute__((visibility("default"))) AEffect* KnVstMain(audioMasterCallback host) { return Open(host); }
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
  return Open(host);
}
