// CInstPolyDisplay, "Poly Display" (21): sits in a poly stream section,
// passes input 0 to output 0 unchanged and records the four lanes of every
// sample frame: after a data initialisation the first 512 frames fill slots
// 0 to 511 of a 2,048-slot record and every later frame overwrites slot 512.
// When the section's run-time block goes, the recorded first lane becomes
// the graph of output 1 (2,048 values) and output 1 triggers. The body
// shows the first lane of slots 0 to 99 as a small live trace.
//
// Thread rules: the record and the write position are written by the
// compiled code on the audio thread and read and reset by C++ only under
// the audio lock, so a trace or a graph never holds half a frame. The list
// of blocks the component joined changes under the audio lock too. The
// graph, the released copy's publication, the trigger and the repaint
// belong to the user-interface thread: a block released on another thread
// (a voice ending after an audio block) leaves its copy in m_released and
// the publication is posted to the user-interface thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "stream/dyn_base.h"

class CInstPolyDisplay final : public CInstDynBase {
 public:
  static constexpr int kSlots = 2048;
  static constexpr int kRecordedSlots = 512;
  static constexpr int kTracePoints = 100;

  CInstPolyDisplay(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstPolyDisplay() override;

  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  void SoundProcessReleased(CSoundProcess* process) override;
  CFloatBuffer* R2L_GetGraph(int id, int k) override;
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  CString GetName() override { return "Poly Display"; }

  // The first lane of the first n slots, copied under the audio lock.
  void CopyFirstLanes(float* out, int n);

  // The record: kSlots slots of four floats (one frame each), 16-byte
  // aligned in the low arena, and the write position in floats.
  BYTE* m_pRecordAlloc = nullptr;
  float* m_pRecord = nullptr;
  std::int32_t m_nRecordPos = 0;
  // The graph of output 1, null until the first release.
  CFloatBuffer* m_pGraph = nullptr;

 private:
  // Makes the released copy the graph and triggers output 1.
  void Publish();

  std::vector<CSoundProcess*> m_processes;  // the blocks joined
  std::vector<float> m_released;            // first lanes at the last release
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
