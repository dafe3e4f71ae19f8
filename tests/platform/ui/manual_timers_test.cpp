#include "platform/ui/manual_timers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/wnd.h"

namespace {

using kn::ui::ManualTimers;

// Expirations in the order the clock delivers them: "<name>@<time>".
std::vector<std::string> g_log;
ManualTimers* g_clock = nullptr;

std::function<void(UINT_PTR)> Logger(std::string name) {
  return [name = std::move(name)](UINT_PTR) { g_log.push_back(name + "@" + std::to_string(g_clock->Now())); };
}

class ManualTimersTest : public testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_clock = &m_clock;
  }
  void TearDown() override { g_clock = nullptr; }
  ManualTimers m_clock;
};

// Expirations come one at a time in the order of their due times, a period
// below 10 ms counts as 10, and nothing expires without Advance.
TEST_F(ManualTimersTest, ExpirationsComeInTheOrderOfTheirDueTimes) {
  const UINT_PTR a = SetTimer(nullptr, 0, 30, Logger("a"));
  SetTimer(nullptr, 0, 20, Logger("b"));
  SetTimer(nullptr, 0, 1, Logger("c"));
  EXPECT_EQ(m_clock.Count(), 3u);
  EXPECT_EQ(m_clock.Period(a), 30u);
  EXPECT_TRUE(g_log.empty());
  m_clock.Advance(9);
  EXPECT_TRUE(g_log.empty());
  m_clock.Advance(51);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c@10", "b@20", "c@20", "a@30", "c@30", "b@40", "c@40",
                                              "c@50", "a@60", "b@60", "c@60"}));
  EXPECT_EQ(m_clock.Now(), 60u);
}

// A timer's procedure may kill itself and set another; the new one counts
// its period from the moment it was set, within the same Advance.
TEST_F(ManualTimersTest, AnExpirationMayKillItselfAndSetAnother) {
  static UINT_PTR s_first = 0;
  s_first = SetTimer(nullptr, 0, 10, [](UINT_PTR id) {
    g_log.push_back("first@" + std::to_string(g_clock->Now()));
    EXPECT_TRUE(KillTimer(nullptr, id));
    SetTimer(nullptr, 0, 25, Logger("second"));
  });
  m_clock.Advance(70);
  EXPECT_EQ(g_log, (std::vector<std::string>{"first@10", "second@35", "second@60"}));
  EXPECT_EQ(m_clock.Period(s_first), 0u);
  EXPECT_FALSE(KillTimer(nullptr, s_first));
}

// A procedure timer gets the timer message and its own id; a nested clock
// takes over while it lives and hands back to the outer one.
TEST_F(ManualTimersTest, ProceduresGetTheirIdAndNestedClocksHandBack) {
  static std::vector<std::pair<UINT, UINT_PTR>> s_calls;
  s_calls.clear();
  const UINT_PTR outer = SetTimer(nullptr, 0, 10, [](HWND, UINT message, UINT_PTR id, DWORD) {
    s_calls.emplace_back(message, id);
  });
  {
    ManualTimers inner;
    EXPECT_EQ(kn::ui::CurrentManualTimers(), &inner);
    SetTimer(nullptr, 0, 10, Logger("inner"));
    EXPECT_EQ(inner.Count(), 1u);
    EXPECT_EQ(m_clock.Count(), 1u);
  }
  EXPECT_EQ(kn::ui::CurrentManualTimers(), &m_clock);
  m_clock.Advance(20);
  EXPECT_EQ(s_calls, (std::vector<std::pair<UINT, UINT_PTR>>{{WM_TIMER, outer}, {WM_TIMER, outer}}));
  EXPECT_TRUE(g_log.empty());
}

}  // namespace
