// CInstGuiSlider, "Slider" (type 71): a horizontal slider drawn in the
// component's own body whose value, 0 to 1, is a poly stream. The value
// reaches a voice when the voice starts (it is written into the voice's
// lane of the code variable "value"); sounding voices keep theirs.
//
// Threads: as CInstBodyControl.
#pragma once

#include "prims/panel/body_control.h"

class CInstGuiSlider final : public CInstBodyControl {
 public:
  CInstGuiSlider(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  CString GetName() override { return "Slider"; }
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) override;
  // The width follows (w - 4); the height stays.
  void Resize(float w, float h) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  void InitVoiceData(int id, CSoundProcess* process, int lane, int flag) override;
  // Sets the value (clamped to 0 … 1) as a drag would.
  void SetValue(float value);

  // The value the handle shows and moves (user-interface thread).
  float m_fValue = 0.5f;
  // The value new voices take: a copy of m_fValue written under the audio
  // lock after every change, read by the voice starts, which hold it.
  float m_fVoiceValue = 0.5f;

 protected:
  bool IgnoresPresses() override;
  void HandleMoved(CDragShape* shape) override;
  void DrawLines(Gdiplus::Graphics* g, float zoom) override;
};
