// CInstMHelp, "Tooltip Help" (170): input 0 is the help text of the module
// that holds it. The module reads the text of its first Tooltip Help child
// (CInstCustom::GetTooltipText, which turns each backslash-n into a line
// break) and the panel window shows it as a tooltip over the module; the
// first line is the tip's title. Triggers are ignored; nothing is stored.
#pragma once

#include "core/inst.h"

class CInstMHelp final : public CInst {
 public:
  using CInst::CInst;

  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return "Tooltip Help"; }
  CString GetHelpText() override {
    return "Allows you to add help text for your module. This appears as a tooltip when you hover over "
           "a component\nStart with the title then add \\n before writing the text. Use \\n "
           "subsequently to start a new paragraph";
  }

  // Input 0's text, asked with a fresh event id; empty without the input.
  CString GetText();
};
