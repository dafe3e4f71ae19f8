// The argument splitter and the program path of "Shell Execute": blanks,
// quotes, backslashes before quotes, and nothing else with a meaning.
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(CommandLine, SplitsArgumentsTheWayTheOriginalPlatformDid) {
  const struct {
    const char* text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a  b\tc", {"a", "b", "c"}},
      {"\"two words\" x", {"two words", "x"}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"\" x \"\"", {"", "x", ""}},
      {"a\\\"b", {"a\"b"}},            // an odd run: a literal quote
      {"a\\\\\"b c\"", {"a\\b c"}},    // an even run: half, and the quote groups
      {"C:\\dir\\f.txt", {"C:\\dir\\f.txt"}},  // not before a quote: as written
      {"\"open", {"open"}},            // an unclosed quote runs to the end
      {"; | & $(x) `x` > f * ~", {";", "|", "&", "$(x)", "`x`", ">", "f", "*", "~"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitArguments(c.text), c.args) << c.text;
}

TEST(CommandLine, TheProgramPathLosesItsBlanksAndOneQuotePair) {
  EXPECT_EQ(UnquoteProgramPath("  \"/opt/my app/run\" "), "/opt/my app/run");
  EXPECT_EQ(UnquoteProgramPath("/bin/true"), "/bin/true");
  EXPECT_EQ(UnquoteProgramPath("\"\"x\"\""), "\"x\"");
  EXPECT_EQ(UnquoteProgramPath("\""), "\"");
  EXPECT_EQ(UnquoteProgramPath(""), "");
}

}  // namespace
}  // namespace kn
