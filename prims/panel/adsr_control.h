// CInstGuiADSR2, "ADSR Ctrl" (type 50): an attack-decay-sustain-release
// envelope that the user shapes with three handles in the component's own
// body, whose output is the envelope itself as a poly stream. Its code
// runs the envelope per voice lane, updating every fourth sample; when a
// voice starts, the rates computed from the four settings are written into
// the voice's lane and its stage cell is registered with the voice block,
// which restarts the envelope at the voice start and moves it to its
// release at the voice release. It also draws its picture when a draw
// request reaches its View input.
//
// The picture puts the four parts side by side, each at most a quarter of
// the width: with a, d, r the time settings, s the sustain level and L the
// drawn sustain length, the attack peak lies at a/4, the decay end at
// (a + d)/4, the release start at (a + d + L)/4 and the release end at
// (a + d + L + r)/4 of the width, the sustain level at 1 - s from the top.
//
// Threads: as CInstBodyControl.
#pragma once

#include "prims/panel/body_control.h"

class CInstGuiADSR2 final : public CInstBodyControl {
 public:
  CInstGuiADSR2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  CString GetName() override { return "ADSR Ctrl"; }
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) override;
  void DrawControl(Gdiplus::Graphics* g, float zoom, int x, int y) override;
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k, CInstReference* ref,
                const Gdiplus::RectF* clip) override;
  void Resize(float w, float h) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  void InitVoiceData(int id, CSoundProcess* process, int lane, int flag) override;

  // Sets the four settings (each clamped to 0 … 1) as drags would.
  void SetSettings(float attack, float decay, float sustain, float release);

  // The length in samples of a time setting p (0 to 1): 1 at 0, 1,261 at
  // 0.5, 400,001 at 1.
  static int StageSamples(float p);

  // The picture's positions, fractions of the control area, and the
  // settings: user-interface thread.
  float m_fAttackX = 0.125f;
  float m_fDecayX = 0.25f;
  float m_fSustainY = 0.5f;
  float m_fReleaseEndX = 0.625f;
  float m_fReleaseX = 0.5f;
  float m_fSustainLength = 1.0f;
  // The settings, 0 to 1.
  float m_fAttack = 0.5f;
  float m_fDecay = 0.5f;
  float m_fRelease = 0.5f;
  float m_fSustain = 0.5f;

  // The settings new voices take: a copy of the four above written under
  // the audio lock after every change, read by the voice starts, which
  // hold it.
  struct VoiceSettings {
    float attack, decay, sustain, release;
  };
  VoiceSettings m_voice{0.5f, 0.5f, 0.5f, 0.5f};

 protected:
  void HandleMoved(CDragShape* shape) override;
  void DrawLines(Gdiplus::Graphics* g, float zoom) override;

 private:
  // The picture's positions from the settings.
  void PlaceParts();
  // The settings reach the voices.
  void Publish();
  void DrawBase(Gdiplus::Graphics* g, float x, float y, float zoom);
};
