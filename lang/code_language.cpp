// The DSP code language's grammar and its compiler state. The grammar is
// written out as recursive descent that keeps the language's own rules:
// alternatives are tried in a fixed order and a failed one gives back the
// text it consumed (but not the effects of the actions it ran), keywords
// are plain prefixes, the skipper runs before every token and between the
// characters of a name being declared, and name lookups take the longest
// declared name that the text begins with. The code of expressions,
// built-in functions and array accesses is written by code_language_emit.cpp.
#include "lang/code_language.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "asm/compilers.h"
#include "asm/skip_grammar.h"
#include "lang/code_language_state.h"
#include "platform/mutex.h"

namespace kn::code_lang {
namespace {

constexpr std::array<std::string_view, 5> kInputKeywords = {"streamin", "polyin", "monoin", "polyboolin",
                                                            "streamboolin"};
constexpr std::array<std::string_view, 5> kOutputKeywords = {"streamout", "polyout", "monoout", "polyboolout",
                                                             "streamboolout"};

// The operators of a term, in the order they are tried: the short
// comparisons come before the long ones, whose operand then fails on "=".
struct TermOperator {
  std::string_view symbol;
  Operator op;
};
constexpr std::array<TermOperator, 11> kTermOperators = {{{"%", Operator::Modulo},
                                                          {"*", Operator::Times},
                                                          {"/", Operator::Divide},
                                                          {"&", Operator::And},
                                                          {"|", Operator::Or},
                                                          {"<", Operator::Less},
                                                          {"<=", Operator::LessEqual},
                                                          {">", Operator::Greater},
                                                          {">=", Operator::GreaterEqual},
                                                          {"==", Operator::Equal},
                                                          {"!=", Operator::NotEqual}}};

// The built-in functions by name, of one argument and of two.
struct NamedFunction {
  std::string_view name;
  Function function;
};
constexpr std::array<NamedFunction, 6> kUnaryFunctions = {{{"log10", Function::Log10},
                                                           {"rndint", Function::RndInt},
                                                           {"int", Function::Int},
                                                           {"sin1", Function::Sin1},
                                                           {"cos1", Function::Cos1},
                                                           {"tan1", Function::Tan1}}};

constexpr std::array<NamedFunction, 2> kBinaryFunctions = {{{"max", Function::Max}, {"min", Function::Min}}};

// The first characters of the operators and of the functions' names.
constexpr std::string_view kTermOperatorFirsts = "%*/&|<>=!";
constexpr std::string_view kFunctionFirsts = "lrisctm";

class Parser {
 public:
  Parser(Compiler& compiler, const char* first, const char* last) : c_(compiler), p_(first), end_(last) {}

  // The whole text; answers where the parse stopped.
  const char* Program() {
    while (Try([&] { return Declaration(); })) {
    }
    while (Try([&] { return Statement(); })) {
    }
    p_ = kn::SkipAll(p_, end_);
    return p_;
  }
  // The furthest point any token reached: where a failure shows.
  const char* Furthest() const { return furthest_; }

 private:
  // ---- the alternatives' backtracking
  template <class F>
  bool Try(F f) {
    const char* save = p_;
    if (f()) return true;
    p_ = save;
    return false;
  }
  void Skip() { p_ = kn::SkipAll(p_, end_); }
  // Whether the next token (after the skip) may begin with one of `chars`:
  // the alternatives whose every keyword begins otherwise would fail.
  bool MayBegin(std::string_view chars) const {
    const char* next = kn::SkipAll(p_, end_);
    return next != end_ && chars.find(*next) != std::string_view::npos;
  }
  void Reached() {
    if (p_ > furthest_) furthest_ = p_;
  }
  std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }

  // ---- tokens; each skips first and gives the skip back when it fails
  bool Lit(std::string_view text) {
    const char* save = p_;
    Skip();
    if (Left() >= text.size() && *p_ == text[0] && std::memcmp(p_, text.data(), text.size()) == 0) {
      p_ += text.size();
      Reached();
      return true;
    }
    p_ = save;
    return false;
  }
  bool Char(char c) { return Lit(std::string_view(&c, 1)); }

  // A name being declared: a letter, then letters, digits and underscores,
  // with the skipper running between them (a blank inside a name is part
  // of it).
  bool NewName(std::string_view* name) {
    const char* save = p_;
    Skip();
    if (p_ == end_ || !IsLetter(*p_)) {
      p_ = save;
      return false;
    }
    const char* first = p_++;
    for (;;) {
      const char* next = kn::SkipAll(p_, end_);
      if (next == end_ || !IsNameChar(*next)) break;
      p_ = next + 1;
    }
    *name = std::string_view(first, static_cast<std::size_t>(p_ - first));
    Reached();
    return true;
  }

  // An optional sign, digits with an optional point and fraction (or a
  // point and digits), an optional exponent; its value is read as a double
  // and stored as a float.
  bool Real() {
    const char* save = p_;
    Skip();
    const char* q = p_;
    if (q != end_ && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q != end_ && IsDigit(*q)) ++q;
    bool any = q != digits;
    if (q != end_ && *q == '.') {
      const char* fraction = ++q;
      while (q != end_ && IsDigit(*q)) ++q;
      any = any || q != fraction;
    }
    if (!any) {
      p_ = save;
      return false;
    }
    if (q != end_ && (*q == 'e' || *q == 'E')) {
      ++q;
      if (q != end_ && (*q == '+' || *q == '-')) ++q;
      const char* exponent = q;
      while (q != end_ && IsDigit(*q)) ++q;
      if (q == exponent) {  // an exponent mark without digits: no number
        p_ = save;
        return false;
      }
    }
    const char* from = *p_ == '+' ? p_ + 1 : p_;
    double value = 0.0;
    const auto [end, error] = std::from_chars(from, q, value);
    if (error == std::errc::result_out_of_range) {
      // Too large or too small for a double: infinity or zero, by the exponent's sign.
      const std::string_view text(p_, static_cast<std::size_t>(q - p_));
      const bool tiny = text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
      value = tiny ? 0.0 : HUGE_VAL;
      if (*p_ == '-') value = -value;
    }
    c_.number = static_cast<float>(value);
    p_ = q;
    Reached();
    // Every number is a literal or an initial value, whichever alternative
    // reads it, and the assembler has no text for an infinite one.
    if (!std::isfinite(c_.number)) throw Failure{CodeLangStatus::NumberOutOfRange};
    return true;
  }
  bool Number() { return Real(); }

  // An optional sign and decimal digits; no match when it overflows.
  bool Integer(int* value) {
    const char* save = p_;
    Skip();
    const char* q = p_;
    if (q != end_ && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q != end_ && IsDigit(*q)) ++q;
    long long v = 0;
    if (q == digits || q - digits > 10 || std::from_chars(digits, q, v).ec != std::errc()) {
      p_ = save;
      return false;
    }
    if (*p_ == '-') v = -v;
    if (v < INT32_MIN || v > INT32_MAX) {
      p_ = save;
      return false;
    }
    *value = static_cast<int>(v);
    p_ = q;
    Reached();
    return true;
  }

  // The longest name of a table that the text (after the skip) begins with.
  // The alternatives of an operand look the same place up more than once.
  std::size_t Longest(const NameTable& table) {
    Skip();
    if (&table != lookup_.table || p_ != lookup_.at || table.Size() != lookup_.entries) {
      lookup_ = {&table, p_, table.Size(), table.LongestPrefix(std::string_view(p_, Left()))};
    }
    return lookup_.length;
  }
  bool Lookup(const NameTable& table, std::string_view* name) {
    const char* save = p_;
    const std::size_t length = Longest(table);
    if (length == 0) {
      p_ = save;
      return false;
    }
    *name = std::string_view(p_, length);
    p_ += length;
    Reached();
    return true;
  }

  // ---- declarations
  bool Declaration() {
    return Try([&] { return FloatDeclaration(); }) ||
           Try([&] { return ConnectorDeclaration(kInputKeywords); }) ||
           Try([&] { return ConnectorDeclaration(kOutputKeywords); });
  }

  bool ConnectorDeclaration(const std::array<std::string_view, 5>& keywords) {
    Skip();
    const char* first = p_;
    bool keyword = false;
    for (std::string_view k : keywords) {
      if (Lit(k)) {
        keyword = true;
        break;
      }
    }
    std::string_view name;
    if (!keyword || !NewName(&name)) return false;
    c_.DeclareVariable(name);
    if (!Char(';')) return false;
    c_.declarations.append(first, static_cast<std::size_t>(p_ - first));
    return true;
  }

  bool FloatDeclaration() {
    if (!Lit("float") || !Declarator()) return false;
    while (Try([&] { return Char(',') && Declarator(); })) {
    }
    return Char(';');
  }

  bool Declarator() {
    return Try([&] { return ArrayDeclarator(); }) || Try([&] { return ScalarDeclarator(); });
  }

  bool ArrayDeclarator() {
    std::string_view name;
    if (!NewName(&name)) return false;
    c_.DeclareArrayName(name);
    int size = 0;
    if (!Char('[') || !Integer(&size)) return false;
    c_.integer = size;
    if (!Char(']')) return false;
    Try([&] { return RandomInitialiser(); }) || Try([&] { return ValueInitialiser(); });
    c_.DeclareArray();
    return true;
  }

  bool RandomInitialiser() {
    if (!Char('=') || !Lit("rand") || !Char('(') || !Number()) return false;
    c_.randMin = c_.number;
    if (!Char(',') || !Number()) return false;
    c_.randMax = c_.number;
    if (!Char(')')) return false;
    c_.initKind = Compiler::InitKind::Random;
    return true;
  }

  bool ValueInitialiser() {
    if (!Char('=') || !Number()) return false;
    c_.initValue = c_.number;
    c_.initKind = Compiler::InitKind::Value;
    return true;
  }

  bool ScalarDeclarator() {
    std::string_view name;
    const bool matched = Try([&] {
      if (!NewName(&name)) return false;
      c_.DeclareVariable(name);
      return Char('=') && Number();
    }) || Try([&] {
      if (!NewName(&name)) return false;
      c_.DeclareVariable(name);
      c_.number = 0.0f;
      return true;
    });
    if (matched) c_.RegisterNamedConstant(c_.declaredName, c_.number);
    return matched;
  }

  // ---- statements
  bool Statement() {
    return Try([&] { return StageBlock(); }) || Try([&] { return Assignment(); }) ||
           Try([&] { return HopBlock(); }) || Try([&] { return LoopBlock(); });
  }

  bool StageBlock() {
    if (!Lit("stage") || !Char('(')) return false;
    Skip();
    if (p_ == end_ || *p_ < '0' || *p_ > '3') return false;
    c_.stage = *p_++ - '0';
    Reached();
    if (!Char(')')) return false;
    c_.StageStart();
    if (!Char('{')) return false;
    while (Try([&] { return Assignment(); }) || Try([&] { return HopBlock(); }) ||
           Try([&] { return LoopBlock(); })) {
    }
    if (!Char('}')) return false;
    c_.StageEnd();
    return true;
  }

  // "hop" or "loop", "(", the count, ")".
  bool CountedHeader(std::string_view keyword, int* count) {
    return Lit(keyword) && Char('(') && Integer(count) && Char(')');
  }
  // "{", assignments, "}".
  bool AssignmentBlock() {
    if (!Char('{')) return false;
    while (Try([&] { return Assignment(); })) {
    }
    return Char('}');
  }

  bool HopBlock() {
    if (!CountedHeader("hop", &c_.hopCount)) return false;
    c_.HopStart();
    if (!AssignmentBlock()) return false;
    c_.HopEnd();
    return true;
  }

  bool LoopBlock() {
    if (!CountedHeader("loop", &c_.loopCount)) return false;
    c_.LoopStart();
    if (!AssignmentBlock()) {
      c_.LoopAbandoned();
      return false;
    }
    c_.LoopEnd();
    return true;
  }

  bool Assignment() {
    return Try([&] { return ScalarAssignment(); }) || Try([&] { return ElementAssignment(); });
  }

  bool ScalarAssignment() {
    std::string_view name;
    if (!Lookup(c_.variables, &name)) return false;
    c_.target.assign(name);
    if (!Char('=') || !Expression() || !Char(';')) return false;
    c_.ScalarAssignmentEnd();
    return true;
  }

  bool ElementAssignment() {
    std::string_view name;
    if (!Lookup(c_.arrays, &name) || !c_.IsArray(name)) return false;
    c_.target.assign(name);
    if (!Char('[') || !Expression()) return false;
    c_.ConvertAssignmentIndex();
    if (!Char(']') || !Char('=') || !Expression() || !Char(';')) return false;
    c_.Scatter();
    return true;
  }

  // ---- expressions
  // Every parenthesis, function argument and element index opens one; a
  // text nested deeper than the limit is refused before the stack runs out.
  bool Expression() {
    if (depth_ >= kn::kMaxExpressionNesting) throw Failure{CodeLangStatus::TooDeep};
    ++depth_;
    const bool matched = Sum();
    --depth_;
    return matched;
  }

  bool Sum() {
    if (!Term()) return false;
    for (;;) {
      if (Try([&] { return Char('+') && Term(); })) {
        c_.Binary(Operator::Plus);
      } else if (Try([&] { return Char('-') && Term(); })) {
        c_.Binary(Operator::Minus);
      } else {
        return true;
      }
    }
  }

  bool Term() {
    if (!Operand()) return false;
    for (;;) {
      if (!MayBegin(kTermOperatorFirsts)) return true;
      bool matched = false;
      for (const TermOperator& op : kTermOperators) {
        if (Try([&] { return Lit(op.symbol) && Operand(); })) {
          c_.Binary(op.op);
          matched = true;
          break;
        }
      }
      if (!matched) return true;
    }
  }

  bool Operand() {
    return Try([&] { return FunctionCall(); }) || Try([&] { return Literal(); }) ||
           Try([&] { return ElementRead(); }) || Try([&] { return VariableOperand(); }) ||
           Try([&] { return Char('(') && Expression() && Char(')'); });
  }

  bool FunctionCall() {
    if (!MayBegin(kFunctionFirsts)) return false;
    for (const NamedFunction& f : kUnaryFunctions) {
      if (Try([&] { return Lit(f.name) && Char('(') && Expression() && Char(')'); })) {
        c_.CallFunction(f.function);
        return true;
      }
    }
    for (const NamedFunction& f : kBinaryFunctions) {
      if (Try([&] { return Lit(f.name) && Char('(') && Expression() && Char(',') && Expression() && Char(')'); })) {
        c_.CallFunction(f.function);
        return true;
      }
    }
    return false;
  }

  bool Literal() {
    if (!Real()) return false;
    c_.PushLiteral(c_.number);
    return true;
  }

  // An array that the variables do not match as long or longer.
  bool ElementRead() {
    const std::size_t array = Longest(c_.arrays);
    if (array == 0 || Longest(c_.variables) >= array || !c_.IsArray(std::string_view(p_, array))) return false;
    const std::string_view name(p_, array);
    p_ += array;
    Reached();
    c_.BeginRead(name);
    const bool read = [&] {
      if (!Char('[') || !Expression()) return false;
      c_.ConvertReadIndex();
      if (!Char(']')) return false;
      c_.Gather();
      return true;
    }();
    c_.EndRead();
    return read;
  }

  bool VariableOperand() {
    std::string_view name;
    if (!Lookup(c_.variables, &name)) return false;
    c_.PushOperand(name);
    return true;
  }

  Compiler& c_;
  const char* p_;
  const char* const end_;
  const char* furthest_ = p_;
  int depth_ = 0;  // expressions open
  struct LastLookup {
    const NameTable* table = nullptr;
    const char* at = nullptr;
    std::size_t entries = 0;
    std::size_t length = 0;
  } lookup_;  // the last lookup
};

// The 1-based line of `at` and that line's text, without its line break.
void LocateLine(const char* first, const char* last, const char* at, int* line, CString* text) {
  *line = 1;
  const char* start = first;
  for (const char* q = first; q < at; ++q) {
    if (*q == '\n') {
      ++*line;
      start = q + 1;
    }
  }
  const char* end = start;
  while (end < last && *end != '\n' && *end != '\r') ++end;
  *text = CString(start, static_cast<int>(end - start));
}

}  // namespace

CodeTranslation Translate(const CString& source, bool sse2) {
  const char* first = source.GetString();
  const char* last = first + source.GetLength();
  Compiler compiler(sse2);
  // A statement writes some tens of lines: room for the text up front, so
  // the code text is not copied as it grows.
  compiler.ReserveCode(std::min<std::size_t>(static_cast<std::size_t>(last - first) * 48, std::size_t{1} << 24));
  Parser parser(compiler, first, last);
  CodeTranslation result;
  const char* failedAt = nullptr;
  try {
    // Where the parse stopped, or further in the statement that failed.
    const char* stop = parser.Program();
    if (stop != last) {
      result.status = CodeLangStatus::Syntax;
      failedAt = std::max(stop, parser.Furthest());
    }
  } catch (const Failure& failure) {
    result.status = failure.status;
    failedAt = parser.Furthest();
  }
  if (failedAt) LocateLine(first, last, failedAt, &result.line, &result.lineText);
  result.text = compiler.Output();
  return result;
}

}  // namespace kn::code_lang

CString kn::CodeTranslation::Message() const {
  CString reason;
  switch (status) {
    case CodeLangStatus::Ok: return CString();
    case CodeLangStatus::Syntax: reason = "the text does not compile here"; break;
    case CodeLangStatus::RegistersExhausted: reason = "the statement needs more than eight registers"; break;
    case CodeLangStatus::BadArraySize: reason = "an array needs at least one element"; break;
    case CodeLangStatus::ReservedName: reason = "a name may not begin with xmm or knIntVar"; break;
    case CodeLangStatus::BoundName: reason = "a name may not be an array's name followed by max"; break;
    case CodeLangStatus::ArrayNameTaken: reason = "an array's name may not be declared as anything else"; break;
    case CodeLangStatus::TooDeep:
      reason = FormatString("expressions may nest at most %d deep", kn::kMaxExpressionNesting);
      break;
    case CodeLangStatus::NumberOutOfRange: reason = "the number lies beyond the float range"; break;
  }
  return FormatString("line %d: %s: %s", line, reason.GetString(), lineText.GetString());
}

kn::CodeTranslation TranslateCodeText(CString text, bool sse2) {
  CSingleLock lock(&kn::GrammarMutex(), TRUE);
  return kn::code_lang::Translate(text, sse2);
}
