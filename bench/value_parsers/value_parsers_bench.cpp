// The String component's text parsers, each on a typical designer text: an
// area, a colour by name and in the "(a:r:g:b)" form, a pen, a font, a
// string format, and a list of 256 floats (the array rebuilt after a change);
// and the list splitter under them on a line of 100,000 tokens (an sfz line
// of that many opcodes, a preset table of that many columns).
#include <benchmark/benchmark.h>

#include "core/helpers.h"
#include "prims/panel/value_parsers.h"

namespace {

void BM_Area(benchmark::State& state) {
  const CString text = " 10.5, 20, 30.25, 40 ";
  for (auto _ : state) benchmark::DoNotOptimize(kn::panel::ParseArea(text));
}
BENCHMARK(BM_Area);

void BM_ColourByName(benchmark::State& state) {
  const CString text = "tyellow";
  for (auto _ : state) benchmark::DoNotOptimize(kn::panel::ParseColour(text));
}
BENCHMARK(BM_ColourByName);

void BM_ColourArgb(benchmark::State& state) {
  const CString text = "(128:255:64:0)";
  for (auto _ : state) benchmark::DoNotOptimize(kn::panel::ParseColour(text));
}
BENCHMARK(BM_ColourArgb);

void BM_Pen(benchmark::State& state) {
  const CString text = "BLUE,0.5,DASHDOT";
  for (auto _ : state) benchmark::DoNotOptimize(kn::panel::ParsePen(text, 8.0f, 0xFF000000u));
}
BENCHMARK(BM_Pen);

void BM_Font(benchmark::State& state) {
  const CString text = "Tahoma,2,bold italic";
  for (auto _ : state) benchmark::DoNotOptimize(kn::panel::ParseFont(text));
}
BENCHMARK(BM_Font);

void BM_Format(benchmark::State& state) {
  const CString text = "nowrap,centre,bottom";
  for (auto _ : state) benchmark::DoNotOptimize(kn::panel::ParseFormat(text));
}
BENCHMARK(BM_Format);

void BM_FloatList256(benchmark::State& state) {
  CString text;
  for (int i = 0; i < 256; ++i) {
    if (i > 0) text += ",";
    CString n;
    n.Format("%.3f", i * 0.125);
    text += n;
  }
  for (auto _ : state) benchmark::DoNotOptimize(kn::panel::ParseFloatList(text));
}
BENCHMARK(BM_FloatList256);

void BM_SplitLine100kTokens(benchmark::State& state) {
  constexpr int kTokens = 100000;
  CString line;
  for (int i = 0; i < kTokens; ++i) line += i % 2 == 0 ? "<region> " : "lokey=60  ";
  for (auto _ : state) {
    CStringArray parts;
    SplitStringList(line, &parts, " ");
    benchmark::DoNotOptimize(parts.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * kTokens);
}
BENCHMARK(BM_SplitLine100kTokens)->Unit(benchmark::kMillisecond);

}  // namespace
