/*
 * Joins a design to a host program for audio out, audio in, mono signals and voices. Each endpoint
 * reaches the engine through GetSynth and enters itself in a slot or list there, which it gives up
 * when it is taken out of use. The two inputs build their ring readers as assembly text with the
 * addresses of their own members in it. The stereo output compiles through a section driver of its
 * own, while the mono output passes the engine's compile steps on to its input 0. Voice records
 * are found by id, tied to the processes that play them and marked when finished.
 */
#include "devices/host_endpoints.h"

#include <algorithm>
#include <cstdint>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "devices/asio_channels.h"
#include "modules/inst_custom.h"
#include "platform/low_arena.h"

namespace {

kn::SectionDriverConfig HostOutputConfig() {
  kn::SectionDriverConfig config;
  config.codeBufferSize = 50000;
  // The limit is repeated as text in the messages below, so the two have to change together.
  config.codeLimit = 40000;
  config.messages = {"CInstDirectSoundOut::Compile> error: code>40000",
                     "CInstDirectSoundOut::Compile> error: codeInit>40000",
                     "CInstDirectSoundOut::Compile> error: the stream code does not assemble:"};
  return config;
}

// The code text prints addresses with %d, so one from 0x80000000 up appears as a negative number
// with the same 32 bits.
int Addr(const void* p) { return static_cast<int>(kn::Addr32(p)); }

// Clears *field under the audio lock when it holds `inst`.
void ClearIfThis(CSynth* synth, CInst*& field, CInst* inst) {
  if (synth == nullptr) return;
  kn::AudioLock lock;
  // A component registered later may hold the slot by now. If A registers, then B, the destruction
  // of A must leave B in place.
  if (field == inst) field = nullptr;
}

}  // namespace

// --- Audio Output --------------------------------------------------------------------

CInstTPOut::CInstTPOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y), m_driver(this, HostOutputConfig()) {
  RegisterWithSynth();
  RegisterWithParent();
}

CInstTPOut::~CInstTPOut() {
  // While the synth is closing its slot is left untouched.
  if (!IsSynthClosing()) UnregisterFromSynth();
}

void CInstTPOut::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) {
    kn::AudioLock lock;
    synth->m_pInstTPOut = this;
  }
}

void CInstTPOut::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) ClearIfThis(synth, synth->m_pInstTPOut, this);
}

void CInstTPOut::Compile() {
  // Set before the compile, because the init code runs with this counter; the cast keeps the low
  // 32 bits of the host position.
  if (CSynth* synth = GetSynth()) m_driver.SetSampleCounter(static_cast<std::uint32_t>(synth->m_nHostSamplePos));
  m_driver.Compile();
}

CString CInstTPOut::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) { return m_driver.CodeReport(); }

void CInstTPOut::L2R_ReLink(int id, int /*k*/) { m_driver.Relink(id); }

void CInstTPOut::L2R_ResolveStreamType(int id, int /*k*/) { kn::ResolveInputsAsMono(this, m_nResolvePassId, id); }

// --- Audio Input -----------------------------------------------------------------------

CInstTPIn::CInstTPIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // The address becomes a constant in the code text, so that text serves this object alone and
  // only while it stays where it is.
  const int p = Addr(&m_nReadPos);
  CString s;
  s += FormatString("mov eax,%d;\r\n", p);
  s += "mov eax,[eax];\r\n";
  // Turns a frame index into a byte offset, four bytes to a float: position 3 reads at byte 12.
  s += "shl eax,2;\r\n";
  const float* rings[2] = {m_ringLeft, m_ringRight};
  for (int c = 0; c < 2; ++c) {
    // The add below overwrites eax with an address, so the offset is kept on the stack for the
    // second ring.
    s += "push eax;\r\n";
    s += FormatString("add eax,%d;\r\n", Addr(rings[c]));
    s += "fld [eax];\r\n";
    s += FormatString("fstp out%d[0];\r\n", c);
    s += "pop eax;\r\n";
  }
  s += FormatString("mov eax,%d;\r\n", p);
  s += "inc [eax];\r\n";
  s += "push ebx;\r\n";
  // The ring length, equal to kRingFrames. After position 16383 the increment gives 16384, which
  // is not below ebx, so the position is stored as 0.
  s += "mov ebx,16384;\r\n";
  s += FormatString("mov eax,%d;\r\n", p);
  s += "mov eax,[eax];\r\n";
  s += "cmp eax,ebx;\r\n";
  s += "jl end;";
  s += FormatString("mov eax,%d;\r\n", p);
  s += "mov [eax],0;\r\n";
  // Both paths meet before the pop, so ebx and the stack are restored whether or not the position
  // wrapped.
  s += "end:";
  s += "pop ebx;\r\n";
  m_sCode = s;
  RegisterWithSynth();
  RegisterWithParent();
  Recompile();
}

CInstTPIn::~CInstTPIn() {
  if (!IsSynthClosing()) UnregisterFromSynth();
}

void CInstTPIn::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) {
    kn::AudioLock lock;
    synth->m_pInstTPIn = this;
  }
}

void CInstTPIn::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) ClearIfThis(synth, synth->m_pInstTPIn, this);
}

// --- VST input -------------------------------------------------------------------------

CInstVstIn::CInstVstIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  if (synth) synth->AddVstIn(this);
  const int p = Addr(&m_nReadPos);
  CString s;
  s += FormatString("mov eax,%d;\r\n", p);
  s += "mov eax,[eax];\r\n";
  // The stored position is never set back; the mask does the wrapping, so 8192 reads element 0 and
  // 8195 element 3. This needs a ring length that is a power of two, and it still gives 0 to 8191
  // once the counter overflows to negative.
  s += "and eax,8191;\r\n";
  s += "shl eax,2;\r\n";
  s += "push eax;\r\n";
  s += FormatString("add eax,%d;\r\n", Addr(m_ring));
  s += "fld [eax];\r\n";
  s += FormatString("fstp out%d[0];\r\n", 0);
  // Balances the push; the value itself is replaced by the next instruction.
  s += "pop eax;\r\n";
  s += FormatString("mov eax,%d;\r\n", p);
  s += "inc [eax];\r\n";
  m_sCode = s;
  Recompile();
}

CInstVstIn::~CInstVstIn() {
  if (CSynth* synth = GetSynth(); synth != nullptr && !IsSynthClosing()) synth->RemoveVstIn(this);
}

void CInstVstIn::Activate() {
  if (CSynth* synth = GetSynth()) synth->AddVstIn(this);
  CInst::Activate();
}

void CInstVstIn::Deactivate() {
  // Reverse order of Activate: the base class goes first here and last there.
  CInst::Deactivate();
  if (CSynth* synth = GetSynth()) synth->RemoveVstIn(this);
}

// --- Mono Out ----------------------------------------------------------------------------

CInstMonoExtOut::CInstMonoExtOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  if (synth) synth->AddMonoExtOut(this);
}

CInstMonoExtOut::~CInstMonoExtOut() { Remove(); }

void CInstMonoExtOut::Remove() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::AudioLock lock;
  synth->RemoveMonoExtOut(this);
}

void CInstMonoExtOut::Deactivate() {
  Remove();
  CInst::Deactivate();
}

void CInstMonoExtOut::Activate() {
  if (CSynth* synth = GetSynth()) synth->AddMonoExtOut(this);
  CInst::Activate();
}

void CInstMonoExtOut::L2R_ReLink(int id, int /*k*/) {
  // The mono outputs share the engine's section, so the synth relinks them rather than this
  // component.
  if (CSynth* synth = GetSynth()) synth->RelinkExtraOutputs(id);
}

void CInstMonoExtOut::L2R_ResolveStreamType(int id, int /*k*/) { kn::ResolveInputsAsMono(this, m_nResolvePassId, id); }

void CInstMonoExtOut::AllocateOffsets(int id, int* offset) {
  // With no input 0 the offset stays as it was, and this component takes up no room in the data
  // block.
  if (CInstInput* in = InputAt(0)) in->R2L_AllocateOffsets(id, offset, 0);
}

void CInstMonoExtOut::Compile(int id, CCode* data, int stage, CString* buffer, int* position) {
  if (CInstInput* in = InputAt(0)) in->R2L_Compile(id, data, stage, buffer, position, 0);
}

int CInstMonoExtOut::GetOffset() {
  CInstInput* in = InputAt(0);
  // 0 is also the answer when there is no input 0.
  return in ? in->R2L_GetOffset(0) : 0;
}

void CInstMonoExtOut::InitData(int id, CSoundProcess* process, int lane) {
  if (CInstInput* in = InputAt(0)) in->R2L_InitData(id, process, lane, 0);
}

// --- Voices --------------------------------------------------------------------------------

void* HostVoiceRecord::operator new(std::size_t size) { return kn::LowAllocZeroed(size); }

// Pairs with operator new above, which takes the memory from the low arena.
void HostVoiceRecord::operator delete(void* p) noexcept { kn::LowFree(p); }

// An address from 0x80000000 up gives a negative id: 0x80000010 becomes -2147483632.
int HostVoiceRecord::VoiceId() const { return static_cast<int>(kn::Addr32(this)); }

CInstTPVoices::CInstTPVoices(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {
  RegisterWithSynth();
  RegisterWithParent();
}

CInstTPVoices::~CInstTPVoices() {
  UnregisterFromSynth();
  UnregisterFromParent();
  if (CSynth* synth = GetSynth()) {
    // Blocks still playing its voices must not report to it when their
    // lanes end or when they are deleted.
    kn::AudioLock lock;
    for (CSoundProcess* process : synth->m_activeProcesses) {
      if (process->m_pVoiceSource == this) process->m_pVoiceSource = nullptr;
      auto& insts = process->m_insts.vec();
      // Removes each entry equal to this, however many there are, since AttachSoundProcess calls
      // AddInst for every voice it attaches.
      insts.erase(std::remove(insts.begin(), insts.end(), static_cast<CObject*>(this)), insts.end());
    }
  }
  // Deleted last, after the active processes have dropped their pointers to this component.
  for (HostVoiceRecord* r : m_records) delete r;
}

void CInstTPVoices::RegisterWithSynth() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::AudioLock lock;
  synth->m_pInstTPVoices = this;
  synth->m_voiceAllocators.Append(this);
}

void CInstTPVoices::UnregisterFromSynth() {
  CSynth* synth = GetSynth();
  // Does nothing unless this component holds the slot, so the destructor may call it again after
  // Deactivate.
  if (synth == nullptr || synth->m_pInstTPVoices != this) return;
  kn::AudioLock lock;
  synth->m_pInstTPVoices = nullptr;
  synth->m_voiceAllocators.RemoveEvery(this);
}

void CInstTPVoices::InitAfterLoad() {
  // Takes the slot only; the allocator list is not appended to again.
  if (CSynth* synth = GetSynth()) synth->m_pInstTPVoices = this;
}

HostVoiceRecord* CInstTPVoices::RecordOf(int voiceId) const {
  for (HostVoiceRecord* r : m_records) {
    if (r->VoiceId() == voiceId) return r;
  }
  return nullptr;
}

void CInstTPVoices::VoiceFinished(void* record) {
  if (record == nullptr) return;
  // The blocks report the voice id (the record's 32-bit address, widened
  // with its sign); the engine's KillAllVoices passes the record itself.
  const auto voiceId = static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record)));
  auto* r = static_cast<HostVoiceRecord*>(record);
  // The pointer is only compared until a match is found, as it may be a widened id and no real
  // address. A record at 0x90000000 can arrive as 0xFFFFFFFF90000000, which matches no entry, but
  // its low 32 bits equal that record's VoiceId().
  if (std::find(m_records.begin(), m_records.end(), r) == m_records.end()) r = RecordOf(voiceId);
  // Only the state changes: the record stays in m_records and keeps its process until
  // SoundProcessReleased.
  if (r != nullptr) r->state = -2;
}

void CInstTPVoices::SoundProcessReleased(CSoundProcess* process) {
  // Every record the block played lets go of it (a block plays up to four
  // host voices), so that none keeps the address of a deleted block.
  kn::AudioLock lock;
  for (HostVoiceRecord* r : m_records) {
    if (r->process != process) continue;
    r->process = nullptr;
    r->lane = 0;
  }
}

void CInstTPVoices::KillAllVoices() {
  // No host voice handler exists in this program: every voice is finished.
  for (HostVoiceRecord* r : m_records) VoiceFinished(r);
}

void CInstTPVoices::AttachSoundProcess(CSoundProcess* process, int lane, HostVoiceRecord* record) {
  // The record is looked up by address before it is touched, so a pointer not in m_records is
  // ignored.
  if (process == nullptr || std::find(m_records.begin(), m_records.end(), record) == m_records.end()) return;
  record->process = process;
  record->lane = static_cast<short>(lane);
  // Puts this component in the process's list, from which the destructor takes it out again.
  process->AddInst(this);
}

void CInstTPVoices::AttachVoice(CSoundProcess* process, int lane, int voiceId) {
  if (HostVoiceRecord* record = RecordOf(voiceId)) AttachSoundProcess(process, lane, record);
}

void CInstTPVoices::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
  UnregisterFromParent();
}

void CInstTPVoices::Activate() {
  CInst::Activate();
  RegisterWithSynth();
  RegisterWithParent();
}
