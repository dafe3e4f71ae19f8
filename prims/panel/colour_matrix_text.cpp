#include "prims/panel/colour_matrix_text.h"

#include <cctype>
#include <string>

#include "core/conversions.h"

// Spirit's match<T> holds its value in boost::optional, which GCC's
// uninitialised-use analysis misreads once the parsers are inlined.
#pragma GCC diagnostic push
#ifndef __clang__
#ifndef __clang__  // a warning of GCC's only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_loops.hpp>
#pragma GCC diagnostic pop

namespace kn::panel {

namespace sc = boost::spirit::classic;

ColourMatrixText ParseColourMatrixText(std::string_view input) {
  ColourMatrixText result;
  std::string text(input);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (!text.empty() && text.back() != ',') text += ',';

  // Each number goes into the next position as it is matched; at most 25
  // can match, so the positions never run out.
  auto add = [&result](const char* first, const char* last) {
    if (result.count >= 25) return;
    result.values[static_cast<std::size_t>(result.count++)] =
        static_cast<float>(kn::ParseFloatPrefix(std::string(first, last).c_str()));
  };
  const auto sign = sc::ch_p('+') | sc::ch_p('-');
  const auto number = sc::lexeme_d[!sign >> ((+sc::digit_p >> !(sc::ch_p('.') >> *sc::digit_p)) |
                                             (sc::ch_p('.') >> +sc::digit_p)) >>
                                   !((sc::ch_p('e') | sc::ch_p('E')) >> !sign >> +sc::digit_p)];
  const auto entry = number[add] >> sc::ch_p(',');

  const char* first = text.data();
  const char* last = first + text.size();
  const sc::parse_info<const char*> info = sc::parse(first, last, sc::repeat_p(25)[entry], sc::space_p);
  result.success = info.full;
  return result;
}

}  // namespace kn::panel
