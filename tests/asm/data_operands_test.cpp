// Reading a routine's data operands against the block it runs on: which
// operands address the block (ebp while it holds the block's base), their
// offsets and sizes, and where the reader stops trusting ebp.
#include "asm/data_operands.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes D32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<BYTE>(u), static_cast<BYTE>(u >> 8), static_cast<BYTE>(u >> 16), static_cast<BYTE>(u >> 24)};
}

const Bytes kPrologue = {0x55, 0x8B, 0xEF};  // push ebp; mov ebp,edi
const Bytes kEpilogue = {0x5D, 0xC3};        // pop ebp; ret
Bytes MovapsLoad(std::int32_t at) { return Join({{0x0F, 0x28, 0x85}, D32(at)}); }   // movaps xmm0,[ebp+at]
Bytes MovapsStore(std::int32_t at) { return Join({{0x0F, 0x29, 0x85}, D32(at)}); }  // movaps [ebp+at],xmm0
Bytes Fld(std::int32_t at) { return Join({{0xD9, 0x85}, D32(at)}); }                // fld dword [ebp+at]
Bytes FldIndexed(std::int32_t at) { return Join({{0xD9, 0x84, 0x05}, D32(at)}); }   // fld dword [ebp+eax+at]
Bytes MovEbp(std::int32_t v) { return Join({{0xBD}, D32(v)}); }                    // mov ebp,v
Bytes MovEax(std::int32_t v) { return Join({{0xB8}, D32(v)}); }                    // mov eax,v

struct Case {
  const char* name;
  Bytes code;
  int blockSize;
  int operands;     // of the block
  int outsideAt;    // -1: none
  std::int32_t outsideOffset;
  int outsideSize;
  bool complete;
};

TEST(DataOperandsTest, OperandsOfTheBlockAgainstItsSize) {
  const Bytes body = MovapsLoad(4176);
  const std::vector<Case> cases = {
      {"a cell that ends at the block's end", Join({kPrologue, MovapsStore(4176), kEpilogue}), 4192, 1, -1, 0, 0, true},
      {"a cell one byte past it", Join({kPrologue, MovapsStore(4176), kEpilogue}), 4191, 1, 3, 4176, 16, true},
      {"a lane's word", Join({kPrologue, Fld(4188), kEpilogue}), 4192, 1, -1, 0, 0, true},
      {"a lane's word past the end", Join({kPrologue, Fld(13804), kEpilogue}), 4208, 1, 3, 13804, 4, true},
      {"ebp before the frame holds no block", Join({body, kPrologue, kEpilogue}), 16, 0, -1, 0, 0, true},
      {"an array's start inside, indexed", Join({kPrologue, FldIndexed(4176), kEpilogue}), 4180, 1, -1, 0, 0, true},
      {"an array's start outside, indexed", Join({kPrologue, FldIndexed(5000), kEpilogue}), 4200, 1, 3, 5000, 4, true},
      // push ebp; mov ebp,<address>; ...; pop ebp: another base, then the
      // block again.
      {"another base between push and pop",
       Join({kPrologue, {0x55}, MovEbp(0x100000), MovapsLoad(99999), {0x5D}, MovapsLoad(99999), kEpilogue}), 4192, 1,
       17, 99999, 16, true},
      // edi changed: "mov ebp,edi" no longer gives the block.
      {"mov ebp,edi after edi changed", Join({{0x55, 0x8B, 0xF8, 0x8B, 0xEF}, MovapsLoad(99999), kEpilogue}), 4192, 0,
       -1, 0, 0, true},
      // An out-call's argument: the call takes the pushed ebp away, so the
      // pop that follows is not trusted.
      {"a pushed argument taken by a call",
       Join({kPrologue, {0x55}, MovEax(0x1000), {0xFF, 0xD0}, {0x5D}, MovapsLoad(99999), kEpilogue}), 4192, 0, -1, 0,
       0, true},
      // xmm8 from the block (REX 44) counts; r13 as the base (REX 41) is
      // not the block.
      {"REX forms", Join({kPrologue, {0x44}, MovapsLoad(4176), {0x41}, MovapsLoad(99999), kEpilogue}), 4192, 1, -1, 0,
       0, true},
      // vaddps xmm0,xmm0,[ebp+d32]
      {"a VEX form", Join({kPrologue, {0xC5, 0xF8, 0x58, 0x85}, D32(4180), kEpilogue}), 4192, 1, 3, 4180, 16, true},
      // mov eax,[ebp+d8]; add dword [ebp+d32],1 (83 /0 ib)
      {"general forms", Join({kPrologue, {0x8B, 0x45, 0x10, 0x83, 0x85}, D32(4188), {0x01}, kEpilogue}), 4192, 2, -1,
       0, 0, true},
      {"bytes it cannot read end it", Join({kPrologue, MovapsLoad(4176), {0x27}, MovapsLoad(99999)}), 4192, 1,
       -1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kn::DataReach reach = kn::CheckDataOperands(c.code.data(), static_cast<int>(c.code.size()), c.blockSize);
    EXPECT_EQ(reach.operands, c.operands);
    EXPECT_EQ(reach.complete, c.complete);
    EXPECT_EQ(reach.outside.at, c.outsideAt);
    if (c.outsideAt >= 0) {
      EXPECT_EQ(reach.outside.offset, c.outsideOffset);
      EXPECT_EQ(reach.outside.size, c.outsideSize);
    }
  }
}

}  // namespace
