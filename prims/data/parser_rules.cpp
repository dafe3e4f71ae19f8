/*
 * Assembles a text grammar from linked rule components with Boost Spirit Classic and runs it over
 * a string. L2R_GetRule has a component build its rule, and Build asks the components at its
 * outputs through RuleAt and combines copies of their rules, so the grammar grows from its ends
 * back to the parser component. A cycle or too deep a nesting yields a refusal instead, which
 * travels back the same way to BuildGrammar. While L2R_TriggerId parses, capturing rules pass
 * matched text to their components through a shared RuleCapture.
 */
#include "prims/data/parser_rules.h"

#include <memory>
#include <string>

#include "core/conversions.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "prims/data/phrase_parse.h"

namespace kn::data {

namespace sc = boost::spirit::classic;

// Rules parse 8-bit text at phrase level: blanks are skipped before every
// element and after the last one.
using RuleScanner = sc::phrase_scanner_t;
// Embedded by value: a rule built from others holds their parser objects,
// not references to the rules of other components.
using Rule = sc::stored_rule<RuleScanner, sc::nil_t, sc::nil_t, true>;

enum class Refusal { kNone, kCycle, kDepth };

// A refused build can leave the rule of an earlier build in place, so look at refusal before using
// rule.
struct RuleValue {
  Rule rule;  // an empty rule never matches
  Refusal refusal = Refusal::kNone;
};

// Receives the matches of a capturing rule for as long as its component
// lives.
class RuleCapture {
 public:
  explicit RuleCapture(CInstRuleCapturing* owner) : m_pOwner(owner) {}
  void Matched(const char* first, const char* last) const {
    if (m_pOwner == nullptr) return;
    // Copies the text, because first and last point into the string being parsed.
    CString text(first, static_cast<int>(last - first));
    text.Trim();
    m_pOwner->OnCapture(text);
  }
  void Detach() { m_pOwner = nullptr; }

 private:
  CInstRuleCapturing* m_pOwner;
};

namespace {

// A literal that owns its characters, which stand together.
struct OwnedLiteral : sc::parser<OwnedLiteral> {
  typedef OwnedLiteral self_t;
  template <typename ScannerT>
  struct result {
    typedef typename sc::match_result<ScannerT, sc::nil_t>::type type;
  };

  // Spirit copies parsers by value. The copies share one string, so its characters stay in place
  // for as long as any copy lives.
  explicit OwnedLiteral(std::string s) : text(std::make_shared<const std::string>(std::move(s))) {}

  template <typename ScannerT>
  typename sc::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const {
    const char* begin = text->data();
    // The strlit holds bare pointers into text, so it is made anew for each call and not kept.
    return sc::strlit<const char*>(begin, begin + text->size()).parse(scan);
  }

  std::shared_ptr<const std::string> text;
};

// One byte from lo to hi, compared as unsigned values.
struct ByteRange : sc::char_parser<ByteRange> {
  typedef ByteRange self_t;
  ByteRange(unsigned char l, unsigned char h) : lo(l), hi(h) {}
  template <typename T>
  bool test(T ch) const {
    // Where char is signed, byte 0xE9 is -23 and would fall below a range from 0xE0 to 0xFF. As an
    // unsigned value it is 233 and lies inside. A range with lo above hi matches nothing.
    const auto c = static_cast<unsigned char>(ch);
    return lo <= c && c <= hi;
  }
  unsigned char lo;
  unsigned char hi;
};

// The subject, but failing where it matches nothing: a repetition of it
// ends instead of matching nothing for ever.
struct NonEmpty : sc::unary<Rule, sc::parser<NonEmpty>> {
  typedef NonEmpty self_t;
  typedef sc::unary_parser_category parser_category_t;
  template <typename ScannerT>
  struct result {
    typedef typename sc::match_result<ScannerT, sc::nil_t>::type type;
  };

  explicit NonEmpty(const Rule& r) : sc::unary<Rule, sc::parser<NonEmpty>>(r) {}

  template <typename ScannerT>
  typename sc::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const {
    const typename ScannerT::iterator_t save = scan.first;
    auto hit = this->subject().parse(scan);
    if (!hit || hit.length() == 0) {
      // scan.first is a reference to the caller's position, so the blanks skipped by an empty
      // match have to be given back.
      scan.first = save;
      return scan.no_match();
    }
    return scan.create_match(hit.length(), sc::nil_t(), save, scan.first);
  }
};

// The subject, handing the text it matched to a capture.
template <typename P>
struct Captured : sc::unary<P, sc::parser<Captured<P>>> {
  typedef Captured<P> self_t;
  typedef sc::unary_parser_category parser_category_t;
  template <typename ScannerT>
  struct result {
    typedef typename sc::match_result<ScannerT, sc::nil_t>::type type;
  };

  Captured(const P& p, std::shared_ptr<const RuleCapture> c)
      : sc::unary<P, sc::parser<Captured<P>>>(p), capture(std::move(c)) {}

  template <typename ScannerT>
  typename sc::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const {
    scan.at_end();  // skips the blanks before the element
    // Taken after the skip, so that a match in "  42" starts at the 4.
    const typename ScannerT::iterator_t save = scan.first;
    auto hit = this->subject().parse(scan);
    if (!hit) return scan.no_match();
    // Fires as soon as the subject matches. If a later element then fails, the capture has already
    // been delivered.
    capture->Matched(save, scan.first);
    return scan.create_match(hit.length(), sc::nil_t(), save, scan.first);
  }

  std::shared_ptr<const RuleCapture> capture;
};

template <typename P>
Captured<P> Capture(const P& p, const std::shared_ptr<RuleCapture>& c) {
  return Captured<P>(p, c);
}

// The values answered for a refused build.
const RuleValue kCycle{Rule(), Refusal::kCycle};
const RuleValue kTooDeep{Rule(), Refusal::kDepth};

// Rule components being built on this thread, one per level.
thread_local int t_buildDepth = 0;

}  // namespace

// --- Rule components -----------------------------------------------------------------

CInstRuleBase::CInstRuleBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDataFlow(synth, parent, symbol, x, y), m_pRule(std::make_unique<RuleValue>()) {}

CInstRuleBase::~CInstRuleBase() = default;

void* CInstRuleBase::L2R_GetRule(int id, int) {
  // The same id again means one of two things. While the build is still running, the request came
  // back through the component's own outputs, which is a cycle; otherwise two paths share this
  // rule and the finished one is reused. Callers must not write to the result, which may be a
  // shared constant.
  if (id == m_nLastRuleId) return const_cast<RuleValue*>(m_bBuilding ? &kCycle : m_pRule.get());
  // Tested before the id is stored, so a refusal for depth is not taken for this component's
  // finished rule when a shorter path asks in the same pass.
  if (t_buildDepth >= kMaxRuleDepth) return const_cast<RuleValue*>(&kTooDeep);
  // The id and m_bBuilding have to be set before Build, whose requests may lead back here.
  m_nLastRuleId = id;
  m_bBuilding = true;
  ++t_buildDepth;
  m_pRule->refusal = Refusal::kNone;
  Build(id);
  --t_buildDepth;
  m_bBuilding = false;
  return m_pRule.get();
}

RuleValue* CInstRuleBase::RuleAt(int out, int id) {
  CInstOutput* o = OutputAt(out);
  auto* value = static_cast<RuleValue*>(o ? o->L2R_GetRule(id, out) : nullptr);
  // One refused branch refuses the rules above it. The value is still returned, so a Build has to
  // check m_pRule->refusal after its RuleAt calls.
  if (value && value->refusal != Refusal::kNone) m_pRule->refusal = value->refusal;
  return value;
}

namespace {

// The two rules of a component with two Rule outputs, next first; the
// builder leaves the rule as it was when neither exists or a grammar
// below was refused.
template <typename Both>
void BuildPair(RuleValue& self, RuleValue* next, RuleValue* second, Both both) {
  if (self.refusal != Refusal::kNone) return;
  if (next && second) {
    self.rule = both(next->rule, second->rule);
  } else if (next || second) {
    // With one output linked, the component stands for that rule alone, whichever output it is.
    self.rule = (next ? next : second)->rule;
  }
}

// An element followed by the rule of output 0 when there is one.
template <typename P>
void BuildElement(RuleValue& self, RuleValue* next, const P& element) {
  if (self.refusal != Refusal::kNone) return;
  if (next) {
    // The next rule is embedded by value, so a later rebuild of that component does not reach into
    // this rule.
    self.rule = element >> next->rule;
  } else {
    self.rule = element;
  }
}

}  // namespace

void CInstRuleSequence::Build(int id) {
  RuleValue* next = RuleAt(0, id);
  RuleValue* second = RuleAt(1, id);
  BuildPair(*m_pRule, next, second, [](const Rule& a, const Rule& b) { return Rule(a >> b); });
}

void CInstRuleOr::Build(int id) {
  RuleValue* next = RuleAt(0, id);
  RuleValue* second = RuleAt(1, id);
  // Spirit takes the first alternative that matches, not the longest, and output 0 is tried first.
  // With "a" there and "ab" at output 1, the text "ab" matches just its "a".
  BuildPair(*m_pRule, next, second, [](const Rule& a, const Rule& b) { return Rule(a | b); });
}

void CInstRuleOptional::Build(int id) {
  RuleValue* next = RuleAt(0, id);
  // Succeeds without consuming text when the inner rule fails.
  if (next && m_pRule->refusal == Refusal::kNone) m_pRule->rule = !next->rule;
}

void CInstRulePlus::Build(int id) {
  RuleValue* next = RuleAt(0, id);
  // The first occurrence may match nothing; each repetition after it has to consume something, or
  // the star would not end.
  if (next && m_pRule->refusal == Refusal::kNone) m_pRule->rule = next->rule >> *NonEmpty(next->rule);
}

void CInstRuleStar::Build(int id) {
  RuleValue* next = RuleAt(0, id);
  if (next && m_pRule->refusal == Refusal::kNone) m_pRule->rule = *NonEmpty(next->rule);
}

// alpha_p takes a single letter, so a word needs a repetition around it. Blanks are skipped before
// each letter, so "a b" then matches as well.
void CInstRuleAlpha::Build(int id) { BuildElement(*m_pRule, RuleAt(0, id), sc::alpha_p); }

void CInstRuleAlnum::Build(int id) { BuildElement(*m_pRule, RuleAt(0, id), sc::alnum_p); }

void CInstRuleRange::Build(int id) {
  m_sText = InString(1, id);
  // Asked before the length test, so that a refusal from below is noted even when the text is too
  // short.
  RuleValue* next = RuleAt(0, id);
  if (m_sText.GetLength() < 2) return;
  // The first two characters are the bounds and the rest is ignored: "az" covers a to z, while
  // "a-z" runs from 97 down to 45 and matches nothing.
  BuildElement(*m_pRule, next,
               ByteRange(static_cast<unsigned char>(m_sText[0]), static_cast<unsigned char>(m_sText[1])));
}

void CInstRuleString::Build(int id) {
  m_sText = InString(1, id);
  RuleValue* next = RuleAt(0, id);
  const std::string_view text = m_sText.view();
  // Cuts the literal at the first NUL. Without one, find gives npos and substr keeps the whole
  // text.
  BuildElement(*m_pRule, next, OwnedLiteral(std::string(text.substr(0, text.find('\0')))));
}

CInstRuleCapturing::CInstRuleCapturing(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstRuleBase(synth, parent, symbol, x, y), m_pCapture(std::make_shared<RuleCapture>(this)) {}

// Rules copied into a grammar share the capture and can outlive this component. Once detached,
// their matches are dropped instead of reaching a destroyed owner.
CInstRuleCapturing::~CInstRuleCapturing() { m_pCapture->Detach(); }

void CInstRuleInt::Build(int id) { BuildElement(*m_pRule, RuleAt(0, id), Capture(sc::int_p, m_pCapture)); }

void CInstRuleInt::OnCapture(const CString& text) {
  m_fValue = static_cast<float>(kn::ParseIntPrefix(text.GetString()));
  // Sent during the parse, so each match is seen before the next one replaces m_fValue.
  Send(NewEventId(), 1);
}

int CInstRuleInt::R2L_GetInt(int, int) { return static_cast<int>(m_fValue); }

// real_p needs no decimal point, so "3" matches here too.
void CInstRuleReal::Build(int id) { BuildElement(*m_pRule, RuleAt(0, id), Capture(sc::real_p, m_pCapture)); }

void CInstRuleReal::OnCapture(const CString& text) {
  m_fValue = static_cast<float>(kn::ParseFloatPrefix(text.GetString()));
  Send(NewEventId(), 1);
}

void CInstRuleAction::Build(int id) {
  RuleValue* next = RuleAt(0, id);
  RuleValue* second = RuleAt(1, id);
  if (m_pRule->refusal != Refusal::kNone) return;
  // Output 1 holds the rule whose text is captured and output 0 what follows it. Without output 1
  // nothing is captured and the rule of output 0 passes through.
  if (second) {
    const Captured<Rule> captured = Capture(second->rule, m_pCapture);
    if (next) {
      m_pRule->rule = captured >> next->rule;
    } else {
      m_pRule->rule = captured;
    }
  } else if (next) {
    m_pRule->rule = next->rule;
  }
}

void CInstRuleAction::OnCapture(const CString& text) {
  m_sMatch.Set(text);
  Send(NewEventId(), 2);
}

// --- Custom Parser ---------------------------------------------------------------------

CInstCustomParser::CInstCustomParser(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstDataFlow(synth, parent, symbol, x, y) {}

CInstCustomParser::~CInstCustomParser() = default;

bool CInstCustomParser::HasGrammar() const { return m_pGrammar != nullptr; }

void CInstCustomParser::Reload() {
  if (GetSynth() != nullptr) BuildGrammar();
}

void CInstCustomParser::BuildGrammar() {
  // Dropped first, so a missing output or a refusal leaves the parser without a grammar and not
  // with the old one.
  m_pGrammar.reset();
  CInstOutput* out = OutputAt(0);
  // The new id makes the rule components build again instead of answering their last result.
  const auto* built = static_cast<const RuleValue*>(out ? out->L2R_GetRule(NewEventId(), 0) : nullptr);
  if (built == nullptr) return;
  switch (built->refusal) {
    case Refusal::kNone:
      // A copy, since the component changes its own RuleValue when it builds again.
      m_pGrammar = std::make_shared<const RuleValue>(*built);
      return;
    case Refusal::kCycle:
      AfxMessageBox("CInstCustomParser::BuildGrammar> the rules lead back to a rule that contains them; the "
                    "parser has no grammar");
      return;
    case Refusal::kDepth:
      AfxMessageBox(FormatString("CInstCustomParser::BuildGrammar> the rules are nested more than %d deep; the "
                                 "parser has no grammar",
                                 kMaxRuleDepth));
      return;
  }
}

void CInstCustomParser::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) != 0) return;
  const CString text = InString(0, id);
  // The grammar is held for the parse: a capture's trigger may rebuild it.
  const std::shared_ptr<const RuleValue> grammar = m_pGrammar;
  if (grammar == nullptr) {
    m_bSuccess = false;
    Send(id, 1);
    return;
  }
  // Output 2 fires before the parse, the captures during it, then output 1 with the result and
  // output 3 at the end. Without a grammar just output 1 fires.
  Send(id, 2);
  // Stored before output 1 is triggered, so a component that asks there reads the new result.
  // During the parse it still holds the previous one.
  m_bSuccess = ParsesWhole(text.view(), grammar->rule);
  Send(id, 1);
  Send(id, 3);
}

bool CInstCustomParser::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 1 && m_bSuccess; }

}  // namespace kn::data
