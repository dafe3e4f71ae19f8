// Spirit classic for the parser-rule and state-machine components, and
// parsing a whole text at phrase level as they do: blanks (space, tab, line breaks, vertical tab, form feed)
// are skipped before every element, and the text counts as read when only
// blanks are left after the grammar's match.
#pragma once

#include <string_view>

// Spirit's match<T> holds its value in boost::optional, which GCC's
// uninitialised-use analysis misreads once the parsers are inlined.
#pragma GCC diagnostic push
#ifndef __clang__
#ifndef __clang__  // a warning of GCC's only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <boost/spirit/include/classic_assign_actor.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_stored_rule.hpp>
#pragma GCC diagnostic pop

namespace kn::data {

// True when the grammar matches the text and nothing but blanks follows.
template <typename Grammar>
bool ParsesWhole(std::string_view text, const Grammar& grammar) {
  namespace sc = boost::spirit::classic;
  const char* last = text.data() + text.size();
  const sc::parse_info<const char*> info = sc::parse(text.data(), last, grammar, sc::space_p);
  if (!info.hit) return false;
  for (const char* p = info.stop; p != last; ++p) {
    switch (*p) {
      case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        continue;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace kn::data
