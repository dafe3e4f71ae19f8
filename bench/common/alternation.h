// Forms of the same work timed in alternation, turn by turn, each form timed
// apart. On a shared, loaded machine every form sees the same load, so the
// ratio of their times holds far better than the ratio of benchmarks run
// one after the other.
//
//   kn::bench::Alternation turns;
//   for (auto _ : state) turns.Turn([&] { System(); }, [&] { Plain(); });
//   state.counters["ratio"] = turns.Ratio(0, 1);
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace kn::bench {

class Alternation {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxForms = 4;

  // Runs the forms in order and adds each one's time to its total.
  template <class... Forms>
  void Turn(Forms&&... forms) {
    static_assert(sizeof...(Forms) <= kMaxForms);
    std::size_t i = 0;
    Clock::time_point start = Clock::now();
    auto timed = [&](auto& form) {
      form();
      const Clock::time_point end = Clock::now();
      m_totals[i++] += end - start;
      start = end;
    };
    (timed(forms), ...);
  }

  // The total time of form i, in seconds; form a's over form b's.
  double Seconds(std::size_t i) const { return std::chrono::duration<double>(m_totals.at(i)).count(); }
  double Ratio(std::size_t a, std::size_t b) const { return Seconds(a) / Seconds(b); }

 private:
  std::array<Clock::duration, kMaxForms> m_totals{};
};

}  // namespace kn::bench
