// A "MIDI In" selector for the tests of the PC-keyboard lookups (the
// engine's and the modules'): its option 0, the PC keyboard, toggles in
// place and nothing else happens.
#pragma once

#include "core/engine_components.h"
#include "core/inst.h"

namespace kn::test {

class MidiInStandIn : public CInst, public kn::MidiInSelector {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new MidiInStandIn(synth, parent, symbol, x, y);
  }
  bool IsOptionSelected(int index) override { return index == 0 && m_bPcKeyboard; }
  void ToggleOption(int index) override {
    if (index == 0) m_bPcKeyboard = !m_bPcKeyboard;
  }
  bool m_bPcKeyboard = false;
};

}  // namespace kn::test
