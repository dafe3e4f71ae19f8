// "MIDI In Devices" and "MIDI Out Devices" report the process-wide device
// tables; "MIDI In Select" and "MIDI Out Select" choose one device by the
// index of its table entry, taken from an Int input.
#pragma once

#include "devices/midi_selectors.h"

class CInstMidiInSelect : public CInstXMidiIn {
 public:
  using CInstXMidiIn::CInstXMidiIn;
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void InitAfterLoad() override;
  CString GetName() override { return "MIDI In Select"; }
  CString GetHelpText() override { return "Allows you to select a single MIDI In device to receive data from"; }
  // A plain component's body: the option list is not shown.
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
};

class CInstMidiOutSelect : public CInstXMidiOut {
 public:
  using CInstXMidiOut::CInstXMidiOut;
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void InitAfterLoad() override;
  CString GetName() override { return "MIDI Out Select"; }
  CString GetHelpText() override { return "Allows you to select a single MIDI Out device to send data to"; }
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override {
    CInst::Draw(g, zoom, offsetX, offsetY);
  }
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) override { CInst::DrawAt(g, x, y, zoom); }
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override { CInst::GetRect(x, y, w, h, zoom); }
  void OnBodyMouse(CMouseMsg*) override {}
  bool HitTestBody(float, float) override { return false; }
  void Resize(float, float) override {}
  bool IsResizable() override { return false; }

  int CurrentEntry() const;
  bool m_bSuccess = true;
};
