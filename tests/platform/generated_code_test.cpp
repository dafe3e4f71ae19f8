// Generated code running for real: hand-encoded routines in code buffers,
// entered through the thunk, calling each other and calling out into C++.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <xmmintrin.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/thunks.h"

namespace {

using kn::Addr32;
using kn::CodeBuffer;
using kn::RunCode;

// Machine code assembled by hand, one instruction per call: its bytes and,
// where it has one, a trailing 32-bit displacement or immediate.
class Code {
 public:
  Code& I(std::initializer_list<std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
  }
  Code& I(std::initializer_list<std::uint8_t> bytes, std::uint32_t v) {
    I(bytes);
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Code& I(std::initializer_list<std::uint8_t> bytes, const void* p) { return I(bytes, Addr32(p)); }
  // The section frame around a body: push ebp; mov ebp,edi; ... pop ebp; ret.
  Code& Prologue() { return I({0x55, 0x8B, 0xEF}); }
  Code& Epilogue() { return I({0x5D, 0xC3}); }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// A code buffer holding one routine.
CodeBuffer Install(const Code& code) {
  CodeBuffer b(code.Bytes().size());
  b.Write(0, code.Bytes().data(), code.Bytes().size());
  return b;
}

// A zeroed data block in the low arena.
struct Block {
  explicit Block(std::size_t size = 8192) : p(static_cast<std::uint8_t*>(kn::LowAllocZeroed(size))) {}
  ~Block() { kn::LowFree(p); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  std::uint32_t Address() const { return Addr32(p); }
  float* F(std::size_t offset) { return reinterpret_cast<float*>(p + offset); }
  std::uint32_t* U(std::size_t offset) { return reinterpret_cast<std::uint32_t*>(p + offset); }
  std::uint8_t* p;
};

constexpr std::uint32_t kA = 0x1010, kB = 0x1020, kSum = 0x1030;

// movaps xmm0,[ebp+a]; addps xmm0,[ebp+b]; movaps [ebp+sum],xmm0
Code& SumCells(Code& c, std::uint32_t a = kA, std::uint32_t b = kB, std::uint32_t sum = kSum) {
  return c.I({0x0F, 0x28, 0x85}, a).I({0x0F, 0x58, 0x85}, b).I({0x0F, 0x29, 0x85}, sum);
}

void SetCell(float* cell, float a, float b, float c, float d) {
  cell[0] = a;
  cell[1] = b;
  cell[2] = c;
  cell[3] = d;
}

TEST(GeneratedCode, FrameSumsTwoCellsAndSeesCounter) {
  Block block;
  SetCell(block.F(kA), 1, 2, 3, 4);
  SetCell(block.F(kB), 10, 20, 30, 40.5f);
  Code c;
  c.Prologue();
  SumCells(c);
  c.I({0x89, 0x8D}, 0x1040);  // mov [ebp+0x1040],ecx
  c.I({0xB8}, 0xFEED);        // mov eax,0xFEED
  c.I({0xFF, 0xC8});          // dec eax, the execution form of 48
  c.Epilogue();
  CodeBuffer b = Install(c);
  EXPECT_EQ(RunCode(b.Address(), block.Address(), 44100), 0xFEECu);
  const float* sum = block.F(kSum);
  EXPECT_EQ(sum[0], 11);
  EXPECT_EQ(sum[1], 22);
  EXPECT_EQ(sum[2], 33);
  EXPECT_EQ(sum[3], 44.5f);
  EXPECT_EQ(*block.U(0x1040), 44100u);
}

TEST(GeneratedCode, CallEsiRunsASecondRoutineOnAnotherBlock) {
  Block mono, voice;
  SetCell(voice.F(kA), 1, 1, 1, 1);
  SetCell(voice.F(kB), 2, 3, 4, 5);
  // The voice routine: the section frame around the sum, on edi's block.
  Code poly;
  SumCells(poly.Prologue()).Epilogue();
  CodeBuffer polyCode = Install(poly);
  // The caller, as the voice loop does it: esi = routine, edi = voice block,
  // call esi, then on with ebp = edi; last, back to its own block.
  Code loop;
  loop.Prologue();
  loop.I({0x56});                      // push esi
  loop.I({0xBE}, polyCode.Address());  // mov esi,routine
  loop.I({0xB8}, voice.Address());     // mov eax,voice
  loop.I({0x8B, 0xF8});                // mov edi,eax
  loop.I({0xFF, 0xD6});                // call esi
  loop.I({0x8B, 0xEF});                // mov ebp,edi
  loop.I({0x0F, 0x28, 0x85}, kSum);    // movaps xmm0,[ebp+sum]
  loop.I({0xBD}, mono.Address());      // mov ebp,mono
  loop.I({0x0F, 0x29, 0x85}, kA);      // movaps [ebp+a],xmm0
  loop.I({0x5E});                      // pop esi
  loop.Epilogue();
  CodeBuffer loopCode = Install(loop);
  RunCode(loopCode.Address(), mono.Address(), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(mono.F(kA)[k], 3.0f + k) << k;
}

// A component as generated code sees it: in the low arena, `this` in ecx.
class Counter {
 public:
  static void* operator new(std::size_t size) { return kn::LowAlloc(size); }
  static void operator delete(void* p) { kn::LowFree(p); }
  virtual ~Counter() = default;
  virtual std::uint32_t Add(std::uint32_t a, std::uint32_t b) {
    m_total += a - b;
    return m_total;
  }
  void Tick() { ++m_ticks; }
  std::uint32_t m_total = 100;
  int m_ticks = 0;
};

class DoublingCounter : public Counter {
 public:
  std::uint32_t Add(std::uint32_t a, std::uint32_t b) override { return Counter::Add(2 * a, 2 * b); }
};

TEST(GeneratedCode, OutCallReachesAMemberWithThisInEcx) {
  auto* counter = new DoublingCounter;
  Block block;
  const std::uint32_t add = kn::OutCallToMember<&Counter::Add>();
  const std::uint32_t tick = kn::OutCallToMember<&Counter::Tick>();
  EXPECT_EQ(add, kn::OutCallToMember<&Counter::Add>());  // made once
  Code c;
  c.Prologue();
  c.I({0x53, 0x56});          // push ebx; push esi
  c.I({0xBB}, 0x0B0B0B0B);    // mov ebx,...
  c.I({0xBE}, 0x05151515);    // mov esi,...
  c.I({0xB8}, 3).I({0x50});   // push b = 3
  c.I({0xB8}, 50).I({0x50});  // push a = 50
  c.I({0xB8}, counter);       // mov eax,this
  c.I({0x8B, 0xC8});          // mov ecx,eax
  c.I({0xB8}, add);           // mov eax,trampoline
  c.I({0xFF, 0xD0});          // call eax
  c.I({0x89, 0x85}, 0x1000);  // mov [ebp+0x1000],eax (the result)
  c.I({0xB8}, counter);       // mov eax,this
  c.I({0x8B, 0xC8});          // mov ecx,eax
  c.I({0xB8}, tick);          // mov eax,trampoline
  c.I({0xFF, 0xD0});          // call eax
  c.I({0x89, 0x9D}, 0x1004);  // mov [ebp+0x1004],ebx
  c.I({0x89, 0xB5}, 0x1008);  // mov [ebp+0x1008],esi
  c.I({0x89, 0xBD}, 0x100C);  // mov [ebp+0x100C],edi
  c.I({0x5E, 0x5B});          // pop esi; pop ebx
  c.Epilogue();
  CodeBuffer b = Install(c);
  RunCode(b.Address(), block.Address(), 0);
  EXPECT_EQ(counter->m_total, 100u + 2 * (50 - 3));
  EXPECT_EQ(*block.U(0x1000), counter->m_total);  // the result came back in eax
  EXPECT_EQ(counter->m_ticks, 1);
  EXPECT_EQ(*block.U(0x1004), 0x0B0B0B0Bu);  // kept across the calls
  EXPECT_EQ(*block.U(0x1008), 0x05151515u);
  EXPECT_EQ(*block.U(0x100C), block.Address());
  delete counter;
}

std::uint32_t SumOfFive(std::uint32_t* self, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                        std::uint32_t e) {
  *self = a + 10 * b + 100 * c + 1000 * d + 10000 * e;
  return *self;
}

TEST(GeneratedCode, OutCallPassesFiveStackArgumentsInOrder) {
  auto* cell = static_cast<std::uint32_t*>(kn::LowAllocZeroed(4));
  Block block;
  Code c;
  c.Prologue();
  for (std::uint32_t v : {5, 4, 3, 2, 1}) c.I({0xB8}, v).I({0x50});  // a1 pushed last
  c.I({0xB8}, cell).I({0x8B, 0xC8});                                 // ecx = self
  c.I({0xB8}, kn::OutCallAddress(reinterpret_cast<void*>(&SumOfFive), 5)).I({0xFF, 0xD0});
  c.I({0x89, 0x85}, 0x1000);  // mov [ebp+0x1000],eax
  c.Epilogue();
  CodeBuffer b = Install(c);
  RunCode(b.Address(), block.Address(), 0);
  EXPECT_EQ(*cell, 54321u);
  EXPECT_EQ(*block.U(0x1000), 54321u);
  kn::LowFree(cell);
  EXPECT_THROW(kn::OutCallAddress(reinterpret_cast<void*>(&SumOfFive), 6), std::invalid_argument);
}

std::uint16_t ControlWord() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

TEST(GeneratedCode, X87RunsAt53BitPrecisionAndMxcsrIsLeftAlone) {
  Block block;
  *block.F(0x1000) = 1.0f;
  *block.F(0x1004) = 0x1p-24f;  // half an ulp of 1.0f
  *block.F(0x1008) = 0x1p-60f;  // below a double's ulp, within the 64-bit mantissa
  Code c;
  c.Prologue();
  c.I({0xD9, 0x85}, 0x1000);        // fld [ebp+0x1000]
  c.I({0xD8, 0x85}, 0x1004);        // fadd [ebp+0x1004]
  c.I({0xD8, 0x85}, 0x1008);        // fadd [ebp+0x1008]
  c.I({0xD9, 0x9D}, 0x100C);        // fstp [ebp+0x100C]
  c.I({0xD9, 0xBD}, 0x1010);        // fnstcw [ebp+0x1010]
  c.I({0x0F, 0xAE, 0x9D}, 0x1014);  // stmxcsr [ebp+0x1014]
  c.Epilogue();
  CodeBuffer b = Install(c);
  const std::uint16_t before = ControlWord();
  RunCode(b.Address(), block.Address(), 0);
  // With 53 bits the two small terms round away and the tie goes to even;
  // with the 64-bit default the sum would be just above the tie, giving
  // 1 + 2^-23.
  EXPECT_EQ(*block.F(0x100C), 1.0f);
  EXPECT_EQ(*block.U(0x1010) & 0xFFFF, kn::kGeneratedCodeX87ControlWord);
  EXPECT_EQ(*block.U(0x1014), _mm_getcsr());
  EXPECT_EQ(ControlWord(), before);

  // Code that sets a control word of its own leaves the caller's intact.
  *block.U(0x1018) = 0x0C7F;  // truncation, 64-bit precision
  Code own;
  own.Prologue().I({0xD9, 0xAD}, 0x1018).Epilogue();  // fldcw [ebp+0x1018]
  CodeBuffer ownCode = Install(own);
  RunCode(ownCode.Address(), block.Address(), 0);
  EXPECT_EQ(ControlWord(), before);
}

TEST(GeneratedCode, FrameLoopRunsEachFrameAsItsOwnCall) {
  Block block;
  // Each frame: the counter, and the x87 control word it started with,
  // into two cells; then a word of its own (truncation, 64-bit precision)
  // that must not reach the next frame.
  *block.U(0x1018) = 0x0C7F;
  Code c;
  c.Prologue();
  c.I({0x89, 0x8D}, 0x1000);  // mov [ebp+0x1000],ecx
  c.I({0xD9, 0xBD}, 0x1010);  // fnstcw [ebp+0x1010]
  c.I({0x8B, 0x85}, 0x1010);  // mov eax,[ebp+0x1010]
  c.I({0x25}, 0xFFFF);        // and eax,0xFFFF
  c.I({0x89, 0x85}, 0x1004);  // mov [ebp+0x1004],eax
  c.I({0xD9, 0xAD}, 0x1018);  // fldcw [ebp+0x1018]
  c.Epilogue();
  CodeBuffer b = Install(c);
  std::uint32_t counters[5] = {}, words[5] = {};
  const kn::FrameCopy copies[] = {{block.F(0x1000), reinterpret_cast<float*>(counters)},
                                  {block.F(0x1004), reinterpret_cast<float*>(words)}};
  const std::uint16_t before = ControlWord();
  // The counter wraps as a 32-bit integer.
  kn::RunFrames(b.Address(), block.Address(), 0xFFFFFFFEu, 4, copies, 2);
  EXPECT_EQ(ControlWord(), before);
  const std::uint32_t expected[] = {0xFFFFFFFEu, 0xFFFFFFFFu, 0, 1, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(counters[i], expected[i]) << i;
    EXPECT_EQ(words[i], i < 4 ? kn::kGeneratedCodeX87ControlWord : 0u) << i;
  }
  // No frames: nothing runs, nothing is copied.
  *block.U(0x1000) = 77;
  kn::RunFrames(b.Address(), block.Address(), 5, 0, copies, 2);
  EXPECT_EQ(*block.U(0x1000), 77u);
  EXPECT_EQ(counters[0], 0xFFFFFFFEu);
}

TEST(GeneratedCode, DataBlockAtTheTopOfTheLowSpace) {
  // The highest 64 KiB that this build can hand out: just below 4 GiB, or
  // just below AddressSanitizer's shadow (0x7fff8000) in a sanitizer build.
  const std::uintptr_t top = kn::LowArenaUsesHintedRange() ? (std::uintptr_t{1} << 32) : 0x7fff8000u;
  void* block = MAP_FAILED;
  for (std::uintptr_t at = top - 0x10000; block == MAP_FAILED && at > top - 0x1000000; at -= 0x10000)
    block = mmap(reinterpret_cast<void*>(at), 0x10000, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  auto* p = static_cast<std::uint8_t*>(block);
  const std::uint32_t a = 0xFFD0, bOff = 0xFFE0, sum = 0xFFF0;  // the last cells of the block
  SetCell(reinterpret_cast<float*>(p + a), 1, 2, 3, 4);
  SetCell(reinterpret_cast<float*>(p + bOff), 4, 3, 2, 1);
  // The address, as the text formats it, may be negative as a signed
  // 32-bit number; mov ebp,imm32 zero-extends it.
  Code c;
  c.I({0x55}).I({0xBD}, block);  // push ebp; mov ebp,block
  SumCells(c, a, bOff, sum).Epilogue();
  CodeBuffer b = Install(c);
  RunCode(b.Address(), 0, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(reinterpret_cast<float*>(p + sum)[k], 5.0f);
  munmap(block, 0x10000);
}

TEST(GeneratedCode, TwoThreadsRunCodeAtOnce) {
  Code c;
  SumCells(c.Prologue());
  c.I({0x89, 0x8D}, 0x1040);        // mov [ebp+0x1040],ecx
  c.I({0x0F, 0x28, 0x8D}, 0x1050);  // movaps xmm1,[ebp+0x1050]
  c.I({0x0F, 0x58, 0x8D}, kSum);    // addps xmm1,[ebp+sum]
  c.I({0x0F, 0x29, 0x8D}, 0x1050);  // movaps [ebp+0x1050],xmm1
  c.Epilogue();
  CodeBuffer b = Install(c);
  constexpr int kFrames = 100000;
  auto run = [&](Block* block, float lane) {
    SetCell(block->F(kA), lane, lane, lane, lane);
    for (int i = 0; i < kFrames; ++i) RunCode(b.Address(), block->Address(), static_cast<std::uint32_t>(i));
  };
  Block one, two;
  std::thread t1(run, &one, 1.0f), t2(run, &two, 2.0f);
  t1.join();
  t2.join();
  EXPECT_EQ(one.F(0x1050)[0], 1.0f * kFrames);
  EXPECT_EQ(two.F(0x1050)[3], 2.0f * kFrames);
  EXPECT_EQ(*one.U(0x1040), kFrames - 1u);
  EXPECT_EQ(*two.U(0x1040), kFrames - 1u);
}

TEST(GeneratedCode, RetargetingACallWhileItRuns) {
  // Two routines that store 1 or 2 in the block, and a caller that reaches
  // them through mov eax,target; call eax, with the target 4-byte aligned.
  Code targets;
  targets.I({0xB8}, 1).I({0x89, 0x85}, 0x1000).I({0xC3});  // 12 bytes at 0
  targets.I({0xB8}, 2).I({0x89, 0x85}, 0x1000).I({0xC3});  // 12 bytes at 12
  CodeBuffer routines = Install(targets);
  Code caller;
  caller.Prologue().I({0xB8}, routines.Address(0)).I({0xFF, 0xD0}).Epilogue();  // target at 4
  CodeBuffer call = Install(caller);
  Block block;
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread audio([&] {
    while (!stop.load()) {
      RunCode(call.Address(), block.Address(), 0);
      const std::uint32_t v = *block.U(0x1000);
      if (v != 1 && v != 2) ++bad;
    }
  });
  for (int i = 0; i < 20000; ++i) call.Patch32(4, routines.Address(i % 2 ? 12 : 0));
  call.Patch32(4, routines.Address(12));
  stop = true;
  audio.join();
  RunCode(call.Address(), block.Address(), 0);
  EXPECT_EQ(*block.U(0x1000), 2u);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_THROW(call.Patch32(5, 0), std::invalid_argument);
}

TEST(CodeBuffer, NoMappingIsWritableAndExecutable) {
  Code c;
  c.Prologue();
  SumCells(c).Epilogue();
  CodeBuffer a = Install(c), b(100000);
  (void)kn::OutCallToMember<&Counter::Tick>();
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int lines = 0;
  while (std::getline(maps, line)) {
    ++lines;
    const std::string perms = line.substr(line.find(' ') + 1, 4);
    EXPECT_FALSE(perms[1] == 'w' && perms[2] == 'x') << line;
  }
  EXPECT_GT(lines, 0);
  EXPECT_NE(a.Code(), a.Data());
  EXPECT_EQ(std::memcmp(a.Code(), a.Data(), c.Bytes().size()), 0);  // one memory object, two views
}

TEST(CodeBuffer, StartsAsReturnsAndRefusesWritesOutside) {
  CodeBuffer b(10);
  EXPECT_EQ(b.Size(), 10u);
  EXPECT_TRUE(kn::IsLowAddress(b.Code()));
  RunCode(b.Address(), 0, 0);  // a lone ret
  const std::uint8_t bytes[4] = {};
  EXPECT_THROW(b.Write(8, bytes, 4), std::out_of_range);
  EXPECT_THROW(b.Patch32(8, 0), std::out_of_range);
  EXPECT_THROW(b.Address(11), std::out_of_range);
  CodeBuffer moved = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_TRUE(moved);
}

TEST(CodeBufferDeathTest, ExecutableViewIsReadOnly) {
  CodeBuffer b(16);
  EXPECT_DEATH(*const_cast<volatile std::uint8_t*>(static_cast<const volatile std::uint8_t*>(b.Code())) = 0x90, "");
}

}  // namespace
