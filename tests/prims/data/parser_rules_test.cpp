// Parser rules and the Custom Parser: grammars built from components and
// the texts they accept, the captures and the order of the triggers, and
// the refusal of grammars that lead back to themselves or nest too deep.
#include <string>

#include "platform/msgbox.h"
#include "prims/data/parser_rules.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

using data::CInstCustomParser;
using data::CInstRuleAction;
using data::CInstRuleInt;
using data::CInstRuleReal;

// Grows grammars from a parser component and checks which texts they accept. Rule hangs a new
// component on an output of an existing one, so a grammar runs from the parser's output 0 down to
// its leaves. Parses then reloads the parser, sets the shared text source, triggers the parser and
// asks its output 1 for success, so links must be made before it is called. Recorders placed by
// Tag append to one log, whose string gives the trigger order across outputs.
constexpr short kParser = 243, kSeq = 252, kOr = 246, kOpt = 264, kPlus = 255, kStar = 248,
                kAlpha = 254, kAlnum = 251, kRange = 265, kString = 247, kInt = 245, kReal = 244,
                kAction = 250;

// Records the order of the triggers it receives, each with its tag.
class Recorder : public Probe {
 public:
  using Probe::Probe;
  void L2R_TriggerId(int, int) override { m_pLog->push_back(m_tag); }
  // Not owned. Tag sets it before linking the recorder, because a trigger that arrived earlier
  // would write through null.
  std::string* m_pLog = nullptr;
  char m_tag = '?';
};

class ParserRules : public DataFlowTest {
 protected:
  // Some tests call this again by hand to start a new grammar on a fresh parser and text source.
  // It does not clear m_log.
  void SetUp() override {
    DataFlowTest::SetUp();
    // The cycle and depth tests expect exactly one message, so the log must start empty.
    ClearMessageLog();
    m_parser = Make<CInstCustomParser>(kParser);
    m_text = StringInto(m_parser, 0, "");
  }
  // Links output `out` of `from` to the rule input of `to`; answers `to`.
  CInst* Rule(CInst* from, int out, short type, const char* text = nullptr) {
    CInst* rule = Make(type);
    Link(from, out, rule, 0);
    // Input 0 carries the link from the parent rule, so the literal or the range text goes to
    // input 1.
    if (text) StringInto(rule, 1, text);
    return rule;
  }
  CInst* Root(short type, const char* text = nullptr) { return Rule(m_parser, 0, type, text); }
  void Tag(CInst* c, int out, char tag) {
    auto* r = MakeProbe<Recorder>();
    r->InputAt(0)->SetType(kKindTrigger);
    r->m_pLog = &m_log;
    r->m_tag = tag;
    Link(c, out, r, 0);
  }
  // Builds the grammar again and parses the text.
  bool Parses(const std::string& text) {
    // Rebuilds the grammar from the links as they are now; without it a rule or text linked since
    // the last parse would not count.
    m_parser->Reload();
    // Converts the whole std::string rather than a C string, so that a NUL inside the text reaches
    // the parser.
    m_text->m_string = CString(text);
    Trigger(m_parser, 0);
    return AskBool(m_parser, 1);
  }


 public:
  // The grammars of TextsOfSmallGrammars.
  void BuildRange() { Root(kRange, "az"); }
  // Output 0 of a leaf rule leads to what follows it: one letter, then a star over letters or
  // digits. In "a1b2" the alpha takes "a" and the star takes "1", "b" and "2".
  void BuildName() { Rule(Rule(Root(kAlpha), 0, kStar), 0, kAlnum); }
  void BuildLiteralOrReal() {
    CInst* alt = Root(kOr);
    Rule(alt, 0, kString, "pi");
    Rule(alt, 1, kReal);
  }
  // The optional may match nothing, but the plus needs a letter. So "abc" passes, while "7" fails
  // once the integer has taken the digit.
  void BuildOptionalPlus() {
    CInst* seq = Root(kSeq);
    Rule(Rule(seq, 0, kOpt), 0, kInt);
    Rule(Rule(seq, 1, kPlus), 0, kAlpha);
  }

 protected:
  CInstCustomParser* m_parser = nullptr;
  Probe* m_text = nullptr;
  std::string m_log;
};

TEST_F(ParserRules, AnUnlinkedParserFailsAndSendsOnlySuccess) {
  Tag(m_parser, 1, 's');
  Tag(m_parser, 2, 'b');
  Tag(m_parser, 3, 'a');
  EXPECT_FALSE(Parses("anything"));
  EXPECT_EQ(m_log, "s");
}

// The comma hangs on the sequence's output 1 and the second integer on the comma's output 0. The
// tags are linked in another order than the one expected, so the log shows the parser's order:
// before, captures from left to right, success, after.
TEST_F(ParserRules, IntegersAroundACommaCaptureInOrder) {
  CInst* seq = Root(kSeq);
  CInst* first = Rule(seq, 0, kInt);
  CInst* comma = Rule(seq, 1, kString, ",");
  CInst* second = Rule(comma, 0, kInt);
  Tag(m_parser, 2, 'b');
  Tag(first, 1, '1');
  Tag(second, 1, '2');
  Tag(m_parser, 1, 's');
  Tag(m_parser, 3, 'a');
  EXPECT_TRUE(Parses("12 , 34"));
  EXPECT_EQ(m_log, "b12sa");
  EXPECT_EQ(AskInt(first, 1), 12);
  EXPECT_EQ(AskInt(second, 1), 34);
}

TEST_F(ParserRules, TextsOfSmallGrammars) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Each grammar is built by `build` below the parser.
  const struct {
    const char* name;
    // The builders are public because a test body belongs to a derived class, which may not form
    // &ParserRules::BuildRange from a protected member.
    void (ParserRules::*build)();
    std::vector<Case> cases;
  } grammars[] = {
      {"range az", &ParserRules::BuildRange, {{"q", true}, {"Q", false}, {"qq", false}, {" q ", true}}},
      {"alpha then alnum star", &ParserRules::BuildName,
       {{"a1b2", true}, {"1a", false}, {"a", true}, {"a b", true}, {"", false}}},
      {"literal or real", &ParserRules::BuildLiteralOrReal,
       {{"pi", true}, {"p i", false}, {"-1.5e3", true}, {"1.5 x", false}, {"", false}, {"pi  ", true}}},
      {"optional int then plus alpha", &ParserRules::BuildOptionalPlus,
       {{"7 abc", true}, {"abc", true}, {"7", false}, {"2147483648 a", false}}},
  };
  for (const auto& g : grammars) {
    // Each grammar needs a parser without links, or its root would join the previous grammar's
    // root on output 0.
    SetUp();
    (this->*g.build)();
    for (const Case& c : g.cases) EXPECT_EQ(Parses(c.text), c.expected) << g.name << ": '" << c.text << "'";
  }
}

TEST_F(ParserRules, ARangeNeedsTwoCharactersAndComparesBytesUnsigned) {
  CInst* range = Root(kRange, "a");
  EXPECT_FALSE(Parses("a")) << "one character keeps the empty rule";
  StringInto(range, 1, "z");  // the texts of both links join: "az"
  EXPECT_TRUE(Parses("m"));
  SetUp();
  // As unsigned bytes the range runs from 224 to 255: 0xE9 is 233 and lies inside, 'a' is 97 and
  // lies outside.
  Root(kRange, "\xe0\xff");
  EXPECT_TRUE(Parses("\xe9"));
  EXPECT_FALSE(Parses("a"));
  SetUp();
  Root(kRange, "za");
  EXPECT_FALSE(Parses("m")) << "a backward range holds nothing";
}

// Even the empty text fails, although an optional or a star with a linked rule accepts it.
TEST_F(ParserRules, RepetitionsWithAnUnlinkedOutputFail) {
  for (short type : {kOpt, kPlus, kStar}) {
    SetUp();
    Root(type);
    EXPECT_FALSE(Parses("")) << type;
    EXPECT_FALSE(Parses("x")) << type;
  }
}

TEST_F(ParserRules, RepetitionsOfWhatMatchesNothingEnd) {
  // A star of an optional, and a plus of a star, would match nothing for
  // ever; they end instead.
  CInst* star = Root(kStar);
  CInst* opt = Rule(star, 0, kOpt);
  Rule(opt, 0, kString, "ab");
  // The star goes round once for each "ab", with the blank skipped between them, and ends when the
  // optional matches nothing.
  EXPECT_TRUE(Parses("ab ab"));
  EXPECT_TRUE(Parses(""));
  EXPECT_FALSE(Parses("abx"));

  SetUp();
  CInst* plus = Root(kPlus);
  CInst* inner = Rule(plus, 0, kStar);
  Rule(inner, 0, kAlpha);
  EXPECT_TRUE(Parses("abc"));
  // The inner star's empty match counts as the one match that the plus requires.
  EXPECT_TRUE(Parses(""));
}

TEST_F(ParserRules, PrefixFailsTrailingBlanksDoNot) {
  Root(kString, "abc");
  EXPECT_FALSE(Parses("abcd"));
  EXPECT_TRUE(Parses("  abc \t\r\n"));
  // The explicit length of 4 keeps the NUL in the string; without it the text would be plain "abc"
  // and would parse.
  EXPECT_FALSE(Parses(std::string("abc\0", 4))) << "a NUL is text, not the end";
}

TEST_F(ParserRules, IntegerPassesThroughAFloat) {
  auto* integer = static_cast<CInstRuleInt*>(Root(kInt));
  EXPECT_TRUE(Parses("16777217"));
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it rounds to 16777216.
  EXPECT_EQ(AskInt(integer, 1), 16777216);
  EXPECT_TRUE(Parses("-5"));
  EXPECT_EQ(AskInt(integer, 1), -5);
}

TEST_F(ParserRules, RealCaptures) {
  auto* real = static_cast<CInstRuleReal*>(Root(kReal));
  Tag(real, 1, 'r');
  EXPECT_TRUE(Parses(" 2.5e-1 "));
  // 0.25 is exact in binary, so comparing for equality holds.
  EXPECT_EQ(AskFloat(real, 1), 0.25f);
  EXPECT_EQ(m_log, "r");
}

// Output 1 of the action leads to the rule whose text is captured, output 0 to what follows, and
// output 2 answers the capture. In "abc d" the literal is captured and the alpha takes "d"; in
// "abc" nothing is left for the alpha.
TEST_F(ParserRules, ActionCapturesWhatItsRuleMatched) {
  auto* action = static_cast<CInstRuleAction*>(Root(kAction));
  Rule(action, 1, kString, "abc");
  Rule(action, 0, kAlpha);
  Tag(action, 2, 'c');
  EXPECT_TRUE(Parses("abc d"));
  EXPECT_EQ(AskString(action, 2), "abc");
  EXPECT_EQ(m_log, "c");
  EXPECT_FALSE(Parses("abc"));
  EXPECT_EQ(m_log, "cc") << "a capture runs also when the parse fails later";
}

// On "3.5" the integer takes "3" and sends its capture, then "!" fails at the point and the real
// reads the text again from its start. The capture is not undone, so the integer still answers 3.
TEST_F(ParserRules, CapturesInsideAnAbandonedBranchStillRun) {
  CInst* alt = Root(kOr);
  CInst* seq = Rule(alt, 0, kSeq);
  CInst* integer = Rule(seq, 0, kInt);
  Rule(seq, 1, kString, "!");
  Rule(alt, 1, kReal);
  Tag(integer, 1, 'i');
  EXPECT_TRUE(Parses("3.5"));
  EXPECT_EQ(m_log, "i");
  EXPECT_EQ(AskInt(integer, 1), 3);
}

// Two links to one component are no cycle. The shared rule must match at both places, so "12"
// passes and "1" lacks its second digit.
TEST_F(ParserRules, AComponentReachedTwiceIsBuiltOnce) {
  CInst* seq = Root(kSeq);
  CInst* digitA = Make(kRange);
  StringInto(digitA, 1, "09");
  Link(seq, 0, digitA, 0);
  Link(seq, 1, digitA, 0);
  EXPECT_TRUE(Parses("12"));
  EXPECT_FALSE(Parses("1"));
}

TEST_F(ParserRules, ACycleIsRefusedWithAMessage) {
  CInst* seq = Root(kSeq);
  Rule(seq, 0, kAlpha);
  CInst* back = Rule(seq, 1, kOpt);
  // Closes the loop from the sequence through the optional back to the sequence, whose input 0 now
  // has two links.
  Link(back, 0, seq, 0);
  m_parser->Reload();
  EXPECT_FALSE(m_parser->HasGrammar());
  ASSERT_EQ(MessageLog().size(), 1u);
  EXPECT_NE(MessageLog()[0].text.Find("CInstCustomParser::BuildGrammar>"), -1);
  // Comes after the message count, because Parses reloads and so tries the refused grammar again.
  EXPECT_FALSE(Parses("a"));
}

TEST_F(ParserRules, TooDeepAGrammarIsRefused) {
  CInst* last = Root(kOpt);
  // With the root this makes a chain of kMaxRuleDepth + 6 optionals without a cycle, so depth
  // alone causes the refusal.
  for (int i = 0; i < data::kMaxRuleDepth + 5; ++i) last = Rule(last, 0, kOpt);
  m_parser->Reload();
  EXPECT_FALSE(m_parser->HasGrammar());
  EXPECT_EQ(MessageLog().size(), 1u);
}

TEST_F(ParserRules, TheGrammarOutlivesItsComponents) {
  CInst* seq = Root(kSeq);
  CInst* word = Rule(seq, 0, kString, "go");
  auto* integer = static_cast<CInstRuleInt*>(Rule(seq, 1, kInt));
  // The grammar must be built while its components still exist.
  m_parser->Reload();
  m_root->m_pContents->RemoveChild(word);
  delete word;
  m_root->m_pContents->RemoveChild(integer);
  delete integer;
  // Sets the text and triggers directly, because Parses would reload and build from the links that
  // remain.
  m_text->m_string = "go 5";
  Trigger(m_parser, 0);
  EXPECT_TRUE(AskBool(m_parser, 1)) << "the parser keeps the grammar it built";
}

TEST_F(ParserRules, TriggersOnConnectOnlyForRangeAndOptional) {
  for (short type : {kParser, kSeq, kOr, kOpt, kPlus, kStar, kAlpha, kAlnum, kRange, kString, kInt, kReal, kAction}) {
    CInst* c = Make(type);
    EXPECT_EQ(c->TriggerOnConnect(0), type == kRange || type == kOpt) << type;
  }
}

}  // namespace
}  // namespace kn::test
