// "DS Out" ("Direct Sound Out"): ends a stream section in the stereo
// DirectSound output chosen in its option list. Inputs 0 and 1 are the left
// and right channels; each block becomes interleaved 16-bit samples.
//
// Thread rule: as "ASIO Out"; ProcessBuffer runs on the output's callback
// thread and takes the audio lock for the section's frames.
#pragma once

#include <array>

#include "core/audio_devices.h"
#include "devices/option_selector.h"
#include "devices/section_driver.h"

class CInstDirectSoundOut : public CInstOptionSelector, public kn::DirectSoundOutComponent {
 public:
  // Frames rendered per step of a block (a longer block takes several).
  static constexpr int kChunkFrames = 8192;

  CInstDirectSoundOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstDirectSoundOut() override;

  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void Deactivate() override;
  void Activate() override;
  // Also inside a module taken out of the design and put back: the output
  // stops and lets go of the engine, and starts again.
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  CString GetName() override { return "Direct Sound Out"; }
  CString GetHelpText() override;
  void L2R_ReLink(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  bool L2R_AmIRunning(int id, int k) override;

  void FillOptions() override;
  int SelectOption(int index, bool byUser) override;
  void DeselectOption(int index) override;
  CString GetEmptyText() override { return "<no devices>"; }

  // kn::DirectSoundOutComponent
  CSynth* DeviceSynth() override { return GetSynth(); }
  int GetSelected() override { return CInstOptionSelector::GetSelected(); }
  void ClearSelection() override;
  void SetDriver(int device) override;
  CSoundProcess* GetSoundProcess() override { return m_driver.GetSoundProcess(); }
  void ProcessBuffer(int count, short* samples) override;
  void Compile() override { m_driver.Compile(); }

  kn::SectionDriver& Driver() { return m_driver; }

  // A sample value as a 16-bit sample: scaled by 32,767, truncated toward
  // zero and clipped to the 16-bit range (NaN is 0).
  static short ToSample16(float value);

 private:
  void Unregister();

  kn::SectionDriver m_driver;
  // Audio thread only: the left and right samples of the step in progress.
  std::array<std::array<float, kChunkFrames>, 2> m_channelBuffers{};
  int m_nResolvePassId = -1;
};
