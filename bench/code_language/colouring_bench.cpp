// Syntax colouring and the event language: colouring a 2,000-line text and
// a screenful of 60 lines with each language's grammar (the aim: a
// screenful under 1 ms), and one event handler run per trigger (the aim:
// under 5 us).
#include <benchmark/benchmark.h>

#include <string>

#include "asm/code.h"
#include "asm/event_language.h"
#include "lang/colouring.h"

namespace {

// Builds text that is coloured here and not assembled, so the repeated declarations of gain and
// the repeated loop1 labels do no harm.
std::string AssemblerLines(int lines) {
  const char* forms[] = {"movaps xmm0, in;", "mulps xmm0, gain;", "addps xmm0, xmm1;", "movaps out, xmm0;",
                         "float gain = 0.5;", "loop1:", "mov eax, 4;", "jnz loop1;", "fld x[0]; // note",
                         "cmpps xmm1, xmm2, 1;"};
  std::string text = "streamin in;\nstreamout out;\n";
  // Starts at 2 because the header already holds two lines: 60 gives 2 + 58 lines, the first of
  // them form 2, the addps.
  for (int i = 2; i < lines; ++i) text += std::string(forms[i % 10]) + "\n";
  return text;
}

std::string CodeLines(int lines) {
  const char* forms[] = {"lp = lp + (in - lp) * k1;", "hp = in - lp;", "out = max(lp * g, hp) + w[int(ph)];",
                         "ph = ph + 0.01; // phase", "stage(2) { acc = acc * 0.5; }"};
  std::string text = "streamin in;\nstreamout out;\nfloat g=0.5, k1=0.1, lp, hp, ph, acc, w[64]=rand(-1,1);\n";
  // The header is three lines here, so the count starts at 3 and the total is again exactly
  // `lines`.
  for (int i = 3; i < lines; ++i) text += std::string(forms[i % 5]) + "\n";
  return text;
}

std::string EventLines(int lines) {
  std::string text = "floatin gate;\nmonoin keys;\nfloatout level;\npolyout notes;\n";
  // A handler takes three lines and is added only if it fits whole, so the text can fall short of
  // `lines`: 60 gives 4 + 18 * 3 = 58, and 2000 gives 1999.
  for (int i = 4; i + 3 <= lines; i += 3) {
    // The step of 3 flips the parity of i on each pass, so the two handlers alternate, starting
    // with the keys one at i = 4.
    text += i % 2 ? "gate.trigger() {\n  level = 0.5; x = (1 + 2) * 3;\n  level.trigger(); }\n"
                  : "keys.midievent(status, channel, data1, data2) {\n  notes.midievent(noteon);\n  level = 2; }\n";
  }
  return text;
}

template <void (*Colour)(CString, CFormatList*)>
void Colouring(benchmark::State& state, const std::string& text) {
  const CString source(text);
  std::size_t runs = 0;
  for (auto _ : state) {
    // A new list for each pass keeps runs from piling up across iterations; building and
    // destroying it count in the measured time.
    CFormatList list;
    Colour(source, &list);
    runs = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  // The run count of the last pass alone, not a sum over the iterations.
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["texts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A function pointer template argument must match Colour's type exactly, so this wrapper supplies
// that signature.
void ColourAssembler(CString text, CFormatList* runs) { ColourAssemblerText(text, runs); }

void BM_ColourAssembler2000Lines(benchmark::State& state) { Colouring<&ColourAssembler>(state, AssemblerLines(2000)); }
void BM_ColourAssembler60Lines(benchmark::State& state) { Colouring<&ColourAssembler>(state, AssemblerLines(60)); }
void BM_ColourCode2000Lines(benchmark::State& state) { Colouring<&ColourCodeText>(state, CodeLines(2000)); }
void BM_ColourCode60Lines(benchmark::State& state) { Colouring<&ColourCodeText>(state, CodeLines(60)); }
void BM_ColourEvents2000Lines(benchmark::State& state) { Colouring<&ColourEventText>(state, EventLines(2000)); }
void BM_ColourEvents60Lines(benchmark::State& state) { Colouring<&ColourEventText>(state, EventLines(60)); }
BENCHMARK(BM_ColourAssembler2000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourAssembler60Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourCode2000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourCode60Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourEvents2000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourEvents60Lines)->Unit(benchmark::kMicrosecond);

// The owner's outputs: each send is counted.
class CountingOutputs : public CCodeEventTarget {
 public:
  // Both overrides ignore their arguments and only count, which keeps the receiver's share of the
  // measured time small.
  void TriggerNamedOutputs(const CString&) override { ++sends; }
  void SendNamedMidi(const CString&, int, int) override { ++sends; }
  long sends = 0;
};

void BM_EventHandlerRunPerTrigger(benchmark::State& state) {
  CCode code;
  CountingOutputs outputs;
  code.m_pEventTarget = &outputs;
  code.m_sEventSource =
      "floatin gate; floatout level;\n"
      "gate.trigger() { level = 0.5; x = (1 + 2) * 3; level.trigger(); }\n";
  // Runs once, after the source is set and before the loop, so the loop times OnTrigger alone.
  SplitEventCode(&code);
  for (auto _ : state) code.OnTrigger("gate");
  benchmark::DoNotOptimize(outputs.sends);
}
BENCHMARK(BM_EventHandlerRunPerTrigger)->Unit(benchmark::kNanosecond);

}  // namespace
