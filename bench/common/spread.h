// What every benchmark binary shares: each benchmark runs several times
// (kDefaultRepetitions unless --benchmark_repetitions says otherwise), and
// the console shows, for each, the minimum, the median and the maximum over
// those repetitions instead of every repetition, so that one run of a binary
// shows its spread. The times and every counter get their own minimum,
// median and maximum (taken apart: the min row need not be one repetition).
// A benchmark that runs once is shown as it ran. Files written with
// --benchmark_out keep every repetition and the library's own aggregates.
//
// A binary without a main of its own links bench/common's main, which is
// RunBenchmarks(argc, argv). One with its own main calls Initialize and
// then RunSpecified, or reports through a class derived from
// SpreadReporter.
#pragma once

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace kn::bench {

inline constexpr int kDefaultRepetitions = 5;

// benchmark::Initialize, with --benchmark_repetitions=kDefaultRepetitions
// added when the command line names no repetitions.
void Initialize(int* argc, char** argv);

class SpreadReporter : public benchmark::ConsoleReporter {
 public:
  // In colour only on a terminal, as the library's own console report.
  SpreadReporter();
  void ReportRuns(const std::vector<Run>& reports) override;

 private:
  // The benchmarks whose spread was shown: the library's aggregates of
  // them are not shown again.
  std::set<std::string> m_summarised;
};

// Runs every benchmark the command line selects: through a SpreadReporter
// on the console, through the library's own reporter when
// --benchmark_format names another format (json, csv). After Initialize.
void RunSpecified();

// Initialize, RunSpecified, Shutdown; the exit status.
int RunBenchmarks(int argc, char** argv);

}  // namespace kn::bench
