// The "Preset Manager" (type 190): a design's programs (presets) — their
// count, their names, the current program and the lock — and the preset
// parameters of its module tree, which it drives through its Preset output
// (output 0): it tells them the program count, the current program, when
// to store their current values into it and whether the programs are
// locked. A change of the current program pauses the audio, makes every
// parameter take its value for the new program and is announced before and
// after (output 4, output 5).
//
// The manager also collects the parameters it reaches and numbers them for
// presets and host automation, and passes a parameter's change on to the
// engine's host interface. Its module keeps it as the module's preset
// manager and the engine lists it for the refresh after an edit.
//
// Thread rule: everything runs on the thread that delivers the trigger or
// calls the operation — the user-interface thread, or the MIDI input thread
// for a program change that MIDI starts; the design delivers on one thread
// at a time, so the fields are not guarded. The audio thread is kept out of
// a program change by the drivers' pause and the engine flags
// (prims/host/engine_quiet.h).
#pragma once

#include <vector>

#include "core/engine_components.h"
#include "core/inst.h"
#include "modules/preset_manager.h"
#include "platform/collections.h"

class CInstPresetBase;

class CInstPresetManager : public CInst, public kn::PresetManager, public kn::ModulePresetManager {
 public:
  static constexpr int kMinPrograms = 1;
  static constexpr int kMaxPrograms = 9999;
  static constexpr int kMaxNameLength = 24;

  CInstPresetManager(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstPresetManager() override;

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override { UpdatePrograms(true); }
  void OutLinksChanged(int k) override;
  int R2L_GetInt(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void R2L_PresetChange(float value, CInstPresetBase* preset, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return "Preset Manager"; }
  CString GetHelpText() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

  // Refresh from the inputs: program count (while it is 1) and current
  // program, sent to the parameters; keep leaves a parameter whose program
  // is already current at its value.
  void UpdatePrograms(bool keep);
  // Rebuilds the preset and automation tables and numbers the parameters.
  void BuildParameterList() override;
  // The number of automation indexes the design needs.
  int CountAutomatedParameters() override;
  int GetProgramCount() override { return m_nPrograms; }
  // The parent module's "To Child Presets" when output 0 reaches it through
  // links inside the module; null otherwise.
  CInst* GetLinkedPresetChildren() override;
  // The program change: index -1 stands for the current program.
  void ChangeProgram(int index);

  // The engine's refresh after an edit.
  void RefreshProgramList() override { UpdatePrograms(true); }

  // The name shown for a program: its entry, or "Program n" (n = index + 1)
  // when it has none or an empty one.
  CString ProgramName(int index) const;

  CStringArray m_programNames;
  int m_nPrograms = 1;
  int m_nCurrentProgram = 0;
  bool m_bLocked = false;
  int m_nLastEventId = -1;
  // One entry per preset slot and per automation index (an array parameter
  // takes one entry per element); they refer to parameters their modules
  // own.
  std::vector<CInstPresetBase*> m_presetTable;
  std::vector<CInstPresetBase*> m_automationTable;

 private:
  void OnProgramCount(int id);
  void OnProgram(int id);
  void OnName(int id, bool locked);
  void OnLock(int id, bool locked);
  void OnSave(int id);
  void OnNames(int id);
  // The text of input 2 becomes the current program's name (not cut), and
  // outputs 2 and 3 announce it.
  void TakeNameFromInput(int id);
  void SetProgramName(int index, const CString& name);
  void SendToParameters(int count);
  void AnnounceNames();
  std::vector<CInstPresetBase*> CollectParameters();
};
