// Catalogue rows of the "Flow" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 67 "TrigStop"
constexpr ConnectorRow kIn67[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
// Input and output share kind and y, so the entry reads as a piece inserted in a float wire. The
// output x is the width less two: 7 - 2 = 5.
constexpr ConnectorRow kOut67[] = {
    {kKindFloat, 5, 1, "", nullptr},
};
// The arrows fill x 0 to 5, ending exactly where the output pin stands.
constexpr ElementRow kEl67[] = {
    Text(">>>", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 90 "TSwitch"
constexpr ConnectorRow kIn90[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
// The output sits midway between the inputs, (1 + 3) / 2 = 2, which is also the middle of the body
// of height 4. Its kind repeats the first input; the second is always the trigger in the TSwitch
// rows.
constexpr ConnectorRow kOut90[] = {
    {kKindInt, 4, 2, "", nullptr},
};
// Disc and letter share a centre: 1 + 2 / 2 = 2 for the circle and 1.4 + 1.2 / 2 = 2 for the text.
// The transparent background lets the green show around the letter; an opaque one would paint a
// square on the disc.
constexpr ElementRow kEl90[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 93 "LSwitch"
constexpr ConnectorRow kIn93[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// LSwitch rows have no trigger or boolean pin. Both inputs carry the kind of the output, so all
// three kinds must change together.
constexpr ConnectorRow kOut93[] = {
    {kKindInt, 4, 2, "", nullptr},
};
// The letter is the only visual difference from the TSwitch icon, so it has to stay distinct.
constexpr ElementRow kEl93[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 94 "BSel"
constexpr ConnectorRow kIn94[] = {
    {kKindString, 0, 1, "FALSE value", nullptr},
    {kKindString, 0, 3, "TRUE value", nullptr},
    {kKindBoolean, 0, 5, "", nullptr},
};
// The output lines up with the two value inputs at y 1 and 3, not with all three pins. The boolean
// at y 5 hangs below and makes the body 6 high instead of 4.
constexpr ConnectorRow kOut94[] = {
    {kKindString, 4, 2, "", nullptr},
};
// The icon stays at the top beside the value inputs, so the extra height for the boolean does not
// move it.
constexpr ElementRow kEl94[] = {
    Circle(1, 1, 2, kGreen),
    Text("S", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 97 "LSwitch"
constexpr ConnectorRow kIn97[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// Float form of type 93. Kinds are fixed per type, so each supported kind needs its own entry and
// number.
constexpr ConnectorRow kOut97[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
constexpr ElementRow kEl97[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 100 "TSwitch"
constexpr ConnectorRow kIn100[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
// Float form of type 90; the trigger input keeps its kind whatever the value kind is.
constexpr ConnectorRow kOut100[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
constexpr ElementRow kEl100[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 101 "BSel"
constexpr ConnectorRow kIn101[] = {
    {kKindFloat, 0, 1, "FALSE value", nullptr},
    {kKindFloat, 0, 3, "TRUE value", nullptr},
    {kKindBoolean, 0, 5, "", nullptr},
};
// Float form of type 94. FALSE is the upper input and TRUE the lower in each BSel row, so swapping
// them would reverse the meaning of the boolean.
constexpr ConnectorRow kOut101[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
constexpr ElementRow kEl101[] = {
    Circle(1, 1, 2, kGreen),
    Text("S", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 104 "TSwitch"
constexpr ConnectorRow kIn104[] = {
    {kKindString, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut104[] = {
    {kKindString, 4, 2, "", nullptr},
};
constexpr ElementRow kEl104[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 125 "LSwitch"
constexpr ConnectorRow kIn125[] = {
    {kKindString, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
// String form of the LSwitch layout, with both inputs and the output changed to kKindString.
constexpr ConnectorRow kOut125[] = {
    {kKindString, 4, 2, "", nullptr},
};
constexpr ElementRow kEl125[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 129 "TSwitch"
constexpr ConnectorRow kIn129[] = {
    {kKindArea, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut129[] = {
    {kKindArea, 4, 2, "", nullptr},
};
constexpr ElementRow kEl129[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 137 "Select"
constexpr ConnectorRow kIn137[] = {
    {kKindInt, 0, 3, "Index", nullptr},
    {kKindTemplate, 0, 5, "", nullptr},
};
// The value input and the output are both kKindTemplate, while the index stays kKindInt.
constexpr ConnectorRow kOut137[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};
// The banner ends at y 1.5, above the first pins at y 3. The title is centred in it: 0.5 + 5 / 2 =
// 3, half of the width 6.
constexpr ElementRow kEl137[] = {
    RoundRect(0, 0, 6, 1.5, kWhite),
    Text("Select", 0.8, 0.5, 0, 5, 1.5, kBlack, kWhite),
};

// 149 "Multiplexer"
constexpr ConnectorRow kIn149[] = {
    {kKindInt, 0, 3, "Index", nullptr},
    {kKindTemplate, 0, 5, "", nullptr},
};
constexpr ConnectorRow kOut149[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};
// Apart from this title, the layout matches Select, so the title is what tells the two bodies
// apart.
constexpr ElementRow kEl149[] = {
    RoundRect(0, 0, 6, 1.5, kWhite),
    Text("Multiplexer", 0.8, 0.5, 0, 5, 1.5, kBlack, kWhite),
};

// 259 "BSwitchTrig"
constexpr ConnectorRow kIn259[] = {
    {kKindTrigger, 0, 1, "", nullptr},
    {kKindBoolean, 0, 3, "", nullptr},
};
// The trigger passes straight across at y 1, while the boolean enters below at y 3. The output is
// therefore level with the first input, not midway as in the round switches.
constexpr ConnectorRow kOut259[] = {
    {kKindTrigger, 4, 1, "", nullptr},
};
// The arrows cover x 0.5 to 3.5, short of the output at x 4, and are centred on the trigger line:
// 0 + 2 / 2 = 1.
constexpr ElementRow kEl259[] = {
    Text(">>", 0.8, 0.5, 0, 3, 2, kWhite, kGreen),
};

// 293 "BSel"
constexpr ConnectorRow kIn293[] = {
    {kKindInt, 0, 1, "FALSE value", nullptr},
    {kKindInt, 0, 3, "TRUE value", nullptr},
    {kKindBoolean, 0, 5, "", nullptr},
};
// Integer form of the BSel layout; only the value kind differs from 94 and 101.
constexpr ConnectorRow kOut293[] = {
    {kKindInt, 4, 2, "", nullptr},
};
constexpr ElementRow kEl293[] = {
    Circle(1, 1, 2, kGreen),
    Text("S", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 404 "LSwitch"
constexpr ConnectorRow kIn404[] = {
    {kKindColour, 0, 1, "", nullptr},
    {kKindColour, 0, 3, "", nullptr},
};
// Colour form of the LSwitch layout.
constexpr ConnectorRow kOut404[] = {
    {kKindColour, 4, 2, "", nullptr},
};
constexpr ElementRow kEl404[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 408 "Index Selector"
constexpr ConnectorRow kIn408[] = {
    {kKindString, 0, 3, "List of option strings", "List", 5},
    {kKindBoolean, 0, 5, "Sorts in alphabetical order", "Sort", 5},
    {kKindString, 0, 7, "Sets the selection", "Set", 5},
};
// The selection leaves both as a position and as its text. The pins are at x 12 because the box is
// 14 wide.
constexpr ConnectorRow kOut408[] = {
    {kKindInt, 12, 3, "Index of selected", nullptr},
    {kKindString, 12, 5, "Selected String", nullptr},
};

// 444 "SSelect"
constexpr ConnectorRow kIn444[] = {
    {kKindInt, 0, 3, "Index", nullptr},
    {kKindTemplate, 0, 5, "", nullptr},
};
// Same pins as 137 and 149. What sets this entry apart is its title and the "sup" path in kRows.
constexpr ConnectorRow kOut444[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};
constexpr ElementRow kEl444[] = {
    RoundRect(0, 0, 6, 1.5, kWhite),
    Text("SSelect", 0.8, 0.5, 0, 5, 1.5, kBlack, kWhite),
};

// 450 "LSwitch"
constexpr ConnectorRow kIn450[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloatArray, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut450[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl450[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 478 "Limit"
constexpr ConnectorRow kIn478[] = {
    {kKindTrigger, 0, 2, "", nullptr},
};
// Both pins lie at y 2, the middle of a body 4 high, so the trigger runs straight through.
constexpr ConnectorRow kOut478[] = {
    {kKindTrigger, 5, 2, "", nullptr},
};

// 496 "TSwitch"
constexpr ConnectorRow kIn496[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut496[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl496[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 497 "TSwitch"
constexpr ConnectorRow kIn497[] = {
    {kKindIntArray, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
// The three array TSwitch types, 496 to 498, differ only in the kind of the value input and
// output.
constexpr ConnectorRow kOut497[] = {
    {kKindIntArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl497[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 498 "TSwitch"
constexpr ConnectorRow kIn498[] = {
    {kKindStringArray, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut498[] = {
    {kKindStringArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl498[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// Names repeat across kinds, so TSwitch, LSwitch and BSel rows can only be told apart by number.
// The numeric suffix of the arrays must match the first field, since a wrong suffix would still
// compile. Type 478 alone uses FunctionBar and sets the two colour fields; the rest leave them at
// 0.
constexpr EntryRow kRows[] = {
    {67, "TrigStop", {"rel", "Flow"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn67, kOut67, kEl67},
    {90, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn90, kOut90, kEl90},
    {93, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn93, kOut93, kEl93},
    {94, "BSel", {"rel", "Flow"}, {-1, 0, 6, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn94, kOut94, kEl94},
    {97, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn97, kOut97, kEl97},
    {100, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn100, kOut100, kEl100},
    {101, "BSel", {"rel", "Flow"}, {-1, 0, 6, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn101, kOut101, kEl101},
    {104, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn104, kOut104, kEl104},
    {125, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn125, kOut125, kEl125},
    {129, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn129, kOut129, kEl129},
    {137, "Select", {"rel", "Flow"}, {-1, 0, 8, 7}, BodyForm::Custom, nullptr, 0, 0,
     kIn137, kOut137, kEl137},
    {149, "Multiplexer", {"rel", "Flow"}, {-1, 0, 8, 7}, BodyForm::Custom, nullptr, 0, 0,
     kIn149, kOut149, kEl149},
    {259, "BSwitchTrig", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn259, kOut259, kEl259},
    {293, "BSel", {"rel", "Flow"}, {-1, 0, 6, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn293, kOut293, kEl293},
    {404, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn404, kOut404, kEl404},
    {408, "Index Selector", {"rel", "Flow"}, {-1, 0, 14, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn408, kOut408, {}},
    {444, "SSelect", {"sup", "Flow"}, {-1, 0, 8, 7}, BodyForm::Custom, nullptr, 0, 0,
     kIn444, kOut444, kEl444},
    {450, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn450, kOut450, kEl450},
    {478, "Limit", {"rel", "low", "Flow"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn478, kOut478, {}},
    {496, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn496, kOut496, kEl496},
    {497, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn497, kOut497, kEl497},
    {498, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn498, kOut498, kEl498},
};

}  // namespace

// A new row only has to be added to kRows, as the span takes its length from the array.
std::span<const EntryRow> CatalogueRowsFlow() { return kRows; }

}  // namespace kn
