// Routines whose code a frame routine (devices/frame_routine.h) may copy in
// place of their call.
//
// A main routine calls such a routine by "mov esi,address; call esi;". Its
// owner publishes a form of it that runs inline: the same work, ending by
// falling through instead of returning. The form is in two parts: `hot`,
// copied where the call was, and `cold`, which the copy places after its
// own code. The rel32 at `hotJump` in hot is aimed at cold's first byte,
// and cold ends in "jmp rel32" back to the end of hot.
//
// An inline form has no call and no return, leaves the stack as it found
// it and reads nothing through esp, never names r12 to r15 and never needs
// ebp or edi as the call would find them; `registersRead` lists the
// general registers of the caller (the mask of
// CodeInstruction::registersNamed) that it may read, and
// `loadsControlWord` whether it may change the x87 control word (the copy
// then gives the next frame the generated code's word again).
//
// Whoever copied a form must drop the copy when its routine changes or goes:
// every publish and withdrawal is told to each listener.
//
// Threads: every function here runs under the audio lock, and listeners are
// told under it; the registry and its listeners are written under it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace kn {

struct InlineRoutine {
  std::vector<BYTE> hot;
  int hotJump = -1;  // offset of the rel32 in hot aimed at cold; -1: no cold part
  std::vector<BYTE> cold;
  int registersRead = 0;
  bool loadsControlWord = false;
  // Raised by every publish (of any routine): a copy made from a form of
  // another generation is stale.
  std::uint64_t generation = 0;
};

class InlineRoutineListener {
 public:
  virtual ~InlineRoutineListener() = default;
  // The inline form of the routine at `address` changed or was withdrawn.
  virtual void InlineRoutineChanged(std::uint32_t address) = 0;
};

// Publishes (or replaces) the inline form of the routine at `address`, then
// tells every listener.
void PublishInlineRoutine(std::uint32_t address, InlineRoutine form);
// The routine at `address` has no inline form now (it changed to a form
// that cannot run inline, or it is being freed); tells every listener.
void WithdrawInlineRoutine(std::uint32_t address);
// The inline form of the routine at `address`, or null. Valid until the
// next publish or withdrawal.
const InlineRoutine* FindInlineRoutine(std::uint32_t address);

void AddInlineRoutineListener(InlineRoutineListener* listener);
void RemoveInlineRoutineListener(InlineRoutineListener* listener);

}  // namespace kn
