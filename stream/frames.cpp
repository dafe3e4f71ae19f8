/*
 * Moves samples between per-sample streams and 256-sample frames, and computes oscillator frames
 * in C++. The two converters are generated code that indexes a frame by the low 8 bits of the
 * counter; the oscillators run through CInstFrameBase, which calls ProcessFrame once a frame.
 * ProcessFrame keeps the phase and walks the lanes, leaving just the waveform to Sample. The phase
 * cells it uses must first be placed by AllocateFrameData and zeroed by InitFrameData.
 */
#include "stream/frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/tables.h"
#include "modules/inst_custom.h"
#include "platform/low_arena.h"

// ---------------------------------------------------------------------------
// Poly to Frame converter

CInstPolyToFrame::CInstPolyToFrame(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // Lane k of the input goes to index (counter & 255) of lane k's buffer,
  // found from lane 0's pointer plus 1,024 bytes a lane.
  m_sCode = "mov eax,ecx;\nand eax,255;\nshl eax,2;\nadd eax,out0[0];\n";
  // At counter 259 the index is 3, so lane 0 goes to its pointer + 12 and lane 1 to + 1036; eax
  // carries over from lane to lane.
  for (int lane = 0; lane < 4; ++lane) {
    if (lane > 0) m_sCode += "add eax,1024;\n";
    m_sCode += FormatString("fld in0[%d];\nfstp [eax];\n", lane);
  }
  Recompile();
}

CString CInstPolyToFrame::GetName() { return "Poly to Frame converter"; }

void CInstPolyToFrame::R2L_AllocateOffsets(int id, int* offset, int /*k*/) {
  AllocateWithOutputCells(id, offset, CInstFrameBase::kFrameBytes);
}

void CInstPolyToFrame::R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int /*k*/) {
  CInstFrameBase::CompileFrameOwner(this, id, data, stage, buffer, position);
}

void CInstPolyToFrame::R2L_InitData(int id, CSoundProcess* process, int voice, int /*k*/) {
  CInstFrameBase::InitFrameOwner(this, id, process, voice);
}

// ---------------------------------------------------------------------------
// Frame to Poly converter

CInstFrameToPoly::CInstFrameToPoly(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // With no frame behind the input (its lane-0 pointer is null) the output
  // keeps its value.
  m_sCode = "mov eax,in0[0];\ncmp eax,0;\njz skip2;\nmov eax,ecx;\nand eax,255;\nshl eax,2;\nadd eax,in0[0];\n";
  for (int lane = 0; lane < 4; ++lane) {
    if (lane > 0) m_sCode += "add eax,1024;\n";
    m_sCode += FormatString("fld [eax];\nfstp out0[%d];\n", lane);
  }
  m_sCode += "skip2:\n";
  Recompile();
}

CString CInstFrameToPoly::GetName() { return "Frame to Poly converter"; }

// ---------------------------------------------------------------------------
// Frame oscillators

CInstFrameOscillator::CInstFrameOscillator(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstFrameBase(synth, parent, symbol, x, y) {}

void CInstFrameOscillator::AllocateFrameData(int* offset) {
  m_nPhaseOffset = *offset;
  *offset += 16;
}

void CInstFrameOscillator::InitFrameData(BYTE* data, int lane) {
  const float zero = 0.0f;
  // Clears this lane alone, so starting one voice leaves the phases of the other lanes running.
  std::memcpy(data + m_nPhaseOffset + 4 * lane, &zero, 4);
}

void CInstFrameOscillator::ProcessFrame() {
  BYTE* data = kn::FromAddr32<BYTE>(FrameDataBase());
  for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
    std::int32_t active;
    std::memcpy(&active, data + CSoundProcess::kVoiceAlive + 4 * lane, 4);
    if (active == 0) continue;
    const float* freq = InputFrame(0, lane);
    const float* phase = InputFrame(1, lane);
    float* out = OutputFrame(0, lane);
    BYTE* cell = data + m_nPhaseOffset + 4 * lane;
    float stored;
    std::memcpy(&stored, cell, 4);
    double acc = stored;
    for (int i = 0; i < kFrameLength; ++i) {
      // The phase input is added to each sample but not accumulated, so it shifts the wave without
      // moving the stored phase; sampling before the advance makes index 0 use the phase as
      // stored.
      out[i] = Sample(static_cast<double>(phase[i]) + acc, freq[i]);
      acc += freq[i];
      // Subtracting the floor also wraps a negative frequency: 0.1 - 0.3 gives -0.2, which becomes
      // 0.8.
      acc -= std::floor(acc);
    }
    // A frequency that is not a number would stop the phase for good.
    stored = std::isfinite(acc) ? static_cast<float>(acc) : 0.0f;
    std::memcpy(cell, &stored, 4);
  }
}

CString CInstFrameSine::GetName() { return "Frames Sine"; }

float CInstFrameSine::Sample(double phase, float /*freq*/) const {
  return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
}

CInstFrameTriangle::CInstFrameTriangle(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstFrameOscillator(synth, parent, symbol, x, y) {
  if (synth) StartTriTable();
}

CString CInstFrameTriangle::GetName() { return "Frames Triangle"; }

float CInstFrameTriangle::Sample(double phase, float freq) const {
  const float* bank = g_triTable;
  if (bank == nullptr) return 0.0f;
  // Table t holds the odd harmonics 1 to 2t - 1: the largest t whose top
  // harmonic stays below half the sample rate.
  const double f = std::fabs(static_cast<double>(freq));
  // At 0.01 cycles per sample top is 25.5, so table 25 is read, whose top harmonic 49 lies at
  // 0.49. Zero and NaN take the last table, and frequencies above 0.5 take table 0.
  const double top = f > 0.0 ? (0.5 / f + 1.0) / 2.0 : kn::kWaveTablesPerBank;
  const int table = static_cast<int>(std::clamp(std::floor(top), 0.0, kn::kWaveTablesPerBank - 1.0));
  const float* samples = bank + table * kn::kWaveTableLength;
  const double position = (phase - std::floor(phase)) * kn::kWaveTableLength;
  // Has to precede the cast, since converting a NaN or infinite value to int is undefined.
  if (!std::isfinite(position)) return 0.0f;
  const int lower = static_cast<int>(position);
  const double weight = position - lower;
  // The mask joins the table's end to its start, so the last sample blends into sample 0; it also
  // covers a tiny negative phase whose fraction rounds up to 1. It needs a power-of-two length.
  const float a = samples[lower & (kn::kWaveTableLength - 1)];
  const float b = samples[(lower + 1) & (kn::kWaveTableLength - 1)];
  return static_cast<float>(a + (b - a) * weight);
}
