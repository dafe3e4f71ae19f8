// Time limits of the tests that wait for real servers and programs: a limit
// is what the wait takes on an idle machine with room to spare, stretched by
// the machine's load (the one-minute load average over the core count, from
// 1 up to 10 times), so that a busy machine is not mistaken for a fault.
// A limit only ever ends a wait that failed; a wait that succeeds ends at
// once.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace kn::test {

// The factor by which the machine's load stretches a limit now.
inline double LoadFactor() {
  double load = 0.0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0.0;
    std::fclose(f);
  }
  const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  return std::clamp(load / static_cast<double>(cores), 1.0, 10.0);
}

inline std::chrono::milliseconds ScaledLimit(std::chrono::milliseconds idle) {
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(idle.count()) * LoadFactor()));
}

// Polls the condition every `step` until it holds or the scaled limit
// passes; whether it held.
inline bool WaitScaled(const std::function<bool()>& condition, std::chrono::milliseconds idle,
                       std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
  const auto end = std::chrono::steady_clock::now() + ScaledLimit(idle);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace kn::test
