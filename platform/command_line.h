// The argument text of a program start split into an argument vector, the
// way the original platform's programs split their command lines: blanks
// and tabs separate arguments; double quotes group a run with blanks into
// one argument (and "" gives an empty one); a backslash is itself except
// before a double quote, where 2n backslashes give n and leave the quote to
// group, and 2n + 1 give n and a literal quote. No other character means
// anything: nothing is expanded, substituted or redirected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kn {

std::vector<std::string> SplitArguments(std::string_view text);

// The program path as written: blanks around it and one pair of double
// quotes around the whole removed.
std::string UnquoteProgramPath(std::string_view path);

}  // namespace kn
