// "ASIO Out": ends a stream section in the output channels of the ASIO
// driver chosen in its option list. One Mono input per output channel of the
// open driver; spare inputs that still have links stay as "*not applicable"
// Template inputs, unlinked ones are parked for reuse. The engine starts the
// driver and calls ProcessBuffer once per driver block.
//
// Thread rule: options, selection and connectors change on the
// user-interface thread under the audio lock where the audio thread reads
// them (registration); ProcessBuffer runs on the audio thread with the
// engine holding the ASIO gate and the audio lock. The section driver's own
// rule covers the compiled code.
#pragma once

#include <vector>

#include "core/audio_devices.h"
#include "devices/option_selector.h"
#include "devices/section_driver.h"

class CInstAsioOut : public CInstOptionSelector, public kn::AsioOutComponent {
 public:
  CInstAsioOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstAsioOut() override;

  void DrawAt(Gdiplus::Graphics* g, float px, float py, float zoom) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return "ASIO Out"; }
  CString GetHelpText() override;
  void L2R_ReLink(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  bool L2R_AmIRunning(int id, int k) override;

  void FillOptions() override;
  int SelectOption(int index, bool byUser) override;
  void DeselectOption(int index) override;
  CString GetEmptyText() override { return "<no devices>"; }
  int GetListHeight() override;

  // kn::AsioOutComponent
  CSynth* DeviceSynth() override { return GetSynth(); }
  int GetSelected() override { return CInstOptionSelector::GetSelected(); }
  void ClearSelection() override;
  void SetDriver(int device) override;
  CSoundProcess* GetSoundProcess() override { return m_driver.GetSoundProcess(); }
  void ProcessBuffer(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                     int samplePosition) override;
  void Compile() override { m_driver.Compile(); }

  // Fits the inputs to the open driver's output channels.
  void RebuildInputs();
  kn::SectionDriver& Driver() { return m_driver; }
  const std::vector<CInstInput*>& ParkedInputs() const { return m_parkedInputs; }

 private:
  void Unregister();

  kn::SectionDriver m_driver;
  std::vector<CInstInput*> m_parkedInputs;  // owned; user-interface thread
  int m_nResolvePassId = -1;
};
