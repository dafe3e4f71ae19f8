// The voice-block loop of a poly section: the routine that, once per sample
// frame, runs the section's voice code on every voice block from the last
// registered to the first, masks each block's four lanes of the poly value
// with the block's lane-active words and sums them into the mono cell, whose
// four lanes then all take the sum of its lanes.
//
// Two shapes, the same samples:
// - The generated loop: the voice code (the poly routine without its frame)
//   runs inside the block loop itself, the block table is read with one
//   indexed load, the running sum stays in xmm15, and up to seven constants
//   of the voice code (float variables that no statement of the per-frame
//   or init code writes) sit in xmm8 to xmm14 for the whole frame, loaded
//   once per frame from a table of their values; the voice code's reads of
//   them become register operands. The text of the loop uses the section
//   assembler's generator forms. Where the processor has the three-operand
//   (VEX) forms, a register copy in the voice code is merged with the
//   instruction after it that writes the copy ("movaps A,B; mulps A,C"
//   becomes "vmulps A,B,C"). The loop also has an inline form, which a
//   frame routine runs in place of its call.
// - The loop as the assembly text gives it (a call of the poly routine per
//   block, the running sum through the mono cell), for voice code that the
//   generated loop cannot hold: code with a call or a return of its own,
//   bytes the loop's decoder does not know, or a jump out of the code.
#pragma once

#include <cstdint>
#include <vector>

#include "core/frame_inlines.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace kn {

// A float variable whose cell holds its initial value in every lane of
// every voice block unless a statement writes it.
struct VoiceConstant {
  std::int32_t offset;  // data-block offset of the 16-byte cell
  float value;
};

struct VoiceLoopInput {
  // The poly routine's body: its code without the frame's "push ebp;
  // mov ebp,edi;" and "pop ebp; ret;" (may be empty).
  const BYTE* body = nullptr;
  int bodyLength = 0;
  // The init routine, whole (its writes rule constants out).
  const BYTE* init = nullptr;
  int initLength = 0;
  std::vector<VoiceConstant> candidates;
  std::int32_t polyOffset = 0;   // the poly value's cell in a voice block
  std::int32_t maskOffset = 0;   // the lane-active cell
  std::int32_t monoOffset = 0;   // the mono cell in the mono section's block
  std::uint32_t monoBase = 0;    // the mono section's data block
  std::uint32_t countAddress = 0;    // the block count (int32)
  std::uint32_t tableAddress = 0;    // the block table (uint32 a block)
  std::uint32_t routineAddress = 0;  // the whole poly routine (the text loop calls it)
  // kVoiceConstantCells 16-byte cells for the constants' values (written
  // here), and their address for the loop.
  float* constantTable = nullptr;
  std::uint32_t constantTableAddress = 0;
  // The generated loop may merge a register copy with the instruction
  // after it into one three-operand (VEX) instruction, where the processor
  // has those forms: the same bits, fewer instructions.
  bool threeOperandForms = true;
};

inline constexpr int kVoiceConstantRegisters = 7;  // xmm8 to xmm14
// The cells of the table of values: one per constant register, one per
// register of the voice code (xmm0 to xmm7) whose load is hoisted.
inline constexpr int kVoiceConstantCells = kVoiceConstantRegisters + 8;

struct VoiceLoop {
  std::vector<BYTE> code;  // the routine, ending in its return
  bool generated = false;  // false: the loop as the text gives it
  int constantsInRegisters = 0;  // in xmm8 to xmm14
  int hoistedLoads = 0;          // loads of the voice code made once per frame
  int mergedCopies = 0;          // register copies merged into three-operand forms
  CString error;  // an assembly error (no code then)
  // The generated loop's form for a frame routine to run in place of its
  // call (core/frame_inlines.h); empty for the loop as the text gives it.
  // A frame with no voice block runs only hot: it reads the block count
  // and stores +0.0 in the mono cell's four lanes; cold is the rest of the
  // routine with its returns turned into the jump back.
  InlineRoutine inlineForm;
};

VoiceLoop BuildVoiceLoop(const VoiceLoopInput& input);

}  // namespace kn
