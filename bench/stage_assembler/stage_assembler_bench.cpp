// The four-stage assembler on a generated text of 10,000 mixed statements:
// the size pass and the emit pass together, in statements per second; and
// texts of 1,000 to 20,000 labels and jumps, in time per label.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "asm/stage_assembler.h"

namespace {

constexpr int kStatements = 10000;

// Declarations, SSE, x87 and integer forms, labels and jumps over a few
// dozen variables, spread over the four stages, the way stream primitives
// and code components write them.
CString MixedText() {
  static const char* const kForms[] = {
      "movaps xmm0,in%d;",     "mulps xmm0,gain%d;",   "addps xmm1,xmm0;",     "movaps out%d,xmm1;",
      "fld x%d[1];",           "fstp y%d[2];",         "mov eax,[ebp+16];",    "and eax,0x7fff;",
      "shl eax,2;",            "cmpps xmm2,lim%d,5;",  "maxps xmm3,zero;",     "movaps xmm4,buf%d[eax];",
      "fild [eax];",           "fsincos;",             "mov ebx,%d;",          "add ebx,%d;",
      "cvtps2dq xmm5,xmm6;",   "pslld xmm1,23;",       "movaps [eax],xmm2;",   "shufps xmm2,xmm2,57;",
  };
  std::mt19937 random(42);
  CString text;
  int label = 0;
  bool labelInStage = false;  // jumps go to the last label of their own stage
  for (int i = 0; i < kStatements; ++i) {
    const int pick = static_cast<int>(random() % 26);
    if (i % 2500 == 0) {
      text.AppendFormat("stage %d;\r\n", (i / 2500) % 4);
      labelInStage = false;
    } else if (pick < 20) {
      text.AppendFormat(kForms[pick], static_cast<int>(random() % 24));
      text += "\r\n";
    } else if (pick < 22) {
      text.AppendFormat("float f%d=0.5;\r\n", i);
    } else if (pick < 24) {
      text.AppendFormat("l%d:\r\n", ++label);
      labelInStage = true;
    } else {
      text.AppendFormat(labelInStage ? "jnz l%d;\r\n" : "fld1;\r\n", label);
    }
  }
  return text;
}

void BM_SizeAndEmitPass(benchmark::State& state) {
  const CString text = MixedText();
  for (auto _ : state) {
    kn::StageAsmReport report;
    std::unique_ptr<CCode> code(kn::AssembleStageCode(text, nullptr, 20, kn::EncodingTarget::X64, &report));
    if (!code) state.SkipWithError(report.Message().GetString());
    benchmark::DoNotOptimize(code.get());
  }
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(kStatements) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SizeAndEmitPass)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A code component's text of `labels` labels, each followed by a jump back
// to the label before it, in stage 1.
CString LabelText(int labels) {
  CString text = "stage 1;\r\n";
  for (int i = 0; i < labels; ++i) {
    text.AppendFormat("l%d:\r\n", i);
    text.AppendFormat("jnz l%d;\r\n", i > 0 ? i - 1 : 0);
  }
  return text;
}

// The whole compile of a text of n labels and n jumps: the time per label
// stays flat as n grows.
void BM_LabelsAndJumps(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  const CString text = LabelText(labels);
  for (auto _ : state) {
    kn::StageAsmReport report;
    std::unique_ptr<CCode> code(kn::AssembleStageCode(text, nullptr, 20, kn::EncodingTarget::X64, &report));
    if (!code) state.SkipWithError(report.Message().GetString());
    benchmark::DoNotOptimize(code.get());
  }
  state.counters["per label"] = benchmark::Counter(static_cast<double>(labels) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LabelsAndJumps)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
