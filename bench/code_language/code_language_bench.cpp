// The DSP code language: compiling a 200-line program to machine code (the
// compiler and the four-stage assembler; the aim: under 1 ms, shown as the
// minimum, median and maximum over repetitions), the cost of a text of n
// declarations from 100 to 100,000 in the code component (SetText, and the
// compile of its stream section), which grows linearly with n, and the
// per-sample cost of a compiled one-pole filter against the same filter
// built from stream primitives (two multiplies, an add and a one-sample
// delay, with constant sources for the coefficients), and an Assembler
// component's text of 1,000 to 20,000 labels and jumps (time per label).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "asm/code.h"
#include "asm/stage_assembler.h"
#include "catalogue/catalogue_build.h"
#include "core/conn_kinds.h"
#include "devices/offline_runner.h"
#include "devices/section_driver.h"
#include "lang/code_component.h"
#include "lang/code_language.h"
#include "modules/inst_custom.h"
#include "stream/dyn_base2.h"
#include "stream/stream_classes.h"

namespace {

// More repetitions than the binaries' default for the 200-line compile,
// whose spread on a loaded machine is wide; the console shows their
// minimum, median and maximum.
void Spread(benchmark::internal::Benchmark* b) { b->Repetitions(12); }

// 200-line programs: declarations, then statements. The typical one is
// mostly filter and mixing arithmetic with a built-in function or an array
// access now and then; the dense one has an array access, a table function
// or an x87 function in almost every statement (about 32 lines of assembly
// a line).
std::string Program200(bool dense) {
  std::string text = "streamin in; streamin mod; streamout out; streamout aux;\n";
  text += "float g=0.5, f=0.01, ph, acc, lp, hp, bp, env, gate, w[64]=rand(-1,1), v[16];\n";
  for (int i = 0; i < 8; ++i) text += "float k" + std::to_string(i) + "=" + std::to_string(i + 1) + ";\n";
  const char* typical[] = {
      "lp = lp + (in - lp) * k1;",
      "hp = in - lp;",
      "bp = bp + (hp - bp) * k2 - lp * 0.01;",
      "env = max(env * 0.999, in * in);",
      "out = lp * g + hp * (1 - g) + bp * k3;",
      "gate = (env > 0.01) & k0 | (env <= 0.01) & k4;",
      "ph = ph + f * (1 + mod * 0.25);",
      "aux = out * gate + sin1(ph) * w[acc * 64];",
  };
  const char* denseStatements[] = {
      "ph = ph + f * (1 + mod * 0.25);",
      "ph = ph - int(ph);",
      "acc = acc * 0.99 + sin1(ph) * g;",
      "out = max(min(acc, 1), -1) + w[ph * 64] * 0.1;",
      "v[ph * 16] = (in > 0) & in | (in <= 0) & k3;",
      "aux = aux * k1 + k7 - rndint(in * k2) % 3;",
      "acc = acc + log10(k4 + in * in) * 0.01;",
      "out = out + v[acc * 4] / k5 - (in == mod) & k6;",
  };
  const char* const* statements = dense ? denseStatements : typical;
  // The table functions once each beyond the loop: a code object holds at
  // most 255 table references.
  text += "aux = cos1(ph) * k1 + tan1(ph * 0.1);\n";
  for (int line = 12; line < 200; ++line) text += std::string(statements[line % 8]) + "\n";
  return text;
}

void Compile(benchmark::State& state, bool dense) {
  const CString text = Program200(dense).c_str();
  for (auto _ : state) {
    const kn::CodeTranslation translation = TranslateCodeText(text, true);
    std::unique_ptr<CCode> code(kn::AssembleStageCode(translation.text, nullptr, 20, kn::EncodingTarget::X64));
    if (!translation.ok() || !code) state.SkipWithError("the program does not compile");
    benchmark::DoNotOptimize(code.get());
  }
}

void BM_CompileProgram200Lines(benchmark::State& state) { Compile(state, false); }
BENCHMARK(BM_CompileProgram200Lines)->Unit(benchmark::kMicrosecond)->Apply(Spread);

void BM_CompileDenseProgram200Lines(benchmark::State& state) { Compile(state, true); }
BENCHMARK(BM_CompileDenseProgram200Lines)->Unit(benchmark::kMicrosecond)->Apply(Spread);

// The two halves of a compile: the compiler alone, and the four-stage
// assembler alone on its output (lines of assembly per second).
void Translate(benchmark::State& state, bool dense) {
  const CString text = Program200(dense).c_str();
  for (auto _ : state) benchmark::DoNotOptimize(TranslateCodeText(text, true));
}
void Assemble(benchmark::State& state, bool dense) {
  const CString assembly = TranslateCodeText(Program200(dense).c_str(), true).text;
  for (auto _ : state) {
    std::unique_ptr<CCode> code(kn::AssembleStageCode(assembly, nullptr, 20, kn::EncodingTarget::X64));
    benchmark::DoNotOptimize(code.get());
  }
  const auto lines = std::count(assembly.GetString(), assembly.GetString() + assembly.GetLength(), '\n');
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_TranslateProgram200Lines(benchmark::State& state) { Translate(state, false); }
BENCHMARK(BM_TranslateProgram200Lines)->Unit(benchmark::kMicrosecond)->Apply(Spread);
void BM_AssembleProgram200Lines(benchmark::State& state) { Assemble(state, false); }
BENCHMARK(BM_AssembleProgram200Lines)->Unit(benchmark::kMicrosecond)->Apply(Spread);
void BM_TranslateDenseProgram200Lines(benchmark::State& state) { Translate(state, true); }
BENCHMARK(BM_TranslateDenseProgram200Lines)->Unit(benchmark::kMicrosecond)->Apply(Spread);
void BM_AssembleDenseProgram200Lines(benchmark::State& state) { Assemble(state, true); }
BENCHMARK(BM_AssembleDenseProgram200Lines)->Unit(benchmark::kMicrosecond)->Apply(Spread);

// A stream source given by its text.
class TextSource : public CInstDynBase2 {
 public:
  TextSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const char* text)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode = text;
    Recompile();
  }
};

constexpr const char* kInput =
    "float v;\nfloat d=0.001;\nmovaps xmm0,v;\naddps xmm0,d;\nmovaps v,xmm0;\nmovaps out0,xmm0;\n";

struct Filter {
  std::unique_ptr<kn::OfflineRunner> runner = std::make_unique<kn::OfflineRunner>(1);
  CInst* input = nullptr;

  Filter() {
    BuildCatalogue();
    kn::RegisterStreamClasses();
    input = runner->Add<TextSource>(runner->MakeSymbol({}, {kKindStream}), kInput);
  }
  CInst* Make(short type) {
    CInst* inst = runner->Root()->CreateInst(&runner->Synth(), runner->Root(), type, 0, 0);
    runner->Adopt(inst);
    return inst;
  }
};

// y = 0.1 x + 0.9 y[n-1] as one code component.
std::unique_ptr<Filter> CodeFilter() {
  auto f = std::make_unique<Filter>();
  auto* code = f->runner->Add<CInstCodeEdit>(f->runner->MakeSymbol({}, {kKindString}));
  code->m_nMode = CInstCodeEdit::kModeCode;
  code->SetText("streamin x; streamout y; float z; z = x * 0.1 + z * 0.9; y = z;");
  f->runner->Link(f->input, 0, code, 0);
  f->runner->LinkToChannel(code, 1, 0);
  f->runner->Compile();
  return f;
}

// The same filter from stream primitives.
std::unique_ptr<Filter> ChainFilter() {
  constexpr short kAdd = 15, kMult = 20, kDelaySample = 30;
  auto f = std::make_unique<Filter>();
  CSymbol* source = f->runner->MakeSymbol({}, {kKindStream});
  auto* a = f->runner->Add<TextSource>(source, "float c=0.1;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n");
  auto* b = f->runner->Add<TextSource>(source, "float c=0.9;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n");
  CInst* ax = f->Make(kMult);
  CInst* by = f->Make(kMult);
  CInst* sum = f->Make(kAdd);
  CInst* delay = f->Make(kDelaySample);
  f->runner->Link(f->input, 0, ax, 0);
  f->runner->Link(a, 0, ax, 1);
  f->runner->Link(delay, 0, by, 0);
  f->runner->Link(b, 0, by, 1);
  f->runner->Link(ax, 0, sum, 0);
  f->runner->Link(by, 0, sum, 1);
  f->runner->Link(sum, 0, delay, 0);
  f->runner->LinkToChannel(sum, 0, 0);
  f->runner->Compile();
  return f;
}

// n declarations, one a line ("float d0;" ...), and a statement that reads
// the last into the output.
std::string Declarations(int n) {
  std::string text = "streamout y;\n";
  for (int i = 0; i < n; ++i) text += "float d" + std::to_string(i) + ";\n";
  return text + "y = d" + std::to_string(n - 1) + ";\n";
}

// A Code component in a running engine with the text, its output on
// channel 0.
struct DeclarationsText {
  std::unique_ptr<Filter> engine = std::make_unique<Filter>();
  CInstCodeEdit* code = engine->runner->Add<CInstCodeEdit>(engine->runner->MakeSymbol({}, {kKindString}));
  CString text;

  explicit DeclarationsText(int n) : text(Declarations(n).c_str()) {
    code->m_nMode = CInstCodeEdit::kModeCode;
    code->SetText(text);
    engine->runner->LinkToChannel(code, 1, 0);
  }
};

// Runs `step` on a text of state.range(0) declarations: declarations a
// second, and the fit of the time to n over the range.
template <typename StepT>
void OverDeclarations(benchmark::State& state, StepT step) {
  DeclarationsText d(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!step(d)) state.SkipWithError("the text does not compile");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
void DeclarationCounts(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// SetText as an edit or a paste gives it: the translation, the assembly,
// the colouring of both editors and the connectors.
void BM_SetTextOfDeclarations(benchmark::State& state) {
  OverDeclarations(state, [](DeclarationsText& d) {
    d.code->SetText(d.text);
    return d.code->GetCompileError().IsEmpty();
  });
}
BENCHMARK(BM_SetTextOfDeclarations)->Apply(DeclarationCounts);

// The compile of the stream section that holds the component: each
// variable gets its data offset and its code patched.
void BM_SectionCompileOfDeclarations(benchmark::State& state) {
  OverDeclarations(state, [](DeclarationsText& d) { return d.engine->runner->Compile(); });
}
BENCHMARK(BM_SectionCompileOfDeclarations)->Apply(DeclarationCounts);

// Per sample frame, in blocks of 256.
void RunFilter(benchmark::State& state, std::unique_ptr<Filter> filter) {
  float buffer[256];
  float* channels[] = {buffer};
  for (auto _ : state) {
    filter->runner->Driver().RunBlock(256, channels, 1);
    benchmark::DoNotOptimize(buffer[255]);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}

// Both filters render the same samples.
bool SameOutput() {
  auto code = CodeFilter(), chain = ChainFilter();
  code->runner->Run(512, 256);
  chain->runner->Run(512, 256);
  return code->runner->Channel(0) == chain->runner->Channel(0);
}

void BM_OnePoleCompiledCode(benchmark::State& state) {
  if (!SameOutput()) state.SkipWithError("the compiled filter and the chain differ");
  RunFilter(state, CodeFilter());
}
BENCHMARK(BM_OnePoleCompiledCode);

void BM_OnePolePrimitiveChain(benchmark::State& state) { RunFilter(state, ChainFilter()); }
BENCHMARK(BM_OnePolePrimitiveChain);

}  // namespace

namespace {

// An Assembler component's text of n labels, each followed by a jump back
// to the one before it: 6 bytes of code a label.
CString LabelsText(int n) {
  CString text = "stage 1;\r\n";
  for (int i = 0; i < n; ++i) text.AppendFormat("l%d:\r\njnz l%d;\r\n", i, i > 0 ? i - 1 : 0);
  return text;
}

// SetText of an Assembler component holding n labels and n jumps, as an
// edit or a paste gives it (the colouring of both editors, the assembly,
// the connectors), in time per label. Up to 10,000 labels the code fits a
// section; 20,000 labels (120,000 bytes) are refused where the code passes
// the section's 70,000 bytes, about label 11,667.
void BM_SetTextOfLabels(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  const bool fits = 6 * labels <= kn::SectionDriverConfig().codeLimit;
  Filter engine;
  auto* code = engine.runner->Add<CInstCodeEdit>(engine.runner->MakeSymbol({}, {kKindString}));
  code->m_nMode = CInstCodeEdit::kModeAssembler;
  const CString text = LabelsText(labels);
  for (auto _ : state) {
    code->SetText(text);
    if (code->GetCompileError().IsEmpty() != fits) state.SkipWithError("the text was not taken as expected");
  }
  state.counters["per label"] = benchmark::Counter(static_cast<double>(labels) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetTextOfLabels)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
