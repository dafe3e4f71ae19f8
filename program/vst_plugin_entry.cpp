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
#include <cstring>
#include <memory>
#include <mutex>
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
  std::vector<float> scratch;  // the accumulating process's own outputs (audio thread)
  std::vector<float*> scratchOutputs;
};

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
  kn::PluginDesign& design = *plugin->design;
  switch (opcode) {
    case effClose:
      delete plugin;
      return 1;
    case effSetProgram:
      design.SetProgram(static_cast<int>(value));
      return 0;
    case effGetProgram:
      return design.CurrentProgram();
    case effGetProgramName:
      CopyText(ptr, design.ProgramName(design.CurrentProgram()), kProgramNameLength);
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

// The host's transport, asked for before each block, goes into the record
// the design's host-information components read (audio thread; each field is
// one aligned 32-bit store). Fields the host does not mark valid keep their
// values.
void ReadHostTime(Plugin& plugin) {
  if (plugin.host == nullptr) return;
  const std::int32_t wanted = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
  const auto* time =
      reinterpret_cast<const VstTimeInfo*>(plugin.host(&plugin.effect, audioMasterGetTime, 0, wanted, nullptr, 0.0f));
  if (time == nullptr) return;
  kn::HostTimeInfo& record = kn::HostTime();
  if (time->flags & kVstPpqPosValid) record.m_fPpqPosition = static_cast<float>(time->ppqPos);
  if (time->flags & kVstBarsValid) record.m_fBarStartPosition = static_cast<float>(time->barStartPos);
  if (time->flags & kVstTempoValid) record.m_fTempo = static_cast<float>(time->tempo);
  if (time->flags & kVstTimeSigValid) {
    record.m_fTimeSigNumerator = static_cast<float>(time->timeSigNumerator);
    record.m_fTimeSigDenominator = static_cast<float>(time->timeSigDenominator);
  }
  record.m_fPlaying = (time->flags & kVstTransportPlaying) != 0 ? 1.0f : 0.0f;
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr || frames <= 0) return;
  ReadHostTime(*plugin);
  plugin->design->Process(inputs, outputs, frames);
}

// The accumulating form adds the design's output to what is there.
void ProcessAccumulating(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
  Plugin* plugin = Of(effect);
  if (plugin == nullptr || frames <= 0) return;
  const int count = plugin->design->OutputCount();
  const auto length = static_cast<std::size_t>(frames);
  if (plugin->scratch.size() < length * static_cast<std::size_t>(count)) plugin->scratch.resize(length * count);
  plugin->scratchOutputs.resize(static_cast<std::size_t>(count));
  for (int o = 0; o < count; ++o) plugin->scratchOutputs[o] = plugin->scratch.data() + length * o;
  ReadHostTime(*plugin);
  plugin->design->Process(inputs, plugin->scratchOutputs.data(), frames);
  for (int o = 0; o < count; ++o) {
    for (std::size_t f = 0; f < length; ++f) outputs[o][f] += plugin->scratchOutputs[o][f];
  }
}

void SetParameter(AEffect* effect, std::int32_t index, float value) {
  if (Plugin* plugin = Of(effect)) plugin->design->SetParameter(index, value);
}

float GetParameter(AEffect* effect, std::int32_t index) {
  Plugin* plugin = Of(effect);
  return plugin != nullptr ? plugin->design->GetParameter(index) : 0.0f;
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
  e.setParameter = SetParameter;
  e.getParameter = GetParameter;
  e.numPrograms = header.programs;
  e.numParams = header.automatedParameters;
  e.numInputs = plugin->design->InputCount();
  e.numOutputs = plugin->design->OutputCount();
  e.flags = effFlagsCanReplacing | (header.instrument != 0 ? effFlagsIsSynth : 0);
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
