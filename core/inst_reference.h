// CInstReference: the "Ref" component (catalogue type 120). It shows the
// module that its input 0 points to in its own place in the schematic and
// keeps its own copies of the values of that module's edit components, so
// that one module's contents can appear several times with different edit
// values.
//
// The class is declared here because the rest of the system reads it while
// a module is drawn or asked for a string on the reference's behalf (the
// reference travels as an argument of L2R_Draw and R2L_GetString): its item
// base, which modules raise by their edit base while a draw passes into
// them, the module it shows, its items, and its inputs, from 1 on the
// mirrors of that module's inputs. Its operations need the module class and
// are defined with it (modules/inst_reference.cpp); only programs that link
// the modules create one.
#pragma once

#include "core/inst.h"

class CInstCustom;
class CRefVarBase;

class CInstReference : public CInst {
 public:
  using CInst::CInst;
  // Deletes the items.
  ~CInstReference() override;

  bool IsReference() override { return true; }
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override;
  // Keeps exactly one free connector at the end of the inputs and of the
  // outputs.
  void Reload() override;

  // The item at index; null when the index is outside the items.
  CRefVarBase* GetItemAt(int index) const;
  int GetItemCount() const { return m_refVars.GetSize(); }
  // Deletes every item and, with a module shown, lets the module's edit
  // components append theirs (CloseEdits with the list's 32-bit address).
  void RebuildRefVars();
  // Reads input 0; on a change of module takes the new one (items rebuilt,
  // inputs mirrored) and returns it.
  CInstCustom* UpdateShownModule();

  // Added to an edit component's own index to find its value among the
  // reference's items; set to 0 before every drawing of the reference.
  // User-interface thread only, like every field here.
  int m_nItemBase = 0;
  // The per-reference values (CRefVarBase*, owned). The list lies inside the
  // component, in the low arena, so its address fits the 32-bit argument of
  // CloseEdits.
  CObArray m_refVars;
  // The module last read from input 0 (not owned); null until the reference
  // is first drawn.
  CInstCustom* m_pModule = nullptr;
};
