/*
 * Runs a poly section offline and records, frame by frame, the value it produces and the time it
 * takes. A relink first lays out the section and creates a private data block, then compiles the
 * section for that block's address into two private buffers, and then measures, so the three steps
 * must stay in this order. A flag set only by a successful compile gates the measurement. The
 * layout, the code and the runs are each handled under the audio lock, and triggers then tell the
 * outputs to fetch the new results.
 */
#include "stream/signal_analyser.h"

#include <x86intrin.h>

#include <cstring>

#include "asm/disassembler.h"
#include "modules/inst_custom.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/section_code.h"
#include "core/sound_process.h"
#include "core/symbol.h"
#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "platform/thunks.h"

CInstRunOnce::CInstRunOnce(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y),
      m_pMain(std::make_unique<kn::CodeBuffer>(kBufferSize)),
      m_pInit(std::make_unique<kn::CodeBuffer>(kBufferSize)) {}

CInstRunOnce::~CInstRunOnce() {
  if (m_pProcess) m_pProcess->Delete(this);
}

CString CInstRunOnce::GetName() { return "Signal Analyser"; }
CString CInstRunOnce::GetHelpText() {
  return "Allows you to analyse the signal that would be produced by a section of Poly components. You specify a "
         "number of samples and then the Recalc trigger tells the component when to start the calculation.\nThe "
         "result is a graph of the samples and a graph of the number of cpu cycles used for each sample.\nThe code "
         "used to process the signal is also an output";
}
bool CInstRunOnce::TriggerOnConnect(int) { return false; }

kn::FloatVector* CInstRunOnce::R2L_GetFloatArray(int, int k) {
  switch (kn::ConnIndex(k)) {
    case 0: return &m_samples;
    case 2: return &m_cycles;
    default: return nullptr;
  }
}

CString CInstRunOnce::R2L_GetString(int, int, CInstReference*) {
  return CString("***** Init ***** \r\n") +
         DisassembleCode(m_pInit->Data(), static_cast<std::uint32_t>(m_nInitLength)) +
         "***** Sample Rate ***** \r\n" +
         DisassembleCode(m_pMain->Data(), static_cast<std::uint32_t>(m_nMainLength));
}

void CInstRunOnce::L2R_GetCompileInsts(int, CObArray* list, int) {
  if (list == nullptr) return;
  if (list->GetSize() > 0) {
    auto* first = static_cast<CInst*>(list->GetAt(0));
    const short type = first && first->m_pSymbol ? first->m_pSymbol->m_nType : 0;
    // These are the numbers poly_to_mono.cpp names kTypeMidiToPoly and kTypeVoicesToPoly: a walk
    // whose list starts with such an entry does not take this component. A missing symbol counts
    // as type 0 and is added.
    if (type == 13 || type == 366) return;
  }
  list->Add(this);
}

void CInstRunOnce::Trigger(int output, int id) {
  if (CInstOutput* out = OutputAt(output)) out->L2R_TriggerId(id, 0);
}

void CInstRunOnce::Prepare(int id) {
  kn::AudioLock lock;
  // The allocation pass advances the offset past each cell it hands out, so its final value is the
  // size the new block needs.
  int offset = CSoundProcess::kFirstComponentData;
  if (CInstInput* in = InputAt(0)) in->R2L_AllocateOffsets(id, &offset, 0);
  if (m_pProcess) m_pProcess->Delete(this);
  m_pProcess = new CSoundProcess(nullptr, offset);
  // Code still in the buffers was compiled for the deleted block, so it must not run until
  // CompileAll has replaced it.
  m_bValid = false;
}

void CInstRunOnce::CompileAll(int id) {
  bool tooLarge = false;
  {
    kn::AudioLock lock;
    CInstInput* in = InputAt(0);
    CCode* arg = kn::SectionDataArg(m_pProcess ? m_pProcess->m_pData : nullptr);
    kn::SectionRoutine main, init;
    kn::BuildSectionRoutines(main, init, [&](const kn::StageOutputs& out) {
      if (in) in->R2L_CompileStages(id, arg, out, 0);
    });
    // Both buffers return at once before anything is written, so a refused routine leaves no old
    // code behind. The zero lengths likewise leave R2L_GetString with bare headings.
    kn::MakeReturnAtOnce(*m_pMain);
    kn::MakeReturnAtOnce(*m_pInit);
    m_nMainLength = m_nInitLength = 0;
    m_bValid = false;
    const bool assembled = main.errors.GetSize() == 0 && init.errors.GetSize() == 0;
    if (assembled && main.length <= kBufferSize && init.length <= kBufferSize) {
      m_pMain->Write(0, main.code.GetString(), static_cast<std::size_t>(main.length));
      m_pInit->Write(0, init.code.GetString(), static_cast<std::size_t>(init.length));
      m_nMainLength = main.length;
      m_nInitLength = init.length;
      m_bValid = true;
    }
    tooLarge = main.length > kCodeWarningSize || init.length > kCodeWarningSize;
  }
  // Shown after the lock's scope has ended, so the audio lock is not held while the box waits for
  // the user.
  if (tooLarge) AfxMessageBox("CInstRunOnce::vCompile> error: using more than 40000 bytes");
}

bool CInstRunOnce::Measure() {
  CInstInput* in = InputAt(0);
  int samples = in && InputAt(1) ? InputAt(1)->R2L_GetInt(NewEventId(), 0) : m_nSamples;
  if (samples < 1) samples = 1;
  // Refused before anything is touched: the earlier samples and cycles stay as they were.
  if (samples > kMaxSamples) {
    AfxMessageBox(FormatString("Signal Analyser: %d samples asked for; at most %d can be analysed", samples,
                               kMaxSamples));
    return false;
  }
  kn::AudioLock lock;
  if (m_pProcess == nullptr) return false;
  m_pProcess->Clear(this);
  if (!m_bValid || in == nullptr) return false;
  m_nSamples = samples;
  m_samples.assign(static_cast<std::size_t>(samples), 0.0f);
  m_cycles.assign(static_cast<std::size_t>(samples), 0.0f);
  const int id = NewEventId();
  for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) in->R2L_InitData(id, m_pProcess, lane, 0);
  // All four lanes are marked active, though only lane 0 is recorded below.
  for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) m_pProcess->VoiceAlive()[lane] = -1;

  BYTE* data = m_pProcess->m_pData;
  const std::uint32_t block = kn::Addr32(data);
  const int offset = in->R2L_GetOffset(0);
  // The whole 16-byte cell must lie in the block: with 48 bytes, offset 32 passes (32 + 16 = 48)
  // and 36 does not. Otherwise the frames still run and are timed, but each sample is 0.
  const bool inside = offset >= 0 && offset + 16 <= m_pProcess->m_nDataSize;
  kn::RunCode(m_pInit->Address(), block, 0);
  for (int i = 0; i < samples; ++i) {
    const unsigned long long start = __rdtsc();
    kn::RunCode(m_pMain->Address(), block, static_cast<std::uint32_t>(i));
    const unsigned long long end = __rdtsc();
    float value = 0.0f;
    if (inside) std::memcpy(&value, data + offset, 4);
    m_samples[static_cast<std::size_t>(i)] = value;
    // Time stamp counter ticks, including the cost of the RunCode call and any interruption of the
    // thread. A float holds whole counts exactly up to 16,777,216.
    m_cycles[static_cast<std::size_t>(i)] = static_cast<float>(static_cast<std::uint32_t>(end - start));
  }
  m_nFramesRun = samples;
  return true;
}

void CInstRunOnce::L2R_TriggerId(int id, int k) {
  const int index = kn::ConnIndex(k);
  if (index != 1 && index != 2) return;
  // The result is ignored: after a failed run the triggers still go out and the arrays keep their
  // earlier contents. Output 1 is not triggered, as the code text changes only with a compile.
  Measure();
  Trigger(0, id);
  Trigger(2, id);
}

void CInstRunOnce::InitAfterLoad() {
  // The section in front is a poly section.
  if (CInstInput* in = InputAt(0)) in->R2L_SetInOutType(NewEventId(), kKindPoly, 0);
  const int id = NewEventId();
  Prepare(id);
  CompileAll(id);
  Trigger(1, NewEventId());
  Measure();
  Trigger(0, NewEventId());
}

void CInstRunOnce::RelinkFromInputs(int id) {
  Prepare(id);
  CompileAll(id);
  Measure();
  for (int output : {0, 1, 2}) Trigger(output, NewEventId());
}

void CInstRunOnce::InLinksChanged(int) { RelinkFromInputs(NewEventId()); }

void CInstRunOnce::L2R_ReLink(int id, int) {
  // Shared with L2R_RelinkInLinksChanged, so a pass that arrives by several links, or through both
  // methods, rebuilds once.
  if (id == m_nRelinkPassId) return;
  m_nRelinkPassId = id;
  RelinkFromInputs(NewEventId());
}

void CInstRunOnce::L2R_RelinkInLinksChanged(int id, int k) {
  if (kn::ConnIndex(k) != 0 || id == m_nRelinkPassId) return;
  m_nRelinkPassId = id;
  RelinkFromInputs(NewEventId());
}

void CInstRunOnce::Deactivate() {
  CInst::Deactivate();
  kn::AudioLock lock;
  // Later triggers measure nothing until a relink compiles the section again.
  m_bValid = false;
  if (m_pProcess) m_pProcess->Clear(this);
}
