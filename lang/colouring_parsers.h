// The parts the three colouring grammars share: the scanners and the
// parser that appends a colour run over what its subject matched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>

// Spirit's match<T> holds its value in boost::optional, which GCC's
// uninitialised-use analysis misreads once the parsers are inlined.
#pragma GCC diagnostic push
#ifndef __clang__  // a warning of GCC's only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_symbols.hpp>

#include "asm/skip_grammar.h"
#pragma GCC diagnostic pop

#include "asm/compilers.h"
#include "lang/colouring.h"
#include "platform/mutex.h"

namespace kn::colouring {

namespace sc = boost::spirit::classic;
using Iter = const char*;

// Skips white space only (the event language).
struct white_space_parser : sc::char_parser<white_space_parser> {
  template <typename CharT>
  bool test(CharT c) const {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }
};

using CommentScanner = sc::scanner<Iter, sc::scanner_policies<sc::skip_parser_iteration_policy<skip_grammar>>>;
using WhiteScanner = sc::scanner<Iter, sc::scanner_policies<sc::skip_parser_iteration_policy<white_space_parser>>>;

// The run list and the start of the text of one call.
struct Call {
  CFormatList* runs = nullptr;
  Iter base = nullptr;
  void Add(Iter first, Iter last, COLORREF colour) const {
    runs->emplace_back(static_cast<int>(first - base), static_cast<int>(last - base), colour & 0xFF,
                       (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  }
};

// Matches what its subject matches (from after the skipper) and then calls
// its action with the range, whatever the subject's attribute.
template <typename SubjectT>
struct paint_parser : sc::unary<SubjectT, sc::parser<paint_parser<SubjectT>>> {
  using self_t = paint_parser<SubjectT>;
  using base_t = sc::unary<SubjectT, sc::parser<self_t>>;
  using Action = std::function<void(Iter, Iter)>;

  template <typename ScannerT>
  struct result {
    typedef typename sc::match_result<ScannerT, sc::nil_t>::type type;
  };

  paint_parser(SubjectT const& subject, Action action) : base_t(subject), m_action(std::move(action)) {}

  template <typename ScannerT>
  typename sc::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const {
    scan.at_end();  // the skipper runs first
    const Iter first = scan.first;
    auto hit = this->subject().parse(scan);
    if (!hit) return scan.no_match();
    m_action(first, scan.first);
    return scan.create_match(hit.length(), sc::nil_t(), first, scan.first);
  }

 private:
  Action m_action;
};

// A run of one colour over whatever `subject` matches.
template <typename SubjectT>
paint_parser<typename sc::as_parser<SubjectT>::type> Paint(const Call& call, COLORREF colour,
                                                         SubjectT const& subject) {
  return {sc::as_parser<SubjectT>::convert(subject),
          [&call, colour](Iter first, Iter last) { call.Add(first, last, colour); }};
}

// Any other action over what `subject` matches.
template <typename SubjectT>
paint_parser<typename sc::as_parser<SubjectT>::type> Act(SubjectT const& subject,
                                                       std::function<void(Iter, Iter)> action) {
  return {sc::as_parser<SubjectT>::convert(subject), std::move(action)};
}

// Matches what its subject matches while fewer than `limit` of these are
// open on the stack: nested parentheses of a hostile text end the
// colouring instead of the stack.
template <typename SubjectT>
struct depth_parser : sc::unary<SubjectT, sc::parser<depth_parser<SubjectT>>> {
  using self_t = depth_parser<SubjectT>;
  using base_t = sc::unary<SubjectT, sc::parser<self_t>>;

  template <typename ScannerT>
  struct result {
    typedef typename sc::match_result<ScannerT, sc::nil_t>::type type;
  };

  depth_parser(SubjectT const& subject, int* depth) : base_t(subject), m_depth(depth) {}

  template <typename ScannerT>
  typename sc::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const {
    if (*m_depth >= kn::kMaxExpressionNesting) return scan.no_match();
    const Iter first = scan.first;
    ++*m_depth;
    auto hit = this->subject().parse(scan);
    --*m_depth;
    if (!hit) return scan.no_match();
    return scan.create_match(hit.length(), sc::nil_t(), first, scan.first);
  }

 private:
  int* m_depth;
};

template <typename SubjectT>
depth_parser<typename sc::as_parser<SubjectT>::type> Nested(int* depth, SubjectT const& subject) {
  return {sc::as_parser<SubjectT>::convert(subject), depth};
}

// ASCII letters and digits, whatever the process's locale.
inline auto Letter() { return sc::range_p('a', 'z') | sc::range_p('A', 'Z'); }
inline auto Digit() { return sc::range_p('0', '9'); }
inline auto LetterOrDigit() { return Letter() | Digit(); }

// The longest name a name table takes. The table's search tree holds a
// node per character and frees its nodes recursively, a level of the stack
// per node along the deepest path. A path passes one node per character of
// a name and, at each, at most one per other byte found there in other
// names: names of up to 256 bytes keep it under 66,000 levels (about 2.5 MB
// of stack with the sanitizers). A longer name (no program has one) is
// coloured but not entered.
inline constexpr std::ptrdiff_t kMaxTableName = 256;

// Adds a name to a table unless it is there already. A name that holds a
// zero byte (inside a comment the skipper passed over) cannot be a key of
// the table, nor can one longer than kMaxTableName: it is coloured but not
// entered.
inline void AddName(sc::symbols<int>& table, Iter first, Iter last) {
  if (first == last || last - first > kMaxTableName || std::find(first, last, '\0') != last) return;
  const std::string name(first, last);
  if (sc::find(table, name.c_str()) == nullptr) table.add(first, last, 0);
}

// One colouring call under the grammar lock: the grammar (its rules and
// name table) built afresh for the text, then its start rule `program`
// parsed from the first character with the skipper.
template <typename GrammarT, typename SkipperT, typename... ArgsT>
void RunColouring(const CString& text, CFormatList* runs, const ArgsT&... args) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  Iter first = text.GetString();
  const Call call{runs, first};
  GrammarT grammar(call, args...);
  const SkipperT skipper;
  using Policy = sc::skip_parser_iteration_policy<SkipperT>;
  sc::scanner<Iter, sc::scanner_policies<Policy>> scan(first, first + text.GetLength(),
                                                       sc::scanner_policies<Policy>(Policy(skipper)));
  grammar.program.parse(scan);
}

}  // namespace kn::colouring
