// The components that look into a hosted plug-in through a link to any
// output of a "VST plugin" component (or a module connector leading there):
// "VST CanDo" (type 141) asks whether the plug-in supports a capability,
// "VST Parameter" (142) reads the name, value, label and display text of one
// parameter, "VST Parameter Change" (143) reports the index of the last
// parameter change that reaches it.
//
// Threads: they run on the threads that deliver their triggers and events
// (the user-interface thread, or the MIDI thread); their values are kept as
// the last event left them.
#pragma once

#include "core/inst.h"
#include "prims/host/inst_vst2.h"

class CInstVstCanDo : public CInst {
 public:
  using CInst::CInst;
  void InitAfterLoad() override;
  bool R2L_GetBoolean(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

  BYTE m_bCanDo = 0;

 private:
  // The plug-in's answer for the text of input 1.
  bool Ask();
};

class CInstVstParameter : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_SetVstParameter(int id, int index, float value, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

  VstParamInfo m_info;
};

class CInstVstParameterChange : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int id, int k) override;
  void L2R_SetVstParameter(int id, int index, float value, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

  int m_nLastIndex = 0;
};

namespace kn {

void RegisterVstParameterClasses();

}  // namespace kn
