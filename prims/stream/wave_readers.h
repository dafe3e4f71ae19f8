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
#include "prims/stream/dyn_base2.h"

class CInstWaveMemBase : public CInstDynBase2, public kn::MemBufferUser {
 public:
  ~CInstWaveMemBase() override;

  // Binds the buffer of input 0 (see the .cpp for the steps).
  void BindMem();

  void InitAfterLoad() override;
  void Reload() override { InitAfterLoad(); }
  void Activate() override;
  void Deactivate() override;
  void InLinksChanged(int k) override;
  void L2R_TriggerId(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;
  void ReleaseMemReference(CMemBuffer* buffer) override;

  // Read by the compiled code every frame; written under the audio lock.
  std::uint32_t m_pData = 0;                    // 32-bit address of the bytes, 0 when unbound
  int m_nSize = 0;                              // bytes
  alignas(16) std::uint32_t m_maxIndex[4] = {};  // largest index, float or int bits, all lanes
  int m_nMaxIndex = 0;                          // writers: the largest index as an int
  CMemBuffer* m_pMem = nullptr;                 // borrowed; joined while bound
  int m_nChannels = 1;                          // channel-adaptive members: what the code is built for

 protected:
  enum class Family { kRead, kWrite, kWriteByte };
  CInstWaveMemBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, Family family,
                   bool channelAdaptive, bool intIndex);

  // The largest valid index into the buffer (below 0: not one element).
  virtual std::int64_t LargestIndex(const CMemBuffer& buffer) const = 0;
  // The template for m_nChannels.
  virtual CString BuildTemplate() const = 0;
  // The inputs whose stream kind InitAfterLoad settles first (first, last;
  // none when first > last).
  virtual void ResolveTypesAfterLoad() {}
  // Builds and compiles the template; the derived constructors call it.
  void BuildCode();

  // Parts of the templates.
  CString DataAddress() const;      // "mov eax,<&m_pData>;"
  CString NullTest(const char* label) const;
  CString FloatClamp() const;       // into waveindex, float index
  CString IntClamp() const;         // into waveindex, int index
  CString LaneAddress(int lane, int shift) const;  // eax = bytes + (waveindex[lane] << shift)
  // Per lane, the float there: to out0 (one output), to both outputs (mono
  // form) or the frame's halves to out0 and out1 (stereo form).
  CString FloatLanes(bool stereo, int outputs) const;

  const Family m_family;
  const bool m_bChannelAdaptive;
  const bool m_bIntIndex;

 private:
  void Release(bool fromBuffer);
  void SetLargestIndex(std::int64_t largest);
};

class CInstPolyWaveRead2 : public CInstWaveMemBase {
 public:
  CInstPolyWaveRead2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
};

class CInstPolyWaveRead : public CInstWaveMemBase {
 public:
  CInstPolyWaveRead(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void L2R_ResolveStreamType(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
  void ResolveTypesAfterLoad() override;
};

class CInstPolyWaveReadMono : public CInstWaveMemBase {
 public:
  CInstPolyWaveReadMono(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void L2R_ResolveStreamType(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
  void ResolveTypesAfterLoad() override;
};

class CInstPolyWaveReadByte : public CInstWaveMemBase {
 public:
  CInstPolyWaveReadByte(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
};

class CInstPolyWaveReadInt : public CInstWaveMemBase {
 public:
  CInstPolyWaveReadInt(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  int R2L_GetInt(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
};

class CInstPolyWaveReadNibbles : public CInstWaveMemBase {
 public:
  CInstPolyWaveReadNibbles(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  int R2L_GetInt(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
};

class CInstMonoWaveWrite : public CInstWaveMemBase {
 public:
  CInstMonoWaveWrite(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void L2R_ResolveStreamType(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
  void ResolveTypesAfterLoad() override;
};

class CInstMonoWaveWrite1 : public CInstWaveMemBase {
 public:
  CInstMonoWaveWrite1(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void L2R_ResolveStreamType(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
  void ResolveTypesAfterLoad() override;
};

class CInstMonoWaveWriteByte : public CInstWaveMemBase {
 public:
  CInstMonoWaveWriteByte(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  float R2L_GetFloat(int, int) override { return 0.0f; }
  int R2L_GetInt(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  std::int64_t LargestIndex(const CMemBuffer& buffer) const override;
  CString BuildTemplate() const override;
  void ResolveTypesAfterLoad() override;
};

namespace kn {

// The largest float not above the index: a float index clamped to it never
// reaches past the last element, however large the buffer.
float FloatIndexBelow(std::int64_t index);

}  // namespace kn
