// Wave readers and writers: stream primitives that read samples out of a
// memory buffer, or write them into one, once per sample frame. Their code
// finds the bound buffer through fields of the component (its address and
// its largest index), so binding another buffer needs no recompilation;
// only a member whose code depends on the channel count recompiles when it
// meets another one.
//
//   class                      type  reads                   index
//   CInstPolyWaveRead2         451   stereo or mono floats   float, frames
//   CInstPolyWaveRead          342   stereo floats           float, frames
//   CInstPolyWaveReadMono      349   mono floats             float, samples
//   CInstPolyWaveReadByte      379   bytes                   float, bytes
//   CInstPolyWaveReadInt       491   32-bit words            int, words
//   CInstPolyWaveReadNibbles   482   bytes as two nibbles    int, bytes
//   CInstMonoWaveWrite         345   writes stereo floats    float, frames (lane 0)
//   CInstMonoWaveWrite1        355   writes mono floats      float, samples (lane 0)
//   CInstMonoWaveWriteByte     377   writes bytes            int, bytes (lane 0)
//
// Byte members load and store single bytes: no access reaches past the
// buffer's last byte.
//
// Threads: binding and release run on the user-interface thread and change
// m_pData, m_maxIndex and m_nMaxIndex only under the audio lock, which the
// audio thread holds for each block while its code reads them.
#pragma once

#include <cstdint>

#include "core/mem_buffer.h"
#include "stream/dyn_base2.h"

class CInstWaveMemBase : public CInstDynBase2, public kn::MemBufferUser {
 public:
  enum class Family { kRead, kWrite, kWriteByte };
  // What sets the members apart, besides their code.
  struct Kind {
    const char* name;
    const char* help;
    Family family;
    bool channelAdaptive;  // the code follows the bound buffer's channel count
    bool intIndex;         // the largest index is an int (else a float)
    std::int64_t (*largestIndex)(const CMemBuffer& buffer);  // below 0: not one element
    int resolveKind;       // the kind L2R_ResolveStreamType gives its inputs (0: the CInst default)
    int resolveInputs;     // InitAfterLoad first resolves inputs 1 to this one
    CString (*buildTemplate)(const CInstWaveMemBase& self);  // the code for self.m_nChannels
  };

  ~CInstWaveMemBase() override;

  // Binds the buffer of input 0 (see the .cpp for the steps).
  void BindMem();

  void InitAfterLoad() override;
  void Reload() override { InitAfterLoad(); }
  void Activate() override;
  void Deactivate() override;
  void InLinksChanged(int k) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void ReleaseMemReference(CMemBuffer* buffer) override;
  CString GetName() override { return m_kind.name; }
  CString GetHelpText() override { return m_kind.help; }

  // Read by the compiled code every frame; written under the audio lock.
  std::uint32_t m_pData = 0;                     // 32-bit address of the bytes, 0 when unbound
  int m_nSize = 0;                               // bytes
  alignas(16) std::uint32_t m_maxIndex[4] = {};  // largest index, float or int bits, all lanes
  int m_nMaxIndex = 0;                           // writers: the largest index as an int
  // Writers: a float above the largest index, all lanes. The index is held
  // below it before its conversion, so that a huge index (2^31 or more,
  // +infinity) stays above the largest and is not written, where the
  // conversion alone would give 0x80000000 and wrap to element 0.
  alignas(16) float m_writeBound[4] = {};
  CMemBuffer* m_pMem = nullptr;                  // borrowed; joined while bound
  int m_nChannels = 1;                           // channel-adaptive members: what the code is built for

  // Parts of the templates.
  CString DataAddress() const;      // "mov eax,<&m_pData>;"
  CString NullTest(const char* label) const;
  CString FloatClamp() const;       // into waveindex, float index
  CString IntClamp() const;         // into waveindex, int index
  CString LaneAddress(int lane, int shift) const;  // eax = bytes + (waveindex[lane] << shift)
  // Per lane, the float at its address (stereo: a frame).
  CString FloatLanes(bool stereo, int outputs) const;
  // Lane 0's float index into waveindex[0]; to "end" when above the largest.
  CString WriterIndex() const;

 protected:
  CInstWaveMemBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const Kind& kind);
  // Builds and compiles the template; the members' constructors call it.
  void BuildCode();

  const Kind& m_kind;

 private:
  void Release(bool fromBuffer);
  void SetLargestIndex(std::int64_t largest);
};

// A member: the base with its kind.
template <const CInstWaveMemBase::Kind& S>
class CInstWaveMember final : public CInstWaveMemBase {
 public:
  CInstWaveMember(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstWaveMemBase(synth, parent, symbol, x, y, S) {
    BuildCode();
  }
};

namespace kn::wave_kinds {
extern const CInstWaveMemBase::Kind kRead2, kRead, kReadMono, kReadByte, kReadInt, kReadNibbles, kWrite, kWrite1,
    kWriteByte;
}  // namespace kn::wave_kinds

using CInstPolyWaveRead2 = CInstWaveMember<kn::wave_kinds::kRead2>;
using CInstPolyWaveRead = CInstWaveMember<kn::wave_kinds::kRead>;
using CInstPolyWaveReadMono = CInstWaveMember<kn::wave_kinds::kReadMono>;
using CInstPolyWaveReadByte = CInstWaveMember<kn::wave_kinds::kReadByte>;
using CInstPolyWaveReadInt = CInstWaveMember<kn::wave_kinds::kReadInt>;
using CInstPolyWaveReadNibbles = CInstWaveMember<kn::wave_kinds::kReadNibbles>;
using CInstMonoWaveWrite = CInstWaveMember<kn::wave_kinds::kWrite>;
using CInstMonoWaveWrite1 = CInstWaveMember<kn::wave_kinds::kWrite1>;
using CInstMonoWaveWriteByte = CInstWaveMember<kn::wave_kinds::kWriteByte>;

namespace kn {

// After "fld [eax];" of a lane: the float to out0 (one output), to out0 and
// out1 (mono form), or the frame's halves to out0 and out1 (stereo form).
CString FloatLaneOutputs(int lane, bool stereo, int outputs);

// The largest float not above the index: a float index clamped to it never
// reaches past the last element, however large the buffer.
float FloatIndexBelow(std::int64_t index);
// The smallest float not below the index.
float FloatIndexAbove(std::int64_t index);

}  // namespace kn
