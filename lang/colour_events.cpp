// The event language's colouring grammar: declarations, then handlers of
// known names, each a list of the five statement forms. White space is the
// only thing skipped.
#include "lang/colouring_parsers.h"

namespace {

using namespace kn::colouring;
using namespace kn::colour;
using Rule = sc::rule<WhiteScanner>;

// Names become known in declarations and also in statements, so a name first met in one handler's
// body can head a later handler.
struct EventColouring {
  explicit EventColouring(const Call& call) {
    auto kw = [&](const char* word) { return Paint(call, kGreen, sc::str_p(word)); };
    auto m = [&](char c) { return Paint(call, kMagenta, sc::ch_p(c)); };
    auto addName = [this, &call](Iter first, Iter last) {
      AddName(names, first, last);
      call.Add(first, last, kBlue);
    };

    identifier = Letter() >> *(LetterOrDigit() | '_');
    // The difference refuses a name already in the table, which ends the colouring, but not a
    // longer one: with a declared, "ab" still matches, since the table covers only 1 of its 2
    // characters.
    newName = Act(identifier - names, addName);
    knownName = Paint(call, kBlue, names);
    // This can match nothing, as at a body's closing '}': AddName then ignores the empty range and
    // the run has no length.
    statementName = Act(*LetterOrDigit(), addName);
    real = Paint(call, kDarkOlive, sc::real_p);
    integer = sc::lexeme_d[!(sc::ch_p('+') | '-') >> +sc::range_p('0', '9')];

    input = Paint(call, kMagenta, sc::str_p("polyin") | "monoin" | "floatin") >> newName >> ';';
    output = Paint(call, kMagenta, sc::str_p("polyout") | "monoout" | "floatout") >> newName >> ';';
    midiHandler = knownName >> '.' >> kw("midievent") >> '(' >> "status" >> ',' >> "channel" >> ',' >> "data1" >>
                  ',' >> "data2" >> ')' >> '{' >> statements >> '}';
    triggerHandler = knownName >> '.' >> kw("trigger") >> '(' >> ')' >> '{' >> statements >> '}';
    // The order decides the colours: on "sleep();" the earlier forms colour sleep blue as a
    // statement name, and the last form's green run then wins.
    statements = *(valueAssignment | expressionAssignment | triggerStatement | midiStatement | sleepStatement);
    valueAssignment = statementName >> '=' >> real >> m(';');
    // The identifier has no run of its own. On "ab=1+2;" the value form has already coloured ab
    // and the 1 before failing at the '+', and those runs remain; the 2 stays black.
    expressionAssignment = identifier >> m('=') >> expression >> m(';');
    triggerStatement = statementName >> '.' >> kw("trigger") >> '(' >> ')' >> m(';');
    midiStatement = statementName >> '.' >> kw("midievent") >> m('(') >>
                    Paint(call, kBlue, sc::str_p("noteon") | "noteoff") >> m(')') >> m(';');
    sleepStatement = kw("sleep") >> m('(') >> m(')') >> m(';');
    // Each open parenthesis enters this rule again, so depth counts the nesting; it is lowered on
    // failure as well as on success and is 0 between statements.
    expression = Nested(&depth, term >> *(('+' >> term) | ('-' >> term)));
    term = factor >> *(('*' >> factor) | ('/' >> factor));
    factor = integer | ('(' >> expression >> ')');
    program = *(input | output) >> *(midiHandler | triggerHandler);
  }

  sc::symbols<int> names;
  int depth = 0;  // expressions open
  Rule identifier, newName, knownName, statementName, real, integer, input, output, midiHandler, triggerHandler,
      statements, valueAssignment, expressionAssignment, triggerStatement, midiStatement, sleepStatement,
      expression, term, factor, program;
};

}  // namespace

void ColourEventText(CString text, CFormatList* runs) {
  RunColouring<EventColouring, white_space_parser>(text, runs);
}
