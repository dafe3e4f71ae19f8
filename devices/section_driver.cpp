#include "devices/section_driver.h"

#include <algorithm>
#include <cstring>

#include "asm/disassembler.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "devices/frame_routine.h"
#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "platform/thunks.h"
#include "stream/dyn_base2.h"

namespace kn {
namespace {

// The longest main routine a frame routine copies: what a frame routine
// saves is the few instructions of a call per frame, which matter only for
// a section that does little per frame; a longer section runs frame by
// frame and its compile and relink never read its code.
constexpr int kFrameRoutineLimit = 1024;
// The frame routine's buffer: that code, the frame's set-up, the
// control-word check and the loop, 22 bytes for each value's copy, and the
// copies of the routines it calls (a routine whose copies do not fit keeps
// its calls; a section whose value copies do not fit runs frame by frame).
constexpr std::size_t kFrameBufferSize = 8192;

}  // namespace

SectionDriver::SectionDriver(CInst* owner, const SectionDriverConfig& config)
    : m_pOwner(owner),
      m_config(config),
      m_pCodeBuffer(std::make_unique<CodeBuffer>(static_cast<std::size_t>(config.codeBufferSize))),
      m_pInitBuffer(std::make_unique<CodeBuffer>(static_cast<std::size_t>(config.codeBufferSize))),
      m_pFrameBuffer(std::make_unique<CodeBuffer>(kFrameBufferSize)) {
  AudioLock lock;
  m_pSoundProcess = new CSoundProcess(Synth());
  AddInlineRoutineListener(this);
}

SectionDriver::~SectionDriver() {
  AudioLock lock;
  RemoveInlineRoutineListener(this);
  if (m_pSoundProcess) m_pSoundProcess->Delete(nullptr);
  m_pSoundProcess = nullptr;
}

CSynth* SectionDriver::Synth() const { return m_pOwner ? m_pOwner->GetSynth() : nullptr; }

BYTE* SectionDriver::GetData() const { return m_pSoundProcess ? m_pSoundProcess->m_pData : nullptr; }

float* SectionDriver::GetValueAddress(int input) const {
  return input >= 0 && input < static_cast<int>(m_valueAddresses.size()) ? m_valueAddresses[input] : nullptr;
}

void SectionDriver::BuildRoutines(int id, BYTE* data, SectionRoutine& main, SectionRoutine& init) {
  CSynth* synth = Synth();
  CCode* arg = SectionDataArg(data);
  BuildSectionRoutines(main, init, [&](const StageOutputs& out) {
    for (int i = 0; i < m_pOwner->GetInputCount(); ++i) m_pOwner->InputAt(i)->R2L_CompileStages(id, arg, out, 0);
    synth->CompileMonoToFloats(id, arg, out);
    synth->CompileMonoToGraphs(id, arg, out);
  });
}

void SectionDriver::SetValueAddresses(bool silenceTemplates) {
  BYTE* data = GetData();
  m_valueAddresses.assign(static_cast<std::size_t>(m_pOwner->GetInputCount()), nullptr);
  m_frameCopies.reserve(m_valueAddresses.size());
  for (int i = 0; i < m_pOwner->GetInputCount(); ++i) {
    CInstInput* input = m_pOwner->InputAt(i);
    if (silenceTemplates && input->GetType() == kKindTemplate) continue;
    const int offset = input->R2L_GetOffset(0);
    // A value must lie inside the block (an offset of 0 reads the zero area).
    if (data == nullptr || offset < 0 || offset + 16 > m_pSoundProcess->m_nDataSize) continue;
    m_valueAddresses[static_cast<std::size_t>(i)] = reinterpret_cast<float*>(data + offset);
  }
}

bool SectionDriver::Compile() {
  CSynth* synth = Synth();
  if (synth == nullptr) return false;
  std::vector<CString> messages;
  bool installed = false;
  {
    AudioLock lock;
    const int id = synth->m_nNextId;
    int offset = CSoundProcess::kFirstComponentData;
    {
      // The components placed here are this section's until another
      // layout places one of them.
      const SectionLayoutScope layout(m_layout);
      for (int i = 0; i < m_pOwner->GetInputCount(); ++i) m_pOwner->InputAt(i)->R2L_AllocateOffsets(id, &offset, 0);
      synth->AllocateMonoToFloatOffsets(id, &offset);
      synth->AllocateMonoToGraphOffsets(id, &offset);
    }

    // Both routines return at once before the code pass: the components'
    // offsets are the new block's from here on, so the code built for the
    // old block cannot run on. The new block takes the old one's place
    // whether or not the new code can be installed; a section whose code
    // does not assemble or is beyond the limit sounds nothing until a later
    // compile fits, and nothing a component built or reads points into a
    // freed block or past the end of a smaller one.
    MakeReturnAtOnce(*m_pCodeBuffer);
    MakeReturnAtOnce(*m_pInitBuffer);
    m_bCompiled = false;
    m_nCodeLength = 0;
    m_nInitCodeLength = 0;
    if (m_pSoundProcess) m_pSoundProcess->Delete(nullptr);
    m_pSoundProcess = new CSoundProcess(synth, offset);
    m_nDataSize = offset;
    m_pSoundProcess->VoiceAlive()[0] = -1;
    synth->UpdateSamplePosInsts();  // the block they read may be this one
    SectionRoutine main, init;
    BuildRoutines(id, m_pSoundProcess->m_pData, main, init);
    // Code that would address outside the new block is never run: the
    // section says so once and stays silent until the next compile.
    m_bOutsideRefused = !SectionStaysInBlock(main, init, offset, m_pOwner->GetName(), messages);
    installed = !m_bOutsideRefused &&
                InstallSection(*m_pCodeBuffer, *m_pInitBuffer, main, init,
                               static_cast<std::size_t>(m_config.codeLimit), m_config.messages, messages);
    if (installed) {
      m_nCodeLength = main.length;
      m_nInitCodeLength = init.length;
    }
    SetValueAddresses(m_config.silenceTemplateInputs);
    // The frame routine follows the code now installed (none when nothing
    // was: a refused compile leaves no copy of the old code to run).
    RebuildFrameRoutine();
    // Lanes 0 to 3 of each input in turn (one walk where it can be).
    for (int i = 0; i < m_pOwner->GetInputCount(); ++i) {
      CInstDynBase2::InitLanes(m_pOwner->InputAt(i), id, m_pSoundProcess);
    }
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) synth->InitMonoToFloatData(id, m_pSoundProcess, lane);
    for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) synth->InitMonoToGraphData(id, m_pSoundProcess, lane);
    m_bOffsetsMatchBlock = true;
    if (installed) {
      m_bCompiled = true;
      RunInitCode();
    }
  }
  Finish(messages);
  return installed;
}

bool SectionDriver::Relink(int id) {
  if (Synth() == nullptr || id == m_nLastRelinkId) return false;
  m_nLastRelinkId = id;
  // The last compile's code would have addressed outside its block: the
  // section stays silent, and says nothing more, until the next compile.
  if (m_bOutsideRefused) return false;
  // Another section's compile may have laid out a component this section
  // shares with it: its code would then address that section's layout in
  // this block.
  if (!LayoutHolds()) return CompileInstead();
  std::vector<CString> messages;
  bool installed = false;
  bool placed = false;
  {
    AudioLock lock;
    SectionRoutine main, init;
    {
      // A part that joined the section since the compile (a link made
      // since, a selector switched to another input) has no offsets in this
      // block: the code is not installed, and the section compiles in full.
      const SectionAddressCheck check(m_layout);
      BuildRoutines(id, GetData(), main, init);
      placed = check.Holds();
    }
    // Code that would address outside the block is not installed either:
    // the section compiles in full, whose layout the code then matches.
    std::vector<CString> outside;
    placed = placed && SectionStaysInBlock(main, init, m_nDataSize, m_pOwner->GetName(), outside);
    if (placed) {
      installed = InstallRelink(main, init, messages);
    } else {
      m_bOffsetsMatchBlock = false;
    }
  }
  // The code in use still matches the block: it plays on until the compile
  // replaces it.
  if (!placed) return CompileInstead();
  Finish(messages);
  return installed;
}

bool SectionDriver::InstallRelink(const SectionRoutine& main, const SectionRoutine& init,
                                 std::vector<CString>& messages) {
  const RoutineCheck mainCheck = CheckRoutine(main, static_cast<std::size_t>(m_config.codeLimit), *m_pCodeBuffer);
  const RoutineCheck initCheck = CheckRoutine(init, static_cast<std::size_t>(m_config.codeLimit), *m_pInitBuffer);
  const bool fits = mainCheck == RoutineCheck::Fits && initCheck == RoutineCheck::Fits;
  if (fits) {
    MakeReturnAtOnce(*m_pCodeBuffer);
    MakeReturnAtOnce(*m_pInitBuffer);
  }
  const bool installed = InstallSection(*m_pCodeBuffer, *m_pInitBuffer, main, init,
                                        static_cast<std::size_t>(m_config.codeLimit), m_config.messages, messages);
  if (installed) {
    m_nCodeLength = main.length;
    m_nInitCodeLength = init.length;
    SetValueAddresses(false);
    RebuildFrameRoutine();
    m_bCompiled = true;
    RunInitCode();
  }
  return installed;
}

bool SectionDriver::CompileInstead() {
  const bool installed = Compile();
  ++Synth()->m_nNextId;  // the full compile's pass id is used up
  return installed;
}

void SectionDriver::RebuildFrameRoutine() {
  std::vector<int> inputs;
  std::vector<std::int32_t> offsets;
  for (std::size_t i = 0; i < m_valueAddresses.size(); ++i) {
    if (m_valueAddresses[i] == nullptr) continue;
    inputs.push_back(static_cast<int>(i));
    offsets.push_back(static_cast<std::int32_t>(reinterpret_cast<BYTE*>(m_valueAddresses[i]) - GetData()));
  }
  const BYTE* main = m_pCodeBuffer->Data();
  const int length = m_nCodeLength <= kFrameRoutineLimit ? m_nCodeLength : 0;
  // The same code, values and inline forms (a relink that changed
  // nothing): the routine holds already.
  const bool sameInlines = std::all_of(m_frameInlines.begin(), m_frameInlines.end(), [](const auto& used) {
    const InlineRoutine* form = FindInlineRoutine(used.first);
    return (form ? form->generation : 0) == used.second;
  });
  if (m_bFrameRoutine && sameInlines && inputs == m_frameInputs && offsets == m_frameOffsets &&
      std::equal(main, main + length, m_frameCode.begin(), m_frameCode.end())) {
    return;
  }
  m_bFrameRoutine = false;
  MakeReturnAtOnce(*m_pFrameBuffer);
  m_frameInputs = inputs;
  m_frameOffsets = offsets;
  m_frameCode.assign(main, main + length);
  m_frameDestinations.assign(m_frameInputs.size(), nullptr);
  m_frameInlines.clear();
  m_nFrameCopies = 0;
  // The inline forms of the routines the code calls, each noted with its
  // generation; with `copy` false the calls stay.
  auto build = [&](bool copy) {
    m_frameInlines.clear();
    m_nFrameCopies = 0;
    return BuildFrameRoutine(main, length, offsets, [this, copy](std::uint32_t address) -> const InlineRoutine* {
      const InlineRoutine* form = FindInlineRoutine(address);
      m_frameInlines.emplace_back(address, form ? form->generation : 0);
      if (form == nullptr || !copy) return nullptr;
      ++m_nFrameCopies;
      return form;
    });
  };
  std::vector<BYTE> routine = length > 0 ? build(true) : std::vector<BYTE>();
  // The copies do not fit: the calls stay (a long routine's call costs it
  // little).
  if (routine.size() > m_pFrameBuffer->Size() && m_nFrameCopies > 0) routine = build(false);
  if (routine.empty() || routine.size() > m_pFrameBuffer->Size()) return;
  // The first byte goes in last: the buffer returns at once until the
  // whole routine is there.
  m_pFrameBuffer->Write(1, routine.data() + 1, routine.size() - 1);
  m_pFrameBuffer->Write(0, routine.data(), 1);
  m_bFrameRoutine = true;
}

void SectionDriver::InlineRoutineChanged(std::uint32_t address) {
  const bool copied = std::any_of(m_frameInlines.begin(), m_frameInlines.end(),
                                  [address](const auto& used) { return used.first == address; });
  if (copied) RebuildFrameRoutine();
}

void SectionDriver::Finish(std::vector<CString>& messages) {
  m_lastMessages = messages;
  for (const CString& m : messages) AfxMessageBox(m);
  if (CSynth* synth = Synth(); synth && m_pOwner->GetOutputCount() > 0) {
    m_pOwner->OutputAt(0)->L2R_TriggerId(synth->m_nNextId, 0);
  }
}

CString SectionDriver::CodeReport() const {
  CString text;
  if (m_config.reportCodeLengths) {
    text.Format("Data Size=%d\r\nInit Code=%d\r\nCode=%d\r\n", m_nDataSize, m_nInitCodeLength, m_nCodeLength);
  } else {
    text.Format("Data Size=%d\r\n", m_nDataSize);
  }
  for (int i = 0; i < m_pOwner->GetInputCount(); ++i) {
    text.AppendFormat("in%d=%d\r\n", i, m_pOwner->InputAt(i)->R2L_GetOffset(0));
  }
  text += "\r\n";
  text += "***** Init ***** \r\n";
  text += DisassembleCode(m_pInitBuffer->Data(), static_cast<std::uint32_t>(m_nInitCodeLength));
  text += "***** Sample Rate ***** \r\n";
  text += DisassembleCode(m_pCodeBuffer->Data(), static_cast<std::uint32_t>(m_nCodeLength));
  return text;
}

void SectionDriver::RunInitCode() {
  if (m_pSoundProcess == nullptr || !m_pInitBuffer) return;
  AudioLock lock;
  RunCode(m_pInitBuffer->Address(), Addr32(m_pSoundProcess->m_pData), m_nSampleCounter);
}

void SectionDriver::RunBlock(int frames, float* const* channels, int channelCount) {
  if (frames <= 0) return;
  AudioLock lock;
  const bool runs = m_bCompiled && m_pSoundProcess != nullptr;
  for (int c = 0; c < channelCount; ++c) {
    if (channels[c] && (!runs || GetValueAddress(c) == nullptr)) {
      std::memset(channels[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
    }
  }
  if (!runs) return;
  if (m_bFrameRoutine) {
    // Every value's channel, or the block runs frame by frame.
    bool complete = true;
    for (std::size_t c = 0; c < m_frameInputs.size(); ++c) {
      const int input = m_frameInputs[c];
      m_frameDestinations[c] = input < channelCount ? channels[input] : nullptr;
      complete = complete && m_frameDestinations[c] != nullptr;
    }
    if (complete) {
      RunFrameRoutine(m_pFrameBuffer->Address(), Addr32(m_pSoundProcess->m_pData), m_nSampleCounter,
                      static_cast<std::uint32_t>(frames), m_frameDestinations.data());
      m_nSampleCounter += static_cast<std::uint32_t>(frames);
      return;
    }
  }
  const int inputs = std::min(channelCount, static_cast<int>(m_valueAddresses.size()));
  // The copies' room is reserved with the value addresses: nothing is
  // allocated here on the audio thread.
  m_frameCopies.clear();
  for (int c = 0; c < inputs; ++c) {
    if (channels[c] && m_valueAddresses[static_cast<std::size_t>(c)]) {
      m_frameCopies.push_back({m_valueAddresses[static_cast<std::size_t>(c)], channels[c]});
    }
  }
  RunFrames(m_pCodeBuffer->Address(), Addr32(m_pSoundProcess->m_pData), m_nSampleCounter,
            static_cast<std::uint32_t>(frames), m_frameCopies.data(), static_cast<std::uint32_t>(m_frameCopies.size()));
  m_nSampleCounter += static_cast<std::uint32_t>(frames);
}

}  // namespace kn
