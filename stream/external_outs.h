// "XLeft Out" and "XRight Out": components of which an engine holds one
// each. They occupy the engine's left-out and right-out slots while active,
// so that a design holds at most one of each; nothing in the audio path
// reads the slots and the components produce no sound.
#pragma once

#include "core/inst.h"

class CInstExternalOut : public CInst {
 public:
  // `slot` selects the engine's field (CSynth::m_pLeftOut or m_pRightOut).
  CInstExternalOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, CInst* CSynth::*slot);
  ~CInstExternalOut() override;
  void Activate() override;
  void Deactivate() override;
  // Also inside a module taken out of the design and put back: the
  // engine's slot.
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

 private:
  void Release();
  CInst* CSynth::*m_slot;
};

class CInstLeftOut : public CInstExternalOut {
 public:
  CInstLeftOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  // The factory's test of the role: the engine holds one already.
  static bool Held(CSynth* synth);
};

class CInstRightOut : public CInstExternalOut {
 public:
  CInstRightOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  static bool Held(CSynth* synth);
};
