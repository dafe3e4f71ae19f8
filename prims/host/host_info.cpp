/*
 * Supplies transport, tempo, sample rate, sample position, editor state and latency components in
 * two styles. Stream forms write a short x87 program whose text contains the address of the value,
 * so the audio thread reads it without calling into the component. Event forms look the value up
 * when asked and send triggers where a change has to be announced. EngineRecords pairs an engine
 * with its own transport record, while lists kept by the engine say which components to call when
 * the rate or the sound process changes. A record must be set before the engine's stream
 * components are constructed, because they take its address then.
 */
#include "prims/host/host_info.h"

#include <new>
#include <vector>

#include "core/audio_lock.h"
#include "core/design_lock.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "modules/module_stream.h"
#include "prims/host/input_values.h"
#include "platform/low_arena.h"
#include "stream/code_address.h"

using namespace kn::hostio;

namespace kn {

// The zeroed low memory is raw room; placement new gives the fields their initial values, such as
// tempo 120 and 4/4. The record is not freed, so an address written into code stays valid, and the
// function-local static makes two threads that arrive first together share one record.
HostTimeInfo& HostTime() {
  static HostTimeInfo* const record = new (LowAllocZeroed(sizeof(HostTimeInfo))) HostTimeInfo;
  return *record;
}

namespace {

// Neither pointer is owned: the entry only links an engine to the record its caller keeps.
struct EngineRecord {
  const CSynth* synth;
  HostTimeInfo* record;
};

// The engines with a record of their own; under the design lock.
std::vector<EngineRecord>& EngineRecords() {
  static std::vector<EngineRecord> records;
  return records;
}

}  // namespace

HostTimeInfo& HostTimeOf(const CSynth* synth) {
  // The lock covers the search, not the use of the returned reference; the record itself must
  // outlive its readers.
  const DesignLock lock;
  for (const EngineRecord& e : EngineRecords()) {
    if (e.synth == synth) return *e.record;
  }
  return HostTime();
}

void SetEngineHostTime(const CSynth* synth, HostTimeInfo* record) {
  const DesignLock lock;
  std::vector<EngineRecord>& records = EngineRecords();
  // The old entry goes first, so an engine has at most one: setting r1 and then r2 leaves r2. With
  // a null record this is the whole job, and it keeps a later engine created at the same address
  // from finding the old record.
  std::erase_if(records, [synth](const EngineRecord& e) { return e.synth == synth; });
  if (record != nullptr) records.push_back({synth, record});
}

}  // namespace kn

namespace {

bool HostMode() { return g_nHostMode != 0; }

// The four stores of the value on the x87 stack into the lanes of output n.
CString StoreLanes(int output) {
  // Three fst keep the value on the x87 stack and the closing fstp pops it. Without that pop each
  // run would leave a value behind, and the stack has just eight places.
  return FormatString("fst out%d[0];\r\nfst out%d[1];\r\nfst out%d[2];\r\nfstp out%d[3];\r\n", output, output,
                      output, output);
}

// The address becomes a decimal number in the code text, so the object must stay where it is as
// long as code built from this text can run.
CString LoadAddress(const void* p) { return FormatString("mov eax,%d;\r\n", kn::CodeAddress(p)); }

// Puts a component on the engine's list of sample-rate listeners once and
// tells it the present rate; and takes it off.
void ListenToSampleRate(CInst* inst) {
  CSynth* synth = inst->GetSynth();
  if (synth == nullptr) return;
  synth->RemoveSampleRateInst(inst);  // listed once
  synth->AddSampleRateInst(inst);
  // Called after listing, so the component catches up with the present rate now instead of waiting
  // for the next change.
  inst->SampleRateChanged();
}

void StopListeningToSampleRate(CInst* inst) {
  if (CSynth* synth = inst->GetSynth()) synth->RemoveSampleRateInst(inst);
}

// Where "Sample Position" reads while no sound process runs: stays 0.0.
const float s_fNoPosition = 0.0f;

}  // namespace

// --- Stream forms ---------------------------------------------------------------------

CInstHostValueStream::CInstHostValueStream(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                           Field first, Field second)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // Without an engine no code is built.
  if (synth == nullptr) return;
  const Field fields[] = {first, second};
  // Stops at the first null field, so a component with one field writes output 0 alone; Time
  // Signature passes two and gets numerator on output 0 and denominator on output 1.
  for (int output = 0; output < 2 && fields[output] != nullptr; ++output) {
    // The record is looked up once, here, and its field's address is fixed in the text. Event
    // forms repeat the lookup at each request instead.
    m_sCode += LoadAddress(&(kn::HostTimeOf(synth).*fields[output])) + "fld [eax];\r\n" + StoreLanes(output);
  }
  // Compiled once, after the pieces for both outputs have been joined.
  Recompile();
}

CInstPPQPos::CInstPPQPos(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstHostValueStream(synth, parent, symbol, x, y, &kn::HostTimeInfo::m_fPpqPosition) {}

CString CInstPPQPos::GetHelpText() {
  if (HostMode()) return "Outputs the current song's quarter position. This is a floating point value";
  return "Outputs the current song's quarter position when your VST is used within a host. This is a floating "
         "point value, for more details see the VST sdk documentation";
}

CInstBarStartPos::CInstBarStartPos(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstHostValueStream(synth, parent, symbol, x, y, &kn::HostTimeInfo::m_fBarStartPosition) {}

CString CInstBarStartPos::GetHelpText() {
  return "Outputs the current song's bar start position (in 1 pulse (unit) per quarter) when your VST is used "
         "within a host. For more details see the VST sdk documentation";
}

namespace {

// Shared by the stream and event forms of Time Signature, so their help stays the same.
CString TimeSignatureHelp() {
  if (HostMode()) {
    return "Outputs the time signature used by Tavrin Studio.\nThis is represented by a numerator and "
           "denominator (for example, numerator=1 & denominator=4 for time signature of 1/4 )";
  }
  return "Outputs the current song's time signature when your VST is used within a host. This is represented by "
         "a numerator and denominator (for example, numerator=1 & denominator=4 for time signature of 1/4 ). For "
         "more details see the VST sdk documentation";
}

CString TempoHelp() {
  if (HostMode()) return "Outputs the tempo used by Tavrin Studio";
  return "Outputs the current song's tempo when your VST is used within a host";
}

// The host-mode text comes from the caller because the stream form speaks of 1.0 and 0.0, the
// event form of True and False.
CString PlayingHelp(const char* hostModeText) {
  if (HostMode()) return hostModeText;
  return "When your VST is used within a host this component will output 1.0 when the host is playing and 0.0 "
         "otherwise";
}

}  // namespace

CInstTimeSignature::CInstTimeSignature(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstHostValueStream(synth, parent, symbol, x, y, &kn::HostTimeInfo::m_fTimeSigNumerator,
                           &kn::HostTimeInfo::m_fTimeSigDenominator) {}

CString CInstTimeSignature::GetHelpText() { return TimeSignatureHelp(); }

CInstTempo::CInstTempo(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstHostValueStream(synth, parent, symbol, x, y, &kn::HostTimeInfo::m_fTempo) {}

CString CInstTempo::GetHelpText() { return TempoHelp(); }

CInstIsPlaying::CInstIsPlaying(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstHostValueStream(synth, parent, symbol, x, y, &kn::HostTimeInfo::m_fPlaying) {}

CString CInstIsPlaying::GetHelpText() {
  return PlayingHelp("This component will output 1.0 when Tavrin Studio is playing and 0.0 otherwise");
}

// --- Sample Position ----------------------------------------------------------------------

CInstSamplePos::CInstSamplePos(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // Gives the reference a valid target first, so it can be read even if the constructor stops at
  // the missing engine.
  PointAt(&s_fNoPosition);
  if (synth == nullptr) return;
  synth->AddSamplePosInst(this);
  RegisterWithParent();
  // A sound process may already be running, so its position is picked up now rather than at the
  // engine's next call.
  StreamCompiled();
  // Two loads lead to the position: first the address of m_pPosition, then the address stored in
  // it. m_fStart is also read from memory on each run, so changing either needs no new code. With
  // position 1000 and start 400, fsub leaves 600 for the four lanes.
  m_sCode = LoadAddress(&m_pPosition) + "mov eax,[eax];\r\nfld [eax];\r\n" + LoadAddress(&m_fStart) +
            "fld [eax];\r\nfsub;\r\n" + StoreLanes(0);
  Recompile();
}

CInstSamplePos::~CInstSamplePos() {
  // Off the engine's list before the object goes, or the engine could call StreamCompiled on a
  // destroyed component.
  if (CSynth* synth = GetSynth()) synth->RemoveSamplePosInst(this);
  UnregisterFromParent();
}

CString CInstSamplePos::GetHelpText() {
  if (HostMode()) return "Outputs the song's current sample position";
  return "Outputs the current song's current sample position when your VST is used within a host";
}

const float* CInstSamplePos::Position() const { return kn::FromAddr32<const float>(m_pPosition); }

void CInstSamplePos::PointAt(const float* position) {
  // The audio thread's code follows this reference, so it is swapped under the audio lock.
  kn::AudioLock lock;
  m_pPosition = kn::Addr32(position);
}

void CInstSamplePos::StreamCompiled() {
  CSynth* synth = GetSynth();
  CSoundProcess* process = synth ? synth->GetActiveSoundProcess() : nullptr;
  // With no process, or one without data yet, the reference falls back to the constant 0.0 rather
  // than a null address, which the code would read from.
  if (process == nullptr || process->m_pData == nullptr) {
    PointAt(&s_fNoPosition);
    return;
  }
  // This points into the process's own data block, so it is good only as long as that block; the
  // engine's next call replaces it.
  PointAt(reinterpret_cast<const float*>(process->m_pData + CSoundProcess::kSamplePosition));
}

void CInstSamplePos::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->RemoveSamplePosInst(this);
  // Once off the list the component hears of no further process change, so it must not keep
  // pointing into data that may be freed.
  PointAt(&s_fNoPosition);
}

void CInstSamplePos::RegisterWithSynth() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  synth->RemoveSamplePosInst(this);  // listed once
  synth->AddSamplePosInst(this);
  // The process may have changed while the component was off the list.
  StreamCompiled();
}

// From here until Activate the position is read as the constant 0.0.
void CInstSamplePos::Deactivate() {
  CInstDynBase2::Deactivate();
  UnregisterFromSynth();
}

void CInstSamplePos::Activate() {
  CInstDynBase2::Activate();
  RegisterWithSynth();
}

// --- Event forms --------------------------------------------------------------------------

std::atomic<float> CInstSampleRate::s_fSampleRate{0.0f};

CInstSampleRate::CInstSampleRate(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  // This reaches SampleRateChanged through ListenToSampleRate, so with an engine the rate is
  // stored and a trigger sent during construction.
  RegisterWithSynth();
  RegisterWithParent();
}

CInstSampleRate::~CInstSampleRate() {
  // The class is named because a destructor's call does not reach overrides of derived classes;
  // the qualified form shows which version runs.
  CInstSampleRate::UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstSampleRate::SampleRateChanged() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  // Stored before the trigger, since a receiver may ask for the value while the trigger is being
  // delivered.
  s_fSampleRate = static_cast<float>(synth->GetSampleRate());
  TriggerNew(this, 0);
}

void CInstSampleRate::RegisterWithSynth() { ListenToSampleRate(this); }

void CInstSampleRate::UnregisterFromSynth() { StopListeningToSampleRate(this); }

CString CInstSampleRate::GetHelpText() {
  if (HostMode()) return "Outputs the current sample rate in use in Tavrin Studio";
  return "Outputs the current sample rate within Kestrion or a host";
}

CString CInstOfflineMode::GetHelpText() {
  return "When used inside an exported VST this component will determine whether the host is in offline mode or "
         "not";
}

CString CInstTempoFloat::GetHelpText() { return TempoHelp(); }

CString CInstIsPlayingBool::GetHelpText() {
  return PlayingHelp("This component will output True when Tavrin Studio is playing and False otherwise");
}

float CInstTimeSignatureFloat::R2L_GetFloat(int, int k) {
  kn::HostTimeInfo& record = kn::HostTimeOf(GetSynth());
  // Index 0 answers the numerator and any other index the denominator: in 6/8, output 0 gives 6
  // and output 1 gives 8.
  return kn::ReadHostField(kn::ConnIndex(k) == 0 ? record.m_fTimeSigNumerator : record.m_fTimeSigDenominator);
}

CString CInstTimeSignatureFloat::GetHelpText() { return TimeSignatureHelp(); }

// --- VST Editor Open ------------------------------------------------------------------------

CInstVSTEditorOpen::CInstVSTEditorOpen(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  RegisterWithSynth();
  RegisterWithParent();
}

CInstVSTEditorOpen::~CInstVSTEditorOpen() {
  CInstVSTEditorOpen::UnregisterFromSynth();
  UnregisterFromParent();
}

bool CInstVSTEditorOpen::R2L_GetBoolean(int, int) {
  CSynth* synth = GetSynth();
  // Answers false when there is no engine to ask.
  return synth != nullptr && synth->m_bEditorOpen != 0;
}

void CInstVSTEditorOpen::RegisterWithSynth() {
  // AddOnce lets the constructor and later registrations both call this without listing the
  // component twice.
  if (CSynth* synth = GetSynth()) synth->m_editorOpenInsts.AddOnce(this);
}

void CInstVSTEditorOpen::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->m_editorOpenInsts.RemoveEvery(this);
}

CString CInstVSTEditorOpen::GetName() { return HostMode() ? "Editor Open" : "VST Editor Open"; }

CString CInstVSTEditorOpen::GetHelpText() {
  if (HostMode()) return "Returns True if the window for this plugin is open in Tavrin Studio";
  return "Returns True if the editor window for an exported VST is open in a host";
}

// --- Timing Info ------------------------------------------------------------------------------

CInstTimeInfo::CInstTimeInfo(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  if (synth == nullptr) return;
  // The rate is filled in directly and the component listed without ListenToSampleRate, so nothing
  // is triggered during construction.
  m_fSampleRate = static_cast<float>(synth->GetSampleRate());
  synth->AddSampleRateInst(this);
  RegisterWithParent();
}

CInstTimeInfo::~CInstTimeInfo() {
  CInstTimeInfo::UnregisterFromSynth();
  UnregisterFromParent();
}

float CInstTimeInfo::R2L_GetFloat(int, int k) {
  // Output 2 answers the playing state as 1.0 or 0.0 here and as a boolean in R2L_GetBoolean,
  // which says false for the other outputs.
  switch (kn::ConnIndex(k)) {
    case 0: return m_fSampleRate;
    case 1: return m_fTempo;
    case 2: return m_bPlaying ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

bool CInstTimeInfo::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 2 && m_bPlaying; }

// The tempo stored here is also what UpdateTiming compares with: after 140 arrives at the input,
// an update to 140 sends nothing, while one to 120 triggers output 1.
void CInstTimeInfo::L2R_TriggerId(int id, int) { m_fTempo = InFloat(this, 0, id); }

// Each value is stored before its trigger, so a request made during delivery gets the new one.
// From 44100, 120 and stopped, the call (48000, -1, 1) triggers outputs 0 and 2 and leaves the
// tempo alone.
void CInstTimeInfo::UpdateTiming(float rate, float tempo, short playing) {
  if (rate != -1.0f && rate != m_fSampleRate) {
    m_fSampleRate = rate;
    TriggerNew(this, 0);
  }
  if (tempo != -1.0f && tempo != m_fTempo) {
    m_fTempo = tempo;
    TriggerNew(this, 1);
  }
  // Any positive number counts as playing; comparing the resulting bool means going from 1 to 2
  // announces nothing.
  if (playing != -1 && (playing > 0) != m_bPlaying) {
    m_bPlaying = playing > 0;
    TriggerNew(this, 2);
  }
}

void CInstTimeInfo::SampleRateChanged() {
  // The two -1 arguments leave tempo and playing state untouched.
  if (CSynth* synth = GetSynth()) UpdateTiming(static_cast<float>(synth->GetSampleRate()), -1.0f, -1);
}

void CInstTimeInfo::RegisterWithSynth() { ListenToSampleRate(this); }

void CInstTimeInfo::UnregisterFromSynth() { StopListeningToSampleRate(this); }

CString CInstTimeInfo::GetHelpText() {
  return "Provides information relating to timing and playback when your VST is used inside a host.\nThe BPM "
         "input is provided so that you can test your schematic with a particular tempo value";
}

// --- Delay Compensation ------------------------------------------------------------------------

void CInstVSTDelayCompensation::L2R_TriggerId(int id, int) {
  // Stored before the callback runs, because the host is given the field's address and not the
  // number.
  m_nDelay = InInt(this, 0, id);
  // Set on every trigger, even when the same delay arrives again.
  m_bDelayChanged = true;
  CSynth* synth = GetSynth();
  // Outside host mode, or without both a callback and its context, the delay is just kept in the
  // fields.
  if (HostMode() && synth != nullptr && synth->m_pfnHostCallback2 != nullptr && synth->m_pHostContext2 != nullptr) {
    // The host reads the latency through the field's address (the component
    // lives in the low arena, so the address fits the callback's value).
    synth->m_pfnHostCallback2(synth->m_pHostContext2, 9, static_cast<int>(kn::Addr32(&m_nDelay)));
  }
}

CString CInstVSTDelayCompensation::GetHelpText() {
  if (HostMode()) {
    return "Allows you to send ltency delay compensation to Tavrin Studio. The delay time is expressed as a number "
           "of samples.\nYou should only use this component once.";
  }
  return "Allows you to send latency delay compensation to a host in an exported plugin. In line with the VST SDK, "
         "the delay time is expressed as a number of samples.\nYou should only use this component once per plugin";
}
