// Helpers shared by the plain and the bus forms of an input's requests:
// combining the arrays of several links and writing the SSE sum code of a
// stream input.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/link.h"
#include "platform/collections.h"
#include "platform/cstring.h"

namespace kn {

// The three instructions of a sum, each the opcode bytes then a 32-bit
// little-endian offset from ebp (the data block's base):
//   0F 28 85 movaps xmm0, [ebp+offset]
//   0F 58 85 addps  xmm0, [ebp+offset]
//   0F 29 85 movaps [ebp+offset], xmm0
enum class SseSumOp : std::uint8_t { Load = 0x28, Add = 0x58, Store = 0x29 };
constexpr int kSseSumInstructionSize = 7;

// Writes one instruction at *position of the code buffer and advances the
// position; the buffer grows when the instruction does not fit.
void EmitSseSum(CString* buffer, int* position, SseSumOp op, int offset);

// Writes the sum of the sources' slots into the input's own slot.
template <typename SourceOffset>
void EmitSumCode(const CObArray& links, CString* buffer, int* position, int ownOffset,
                 SourceOffset sourceOffset) {
  for (int i = 0; i < links.GetSize(); ++i) {
    EmitSseSum(buffer, position, i == 0 ? SseSumOp::Load : SseSumOp::Add,
               sourceOffset(static_cast<CLink*>(links[i])));
  }
  EmitSseSum(buffer, position, SseSumOp::Store, ownOffset);
}

// Element-wise combination of the arrays that the links answer: as long as
// the longest, floats added in single precision, ints with wrapping, strings
// joined. A null answer is skipped. Built in *owned, created when needed.
template <typename T>
void AddElementwise(T& into, const T& from) {
  if constexpr (std::is_same_v<T, int>) {
    into = static_cast<int>(static_cast<std::uint32_t>(into) + static_cast<std::uint32_t>(from));
  } else {
    into += from;
  }
}

template <typename T, typename Fetch>
std::vector<T>* CombineArrays(const CObArray& links, std::vector<T>*& owned, Fetch fetch) {
  if (!owned) owned = new std::vector<T>;
  owned->clear();
  for (int i = 0; i < links.GetSize(); ++i) {
    const std::vector<T>* source = fetch(static_cast<CLink*>(links[i]));
    if (!source) continue;
    if (source->size() > owned->size()) owned->resize(source->size(), T());
    for (std::size_t j = 0; j < source->size(); ++j) AddElementwise((*owned)[j], (*source)[j]);
  }
  return owned;
}

}  // namespace kn
