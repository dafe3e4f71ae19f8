/*
 * Turns each input channel of the open ASIO driver into an output connector, fed by a short piece
 * of generated assembly. RebuildOutputs does the work in a fixed order: it fits the outputs, grows
 * the buffers, then writes and assembles the text, because the text contains the buffers'
 * addresses. While playing, ReadInputs copies a block into the buffers, and the assembled code,
 * merged into a section by the R2L passes, hands it out one sample per frame. The synth's
 * m_pInstAsioIn and the global g_pCurAsioIn point at the registered component and change under the
 * audio lock.
 */
#include "devices/asio_in.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "asm/code.h"
#include "asm/stage_assembler.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/statics.h"
#include "core/synth.h"
#include "devices/asio_channels.h"
#include "devices/asio_host.h"
#include "platform/archive.h"
#include "platform/low_arena.h"

namespace {

// A name shorter than the prefix compares unequal, since substr from position 0 clamps its length
// instead of throwing.
bool StartsWith(const CString& name, std::string_view prefix) {
  return std::string_view(name.GetString(), static_cast<std::size_t>(name.GetLength())).substr(0, prefix.size()) ==
         prefix;
}

// Must yield the same names that BuildReadCode writes (out0, out1, ...), because
// R2L_AllocateOffsets finds the variables by them.
CString OutName(int i) { return FormatString("out%d", i); }

}  // namespace

CInstAsioIn::CInstAsioIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstOptionSelector(synth, parent, symbol, x, y) {
  m_bShowLink = false;
  m_selColour = 0xFF8080FF;
  m_rowColour = 0xFF000080;
  FillOptions();
  BuildReadCode(GetOutputCount());
  CompileReadCode();
  if (synth != nullptr) {
    // SetDriver below reaches CompileReadCode, which takes the audio lock again, so the lock has
    // to allow nesting on one thread.
    kn::AudioLock lock;
    synth->m_pInstAsioIn = this;
    if (synth->HasAsioDevice()) {
      g_pCurAsioIn = this;
      SetDriver(synth->GetAsioDevice());
    }
  }
}

// Unregistering comes first, so the synth no longer points here when the code and the buffers are
// freed.
CInstAsioIn::~CInstAsioIn() {
  Unregister();
  for (CInstOutput* out : m_parkedOutputs) delete out;
  {
    kn::AudioLock lock;
    delete m_pCode;
    m_pCode = nullptr;
    FreeBuffers();
  }
}

// Each pointer is cleared only if it still names this component, so another one registered since
// keeps its place. Calling it twice is harmless: Deactivate and the destructor both do.
void CInstAsioIn::Unregister() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::AudioLock lock;
  if (synth->m_pInstAsioIn == this) synth->m_pInstAsioIn = nullptr;
  if (g_pCurAsioIn == this) g_pCurAsioIn = nullptr;
}

CString CInstAsioIn::GetHelpText() {
  return "Allows you to use input data from any ASIO device connected to your PC";
}

void CInstAsioIn::FillOptions() {
  m_options.RemoveAll();
  AsioGetDriverNames(m_options);
}

int CInstAsioIn::GetListHeight() {
  return std::max(2 * GetOutputCount() + 3, CInstOptionSelector::GetListHeight() + 2);
}

// --- Buffers and read code ---------------------------------------------------------

void CInstAsioIn::FreeBuffers() {
  for (float* b : m_inputBuffers) kn::LowFree(b);
  for (float* b : m_retiredBuffers) kn::LowFree(b);
  m_inputBuffers.clear();
  m_retiredBuffers.clear();
  m_nBufferFrames = 0;
}

// Neither dimension shrinks: holding 2 channels of 4096 frames and asked for 8 of 512, it makes 8
// of 4096. Growth replaces every buffer and drops its samples, so the caller must build and
// compile the read code again.
void CInstAsioIn::AllocateBuffers(int channels, int frames) {
  if (channels <= BufferCount() && frames <= m_nBufferFrames) return;
  channels = std::max(channels, BufferCount());
  frames = std::max(frames, m_nBufferFrames);
  std::vector<float*> fresh(static_cast<std::size_t>(std::max(channels, 0)));
  for (float*& b : fresh) b = static_cast<float*>(kn::LowAllocZeroed(sizeof(float) * static_cast<std::size_t>(frames)));
  // The new buffers are allocated before this point, so this function holds the lock only for the
  // swap.
  kn::AudioLock lock;
  // A compiled section may still hold the old addresses until it is
  // compiled again: the old buffers stay until the component goes.
  m_retiredBuffers.insert(m_retiredBuffers.end(), m_inputBuffers.begin(), m_inputBuffers.end());
  m_inputBuffers = std::move(fresh);
  m_nBufferFrames = frames;
  m_nReadPos = 0;
  // Keeps the wrap length within the new buffers and at least 1 until ReadInputs sets it again.
  m_nFrames = std::clamp(m_nFrames, 1, frames);
}

// Needs a buffer for each of the channels. The text holds the addresses of m_nReadPos and
// m_nFrames as constants, so the component must stay at one place in memory. The position becomes
// a byte offset: position 3 shifted left by 2 is 12, the fourth float.
void CInstAsioIn::BuildReadCode(int channels) {
  const auto pos = static_cast<int>(kn::Addr32(&m_nReadPos));
  const auto frames = static_cast<int>(kn::Addr32(&m_nFrames));
  CString s;
  s += FormatString("mov eax,%d;\r\n", pos);
  s += "mov eax,[eax];\r\n";
  s += "shl eax,2;\r\n";
  for (int i = 0; i < channels; ++i) {
    // Adding the buffer address destroys the byte offset in eax, so it is saved here and restored
    // for the next channel.
    s += "push eax;\r\n";
    s += FormatString("add eax,%d;\r\n", static_cast<int>(kn::Addr32(m_inputBuffers[static_cast<std::size_t>(i)])));
    s += "fld [eax];\r\n";
    s += FormatString("fstp out%d[0];\r\n", i);
    s += "pop eax;\r\n";
  }
  // Advances once per frame, after all channels are read. With m_nFrames at 512, position 511
  // becomes 512, fails the less-than test and returns to 0. The end label stands before the pop,
  // so ebx is restored on both paths.
  s += FormatString("mov eax,%d;\r\n", pos);
  s += "inc [eax];\r\n";
  s += FormatString("mov eax,%d;\r\n", frames);
  s += "push ebx;\r\n";
  s += "mov ebx,[eax];\r\n";
  s += FormatString("mov eax,%d;\r\n", pos);
  s += "mov eax,[eax];\r\n";
  s += "cmp eax,ebx;\r\n";
  s += "jl end;";
  s += FormatString("mov eax,%d;\r\n", pos);
  s += "mov [eax],0;\r\n";
  s += "end:";
  s += "pop ebx;\r\n";
  m_sCode = s;
}

// Assembles before taking the lock and holds it only to exchange the pointers. The next
// R2L_AllocateOffsets pass must then place the new code's variables.
void CInstAsioIn::CompileReadCode() {
  kn::StageAsmReport report;
  CCode* code = kn::AssembleStageCode(m_sCode, this, 0, kn::EncodingTarget::X64, &report);
  kn::AudioLock lock;
  delete m_pCode;
  m_pCode = code;
}

void CInstAsioIn::RebuildOutputs() {
  const int outX = static_cast<int>(m_fWidth);
  kn::RebuildChannelOutputs(this, m_parkedOutputs, AsioGetInputChannels(), outX, [](int i) {
    CString name;
    AsioGetInputChannelName(i, name);
    return name;
  });
  // Every output reads a buffer of its own, long enough for the driver's
  // block, so the read code stays inside them whatever the block length.
  AllocateBuffers(GetOutputCount(), std::max(kMinFrames, AsioGetBufferSize()));
  // Needed even when the number of outputs is unchanged, since a longer driver block moves every
  // buffer. A block of 512 still gets 4096 frames, one of 8192 gets 8192.
  BuildReadCode(GetOutputCount());
  CompileReadCode();
}

// Frames beyond the buffer length are dropped and the wrap length is cut to match, so 8192 frames
// into 4096-frame buffers play as 4096. A null channel is skipped and its buffer keeps its
// contents.
void CInstAsioIn::ReadInputs(float** inputs, float** /*outputs*/, int inputCount, int /*outputCount*/, int frames,
                             int /*samplePosition*/) {
  if (frames <= 0 || m_nBufferFrames <= 0) return;
  const int n = std::min(frames, m_nBufferFrames);
  m_nFrames = n;
  const int channels = std::min(inputCount, static_cast<int>(m_inputBuffers.size()));
  for (int i = 0; i < channels; ++i) {
    if (inputs != nullptr && inputs[i] != nullptr) {
      std::memcpy(m_inputBuffers[static_cast<std::size_t>(i)], inputs[i], sizeof(float) * static_cast<std::size_t>(n));
    }
  }
}

// --- Stream passes -----------------------------------------------------------------

void CInstAsioIn::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  // The first call of a pass does the work; later calls with the same id leave the offsets alone.
  // From offset 64, two outputs get 64 and 80, and the next variable gets 96.
  if (id == m_nAllocPassId) return;
  m_nAllocPassId = id;
  m_outOffsets.RemoveAll();
  for (int i = 0; i < GetOutputCount(); ++i) {
    if (m_pCode) m_pCode->SetVarAddress(OutName(i).GetString(), *offset);
    m_outOffsets.Add(*offset);
    *offset += 16;
  }
  if (m_pCode == nullptr) return;
  for (CVar* var : m_pCode->m_vars) {
    // The outputs were placed in the loop above; placing them again would break the match with
    // m_outOffsets.
    if (StartsWith(var->m_sName, "in") || StartsWith(var->m_sName, "out")) continue;
    m_pCode->SetVarAddress(var->m_sName.GetString(), *offset);
    *offset += 16;
  }
}

// Appends this component's code once per stage and pass, with a separate id for each stage. Stage
// 0 adds nothing.
void CInstAsioIn::R2L_Compile(int id, CCode* /*data*/, int stage, CString* buffer, int* position, int /*k*/) {
  if (stage < 0 || stage > 3 || id == m_compilePassIds[stage]) return;
  m_compilePassIds[stage] = id;
  if (stage == 0 || m_pCode == nullptr || m_pCode->GetStageLength(stage) <= 0) return;
  const int count = m_pCode->GetStageLength(stage);
  const int at = std::max(*position, 0);
  // The buffer grows but is never cut: at position 90 of 100, 20 bytes make it 110 long, while at
  // position 10 its length stays 100.
  char* chars = buffer->GetBufferSetLength(std::max(buffer->GetLength(), at + count));
  std::memcpy(chars + at, m_pCode->GetStage(stage), static_cast<std::size_t>(count));
  *position = at + count;
}

void CInstAsioIn::R2L_InitData(int id, CSoundProcess* process, int voice, int /*k*/) {
  if (id == m_nInitPassId) return;
  m_nInitPassId = id;
  if (m_pCode == nullptr || process == nullptr || voice < 0 || voice >= CSoundProcess::kLanes) return;
  for (CVar* var : m_pCode->m_vars) {
    if (StartsWith(var->m_sName, "in")) continue;
    // Skips a variable that does not lie wholly inside the component part of the data block, so
    // InitData cannot write outside it.
    if (var->m_nAddress < CSoundProcess::kFirstComponentData ||
        var->m_nAddress + var->GetSize() > process->m_nDataSize) {
      continue;
    }
    var->InitData(process->m_pData + var->m_nAddress, voice);
  }
}

int CInstAsioIn::R2L_GetOffset(int k) {
  const int index = kn::ConnIndex(k);
  return index >= 0 && index < m_outOffsets.GetSize() ? m_outOffsets[index] : 0;
}

// --- Device choice -------------------------------------------------------------------

void CInstAsioIn::SetDriver(int device) {
  MarkSelected(device);
  RebuildOutputs();
  RedrawOptions();
}

int CInstAsioIn::SelectOption(int index, bool byUser) {
  CSynth* synth = GetSynth();
  if (index < 0 || index >= GetOptionCount() || synth == nullptr) return -1;
  CInstOptionSelector::SelectOption(index, byUser);
  // The driver starts before the outputs are rebuilt, because their number and names come from the
  // host. Recompiling follows, as the read code has changed.
  synth->StartAsio(true);
  RebuildOutputs();
  synth->Recompile(true);
  synth->UpdateSampleRate(false);
  return index;
}

void CInstAsioIn::DeselectOption(int index) {
  if (index < 0 || index >= GetOptionCount()) return;
  CSynth* synth = GetSynth();
  // The selection is compared before the base class clears it below; removing any other row leaves
  // the driver running.
  if (synth != nullptr && index == CInstOptionSelector::GetSelected()) {
    synth->StopAsio(true);
    synth->UpdateSampleRate(false);
  }
  CInstOptionSelector::DeselectOption(index);
}

void CInstAsioIn::ClearSelection() { kn::ClearDeviceSelection(*this); }

void CInstAsioIn::Activate() {
  CInst::Activate();
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  {
    kn::AudioLock lock;
    synth->m_pInstAsioIn = this;
  }
  if (synth->HasAsioDevice()) synth->StartAsio(false);
  synth->UpdateSampleRate(false);
}

// The driver is shared with the ASIO output component, so it is stopped only when that one has no
// device. A component that is no longer the registered one leaves the synth's state alone.
void CInstAsioIn::Deactivate() {
  CSynth* synth = GetSynth();
  if (synth != nullptr && synth->m_pInstAsioIn == this) {
    const bool outputKeepsDriver = synth->m_pInstAsioOut != nullptr && synth->m_pInstAsioOut->HasDevice();
    if (!outputKeepsDriver) synth->StopAsio(false);
    Unregister();
    synth->UpdateSampleRate(false);
  }
  CInst::Deactivate();
}

// Without a selected driver the outputs restored by LoadData stay as they are.
void CInstAsioIn::InitAfterLoad() {
  if (CountSelected() > 0) RebuildOutputs();
}

void CInstAsioIn::OutLinksChanged(int k) {
  CInst::OutLinksChanged(k);
  if (CountSelected() > 0) RebuildOutputs();
}

// --- Panel button and stored data ---------------------------------------------------

void CInstAsioIn::DrawAt(Gdiplus::Graphics* g, float px, float py, float zoom) {
  CInstOptionSelector::DrawAt(g, px, py, zoom);
  kn::DrawAsioPanelButton(g, *this, px, py, zoom);
}

// The panel button gets the message first; the option list sees only what the button did not take.
void CInstAsioIn::OnBodyMouse(CMouseMsg* msg) {
  if (!kn::AsioPanelButtonMouse(*this, msg)) CInstOptionSelector::OnBodyMouse(msg);
}

bool CInstAsioIn::HitTestBody(float x, float y) {
  if (CountSelected() > 0 && kn::AsioPanelButtonRect(*this).Contains(x, y)) return true;
  return CInstOptionSelector::HitTestBody(x, y);
}

// Reads in the order SaveData writes: base data, then the output count. The count is clamped, so
// -1 gives 0 and 300 gives 255.
void CInstAsioIn::LoadData(CArchive& ar, short version) {
  CInstOptionSelector::LoadData(ar, version);
  LONG count = 0;
  ar >> count;
  kn::AddMonoOutputsUpTo(this, std::clamp<LONG>(count, 0, 255), static_cast<int>(m_fWidth));
  // The stored outputs read buffers of their own until the driver's
  // channels rebuild them.
  if (GetOutputCount() > BufferCount()) {
    AllocateBuffers(GetOutputCount(), std::max(kMinFrames, m_nBufferFrames));
    BuildReadCode(GetOutputCount());
    CompileReadCode();
  }
}

void CInstAsioIn::SaveData(CArchive& ar) {
  CInstOptionSelector::SaveData(ar);
  ar << static_cast<LONG>(GetOutputCount());
}
