#include "asm/stage_assembler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Spirit's match<T> holds its value in boost::optional, which GCC's
// uninitialised-use analysis misreads once the parsers are inlined.
#pragma GCC diagnostic push
#ifndef __clang__  // a warning of GCC's only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/spirit/include/classic_core.hpp>

#include "asm/skip_grammar.h"
#pragma GCC diagnostic pop

#include "asm/compilers.h"
#include "asm/stage_assembler_forms.h"
#include "platform/mutex.h"

namespace sc = boost::spirit::classic;

namespace {

using Iter = const char*;
// The skipper policy, with a fast exit: nothing is skipped unless the next
// character is white space (all of it lies at or below the blank) or may
// begin a comment. Skipping runs before every character a phrase-level
// parser reads, so this check carries most of the parse.
class SkipPolicy : public sc::skip_parser_iteration_policy<skip_grammar> {
 public:
  explicit SkipPolicy(skip_grammar const& skipper) : sc::skip_parser_iteration_policy<skip_grammar>(skipper) {}

  template <typename ScannerT>
  void skip(ScannerT const& scan) const {
    if (scan.first != scan.last && static_cast<unsigned char>(*scan.first) > ' ' && *scan.first != '/') return;
    SkipAll(scan);
  }

 private:
  template <typename ScannerT>
  BOOST_NOINLINE void SkipAll(ScannerT const& scan) const {
    sc::skip_parser_iteration_policy<skip_grammar>::skip(scan);
  }
};
using Scanner = sc::scanner<Iter, sc::scanner_policies<SkipPolicy>>;
using Rule = sc::rule<Scanner>;

// ASCII letters, and letters and digits, whatever the process's locale:
// the statements are indexed by ASCII first characters too.
constexpr bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
struct letter_parser : sc::char_parser<letter_parser> {
  template <typename CharT>
  bool test(CharT c) const {
    return IsAsciiLetter(static_cast<unsigned char>(c));
  }
};
struct letter_or_digit_parser : sc::char_parser<letter_or_digit_parser> {
  template <typename CharT>
  bool test(CharT c) const {
    return IsAsciiLetter(static_cast<unsigned char>(c)) || IsAsciiDigit(static_cast<unsigned char>(c));
  }
};
const letter_parser letter_p = letter_parser();
const letter_or_digit_parser letter_or_digit_p = letter_or_digit_parser();

using namespace kn::stage_asm;

constexpr int TailSize(Tail tail) {
  switch (tail) {
    case Tail::None: return 0;
    case Tail::RegRM: case Tail::PlusD: case Tail::PlusS: case Tail::Imm8: case Tail::PlusDigit: return 1;
    case Tail::RegRMDigit: case Tail::RegRMImm8: case Tail::PlusDImm8: return 2;
    case Tail::Elem: case Tail::Idx: case Tail::Imm32: case Tail::Rel32: return 4;
    case Tail::MemD: case Tail::MemS: return 5;
    case Tail::MemDDigit: case Tail::IdxD: case Tail::IdxS: return 6;
  }
  return 0;
}

constexpr int FormLength(Form form) {
  const FormEncoding& encoding = kForms[static_cast<int>(form)];
  return encoding.count + TailSize(encoding.tail);
}

// ---------------------------------------------------------------------------
// The working state of a pass, shared by the grammar's actions.

enum class Decl { FloatArray, Float, Int, Input, Output };

struct Failure {
  kn::StageAsmStatus status;
};

[[noreturn]] void Fail(kn::StageAsmStatus status) { throw Failure{status}; }

// The operands of a statement, as the grammar's actions leave them for the
// pass's handlers.
struct StageOperands {
  std::string_view name;       // the last variable name
  std::string_view labelRef;   // the last label name read in a jump
  std::string_view tableName;  // empty unless the last immediate was a table name
  int xmmD = 0;
  int xmmS = 0;
  std::int32_t integer = 0;
  std::uint32_t hex = 0;
  bool hexPending = false;
  float real = 0.0f;
  int index = 0;
  int digit = 0;
  int ioKind = 0;
  // The array initialiser, reset by every array declaration.
  int initMode = CVarFloatArray::initZero;
  float initValue = 0.0f;
  float initMin = 0.0f;
  float initMax = 1.0f;
};

class StagePass : public StageOperands {
 public:
  virtual ~StagePass() = default;

  virtual void Instruction(Form form) = 0;
  virtual void Label(Iter /*first*/, Iter /*last*/) {}
  // Checks what only the whole text can tell.
  virtual void EndOfText() {}

  void Declaration(Decl decl) {
    if (decl == Decl::FloatArray && (integer < 1 || integer > kMaxFloatArrayCount)) {
      Fail(kn::StageAsmStatus::BadArraySize);
    }
    OnDeclaration(decl);
  }
  void Stage(int stage) {
    if (stage < CCode::stageInit || stage > CCode::stage3) Fail(kn::StageAsmStatus::BadStage);
    OnStage(stage);
  }

  Iter statementStart = nullptr;

 protected:
  virtual void OnDeclaration(Decl) {}
  virtual void OnStage(int stage) = 0;
};

// The pass the grammar's actions serve; set for the length of one parse
// under the grammar lock.
StagePass* g_pass = nullptr;

// ---------------------------------------------------------------------------
// The grammar, built once.

// What the first operand of a form begins with.
enum class First : std::uint8_t {
  Reg,      // a general register
  Xmm,      // an SSE register
  Bracket,  // "[" reg "]"
  Name,     // a name, name[i] or name[eax]
  Int,      // an integer
  St,       // "st" "(" i ")"
  End,      // no operand: ";"
  Any,      // a declaration, label or stage statement
};

class StageGrammar {
 public:
  StageGrammar();

  // Parses [first, last) statement by statement into the current pass.
  void Parse(Iter first, Iter last) const;

 private:
  template <typename P>
  void AddForm(Form form, const char* mnemonic, First first, P const& operands, First second = First::Any);
  void AddForm(Form form, const char* mnemonic) { AddForm(form, mnemonic, First::End, sc::eps_p); }
  template <typename P>
  void AddStatement(const char* firstChars, const char* keyword, P const& parser);
  void DefineOperands();
  void DefineInstructions();
  void DefineDeclarations();

  // The statement forms that begin with one keyword (empty for a label),
  // consecutive in the order of trial, each with what its first operand
  // begins with and, after a register first operand, what its second one
  // begins with (Any when that is not told). Forms whose keyword the text
  // does not begin with, or whose first or second operand cannot begin with
  // the character there, would fail, so they are not tried.
  struct Candidate {
    const Rule* rule;
    First first;
    First second;
  };
  struct Run {
    std::string_view keyword;
    std::vector<Candidate> forms;
  };
  void AddCandidate(char firstChar, std::string_view keyword, const Rule* rule, First first,
                    First second = First::Any);

  // Indexes the runs by the first two characters of the text.
  void IndexRuns();

  skip_grammar skipper_;
  std::deque<Rule> rules_;  // stable addresses: rules refer to each other
  // The statements that may begin with each character, in the order of trial.
  std::vector<Run> byFirstChar_[256];
  // For a first character that begins any statement, the runs whose keyword
  // is also compatible with each second character (0 for the end of the
  // text), in the order of trial.
  std::vector<std::vector<const Run*>> byFirstTwo_[256];

  Rule name_, labelRef_, xmmD_, xmmS_, element_, indexed_, imm_, table_, hexImm_, integer_, digit_, real_;
  Rule indEax_, indEbx_;
};

template <typename P>
void StageGrammar::AddForm(Form form, const char* mnemonic, First first, P const& operands, First second) {
  Rule& rule = rules_.emplace_back();
  rule = (sc::str_p(mnemonic) >> operands >> sc::ch_p(';'))[([form](Iter, Iter) { g_pass->Instruction(form); })];
  AddCandidate(mnemonic[0], mnemonic, &rule, first, second);
}

template <typename P>
void StageGrammar::AddStatement(const char* firstChars, const char* keyword, P const& parser) {
  Rule& rule = rules_.emplace_back();
  rule = parser;
  for (const char* c = firstChars; *c; ++c) {
    AddCandidate(*c, keyword, &rule, First::Any);
  }
}

StageGrammar::StageGrammar() {
  DefineOperands();
  DefineInstructions();
  DefineDeclarations();
  // A label: letters and digits (possibly none), then ":".
  AddStatement("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:", "",
               (*letter_or_digit_p >> ':')[([](Iter first, Iter last) { g_pass->Label(first, last); })]);
  AddStatement("s", "stage",
               (sc::str_p("stage") >> integer_ >> ';')[([](Iter, Iter) { g_pass->Stage(g_pass->integer); })]);
  IndexRuns();
}

void StageGrammar::IndexRuns() {
  for (int first = 0; first < 256; ++first) {
    if (byFirstChar_[first].empty()) continue;
    byFirstTwo_[first].resize(256);
    for (int second = 0; second < 256; ++second) {
      for (const Run& run : byFirstChar_[first]) {
        if (run.keyword.size() < 2 || static_cast<unsigned char>(run.keyword[1]) == second) {
          byFirstTwo_[first][second].push_back(&run);
        }
      }
    }
  }
}

void StageGrammar::DefineOperands() {
  name_ = (letter_p >> *letter_or_digit_p)[([](Iter f, Iter l) { g_pass->name = {f, static_cast<size_t>(l - f)}; })];
  labelRef_ =
      (letter_p >> *letter_or_digit_p)[([](Iter f, Iter l) { g_pass->labelRef = {f, static_cast<size_t>(l - f)}; })];
  xmmD_ = sc::str_p("xmm") >> sc::range_p('0', '7')[([](char c) { g_pass->xmmD = c - '0'; })];
  xmmS_ = sc::str_p("xmm") >> sc::range_p('0', '7')[([](char c) { g_pass->xmmS = c - '0'; })];
  element_ = name_ >> '[' >> sc::range_p('0', '7')[([](char c) { g_pass->index = c - '0'; })] >> ']';
  indexed_ = name_ >> '[' >> sc::str_p("eax") >> ']';
  integer_ = sc::int_p[([](int v) {
    g_pass->integer = v;
    g_pass->hexPending = false;
    g_pass->tableName = {};
  })];
  table_ = (sc::str_p("sine") | sc::str_p("sawtooth") | sc::str_p("triangle"))[([](Iter f, Iter l) {
    g_pass->tableName = {f, static_cast<size_t>(l - f)};
    g_pass->integer = static_cast<std::int32_t>(kn::WaveTableKindAddress(kn::WaveTableKind(g_pass->tableName)));
  })];
  imm_ = integer_ | table_;
  hexImm_ = sc::str_p("0x") >> sc::hex_p[([](unsigned v) {
              g_pass->hex = v;
              g_pass->hexPending = true;
              g_pass->tableName = {};
            })];
  digit_ = sc::range_p('0', '7')[([](char c) { g_pass->digit = c - '0'; })];
  real_ = sc::real_p[([](double v) { g_pass->real = static_cast<float>(v); })];
  indEax_ = sc::ch_p('[') >> sc::str_p("eax") >> ']';
  indEbx_ = sc::ch_p('[') >> sc::str_p("ebx") >> ']';
}

void StageGrammar::DefineInstructions() {
  using sc::str_p;
  const auto eax = str_p("eax"), ebx = str_p("ebx"), ecx = str_p("ecx"), edx = str_p("edx"), ebp = str_p("ebp");
  const auto xx = xmmD_ >> ',' >> xmmS_;
  const auto xn = xmmD_ >> ',' >> name_;

  // 1
  AddForm(Form::AddpsXX, "addps", First::Xmm, xx, First::Xmm);
  AddForm(Form::AddpsXN, "addps", First::Xmm, xn, First::Name);
  AddForm(Form::AddpdXN, "addpd", First::Xmm, xn, First::Name);
  AddForm(Form::AddEaxEbx, "add", First::Reg, eax >> ',' >> ebx, First::Reg);
  AddForm(Form::AddEaxImm, "add", First::Reg, eax >> ',' >> imm_);
  AddForm(Form::AddEbxImm, "add", First::Reg, ebx >> ',' >> imm_);
  AddForm(Form::AddEaxElem, "add", First::Reg, eax >> ',' >> element_, First::Name);
  // 2
  AddForm(Form::AndnpsXX, "andnps", First::Xmm, xx, First::Xmm);
  AddForm(Form::AndpsXX, "andps", First::Xmm, xx, First::Xmm);
  AddForm(Form::AndpsXN, "andps", First::Xmm, xn, First::Name);
  AddForm(Form::AndEaxImm, "and", First::Reg, eax >> ',' >> (hexImm_ | imm_));
  AddForm(Form::AndEcxImm, "and", First::Reg, ecx >> ',' >> (hexImm_ | imm_));
  AddForm(Form::AndEbxImm, "and", First::Reg, ebx >> ',' >> (hexImm_ | imm_));
  // 3
  AddForm(Form::CallEax, "call", First::Reg, eax);
  // 4
  AddForm(Form::CmpEaxInt, "cmp", First::Reg, eax >> ',' >> integer_, First::Int);
  AddForm(Form::CmpEaxEbx, "cmp", First::Reg, eax >> ',' >> ebx, First::Reg);
  AddForm(Form::CmpEbxEax, "cmp", First::Reg, ebx >> ',' >> eax, First::Reg);
  AddForm(Form::CmppsXX, "cmpps", First::Xmm, xx >> ',' >> digit_, First::Xmm);
  AddForm(Form::CmppsXN, "cmpps", First::Xmm, xn >> ',' >> digit_, First::Name);
  // 5
  AddForm(Form::Cvtps2dqXX, "cvtps2dq", First::Xmm, xx, First::Xmm);
  AddForm(Form::Cvtdq2psXX, "cvtdq2ps", First::Xmm, xx, First::Xmm);
  AddForm(Form::Cvtps2dqXN, "cvtps2dq", First::Xmm, xn, First::Name);
  AddForm(Form::Cvtdq2psXN, "cvtdq2ps", First::Xmm, xn, First::Name);
  AddForm(Form::Cvtps2pdXX, "cvtps2pd", First::Xmm, xx, First::Xmm);
  AddForm(Form::Cvtpd2psXX, "cvtpd2ps", First::Xmm, xx, First::Xmm);
  AddForm(Form::Cvtpd2dqXX, "cvtpd2dq", First::Xmm, xx, First::Xmm);
  AddForm(Form::Cvtdq2pdXX, "cvtdq2pd", First::Xmm, xx, First::Xmm);
  // 6
  AddForm(Form::DivpsXX, "divps", First::Xmm, xx, First::Xmm);
  AddForm(Form::DivpsXN, "divps", First::Xmm, xn, First::Name);
  // 7: x87
  const auto st = str_p("st") >> '(' >> digit_ >> ')';
  AddForm(Form::FildElem, "fild", First::Name, element_);
  AddForm(Form::FistpElem, "fistp", First::Name, element_);
  AddForm(Form::FistElem, "fist", First::Name, element_);
  AddForm(Form::FildIndEax, "fild", First::Bracket, indEax_);
  AddForm(Form::Fld1, "fld1");
  AddForm(Form::FldSt, "fld", First::St, st);
  AddForm(Form::Fldlg2, "fldlg2");
  AddForm(Form::FldElem, "fld", First::Name, element_);
  AddForm(Form::DfldElem, "dfld", First::Name, element_);
  AddForm(Form::FldIndEax, "fld", First::Bracket, indEax_);
  AddForm(Form::FldIdx, "fld", First::Name, indexed_);
  AddForm(Form::FstpSt, "fstp", First::St, st);
  AddForm(Form::Fscale, "fscale");
  AddForm(Form::FstpIndEax, "fstp", First::Bracket, indEax_);
  AddForm(Form::Fsin, "fsin");
  AddForm(Form::Fsincos, "fsincos");
  AddForm(Form::Fsub, "fsub");
  AddForm(Form::FstpIdx, "fstp", First::Name, indexed_);
  AddForm(Form::FstpElem, "fstp", First::Name, element_);
  AddForm(Form::DfstpElem, "dfstp", First::Name, element_);
  AddForm(Form::FstElem, "fst", First::Name, element_);
  AddForm(Form::F2xm1, "f2xm1");
  AddForm(Form::Fyl2x, "fyl2x");
  AddForm(Form::Frndint, "frndint");
  AddForm(Form::Fprem, "fprem");
  AddForm(Form::Fcos, "fcos");
  AddForm(Form::Fptan, "fptan");
  AddForm(Form::Fxch, "fxch");
  AddForm(Form::Fmul, "fmul");
  AddForm(Form::Fadd, "fadd");
  // 8
  AddForm(Form::IncIndEax, "inc", First::Bracket, indEax_);
  // 9
  AddForm(Form::JnzLabel, "jnz", First::Name, labelRef_);
  AddForm(Form::JzLabel, "jz", First::Name, labelRef_);
  AddForm(Form::JgLabel, "jg", First::Name, labelRef_);
  AddForm(Form::JngLabel, "jng", First::Name, labelRef_);
  AddForm(Form::JlLabel, "jl", First::Name, labelRef_);
  AddForm(Form::JnlLabel, "jnl", First::Name, labelRef_);
  AddForm(Form::JnzInt, "jnz", First::Int, integer_);
  // 10
  AddForm(Form::MaxpsXX, "maxps", First::Xmm, xx, First::Xmm);
  AddForm(Form::MaxpsXN, "maxps", First::Xmm, xn, First::Name);
  AddForm(Form::MinpsXX, "minps", First::Xmm, xx, First::Xmm);
  AddForm(Form::MinpsXN, "minps", First::Xmm, xn, First::Name);
  // 11
  AddForm(Form::MovdEaxX, "movd", First::Reg, eax >> ',' >> xmmD_, First::Xmm);
  AddForm(Form::MovIndEaxEbp, "mov", First::Bracket, indEax_ >> ',' >> ebp);
  AddForm(Form::MovIndEaxEbx, "mov", First::Bracket, indEax_ >> ',' >> ebx);
  AddForm(Form::MovIndEbxEax, "mov", First::Bracket, indEbx_ >> ',' >> eax);
  AddForm(Form::MovIndEbxEdx, "mov", First::Bracket, indEbx_ >> ',' >> edx);
  AddForm(Form::MovEaxEbpInt, "mov", First::Reg, eax >> ',' >> '[' >> ebp >> '+' >> integer_ >> ']', First::Bracket);
  AddForm(Form::MovEaxEcx, "mov", First::Reg, eax >> ',' >> ecx, First::Reg);
  AddForm(Form::MovEbxEax, "mov", First::Reg, ebx >> ',' >> eax, First::Reg);
  AddForm(Form::MovEcxEax, "mov", First::Reg, ecx >> ',' >> eax, First::Reg);
  AddForm(Form::MovEaxElem, "mov", First::Reg, eax >> ',' >> element_, First::Name);
  AddForm(Form::MovEbxElem, "mov", First::Reg, ebx >> ',' >> element_, First::Name);
  AddForm(Form::MovEcxElem, "mov", First::Reg, ecx >> ',' >> element_, First::Name);
  AddForm(Form::MovElemEax, "mov", First::Name, element_ >> ',' >> eax);
  AddForm(Form::MovEaxImm, "mov", First::Reg, eax >> ',' >> imm_);
  AddForm(Form::MovEbxImm, "mov", First::Reg, ebx >> ',' >> imm_);
  AddForm(Form::MovEaxIndEax, "mov", First::Reg, eax >> ',' >> indEax_, First::Bracket);
  AddForm(Form::MovEbxIndEax, "mov", First::Reg, ebx >> ',' >> indEax_, First::Bracket);
  AddForm(Form::MovEcxIndEax, "mov", First::Reg, ecx >> ',' >> indEax_, First::Bracket);
  AddForm(Form::MovIndEaxImm, "mov", First::Bracket, indEax_ >> ',' >> imm_);
  // Single bytes, so a byte access never reaches past a buffer's end.
  AddForm(Form::MovzxEaxByteIndEax, "movzx", First::Reg, eax >> ',' >> str_p("byte") >> indEax_, First::Name);
  AddForm(Form::MovByteIndEaxBl, "mov", First::Name, str_p("byte") >> indEax_ >> ',' >> str_p("bl"));
  // 12
  AddForm(Form::MinpsXIndEax, "minps", First::Xmm, xmmD_ >> ',' >> indEax_, First::Bracket);
  AddForm(Form::MinpsXIndEbx, "minps", First::Xmm, xmmD_ >> ',' >> indEbx_, First::Bracket);
  AddForm(Form::MovapsIndEaxX, "movaps", First::Bracket, indEax_ >> ',' >> xmmS_);
  AddForm(Form::MovapsIndEbxX, "movaps", First::Bracket, indEbx_ >> ',' >> xmmS_);
  AddForm(Form::MovapsXIndEax, "movaps", First::Xmm, xmmD_ >> ',' >> indEax_, First::Bracket);
  AddForm(Form::MovapsXIndEbx, "movaps", First::Xmm, xmmD_ >> ',' >> indEbx_, First::Bracket);
  AddForm(Form::MovapsIdxX, "movaps", First::Name, indexed_ >> ',' >> xmmS_);
  AddForm(Form::MovapsXIdx, "movaps", First::Xmm, xmmD_ >> ',' >> indexed_, First::Name);
  AddForm(Form::MovapsXX, "movaps", First::Xmm, xx, First::Xmm);
  AddForm(Form::MovapsNX, "movaps", First::Name, name_ >> ',' >> xmmS_);
  AddForm(Form::MovapsXN, "movaps", First::Xmm, xn, First::Name);
  // 13
  AddForm(Form::PadddXN, "paddd", First::Xmm, xn, First::Name);
  AddForm(Form::PandXN, "pand", First::Xmm, xn, First::Name);
  AddForm(Form::PcmpgtdXX, "pcmpgtd", First::Xmm, xx, First::Xmm);
  AddForm(Form::PslldXInt, "pslld", First::Xmm, xmmD_ >> ',' >> integer_, First::Int);
  // 14
  AddForm(Form::MulpsXX, "mulps", First::Xmm, xx, First::Xmm);
  AddForm(Form::MulpsXN, "mulps", First::Xmm, xn, First::Name);
  // 15
  AddForm(Form::OrEbxEcx, "or", First::Reg, ebx >> ',' >> ecx, First::Reg);
  AddForm(Form::OrpsXX, "orps", First::Xmm, xx, First::Xmm);
  AddForm(Form::OrpsXN, "orps", First::Xmm, xn, First::Name);
  // 16
  AddForm(Form::PushEax, "push", First::Reg, eax);
  AddForm(Form::PushEcx, "push", First::Reg, ecx);
  AddForm(Form::PushEbx, "push", First::Reg, ebx);
  AddForm(Form::PushEbp, "push", First::Reg, ebp);
  AddForm(Form::PopEax, "pop", First::Reg, eax);
  AddForm(Form::PopEcx, "pop", First::Reg, ecx);
  AddForm(Form::PopEbx, "pop", First::Reg, ebx);
  AddForm(Form::PopEbp, "pop", First::Reg, ebp);
  AddForm(Form::RcppsXX, "rcpps", First::Xmm, xx, First::Xmm);
  AddForm(Form::Rdtsc, "rdtsc");
  AddForm(Form::ShlEaxInt, "shl", First::Reg, eax >> ',' >> integer_, First::Int);
  AddForm(Form::ShrEaxInt, "shr", First::Reg, eax >> ',' >> integer_, First::Int);
  // 17
  AddForm(Form::SubpsXX, "subps", First::Xmm, xx, First::Xmm);
  AddForm(Form::SubEaxImm, "sub", First::Reg, eax >> ',' >> imm_);
  AddForm(Form::SubpsXN, "subps", First::Xmm, xn, First::Name);
  AddForm(Form::SubpdXN, "subpd", First::Xmm, xn, First::Name);
  AddForm(Form::SqrtpsXX, "sqrtps", First::Xmm, xx, First::Xmm);
  AddForm(Form::ShufpsXXInt, "shufps", First::Xmm, xx >> ',' >> integer_, First::Xmm);
}

void StageGrammar::DefineDeclarations() {
  using sc::ch_p;
  using sc::str_p;
  auto declare = [](Decl decl) { return [decl](Iter, Iter) { g_pass->Declaration(decl); }; };

  const auto resetInit = [](char) {
    g_pass->initMode = CVarFloatArray::initZero;
    g_pass->initValue = 0.0f;
    g_pass->initMin = 0.0f;
    g_pass->initMax = 1.0f;
  };
  const auto randomInit = str_p("rand") >> '(' >>
                          sc::real_p[([](double v) { g_pass->initMin = static_cast<float>(v); })] >> ',' >>
                          sc::real_p[([](double v) { g_pass->initMax = static_cast<float>(v); })] >> ')';
  const auto valueInit = sc::real_p[([](double v) {
    g_pass->initValue = static_cast<float>(v);
    g_pass->initMode = CVarFloatArray::initValue;
  })];
  AddStatement("f", "float", (str_p("float") >> name_ >> '[' >> integer_ >> ch_p(']')[resetInit] >>
                     !(ch_p('=') >> (randomInit[([](Iter, Iter) { g_pass->initMode = CVarFloatArray::initRandom; })] |
                                     valueInit)) >>
                     ';')[declare(Decl::FloatArray)]);
  AddStatement("f", "float", (str_p("float") >> name_ >> '=' >> real_ >> ';')[declare(Decl::Float)]);
  AddStatement("i", "int", (str_p("int") >> name_ >> '=' >> imm_ >> ';')[declare(Decl::Int)]);

  struct Keyword {
    const char* text;
    int kind;
  };
  static constexpr Keyword kInputs[] = {{"polyin", 5},  {"monoin", 6},   {"polyboolin", 25},
                                        {"memin", 35},  {"streamin", 39}, {"streamboolin", 44}};
  static constexpr Keyword kOutputs[] = {
      {"polyout", 5}, {"monoout", 6}, {"polyboolout", 25}, {"streamout", 39}, {"streamboolout", 44}};
  auto addConnectors = [&](const auto& keywords, Decl decl) {
    for (const Keyword& k : keywords) {
      const char first[2] = {k.text[0], 0};
      const int kind = k.kind;
      const auto keyword = str_p(k.text)[([kind](Iter, Iter) { g_pass->ioKind = kind; })];
      AddStatement(first, k.text, (keyword >> name_ >> ';')[declare(decl)]);
    }
  };
  addConnectors(kInputs, Decl::Input);
  addConnectors(kOutputs, Decl::Output);
}

void StageGrammar::AddCandidate(char firstChar, std::string_view keyword, const Rule* rule, First first,
                                First second) {
  std::vector<Run>& runs = byFirstChar_[static_cast<unsigned char>(firstChar)];
  if (runs.empty() || runs.back().keyword != keyword) runs.push_back({keyword, {}});
  runs.back().forms.push_back({rule, first, second});
}

// A plain loop: the keywords are a few characters long, too short for a
// library comparison to pay off.
bool StartsWith(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (text[i] != keyword[i]) return false;
  }
  return true;
}

// Whether `next`, the character where an operand of a form begins (after
// what the skipper passes; -1 at the end of the text), can begin it. One
// that the skipper may skip leaves the question to the parse.
constexpr bool MayBegin(int next, First first) {
  if (first == First::Any || next < 0) return true;
  const auto c = static_cast<unsigned char>(next);
  if (c <= ' ' || c == '/') return true;
  switch (first) {
    case First::Reg: return c == 'e';
    case First::Xmm: return c == 'x';
    case First::Bracket: return c == '[';
    case First::Name: return IsAsciiLetter(c);
    case First::Int: return IsAsciiDigit(c) || c == '+' || c == '-';
    case First::St: return c == 's';
    case First::End: return c == ';';
    case First::Any: break;
  }
  return true;
}

// MayBegin as a table, by the kind of operand and the character plus one:
// it is asked for most candidate forms of every statement.
struct BeginTable {
  bool may[static_cast<int>(First::Any) + 1][257];
};
constexpr BeginTable MakeBeginTable() {
  BeginTable table{};
  for (int kind = 0; kind <= static_cast<int>(First::Any); ++kind) {
    for (int next = -1; next < 256; ++next) table.may[kind][next + 1] = MayBegin(next, static_cast<First>(kind));
  }
  return table;
}
constexpr BeginTable kBeginTable = MakeBeginTable();
inline bool MayFollow(int next, First first) { return kBeginTable.may[static_cast<int>(first)][next + 1]; }

// The character where the operand after a register first operand at `at`
// begins: past "xmm" and a digit (an SSE register, with the skipper between
// them as the grammar has it) or "e" and two characters (a general
// register), the
// skipper, ",", the skipper. -1 at the end of the text; -2 when the first
// operand or the comma is not there, which leaves the question to the parse.
int SecondOperandChar(Iter at, Iter last, First first) {
  Iter p = at;
  if (first == First::Xmm) {
    if (last - p < 3 || p[0] != 'x' || p[1] != 'm' || p[2] != 'm') return -2;
    p = kn::SkipAll(p + 3, last);
    if (p == last || *p < '0' || *p > '7') return -2;
    ++p;
  } else if (first == First::Reg) {
    if (last - p < 3 || p[0] != 'e') return -2;
    p += 3;
  } else {
    return -2;
  }
  p = kn::SkipAll(p, last);
  if (p == last || *p != ',') return -2;
  p = kn::SkipAll(p + 1, last);
  return p == last ? -1 : static_cast<unsigned char>(*p);
}

void StageGrammar::Parse(Iter first, Iter last) const {
  Scanner scan(first, last, sc::scanner_policies<SkipPolicy>(SkipPolicy(skipper_)));
  while (!scan.at_end()) {  // at_end() skips white space and comments
    const Iter start = scan.first;
    g_pass->statementStart = start;
    bool matched = false;
    const std::string_view rest(start, static_cast<size_t>(last - start));
    const auto& bySecond = byFirstTwo_[static_cast<unsigned char>(rest[0])];
    if (bySecond.empty()) Fail(kn::StageAsmStatus::NoStatement);
    for (const Run* runPointer : bySecond[rest.size() > 1 ? static_cast<unsigned char>(rest[1]) : 0]) {
      const Run& run = *runPointer;
      if (!StartsWith(rest, run.keyword)) continue;
      // Where the first operand begins, after the skipper.
      const Iter operand = kn::SkipAll(start + run.keyword.size(), last);
      const int next = operand != last ? static_cast<unsigned char>(*operand) : -1;
      int second = -3;  // not yet looked at
      for (const Candidate& candidate : run.forms) {
        if (!MayFollow(next, candidate.first)) continue;
        if (candidate.second != First::Any) {
          if (second == -3) second = SecondOperandChar(operand, last, candidate.first);
          if (second != -2 && !MayFollow(second, candidate.second)) continue;
        }
        if (candidate.rule->parse(scan)) {
          matched = true;
          break;
        }
        scan.first = start;
      }
      if (matched) break;
    }
    if (!matched) Fail(kn::StageAsmStatus::NoStatement);
  }
}

const StageGrammar& Grammar() {
  static const StageGrammar grammar;
  return grammar;
}

// Runs `work` (a pass over the text) and turns a failure into a report
// naming the line of the pass's offending statement.
template <typename WorkT>
kn::StageAsmReport Reported(const StagePass& pass, const CString& text, WorkT work) {
  kn::StageAsmReport report;
  try {
    work();
  } catch (const Failure& failure) {
    const Iter begin = text.GetString();
    const Iter end = begin + text.GetLength();
    report.status = failure.status;
    const Iter at = pass.statementStart ? pass.statementStart : begin;
    report.line = 1 + static_cast<int>(std::count(begin, at, '\n'));
    Iter lineBegin = at;
    while (lineBegin > begin && lineBegin[-1] != '\n') --lineBegin;
    Iter lineEnd = at;
    while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
    if (lineEnd > lineBegin && lineEnd[-1] == '\r') --lineEnd;
    report.lineText = CString(lineBegin, static_cast<int>(lineEnd - lineBegin));
  }
  return report;
}

// Runs one pass over the text under the grammar lock.
kn::StageAsmReport RunPass(StagePass& pass, const CString& text) {
  CSingleLock lock(&kn::GrammarMutex(), true);
  StagePass* outer = g_pass;
  g_pass = &pass;
  const kn::StageAsmReport report = Reported(pass, text, [&] {
    // The whole text: a zero byte inside it is no statement, not its end.
    Grammar().Parse(text.GetString(), text.GetString() + text.GetLength());
    pass.EndOfText();
  });
  g_pass = outer;
  return report;
}

// ---------------------------------------------------------------------------
// The recording pass: what the actions handed to the pass, in text order, so
// that the size and emit passes of a whole compile take it from one parse.

class RecordingPass : public StagePass {
 public:
  RecordingPass(std::size_t textLength, kn::StageCodeLimit limit) : limit_(limit) {
    events_.reserve(textLength / 12 + 16);
  }

  void Instruction(Form form) override {
    // The size pass's count, kept as the parse goes, so a text too large
    // for its section stops here rather than after every pass.
    const std::int64_t length = FormLength(form);
    if (stage_ == CCode::stageInit) {
      init_ += length;
      if (init_ > limit_.init) Fail(kn::StageAsmStatus::TooLarge);
    } else {
      perFrame_ += length;
      if (perFrame_ > limit_.perFrame) Fail(kn::StageAsmStatus::TooLarge);
    }
    Record(Event::Instruction, static_cast<int>(form));
  }
  void Label(Iter first, Iter last) override {
    Record(Event::Label, 0);
    events_.back().labelFirst = first;
    events_.back().labelLast = last;
  }

  // Hands every event to `pass` as the parse handed it over.
  void Replay(StagePass& pass) const {
    for (const Event& event : events_) {
      static_cast<StageOperands&>(pass) = event.operands;
      pass.statementStart = event.statementStart;
      switch (event.kind) {
        case Event::Instruction: pass.Instruction(static_cast<Form>(event.value)); break;
        case Event::Label: pass.Label(event.labelFirst, event.labelLast); break;
        case Event::Declaration: pass.Declaration(static_cast<Decl>(event.value)); break;
        case Event::Stage: pass.Stage(event.value); break;
      }
    }
    pass.EndOfText();
  }

 protected:
  void OnDeclaration(Decl decl) override { Record(Event::Declaration, static_cast<int>(decl)); }
  void OnStage(int stage) override {
    stage_ = stage;
    Record(Event::Stage, stage);
  }

 private:
  kn::StageCodeLimit limit_;
  int stage_ = CCode::stage1;
  std::int64_t init_ = 0;
  std::int64_t perFrame_ = 0;
  struct Event {
    enum Kind : std::uint8_t { Instruction, Label, Declaration, Stage } kind;
    int value;  // the form, the declaration or the stage
    Iter statementStart;
    StageOperands operands;
    Iter labelFirst = nullptr;
    Iter labelLast = nullptr;
  };
  void Record(Event::Kind kind, int value) { events_.push_back({kind, value, statementStart, *this}); }

  std::vector<Event> events_;
};

void PutWord(BYTE* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

// A label's name: its statement's text without the white space at both ends,
// up to the ":".
CString LabelName(Iter first, Iter last) {
  CString text(first, static_cast<int>(last - first));
  text.Trim();
  return text.Left(text.Find(':'));
}

// ---------------------------------------------------------------------------
// The size pass.

class SizePass : public StagePass {
 public:
  SizePass(int* counts[4], CStringArray& names, CDWordArray& offsets)
      : counts_(counts), names_(names), offsets_(offsets), running_(*counts[CCode::stage1]) {
    for (int s = 0; s < CCode::kStageCount; ++s) stored_[s] = 0;
  }

  void Instruction(Form form) override { running_ += FormLength(form); }

  void Label(Iter first, Iter last) override {
    names_.Add(LabelName(first, last));
    offsets_.Add(static_cast<DWORD>(running_));
  }

  void Finish() {
    stored_[stage_] = running_;
    for (int s = 0; s < CCode::kStageCount; ++s) *counts_[s] = stored_[s];
  }

 protected:
  void OnStage(int stage) override {
    stored_[stage_] = running_;
    stage_ = stage;
    running_ = stored_[stage];
  }

 private:
  int** counts_;
  CStringArray& names_;
  CDWordArray& offsets_;
  int stored_[CCode::kStageCount];
  int stage_ = CCode::stage1;
  int running_;
};

// ---------------------------------------------------------------------------
// The form-listing pass: records which form each instruction matched.

class FormListPass : public StagePass {
 public:
  void Instruction(Form form) override { forms.push_back(form); }
  std::vector<Form> forms;

 protected:
  void OnStage(int) override {}
};

// ---------------------------------------------------------------------------
// The emit pass.

class EmitPass : public StagePass {
 public:
  EmitPass(CCode& code, const CStringArray* labelNames, const CDWordArray* labelOffsets) : code_(code) {
    if (labelNames && labelOffsets) {
      labels_.reserve(static_cast<std::size_t>(labelNames->GetSize()));
      labelStages_.reserve(static_cast<std::size_t>(labelNames->GetSize()));
      for (int i = 0; i < labelNames->GetSize() && i < labelOffsets->GetSize(); ++i) {
        labels_.emplace((*labelNames)[i].view(), static_cast<std::int32_t>((*labelOffsets)[i]));
      }
    }
    EnterStage(CCode::stage1);
    length_ = 0;
  }

  void Instruction(Form form) override;

  void Finish() { code_.m_nStageLen[stage_] = length_; }

  void Label(Iter first, Iter last) override { labelStages_.emplace(LabelName(first, last).str(), stage_); }

  // Label offsets count within their stage, so a jump can only reach a
  // label of its own stage.
  void EndOfText() override {
    for (const Jump& jump : jumps_) {
      const auto found = labelStages_.find(jump.label);
      if (found != labelStages_.end() && found->second != jump.stage) {
        statementStart = jump.statement;
        Fail(kn::StageAsmStatus::LabelInOtherStage);
      }
    }
  }

 protected:
  void OnDeclaration(Decl decl) override;
  void OnStage(int stage) override {
    code_.m_nStageLen[stage_] = length_;
    EnterStage(stage);
  }

 private:
  void EnterStage(int stage) {
    stage_ = stage;
    length_ = code_.m_nStageLen[stage];
  }
  // Records a relocation of the last name at `at` (an offset in the current
  // stage); when the name is new and `create` is set, makes the variable.
  void Reference(int at, WORD element, bool create, NewVar newVar);
  std::int32_t LabelDisplacement() const;

  CCode& code_;
  // The first label of each name (lookups answer the first one, as the list
  // is searched in order).
  std::unordered_map<std::string_view, std::int32_t> labels_;
  // The stage of the first label of each name, and every jump, in text order.
  struct Jump {
    std::string label;
    int stage;
    Iter statement;
  };
  std::unordered_map<std::string, int> labelStages_;
  std::vector<Jump> jumps_;
  int stage_ = CCode::stage1;
  int length_ = 0;
};

void EmitPass::Reference(int at, WORD element, bool create, NewVar newVar) {
  CVar* var = code_.FindVar(name);
  if (!var) {
    if (!create) return;
    if (newVar == NewVar::Double) {
      var = new CVarDouble(CString(name), 0.0);
    } else {
      var = new CVarFloat(CString(name), 0.0f);
    }
    code_.AddVar(var);
  }
  var->AddReloc(static_cast<DWORD>(at), element, static_cast<WORD>(stage_));
}

std::int32_t EmitPass::LabelDisplacement() const {
  const auto found = labels_.find(labelRef);
  if (found == labels_.end()) Fail(kn::StageAsmStatus::UndefinedLabel);
  return found->second - (length_ + 6);
}

void EmitPass::Instruction(Form form) {
  const FormEncoding& encoding = kForms[static_cast<int>(form)];
  const int length = FormLength(form);
  if (length_ + length > code_.GetStageCapacity(stage_)) Fail(kn::StageAsmStatus::Overflow);
  BYTE* p = code_.GetStage(stage_) + length_;
  std::memcpy(p, encoding.bytes, encoding.count);
  int pos = encoding.count;
  auto put = [&](int byte) { p[pos++] = static_cast<BYTE>(byte); };
  auto disp = [&](WORD element, bool create) {
    Reference(length_ + pos, element, create, encoding.newVar);
    PutWord(p + pos, 0);
    pos += 4;
  };
  switch (encoding.tail) {
    case Tail::None: break;
    case Tail::RegRM: put(0xC0 + 8 * xmmD + xmmS); break;
    case Tail::RegRMDigit: put(0xC0 + 8 * xmmD + xmmS); put(digit); break;
    case Tail::RegRMImm8: put(0xC0 + 8 * xmmD + xmmS); put(integer & 0xFF); break;
    case Tail::MemD: put(0x85 + 8 * xmmD); disp(0, true); break;
    case Tail::MemS: put(0x85 + 8 * xmmS); disp(0, true); break;
    case Tail::MemDDigit: put(0x85 + 8 * xmmD); disp(0, true); put(digit); break;
    case Tail::IdxD: put(0x84 + 8 * xmmD); put(0x05); disp(0, false); break;
    case Tail::IdxS: put(0x84 + 8 * xmmS); put(0x05); disp(0, false); break;
    case Tail::PlusD: put(encoding.extra + 8 * xmmD); break;
    case Tail::PlusS: put(encoding.extra + 8 * xmmS); break;
    case Tail::PlusDImm8: put(encoding.extra + xmmD); put(integer & 0xFF); break;
    case Tail::Elem: disp(static_cast<WORD>(index), true); break;
    case Tail::Idx: disp(0, false); break;
    case Tail::Imm32: {
      const std::uint32_t value = hexPending ? hex : static_cast<std::uint32_t>(integer);
      hexPending = false;
      if (!tableName.empty() && !code_.AddTableRef(tableName, static_cast<DWORD>(length_ + pos), stage_)) {
        Fail(kn::StageAsmStatus::TableRefLimit);
      }
      PutWord(p + pos, value);
      pos += 4;
      break;
    }
    case Tail::Imm8: put(integer & 0xFF); break;
    case Tail::Rel32:
      PutWord(p + pos, static_cast<std::uint32_t>(LabelDisplacement()));
      jumps_.push_back({std::string(labelRef), stage_, statementStart});
      pos += 4;
      break;
    case Tail::PlusDigit: put(encoding.extra + digit); break;
  }
  length_ += length;
}

void EmitPass::OnDeclaration(Decl decl) {
  const CString varName(name);
  switch (decl) {
    case Decl::FloatArray: {
      auto* var = new CVarFloatArray(varName, integer);
      var->m_nInitMode = initMode;
      var->m_fValue = initValue;
      var->m_fMin = initMin;
      var->m_fMax = initMax;
      code_.AddVar(var);
      break;
    }
    case Decl::Float: code_.AddVar(new CVarFloat(varName, real)); break;
    case Decl::Int: {
      auto* var = new CVarInt(varName, integer);
      if (!tableName.empty()) var->SetTable(kn::WaveTableKind(tableName));
      code_.AddVar(var);
      break;
    }
    case Decl::Input:
      code_.m_inNames.Add(varName);
      code_.m_inTypes.Add(static_cast<WORD>(ioKind));
      break;
    case Decl::Output:
      code_.m_outNames.Add(varName);
      code_.m_outTypes.Add(static_cast<WORD>(ioKind));
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

CString kn::StageAsmReport::Message() const {
  const char* reason = "";
  switch (status) {
    case StageAsmStatus::Ok: return CString();
    case StageAsmStatus::NoStatement: reason = "no statement matches"; break;
    case StageAsmStatus::BadStage: reason = "stage number outside 0 to 3"; break;
    case StageAsmStatus::BadArraySize: reason = "array size outside 1 to 1048576"; break;
    case StageAsmStatus::UndefinedLabel: reason = "jump to a label that is not defined"; break;
    case StageAsmStatus::TableRefLimit: reason = "too many wave-table references, or one too far into the code"; break;
    case StageAsmStatus::Overflow: reason = "code larger than its stage buffer"; break;
    case StageAsmStatus::LabelInOtherStage: reason = "jump to a label of another stage"; break;
    case StageAsmStatus::TooLarge: reason = "code larger than a section holds"; break;
  }
  return FormatString("line %d: %s: %s", line, reason, lineText.GetString());
}

std::vector<Form> kn::stage_asm::MatchedForms(const CString& text) {
  FormListPass pass;
  if (!RunPass(pass, text).ok()) return {};
  return pass.forms;
}

kn::StageAsmReport CAssCodeSize::Parse(CString text, int* initSize, int* size1, int* size2, int* size3,
                                       CStringArray& labelNames, CDWordArray& labelOffsets,
                                       [[maybe_unused]] kn::EncodingTarget target) {
  // Every form has the same bytes in both targets (none is a single-byte dec).
  int* counts[CCode::kStageCount] = {initSize, size1, size2, size3};
  SizePass pass(counts, labelNames, labelOffsets);
  const kn::StageAsmReport report = RunPass(pass, text);
  pass.Finish();
  return report;
}

kn::StageAsmReport CAssCode::Parse(CString text, CCode* code, const CStringArray* labelNames,
                                   const CDWordArray* labelOffsets, [[maybe_unused]] kn::EncodingTarget target) {
  EmitPass pass(*code, labelNames, labelOffsets);
  const kn::StageAsmReport report = RunPass(pass, text);
  pass.Finish();
  if (!report.ok()) code->SetFailure(report.Message());
  return report;
}

kn::StageAsmReport ParseAssCodeSize(CString text, int* initSize, int* size1, int* size2, int* size3,
                                    CStringArray& labelNames, CDWordArray& labelOffsets, kn::EncodingTarget target) {
  return CAssCodeSize::Parse(std::move(text), initSize, size1, size2, size3, labelNames, labelOffsets, target);
}

kn::StageAsmReport ParseAssCode(CString text, CCode* code, const CStringArray* labelNames,
                                const CDWordArray* labelOffsets, kn::EncodingTarget target) {
  return CAssCode::Parse(std::move(text), code, labelNames, labelOffsets, target);
}

CCode* kn::AssembleStageCode(const CString& text, CInst* owner, int margin, [[maybe_unused]] EncodingTarget target,
                             StageAsmReport* report, StageCodeLimit limit) {
  // The text is parsed once; the size pass and the emit pass take what the
  // parse recorded, in its order, exactly as they would from parses of
  // their own.
  CSingleLock lock(&kn::GrammarMutex(), true);
  RecordingPass recording(static_cast<std::size_t>(text.GetLength()), limit);
  StageAsmReport result = RunPass(recording, text);
  std::unique_ptr<CCode> code;
  if (result.ok()) {
    int sizes[CCode::kStageCount] = {0, 0, 0, 0};
    int* counts[CCode::kStageCount] = {&sizes[0], &sizes[1], &sizes[2], &sizes[3]};
    CStringArray labelNames;
    CDWordArray labelOffsets;
    SizePass size(counts, labelNames, labelOffsets);
    result = Reported(size, text, [&] { recording.Replay(size); });
    size.Finish();
    if (result.ok()) {
      code = std::make_unique<CCode>(owner, sizes[0] + margin, sizes[1] + margin, sizes[2] + margin,
                                     sizes[3] + margin);
      EmitPass emit(*code, &labelNames, &labelOffsets);
      result = Reported(emit, text, [&] { recording.Replay(emit); });
      emit.Finish();
      if (!result.ok()) code->SetFailure(result.Message());
    }
  }
  if (report) *report = result;
  return result.ok() ? code.release() : nullptr;
}
