#include "stream/poly_to_mono.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "asm/code.h"
#include "asm/code_var.h"
#include "asm/disassembler.h"
#include "asm/encoding_target.h"
#include "asm/section_assembler.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/section_code.h"
#include "core/sound_process.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/tables.h"
#include "core/value_record.h"
#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "platform/thunks.h"
#include "stream/envelopes.h"
#include "stream/dyn_base2.h"
#include "stream/poly_section.h"
#include "stream/voice_source.h"

namespace {

constexpr int kTypeMidiToPoly = 13;
constexpr int kTypeVoicesToPoly = 366;

bool IsVoiceSource(CObject* entry) {
  auto* inst = dynamic_cast<CInst*>(entry);
  if (inst == nullptr) return false;
  if (dynamic_cast<CInstVoiceSource*>(inst)) return true;
  const int type = inst->m_pSymbol ? inst->m_pSymbol->m_nType : -1;
  return type == kTypeMidiToPoly || type == kTypeVoicesToPoly;
}

// The frame of a routine (core/section_code.h) in execution bytes.
constexpr BYTE kPrologue[] = {0x55, 0x8B, 0xEF};  // push ebp; mov ebp,edi
constexpr BYTE kEpilogue[] = {0x5D, 0xC3};        // pop ebp; ret

// The body of an installed routine, or the whole routine when its frame is
// not the usual one (the loop then calls it).
void RoutineBody(const BYTE* code, int length, const BYTE*& body, int& bodyLength) {
  body = code;
  bodyLength = length;
  if (length < 5 || std::memcmp(code, kPrologue, 3) != 0 || std::memcmp(code + length - 2, kEpilogue, 2) != 0) return;
  body = code + 3;
  bodyLength = length - 5;
}

}  // namespace

CInstPolyToMono::CInstPolyToMono(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y),
      m_pSection(std::make_unique<CPolySection>()),
      m_pCodeBuffer(std::make_unique<kn::CodeBuffer>(kBufferSize)),
      m_pInitBuffer(std::make_unique<kn::CodeBuffer>(kBufferSize)),
      m_pLoopBuffer(std::make_unique<kn::CodeBuffer>(kBufferSize)),
      m_pConstants(static_cast<float*>(kn::LowAllocZeroed(16 * kn::kVoiceConstantCells, 16))) {
  if (synth) synth->AddPolyToMono(this);
}

CInstPolyToMono::~CInstPolyToMono() {
  if (CSynth* synth = GetSynth()) {
    kn::AudioLock lock;
    synth->RemovePolyToMono(this);
    // Blocks that still name this section forget it.
    for (CObject* o : m_blocks) {
      auto& insts = static_cast<CSoundProcess*>(o)->m_insts.vec();
      insts.erase(std::remove(insts.begin(), insts.end(), static_cast<CObject*>(this)), insts.end());
    }
  }
  {
    // No frame routine keeps a copy of the loop past this point.
    kn::AudioLock lock;
    kn::WithdrawInlineRoutine(m_pLoopBuffer->Address());
  }
  kn::LowFree(m_pConstants);
}

// --- Poly side -------------------------------------------------------------------

void CInstPolyToMono::vAllocateOffsets(int id, int* offset) {
  const kn::PolyLayoutScope poly;
  if (CInstInput* in = InputAt(0)) in->R2L_AllocateOffsets(id, offset, 0);
  m_nDataSize = *offset;
  m_candidates.clear();  // the variables may have moved
  m_bOutsideSaid = false;
}

void CInstPolyToMono::CompilePolySection(int id, int base) {
  CCode* arg = reinterpret_cast<CCode*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(base)));
  CInstInput* in = InputAt(0);
  kn::AudioLock lock;
  const kn::PolyLayoutScope poly;
  ++kn::PolyRoutineSerial();
  kn::SectionRoutine main, init;
  kn::BuildSectionRoutines(
      main, init,
      [&](const kn::StageOutputs& out) {
        if (in) in->R2L_CompileStages(id, arg, out, 0);
      });
  std::vector<CString> messages;
  const kn::SectionMessages texts = {kCodeExceeded, kInitCodeExceeded,
                                     "CInstPolyToMono::vCompile> error: the poly code does not assemble:"};
  // Neither routine is written unless both fit: the buffers are never
  // overrun, and the previous code stays in use.
  kn::MakeReturnAtOnce(*m_pCodeBuffer);
  kn::MakeReturnAtOnce(*m_pInitBuffer);
  // Nor is a routine that would address outside the layout's blocks: the
  // section is silent, and says so once until the next full compile.
  std::vector<CString> outside;
  const bool inside = kn::SectionStaysInBlock(main, init, m_nDataSize, GetName(), outside);
  if (!inside && !m_bOutsideSaid) messages.insert(messages.end(), outside.begin(), outside.end());
  m_bOutsideSaid = m_bOutsideSaid || !inside;
  if (inside && kn::InstallSection(*m_pCodeBuffer, *m_pInitBuffer, main, init, kCodeLimit, texts, messages)) {
    m_nCodeLength = main.length;
    m_nInitCodeLength = init.length;
  } else {
    m_nCodeLength = m_nInitCodeLength = 0;
  }
  // The section record is refilled by the init-sound passes that follow.
  m_candidates.clear();
  RebuildVoiceLoop();
  CheckBlocksHoldRoutines();
  for (const CString& m : messages) AfxMessageBox(m);
  if (CInstOutput* out = OutputAt(1); out && GetSynth()) out->L2R_TriggerId(GetSynth()->m_nNextId, 1);
}

void CInstPolyToMono::InitSoundPass(int id, bool reset) {
  kn::AudioLock lock;
  const kn::PolyLayoutScope poly;
  // The record keeps the id of the pass that emptied it through the pass
  // after it: the value outputs that joined in the emptying pass know it.
  if (reset) {
    m_pSection->Reset();
    m_pSection->m_nPassId = id;
  }
  m_pSection->m_bFirstPass = reset ? 1 : 0;
  if (CInstInput* in = InputAt(0)) in->R2L_InitSound(id, m_pSection.get(), 0);
  if (!reset) {
    m_candidates = ConstantCandidates();
    RebuildVoiceLoop();
  }
}

void CInstPolyToMono::vCompile(int id, int base) {
  CompilePolySection(id, base);
  InitSoundPass(NewEventId(), true);
  InitSoundPass(NewEventId(), false);
}

void CInstPolyToMono::L2R_GetCompileInsts(int id, CObArray* list, int /*k*/) {
  if (list == nullptr || id == m_nInstsPassId) return;
  m_nInstsPassId = id;
  if (!list->IsEmpty() && IsVoiceSource((*list)[0])) {
    CInstOutput* out = OutputAt(0);
    if (out && out->L2R_AmIRunning(NewEventId(), 0)) {
      list->Add(this);
      m_pVoiceSource = static_cast<CInst*>((*list)[0]);
    }
    return;
  }
  list->Add(this);
}

void CInstPolyToMono::L2R_ReLink(int id, int /*k*/) {
  CSynth* synth = GetSynth();
  if (synth == nullptr || id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  if (m_pVoiceSource) {
    kn::AudioLock lock;
    CSoundProcess* active = synth->GetActiveSoundProcess();
    const int base = static_cast<int>(active ? kn::Addr32(active->m_pData) : 0);
    if (auto* source = dynamic_cast<CInstVoiceSource*>(m_pVoiceSource)) source->RecompileSection(NewEventId(), base);
  }
  if (CInstOutput* out = OutputAt(1)) out->L2R_TriggerId(NewEventId(), 1);
}

void CInstPolyToMono::L2R_ResolveStreamType(int id, int /*k*/) {
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  if (CInstInput* in = InputAt(0)) in->R2L_SetInOutType(NewEventId(), kKindPoly, 0);
}

void CInstPolyToMono::InitAfterLoad() {
  if (GetSynth()) L2R_ResolveStreamType(NewEventId(), 0);
}

// --- Mono side ---------------------------------------------------------------------

// The mono side is the mono section's alone. A poly section that reaches
// it (its own, through a link from its output back into its input, or
// another Poly to Mono's) cannot compute it per voice: there it is a loop's
// end, read from the zero cell, with no place and no code in the voice
// layout. Such a request also shares the compile's pass id with the mono
// section's, and once took the mono side's one marker and offset: the mono
// section then skipped the Poly to Mono and read its value at the poly
// layout's offset, past the end of its own block.
bool CInstPolyToMono::InVoiceLayout() { return kn::CurrentSlotLayout() == SlotLayout::poly; }

void CInstPolyToMono::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  if (InVoiceLayout() || id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_nMonoOffset = *offset;
  *offset += 16;
}

void CInstPolyToMono::R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int /*k*/) {
  // The loop belongs to the per-frame routine: stage 1 of the mono section.
  if (InVoiceLayout() || stage != 1 || id == m_nMonoCompilePassId || buffer == nullptr) return;
  m_nMonoCompilePassId = id;
  CInstInput* in = InputAt(0);
  // The input's offset in the voice blocks, asked from the mono section.
  const int poly = [in] {
    const kn::PolyLayoutScope scope;
    return in ? in->R2L_GetOffset(0) : -1;
  }();
  m_nLoopPolyOffset = poly;
  if (poly == -1) return;
  m_nMonoBase = kn::Addr32(kn::SectionDataOf(code));
  RebuildVoiceLoop();
  CString call;
  call.Format("mov esi,%d;\ncall esi;\n", static_cast<int>(m_pLoopBuffer->Address()));
  kn::AppendSectionCode(buffer, position, call);
}

std::vector<kn::VoiceConstant> CInstPolyToMono::ConstantCandidates() const {
  std::vector<const CVar*> envelopeVars;
  for (const CObArray* list : {&m_pSection->m_initEnvelopes, &m_pSection->m_updateEnvelopes}) {
    for (CObject* o : *list) {
      auto* envelope = dynamic_cast<CInstDynBase2*>(static_cast<CInst*>(o));
      if (envelope == nullptr || envelope->GetCode() == nullptr) continue;
      for (const CVar* var : envelope->GetCode()->m_vars) envelopeVars.push_back(var);
    }
  }
  std::vector<kn::VoiceConstant> candidates;
  for (CObject* o : m_pSection->m_vars) {
    const auto* var = static_cast<const CVar*>(o);
    if (var->GetType() != CVar::typeFloat || var->m_nAddress < CSoundProcess::kFirstComponentData ||
        var->m_nAddress + 16 > m_nDataSize ||
        std::find(envelopeVars.begin(), envelopeVars.end(), var) != envelopeVars.end()) {
      continue;
    }
    // Each init-sound pass lists the variables again.
    const bool listed = std::any_of(candidates.begin(), candidates.end(),
                                    [var](const kn::VoiceConstant& c) { return c.offset == var->m_nAddress; });
    if (!listed) candidates.push_back({var->m_nAddress, static_cast<const CVarFloat*>(var)->m_fValue});
  }
  return candidates;
}

void CInstPolyToMono::RebuildVoiceLoop() {
  if (m_nLoopPolyOffset < 0) return;
  kn::AudioLock lock;
  kn::VoiceLoopInput in;
  RoutineBody(m_pCodeBuffer->Data(), m_nCodeLength, in.body, in.bodyLength);
  RoutineBody(m_pInitBuffer->Data(), m_nInitCodeLength, in.init, in.initLength);
  in.candidates = m_candidates;
  in.polyOffset = m_nLoopPolyOffset;
  in.maskOffset = CSoundProcess::kVoiceAlive;
  in.monoOffset = m_nMonoOffset;
  in.monoBase = m_nMonoBase;
  in.countAddress = kn::Addr32(&m_nBlockCount);
  in.tableAddress = kn::Addr32(m_blockData);
  in.routineAddress = m_pCodeBuffer->Address();
  in.constantTable = m_pConstants;
  in.constantTableAddress = kn::Addr32(m_pConstants);
  in.threeOperandForms = m_bThreeOperandForms;
  const kn::VoiceLoop loop = kn::BuildVoiceLoop(in);
  kn::MakeReturnAtOnce(*m_pLoopBuffer);
  m_nLoopLength = 0;
  m_bLoopGenerated = false;
  m_nLoopConstants = 0;
  m_nLoopHoisted = 0;
  m_nLoopMerged = 0;
  if (!loop.error.IsEmpty()) {
    kn::WithdrawInlineRoutine(m_pLoopBuffer->Address());
    AfxMessageBox("CInstPolyToMono::vCompile> error: the voice loop does not assemble:\n" + loop.error);
    return;
  }
  if (loop.code.empty() || loop.code.size() > m_pLoopBuffer->Size()) {
    kn::WithdrawInlineRoutine(m_pLoopBuffer->Address());
    return;
  }
  // The first byte goes in last: the buffer returns at once until the
  // whole routine is there.
  m_pLoopBuffer->Write(1, loop.code.data() + 1, loop.code.size() - 1);
  m_pLoopBuffer->Write(0, loop.code.data(), 1);
  m_nLoopLength = static_cast<int>(loop.code.size());
  m_bLoopGenerated = loop.generated;
  m_nLoopConstants = loop.constantsInRegisters;
  m_nLoopHoisted = loop.hoistedLoads;
  m_nLoopMerged = loop.mergedCopies;
  // The frame routines that copy the loop in place of its call follow it
  // (still under the audio lock: none runs the old copy after this).
  if (loop.inlineForm.hot.empty()) {
    kn::WithdrawInlineRoutine(m_pLoopBuffer->Address());
  } else {
    kn::PublishInlineRoutine(m_pLoopBuffer->Address(), loop.inlineForm);
  }
}

// --- Voice blocks --------------------------------------------------------------------

void CInstPolyToMono::RebuildBlockTable() {
  const int count = std::min(m_blocks.GetSize(), kMaxBlocks);
  for (int i = 0; i < count; ++i) {
    m_blockData[i] = kn::Addr32(static_cast<CSoundProcess*>(m_blocks[i])->m_pData);
  }
  m_nBlockCount = count;
}

void CInstPolyToMono::AddSoundProcess(CSoundProcess* block) {
  if (block == nullptr) return;
  kn::AudioLock lock;
  if (std::find(m_blocks.begin(), m_blocks.end(), block) != m_blocks.end()) return;
  if (!HasBlockRoom()) {
    AfxMessageBox(kTableFull);
    return;
  }
  m_blocks.Add(block);
  RebuildBlockTable();
  block->AddInst(this);
  CheckBlocksHoldRoutines();
}

void CInstPolyToMono::CheckBlocksHoldRoutines() const {
#ifndef NDEBUG
  for (CObject* o : m_blocks) {
    const auto* block = static_cast<const CSoundProcess*>(o);
    if (block->m_nDataSize >= m_nDataSize) continue;
    std::fprintf(stderr,
                 "kestrion: Poly to Mono runs its voice routine, laid out for %d bytes, on a voice block of %d "
                 "bytes\n",
                 m_nDataSize, block->m_nDataSize);
    std::abort();
  }
#endif
}

void CInstPolyToMono::SoundProcessReleased(CSoundProcess* block) {
  kn::AudioLock lock;
  auto& v = m_blocks.vec();
  v.erase(std::remove(v.begin(), v.end(), static_cast<CObject*>(block)), v.end());
  RebuildBlockTable();
}

bool CInstPolyToMono::HostVoiceMode() {
  CSynth* synth = GetSynth();
  return g_nHostMode != 0 && synth != nullptr && synth->m_pInstTPVoices != nullptr;
}

void CInstPolyToMono::WriteVoiceValue(CSoundProcess* block, int lane, int which, float value) {
  const int offset = m_pSection->m_voiceOffsets[which];
  if (offset < 0 || offset + 16 > block->m_nDataSize) return;
  std::memcpy(block->m_pData + offset + 4 * lane, &value, sizeof value);
}

void CInstPolyToMono::WriteHostPitch(CSoundProcess* block, int lane) {
  // The host gives a pitch in semitones (57 = 220 Hz, A below middle C).
  CSynth* synth = GetSynth();
  const double rate = synth ? synth->GetSampleRate() : 44100.0;
  const double pitch = block->m_fValue1[lane];
  WriteVoiceValue(block, lane, CPolySection::voiceFrequency,
                  static_cast<float>(std::pow(2.0, (pitch - 57.0) / 12.0) * 440.0 / rate));
  WriteVoiceValue(block, lane, CPolySection::voicePitch, block->m_fValue1[lane]);
}

void CInstPolyToMono::WriteVoiceValues(CSoundProcess* block, int lane) {
  if (HostVoiceMode()) {
    WriteHostPitch(block, lane);
  } else {
    CSynth* synth = GetSynth();
    const int note = block->m_note[lane] & 0x7F;
    const double halfRate = synth ? synth->GetSampleRate() / 2.0 : 22050.0;
    WriteVoiceValue(block, lane, CPolySection::voiceFrequency, static_cast<float>(g_noteFreq[note] / halfRate));
    WriteVoiceValue(block, lane, CPolySection::voicePitch, static_cast<float>(block->m_note[lane]));
  }
  WriteVoiceValue(block, lane, CPolySection::voiceVelocity, static_cast<float>(block->m_velocity[lane]) / 127.0f);
  WriteVoiceValue(block, lane, CPolySection::voiceTag, block->m_fValue3[lane]);
  WriteVoiceValue(block, lane, CPolySection::voicePan, block->m_fValue2[lane]);
}

void CInstPolyToMono::InitLaneVariables(CSoundProcess* block, int lane) {
  auto init = [&](const CObArray& vars) {
    for (CObject* o : vars) {
      const auto* var = static_cast<const CVar*>(o);
      if (var->m_nAddress < CSoundProcess::kFirstComponentData ||
          var->m_nAddress + var->GetSize() > block->m_nDataSize) {
        continue;
      }
      var->InitData(block->m_pData + var->m_nAddress, lane);
    }
  };
  init(m_pSection->m_vars);
  init(m_pSection->m_doubleVars);
}

void CInstPolyToMono::CallEnvelopes(int id, CSoundProcess* block, int lane) {
  for (CObject* o : m_pSection->m_initEnvelopes) static_cast<CInst*>(o)->InitVoiceEnvelope(id, block, lane);
  for (CObject* o : m_pSection->m_updateEnvelopes) static_cast<CInst*>(o)->UpdateVoiceEnvelope(id, block, lane);
}

void CInstPolyToMono::StartVoiceLane(int id, CSoundProcess* block, int lane) {
  if (block == nullptr || GetSynth() == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return;
  kn::AudioLock lock;
  WriteVoiceValues(block, lane);
  InitLaneVariables(block, lane);
  if (block->m_reservedBytes[0] == 0) {
    for (CObject* o : m_pSection->m_valueOutputs) {
      kn::OutputAddMemFloatAt(static_cast<CInstOutput*>(o), block, lane, 1);
    }
  }
  CallEnvelopes(id, block, lane);
}

void CInstPolyToMono::ReinitVoiceLane(int id, CSoundProcess* block, int lane) {
  if (block == nullptr || GetSynth() == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return;
  kn::AudioLock lock;
  WriteVoiceValues(block, lane);
  InitLaneVariables(block, lane);
  CallEnvelopes(id, block, lane);
}

void CInstPolyToMono::UpdateVoicePitch(int id, CSoundProcess* block, int lane) {
  if (block == nullptr || GetSynth() == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return;
  kn::AudioLock lock;
  WriteHostPitch(block, lane);
  // The lane's event-rate values are bound anew, with their current values.
  for (CObject* o : m_pSection->m_valueOutputs) kn::OutputRebindLane(static_cast<CInstOutput*>(o), block, lane);
  CallEnvelopes(id, block, lane);
}

void CInstPolyToMono::CopyVoiceData(int /*id*/, CSoundProcess* block, int lane) {
  if (block == nullptr || lane < 0 || lane >= CSoundProcess::kLanes) return;
  const auto size = static_cast<std::size_t>(std::max(block->m_nDataSize, CSoundProcess::kFirstComponentData));
  auto* copy = static_cast<BYTE*>(kn::LowAllocZeroed(size, 16));
  std::memcpy(copy, block->m_pData, size);
  {
    kn::AudioLock lock;
    kn::RunCode(m_pInitBuffer->Address(), kn::Addr32(copy), 0);
    for (std::size_t cell = 0; cell + 16 <= size; cell += 16) {
      std::memcpy(block->m_pData + cell + 4 * lane, copy + cell + 4 * lane, 4);
    }
    for (CObject* o : m_pSection->m_doubleVars) {
      const auto* var = static_cast<const CVar*>(o);
      if (var->m_nAddress < CSoundProcess::kFirstComponentData ||
          var->m_nAddress + var->GetSize() > block->m_nDataSize) {
        continue;
      }
      var->InitData(block->m_pData + var->m_nAddress, lane);
    }
  }
  kn::LowFree(copy);
}

void CInstPolyToMono::RunSectionInitOn(CSoundProcess* block) {
  if (block == nullptr) return;
  kn::AudioLock lock;
  kn::RunCode(m_pInitBuffer->Address(), kn::Addr32(block->m_pData), 0);
}

void CInstPolyToMono::UpdateLanesInUse(int id) {
  kn::AudioLock lock;
  for (CObject* b : m_blocks) {
    auto* block = static_cast<CSoundProcess*>(b);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
      if (block->IsLaneFree(lane)) continue;
      for (CObject* o : m_pSection->m_updateEnvelopes) static_cast<CInst*>(o)->UpdateVoiceEnvelope(id, block, lane);
    }
  }
}

void CInstPolyToMono::ResetEnvelopes(CSoundProcess* block, int lane) {
  for (CObject* o : m_pSection->m_initEnvelopes) {
    if (auto* envelope = dynamic_cast<CInstPolyADSRBase*>(static_cast<CInst*>(o))) envelope->ResetVoice(block, lane);
  }
}

// --- Registration and report -------------------------------------------------------

void CInstPolyToMono::UnregisterFromSynth() {
  if (CSynth* synth = GetSynth()) synth->RemovePolyToMono(this);
}

void CInstPolyToMono::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->AddPolyToMono(this);
}

void CInstPolyToMono::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
}

void CInstPolyToMono::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

CString CInstPolyToMono::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  CString text;
  text.Format("Data Size=%d\r\n", m_nDataSize);
  text += "***** Init ***** \r\n";
  text += DisassembleCode(m_pInitBuffer->Data(), static_cast<std::uint32_t>(m_nInitCodeLength));
  text += "***** Sample Rate ***** \r\n";
  // What runs every frame: the voice-block loop, and the poly routine when
  // the loop calls it.
  if (m_nLoopLength > 0) text += DisassembleCode(m_pLoopBuffer->Data(), static_cast<std::uint32_t>(m_nLoopLength));
  if (!m_bLoopGenerated) {
    text += DisassembleCode(m_pCodeBuffer->Data(), static_cast<std::uint32_t>(m_nCodeLength));
  }
  return text;
}
