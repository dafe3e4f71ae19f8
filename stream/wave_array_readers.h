// Wave array readers: "Wave Array Read" (stereo or mono form) and "Wave
// Array Mono Read" play samples out of a memory array. Each lane picks a
// wave with its "WIndex" stream and a sample with its "Index" stream; the
// code finds the waves through two tables the component keeps (each wave's
// data address and largest sample index), so binding another array
// rewrites the tables without recompiling.
//
// Threads: binding and release run on the user-interface thread and change
// the tables and m_maxWave only under the audio lock, which the audio
// thread holds for each block while its code reads them.
#pragma once

#include <cstdint>

#include "core/mem_buffer.h"
#include "stream/dyn_base2.h"

class CInstMemArrayReaderBase : public CInstDynBase2, public kn::MemBufferUser {
 public:
  ~CInstMemArrayReaderBase() override;

  // Binds the array of input 0 (see the .cpp for the steps).
  void BindMemArray();

  void L2R_TriggerId(int id, int k) override;
  void InLinksChanged(int k) override;
  void Activate() override;
  void Deactivate() override;
  void ReleaseMemReference(CMemBuffer* buffer) override;

  kn::MemBufferVector* m_pArray = nullptr;  // &m_arrayCopy once bound, else null
  kn::MemBufferVector m_arrayCopy;          // the bound array's buffers; joined while listed
  // Read by the compiled code every frame; written under the audio lock.
  alignas(16) float m_maxWave[4] = {};      // largest wave index, all lanes
  float* m_pMaxTable = nullptr;             // per wave its largest sample index (arena, owned)
  std::uint32_t m_pMaxTableRef = 0;         // address of m_pMaxTable
  std::uint32_t* m_pBaseTable = nullptr;    // per wave its data address, 0 for none (arena, owned)
  std::uint32_t m_pBaseTableRef = 0;        // address of m_pBaseTable
  int m_nChannels = 1;                      // what the code is built for

 protected:
  CInstMemArrayReaderBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, bool adaptive);
  virtual CString BuildTemplate() const = 0;
  void BuildCode();
  // Fills the tables for the array (under the audio lock).
  void InstallTables(const kn::MemBufferVector& array);
  void FreeTables();
  // Parts of both templates.
  CString TableLookups() const;  // steps 4 and 5: lane wave addresses and largest indexes
  CString SampleClamp() const;   // step 6

 private:
  void LeaveAll();
  const bool m_bAdaptive;
};

class CInstMemArrayToStream : public CInstMemArrayReaderBase {
 public:
  static constexpr int kBuiltinLength = 256;
  CInstMemArrayToStream(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;

  // The two built-in waves played until the first binding.
  float m_ramp[kBuiltinLength];
  float m_halfSine[kBuiltinLength];

 protected:
  CString BuildTemplate() const override;
};

class CInstMemArrayToStream2 : public CInstMemArrayReaderBase {
 public:
  CInstMemArrayToStream2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;

 protected:
  CString BuildTemplate() const override;
};
