// Wavetables: "Wavetable File" loads a set of single-cycle waves from a
// "vawt" file into one buffer, and the mipmap maker turns such a buffer into
// an array of band-limited copies, several per octave, for alias-free
// playback at higher pitches.
//
// The "vawt" file: the four bytes "vawt", the samples per wave S (unsigned
// 32-bit), the number of waves W (signed 16-bit), 16 unused bits, then W × S
// little-endian floats, wave after wave.
//
// Threads: user-interface thread only; buffers are replaced in the change
// order of core/mem_buffer.h.
#pragma once

#include <cstdint>

#include "core/inst.h"
#include "platform/file.h"
#include "stream/mem_links.h"

namespace kn {

// A wavetable read from a "vawt" file: its bytes are buffer bytes (the
// caller owns them).
struct VawtTable {
  int waveSize = 0;
  int waveCount = 0;
  int floats = 0;
  BYTE* bytes = nullptr;
};

enum class VawtResult {
  kOk,
  kNotVawt,   // the first four bytes are not "vawt"
  kRefused,   // no waves, more than a buffer holds, or fewer floats than the header announces
};

// Reads a "vawt" file from its start through a buffered archive. Only kOk
// allocates; kRefused also shows a message naming the file.
VawtResult ReadVawt(CFile& file, VawtTable* table);

}  // namespace kn

// "Wavetable File".
class CInstWavetableFileMem : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CMemBuffer* R2L_GetMem(int, int) override { return m_mem.m_pBuffer; }
  int R2L_GetInt(int id, int k) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override;

  int m_nWaveSize = 0;      // S, output 1
  int m_nWaveCount = 0;     // W, output 2
  int m_nFloats = 0;        // W × S
  kn::mem::OwnedMem m_mem;  // the floats (m_pBytes) and their record, channel count 0
};
