// The routing of a "Preset Manager"'s events to parameters it is not
// linked to directly: "Preset Section" (type 192) passes them on inside a
// module, "To Child Presets" (type 202) hands them to the "To Parent
// Manager" components of its module's tree, and "To Parent Manager" (type
// 203) receives them inside a child module without a link to the manager
// and sends value changes back up to it. A preset walk that comes back to
// one of them before it has returned (a Preset Section fed by its own
// output) ends there, said once (core/walk_cut.h).
//
// Thread rule: as the manager (prims/host/preset_manager.h); they keep no
// state of their own besides the module's registration of "To Child
// Presets", which changes on the user-interface thread.
#pragma once

#include "core/inst.h"

class CInstPresetSection : public CInst {
 public:
  using CInst::CInst;

  void L2R_GetPresetInsts(CObArray* list, int k) override;
  void L2R_SetNProgs(int count, int k) override;
  void L2R_SetCurrentProg(int index, int k, bool force) override;
  CString GetName() override { return "Preset Section"; }
};

class CInstPresetChildren : public CInst {
 public:
  CInstPresetChildren(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstPresetChildren() override;

  void L2R_GetPresetInsts(CObArray* list, int k) override;
  void L2R_SetNProgs(int count, int k) override;
  void L2R_SetCurrentProg(int index, int k, bool force) override;
  void L2R_SaveCurrentProg(int k) override;
  void L2R_SetLock(int lock, int k) override;
  void L2R_WritePresetText(PresetTextWriter* writer, int k) override;
  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return "To Child Presets"; }
  CString GetHelpText() override;

 private:
  // Sends the event along output 0 of every "To Parent Manager" of the
  // module's tree, in collection order.
  template <class Send>
  void ToParentManagers(Send send);
};

class CInstPresetInParent : public CInst {
 public:
  using CInst::CInst;

  bool IsPresetInParent() override { return true; }
  void R2L_PresetChange(float value, CInstPresetBase* preset, int k) override;
  CString GetName() override { return "To Parent Manager"; }
  CString GetHelpText() override;
};
