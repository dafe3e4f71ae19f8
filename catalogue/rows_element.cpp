// Catalogue rows of the "Element" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 1 "Module"
constexpr ElementRow kEl1[] = {
    Fill(0, 0, 7, 3, kTranslucentBlack),
};

// 2 "String"
constexpr ConnectorRow kOut2[] = {
    {kKindString, 7, 1, "", nullptr},
};

// 3 "Float"
constexpr ConnectorRow kOut3[] = {
    {kKindFloat, 7, 1, "", nullptr},
};

// 4 "String"
constexpr ConnectorRow kIn4[] = {
    {kKindString, 0, 1, "", nullptr},
};

// 5 "Float"
constexpr ConnectorRow kIn5[] = {
    {kKindFloat, 0, 1, "", nullptr},
};

// 11 "Float"
constexpr ConnectorRow kIn11[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
// Matches the 14 by 4 ValueEdit box: -1 + 14 - 1 = 12 across, and y = 1 is the middle of a box
// that runs from -1 to 3.
constexpr ConnectorRow kOut11[] = {
    {kKindFloat, 12, 1, "", nullptr},
};

// 16 "MGUI"
constexpr ConnectorRow kIn16[] = {
    {kKindView, 0, 3, "View Input (opt)", nullptr},
    {kKindFloat, 0, 5, "X-Position (opt)", "x"},
    {kKindFloat, 0, 7, "Y-Position (opt)", "y"},
    {kKindBoolean, 0, 9, "Hide border (opt)", "border"},
    {kKindBoolean, 0, 11, "Enable mouse moves (opt)", "mouse"},
};
// The outputs are level with the first three inputs at 3, 5 and 7. The height comes from the input
// side, whose fifth connector is at 11, so 11 + 2 = 13.
constexpr ConnectorRow kOut16[] = {
    {kKindView, 5, 3, "", nullptr},
    {kKindFloat, 5, 5, "View Width", nullptr},
    {kKindFloat, 5, 7, "View Height", nullptr},
};

// 23 "Poly"
constexpr ConnectorRow kOut23[] = {
    {kKindPoly, 7, 1, "", nullptr},
};

// 24 "Poly"
constexpr ConnectorRow kIn24[] = {
    {kKindPoly, 0, 1, "", nullptr},
};

// 29 "Int"
constexpr ConnectorRow kIn29[] = {
    {kKindInt, 0, 1, "", nullptr},
};
// Same geometry as the float editor in row 11; only the kind differs, and a wrong kind here would
// not show in the layout.
constexpr ConnectorRow kOut29[] = {
    {kKindInt, 12, 1, "", nullptr},
};

// 60 "View"
constexpr ConnectorRow kOut60[] = {
    {kKindView, 7, 1, "", nullptr},
};

// 61 "View"
constexpr ConnectorRow kIn61[] = {
    {kKindView, 0, 1, "", nullptr},
};

// 73 "MIDI"
constexpr ConnectorRow kOut73[] = {
    {kKindMidi, 7, 1, "", nullptr},
};

// 74 "MIDI"
constexpr ConnectorRow kIn74[] = {
    {kKindMidi, 0, 1, "", nullptr},
};

// 75 "Mono"
constexpr ConnectorRow kOut75[] = {
    {kKindMono, 7, 1, "", nullptr},
};

// 76 "Mono"
constexpr ConnectorRow kIn76[] = {
    {kKindMono, 0, 1, "", nullptr},
};

// 80 "Colour"
constexpr ConnectorRow kOut80[] = {
    {kKindColour, 7, 1, "", nullptr},
};

// 81 "Colour"
constexpr ConnectorRow kIn81[] = {
    {kKindColour, 0, 1, "", nullptr},
};

// 82 "Area"
constexpr ConnectorRow kOut82[] = {
    {kKindArea, 7, 1, "", nullptr},
};

// 83 "Area"
constexpr ConnectorRow kIn83[] = {
    {kKindArea, 0, 1, "", nullptr},
};

// 87 "FltArray"
constexpr ConnectorRow kIn87[] = {
    {kKindInt, 0, 3, "Number of Entries", "Size"},
    {kKindInt, 0, 5, "Currnet Entry Index", "Index"},
    {kKindFloat, 0, 7, "Input to Set Entry", "Value"},
};
// Reading and writing share one index input: the output gives the value at the current index, and
// the "Value" input sets an entry. The size is an input too, so the index has to be read against a
// size that can change.
constexpr ConnectorRow kOut87[] = {
    {kKindFloat, 6, 3, "Value at Current Index", nullptr},
};

// 88 "String"
constexpr ConnectorRow kIn88[] = {
    {kKindString, 0, 1, "", nullptr},
};
// This editor has the same name as the module connectors in rows 2 and 4. Several names in this
// table repeat in that way, so refer to a row by its type number.
constexpr ConnectorRow kOut88[] = {
    {kKindString, 12, 1, "", nullptr},
};

// 91 "Int"
constexpr ConnectorRow kOut91[] = {
    {kKindInt, 7, 1, "", nullptr},
};

// 92 "Int"
constexpr ConnectorRow kIn92[] = {
    {kKindInt, 0, 1, "", nullptr},
};

// 112 "Trigger"
constexpr ConnectorRow kOut112[] = {
    {kKindTrigger, 7, 1, "", nullptr},
};

// 113 "Trigger"
constexpr ConnectorRow kIn113[] = {
    {kKindTrigger, 0, 1, "", nullptr},
};

// 114 "Bitmap"
constexpr ConnectorRow kOut114[] = {
    {kKindBitmap, 7, 1, "", nullptr},
};

// 115 "Bitmap"
constexpr ConnectorRow kIn115[] = {
    {kKindBitmap, 0, 1, "", nullptr},
};

// 120 "Ref"
constexpr ConnectorRow kIn120[] = {
    {kKindPointer, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// The template connectors face each other at y = 3 while the pointer input sits higher, at y = 1.
// This is the only StandardBox in the table with a connector above y = 3, and its height of 5
// still follows from the lowest one.
constexpr ConnectorRow kOut120[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};

// 121 "Pointer"
constexpr ConnectorRow kOut121[] = {
    {kKindPointer, 6, 3, "", nullptr},
};

// 122 "Pointer"
constexpr ConnectorRow kOut122[] = {
    {kKindPointer, 7, 1, "", nullptr},
};

// 123 "Pointer"
constexpr ConnectorRow kIn123[] = {
    {kKindPointer, 0, 1, "", nullptr},
};

// 124 "Child"
constexpr ConnectorRow kIn124[] = {
    {kKindPointer, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", nullptr},
};
// Takes a pointer and a string and gives a pointer again, so boxes of this type can be chained one
// after another.
constexpr ConnectorRow kOut124[] = {
    {kKindPointer, 6, 3, "", nullptr},
};

// 126 "Sync"
constexpr ConnectorRow kIn126[] = {
    {kKindString, 0, 3, "", nullptr},
};

// 134 "Create"
constexpr ConnectorRow kIn134[] = {
    {kKindString, 0, 3, "Channel Names", nullptr},
};
// Builds a bus from a string of channel names. Row 200 takes the same kind of string together with
// a bus.
constexpr ConnectorRow kOut134[] = {
    {kKindBus, 6, 3, "", nullptr},
};

// 135 "Bus"
constexpr ConnectorRow kOut135[] = {
    {kKindBus, 7, 1, "", nullptr},
};

// 136 "Bus"
constexpr ConnectorRow kIn136[] = {
    {kKindBus, 0, 1, "", nullptr},
};

// 138 "In"
constexpr ConnectorRow kOut138[] = {
    {kKindTemplate, 7, 1, "", nullptr},
};

// 139 "Out"
constexpr ConnectorRow kIn139[] = {
    {kKindTemplate, 0, 1, "", nullptr},
};

// 162 "Scale"
constexpr ConnectorRow kIn162[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "", "sx"},
    {kKindFloat, 0, 7, "", "sy"},
};
// The view goes in and comes out level at y = 3, with the two scale factors below it. The lowest
// input at 7 gives the height of 9.
constexpr ConnectorRow kOut162[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 170 "Help"
constexpr ConnectorRow kIn170[] = {
    {kKindString, 0, 3, "Help Text and Title", "text", 3},
};

// 192 "PSection"
constexpr ConnectorRow kIn192[] = {
    {kKindPreset, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", nullptr},
};
// Preset in and preset out, so this box can be chained as row 124 can; the string input has no
// counterpart on the right.
constexpr ConnectorRow kOut192[] = {
    {kKindPreset, 6, 3, "", nullptr},
};

// 200 "Extract"
constexpr ConnectorRow kIn200[] = {
    {kKindString, 0, 3, "Channel Names", nullptr},
    {kKindBus, 0, 5, "", nullptr},
};

// 236 "MLEdit"
constexpr ConnectorRow kIn236[] = {
    {kKindString, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut236[] = {
    {kKindString, 12, 1, "", nullptr},
};
constexpr ElementRow kEl236[] = {
    EditArea(2, 2, 32, 38),
};

// 400 "Props"
constexpr ConnectorRow kIn400[] = {
    {kKindView, 0, 3, "View Input (opt)", nullptr},
    {kKindFloat, 0, 5, "X-Position (opt)", "x"},
    {kKindFloat, 0, 7, "Y-Position (opt)", "y"},
    {kKindBoolean, 0, 9, "Enable mouse moves (opt)", "mouse"},
};
// The same three outputs in the same places as row 16. The input side is one shorter, because
// there is no border switch, so the mouse switch moves up to y = 9 and the box is 11 high, not 13.
constexpr ConnectorRow kOut400[] = {
    {kKindView, 5, 3, "", nullptr},
    {kKindFloat, 5, 5, "Propety View Width", nullptr},
    {kKindFloat, 5, 7, "Propety View Height", nullptr},
};

// 401 "Link"
constexpr ConnectorRow kIn401[] = {
    {kKindTemplate, 0, 1, "", nullptr},
};
// The bar fills 0 to 7, while the bounds run from -1 to 7. The extra unit on the left is the side
// where the input connects.
constexpr ElementRow kEl401[] = {
    Fill(0, 0, 7, 2, kDarkGrey),
    Text("Link", 1.2, 0.2, 0.2, 6, 1.6, kWhite, kDarkGrey),
};

// 402 "Link"
constexpr ConnectorRow kOut402[] = {
    {kKindTemplate, 7, 1, "", nullptr},
};
// The same bar as row 401, but the bounds run from 0 to 8, so the extra unit is on the right with
// the output at x = 7. The caption starts one unit later and is one unit narrower, so both
// captions end at 6.2.
constexpr ElementRow kEl402[] = {
    Fill(0, 0, 7, 2, kDarkGrey),
    Text("Link", 1.2, 1.2, 0.2, 5, 1.6, kWhite, kDarkGrey),
};

// 406 "Boolean"
constexpr ConnectorRow kIn406[] = {
    {kKindBoolean, 0, 1, "", nullptr},
};
// A boolean editor is 10 wide where the others are 14, so its output is at -1 + 10 - 1 = 8.
constexpr ConnectorRow kOut406[] = {
    {kKindBoolean, 8, 1, "", nullptr},
};

// 419 "Out"
constexpr ConnectorRow kIn419[] = {
    {kKindTemplate, 0, 1, "", nullptr},
};

// ModuleInput rows have only an output and ModuleOutput rows only an input: inside a module, its
// input is a source and its output a sink. Their bounds differ to match. The body spans 0 to 7 in
// both, and the spare unit lies on the connector side, giving {0, 0, 8, 2} with the connector at
// 7, or {-1, 0, 8, 2} with it at 0. Copying a row from one form to the other means changing
// bounds, x and the {} slot together.
constexpr EntryRow kRows[] = {
    {1, "Module", {"rel", "high", "Element"}, {-1, -2, 9, 4}, BodyForm::Custom, nullptr, 0, 0,
     {}, {}, kEl1},
    {2, "String", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut2, {}},
    {3, "Float", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut3, {}},
    {4, "String", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn4, {}, {}},
    {5, "Float", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn5, {}, {}},
    {11, "Float", {"rel", "low", "Element"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn11, kOut11, {}},
    {16, "MGUI", {"rel", "Element"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn16, kOut16, {}},
    {23, "Poly", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut23, {}},
    {24, "Poly", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn24, {}, {}},
    {29, "Int", {"rel", "low", "Element"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn29, kOut29, {}},
    {60, "View", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut60, {}},
    {61, "View", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn61, {}, {}},
    {73, "MIDI", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut73, {}},
    {74, "MIDI", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn74, {}, {}},
    {75, "Mono", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut75, {}},
    {76, "Mono", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn76, {}, {}},
    {80, "Colour", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut80, {}},
    {81, "Colour", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn81, {}, {}},
    {82, "Area", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut82, {}},
    {83, "Area", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn83, {}, {}},
    {87, "FltArray", {"sup", "Element"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn87, kOut87, {}},
    {88, "String", {"rel", "low", "Element"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn88, kOut88, {}},
    {91, "Int", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut91, {}},
    {92, "Int", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn92, {}, {}},
    {112, "Trigger", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut112, {}},
    {113, "Trigger", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn113, {}, {}},
    {114, "Bitmap", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut114, {}},
    {115, "Bitmap", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn115, {}, {}},
    {120, "Ref", {"Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn120, kOut120, {}},
    {121, "Pointer", {"Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut121, {}},
    {122, "Pointer", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut122, {}},
    {123, "Pointer", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn123, {}, {}},
    {124, "Child", {"Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn124, kOut124, {}},
    {126, "Sync", {"Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn126, {}, {}},
    {134, "Create", {"rel", "Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn134, kOut134, {}},
    {135, "Bus", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut135, {}},
    {136, "Bus", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn136, {}, {}},
    {138, "In", {"rel", "high", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut138, {}},
    {139, "Out", {"rel", "high", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn139, {}, {}},
    {150, "KNPlugin", {"Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
    {162, "Scale", {"alpha", "Element"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn162, kOut162, {}},
    {170, "Help", {"rel", "low", "Element"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn170, {}, {}},
    {192, "PSection", {"alpha", "Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn192, kOut192, {}},
    {200, "Extract", {"rel", "Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn200, {}, {}},
    {236, "MLEdit", {"rel", "low", "Element"}, {-1, 0, 10, 18}, BodyForm::Custom, nullptr, 0, 0,
     kIn236, kOut236, kEl236},
    {400, "Props", {"rel", "Element"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn400, kOut400, {}},
    {401, "Link", {"rel", "low", "Element"}, {-1, 0, 8, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn401, {}, kEl401},
    {402, "Link", {"rel", "low", "Element"}, {0, 0, 8, 2}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut402, kEl402},
    {405, "Developer", {"rel", "low", "Element"}, {-1, 0, 9, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
    {406, "Boolean", {"rel", "low", "Element"}, {-1, -1, 10, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn406, kOut406, {}},
    {419, "Out", {"rel", "low", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn419, {}, {}},
};

}  // namespace

// Rows 150 and 405 have no connectors and no elements, so a caller walking this span must accept
// rows whose three lists are all empty. The rows are constants in static storage and can be
// neither changed nor freed through the span.
std::span<const EntryRow> CatalogueRowsElement() { return kRows; }

}  // namespace kn
