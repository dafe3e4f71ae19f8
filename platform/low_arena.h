// The low arena: memory below 4 GiB, the stand-in for the 32-bit address
// space that the original program's VirtualAlloc and heap lived in.
//
// Everything whose address reaches generated code lives here (component
// objects, data blocks, voice blocks and block tables, tables, buffers and
// code), so that the address fits the 4-byte cells and the 32-bit immediates
// of the generated code. See docs/architecture.md, "Process and generated
// code", for the limits and for what must be allocated where.
//
// Thread-safe. Small requests (up to 16 KiB) come from size-class free lists
// carved out of 64 KiB spans, with a small cache per thread; larger ones are
// mapped on their own, and when freed a few of each length (up to 32 MiB,
// 64 MiB in all) stay mapped for the next request. Under
// AddressSanitizer free blocks and the slack behind each block are poisoned.
// Fatal misuse (freeing a foreign pointer, a block twice where detectable)
// stops the program with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace kn {

// What the arena throws when it cannot hand out the memory asked for (a
// std::bad_alloc, so that code which knows nothing of the arena treats it
// as any exhausted allocation). Code that can refuse one request and go on
// (the component factory) catches this one alone.
class LowArenaExhausted : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "the memory below 4 GiB is exhausted"; }
};

// Memory below 4 GiB, 16-byte aligned (or `align`, a power of two); throws
// LowArenaExhausted when exhausted.
void* LowAlloc(std::size_t size, std::size_t align = 16);
void* LowAllocZeroed(std::size_t size, std::size_t align = 16);
// Gives back memory from LowAlloc/LowAllocZeroed; null is fine. Stops the
// program with a message for a pointer the arena did not hand out.
void LowFree(void* p) noexcept;
// Whether p is below 4 GiB (null included).
bool IsLowAddress(const void* p) noexcept;
// The 32-bit value generated code uses for p; stops the program with a clear
// message when p is not below 4 GiB.
std::uint32_t Addr32(const void* p);
template <class T>
T* FromAddr32(std::uint32_t a) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(a));
}

// --- Refinements beyond the core API ---------------------------------------

// Whether p lies in memory the arena handed out (a live or freed block).
bool IsLowArenaAddress(const void* p) noexcept;

struct LowArenaStats {
  std::size_t mappedBytes;  // address space the arena holds from the system
  std::size_t largeBytes;   // bytes in live large (own mapping) blocks; kept free ones are not counted
  std::size_t hintedBytes;  // ever mapped through the hinted range above 2 GiB
};
LowArenaStats GetLowArenaStats() noexcept;

// Maps `size` bytes (page-rounded) of fresh zeroed memory below 4 GiB with
// the given protection and flags, the way the arena does (MAP_32BIT first,
// then, outside AddressSanitizer builds, the hinted range above 2 GiB).
// Answers null when nothing fits. `fd`/`offset` as for mmap (-1/0 for
// anonymous memory). Used by the code buffers for their two views.
void* MapLowPages(std::size_t size, int prot, int flags, int fd = -1, long offset = 0) noexcept;

// Whether this build may use the hinted range above 2 GiB (false under
// AddressSanitizer, whose shadow memory sits there).
bool LowArenaUsesHintedRange() noexcept;

// Tests only: caps the address space the arena maps for its blocks
// (LowArenaStats::mappedBytes, freed large blocks kept for reuse included)
// at `bytes`; a request that would map past the cap fails as when the
// address space runs out. 0, the default, is no cap. MapLowPages is not
// capped. Lets a test fill the arena in a few megabytes instead of the
// gigabytes below 4 GiB.
void SetLowArenaLimitForTesting(std::size_t bytes) noexcept;

}  // namespace kn
