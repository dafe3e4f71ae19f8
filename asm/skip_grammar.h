// The skipper of the program's grammars (the four-stage assembler and its
// size pass, the code and event languages, the colouring grammars). Each
// match skips one white-space character (blank, tab, line feed, vertical tab,
// form feed, carriage return), a comment from "//" to the end of the line or
// of the text, or a comment from "/*" to the next "*/"; a skipper policy
// applies it repeatedly between tokens. Comments do not nest, and an
// unterminated "/*" is not skipped.
//
// It is a Spirit classic primitive parser, written out by hand because the
// skipper runs before every token (and, in a phrase-level parser such as
// alpha_p >> *alnum_p, between every two characters: a name then takes the
// blanks and comments written inside it). Use it as
//   skip_parser_iteration_policy<skip_grammar>
#pragma once

#include <iterator>

#include <boost/spirit/include/classic_core.hpp>

namespace kn {

// One match of the skipper at p: the position after one white-space
// character or one comment, or p itself when neither begins there. Also the
// skipper of the hand-written grammars (SkipAll repeats it).
template <typename IteratorT>
IteratorT SkipOne(IteratorT p, IteratorT last) {
  if (p == last) return p;
  const IteratorT start = p;
  const char c = *p;
  ++p;
  if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') return p;
  if (c != '/' || p == last) return start;
  if (*p == '/') {  // to the end of the line (its line break included) or of the text
    for (++p; p != last;) {
      const char d = *p;
      ++p;
      if (d == '\n') break;
      if (d == '\r') {
        if (p != last && *p == '\n') ++p;
        break;
      }
    }
    return p;
  }
  if (*p == '*') {  // to the next "*/"
    for (++p; p != last; ++p) {
      if (*p != '*') continue;
      IteratorT q = p;
      ++q;
      if (q != last && *q == '/') return ++q;
    }
  }
  return start;
}

template <typename IteratorT>
IteratorT SkipAll(IteratorT p, IteratorT last) {
  for (IteratorT next = SkipOne(p, last); next != p; next = SkipOne(p, last)) p = next;
  return p;
}

}  // namespace kn

struct skip_grammar : boost::spirit::classic::parser<skip_grammar> {
  typedef skip_grammar self_t;

  template <typename ScannerT>
  struct result {
    typedef typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type type;
  };

  template <typename ScannerT>
  typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const {
    typedef typename ScannerT::iterator_t iterator_t;
    const iterator_t start = scan.first;
    const iterator_t end = kn::SkipOne(start, scan.last);
    if (end == start) return scan.no_match();
    return Matched(scan, start, end);
  }

 private:
  template <typename ScannerT, typename IteratorT>
  static typename boost::spirit::classic::parser_result<self_t, ScannerT>::type Matched(ScannerT const& scan,
                                                                                       IteratorT start,
                                                                                       IteratorT end) {
    scan.first = end;
    const auto length = static_cast<std::size_t>(std::distance(start, end));
    return scan.create_match(length, boost::spirit::classic::nil_t(), start, end);
  }
};
