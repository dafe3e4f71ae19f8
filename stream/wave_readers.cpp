/*
 * Generates the assembler text of the buffer readers and writers and keeps the fields that this
 * text reads in step with the bound buffer. A member's Kind picks a template function; BuildCode
 * stores its text and compiles it with the addresses of the component's own fields written in as
 * numbers. BindMem later fills those fields under the audio lock, and Release zeroes them, which
 * makes the running code jump to its end label. Each template runs in one order: declarations,
 * saved registers, null test, index limiting, element access, restored registers.
 */
#include "stream/wave_readers.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/synth.h"
#include "stream/code_address.h"
#include "stream/mem_links.h"

namespace {

constexpr const char* kFloatDecls = "float waveindex=0;\r\nfloat protected=0;\r\nfloat zero=0;\r\n";
constexpr const char* kIntDecls = "float waveindex=0;\r\nfloat protected=0;\r\nint zero=0;\r\nfloat ttt=0;\r\n";
constexpr const char* kSaveRegs = "push eax;\r\npush ebx;\r\n";
// Pops in the reverse order of kSaveRegs. A jump to end must come after those pushes and with
// nothing else left on the stack.
constexpr const char* kEnd = "end:pop ebx;\r\npop eax;\r\n";

}  // namespace

namespace kn {

// Floats hold every whole number only up to 2^24, and the cast rounds to the nearest one. Index
// 16777219 becomes 16777220, which is too high, so one step toward zero gives 16777218. The index
// must not be negative, since a step toward zero would then go up.
float FloatIndexBelow(std::int64_t index) {
  float f = static_cast<float>(index);
  if (static_cast<std::int64_t>(f) > index) f = std::nextafter(f, 0.0f);
  return f;
}

// The same rounding seen from the other side: 16777217 becomes 16777216, and one step up gives
// 16777218.
float FloatIndexAbove(std::int64_t index) {
  float f = static_cast<float>(index);
  if (static_cast<std::int64_t>(f) < index) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

}  // namespace kn

// ---------------------------------------------------------------------------
// The family

CInstWaveMemBase::CInstWaveMemBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                   const Kind& kind)
    : CInstDynBase2(synth, parent, symbol, x, y), m_kind(kind) {}

// The buffer is borrowed, so it is left and not deleted; its user list must not keep a pointer to
// a destroyed component.
CInstWaveMemBase::~CInstWaveMemBase() {
  if (m_pMem) m_pMem->RemoveUser(this);
}

// The text holds addresses inside this object, so it is valid for this instance alone. A template
// that depends on m_nChannels needs that field set before the call.
void CInstWaveMemBase::BuildCode() {
  m_sCode = m_kind.buildTemplate(*this);
  Recompile();
}

CString CInstWaveMemBase::DataAddress() const {
  return FormatString("mov eax,%d;\r\n", kn::CodeAddress(&m_pData));
}

// Leaves the buffer address in eax, but LaneAddress loads it again because the clamps overwrite
// eax. When unbound, a reader jumps past its output stores.
CString CInstWaveMemBase::NullTest(const char* label) const {
  return DataAddress() + "mov eax,[eax];\r\ncmp eax,0;\r\n" + FormatString("jz %s;", label);
}

// Clamps before converting: the bound is a whole number, so the rounding done by fistp cannot
// carry an index past it. minps returns its second operand when the first is NaN, so a NaN index
// selects the largest element. minps with a memory operand needs 16-byte alignment, hence the
// alignas on m_maxIndex.
CString CInstWaveMemBase::FloatClamp() const {
  CString text = FormatString("mov eax,%d;\r\n", kn::CodeAddress(m_maxIndex));
  text += "movaps xmm0,in1;\r\nminps xmm0,[eax];\r\nmaxps xmm0,zero;\r\nmovaps protected,xmm0;\r\n";
  for (int lane = 0; lane < 4; ++lane) {
    text.AppendFormat("fld protected[%d];\r\nfistp waveindex[%d];\r\n", lane, lane);
  }
  return text;
}

// Works with compare masks, as SSE2 has no signed 32-bit minimum or maximum. With a largest index
// of 9, index 12 fails the test 9 > 12, so its mask picks the 9; index -3 passes that test, then
// fails -3 > 0, so the second mask picks zero.
CString CInstWaveMemBase::IntClamp() const {
  return FormatString("mov eax,%d;\r\n", kn::CodeAddress(m_maxIndex)) +
         "movaps xmm0,[eax];movaps xmm1,in1;movaps xmm2,xmm0;movaps xmm3,xmm1;pcmpgtd xmm0,xmm1;"
         "movaps xmm4,xmm0;andnps xmm0,xmm2;andps xmm4,xmm3;addps xmm0,xmm4;"
         "movaps xmm1,zero;movaps xmm2,xmm0;movaps xmm3,xmm1;pcmpgtd xmm0,xmm1;"
         "movaps xmm4,xmm0;andps xmm0,xmm2;andnps xmm4,xmm3;addps xmm0,xmm4;"
         "movaps waveindex,xmm0;\r\n";
}

// The shift is the base-2 logarithm of the element size: 0 for bytes, 2 for floats, 3 for stereo
// frames, so index 5 with shift 3 gives offset 40. The offset waits in ebx while eax fetches the
// buffer address; both registers are overwritten.
CString CInstWaveMemBase::LaneAddress(int lane, int shift) const {
  CString text = FormatString("mov eax,waveindex[%d];\r\n", lane);
  if (shift > 0) text.AppendFormat("shl eax,%d;\r\n", shift);
  return text + "mov ebx,eax;\r\n" + DataAddress() + "mov eax,[eax];\r\nadd eax,ebx;\r\n";
}

// Call with the audio lock held and a largest index of at least 0. m_nMaxIndex stays exact, while
// the float form may be slightly lower in big buffers. For a largest index of 9 the write bound is
// 10.0, so an index held at the bound still compares as too large.
void CInstWaveMemBase::SetLargestIndex(std::int64_t largest) {
  std::uint32_t bits = 0;
  if (m_kind.intIndex) {
    bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(largest));
  } else {
    const float f = kn::FloatIndexBelow(largest);
    std::memcpy(&bits, &f, 4);
  }
  for (std::uint32_t& lane : m_maxIndex) lane = bits;
  m_nMaxIndex = static_cast<int>(largest);
  for (float& lane : m_writeBound) lane = kn::FloatIndexAbove(largest + 1);
}

// 1. The buffer of input 0 (a new event id). 2. The bound one: nothing.
// 3. None, or not one element: released. 4. Otherwise, under the audio lock:
// leave the old buffer's users, join the new one's, take its address, size
// and largest index; a channel-adaptive member meeting another channel
// count rebuilds its code and has the engine recompile its sections.
void CInstWaveMemBase::BindMem() {
  CMemBuffer* buffer = kn::mem::InMem(this, 0, NewEventId());
  // The same pointer means no field is read again, so a size changed in place would go unnoticed
  // here.
  if (buffer == m_pMem) return;
  if (buffer == nullptr || m_kind.largestIndex(*buffer) < 0) {
    Release(false);
    return;
  }
  // The lock is taken after the input has been asked, and covers all the fields together, so the
  // audio code cannot pair a new address with an old largest index.
  kn::AudioLock lock;
  if (m_pMem) m_pMem->RemoveUser(this);
  buffer->AddUser(this);
  m_pMem = buffer;
  m_pData = kn::Addr32(buffer->m_pData);
  m_nSize = buffer->m_nSize;
  SetLargestIndex(m_kind.largestIndex(*buffer));
  // m_nChannels survives a release, so binding another buffer with the same channel count needs no
  // rebuild.
  if (m_kind.channelAdaptive && buffer->m_nChannels != m_nChannels) {
    m_nChannels = buffer->m_nChannels;
    BuildCode();
    if (CSynth* synth = GetSynth()) synth->Recompile(true);
  }
}

// fromBuffer is true when the buffer itself is letting go; its user list is then left alone.
// Clearing m_pData is what stops the compiled code from touching memory.
void CInstWaveMemBase::Release(bool fromBuffer) {
  kn::AudioLock lock;
  if (m_pMem && !fromBuffer) m_pMem->RemoveUser(this);
  m_pMem = nullptr;
  m_pData = 0;
  m_nSize = 0;
  for (std::uint32_t& lane : m_maxIndex) lane = 0;
  m_nMaxIndex = 0;
  for (float& lane : m_writeBound) lane = 0.0f;
}

void CInstWaveMemBase::ReleaseMemReference(CMemBuffer* buffer) {
  if (buffer != nullptr && buffer == m_pMem) Release(true);
}

void CInstWaveMemBase::InitAfterLoad() {
  for (int k = 1; k <= m_kind.resolveInputs; ++k) L2R_ResolveStreamType(NewEventId(), k);
  BindMem();
}

// "Wave Read" on poly inputs asks its index input to be Poly; the writers
// ask every input but the buffer to be Mono.
void CInstWaveMemBase::L2R_ResolveStreamType(int id, int k) {
  if (m_kind.resolveKind == 0) {
    CInstDynBase2::L2R_ResolveStreamType(id, k);
    return;
  }
  const int input = kn::ConnIndex(k);
  const bool asks = m_kind.resolveKind == kKindPoly ? input == 1 : input > 0;
  if (!asks) return;
  AskInputKind(id, input, m_kind.resolveKind);
}

// The float writers, Family::kWrite, do not follow activation: they bind in InitAfterLoad or on a
// trigger at input 0, and Deactivate leaves them bound. The readers and the byte writer bind and
// release here.
void CInstWaveMemBase::Activate() {
  CInstDynBase2::Activate();
  if (m_kind.family != Family::kWrite) BindMem();
}

void CInstWaveMemBase::Deactivate() {
  CInstDynBase2::Deactivate();
  if (m_kind.family != Family::kWrite && m_pMem) Release(false);
}

void CInstWaveMemBase::InLinksChanged(int k) {
  CInstDynBase2::InLinksChanged(k);
  if (m_kind.family != Family::kWrite) BindMem();
}

void CInstWaveMemBase::L2R_TriggerId(int /*id*/, int k) {
  if (kn::ConnIndex(k) == 0) BindMem();
}

// Members with a float index answer 0, as does an unbound member, so 0 does not tell an unbound
// member from a buffer of one element.
int CInstWaveMemBase::R2L_GetInt(int /*id*/, int /*k*/) {
  return m_kind.intIndex ? static_cast<std::int32_t>(m_maxIndex[0]) : 0;
}

// For float members m_maxIndex holds float bits, so they are copied and not converted. The byte
// writer gives 0 here and its largest index through R2L_GetInt.
float CInstWaveMemBase::R2L_GetFloat(int /*id*/, int /*k*/) {
  if (m_kind.family == Family::kWriteByte) return 0.0f;
  if (m_kind.intIndex) return static_cast<float>(static_cast<std::int32_t>(m_maxIndex[0]));
  float f;
  std::memcpy(&f, &m_maxIndex[0], 4);
  return f;
}

// Every form pops the value that the caller loaded, so the x87 stack stays level over the four
// lanes. The stereo form also needs eax to still point at the left sample, and ignores outputs.
CString kn::FloatLaneOutputs(int lane, bool stereo, int outputs) {
  if (stereo) return FormatString("fstp out0[%d];\r\nadd eax,4;\r\nfld [eax];\r\nfstp out1[%d];\r\n", lane, lane);
  if (outputs == 2) return FormatString("fst out0[%d];\r\nfstp out1[%d];\r\n", lane, lane);
  return FormatString("fstp out0[%d];\r\n", lane);
}

CString CInstWaveMemBase::FloatLanes(bool stereo, int outputs) const {
  CString text;
  for (int lane = 0; lane < 4; ++lane) {
    text += LaneAddress(lane, stereo ? 3 : 2) + "fld [eax];\r\n" + kn::FloatLaneOutputs(lane, stereo, outputs);
  }
  return text;
}

// The index is held between 0 and the write bound before its conversion
// (NaN and -infinity become 0), so the converted index is never negative
// and the signed test against the largest index holds.
CString CInstWaveMemBase::WriterIndex() const {
  // With a largest index of 9 and a bound of 10.0, index 25 is held at 10 and skipped because 10 >
  // 9, while index -4 becomes 0 and writes element 0. Clamping to m_maxIndex instead would make
  // every index past the end overwrite the last element.
  return FormatString(
      "movaps xmm0,in1;\r\nmaxps xmm0,zero;\r\nmov eax,%d;\r\nminps xmm0,[eax];\r\nmovaps "
      "protected,xmm0;\r\nfld protected[0];\r\nfistp waveindex[0];\r\nmov eax,waveindex[0];\r\nmov "
      "ebx,eax;\r\nmov eax,%d;\r\nmov eax,[eax];\r\ncmp ebx,eax;\r\njg end;",
      kn::CodeAddress(m_writeBound), kn::CodeAddress(&m_nMaxIndex));
}

namespace {

// The division drops an incomplete last frame: 20 bytes give 20 / 8 - 1 = 1, so frames 0 and 1 are
// usable. Fewer than 8 bytes give -1, which BindMem treats as no buffer.
std::int64_t Frames(const CMemBuffer& b) { return b.m_nSize / 8 - 1; }
std::int64_t Samples(const CMemBuffer& b) { return b.m_nSize / 4 - 1; }
std::int64_t FramesOrSamples(const CMemBuffer& b) { return b.m_nChannels == 2 ? Frames(b) : Samples(b); }
std::int64_t HalfBytesOrBytes(const CMemBuffer& b) {
  return b.m_nChannels == 2 ? b.m_nSize / 2 - 1 : std::int64_t{b.m_nSize} - 1;
}
std::int64_t Bytes(const CMemBuffer& b) { return std::int64_t{b.m_nSize} - 1; }

// The members' code.

CString Read2Code(const CInstWaveMemBase& m) {
  // Any channel count other than 2 takes the mono form, which copies one float to both outputs.
  return CString(kFloatDecls) + kSaveRegs + m.NullTest("end") + m.FloatClamp() + m.FloatLanes(m.m_nChannels == 2, 2) +
         kEnd;
}
CString ReadCode(const CInstWaveMemBase& m) {
  // The stereo form is fixed, whatever the buffer's channel count: a mono buffer is read as pairs
  // of neighbouring samples.
  return CString(kFloatDecls) + kSaveRegs + m.NullTest("end") + m.FloatClamp() + m.FloatLanes(true, 2) + kEnd;
}
CString ReadMonoCode(const CInstWaveMemBase& m) {
  return CString(kFloatDecls) + kSaveRegs + m.NullTest("end") + m.FloatClamp() + m.FloatLanes(false, 1) + kEnd;
}
// The byte at a float index, as a float 0..255.
CString ReadByteCode(const CInstWaveMemBase& m) {
  // fild loads integers from memory and not from a register, so each byte passes through ttt,
  // which kFloatDecls does not declare.
  CString text = CString(kFloatDecls) + "float ttt=0;\r\n" + kSaveRegs + m.NullTest("end") + m.FloatClamp();
  for (int lane = 0; lane < 4; ++lane) {
    text += m.LaneAddress(lane, 0) + "movzx eax,byte [eax];\r\n";
    text.AppendFormat("mov ttt[%d],eax;\r\nfild ttt[%d];\r\nfstp out0[%d];\r\n", lane, lane, lane);
  }
  return text + kEnd;
}
// The 32-bit word at an int index.
CString ReadIntCode(const CInstWaveMemBase& m) {
  CString text = CString(kIntDecls) + kSaveRegs + m.NullTest("end") + m.IntClamp();
  for (int lane = 0; lane < 4; ++lane) {
    // Moves through eax and not the x87 unit, so each word arrives bit for bit, even where its
    // bits would form a signalling NaN.
    text += m.LaneAddress(lane, 2) + "mov eax,[eax];\r\n";
    text.AppendFormat("mov out0[%d],eax;\r\n", lane);
  }
  return text + kEnd;
}
// The byte at an int index: high nibble to out0, low nibble to out1.
CString ReadNibblesCode(const CInstWaveMemBase& m) {
  CString text = CString(kIntDecls) + kSaveRegs + m.NullTest("end") + m.IntClamp();
  for (int lane = 0; lane < 4; ++lane) {
    // The push keeps the whole byte while the shift takes its high half: 0xA7 gives 10 on out0 and
    // 7 on out1. Each lane pops what it pushed, so the pops at end still match.
    text += m.LaneAddress(lane, 0) + "movzx eax,byte [eax];\r\npush eax;\r\nshr eax,4;\r\n";
    text.AppendFormat("mov out0[%d],eax;\r\npop eax;\r\nand eax,15;\r\nmov out1[%d],eax;\r\n", lane, lane);
  }
  return text + kEnd;
}
// The writers pass their inputs through always and write lane 0 only,
// never above the largest index.
CString WriteCode(const CInstWaveMemBase& m) {
  // The pass-through stands before the null test, so the outputs follow the inputs even when
  // unbound or when the index is too large.
  return CString(kFloatDecls) + "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\nmovaps xmm1,in3;\r\nmovaps out1,xmm1;\r\n" +
         kSaveRegs + m.NullTest("end") + m.WriterIndex() + m.LaneAddress(0, 3) +
         "fld in2[0];\r\nfstp [eax];\r\nadd eax,4;\r\nfld in3[0];\r\nfstp [eax];\r\n" + kEnd;
}
CString Write1Code(const CInstWaveMemBase& m) {
  return CString(kFloatDecls) + "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\n" + kSaveRegs + m.NullTest("end") +
         m.WriterIndex() + m.LaneAddress(0, 2) + "fld in2[0];\r\nfstp [eax];\r\n" + kEnd;
}
// Stores the low byte of lane 0 of input 2 as one byte, leaving its
// neighbours alone.
CString WriteByteCode(const CInstWaveMemBase& m) {
  return CString(kIntDecls) + "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\n" + kSaveRegs + m.NullTest("end") +
         m.IntClamp() +
         FormatString("mov eax,waveindex[0];\r\nmov ebx,eax;\r\nmov eax,%d;\r\nmov eax,[eax];\r\ncmp ebx,eax;\r\njg end;",
                      kn::CodeAddress(&m.m_nMaxIndex)) +
         m.LaneAddress(0, 0) + "mov ebx,in2[0];\r\nmov byte [eax],bl;\r\n" + kEnd;
}

}  // namespace

namespace kn::wave_kinds {

using Family = CInstWaveMemBase::Family;
using Kind = CInstWaveMemBase::Kind;
// Initializers follow the field order of Kind. For float data, largestIndex must count in the unit
// that the template's shift uses: 64 stereo bytes give 64 / 8 - 1 = 7, and frame 7 at offset 56
// ends on the last byte.
extern const Kind kRead2 = {"Wave Read",
                            "Reads samples from a wave and sends them to the left and right channels. If the supplied "
                            "wave is mono the same sample is sent to each channel.",
                            Family::kRead, true, false, &FramesOrSamples, 0, 0, &Read2Code};
extern const Kind kRead = {"Wave Read", "Reads two samples for left and right channels from a stereo wave file",
                           Family::kRead, false, false, &Frames, kKindPoly, 1, &ReadCode};
extern const Kind kReadMono = {"Wave Read", "Reads one sample from a mono wave file", Family::kRead, false, false,
                               &Samples, kKindPoly, 1, &ReadMonoCode};
extern const Kind kReadByte = {"Wave Read Byte", "Reads data from a mem in byte (8 bit) size chunks", Family::kRead,
                               true, false, &HalfBytesOrBytes, 0, 0, &ReadByteCode};
// intIndex must agree with the template's clamp: IntClamp compares m_maxIndex as integers,
// FloatClamp as floats, and the same bits mean different numbers to each.
extern const Kind kReadInt = {"Wave Read Int", "Reads data from a mem in int size chunks (32 bit)", Family::kRead,
                              true, true, &FramesOrSamples, 0, 0, &ReadIntCode};
extern const Kind kReadNibbles = {"Wave Read Nibbles",
                                  "Reads data from a mem in byte (8 bit) size chunks and outpust this byte as two "
                                  "4bit nibbles",
                                  Family::kRead, true, true, &HalfBytesOrBytes, 0, 0, &ReadNibblesCode};
extern const Kind kWrite = {"Wave Write", "Writes a value to memory in a specified location", Family::kWrite, false,
                            false, &Frames, kKindMono, 3, &WriteCode};
extern const Kind kWrite1 = {"Wave Write", "Writes a value to memory in a specified location", Family::kWrite, false,
                             false, &Samples, kKindMono, 2, &Write1Code};
// With a resolveKind of 0, inputs 1 and 2 are resolved by the base class and not asked for a fixed
// kind.
extern const Kind kWriteByte = {"Wave Write Byte",
                                "Writes a float value as a byte (8 bit) value to memory in a specified location",
                                Family::kWriteByte, false, true, &Bytes, 0, 2, &WriteByteCode};

}  // namespace kn::wave_kinds
