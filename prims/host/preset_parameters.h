// The receiving ends of a "Preset Manager": "VST Parameter" (type 189), one
// float value per program, and "VST Parameter Array" (type 409), one list of
// floats per program. Both answer CInstPresetBase, so that the manager can
// count, number, reload and report them and the preset text file can read
// and write their values.
//
// Thread rule: as CInstPresetBase (prims/host/preset_base.h). The current
// value of "VST Parameter" is also asked for by requests of the thread
// that paints while a program change from MIDI writes it, so it is one
// atomic store.
#pragma once

#include <atomic>
#include <vector>

#include "prims/host/preset_base.h"

class CInstPreset : public CInstPresetBase {
 public:
  CInstPreset(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override;
  float R2L_GetFloat(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_GetPresetInsts(CObArray* list, int k) override;
  void L2R_SetNProgs(int count, int k) override;
  void L2R_SetCurrentProg(int index, int k, bool force) override;
  void L2R_SaveCurrentProg(int k) override;
  CString GetName() override { return "VST Parameter"; }
  CString GetHelpText() override {
    return "Defines a parameter that can be automated and/or used as part of a preset";
  }

  void SetParameter(int index, float value) override;
  float GetParameter(int) override { return m_fValue; }
  CString GetParamName(int index) override;
  CString GetParamDisplay(int index) override;
  CString GetParamLabel(int index) override;
  bool IsStoredInPresets() override;
  bool CanBeAutomated() override;
  int GetParamIndex() override { return m_nParamIndex; }
  void ApplyCurrentProgram() override;

  // The value of a program; 0.0 outside the programs.
  float ProgramValue(int program) const;
  // Stores a value of a program; nothing outside the programs.
  void SetProgramValue(int program, float value);

  // m_nCapacity values, of which the first m_nPrograms are in use; the
  // allocation never shrinks.
  std::vector<float> m_values;
  int m_nPrograms = 1;
  int m_nCapacity = 1;
  int m_nCurrentProgram = 0;
  std::atomic<float> m_fValue{0.0f};
  int m_nLastEventId = -1;
  bool m_bRecord = false;

 private:
  bool CurrentProgramExists() const { return m_nCurrentProgram >= 0 && m_nCurrentProgram < m_nPrograms; }
};

class CInstPresetArray : public CInstPresetBase {
 public:
  // The most elements an array holds, and the most values of all its
  // program lists together, so that a count from the design cannot make the
  // lists grow without bound.
  static constexpr int kMaxEntries = 65536;
  static constexpr long long kMaxValues = 1LL << 24;

  CInstPresetArray(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override;
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_GetPresetInsts(CObArray* list, int k) override;
  void L2R_SetNProgs(int count, int k) override;
  void L2R_SetCurrentProg(int index, int k, bool force) override;
  void L2R_SaveCurrentProg(int k) override;
  CString GetName() override { return "VST Parameter Array"; }
  CString GetHelpText() override {
    return "Defines an array of VST parameters that you can then automate and/or use to create presets";
  }

  void SetParameter(int index, float value) override;
  float GetParameter(int index) override;
  CString GetParamName(int index) override;
  CString GetParamDisplay(int index) override;
  CString GetParamLabel(int index) override;
  bool IsStoredInPresets() override;
  bool CanBeAutomated() override;
  int GetParamIndex() override { return m_nParamIndex + m_nIndex; }
  int GetSlotCount() override { return GetEntryCount(); }
  void ApplyCurrentProgram() override;

  // The element count: the length of program 0's list, 0 without programs.
  int GetEntryCount() const { return m_programs.empty() ? 0 : static_cast<int>(m_programs[0].size()); }
  int GetProgramListCount() const { return static_cast<int>(m_programs.size()); }
  // Stores a value of a program list; nothing outside the lists.
  void SetProgramValue(int program, int element, float value);
  // The value of an element of a program list; 0.0 outside the lists.
  float ProgramValue(int program, int element) const;
  // Every list resized to n elements (at most what the bounds allow), new
  // ones taking the default; nothing without program lists.
  void SetEntryCount(int n);
  // Lists added up to p (kept beyond it), each of e elements, then the
  // element count set to e; m_nPrograms = p. Nothing when p lists of e
  // elements would pass the bound on all values.
  void ResizePrograms(int p, int e);

  std::vector<float> m_current;
  std::vector<std::vector<float>> m_programs;
  int m_nPrograms = 1;
  int m_nIndex = 0;
  int m_nCurrentProgram = 0;
  int m_nLastEventId = -1;
  int m_nLastIndexEventId = -1;
  bool m_bRecord = false;

 private:
  bool CurrentProgramExists() const {
    return m_nCurrentProgram >= 0 && m_nCurrentProgram < GetProgramListCount();
  }
  float DefaultValue(int id);
  void UpdateIndex(int id);
  void SendValueTriggers(int id);
  // The text of an input for one element: m_nIndex points at it while the
  // design is told (output 2) and the text is read.
  CString ElementText(int input, int index);
  // The host is told of every element in turn.
  void ReportAllElements();
  // Writes the current array into the current program unless locked.
  void StoreCurrent();
  void OnValue(int id);
  void OnArray(int id);
  void OnReset(int id);
};
