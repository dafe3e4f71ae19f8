// The 32-bit address of an object in the low arena as the signed decimal a
// template's "mov eax,%d;" takes.
#pragma once

#include <cstdint>

#include "platform/low_arena.h"

namespace kn {

inline int CodeAddress(const void* p) { return static_cast<int>(static_cast<std::int32_t>(Addr32(p))); }
inline int CodeAddress(std::uint32_t address) { return static_cast<int>(static_cast<std::int32_t>(address)); }

}  // namespace kn
