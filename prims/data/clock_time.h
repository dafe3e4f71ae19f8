// Sync (126), Clock Cycles (284) and Time (484).
//
// Sync is an element that designs may hold; it answers nothing and sends
// nothing.
//
// Clock Cycles passes a poly stream through and measures, with the
// processor's time-stamp counter, the cycles that the stage-1 code upstream
// of it takes per run: its compiled code stores the counter just before and
// just after that code into two fields of the component; an "Update"
// trigger reads them under the audio lock into a ring of the last 40
// measures, whose mean the "N cycles" output answers.
//
// Time reads the local date and time on "Get" (and at construction) and
// answers its parts; the reading is stored with the design.
//
// Fields: m_nStartTicks and m_nEndTicks are written by the compiled code on
// the audio thread and read under the audio lock; everything else belongs to
// the thread that delivers the component's triggers and requests.
#pragma once

#include <cstdint>

#include "prims/data/event_rate.h"

namespace kn::data {

class CInstSync final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  CString GetName() override { return CString("Sync"); }
};

class CInstClockCycles final : public CInstDataFlow {
 public:
  static constexpr int kRingSize = 40;

  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  int R2L_GetOffset(int k) override;
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  CString GetName() override { return CString("Clock Cycles"); }
  CString GetHelpText() override {
    return CString("Counts the number of clock cycles taken by a poly section of the schematic per voice");
  }

  int m_passIds[4] = {-1, -1, -1, -1};
  // The pass marks of the walks it hands on, and whether an offset is being
  // asked through it (user-interface thread only, as those walks are).
  int m_nAllocPassId = -1;
  int m_nInitSoundPassId = -1;
  int m_nCompileInstsPassId = -1;
  bool m_bAskingOffset = false;
  std::uint64_t m_nStartTicks = 0;
  std::uint64_t m_nEndTicks = 0;
  int m_nLastCycles = 0;
  int m_nRingPos = 0;
  int m_cycleRing[kRingSize] = {};

 private:
  // push ebx; rdtsc; mov ebx,<cell>; mov [ebx],eax; mov [ebx+4],edx; pop ebx
  static void EmitReadCounter(CString* buffer, int* position, const std::uint64_t* cell);
};

class CInstSystemTime final : public CInstDataFlow {
 public:
  // The platform's local-time record.
  struct LocalTime {
    WORD year = 0;
    WORD month = 0;      // 1 to 12
    WORD dayOfWeek = 0;  // 0 = Sunday
    WORD day = 0;        // 1 to 31
    WORD hour = 0;
    WORD minute = 0;
    WORD second = 0;
    WORD millisecond = 0;
  };
  static LocalTime ReadLocalTime();

  CInstSystemTime(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return CString("Time"); }
  CString GetHelpText() override { return CString("Gets the current system time"); }

  LocalTime m_time;
  int m_nLastTriggerId = -1;
};

}  // namespace kn::data
