// CInstReference: the "Ref" component (catalogue type 120). It shows the
// module that its input 0 points to in its own place in the schematic and
// keeps its own copies of the values of that module's edit components, so
// that one module's contents can appear several times with different edit
// values.
//
// This header holds the part of the component that the rest of the system
// reads while a module is drawn or asked for a string on the reference's
// behalf (the reference travels as an argument of L2R_Draw and
// R2L_GetString): its item base, which modules raise by their edit base
// while a draw passes into them, the module it shows, and its inputs, from 1
// on the mirrors of that module's inputs. The component's own work (its
// drawing, its list of per-reference values, its stored data and the upkeep
// of its connectors) belongs to this class as well and is built with the
// component itself.
#pragma once

#include "core/inst.h"

class CInstCustom;

class CInstReference : public CInst {
 public:
  using CInst::CInst;

  bool IsReference() override { return true; }

  // Added to an edit component's own index to find its value among the
  // reference's items; set to 0 before every drawing of the reference.
  int m_nItemBase = 0;
  // The module last read from input 0 (not owned); null until the reference
  // is first drawn.
  CInstCustom* m_pModule = nullptr;
};
