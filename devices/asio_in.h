// "ASIO In": the input channels of the ASIO driver chosen in its option
// list, one Mono output per channel. It is a stream source: its small read
// code, placed in the section of whatever output it feeds, copies sample
// m_nReadPos of each channel buffer into that channel's output every frame
// and wraps the position at the block's length. The engine fills the
// buffers (ReadInputs) before each block's section runs.
//
// The channel buffers live in the low arena (the read code addresses them
// with 32-bit constants) and are sized for every output and the driver's
// block length; the read code never reads past them.
//
// Thread rule: options, connectors, the buffers' allocation and the read
// code change on the user-interface thread under the audio lock; ReadInputs
// and the read code run on the audio thread under the audio lock.
// m_nReadPos is written only by the read code (and reset with a new
// allocation), m_nFrames and the samples only by ReadInputs.
#pragma once

#include <vector>

#include "core/audio_devices.h"
#include "devices/option_selector.h"
#include "platform/collections.h"

class CCode;

class CInstAsioIn : public CInstOptionSelector, public kn::AsioInComponent {
 public:
  // Frames each channel buffer holds at least.
  static constexpr int kMinFrames = 4096;

  CInstAsioIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstAsioIn() override;

  void DrawAt(Gdiplus::Graphics* g, float px, float py, float zoom) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override;
  void OutLinksChanged(int k) override;
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  int R2L_GetOffset(int k) override;
  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return "ASIO In"; }
  CString GetHelpText() override;

  void FillOptions() override;
  int SelectOption(int index, bool byUser) override;
  void DeselectOption(int index) override;
  CString GetEmptyText() override { return "<no devices>"; }
  int GetListHeight() override;

  // kn::AsioInComponent
  CSynth* DeviceSynth() override { return GetSynth(); }
  int GetSelected() override { return CInstOptionSelector::GetSelected(); }
  void ClearSelection() override;
  void SetDriver(int device) override;
  CSoundProcess* GetSoundProcess() override { return nullptr; }
  void ReadInputs(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                  int samplePosition) override;

  // Fits the outputs to the open driver's input channels and rebuilds the
  // buffers and the read code.
  void RebuildOutputs();
  const CString& ReadCodeText() const { return m_sCode; }
  int ReadPos() const { return m_nReadPos; }
  int Frames() const { return m_nFrames; }
  int BufferFrames() const { return m_nBufferFrames; }
  int BufferCount() const { return static_cast<int>(m_inputBuffers.size()); }
  const std::vector<CInstOutput*>& ParkedOutputs() const { return m_parkedOutputs; }

 private:
  void Unregister();
  // Makes the channel buffers hold at least `channels` channels of
  // `frames` frames (they only grow).
  void AllocateBuffers(int channels, int frames);
  void FreeBuffers();
  void BuildReadCode(int channels);
  void CompileReadCode();

  std::vector<float*> m_inputBuffers;  // low arena, m_nBufferFrames floats each
  std::vector<float*> m_retiredBuffers;  // replaced by larger ones; freed with the component
  int m_nBufferFrames = 0;
  int m_nFrames = 512;
  int m_nReadPos = 0;
  CString m_sCode;
  CCode* m_pCode = nullptr;  // owned
  CArrayOf<int> m_outOffsets;
  int m_nAllocPassId = -1;
  int m_nInitPassId = -1;
  int m_compilePassIds[4] = {-1, -1, -1, -1};
  std::vector<CInstOutput*> m_parkedOutputs;  // owned; user-interface thread
};
