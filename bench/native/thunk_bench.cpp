// The cost of entering generated code through the thunk, against a direct
// call of the same work compiled as C++, and of calling out of generated
// code into C++ through a trampoline.

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/thunks.h"

namespace {

constexpr std::uint32_t kA = 0x1010, kB = 0x1020, kSum = 0x1030;

void Put32(std::vector<std::uint8_t>& c, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) c.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

kn::CodeBuffer Install(const std::vector<std::uint8_t>& c) {
  kn::CodeBuffer b(c.size());
  b.Write(0, c.data(), c.size());
  return b;
}

// push ebp; mov ebp,edi; movaps xmm0,a; addps xmm0,b; movaps sum,xmm0; pop ebp; ret
std::vector<std::uint8_t> AddCellsCode() {
  std::vector<std::uint8_t> c = {0x55, 0x8B, 0xEF, 0x0F, 0x28, 0x85};
  Put32(c, kA);
  c.insert(c.end(), {0x0F, 0x58, 0x85});
  Put32(c, kB);
  c.insert(c.end(), {0x0F, 0x29, 0x85});
  Put32(c, kSum);
  c.insert(c.end(), {0x5D, 0xC3});
  return c;
}

__attribute__((noinline)) void AddCells(std::uint8_t* block, std::uint32_t counter) {
  benchmark::DoNotOptimize(counter);
  const __m128 a = _mm_load_ps(reinterpret_cast<float*>(block + kA));
  const __m128 b = _mm_load_ps(reinterpret_cast<float*>(block + kB));
  _mm_store_ps(reinterpret_cast<float*>(block + kSum), _mm_add_ps(a, b));
}

struct Block {
  Block() : p(static_cast<std::uint8_t*>(kn::LowAllocZeroed(8192))) {}
  ~Block() { kn::LowFree(p); }
  std::uint8_t* p;
};

void BM_ThunkAddCells(benchmark::State& state) {
  Block block;
  kn::CodeBuffer code = Install(AddCellsCode());
  const std::uint32_t entry = code.Address(), data = kn::Addr32(block.p);
  std::uint32_t counter = 0;
  for (auto _ : state) kn::RunCode(entry, data, counter++);
  benchmark::DoNotOptimize(block.p[kSum]);
}
BENCHMARK(BM_ThunkAddCells);

void BM_DirectAddCells(benchmark::State& state) {
  Block block;
  std::uint32_t counter = 0;
  for (auto _ : state) AddCells(block.p, counter++);
  benchmark::DoNotOptimize(block.p[kSum]);
}
BENCHMARK(BM_DirectAddCells);

void BM_ThunkEmptyRoutine(benchmark::State& state) {
  kn::CodeBuffer code = Install({0xC3});
  const std::uint32_t entry = code.Address();
  for (auto _ : state) kn::RunCode(entry, 0, 0);
}
BENCHMARK(BM_ThunkEmptyRoutine);

struct Target {
  __attribute__((noinline)) void Tick() { benchmark::DoNotOptimize(++ticks); }
  std::uint32_t ticks = 0;
};

// Generated code calling a C++ member through its trampoline: the frame
// template's out-call (this in ecx, no stack arguments).
void BM_OutCallFromGeneratedCode(benchmark::State& state) {
  auto* target = new (kn::LowAllocZeroed(sizeof(Target))) Target;
  std::vector<std::uint8_t> c = {0x55, 0x8B, 0xEF, 0xB9};  // push ebp; mov ebp,edi; mov ecx,this
  Put32(c, kn::Addr32(target));
  c.push_back(0xB8);  // mov eax,trampoline; call eax
  Put32(c, kn::OutCallToMember<&Target::Tick>());
  c.insert(c.end(), {0xFF, 0xD0, 0x5D, 0xC3});
  kn::CodeBuffer code = Install(c);
  const std::uint32_t entry = code.Address();
  for (auto _ : state) kn::RunCode(entry, 0, 0);
  kn::LowFree(target);
}
BENCHMARK(BM_OutCallFromGeneratedCode);

// The pointers are const so that the optimisation barrier only reads them:
// its read-write form miscompiles with GCC under the sanitizers.
void BM_LowAllocFree64(benchmark::State& state) {
  for (auto _ : state) {
    void* const p = kn::LowAlloc(64);
    benchmark::DoNotOptimize(p);
    kn::LowFree(p);
  }
}
BENCHMARK(BM_LowAllocFree64)->Threads(1)->Threads(4);

// For comparison: the ordinary heap.
void BM_MallocFree64(benchmark::State& state) {
  for (auto _ : state) {
    void* const p = std::malloc(64);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree64)->Threads(1)->Threads(4);

}  // namespace
