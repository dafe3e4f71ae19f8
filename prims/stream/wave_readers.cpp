/*
 * Generates assembly text for components that read or write a memory buffer at a stream-driven
 * index. The base class binds the buffer of input 0 and keeps its address and largest index in
 * members; a derived class supplies the element size through LargestIndex and the code through
 * BuildTemplate. The text embeds the addresses of those members, not their values, so running code
 * follows a new binding without a rebuild. The exception is a channel-adaptive class whose buffer
 * changes channel count. A data address of 0 marks an unbound component and makes the code jump to
 * its end.
 */
#include "prims/stream/wave_readers.h"

#include <cmath>
#include <cstring>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/synth.h"
#include "prims/stream/code_address.h"
#include "prims/stream/mem_links.h"

namespace {

// Scratch for the templates: protected holds the clamped float index and waveindex the rounded
// one. Although declared float, waveindex receives integers from fistp.
constexpr const char* kFloatDecls = "float waveindex=0;\r\nfloat protected=0;\r\nfloat zero=0;\r\n";
constexpr const char* kIntDecls = "float waveindex=0;\r\nfloat protected=0;\r\nint zero=0;\r\nfloat ttt=0;\r\n";
constexpr const char* kSaveRegs = "push eax;\r\npush ebx;\r\n";
// The jump target sits on the pops, so a template must push both registers before any jump to end
// and have nothing else on the stack when it gets there.
constexpr const char* kEnd = "end:pop ebx;\r\npop eax;\r\n";

}  // namespace

namespace kn {

// Gives the nearest float that does not exceed a non-negative index. Floats above 2^24 skip
// integers: 16777219 rounds to 16777220, which is past the end, so nextafter steps down to
// 16777218. Used as a limit, the rounded-up value would let an index beyond the last element
// through.
float FloatIndexBelow(std::int64_t index) {
  float f = static_cast<float>(index);
  if (static_cast<std::int64_t>(f) > index) f = std::nextafter(f, 0.0f);
  return f;
}

}  // namespace kn

// ---------------------------------------------------------------------------
// The family

CInstWaveMemBase::CInstWaveMemBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                   Family family, bool channelAdaptive, bool intIndex)
    : CInstDynBase2(synth, parent, symbol, x, y),
      m_family(family),
      m_bChannelAdaptive(channelAdaptive),
      m_bIntIndex(intIndex) {}

// Leaves the buffer's user list, so the buffer keeps no pointer to a destroyed component.
CInstWaveMemBase::~CInstWaveMemBase() {
  if (m_pMem) m_pMem->RemoveUser(this);
}

// Calls the derived class's BuildTemplate, which cannot be reached while the base constructor
// runs; that is why the derived constructors call this from their own bodies.
void CInstWaveMemBase::BuildCode() {
  m_sCode = BuildTemplate();
  Recompile();
}

// Puts the address of the m_pData member in eax; a further load through eax gives the current data
// address. The component must therefore stay at one place in memory while its code is in use.
CString CInstWaveMemBase::DataAddress() const {
  return FormatString("mov eax,%d;\r\n", kn::CodeAddress(&m_pData));
}

// Release stores 0 in m_pData, which is what this test catches. On that path a reader leaves its
// outputs unwritten.
CString CInstWaveMemBase::NullTest(const char* label) const {
  return DataAddress() + "mov eax,[eax];\r\ncmp eax,0;\r\n" + FormatString("jz %s;", label);
}

CString CInstWaveMemBase::FloatClamp() const {
  CString text = FormatString("mov eax,%d;\r\n", kn::CodeAddress(m_maxIndex));
  text += "movaps xmm0,in1;\r\nminps xmm0,[eax];\r\nmaxps xmm0,zero;\r\nmovaps protected,xmm0;\r\n";
  for (int lane = 0; lane < 4; ++lane) {
    text.AppendFormat("fld protected[%d];\r\nfistp waveindex[%d];\r\n", lane, lane);
  }
  return text;
}

// SSE2 has no packed minimum or maximum for signed 32-bit integers, so each bound is a pcmpgtd
// whose mask selects one of two values per lane. With a limit of 99 and an input of 150, 99 > 150
// fails, the mask is 0 and the limit is selected.
CString CInstWaveMemBase::IntClamp() const {
  return FormatString("mov eax,%d;\r\n", kn::CodeAddress(m_maxIndex)) +
         "movaps xmm0,[eax];movaps xmm1,in1;movaps xmm2,xmm0;movaps xmm3,xmm1;pcmpgtd xmm0,xmm1;"
         "movaps xmm4,xmm0;andnps xmm0,xmm2;andps xmm4,xmm3;addps xmm0,xmm4;"
         "movaps xmm1,zero;movaps xmm2,xmm0;movaps xmm3,xmm1;pcmpgtd xmm0,xmm1;"
         "movaps xmm4,xmm0;andps xmm0,xmm2;andnps xmm4,xmm3;addps xmm0,xmm4;"
         "movaps waveindex,xmm0;\r\n";
}

// Leaves the element's address in eax. The shift is the log2 of the element size, so index 10 is
// byte 80 with shift 3 and byte 40 with shift 2. The offset is parked in ebx because DataAddress
// overwrites eax; a caller must not keep anything there. The index is used as it stands, so
// waveindex has to be filled first.
CString CInstWaveMemBase::LaneAddress(int lane, int shift) const {
  CString text = FormatString("mov eax,waveindex[%d];\r\n", lane);
  if (shift > 0) text.AppendFormat("shl eax,%d;\r\n", shift);
  return text + "mov ebx,eax;\r\n" + DataAddress() + "mov eax,[eax];\r\nadd eax,ebx;\r\n";
}

// Keeps the limit in two forms: four equal lanes for the packed clamps and a plain integer for the
// writers' compare. The lanes hold raw bits in the type of the index: for 99, the integer 99 or
// the float pattern 0x42C60000.
void CInstWaveMemBase::SetLargestIndex(std::int64_t largest) {
  std::uint32_t bits = 0;
  if (m_bIntIndex) {
    bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(largest));
  } else {
    const float f = kn::FloatIndexBelow(largest);
    std::memcpy(&bits, &f, 4);
  }
  for (std::uint32_t& lane : m_maxIndex) lane = bits;
  m_nMaxIndex = static_cast<int>(largest);
}

// 1. The buffer of input 0 (a new event id). 2. The bound one: nothing.
// 3. None, or not one element: released. 4. Otherwise, under the audio lock:
// leave the old buffer's users, join the new one's, take its address, size
// and largest index; a channel-adaptive member meeting another channel
// count rebuilds its code and has the engine recompile its sections.
void CInstWaveMemBase::BindMem() {
  CMemBuffer* buffer = kn::mem::InMem(this, 0, NewEventId());
  if (buffer == m_pMem) return;
  // A buffer smaller than one element yields a negative index: 4 bytes read as 8-byte frames give
  // 4 / 8 - 1 = -1.
  if (buffer == nullptr || LargestIndex(*buffer) < 0) {
    Release(false);
    return;
  }
  kn::AudioLock lock;
  if (m_pMem) m_pMem->RemoveUser(this);
  buffer->AddUser(this);
  m_pMem = buffer;
  // Address and limit change within one lock, so code that runs under it cannot pair the new
  // address with the old limit.
  m_pData = kn::Addr32(buffer->m_pData);
  m_nSize = buffer->m_nSize;
  SetLargestIndex(LargestIndex(*buffer));
  // The template is chosen by channel count when it is built, so new member values are not enough
  // here.
  if (m_bChannelAdaptive && buffer->m_nChannels != m_nChannels) {
    m_nChannels = buffer->m_nChannels;
    BuildCode();
    if (CSynth* synth = GetSynth()) synth->Recompile(true);
  }
}

// With fromBuffer set, the buffer itself is letting go and is not called back to remove this user.
// The compiled code stays in place: the zero address turns it off, and a later BindMem turns it on
// again.
void CInstWaveMemBase::Release(bool fromBuffer) {
  kn::AudioLock lock;
  if (m_pMem && !fromBuffer) m_pMem->RemoveUser(this);
  m_pMem = nullptr;
  m_pData = 0;
  m_nSize = 0;
  for (std::uint32_t& lane : m_maxIndex) lane = 0;
  m_nMaxIndex = 0;
}

// A notice about a buffer other than the bound one is ignored.
void CInstWaveMemBase::ReleaseMemReference(CMemBuffer* buffer) {
  if (buffer != nullptr && buffer == m_pMem) Release(true);
}

// Input types are settled before binding, since BindMem may already ask the engine to recompile.
void CInstWaveMemBase::InitAfterLoad() {
  ResolveTypesAfterLoad();
  BindMem();
}

void CInstWaveMemBase::Activate() {
  CInstDynBase2::Activate();
  // Members of kWrite bind after loading or on a trigger, not here. The byte writer has its own
  // family, kWriteByte, and so binds on activation as the readers do.
  if (m_family != Family::kWrite) BindMem();
}

void CInstWaveMemBase::Deactivate() {
  CInstDynBase2::Deactivate();
  // A kWrite member keeps its buffer while inactive.
  if (m_family != Family::kWrite && m_pMem) Release(false);
}

void CInstWaveMemBase::InLinksChanged(int k) {
  CInstDynBase2::InLinksChanged(k);
  if (m_family != Family::kWrite) BindMem();
}

void CInstWaveMemBase::L2R_TriggerId(int /*id*/, int k) {
  // A trigger on input 0 says the buffer may be another one; BindMem returns early if it is not.
  if (kn::ConnIndex(k) == 0) BindMem();
}

// Reports the largest index, which is 0 both when nothing is bound and when the buffer holds one
// element. The float form is copied out as bits, because m_maxIndex is an array of integers.
float CInstWaveMemBase::R2L_GetFloat(int /*id*/, int /*k*/) {
  if (m_bIntIndex) return static_cast<float>(static_cast<std::int32_t>(m_maxIndex[0]));
  float f;
  std::memcpy(&f, &m_maxIndex[0], 4);
  return f;
}

// A stereo frame is 8 bytes, with the left sample first and the right one 4 bytes on. For a mono
// sample sent to two outputs, fst keeps the value on the x87 stack for the fstp that follows, so
// every path leaves that stack empty. The outputs count matters only when stereo is false.
CString CInstWaveMemBase::FloatLanes(bool stereo, int outputs) const {
  CString text;
  for (int lane = 0; lane < 4; ++lane) {
    text += LaneAddress(lane, stereo ? 3 : 2) + "fld [eax];\r\n";
    if (stereo) {
      text.AppendFormat("fstp out0[%d];\r\nadd eax,4;\r\nfld [eax];\r\nfstp out1[%d];\r\n", lane, lane);
    } else if (outputs == 2) {
      text.AppendFormat("fst out0[%d];\r\nfstp out1[%d];\r\n", lane, lane);
    } else {
      text.AppendFormat("fstp out0[%d];\r\n", lane);
    }
  }
  return text;
}

namespace {

// Asks input k of the component to take the stream kind.
void SetInputKind(CInst* inst, int k, int kind) {
  // An input that does not exist is passed over.
  if (CInstInput* in = inst->InputAt(k)) in->R2L_SetInOutType(inst->NewEventId(), kind, 0);
}

// The last valid index, not a count: 800 bytes hold 100 frames and give 99.
std::int64_t Frames(const CMemBuffer& b) { return b.m_nSize / 8 - 1; }
// The same 800 bytes hold 200 samples and give 199.
std::int64_t Samples(const CMemBuffer& b) { return b.m_nSize / 4 - 1; }
std::int64_t FramesOrSamples(const CMemBuffer& b) { return b.m_nChannels == 2 ? Frames(b) : Samples(b); }
// For 800 bytes this gives 399 with two channels and 799 otherwise.
std::int64_t HalfBytesOrBytes(const CMemBuffer& b) {
  return b.m_nChannels == 2 ? b.m_nSize / 2 - 1 : std::int64_t{b.m_nSize} - 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// "Wave Read" (451): stereo or mono form by the bound buffer's channel count.

CInstPolyWaveRead2::CInstPolyWaveRead2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kRead, true, false) {
  BuildCode();
}
std::int64_t CInstPolyWaveRead2::LargestIndex(const CMemBuffer& b) const { return FramesOrSamples(b); }
// m_nChannels is read while the text is built, so the result fits one channel count until BindMem
// rebuilds it.
CString CInstPolyWaveRead2::BuildTemplate() const {
  return CString(kFloatDecls) + kSaveRegs + NullTest("end") + FloatClamp() + FloatLanes(m_nChannels == 2, 2) + kEnd;
}
CString CInstPolyWaveRead2::GetName() { return "Wave Read"; }
CString CInstPolyWaveRead2::GetHelpText() {
  return "Reads samples from a wave and sends them to the left and right channels. If the supplied wave is mono the "
         "same sample is sent to each channel.";
}

// ---------------------------------------------------------------------------
// "Wave Read" (342): stereo frames, poly.

CInstPolyWaveRead::CInstPolyWaveRead(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kRead, false, false) {
  BuildCode();
}
std::int64_t CInstPolyWaveRead::LargestIndex(const CMemBuffer& b) const { return Frames(b); }
CString CInstPolyWaveRead::BuildTemplate() const {
  return CString(kFloatDecls) + kSaveRegs + NullTest("end") + FloatClamp() + FloatLanes(true, 2) + kEnd;
}
void CInstPolyWaveRead::L2R_ResolveStreamType(int /*id*/, int k) {
  // Input 0 carries the buffer and has no stream kind; the index on input 1 is fixed to poly.
  if (kn::ConnIndex(k) == 1) SetInputKind(this, 1, kKindPoly);
}
void CInstPolyWaveRead::ResolveTypesAfterLoad() { L2R_ResolveStreamType(NewEventId(), 1); }
CString CInstPolyWaveRead::GetName() { return "Wave Read"; }
CString CInstPolyWaveRead::GetHelpText() { return "Reads two samples for left and right channels from a stereo wave file"; }

// ---------------------------------------------------------------------------
// "Wave Read" (349): mono samples, poly, one output.

CInstPolyWaveReadMono::CInstPolyWaveReadMono(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kRead, false, false) {
  BuildCode();
}
std::int64_t CInstPolyWaveReadMono::LargestIndex(const CMemBuffer& b) const { return Samples(b); }
// Samples are 4 bytes apart here whatever the channel count, which matches the Samples limit
// above.
CString CInstPolyWaveReadMono::BuildTemplate() const {
  return CString(kFloatDecls) + kSaveRegs + NullTest("end") + FloatClamp() + FloatLanes(false, 1) + kEnd;
}
void CInstPolyWaveReadMono::L2R_ResolveStreamType(int /*id*/, int k) {
  if (kn::ConnIndex(k) == 1) SetInputKind(this, 1, kKindPoly);
}
void CInstPolyWaveReadMono::ResolveTypesAfterLoad() { L2R_ResolveStreamType(NewEventId(), 1); }
CString CInstPolyWaveReadMono::GetName() { return "Wave Read"; }
CString CInstPolyWaveReadMono::GetHelpText() { return "Reads one sample from a mono wave file"; }

// ---------------------------------------------------------------------------
// "Wave Read Byte" (379): the byte at a float index, as a float 0..255.

CInstPolyWaveReadByte::CInstPolyWaveReadByte(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kRead, true, false) {
  BuildCode();
}
std::int64_t CInstPolyWaveReadByte::LargestIndex(const CMemBuffer& b) const { return HalfBytesOrBytes(b); }
// The byte goes through ttt because fild loads from memory and not from a register. movzx fills
// the upper bits with zero, so 200 arrives as 200.0 and not as -56.0.
CString CInstPolyWaveReadByte::BuildTemplate() const {
  CString text = CString(kFloatDecls) + "float ttt=0;\r\n" + kSaveRegs + NullTest("end") + FloatClamp();
  for (int lane = 0; lane < 4; ++lane) {
    text += LaneAddress(lane, 0) + "movzx eax,byte [eax];\r\n";
    text.AppendFormat("mov ttt[%d],eax;\r\nfild ttt[%d];\r\nfstp out0[%d];\r\n", lane, lane, lane);
  }
  return text + kEnd;
}
CString CInstPolyWaveReadByte::GetName() { return "Wave Read Byte"; }
CString CInstPolyWaveReadByte::GetHelpText() { return "Reads data from a mem in byte (8 bit) size chunks"; }

// ---------------------------------------------------------------------------
// "Wave Read Int" (491): the 32-bit word at an int index.

CInstPolyWaveReadInt::CInstPolyWaveReadInt(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kRead, true, true) {
  BuildCode();
}
std::int64_t CInstPolyWaveReadInt::LargestIndex(const CMemBuffer& b) const { return FramesOrSamples(b); }
// The word is moved through eax and not the x87 unit, so its bits arrive unchanged; an fld and
// fstp pair would alter a signalling NaN pattern.
CString CInstPolyWaveReadInt::BuildTemplate() const {
  CString text = CString(kIntDecls) + kSaveRegs + NullTest("end") + IntClamp();
  for (int lane = 0; lane < 4; ++lane) {
    text += LaneAddress(lane, 2) + "mov eax,[eax];\r\n";
    text.AppendFormat("mov out0[%d],eax;\r\n", lane);
  }
  return text + kEnd;
}
// Gives the largest index as an integer; the lanes already hold integers in this class.
int CInstPolyWaveReadInt::R2L_GetInt(int /*id*/, int /*k*/) { return static_cast<std::int32_t>(m_maxIndex[0]); }
CString CInstPolyWaveReadInt::GetName() { return "Wave Read Int"; }
CString CInstPolyWaveReadInt::GetHelpText() { return "Reads data from a mem in int size chunks (32 bit)"; }

// ---------------------------------------------------------------------------
// "Wave Read Nibbles" (482): the byte at an int index, high nibble to out0,
// low nibble to out1.

CInstPolyWaveReadNibbles::CInstPolyWaveReadNibbles(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                                   BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kRead, true, true) {
  BuildCode();
}
std::int64_t CInstPolyWaveReadNibbles::LargestIndex(const CMemBuffer& b) const { return HalfBytesOrBytes(b); }
// The byte is saved on the stack while its high half is shifted out: 0xA7 gives 10 in out0 and 7
// in out1. The pop has to match the push in every lane, or the pops at the end would restore the
// wrong registers.
CString CInstPolyWaveReadNibbles::BuildTemplate() const {
  CString text = CString(kIntDecls) + kSaveRegs + NullTest("end") + IntClamp();
  for (int lane = 0; lane < 4; ++lane) {
    text += LaneAddress(lane, 0) + "movzx eax,byte [eax];\r\npush eax;\r\nshr eax,4;\r\n";
    text.AppendFormat("mov out0[%d],eax;\r\npop eax;\r\nand eax,15;\r\nmov out1[%d],eax;\r\n", lane, lane);
  }
  return text + kEnd;
}
int CInstPolyWaveReadNibbles::R2L_GetInt(int /*id*/, int /*k*/) { return static_cast<std::int32_t>(m_maxIndex[0]); }
CString CInstPolyWaveReadNibbles::GetName() { return "Wave Read Nibbles"; }
CString CInstPolyWaveReadNibbles::GetHelpText() {
  return "Reads data from a mem in byte (8 bit) size chunks and outpust this byte as two 4bit nibbles";
}

// ---------------------------------------------------------------------------
// The writers: inputs pass to outputs; lane 0 is written at its index,
// nothing above the largest.

namespace {

// Lane 0's float index rounded into waveindex[0]; skips to `label` when it
// lies above the largest index in *maxIndex.
CString WriterIndex(const CInstWaveMemBase& self) {
  // Unlike the readers' clamp, this does not pull a high index down, which would overwrite the
  // last element with stray values. With a largest index of 99, -4 is raised to 0 and written
  // there, while 120 takes the jump.
  return FormatString(
      "movaps xmm0,in1;\r\nmaxps xmm0,zero;\r\nmovaps protected,xmm0;\r\nfld protected[0];\r\nfistp "
      "waveindex[0];\r\nmov eax,waveindex[0];\r\nmov ebx,eax;\r\nmov eax,%d;\r\nmov eax,[eax];\r\ncmp "
      "ebx,eax;\r\njg end;",
      kn::CodeAddress(&self.m_nMaxIndex));
}

}  // namespace

CInstMonoWaveWrite::CInstMonoWaveWrite(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kWrite, false, false) {
  BuildCode();
}
std::int64_t CInstMonoWaveWrite::LargestIndex(const CMemBuffer& b) const { return Frames(b); }
// The inputs are copied to the outputs before the null test, so the signals pass through even with
// no buffer bound. The frame is then stored as two floats, in2 first and in3 4 bytes on.
CString CInstMonoWaveWrite::BuildTemplate() const {
  return CString(kFloatDecls) + "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\nmovaps xmm1,in3;\r\nmovaps out1,xmm1;\r\n" +
         kSaveRegs + NullTest("end") + WriterIndex(*this) + LaneAddress(0, 3) +
         "fld in2[0];\r\nfstp [eax];\r\nadd eax,4;\r\nfld in3[0];\r\nfstp [eax];\r\n" + kEnd;
}
void CInstMonoWaveWrite::L2R_ResolveStreamType(int /*id*/, int k) {
  // Lane 0 alone is written, so the index and value inputs are made mono; input 0 is the buffer
  // and is left out.
  if (kn::ConnIndex(k) > 0) SetInputKind(this, kn::ConnIndex(k), kKindMono);
}
void CInstMonoWaveWrite::ResolveTypesAfterLoad() {
  // Loading replays the type choice for the index and both value inputs.
  for (int k = 1; k <= 3; ++k) L2R_ResolveStreamType(NewEventId(), k);
}
CString CInstMonoWaveWrite::GetName() { return "Wave Write"; }
CString CInstMonoWaveWrite::GetHelpText() { return "Writes a value to memory in a specified location"; }

CInstMonoWaveWrite1::CInstMonoWaveWrite1(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kWrite, false, false) {
  BuildCode();
}
std::int64_t CInstMonoWaveWrite1::LargestIndex(const CMemBuffer& b) const { return Samples(b); }
// Same order as the stereo writer, with one value and 4-byte elements, hence shift 2.
CString CInstMonoWaveWrite1::BuildTemplate() const {
  return CString(kFloatDecls) + "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\n" + kSaveRegs + NullTest("end") +
         WriterIndex(*this) + LaneAddress(0, 2) + "fld in2[0];\r\nfstp [eax];\r\n" + kEnd;
}
void CInstMonoWaveWrite1::L2R_ResolveStreamType(int /*id*/, int k) {
  if (kn::ConnIndex(k) > 0) SetInputKind(this, kn::ConnIndex(k), kKindMono);
}
void CInstMonoWaveWrite1::ResolveTypesAfterLoad() {
  for (int k = 1; k <= 2; ++k) L2R_ResolveStreamType(NewEventId(), k);
}
CString CInstMonoWaveWrite1::GetName() { return "Wave Write"; }
CString CInstMonoWaveWrite1::GetHelpText() { return "Writes a value to memory in a specified location"; }

// "Wave Write Byte" (377): stores the low byte of lane 0 of input 2 as one
// byte, leaving its neighbours alone.
CInstMonoWaveWriteByte::CInstMonoWaveWriteByte(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstWaveMemBase(synth, parent, symbol, x, y, Family::kWriteByte, false, true) {
  BuildCode();
}
// Elements are single bytes whatever the channel count, so 800 bytes give 799.
std::int64_t CInstMonoWaveWriteByte::LargestIndex(const CMemBuffer& b) const { return std::int64_t{b.m_nSize} - 1; }
// The value is loaded after LaneAddress, which overwrites ebx, and it uses that register because
// bl names its low byte. A word of 300 is stored as 44.
CString CInstMonoWaveWriteByte::BuildTemplate() const {
  return CString(kIntDecls) + "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\n" + kSaveRegs + NullTest("end") +
         IntClamp() +
         FormatString("mov eax,waveindex[0];\r\nmov ebx,eax;\r\nmov eax,%d;\r\nmov eax,[eax];\r\ncmp ebx,eax;\r\njg end;",
                      kn::CodeAddress(&m_nMaxIndex)) +
         LaneAddress(0, 0) + "mov ebx,in2[0];\r\nmov byte [eax],bl;\r\n" + kEnd;
}
void CInstMonoWaveWriteByte::ResolveTypesAfterLoad() {
  for (int k = 1; k <= 2; ++k) L2R_ResolveStreamType(NewEventId(), k);
}
// Reports the last byte's index, or 0 when no buffer is bound.
int CInstMonoWaveWriteByte::R2L_GetInt(int /*id*/, int /*k*/) { return static_cast<std::int32_t>(m_maxIndex[0]); }
CString CInstMonoWaveWriteByte::GetName() { return "Wave Write Byte"; }
CString CInstMonoWaveWriteByte::GetHelpText() {
  return "Writes a float value as a byte (8 bit) value to memory in a specified location";
}
