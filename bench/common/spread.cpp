#include "bench/common/spread.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

namespace kn::bench {

namespace {

using Run = benchmark::BenchmarkReporter::Run;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The min, median and max rows of one benchmark's repetitions (at least
// two, none failed), laid out as the library's own aggregate rows: the
// time per iteration of each, and each counter's own statistic.
std::vector<Run> SpreadRows(const std::vector<const Run*>& repetitions) {
  std::vector<double> real, cpu;
  std::map<std::string, std::vector<double>> counters;
  for (const Run* r : repetitions) {
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(r->iterations, 1));
    real.push_back(r->real_accumulated_time / iterations);
    cpu.push_back(r->cpu_accumulated_time / iterations);
    for (const auto& [name, counter] : r->counters) counters[name].push_back(counter.value);
  }
  struct Statistic {
    const char* name;
    double (*of)(const std::vector<double>&);
  };
  const Statistic statistics[] = {
      {"min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }},
      {"median", [](const std::vector<double>& v) { return Median(v); }},
      {"max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }},
  };
  std::vector<Run> rows;
  for (const Statistic& s : statistics) {
    Run row = *repetitions.front();
    row.run_type = Run::RT_Aggregate;
    row.aggregate_name = s.name;
    row.aggregate_unit = benchmark::kTime;
    row.repetition_index = Run::no_repetition_index;
    // The iterations column keeps the count of one repetition.
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(row.iterations, 1));
    row.real_accumulated_time = s.of(real) * iterations;
    row.cpu_accumulated_time = s.of(cpu) * iterations;
    for (auto& [name, counter] : row.counters) counter.value = s.of(counters[name]);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Whether the display is the console (no other --benchmark_format); set by
// Initialize, read by RunSpecified, on the main thread.
bool g_console = true;

}  // namespace

void Initialize(int* argc, char** argv) {
  // The command line with the default repetitions added; the library keeps
  // pointers into it.
  static std::vector<char*> args;
  static char repetitions[64];
  args.assign(argv, argv + *argc);
  auto names = [](std::string_view flag) {
    return std::any_of(args.begin(), args.end(), [&](const char* a) { return std::string_view(a).starts_with(flag); });
  };
  const bool named = names("--benchmark_repetitions");
  g_console = !names("--benchmark_format=") || names("--benchmark_format=console");
  if (!named) {
    std::snprintf(repetitions, sizeof repetitions, "--benchmark_repetitions=%d", kDefaultRepetitions);
    args.push_back(repetitions);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  // What the library left (never more than the caller passed) goes back.
  for (int i = 0; i < count; ++i) argv[i] = args[static_cast<std::size_t>(i)];
  *argc = count;
}

SpreadReporter::SpreadReporter()
    : benchmark::ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

void SpreadReporter::ReportRuns(const std::vector<Run>& reports) {
  std::vector<Run> shown;
  // The repetitions of each benchmark in this report, in their order.
  std::vector<std::pair<std::string, std::vector<const Run*>>> groups;
  for (const Run& run : reports) {
    const std::string name = run.run_name.str();
    if (run.run_type == Run::RT_Aggregate) {
      // The library's aggregates of a benchmark already shown as a spread
      // go; the complexity rows stay.
      if (run.report_big_o || run.report_rms || !m_summarised.contains(name)) shown.push_back(run);
      continue;
    }
    if (run.error_occurred || run.repetitions <= 1) {
      shown.push_back(run);
      continue;
    }
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
    if (group == groups.end()) group = groups.insert(groups.end(), {name, {}});
    group->second.push_back(&run);
  }
  for (const auto& [name, repetitions] : groups) {
    if (repetitions.size() < 2) {
      shown.push_back(*repetitions.front());
      continue;
    }
    const std::vector<Run> rows = SpreadRows(repetitions);
    shown.insert(shown.end(), rows.begin(), rows.end());
    m_summarised.insert(name);
  }
  if (!shown.empty()) benchmark::ConsoleReporter::ReportRuns(shown);
}

void RunSpecified() {
  if (!g_console) {
    benchmark::RunSpecifiedBenchmarks();
    return;
  }
  SpreadReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
}

int RunBenchmarks(int argc, char** argv) {
  Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RunSpecified();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kn::bench
