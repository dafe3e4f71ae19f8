// Calling glue between C++ and generated code.
//
// Generated code is 32-bit x86 that runs natively in the 64-bit process
// (docs/architecture.md, "Process and generated code"). Two pieces of glue
// join it to C++:
//
// - The entry thunk, RunCode, calls code at a 32-bit address the way the
//   engine's audio loop does: edi = data block, ecx = sample counter, the x87
//   control word at 0x027F (53-bit precision, round to nearest) for the call
//   and the caller's afterwards, MXCSR untouched. It saves every callee-saved
//   register of the SysV ABI, so generated code may change any register.
//
// - Out-call trampolines let generated code call C++ with the member-call
//   convention it was written for: `this` in ecx, 32-bit arguments pushed
//   last to first, the callee removes them, the result in eax; the
//   trampoline keeps ebx, esi, edi and ebp for the caller (eax, ecx, edx,
//   the flags, the SSE registers and the x87 status may change). Each push
//   of generated code is one 8-byte slot in 64-bit mode; the argument is
//   its low 32 bits. See OutCallAddress.
#pragma once

#include <cstdint>
#include <type_traits>

extern "C" std::uint32_t kn_run_code(std::uint32_t code, std::uint32_t dataBlock, std::uint32_t counter);

namespace kn {
struct FrameCopy;
}
extern "C" void kn_run_frames(std::uint32_t code, std::uint32_t dataBlock, std::uint32_t counter,
                              std::uint32_t frames, const kn::FrameCopy* copies, std::uint32_t copyCount);

extern "C" void kn_run_block(std::uint32_t routine, std::uint32_t dataBlock, std::uint32_t counter,
                             std::uint32_t frames, float* const* destinations);

namespace kn {

// The x87 control word generated code runs with.
constexpr std::uint16_t kGeneratedCodeX87ControlWord = 0x027F;

// Runs the routine at `code` with edi = `dataBlock` and ecx = `counter`;
// answers eax as the routine left it.
inline std::uint32_t RunCode(std::uint32_t code, std::uint32_t dataBlock, std::uint32_t counter) {
  return kn_run_code(code, dataBlock, counter);
}

// One channel of a frame loop: after frame i, dst[i] = *src.
struct FrameCopy {
  const float* src;
  float* dst;
};
static_assert(sizeof(FrameCopy) == 16, "the frame loop reads a copy as two 8-byte pointers");

// Runs the routine at `code` once per sample frame, `frames` times, with
// edi = `dataBlock` and ecx = `counter` + i (wrapping as a 32-bit integer),
// exactly as that many RunCode calls would, and after frame i copies each
// copy's source float into element i of its destination. One entry for the
// whole run: the registers are saved and the x87 control word is set once,
// and set again before a frame only when the previous frame changed it.
inline void RunFrames(std::uint32_t code, std::uint32_t dataBlock, std::uint32_t counter, std::uint32_t frames,
                      const FrameCopy* copies, std::uint32_t copyCount) {
  kn_run_frames(code, dataBlock, counter, frames, copies, copyCount);
}

// Runs a frame routine (devices/frame_routine.h), a routine that runs all
// `frames` frames of a block itself, with the registers saved and the x87
// control word set once as RunFrames does: it starts with r14 = `dataBlock`,
// r13 = `counter`, r12 = 0 (the frame index), r15 = `destinations` and the
// frame count at [rsp + 16] (r12 to r15 are its own; generated code of the
// language never names them). Nothing runs for no frames.
inline void RunFrameRoutine(std::uint32_t routine, std::uint32_t dataBlock, std::uint32_t counter,
                            std::uint32_t frames, float* const* destinations) {
  kn_run_block(routine, dataBlock, counter, frames, destinations);
}

// Most 32-bit stack arguments an out-call passes (they travel in rsi, rdx,
// rcx, r8 and r9).
constexpr int kMaxOutCallArgs = 5;

// The 32-bit address of a trampoline through which generated code calls
// `fn` as  fn(self, a1, ..., an)  with self = ecx (zero-extended to a
// pointer) and a1..an the 32-bit stack arguments, a1 pushed last. `fn` must
// take a pointer and then `stackArgs` 32-bit integers and answer void or a
// 32-bit integer (it lands in eax). The trampoline returns with `ret 8*n`,
// removing the arguments like the member-call convention's callee.
// Trampolines are made once per (fn, stackArgs) and live as long as the
// process; thread-safe. No exception may leave `fn`: generated code has no
// unwind tables.
std::uint32_t OutCallAddress(void* fn, int stackArgs);

namespace detail {
template <class R>
consteval bool IsOutCallResult() {
  if constexpr (std::is_void_v<R>)
    return true;
  else
    return std::is_integral_v<R> && sizeof(R) <= 4;
}

template <auto Member>
struct MemberOutCall;
template <class C, class R, class... A, R (C::*Member)(A...)>
struct MemberOutCall<Member> {
  static_assert(sizeof...(A) <= kMaxOutCallArgs, "too many stack arguments for an out-call");
  static_assert(((std::is_integral_v<A> && sizeof(A) == 4) && ...),
                "out-call arguments are 32-bit integers (addresses as std::uint32_t)");
  static_assert(IsOutCallResult<R>(), "an out-call answers nothing or a 32-bit integer");
  static constexpr int kArgs = sizeof...(A);
  static R Call(C* self, A... args) noexcept { return (self->*Member)(args...); }
};
}  // namespace detail

// The trampoline address for a member function of C (virtual ones dispatch
// as usual): generated code loads the address of the C object into ecx
// (Addr32 of a C*, which matters only with multiple bases), pushes the
// arguments and calls this address.
template <auto Member>
std::uint32_t OutCallToMember() {
  using Glue = detail::MemberOutCall<Member>;
  static const std::uint32_t address = OutCallAddress(reinterpret_cast<void*>(&Glue::Call), Glue::kArgs);
  return address;
}

}  // namespace kn
