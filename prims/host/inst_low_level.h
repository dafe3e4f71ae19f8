// The "Developer" component (type 405): a plain box without connectors or
// behaviour. Its presence among a module's children makes the module
// low-level (CInstCustom::IsHighLevel), so the module shows in developer
// mode only.
#pragma once

#include "core/inst.h"

class CInstLowLevel : public CInst {
 public:
  using CInst::CInst;
  CString GetName() override { return "Developer"; }
  CString GetHelpText() override { return "Place inside a module to make it only show in developer mode"; }
};
