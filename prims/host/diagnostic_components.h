// The diagnostic components: "Debug String" (279) shows the stream cells
// behind an output, "Message Log" (68) records the triggers and repaint
// requests that pass a view link, "Debug" (260) selects a debug type, "Log
// Data" (52) passes a trigger on, and "Crash" (204) names a kind of program
// fault. "Crash" never causes the fault: its "Crash" trigger reports the
// chosen kind in a message box.
//
// Thread rule: the user-interface thread, where the triggers arrive.
#pragma once

#include "core/inst.h"

class CInstDebugString final : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sText; }
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Debug String"; }
  CString GetHelpText() override { return "Used to look at a component's debug information."; }

  CString m_sText;
};

class CInstMsgLog final : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
  void R2L_Invalidate(int id, int k) override;
  CString GetName() override { return "Message Log"; }

  CString m_sLog;
};

class CInstDebug final : public CInst {
 public:
  CInstDebug(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstDebug() override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Debug"; }
  CString GetHelpText() override { return "For internal debugging use."; }

  int m_nType = 0;
  CString m_sTypeName = "None";
  CString m_sText;
};

class CInstLog final : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return CString(); }
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Log Data"; }
};

class CInstCrash final : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sTypeName; }
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Crash"; }

  int m_nType = 0;
  CString m_sTypeName;
};
