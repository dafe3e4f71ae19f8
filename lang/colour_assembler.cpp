// The assembly language's colouring grammar: a fixed set of instruction,
// declaration, label and stage forms (fewer than the assembler knows; any
// other statement ends the colouring). Jump targets are blue when they name
// a label of the text, red when not.
#include <string>
#include <unordered_set>

#include "asm/stage_assembler.h"
#include "lang/colouring_parsers.h"

namespace {

using namespace kn::colouring;
using namespace kn::colour;
using Rule = sc::rule<CommentScanner>;

// Returns s without the white space at its two ends; blanks inside a name stay and count when
// names are compared. Label names and jump targets both pass through here, so padding alone cannot
// make them differ.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\v\f");
  // Text of white space only has no first character to keep; without this return, substr would get
  // npos as its start and throw.
  if (first == std::string::npos) return std::string();
  // For "  ab " first is 2 and the last kept character is at 3, so the length is 3 - 2 + 1 = 2.
  return s.substr(first, s.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

// The text's labels by name, so each jump target is looked up in constant
// time (a text of n labels and n jumps colours in linear time).
std::unordered_set<std::string> LabelSet(const CStringArray* labels) {
  std::unordered_set<std::string> set;
  if (labels == nullptr) return set;
  set.reserve(static_cast<std::size_t>(labels->GetSize()));
  for (const CString& label : *labels) set.insert(Trimmed(label.GetString()));
  return set;
}

// The rules hold references to one another, T's action holds this, and the actions hold the
// caller's Call. An instance must therefore stay where it was built and must not be parsed with
// after that Call is gone.
struct AssemblerColouring {
  AssemblerColouring(const Call& call, const CStringArray* labelList) : labels(LabelSet(labelList)) {
    auto mn = [&](const char* word) { return Paint(call, kMagenta, sc::str_p(word)); };
    auto p = [&](char c) { return Paint(call, kBlack, sc::ch_p(c)); };
    auto blue = [&](const char* word) { return Paint(call, kBlue, sc::str_p(word)); };

    X = Paint(call, kBlue, sc::str_p("xmm") >> sc::range_p('0', '7'));
    R = Paint(call, kBlue, sc::str_p("eax") | "ebx" | "ecx" | "edx" | "ebp");
    V = Paint(call, kGreen, Letter() >> *LetterOrDigit());
    // Only the colour depends on the set: an unknown target still matches, so the parse goes on
    // past it.
    T = Act(Letter() >> *LetterOrDigit(), [&call, this](Iter first, Iter last) {
      call.Add(first, last, labels.count(Trimmed(std::string(first, last))) ? kBlue : kRed);
    });
    N = Paint(call, kMaroon, sc::int_p);
    H = Paint(call, kMaroon, sc::str_p("0x") >> sc::hex_p);
    F = Paint(call, kOlive, sc::real_p);
    W = Paint(call, kOlive, sc::str_p("sine") | "sawtooth" | "triangle");
    // One digit serves as array element, st register and cmpps predicate. In "a[12]" it takes the
    // 1, and the ']' then fails at the 2.
    D = Paint(call, kOlive, sc::range_p('0', '7'));
    comma = p(',');
    end = p(';');
    memR = p('[') >> R >> p(']');
    VD = V >> p('[') >> D >> p(']');
    Veax = V >> p('[') >> blue("eax") >> p(']');
    // The letters st get no run, so they keep the editor's black.
    stD = sc::str_p("st") >> p('(') >> D >> p(')');
    NW = N | W;
    // H must come first: on "0x1F" N would match the 0 alone, and the ';' after it would then fail
    // at the x.
    HN = H | N;

    auto xx = [&](const char* m) { return mn(m) >> X >> comma >> X >> end; };
    // V also matches a register's name, so where a mnemonic has both forms xx is listed before xv:
    // in "addps xmm0, xmm1;" xmm1 is then blue, not green.
    auto xv = [&](const char* m) { return mn(m) >> X >> comma >> V >> end; };
    auto bare = [&](const char* m) { return mn(m) >> end; };

    rows1 = xx("addps") | xv("addps") | (mn("add") >> R >> comma >> R >> end) |
            (mn("add") >> R >> comma >> NW >> end) | (mn("add") >> R >> comma >> VD >> end);
    rows2 = xx("andps") | xx("andnps") | xv("andps") | (mn("and") >> R >> comma >> HN >> end);
    rows3to5 = (mn("call") >> R >> end) | (mn("cmp") >> R >> comma >> N >> end) |
               (mn("cmp") >> R >> comma >> R >> end) | (mn("cmpps") >> X >> comma >> X >> comma >> D >> end) |
               (mn("cmpps") >> X >> comma >> V >> comma >> D >> end) | xx("cvtps2dq") | xx("cvtdq2ps") |
               xv("cvtps2dq") | xv("cvtdq2ps") | xx("divps") | xv("divps");
    // A mnemonic that is a prefix of another does no harm, since the rest of the form must match
    // too: on "fsincos;" fsin colours 0 to 4, its ';' fails at the c, and the fsincos form then
    // colours 0 to 7.
    row8 = bare("fld1") | (mn("fstp") >> stD >> end) | (mn("fld") >> stD >> end) | bare("f2xm1") |
           bare("fscale") | bare("fyl2x") | bare("fldlg2") | bare("frndint") | bare("fprem") | bare("fcos") |
           (mn("fild") >> VD >> end) | (mn("fistp") >> VD >> end) | (mn("fist") >> VD >> end) |
           (mn("fld") >> Veax >> end) | (mn("fld") >> VD >> end) | (mn("fild") >> memR >> end) |
           (mn("fld") >> memR >> end) | (mn("fstp") >> memR >> end) | bare("fptan") | bare("fsin") |
           bare("fsincos") | bare("fsub") | (mn("fstp") >> Veax >> end) | (mn("fstp") >> VD >> end) |
           (mn("fst") >> VD >> end) | bare("fxch") | bare("fmul") | bare("fadd");
    // A numeric target falls through to the last form, since T needs a letter first; it is
    // coloured as a number and not looked up among the labels.
    rows9to10 = (mn("inc") >> memR >> end) | (mn("jnz") >> T >> end) | (mn("jz") >> T >> end) |
                (mn("jg") >> T >> end) | (mn("jng") >> T >> end) | (mn("jl") >> T >> end) |
                (mn("jnl") >> T >> end) | (mn("jnz") >> N >> end);
    // The operand [ebp+N] has a form of its own because memR expects its ']' right after the
    // register. The '+' gets no run.
    row11 = (mn("movd") >> R >> comma >> X >> end) | (mn("mov") >> memR >> comma >> R >> end) |
            (mn("mov") >> blue("eax") >> comma >> p('[') >> blue("ebp") >> '+' >> N >> p(']') >> end) |
            (mn("mov") >> R >> comma >> R >> end) | (mn("mov") >> R >> comma >> VD >> end) |
            (mn("mov") >> VD >> comma >> R >> end) | (mn("mov") >> R >> comma >> NW >> end) |
            (mn("mov") >> R >> comma >> memR >> end) | (mn("mov") >> memR >> comma >> NW >> end);
    rows12to16 = xx("minps") | xx("maxps") | xv("maxps") | xv("minps") |
                 (mn("minps") >> X >> comma >> memR >> end) | (mn("movaps") >> memR >> comma >> X >> end) |
                 (mn("movaps") >> X >> comma >> memR >> end) | (mn("movaps") >> Veax >> comma >> X >> end) |
                 (mn("movaps") >> X >> comma >> Veax >> end) | xx("movaps") | xv("movaps") |
                 (mn("movaps") >> V >> comma >> X >> end);
    // paddd and pand have only the xv form, so a register as their second operand matches V and
    // turns green.
    rows17to30 = xv("paddd") | xv("pand") | (mn("pslld") >> X >> comma >> N >> end) | xx("mulps") | xv("mulps") |
                 (mn("or") >> R >> comma >> R >> end) | xx("orps") | xv("orps") | (mn("pop") >> R >> end) |
                 (mn("push") >> R >> end) | xx("rcpps") | bare("rdtsc") | (mn("shl") >> R >> comma >> N >> end) |
                 (mn("shr") >> R >> comma >> N >> end) | xx("subps") | (mn("sub") >> R >> comma >> NW >> end) |
                 xv("subps") | xx("sqrtps") | (mn("shufps") >> X >> comma >> X >> comma >> N >> end);
    instruction = rows1 | rows2 | rows3to5 | row8 | rows9to10 | row11 | rows12to16 | rows17to30;

    // The array form is tried first: "float a = 1.0;" colours float and a, fails at the '[' and is
    // coloured again by the second form. The initialiser is optional for an array but required for
    // a scalar.
    declaration =
        (mn("float") >> V >> p('[') >> N >> p(']') >>
         !((p('=') >> "rand" >> p('(') >> F >> comma >> F >> p(')')) | (p('=') >> F)) >> end) |
        (mn("float") >> V >> p('=') >> F >> end) | (mn("int") >> V >> p('=') >> (W | N) >> end) |
        (Paint(call, kMagenta,
               sc::str_p("streamin") | "polyin" | "monoin" | "polyboolin" | "streamboolin" | "memin") >>
         V >> end) |
        (Paint(call, kMagenta, sc::str_p("streamout") | "polyout" | "monoout" | "polyboolout" | "streamboolout") >>
         V >> end);
    // The blue run is added after the black one of p(':'), so the colon ends up blue too. It also
    // covers what failed forms left: on "add1:" an add form puts magenta over 0 to 3, then this
    // puts blue over 0 to 5.
    label = Paint(call, kBlue, *LetterOrDigit() >> p(':'));
    // The run of the whole statement comes after N's maroon one, so the number ends up black.
    stage = Paint(call, kBlack, sc::str_p("stage") >> N >> end);
    // Each form must consume something, or this loop would not end: a label's name may be empty,
    // but its colon is required.
    program = *(instruction | declaration | label | stage);
  }

  Rule X, R, V, T, N, H, F, W, D, comma, end, memR, VD, Veax, stD, NW, HN;
  const std::unordered_set<std::string> labels;  // read by T's action while the grammar parses
  Rule rows1, rows2, rows3to5, row8, rows9to10, row11, rows12to16, rows17to30;
  Rule instruction, declaration, label, stage, program;
};

}  // namespace

void ColourAssemblerText(CString text, CFormatList* runs, const CStringArray* labels) {
  RunColouring<AssemblerColouring, skip_grammar>(text, runs, labels);
}

// Runs the size pass only for its label list; the sizes and offsets are dropped. The pass is over
// before the other overload takes the grammar lock.
void ColourAssemblerText(CString text, CFormatList* runs) {
  int sizes[4] = {0, 0, 0, 0};
  CStringArray labels;
  CDWordArray offsets;
  ParseAssCodeSize(text, &sizes[0], &sizes[1], &sizes[2], &sizes[3], labels, offsets);
  ColourAssemblerText(text, runs, &labels);
}
