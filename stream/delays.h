// Delays: by one sample frame through the stage order of a section, by a
// settable number of frames through a line inside the component (mono),
// and "Stream Delay", a per-lane delay of up to "max" frames whose length
// each frame takes from its "delay" stream.
#pragma once

#include <cstdint>

#include "stream/dyn_base2.h"

// Stage 2 keeps the input, stage 3 writes it out: a stage-1 consumer reads
// the input of the previous frame, on all four lanes.
class CInstDynDelaySample : public CInstDynBase2 {
 public:
  CInstDynDelaySample(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

// "Delay": lane 0 only. The line lives in the component, so there is one
// line whatever the number of lanes or voice blocks.
class CInstDynDelay : public CInstDynBase2 {
 public:
  static constexpr int kLineLength = 262144;  // a power of two
  static constexpr int kMaxDelay = kLineLength - 1;
  static constexpr int kDefaultLength = 40000;

  CInstDynDelay(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void L2R_ResolveStreamType(int id, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  // An init pass clears the line.
  void InitVoiceData(int id, CSoundProcess* process, int lane, int flag) override;

  // The line and its positions: the audio thread's code reads and writes
  // them every frame; the user-interface thread changes them only under
  // the audio lock (triggers, loading), compiles and voice starts hold it.
  float m_buffer[kLineLength];
  int m_nWritePos = 0;
  int m_nLength = kDefaultLength;

 private:
  void Restart(int id);
};

// "Stream Delay": out0 lane k is in0 lane k of `d` frames before, where d is
// lane k of the "delay" stream rounded to the nearest integer and bounded to
// 0..max (NaN counts as 0; 0 passes the signal through). The line is in the
// data block, (max + 1) cells and a write position, so every voice block has
// its own; a new "max" takes effect at the next full compile, and until then
// delays are bounded by the line the block holds.
class CInstStreamDelay : public CInstDynBase2 {
 public:
  static constexpr int kDefaultMax = 44100;
  static constexpr int kLargestMax = 262143;

  CInstStreamDelay(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void L2R_OffsetChange(int id, int k) override;

  // Called from the section's code once per frame with its data block.
  void Step(std::uint32_t data);

  // Set by triggers on the user-interface thread; read by the allocation
  // pass (under the audio lock).
  int m_nMax = kDefaultMax;

  // Written by the allocation pass (under the audio lock), read by Step on
  // the audio thread, which holds the lock while it runs a section.
  int m_nLineMax = 0;        // most frames the allocated line holds
  int m_nLineOffset = 0;     // first cell of the line
  int m_nPosOffset = 0;      // the write position (an int in lane 0)
  int m_nInOffset = 0;       // input 0's value
  int m_nDelayOffset = 0;    // input 2's value
};
