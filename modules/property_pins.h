// The pins that a panel item puts into its GUI module in place of the
// module's own input and output components: they talk to the property
// component that owns the item instead of to the module's outer links. An
// input pin reads the owner's value, label or an empty string; an output
// pin tells the owner that the GUI changed the value. Created only by a
// panel item; they live and die with the GUI module.
#pragma once

#include "modules/module_io.h"

class CPanelItem;

class CInstAllInProp : public CInstAllIn {
 public:
  CInstAllInProp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                 CPanelItem* item);

  // The owner's output 0 (0, false or null when the owner has none).
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  DWORD* R2L_GetColor(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  // By m_inIndex: 0 the owner's output-0 value, 1 the owner's label, 2 an
  // empty string, any other the owner's own answer for that index.
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  bool IsProp() override { return true; }

  CPanelItem* m_pPanelItem;  // not owned; the item owns the module holding the pin

 private:
  CInst* Owner() const;
  CInstOutput* OwnerOutput() const;
};

class CInstAllOutProp : public CInstAllOut {
 public:
  CInstAllOutProp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                  CPanelItem* item);

  // A change made in the GUI module: the owner syncs (index 0).
  void L2R_TriggerId(int id, int k) override;
  bool IsProp() override { return true; }

  CPanelItem* m_pPanelItem;  // not owned
};
