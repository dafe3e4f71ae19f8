// Catalogue rows of the "Envelope" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 28 "ADSR4"
constexpr ConnectorRow kIn28[] = {
    {kKindInt, 0, 3, "Attack duration (samples)", "A"},
    {kKindInt, 0, 5, "Decay duration (samples)", "D"},
    {kKindFloat, 0, 7, "Sustain level (0-1)", "S"},
    {kKindInt, 0, 9, "Release duration (samples)", "R"},
    {kKindBoolean, 0, 11, "Hold the sound until after release", "Hold"},
};
// Each output row in this file leaves the label slot at nullptr, so the stage legend sits in the
// description slot instead. Output pins stand two units inside the right edge: the box is 8 wide
// in kRows, so x is 8 - 2 = 6.
constexpr ConnectorRow kOut28[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "Stage (1=A,2=D,3=S,4=R)", nullptr},
};

// 50 "ADSR"
constexpr ConnectorRow kIn50[] = {
    {kKindView, 0, 3, "", nullptr},
};
// The body is 28 wide, so the same two-unit inset gives x = 26. Changing the width in kRows means
// moving this pin too.
constexpr ConnectorRow kOut50[] = {
    {kKindPoly, 26, 3, "", nullptr},
};

// 217 "ADSR"
constexpr ConnectorRow kIn217[] = {
    {kKindInt, 0, 3, "Attack duration (samples)", "A"},
    {kKindInt, 0, 5, "Decay duration (samples)", "D"},
    {kKindFloat, 0, 7, "Sustain level (0-1)", "S"},
    {kKindInt, 0, 9, "Release duration (samples)", "R"},
    {kKindBoolean, 0, 11, "Hold the sound until after release", "Hold"},
};
// Inputs and outputs match type 28 value for value, but each type owns its arrays, so an edit to
// one does not reach the other.
constexpr ConnectorRow kOut217[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "Stage (1=A,2=D,3=S,4=R)", nullptr},
};

// 461 "ADSR"
constexpr ConnectorRow kIn461[] = {
    {kKindInt, 0, 3, "Attack duration (samples)", "A"},
    {kKindInt, 0, 5, "Decay duration (samples)", "D"},
    {kKindFloat, 0, 7, "Sustain level (0-1)", "S"},
    {kKindInt, 0, 9, "Release duration (samples)", "R"},
    {kKindBoolean, 0, 11, "Hold the sound until after release", "Hold"},
    {kKindStreamBoolean, 0, 13, "Controls the on/off state of the ADSR, automatic if not used (opt)", "Gate"},
    {kKindStreamBoolean, 0, 15, "Triggers the attack phase on transition to true (opt)", "Trig"},
};
// Same outputs as 217. The extra Gate and Trig inputs at y 13 and 15 are what raise the box height
// from 13 to 17.
constexpr ConnectorRow kOut461[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "Stage (1=A,2=D,3=S,4=R)", nullptr},
};

// 462 "SR"
constexpr ConnectorRow kIn462[] = {
    {kKindFloat, 0, 3, "", "S"},
    {kKindInt, 0, 5, "", "R"},
    {kKindBoolean, 0, 7, "", "Hold"},
    {kKindStream, 0, 9, "", "Gate"},
};
// The inputs set the height here: the last one is at y 9, and 9 + 2 = 11.
constexpr ConnectorRow kOut462[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 463 "D"
constexpr ConnectorRow kIn463[] = {
    {kKindInt, 0, 3, "", "D"},
    {kKindBoolean, 0, 5, "", "Hold"},
    {kKindStream, 0, 7, "", "Gate"},
};
constexpr ConnectorRow kOut463[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 481 "Env"
constexpr ConnectorRow kIn481[] = {
    {kKindStreamBoolean, 0, 3, "Ends the envelope and stops holding the sound (opt)", "End"},
    {kKindBoolean, 0, 5, "Hold the sound until after release (opt)", "Hold"},
};
// Stage numbers are not shared with the ADSR types: 3 is Execute here but S there.
constexpr ConnectorRow kOut481[] = {
    {kKindStream, 6, 3, "Stage (1=On,3=Execute,4=Release)", nullptr},
    {kKindStreamBoolean, 6, 5, "Fast release needed to kill voice", nullptr},
};

// Connector arrays go in as inputs, then outputs. Both are ConnectorRow arrays, so the compiler
// would not catch a swap. Three rows are named "ADSR", so only the type number tells them apart.
constexpr EntryRow kRows[] = {
    {28, "ADSR4", {"rel", "low", "Envelope"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn28, kOut28, {}},
    {50, "ADSR", {"Envelope"}, {-1, 0, 28, 18}, BodyForm::Custom, nullptr, 0, 0,
     kIn50, kOut50, {}},
    {217, "ADSR", {"rel", "low", "Envelope"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn217, kOut217, {}},
    {461, "ADSR", {"rel", "low", "Envelope"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn461, kOut461, {}},
    {462, "SR", {"rel", "low", "Envelope"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn462, kOut462, {}},
    {463, "D", {"rel", "low", "Envelope"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn463, kOut463, {}},
    {481, "Env", {"rel", "low", "Envelope"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn481, kOut481, {}},
};

}  // namespace

// The span views a namespace-scope constexpr array, so it stays valid for the whole run and copies
// no rows.
std::span<const EntryRow> CatalogueRowsEnvelope() { return kRows; }

}  // namespace kn
