#include <gtest/gtest.h>

#include <vector>

#include "runtime/command_line.h"

namespace {

struct Case {
  std::vector<const char*> args;  // as typed; '-' and '/' mark options
  const char* option;
  bool present;
  const char* value;
  bool showSplash;
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, CollectsOptionsAndValues) {
  const Case& c = GetParam();
  // As the application hands them over: the option mark removed.
  CCommandLineInfoEx info;
  for (size_t i = 0; i < c.args.size(); ++i) {
    const char* a = c.args[i];
    const bool flag = a[0] == '-' || a[0] == '/';
    info.ParseParam(flag ? a + 1 : a, flag, i + 1 == c.args.size());
  }
  CString value;
  EXPECT_EQ(info.GetOption(c.option, value), c.present);
  EXPECT_EQ(info.HasOption(c.option), c.present);
  if (c.present) {
    EXPECT_STREQ(value, c.value);
  }
  EXPECT_EQ(info.m_bShowSplash != 0, c.showSplash);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(Case{{}, "nologo", false, "", true},
                      Case{{"/nologo"}, "nologo", true, "TRUE", false},
                      Case{{"-nologo"}, "nologo", true, "TRUE", false},
                      // Names are exact: the splash check of the framework ignores case, the map does not.
                      Case{{"-NoLogo"}, "nologo", false, "", false},
                      Case{{"-size", "big"}, "size", true, "big", true},
                      Case{{"-a", "-b"}, "a", true, "TRUE", true},
                      Case{{"-a", "-b"}, "b", true, "TRUE", true},
                      Case{{"-a", "x", "y"}, "a", true, "x", true}));

}  // namespace
