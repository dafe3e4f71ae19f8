/*
 * Loads a VST 2 shared object, drives its effect through the dispatcher and answers what the
 * plug-in asks of its host. Load stores the effect record and writes the CVSTPlugin into its user
 * field; VstHostCallback gets back from the record to the instance through that field, and Unload
 * clears it. The transport in m_timeInfo is shared both ways: SetSampleRate changes it and the
 * plug-in receives its address. MIDI and display updates go on to the VstPluginOwner, when there
 * is one.
 */
#include "prims/host/vst_plugin.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <cerrno>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/app_paths.h"
#include "platform/codepage.h"
#include "platform/regular_file.h"

namespace kn {

CString PluginFilePath(const CString& folder, const CString& name) {
  if (folder.IsEmpty() || !IsPlainFileName(name)) return CString();
  // Trailing slashes are cut and one is put back, so "/plug//" and "/plug" both give "/plug/name".
  // The cut stops at one character, so the root folder "/" keeps its slash and gets no second one.
  CString path = folder;
  while (path.GetLength() > 1 && path[path.GetLength() - 1] == '/') path = path.Left(path.GetLength() - 1);
  if (path[path.GetLength() - 1] != '/') path += "/";
  return path + name;
}

}  // namespace kn

namespace {

// The published host answers that do not depend on the plug-in.
constexpr std::intptr_t kHostVersion = 7;
constexpr std::intptr_t kHostCurrentId = 0x616F6678;
constexpr std::intptr_t kHostTempoAt = 960000;
constexpr std::intptr_t kHostParameterQuantization = 1001;
constexpr std::intptr_t kHostVendorVersion = 90;
constexpr const char* kHostName = "Kestrion";

// Null when the callback brings no effect record or one whose user field is null, as it is once
// Unload has begun; the callers must test for it.
CVSTPlugin* OwnerOf(AEffect* effect) { return effect ? static_cast<CVSTPlugin*>(effect->user) : nullptr; }

}  // namespace

CVSTPlugin::CVSTPlugin(kn::VstPluginOwner* owner, double sampleRate, int maxBlockFrames)
    : m_pOwner(owner), m_nMaxBlockFrames(maxBlockFrames) {
  // Zeroed first, so that the fields not set below read as 0 when the plug-in looks at the record.
  m_timeInfo = {};
  m_timeInfo.sampleRate = sampleRate;
  m_timeInfo.tempo = 120.0;
  m_timeInfo.timeSigNumerator = 4;
  m_timeInfo.timeSigDenominator = 4;
  m_timeInfo.smpteFrameRate = 1;
  m_timeInfo.flags = kVstTempoValid | kVstTimeSigValid;  // the fields filled here
}

// Unload calls the virtual Dispatch, which resolves to this class's version here: a derived part
// is already destroyed.
CVSTPlugin::~CVSTPlugin() { Unload(); }

int CVSTPlugin::Load(const CString& path) {
  // A second load is refused before anything is touched, so the plug-in already loaded keeps
  // running.
  if (m_hModule != nullptr) {
    m_sLoadError = "A plugin is loaded already.";
    return kNoLibrary;
  }
  m_sLoadError.Empty();
  // Names are Windows-1252 inside the program and UTF-8 on the disk. Only
  // a regular file: the loader would wait for ever on a pipe.
  const std::string file = kn::Cp1252ToUtf8(path.GetString());
  if (!kn::IsRegularFile(file.c_str())) {
    struct stat st;
    m_sLoadError = FormatString("It cannot be loaded as a shared library (%s).",
                                stat(file.c_str(), &st) != 0 ? std::strerror(errno) : "not a regular file");
    return kNoLibrary;
  }
  // Never unmapped again (RTLD_NODELETE), so neither are the libraries it uses.
  m_hModule = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (m_hModule == nullptr) {
    // dlerror hands out its message once, so it is kept in a variable to be both tested and used.
    const char* why = dlerror();
    m_sLoadError = FormatString("It cannot be loaded as a shared library (%s).",
                                why ? kn::Utf8ToCp1252(why).c_str() : "no reason given");
    return kNoLibrary;
  }
  // The classic entry first, then the one newer plug-ins export.
  auto entry = reinterpret_cast<VstPluginEntryProc>(dlsym(m_hModule, kVstEntryName));
  if (entry == nullptr) entry = reinterpret_cast<VstPluginEntryProc>(dlsym(m_hModule, kVstEntryNameAlt));
  if (entry == nullptr) {
    // The handle is cleared as it is closed; left set, it would make the next Load answer that a
    // plug-in is loaded already.
    dlclose(std::exchange(m_hModule, nullptr));
    m_sLoadError = FormatString(
        "It is a shared library but not a VST 2 plugin: it has no entry point \"%s\" or \"%s\".", kVstEntryName,
        kVstEntryNameAlt);
    return kNoEntry;
  }
  // The plug-in may call VstHostCallback from inside its entry, before the user field names this
  // instance, so the callback has to answer without an owner too.
  AEffect* effect = entry(&VstHostCallback);
  // Dispatch calls the dispatcher without testing it, so a null one has to be refused here.
  if (effect == nullptr || effect->magic != kEffectMagic || effect->dispatcher == nullptr) {
    dlclose(std::exchange(m_hModule, nullptr));
    m_sLoadError = "Its entry point answered no VST 2 effect.";
    return kNoEffect;
  }
  m_pEffect = effect;
  // Set before effOpen, so that callbacks made while the effect opens already find this instance.
  // m_pEffect has to be set by then as well, since Dispatch answers 0 without it.
  effect->user = this;
  Dispatch(effOpen, 0, 0, nullptr, 0.0f);
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(m_timeInfo.sampleRate));
  Dispatch(effSetBlockSize, 0, 11025, nullptr, 0.0f);
  Dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
  Dispatch(effSetBlockSize, 0, m_nMaxBlockFrames, nullptr, 0.0f);
  Dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
  char name[kVstTextSize] = {};
  Dispatch(effGetEffectName, 0, 0, name, 0.0f);
  // A plug-in that fills the whole buffer would otherwise leave the name without an end.
  name[kVstTextSize - 1] = '\0';
  m_sEffectName = name;
  m_bIsSynth = (effect->flags & effFlagsIsSynth) != 0 ? 1 : 0;
  m_nNumInputs = std::max(effect->numInputs, 0);
  m_nNumOutputs = std::max(effect->numOutputs, 0);
  // Set before the channel check, because Unload suspends and closes the effect only when this
  // flag is set.
  m_bLoaded = 1;
  // Every channel gets a buffer and a connector: a count beyond what the
  // connectors can hold is refused, and the effect closed again.
  if (m_nNumInputs > kMaxChannels || m_nNumOutputs > kMaxChannels) {
    // The sentence is built before Unload, which sets both counts to 0.
    const CString why =
        FormatString("It claims %d audio inputs and %d audio outputs; at most %d of each can be connected.",
                     m_nNumInputs, m_nNumOutputs, kMaxChannels);
    Unload();
    m_sLoadError = why;
    return kTooManyChannels;
  }
  return kLoaded;
}

void CVSTPlugin::Unload() {
  if (m_bLoaded) {
    m_bLoaded = 0;
    // Cleared before the last two requests, so that whatever the plug-in calls back while it is
    // suspended and closed no longer reaches the owner. Dispatch still works here, as it depends
    // on m_pEffect and not on m_bLoaded.
    m_pEffect->user = nullptr;
    Dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
    Dispatch(effClose, 0, 0, nullptr, 0.0f);
  }
  m_pEffect = nullptr;
  m_nNumInputs = m_nNumOutputs = 0;
  // The library stays mapped (loaded with RTLD_NODELETE); this only drops
  // the reference.
  if (m_hModule) dlclose(std::exchange(m_hModule, nullptr));
}

std::intptr_t CVSTPlugin::Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                   float opt) {
  return m_pEffect ? m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt) : 0;
}

bool CVSTPlugin::CanDo(const char* text) {
  // The plug-in gets a buffer of its own, as long as the published texts need.
  char query[kVstTextSize] = {};
  // Copies at most one byte less than the buffer, so the zero at its end survives; a longer text
  // is cut and a null one is asked as an empty text.
  std::strncpy(query, text ? text : "", sizeof query - 1);
  return Dispatch(effCanDo, 0, 0, query, 0.0f) > 0;
}

void CVSTPlugin::SetSampleRate(double rate) {
  // Kept even when nothing is loaded, because Load announces the rate from here. It is stored
  // before the plug-in is told, so a callback made meanwhile already answers the new rate.
  m_timeInfo.sampleRate = rate;
  if (!m_bLoaded) return;
  Dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  Dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
}

void CVSTPlugin::ReceiveEvents(const VstEvents* events) {
  if (events == nullptr || m_pOwner == nullptr) return;
  for (int i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = events->events[i];
    if (event == nullptr || event->type != kVstMidiType) continue;
    // The cast holds only after the type test above, which passes over events of other kinds.
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    const auto status = static_cast<unsigned char>(midi->midiData[0]);
    // The bytes 0x93, 0x3C, 0x64 arrive as status 0x90, channel 3, data 60 and 100.
    m_pOwner->PluginMidiOut(status & 0xF0, status & 0x0F, midi->midiData[1] & 0x7F, midi->midiData[2] & 0x7F);
  }
}

std::intptr_t VstHostCallback(AEffect* effect, std::int32_t opcode, std::int32_t /*index*/,
                              std::intptr_t /*value*/, void* ptr, float /*opt*/) {
  CVSTPlugin* owner = OwnerOf(effect);
  switch (opcode) {
    case audioMasterVersion:
      return kHostVersion;
    case audioMasterCurrentId:
      return kHostCurrentId;
    case audioMasterGetTime:
      // The address of the live record, not a copy: the plug-in sees later changes, and the
      // address is good only as long as this instance.
      return owner ? reinterpret_cast<std::intptr_t>(&owner->m_timeInfo) : 0;
    case audioMasterProcessEvents:
      if (owner) owner->ReceiveEvents(static_cast<const VstEvents*>(ptr));
      return 1;
    case audioMasterTempoAt:
      return kHostTempoAt;
    case audioMasterGetParameterQuantization:
      return kHostParameterQuantization;
    case audioMasterNeedIdle:
      return 1;
    // Both may come while the plug-in processes: answered at once, never
    // with a box.
    case audioMasterGetSampleRate:
      return owner ? static_cast<std::intptr_t>(owner->m_timeInfo.sampleRate) : 44100;
    case audioMasterGetBlockSize:
      return owner ? owner->m_nMaxBlockFrames : 0;
    case audioMasterWillReplaceOrAccumulate:
      return 0;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
      // The count includes the closing zero, so nine bytes are written for the eight letters.
      if (ptr) std::memcpy(ptr, kHostName, std::strlen(kHostName) + 1);
      return 0;
    case audioMasterGetVendorVersion:
      return kHostVendorVersion;
    case audioMasterCanDo: {
      const char* text = static_cast<const char*>(ptr);
      // The condition covers the whole "text && (...)" part, so a null text is answered -1 like an
      // unknown one.
      return text && (std::strcmp(text, "sendVstEvents") == 0 || std::strcmp(text, "sendVstMidiEvent") == 0) ? 1
                                                                                                            : -1;
    }
    case audioMasterGetLanguage:
      return kVstLangEnglish;
    case audioMasterUpdateDisplay:
      if (owner == nullptr || owner->m_pOwner == nullptr) return 0;
      owner->m_pOwner->PluginUpdateDisplay();
      return 1;
    // audioMasterAutomate, Idle, PinConnected, WantMidi, VendorSpecific and
    // everything else.
    default:
      return 0;
  }
}
