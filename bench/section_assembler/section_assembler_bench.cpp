// Section assembler speed: statements per second over a mixed text, and one
// full assembly of a 40,000-byte routine.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "asm/section_assembler.h"

namespace {

// Statements of the kinds section glue is made of, spread over the form
// table (early, middle and late forms).
const char* const kMix[] = {
    "movaps xmm0,in0;", "addps xmm0,in1;", "mulps xmm1,gain;", "movaps out0,xmm1;", "fld mono[1];",
    "fadd mono[2];",    "fstp mono[3];",   "mov eax,poly[0];", "add eax,ebx;",      "cmp ebx,7;",
    "dec ebx;",         "jnz -40;",        "push ebp;",        "mov ebp,edi;",      "pop ebp;",
    "xorps xmm2,xmm2;", "subps xmm3,xmm4;", "shl eax,2;",      "float k=0.5;",      "ret;",
};
// Counts the entries from the array itself, so a statement added to kMix joins the cycle in
// MixedText with no other change.
constexpr int kMixSize = sizeof kMix / sizeof kMix[0];

// The symbol table handed to Assemble as two parallel lists: values[i] belongs to names[i], so
// both must grow together. Offsets step by 16, the size of one SSE register, giving in0 = 0, in1 =
// 16, up to poly = 80.
struct Table {
  CStringArray names;
  std::vector<std::int32_t> values;
  Table() {
    int offset = 0;
    for (const char* name : {"in0", "in1", "gain", "out0", "mono", "poly"}) {
      names.Add(name);
      values.push_back(offset);
      offset += 16;
    }
  }
};

// Repeats kMix in order until the count is reached, ending each fourth statement with a line break
// and the others with a space. With a pointer in bytes it also reports the assembled size; the
// default null skips that extra pass.
std::string MixedText(int statements, std::uint32_t* bytes = nullptr) {
  std::string text;
  for (int i = 0; i < statements; ++i) {
    text += kMix[i % kMixSize];
    text += (i % 4 == 3) ? "\r\n" : " ";
  }
  if (bytes) *bytes = static_cast<std::uint32_t>(GetAssembledSize(text.c_str(), kn::EncodingTarget::X64));
  return text;
}

void BM_StatementsPerSecond(benchmark::State& state) {
  const int statements = static_cast<int>(state.range(0));
  const CString text = MixedText(statements).c_str();
  const Table table;
  // Allows 8 bytes per statement on average plus 16 spare: 176 bytes for 20 statements. The
  // capacity goes to Assemble along with the pointer.
  std::vector<BYTE> code(statements * 8 + 16);
  for (auto _ : state) {
    std::uint32_t length = 0;
    const kn::AssembleReport report = Assemble(text, &table.names, &table.values, code.data(),
                                               static_cast<std::uint32_t>(code.size()), length, kn::EncodingTarget::X64);
    if (!report.ok()) state.SkipWithError(report.Message().GetString());
    benchmark::DoNotOptimize(code.data());
  }
  // kIsRate divides the total by the elapsed time, so the counter holds statements per second over
  // all iterations.
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(statements) * state.iterations(), benchmark::Counter::kIsRate);
}
// 20 statements are exactly one pass over kMix, 10000 are 500 passes; comparing the two rates
// shows how much of a call's cost does not grow with the text.
BENCHMARK(BM_StatementsPerSecond)->Arg(20)->Arg(10000);

// Times the size query alone, which takes no names, values or output buffer. Set against the
// 10000-statement run above, it shows what the full assembly adds.
void BM_SizeQueryStatementsPerSecond(benchmark::State& state) {
  const int statements = static_cast<int>(state.range(0));
  const CString text = MixedText(statements).c_str();
  for (auto _ : state) benchmark::DoNotOptimize(GetAssembledSize(text, kn::EncodingTarget::X64));
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(statements) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SizeQueryStatementsPerSecond)->Arg(10000);

// One routine of 40,000 bytes of code.
void BM_Assemble40000ByteRoutine(benchmark::State& state) {
  int statements = 0;
  std::uint32_t bytes = 0;
  std::string text;
  // Rebuilds the text 500 statements longer each round until its size reaches 40000. The result is
  // thus the first multiple of 500 at or over that size, seldom exactly 40000, and so both real
  // figures are reported as counters.
  while (bytes < 40000) {
    statements += 500;
    text = MixedText(statements, &bytes);
  }
  const CString routine = text.c_str();
  const Table table;
  // Sized by the query's answer with no spare room, so the full assembly has to fit the size
  // GetAssembledSize gave for the same text.
  std::vector<BYTE> code(bytes);
  for (auto _ : state) {
    std::uint32_t length = 0;
    const kn::AssembleReport report = Assemble(routine, &table.names, &table.values, code.data(),
                                               static_cast<std::uint32_t>(code.size()), length, kn::EncodingTarget::X64);
    if (!report.ok()) state.SkipWithError(report.Message().GetString());
    benchmark::DoNotOptimize(code.data());
  }
  state.counters["bytes"] = bytes;
  state.counters["statements"] = statements;
}
BENCHMARK(BM_Assemble40000ByteRoutine)->Unit(benchmark::kMicrosecond);

}  // namespace
