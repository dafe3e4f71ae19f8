// CInstColourDialog, "Colour Dialog": a trigger on input 0 opens the
// standard colour dialog, starting from the colour input 2 last gave; OK
// keeps the choice and triggers outputs 0 (the colour) and 1, Cancel
// triggers output 2. Input 1 sets the alpha of the answered colour (opaque
// when unlinked; only its low 8 bits count).
//
// Fields: user-interface thread only (triggers, paints, loading).
#pragma once

#include "core/inst.h"

class CInstColourDialog final : public CInst {
 public:
  using CInst::CInst;

  void L2R_TriggerId(int id, int k) override;
  DWORD* R2L_GetColor(int id, int k) override;
  // Undo and redo: the first value is the chosen COLORREF; nothing triggers.
  void SetData(CPtrArray* data) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  CString GetName() override { return "Colour Dialog"; }
  CString GetHelpText() override {
    return "Allows you to open the standard Windows colour dialog for selecting a colour";
  }

  // The chosen colour (0x00BBGGRR); black until one is loaded or chosen.
  COLORREF m_rgbChosen = 0;
  // The colour last answered, and the one the dialog shows first.
  DWORD m_argbColour = 0xFF000000;

 private:
  void TakeInputColour(int id);
};
