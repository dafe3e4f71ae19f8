// The frame primitives: "Poly to Frame converter" collects a poly stream
// into frames of 256 samples per lane, "Frame to Poly converter" plays
// frames back as a poly stream, and "Frames Sine" and "Frames Triangle"
// turn a frequency frame and a phase frame into an output frame once every
// 256 samples (frequencies in cycles per sample, phases in cycles).
//
// The oscillators keep one float phase per lane in the data block (16
// bytes), always wrapped into [0, 1), so that it advances at the same
// precision however long the section runs. They compute only the lanes
// whose lane-active word is set; the other lanes keep their output frame.
#pragma once

#include "stream/frame_base.h"

class CInstPolyToFrame : public CInstDynBase2 {
 public:
  CInstPolyToFrame(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  // Outputs take a frame each; the lane pointers are set as for a frame
  // processor.
  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int k) override;
  // Compiles stage by stage (the base's one-visit walk does not know its code).
  void R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) override {
    CInst::R2L_CompileStages(id, data, out, k);
  }
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
};

class CInstFrameToPoly : public CInstDynBase2 {
 public:
  CInstFrameToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};

// The common part of the two frame oscillators: the per-lane phases and the
// walk over the active lanes.
class CInstFrameOscillator : public CInstFrameBase {
 public:
  CInstFrameOscillator(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void ProcessFrame() override;
  void AllocateFrameData(int* offset) override;
  void InitFrameData(BYTE* data, int lane) override;

  // Data-block offset of the four phases; written by the allocation pass
  // (under the audio lock).
  int m_nPhaseOffset = 0;

 protected:
  // One sample of the waveform at `phase` cycles, for the frequency `freq`
  // (cycles per sample).
  virtual float Sample(double phase, float freq) const = 0;
};

class CInstFrameSine : public CInstFrameOscillator {
 public:
  using CInstFrameOscillator::CInstFrameOscillator;
  CString GetName() override;

 protected:
  float Sample(double phase, float freq) const override;
};

// A band-limited triangle: the engine's triangle bank, the table chosen by
// frequency as the stream "Triangle" chooses it, read with linear
// interpolation.
class CInstFrameTriangle : public CInstFrameOscillator {
 public:
  CInstFrameTriangle(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;

 protected:
  float Sample(double phase, float freq) const override;
};
