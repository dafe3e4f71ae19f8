// "Settings" (type 167), an option list from which the user picks one
// system value (the default zoom, the sample rate or one of the ASIO buffer
// sizes) that its output answers, and "VST Plugin Info" (type 427), whose
// inputs give the plug-in export its default type, name, vendor, version,
// folder, four-character id and SSE option.
//
// Thread rule: "Settings" is the option selector's (devices/
// option_selector.h): its selection changes on the user-interface thread;
// requests read the selection and the engine's values. "VST Plugin Info"
// has no state.
#pragma once

#include "core/engine_components.h"
#include "core/inst.h"
#include "devices/option_selector.h"

class CInstXSettings final : public CInstOptionSelector {
 public:
  static constexpr int kOptionCount = 6;

  CInstXSettings(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  CString GetName() override { return "Settings"; }
  CString GetHelpText() override { return "Gives you access to a range of system parameters and settings"; }
  void FillOptions() override;
  int SelectOption(int index, bool byUser) override;
  int GetListHeight() override;
};

class CInstVSTPluginInfo final : public CInst, public kn::PluginInfo {
 public:
  using CInst::CInst;

  CString GetName() override { return "VST Plugin Info"; }
  CString GetHelpText() override;

  bool HasType() override;
  bool IsEffect() override;
  CString GetPluginName() override;
  CString GetVendorName() override;
  CString GetVersionNumber() override;
  CString GetTargetFolder() override;
  CString GetFourCharId() override;
  bool GetSupportSSE() override;
  bool HasSupportSSE() override;
};
