// Section texts assembled for execution and run through the entry thunk.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "asm/section_assembler.h"
#include "asm/wave_table_addresses.h"
#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/thunks.h"

namespace {

using kn::EncodingTarget;

// A data block in the low arena, freed with the fixture.
struct Block {
  explicit Block(std::size_t bytes) : data(static_cast<BYTE*>(kn::LowAllocZeroed(bytes))) {}
  ~Block() { kn::LowFree(data); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  float* Floats(std::int32_t offset) { return reinterpret_cast<float*>(data + offset); }
  std::int32_t* Ints(std::int32_t offset) { return reinterpret_cast<std::int32_t*>(data + offset); }
  std::uint32_t Address() const { return kn::Addr32(data); }

  BYTE* data;
};

struct Names {
  CStringArray names;
  std::vector<std::int32_t> values;
  Names(std::initializer_list<std::pair<const char*, std::int32_t>> entries) {
    for (const auto& [name, value] : entries) {
      names.Add(name);
      values.push_back(value);
    }
  }
};

class RunCode : public testing::Test {
 protected:
  // Appends a routine to the code buffer and answers its 32-bit address.
  std::uint32_t Add(const std::string& text, const Names& names) {
    const std::uint32_t start = m_length;
    const kn::AssembleReport report = Assemble(text.c_str(), &names.names, &names.values, m_code.Data(),
                                               static_cast<std::uint32_t>(m_code.Size()), m_length, EncodingTarget::X64);
    EXPECT_TRUE(report.ok()) << report.Message().GetString();
    return m_code.Address(start);
  }

  kn::CodeBuffer m_code{4096};
  std::uint32_t m_length = 0;
};

TEST_F(RunCode, SseAndX87StagesAndACallIntoASecondRoutine) {
  // Main block: a, b (16 bytes each), sum, then x87 cells and ints.
  Block main(256);
  const Names mainNames{{"a", 0}, {"b", 16}, {"sum", 32}, {"one", 48}, {"half", 52}, {"tiny", 56},
                        {"res", 64}, {"n", 80}, {"out", 84}, {"ret", 88}};
  Block other(64);
  const Names otherNames{{"src", 0}, {"dst", 16}};

  // The second routine doubles src into dst of its own block (edi).
  const std::uint32_t twice = Add(
      "push ebp;mov ebp,edi;movaps xmm1,src;addps xmm1,src;movaps dst,xmm1;pop ebp;ret;", otherNames);

  const std::string mainText =
      "push ebp;\n"
      "mov ebp,edi;\n"
      // SSE: sum = (a + b) * b
      "movaps xmm0,a;\n"
      "addps xmm0,b;\n"
      "mulps xmm0,b;\n"
      "movaps sum,xmm0;\n"
      // x87 with 53-bit precision: 1 + 2^-24 + 2^-60 rounds to 1.0f (with
      // 64-bit precision the extra bit would round it up to 1 + 2^-23).
      "fld one[0];\n"
      "fadd half[0];\n"
      "fadd tiny[0];\n"
      "fstp res[0];\n"
      // integer round trip: out = n + 1 through the x87 stack
      "fild n[0];\n"
      "fadd one[0];\n"
      "fistp out[0];\n"
      // a call into the second routine with its own block
      "mov edi," + std::to_string(other.Address()) + ";\n" +
      "mov esi," + std::to_string(twice) + ";\n" +
      "call esi;\n"
      "mov eax,out[0];\n"
      "mov ret[0],eax;\n"
      "pop ebp;\n"
      "ret;\n";
  const std::uint32_t entry = Add(mainText, mainNames);

  const float a[4] = {1.0f, 2.0f, -3.0f, 0.5f};
  const float b[4] = {4.0f, 0.25f, 2.0f, -8.0f};
  std::memcpy(main.Floats(0), a, sizeof a);
  std::memcpy(main.Floats(16), b, sizeof b);
  *main.Floats(48) = 1.0f;
  *main.Floats(52) = std::ldexp(1.0f, -24);
  *main.Floats(56) = std::ldexp(1.0f, -60);
  *main.Ints(80) = 41;
  const float src[4] = {1.5f, -2.0f, 1e-3f, 100.0f};
  std::memcpy(other.Floats(0), src, sizeof src);

  const std::uint32_t eax = kn::RunCode(entry, main.Address(), 0);

  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(main.Floats(32)[i], (a[i] + b[i]) * b[i]) << "lane " << i;
    EXPECT_EQ(other.Floats(16)[i], src[i] + src[i]) << "lane " << i;
  }
  EXPECT_EQ(*main.Floats(64), 1.0f);
  EXPECT_EQ(*main.Ints(84), 42);
  EXPECT_EQ(*main.Ints(88), 42);
  EXPECT_EQ(eax, 42u);
}

TEST_F(RunCode, CountedLoopWithDecAndABackwardJump) {
  Block block(64);
  const Names names{{"acc", 0}, {"step", 4}, {"count", 8}};
  const std::string body = "fld acc[0];fadd step[0];fstp acc[0];dec ebx;";
  const std::int32_t d = GetAssembledSize(body.c_str(), EncodingTarget::X64);
  ASSERT_GT(d, 0);
  const std::uint32_t entry =
      Add("push ebp;mov ebp,edi;push ebx;mov eax,count[0];mov ebx,eax;" + body + "jnz " + std::to_string(-(d + 6)) +
              ";mov eax,count[0];dec eax;mov count[0],eax;pop ebx;pop ebp;ret;",
          names);
  *block.Floats(4) = 0.5f;
  *block.Ints(8) = 7;
  kn::RunCode(entry, block.Address(), 0);
  EXPECT_EQ(*block.Floats(0), 3.5f);
  EXPECT_EQ(*block.Ints(8), 6);
}

TEST_F(RunCode, TableOperandReadsTheTable) {
  // eax = index * 4 + table_sine; then the entry at eax.
  float* table = static_cast<float*>(kn::LowAllocZeroed(16 * sizeof(float)));
  for (int i = 0; i < 16; ++i) table[i] = static_cast<float>(i) * 0.125f;
  kn::PublishWaveTable(kn::WaveTable::Sine, kn::Addr32(table));
  Block block(32);
  const Names names{{"index", 0}, {"value", 4}};
  const std::uint32_t entry = Add(
      "push ebp;mov ebp,edi;mov eax,index[0];shl eax,2;add eax,table_sine;mov eax,[eax];mov value[0],eax;"
      "pop ebp;ret;",
      names);
  kn::PublishWaveTable(kn::WaveTable::Sine, 0);
  *block.Ints(0) = 5;
  kn::RunCode(entry, block.Address(), 0);
  EXPECT_EQ(*block.Floats(4), 0.625f);
  kn::LowFree(table);
}

}  // namespace
