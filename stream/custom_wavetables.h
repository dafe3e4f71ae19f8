// Custom wavetables: "Wave Table" turns an array of 256 points into a set of
// 256 band-limited tables of 256 samples (table g holds harmonics 1 to g,
// all of them from 128 on), handed out as a memory buffer; "Wave Table
// Read" plays such a set as an oscillator, choosing the table by frequency
// as the saw-family oscillators do, with linear interpolation.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/mem_buffer.h"
#include "stream/dyn_base2.h"

class CInstTableCustom256 : public CInst {
 public:
  static constexpr int kTables = 256;
  static constexpr int kTableLength = 256;
  static constexpr int kSetBytes = kTables * kTableLength * 4;  // 262,144

  CInstTableCustom256(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstTableCustom256() override;
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  CMemBuffer* R2L_GetMem(int id, int k) override;

  // Computes the set from input 0's points and sends "done" with the id.
  // Points equal to those of the set already built leave it as it is; a
  // computation counts as work of the event that asked for it
  // (core/link_guard.h), and none starts once the event has been cut.
  void BuildTables(int id);

  // What one computation of the set counts against the event's work: 256
  // inverse transforms, about what 64 * 1,024 link crossings cost.
  static constexpr long long kBuildWork = 1LL << 16;

  // The record over m_tables (owned); its address and size never change.
  CMemBuffer* m_pBuffer;
  // Table g at float g * 256, inside the component so that the bytes never
  // move; rewritten whole under the audio lock.
  float m_tables[kTables * kTableLength];
  // The points of the set now in m_tables; empty before the first build.
  // Guarded by m_builtMutex (the user-interface and MIDI threads trigger).
  std::vector<double> m_builtPoints;
  std::mutex m_builtMutex;
};

class CInstTableRead : public CInstDynBase2, public kn::MemBufferUser {
 public:
  CInstTableRead(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstTableRead() override;
  CString GetName() override;
  CString GetHelpText() override;
  void Activate() override;
  void Deactivate() override;
  void InLinksChanged(int k) override;
  void InitAfterLoad() override;
  void L2R_TriggerId(int id, int k) override;
  void ReleaseMemReference(CMemBuffer* buffer) override;

  // Takes the buffer that input 2 delivers for the id.
  void BindTable(int id);

  // Read by the section's code every frame; changed only under the audio
  // lock (user-interface thread). m_pTableData is the 32-bit address of the
  // bound set, 0 when none; m_nLastTable the byte offset of the last whole
  // table the buffer holds, beyond which no table is read.
  std::uint32_t m_pTableData = 0;
  std::int32_t m_nLastTable = 0;
  CMemBuffer* m_pTableBuffer = nullptr;  // joined as a user while bound
  bool m_bSync = true;

 private:
  void Unbind();
};
