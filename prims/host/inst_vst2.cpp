#include "prims/host/inst_vst2.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/audio_lock.h"
#include "core/component_registry.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/low_arena.h"
#include "platform/ui/wnd.h"
#include "prims/host/vst_parameter_record.h"
#include "prims/host/vst_parameters.h"

namespace {

constexpr const char* kOutOfRange = "Out of range";

// Connector rows: two grid units apart from y 3 (placeholders from y 1).
short ConnectorY(int index, int first) { return static_cast<short>(2 * index + first); }

float* NewBuffer() {
  return static_cast<float*>(kn::LowAllocZeroed(sizeof(float) * CInstVst2::kBufferFrames));
}

void FreeBuffers(std::vector<float*>& buffers) {
  for (float* b : buffers) kn::LowFree(b);
  buffers.clear();
}

// A text answered by the plug-in into a buffer of the published size.
CString AskText(CVSTPlugin& plugin, std::int32_t opcode, int index) {
  char text[kVstTextSize] = {};
  plugin.Dispatch(opcode, index, 0, text, 0.0f);
  text[kVstTextSize - 1] = '\0';
  return CString(text);
}

}  // namespace

CInstVst2::CInstVst2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y), m_pParamInfo(std::make_unique<VstParamInfo>()) {
  m_outgoing.reserve(kMaxOutgoingEvents);
  m_dlgEditor.m_pOwner = this;
  if (synth) {
    synth->AddVst(this);
    synth->AddSampleRateInst(this);
  }
}

CInstVst2::~CInstVst2() {
  StopDeliveryTimer();
  if (CSynth* synth = GetSynth()) {
    synth->RemoveVst(this);
    synth->RemoveSampleRateInst(this);
  }
  if (m_bEditorCreated && m_dlgEditor.GetSafeHwnd()) m_dlgEditor.DestroyWindow();
  CVSTPlugin* plugin = nullptr;
  {
    kn::AudioLock lock;
    plugin = std::exchange(m_pPlugin, nullptr);
  }
  delete plugin;
  FreeBuffers(m_ppInBuffers);
  FreeBuffers(m_ppOutBuffers);
  FreeChunk();
}

CString CInstVst2::GetName() { return "VST plugin"; }

CString CInstVst2::GetHelpText() {
  return "Hosts a VST plugin. Drag to a schematic then click to get a list of available plugins (plugin DLLs "
         "must be placed in a folder called VST inside your Kestrion install folder";
}

void CInstVst2::FreeChunk() {
  delete[] m_pChunk;
  m_pChunk = nullptr;
  m_nChunkSize = 0;
}

// ---------------------------------------------------------------------------
// Loading

bool CInstVst2::LoadPlugin(const CString& name) {
  m_sLoadError.Empty();
  if (m_pPlugin || m_bPluginMissing) return false;
  const CString path = kn::PluginFilePath(GetSettings()->m_sPluginsFolder, name);
  if (path.IsEmpty()) {
    m_sLoadError = "It is not a file name inside the plugins folder.";
    return false;
  }
  CSynth* synth = GetSynth();
  const double rate = synth ? synth->GetSampleRate() : 44100.0;
  auto plugin = std::make_unique<CVSTPlugin>(this, rate, kBufferFrames);
  if (plugin->Load(path) != CVSTPlugin::kLoaded) {
    m_sLoadError = plugin->m_sLoadError;
    return false;
  }
  // CVSTPlugin::Load bounds the channels so that, with a MIDI connector
  // beside them, every connector has its row and its index.
  static_assert(2 * CVSTPlugin::kMaxChannels + 3 <= 255, "output rows are bytes");

  if (m_pChunk && m_nChunkSize != 0) {
    // A plug-in with chunks gets its bytes back as they were stored. One
    // without them gets the parameter values of our form; a damaged one
    // sets nothing, and bytes without the tag (a design stored before the
    // form) go to effSetChunk as they always did.
    AEffect& effect = *plugin->m_pEffect;
    const kn::StoredVstParameters stored =
        kn::HasProgramChunks(effect) ? kn::StoredVstParameters{} : kn::DecodeVstParameters(m_pChunk, m_nChunkSize);
    if (stored.kind == kn::StoredVstParameters::kValues) {
      kn::ApplyVstParameters(effect, stored.values);
    } else if (stored.kind == kn::StoredVstParameters::kNotTagged) {
      plugin->Dispatch(effSetChunk, 0, m_nChunkSize, m_pChunk, 0.0f);
    }
  }
  FreeChunk();
  const bool midiIn = plugin->CanReceiveMidi() || plugin->m_bIsSynth;
  const bool midiOut = plugin->CanSendMidi();
  // The buffers start silent.
  std::vector<float*> inputs(static_cast<std::size_t>(plugin->m_nNumInputs));
  std::vector<float*> outputs(static_cast<std::size_t>(plugin->m_nNumOutputs));
  for (float*& b : inputs) b = NewBuffer();
  for (float*& b : outputs) b = NewBuffer();
  {
    // The audio thread sees the plug-in whole or not at all.
    kn::AudioLock lock;
    m_ppInBuffers = std::move(inputs);
    m_ppOutBuffers = std::move(outputs);
    m_nNumInputs = plugin->m_nNumInputs;
    m_nNumOutputs = plugin->m_nNumOutputs;
    m_nRingPos = 0;
    AddConnectors(midiIn, midiOut);
    m_pPlugin = plugin.release();
  }
  OpenEditor();
  if (synth) synth->InvalidateInst(nullptr, false, 0, 0, 0, 0, false);
  m_sCode = BuildCodeText();
  Recompile();
  m_sPluginName = name;
  StartDeliveryTimer();
  return true;
}

void CInstVst2::AddConnectors(bool midiIn, bool midiOut) {
  constexpr BYTE kOutputX = 14;
  auto addInput = [this](int kind) {
    auto* in = new CInstInput(this, 0, ConnectorY(GetInputCount(), 3));
    in->SetType(kind);
    in->m_inIndex = static_cast<BYTE>(GetInputCount());
    m_inputs.Add(in);
  };
  auto addOutput = [this](int kind) {
    auto* out = new CInstOutput(this, kOutputX, static_cast<BYTE>(ConnectorY(GetOutputCount(), 3)));
    out->SetType(kind);
    out->m_outIndex = static_cast<BYTE>(GetOutputCount());
    m_outputs.Add(out);
  };
  if (midiIn) addInput(kKindMidi);
  for (int i = 0; i < m_nNumInputs; ++i) addInput(kKindMono);
  if (midiOut) {
    m_nMidiOutIndex = GetOutputCount();
    addOutput(kKindMidi);
  }
  for (int j = 0; j < m_nNumOutputs; ++j) addOutput(kKindMono);
}

void CInstVst2::AddPlaceholders(int inputs, int outputs) {
  constexpr BYTE kOutputX = 8;
  for (int i = 0; i < inputs; ++i) {
    auto* in = new CInstInput(this, 0, ConnectorY(i, 1));
    in->SetType(kKindTemplate);
    in->m_inIndex = static_cast<BYTE>(GetInputCount());
    m_inputs.Add(in);
  }
  for (int j = 0; j < outputs; ++j) {
    auto* out = new CInstOutput(this, kOutputX, static_cast<BYTE>(ConnectorY(j, 1)));
    out->SetType(kKindTemplate);
    out->m_outIndex = static_cast<BYTE>(GetOutputCount());
    m_outputs.Add(out);
  }
}

CString CInstVst2::BuildCodeText() const {
  const int ring = static_cast<int>(kn::Addr32(&m_nRingPos));
  const int m = GetInputCount() > 0 && InputAt(0)->GetType() == kKindMidi ? 1 : 0;
  const int n = GetOutputCount() > 0 && OutputAt(0)->GetType() == kKindMidi ? 1 : 0;
  CString s;
  s += FormatString("mov eax,%d;\r\n", ring);
  s += "mov eax,[eax];\r\n";
  s += FormatString("and eax,%d;\r\n", kBufferFrames - 1);
  s += "shl eax,2;\r\n";
  // eax steps from buffer to buffer: each add moves it by the distance
  // from the previous buffer (32-bit arithmetic; the sum is the address).
  std::uint32_t at = 0;
  auto stepTo = [&](const float* buffer) {
    const std::uint32_t address = kn::Addr32(buffer);
    s += FormatString("add eax,%d;\r\n", static_cast<int>(address - at));
    at = address;
  };
  for (int i = 0; i < static_cast<int>(m_ppInBuffers.size()); ++i) {
    stepTo(m_ppInBuffers[static_cast<std::size_t>(i)]);
    s += FormatString("fld in%d[0];\r\n", i + m);
    s += "fstp [eax];\r\n";
  }
  for (int j = 0; j < static_cast<int>(m_ppOutBuffers.size()); ++j) {
    stepTo(m_ppOutBuffers[static_cast<std::size_t>(j)]);
    s += "fld [eax];\r\n";
    s += FormatString("fstp out%d[0];\r\n", j + n);
  }
  s += FormatString("mov eax,%d;\r\n", ring);
  s += "inc [eax];\r\n";
  return s;
}

// ---------------------------------------------------------------------------
// Stored data

void CInstVst2::SaveData(CArchive& ar) {
  const BYTE* chunk = nullptr;
  DWORD size = 0;
  std::vector<std::uint8_t> parameters;
  if (m_pPlugin && !kn::HasProgramChunks(*m_pPlugin->m_pEffect)) {
    // A plug-in without chunks keeps its state in its parameters: their
    // values go in the chunk's place, in our tagged form (none for a
    // plug-in without parameters).
    const std::vector<float> values = kn::ReadVstParameters(*m_pPlugin->m_pEffect);
    if (!values.empty()) {
      parameters = kn::EncodeVstParameters(values);
      chunk = parameters.data();
      size = static_cast<DWORD>(parameters.size());
    }
  } else if (m_pPlugin) {
    void* data = nullptr;
    const std::intptr_t length = m_pPlugin->Dispatch(effGetChunk, 0, 0, &data, 0.0f);
    if (length > 0 && data != nullptr && static_cast<std::uintmax_t>(length) <= 0xFFFFFFFFu) {
      chunk = static_cast<const BYTE*>(data);
      size = static_cast<DWORD>(length);
    }
  } else {
    // A missing (or never loaded) plug-in keeps the chunk it was restored
    // with, so a save loses nothing.
    chunk = m_pChunk;
    size = m_pChunk ? m_nChunkSize : 0;
  }
  ar << size;
  if (size != 0) ar.Write(chunk, size);
  ar << m_sPluginName;
  const bool restoredCounts = m_bPluginMissing != 0;
  ar << static_cast<BYTE>(restoredCounts ? m_nStoredInputs : GetInputCount() & 0xFF);
  ar << static_cast<BYTE>(restoredCounts ? m_nStoredOutputs : GetOutputCount() & 0xFF);
}

void CInstVst2::LoadData(CArchive& ar, short /*version*/) {
  DWORD size = 0;
  ar >> size;
  if (size > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
  FreeChunk();
  if (size != 0) {
    // A zero byte past the chunk (not counted): plug-ins that store their
    // chunk as text (amsynth's) read it back as a C string.
    m_pChunk = new BYTE[std::size_t{size} + 1];
    m_pChunk[size] = 0;
    m_nChunkSize = size;
    ar.ReadExact(m_pChunk, size);
  }
  ar >> m_sPluginName;
  ar >> m_nStoredInputs >> m_nStoredOutputs;
  // An empty component stays empty.
  if (m_sPluginName.IsEmpty() || m_pPlugin || m_bPluginMissing) return;
  if (LoadPlugin(m_sPluginName)) {
    if (m_bEditorCreated && m_dlgEditor.GetSafeHwnd()) m_dlgEditor.ShowWindow(SW_HIDE);
    return;
  }
  m_sCaption = m_sPluginName;
  m_bPluginMissing = 1;
  AddPlaceholders(m_nStoredInputs, m_nStoredOutputs);
}

// ---------------------------------------------------------------------------
// Processing

void CInstVst2::ProcessAudio(int frames) {
  CVSTPlugin* plugin = m_pPlugin;
  if (plugin == nullptr) return;
  FlushMidiEvents();
  if (m_ppOutBuffers.empty()) return;
  // The engine never hands more than the buffers hold; a plug-in is never
  // asked to go beyond them.
  frames = std::clamp(frames, 0, kBufferFrames);
  AEffect* effect = plugin->m_pEffect;
  float** inputs = m_ppInBuffers.empty() ? nullptr : m_ppInBuffers.data();
  float** outputs = m_ppOutBuffers.data();
  if (frames > 0) {
    if ((effect->flags & effFlagsCanReplacing) != 0 && effect->processReplacing) {
      effect->processReplacing(effect, inputs, outputs, frames);
    } else if (effect->process) {
      // The accumulating form adds into its outputs.
      for (float* b : m_ppOutBuffers) std::fill_n(b, frames, 0.0f);
      effect->process(effect, inputs, outputs, frames);
    }
  }
  plugin->m_timeInfo.samplePos += frames;
  m_nRingPos = 0;
}

void CInstVst2::L2R_MidiEvent(int /*id*/, MidiMessage* msg, int /*k*/) {
  if (msg == nullptr || msg->sysExData != nullptr) return;
  int status = msg->status & 0xFF;
  if (status < 0x80) return;
  // A channel message carries its channel (1 to 16) in the status byte.
  if (status < 0xF0) status |= (std::clamp<int>(msg->channel, 1, 16) - 1) & 0x0F;
  QueueMidiEvent(status, msg->data1 & 0xFF, msg->data2 & 0xFF);
}

void CInstVst2::QueueMidiEvent(int status, int data1, int data2) {
  std::lock_guard hold(m_queueLock);
  const int queued = m_nQueuedEvents.load(std::memory_order_relaxed);
  if (queued >= kMaxQueuedEvents) return;
  VstMidiEvent& e = m_midiEvents[queued];
  e = {};
  e.type = kVstMidiType;
  e.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
  e.midiData[0] = static_cast<char>(status);
  e.midiData[1] = static_cast<char>(data1);
  e.midiData[2] = static_cast<char>(data2);
  m_nQueuedEvents.store(queued + 1, std::memory_order_relaxed);
}

int CInstVst2::QueuedEvents() {
  std::lock_guard hold(m_queueLock);
  return m_nQueuedEvents.load(std::memory_order_relaxed);
}

void CInstVst2::FlushMidiEvents() {
  // A block with nothing queued takes no lock. An event queued meanwhile
  // waits for the next block, as one queued just after the lock would.
  if (m_nQueuedEvents.load(std::memory_order_relaxed) == 0) return;
  int count = 0;
  {
    std::lock_guard hold(m_queueLock);
    count = m_nQueuedEvents.load(std::memory_order_relaxed);
    std::copy_n(m_midiEvents, count, m_handedEvents);
    m_nQueuedEvents.store(0, std::memory_order_relaxed);
  }
  if (count == 0 || m_pPlugin == nullptr) return;
  m_events.numEvents = count;
  m_events.reserved = 0;
  for (int i = 0; i < count; ++i) m_events.events[i] = reinterpret_cast<VstEvent*>(&m_handedEvents[i]);
  m_pPlugin->Dispatch(effProcessEvents, 0, 0, m_events.Get(), 0.0f);
}

// ---------------------------------------------------------------------------
// What the plug-in raises

void CInstVst2::PluginUpdateDisplay() { m_nPendingUpdates.fetch_add(1); }

void CInstVst2::PluginMidiOut(int status, int channel, int data1, int data2) {
  std::lock_guard hold(m_outgoingLock);
  // The room was reserved: the audio thread never allocates here.
  if (m_outgoing.size() < static_cast<std::size_t>(kMaxOutgoingEvents)) {
    m_outgoing.push_back({status, channel, data1, data2});
  }
}

void CInstVst2::DeliverPluginEvents() {
  OutgoingMidi midi[kMaxOutgoingEvents];
  std::size_t count = 0;
  {
    std::lock_guard hold(m_outgoingLock);
    count = m_outgoing.size();
    std::copy(m_outgoing.begin(), m_outgoing.end(), midi);
    m_outgoing.clear();
  }
  for (std::size_t i = 0; i < count; ++i) ReceiveMidiFromPlugin(midi[i].status, midi[i].channel, midi[i].data1, midi[i].data2);
  for (int updates = m_nPendingUpdates.exchange(0); updates > 0; --updates) UpdateDisplay();
  IdleTick();
}

void CInstVst2::ReceiveMidiFromPlugin(int status, int channel, int data1, int data2) {
  CInstOutput* out = OutputAt(m_nMidiOutIndex);
  if (m_nMidiOutIndex < 0 || out == nullptr) return;
  MidiMessage message(static_cast<std::int16_t>(status), static_cast<std::int16_t>(channel + 1),
                      static_cast<std::int16_t>(data1), static_cast<std::int16_t>(data2), nullptr, 0,
                      MidiMessage::kEngineTag);
  out->L2R_MidiEvent(NewEventId(), &message, m_nMidiOutIndex);
}

void CInstVst2::UpdateDisplay() {
  ++m_nUpdateCount;
  if (m_bEditorCreated && m_dlgEditor.GetSafeHwnd()) m_dlgEditor.UpdateWindow();
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(NewEventId(), 0);
}

void CInstVst2::IdleTick() {
  if (m_pPlugin) m_pPlugin->Dispatch(effEditIdle, 0, 0, nullptr, 0.0f);
}

void CInstVst2::StartDeliveryTimer() {
  if (m_nDeliveryTimer != 0 || !kn::WindowsAvailable()) return;
  m_nDeliveryTimer = SetTimer(nullptr, 0, kDeliveryMs, [this](UINT_PTR) { DeliverPluginEvents(); });
}

void CInstVst2::StopDeliveryTimer() {
  if (m_nDeliveryTimer != 0) KillTimer(nullptr, std::exchange(m_nDeliveryTimer, 0));
}

void CInstVst2::SampleRateChanged() {
  // Called on the user-interface thread under the audio lock.
  if (m_pPlugin && GetSynth()) m_pPlugin->SetSampleRate(GetSynth()->GetSampleRate());
}

// ---------------------------------------------------------------------------
// Requests

int CInstVst2::R2L_GetInt(int /*id*/, int /*k*/) { return m_nUpdateCount; }

bool CInstVst2::R2L_GetVstCanDo(int /*id*/, CString query, int /*k*/) {
  return m_pPlugin != nullptr && m_pPlugin->CanDo(query.GetString());
}

void* CInstVst2::R2L_GetVstParamInfo(int /*id*/, int parameter, int /*k*/) {
  if (m_pPlugin == nullptr) return nullptr;
  AEffect* effect = m_pPlugin->m_pEffect;
  VstParamInfo& info = *m_pParamInfo;
  if (parameter >= 0 && parameter < effect->numParams) {
    info.m_sName = AskText(*m_pPlugin, effGetParamName, parameter);
    info.m_sDisplay = AskText(*m_pPlugin, effGetParamDisplay, parameter);
    info.m_sLabel = AskText(*m_pPlugin, effGetParamLabel, parameter);
    info.m_fValue = effect->getParameter ? effect->getParameter(effect, parameter) : 0.0f;
  } else {
    info.m_sName = info.m_sDisplay = info.m_sLabel = kOutOfRange;
    info.m_fValue = 0.0f;
  }
  return &info;
}

void CInstVst2::R2L_WalkStream(int id, CObArray* list, int /*k*/) {
  if (id == m_nWalkId) return;
  m_nWalkId = id;
  for (int i = 0; i < GetInputCount(); ++i) {
    CInstInput* in = InputAt(i);
    if (in->GetType() != kKindMidi) in->R2L_WalkStream(id, list, 0);
  }
  if (list) list->Add(this);
}

// ---------------------------------------------------------------------------
// Registration

namespace kn {

void RegisterVstClasses() {
  RegisterVstDialogTemplates();
  RegisterComponentClass(CInstVst2::kType, &CreateComponentOf<CInstVst2>);
  RegisterVstParameterClasses();
}

}  // namespace kn
