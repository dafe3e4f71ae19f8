// CInstFrameBase: the base of the frame primitives, whose work is ordinary
// C++ run once every 256 sample frames instead of generated per-sample code.
//
// A frame output takes 4,112 bytes of the data block: a 16-byte pointer cell
// (lane k holds the 32-bit address of lane k's buffer) followed by four
// buffers of 256 floats, lane 0's first. The compiled template calls
// ProcessFrame whenever the low 8 bits of the sample counter are zero, after
// everything upstream has run for that frame; index (counter & 255) of a
// frame belongs to the sample frame with that counter.
//
// The pointer cells are written by every init pass (all four lanes at once)
// and again by the section's code at the start of every sample frame, from
// the running data block's base, so they are valid in every block the code
// runs on (a voice block too) and after a voice start cleared them.
#pragma once

#include <cstdint>

#include "stream/dyn_base2.h"

// The data-block base of the section that is calling a frame processor;
// written by the compiled code just before each call (audio thread, under
// the audio lock). The cell lies in the low arena, since the code holds its
// address (the runtime may be loaded as a plug-in, far above 4 GiB).
std::uint32_t& FrameDataBase();

class CInstFrameBase : public CInstDynBase2 {
 public:
  static constexpr int kFrameLength = 256;
  static constexpr int kLaneBufferBytes = kFrameLength * 4;
  static constexpr int kPointerCellBytes = 16;
  static constexpr int kFrameBytes = kPointerCellBytes + 4 * kLaneBufferBytes;  // 4,112

  CInstFrameBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);

  // ---- operations added by the base, after those of CInstDynBase2 ----
  // Processes one frame: reads the input frames, writes the output frames.
  virtual void ProcessFrame();
  // Reserves the component's own state in the data block.
  virtual void AllocateFrameData(int* offset);
  // Initialises that state for one lane.
  virtual void InitFrameData(BYTE* data, int lane);

  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int k) override;
  // Compiles stage by stage (the base's one-visit walk does not know its code).
  void R2L_CompileStages(int id, CCode* data, const kn::StageOutputs& out, int k) override {
    CInst::R2L_CompileStages(id, data, out, k);
  }
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;

  // What the compiled code calls (through an out-call trampoline, with the
  // component in ecx): ProcessFrame on this component.
  void CallProcessFrame();

  // Lane `lane` of input k's frame in the calling section, and of output k's
  // (a frame processor reads and writes 256 floats from there). An input
  // without a link gives offset 0's all-zero frame.
  float* InputFrame(int k, int lane) const;
  float* OutputFrame(int k, int lane) const;

  // The address of lane `lane`'s buffer of a frame value at `offset` of the
  // data block at `data`.
  static std::uint32_t LaneBufferAddress(const BYTE* data, int offset, int lane);

  // The compile and init passes of any primitive whose outputs are frames
  // (the frame processors and "Poly to Frame converter"). The compile pass
  // sets the lane pointers of every output before the primitive's own
  // stage-1 code. The init pass answers false for a repeated pass and lane
  // or a pass without a block; otherwise the pointers are written.
  static void CompileFrameOwner(CInstDynBase2* inst, int id, CCode* data, int stage, CString* buffer,
                                int* position);
  static bool InitFrameOwner(CInstDynBase2* inst, int id, CSoundProcess* process, int voice);
};

namespace kn {

// Appends the code that sets the four lane pointers of the frame value at
// `offset` from the running block's base (ebp): every primitive that owns a
// frame output puts it before its own stage-1 code.
void AppendFramePointerCode(CString* buffer, int* position, int offset);
// Writes the four lane pointers of the frame value at `offset` of `data`.
void SetFramePointers(BYTE* data, int offset);

}  // namespace kn
