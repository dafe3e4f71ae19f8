// "MIDI In Devices" and "MIDI Out Devices" report the process-wide device
// tables; "MIDI In Select" and "MIDI Out Select" choose one device by the
// index of its table entry, taken from an Int input.
#pragma once

#include "devices/midi_selectors.h"

// A MIDI selector that chooses one device by its table entry: a trigger at
// the device input selects, the current-device output reports the entry
// (-1 for none) and the next output fires when the choice failed. The body
// is a plain component's: the option list is not shown, nor resized.
template <class Selector, int kDeviceInput, int kCurrentOutput>
class CInstMidiIndexSelect : public Selector {
 public:
  using Selector::Selector;
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void InitAfterLoad() override;
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override {
    CInst::Draw(g, zoom, offsetX, offsetY);
  }
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) override { CInst::DrawAt(g, x, y, zoom); }
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override { CInst::GetRect(x, y, w, h, zoom); }
  void OnBodyMouse(CMouseMsg*) override {}
  bool HitTestBody(float, float) override { return false; }
  void Resize(float, float) override {}
  bool IsResizable() override { return false; }

  // The table entry of the current device, -1 for none.
  int CurrentEntry() const;
  bool m_bSuccess = true;  // the last selection succeeded

 private:
  // The selector's option of table entry 0: the tables and the selectors
  // may begin with different extra entries ("PC Keyboard" is an option of
  // every standalone "MIDI In" but an entry only outside exported runtimes).
  static int OptionShift();
};

// Input 0 device; outputs 0 MIDI, 1 current device, 2 in use.
class CInstMidiInSelect : public CInstMidiIndexSelect<CInstXMidiIn, 0, 1> {
 public:
  using CInstMidiIndexSelect::CInstMidiIndexSelect;
  CString GetName() override { return "MIDI In Select"; }
  CString GetHelpText() override { return "Allows you to select a single MIDI In device to receive data from"; }
};

// Input 0 MIDI, input 1 device; outputs 0 current device, 1 in use.
class CInstMidiOutSelect : public CInstMidiIndexSelect<CInstXMidiOut, 1, 0> {
 public:
  using CInstMidiIndexSelect::CInstMidiIndexSelect;
  CString GetName() override { return "MIDI Out Select"; }
  CString GetHelpText() override { return "Allows you to select a single MIDI Out device to send data to"; }
};
