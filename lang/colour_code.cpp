// The DSP code language's colouring grammar: declarations, then stage, hop
// and loop blocks and assignments to declared names, with one name table
// for every declared name.
#include "lang/colouring_parsers.h"

namespace {

using namespace kn::colouring;
using namespace kn::colour;
using Rule = sc::rule<CommentScanner>;

// The table fills during the parse: newName enters a name and variable then matches it, so a name
// must be declared before its use. The rules refer to names, depth and one another in place, so an
// instance must not be copied or moved.
struct CodeColouring {
  explicit CodeColouring(const Call& call) {
    auto kw = [&](const char* word) { return Paint(call, kGreen, sc::str_p(word)); };
    auto m = [&](const char* mark) { return Paint(call, kMagenta, sc::str_p(mark)); };

    newName = Act(Letter() >> *(LetterOrDigit() | '_'), [this, &call](Iter first, Iter last) {
      AddName(names, first, last);
      call.Add(first, last, kBlue);
    });
    variable = Paint(call, kBlue, names);
    real = Paint(call, kDarkOlive, sc::real_p);
    // lexeme_d turns the skipper off between the characters, so "1 2" is not read as 12.
    integer = Paint(call, kDarkOlive, sc::lexeme_d[!(sc::ch_p('+') | '-') >> +sc::range_p('0', '9')]);
    stageDigit = Paint(call, kDarkOlive, sc::range_p('0', '3'));

    input = Paint(call, kMagenta, sc::str_p("streamin") | "polyin" | "monoin" | "polyboolin" | "streamboolin") >>
            newName >> m(";");
    output =
        Paint(call, kMagenta, sc::str_p("streamout") | "polyout" | "monoout" | "polyboolout" | "streamboolout") >>
        newName >> m(";");
    floatDeclaration = kw("float") >> declarator >> *(m(",") >> declarator) >> m(";");
    // The bare name must come last, or it would match the a of "a = 1" and leave the rest unread.
    // For "a[4]" newName runs twice; AddName ignores the second entry.
    declarator = (newName >> m("=") >> real) | (newName >> m("[") >> integer >> m("]") >> !arrayInitialiser) | newName;
    arrayInitialiser = (m("=") >> kw("rand") >> m("(") >> real >> m(",") >> real >> m(")")) | (m("=") >> real);

    statement = stageBlock | assignment | hopBlock | loopBlock;
    // hop and loop blocks hold assignments only. If a block fails midway, the runs added up to
    // there stay, so the text before the error keeps its colours.
    stageBlock = kw("stage") >> m("(") >> stageDigit >> m(")") >> m("{") >> *(assignment | hopBlock | loopBlock) >>
                 m("}");
    hopBlock = kw("hop") >> m("(") >> integer >> m(")") >> m("{") >> *assignment >> m("}");
    loopBlock = kw("loop") >> m("(") >> integer >> m(")") >> m("{") >> *assignment >> m("}");
    assignment = (variable >> m("=") >> expression >> m(";")) |
                 (variable >> m("[") >> expression >> m("]") >> m("=") >> expression >> m(";"));
    expression = Nested(&depth, term >> *((m("+") >> term) | (m("-") >> term)));
    // On "a<=b" the "<" matches first, but no operand starts with '=', so the "<=" form is tried
    // next and its run covers both characters.
    term = operand >> *((m("%") >> operand) | (m("*") >> operand) | (m("/") >> operand) | (m("&") >> operand) |
                        (m("|") >> operand) | (m("<") >> operand) | (m("<=") >> operand) | (m(">") >> operand) |
                        (m(">=") >> operand) | (m("==") >> operand) | (m("!=") >> operand));
    // Calls come before names: with a variable m declared, "max(a,b)" would otherwise match m and
    // stop at the a. The indexed form precedes the plain one for the same reason.
    operand = functionCall | real | (variable >> m("[") >> expression >> m("]")) | variable |
              (m("(") >> expression >> m(")"));
    auto unary = [&](const char* name) { return kw(name) >> m("(") >> expression >> m(")"); };
    auto binary = [&](const char* name) {
      return kw(name) >> m("(") >> expression >> m(",") >> expression >> m(")");
    };
    // The parentheses of int are plain characters without a run, so they stay black while those of
    // the other calls are magenta.
    functionCall = unary("log10") | unary("rndint") | (kw("int") >> '(' >> expression >> ')') | unary("sin1") |
                   unary("cos1") | unary("tan1") | binary("max") | binary("min");
    program = *(floatDeclaration | input | output) >> *statement;
  }

  sc::symbols<int> names;
  int depth = 0;  // expressions open
  Rule newName, variable, real, integer, stageDigit, input, output, floatDeclaration, declarator,
      arrayInitialiser, statement, stageBlock, hopBlock, loopBlock, assignment, expression, term, operand,
      functionCall, program;
};

}  // namespace

void ColourCodeText(CString text, CFormatList* runs) {
  RunColouring<CodeColouring, skip_grammar>(text, runs);
}
