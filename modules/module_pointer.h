// Module pointers: "Pointer" (type 121) gives the module that contains it,
// "Child" (type 124) the inner module of a given label inside the module its
// input 0 points to. Neither keeps state: every request is answered afresh.
#pragma once

#include "core/inst.h"

class CInstPointer : public CInst {
 public:
  using CInst::CInst;
  CInstCustom* R2L_GetInstCustom(int id, int k) override;
};

class CInstChild : public CInst {
 public:
  using CInst::CInst;
  // The first direct child of the pointed-to module that is a module whose
  // label equals input 1's string exactly; null when there is none.
  CInstCustom* R2L_GetInstCustom(int id, int k) override;
  CString GetName() override { return "Child"; }
};

namespace kn {

// Registers "Ref", "Pointer" and "Child" with the factory.
void RegisterModulePointerClasses();

}  // namespace kn
