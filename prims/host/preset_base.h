// CInstPresetBase: what every component that a "Preset Manager" drives as a
// parameter answers ("VST Parameter" and "VST Parameter Array"): its name,
// display texts and value for an automation index, whether it is stored in
// presets and can be automated, and its places in the manager's preset and
// automation numbering. The manager, the preset text file and the parameter
// components rely on it.
//
// An automation index is the manager's: a parameter subtracts its own
// m_nParamIndex to find which of its elements is meant (a single parameter
// has one element).
//
// Thread rule: the fields are written and read on the thread that delivers
// the manager's events and the parameter's triggers (the user-interface
// thread, or the MIDI input thread for a program change from MIDI); the
// design delivers them on one thread at a time, so nothing is guarded.
// m_bSending only guards against re-entry through the design's own links.
#pragma once

#include "core/connectors.h"
#include "core/inst.h"

class CInstPresetBase : public CInst {
 public:
  using CInst::CInst;

  // ---- operations added by the base, in slot order ----
  // A new value from the host's automation.
  virtual void SetParameter(int /*index*/, float /*value*/) {}
  virtual float GetParameter(int /*index*/) { return 0.0f; }
  // index -1: the parameter's own name, without an element suffix.
  virtual CString GetParamName(int /*index*/) { return CString(); }
  virtual CString GetParamDisplay(int /*index*/) { return CString(); }
  virtual CString GetParamLabel(int /*index*/) { return CString(); }
  virtual bool IsStoredInPresets() { return false; }
  virtual bool CanBeAutomated() { return false; }
  virtual int GetParamIndex() { return -1; }

  // The number of preset slots and automation indexes the parameter takes:
  // its element count for an array parameter, 1 otherwise.
  virtual int GetSlotCount() { return 1; }
  // Loads the current program's stored value(s) as the current value and
  // announces them (Before Change, value, After Change); used after the
  // preset text file has written values.
  virtual void ApplyCurrentProgram() {}

  // The lock last received from a manager.
  void L2R_SetLock(int lock, int /*k*/) override { m_bLocked = lock != 0; }

  bool m_bSending = false;
  // While set, a new value becomes the current value but is not written
  // into the current program.
  bool m_bLocked = false;
  int m_nPresetIndex = -1;
  int m_nParamIndex = -1;
  // An explicit place in the parameter order; -1 for none.
  int m_nOrder = -1;

 protected:
  // Sets a flag for the length of a scope and clears it again.
  class Sending {
   public:
    explicit Sending(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Sending() { m_flag = false; }
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

   private:
    bool& m_flag;
  };

  // Sends the value change back along input 0 towards the manager, which
  // reports it to the host.
  void ReportToManager(float value) {
    if (CInstInput* in = InputAt(0)) in->R2L_PresetChange(value, this, 0);
  }
};
