// Catalogue rows of the "Array" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 168 "Section"
constexpr ConnectorRow kIn168[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Number of Values", "N"},
    {kKindInt, 0, 7, "Index of First Value", "First"},
};
// "First" and "N" pick the part: with First 2 and N 3, the values at indexes 2, 3 and 4 are meant.
constexpr ConnectorRow kOut168[] = {
    {kKindFloatArray, 6, 3, "", nullptr},
};

// 232 "Max"
constexpr ConnectorRow kIn232[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
};
// Two results from one search: for the values 3, 9, 4, counted from 0, the index is 1 and the
// maximum 9. The second output makes the box 7 high although there is one input.
constexpr ConnectorRow kOut232[] = {
    {kKindInt, 6, 3, "Index where maximum occurs", nullptr},
    {kKindFloat, 6, 5, "Maximum value", nullptr},
};

// 238 "Stack"
constexpr ConnectorRow kIn238[] = {
    {kKindFloat, 0, 3, "Value to be pushed onto the stack", nullptr},
    {kKindTrigger, 0, 5, "Pushes a value onto the stack", "Push"},
    {kKindTrigger, 0, 7, "Pops a value off the top of the stack", "Pop"},
};
// Pushing 5 and then 8 gives top 8 and count 2; a pop brings back 5 and 1. The count lets a user
// of the stack tell an empty one from a top value of 0.
constexpr ConnectorRow kOut238[] = {
    {kKindFloat, 5, 3, "Top item on the stack", nullptr},
    {kKindInt, 5, 5, "Number of values in the stack", nullptr},
};

// 273 "GetAt"
constexpr ConnectorRow kIn273[] = {
    {kKindStringArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "Gets string at specified index", "Get"},
};
// Types 273, 337 and 348 share this layout and the name "GetAt", for strings, ints and floats in
// turn. The element kind here must match the array kind of the input.
constexpr ConnectorRow kOut273[] = {
    {kKindString, 5, 3, "String at specified index", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 277 "Sort"
constexpr ConnectorRow kIn277[] = {
    {kKindStringArray, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut277[] = {
    {kKindStringArray, 5, 3, "", nullptr},
};

// 336 "Array"
constexpr ConnectorRow kIn336[] = {
    {kKindInt, 0, 3, "Value to set at current index", nullptr},
    {kKindInt, 0, 5, "Index of value to be changed", "Index"},
    {kKindTrigger, 0, 7, "Trigger to set the value", "Set"},
    {kKindTrigger, 0, 9, "Clears the array", "Clear"},
    {kKindIntArray, 0, 11, "Makes the array equal to the input array", "Assign"},
};
// Types 336, 338 and 350 follow one pattern: element, index, set, clear and assign in; array,
// change trigger and size out. A change to the order in one of them should be carried to the other
// two.
constexpr ConnectorRow kOut336[] = {
    {kKindIntArray, 5, 3, "The array of integers", nullptr},
    {kKindTrigger, 5, 5, "Trigger when array changes", nullptr},
    {kKindInt, 5, 7, "Size", nullptr},
};

// 337 "GetAt"
constexpr ConnectorRow kIn337[] = {
    {kKindIntArray, 0, 3, "Array to extract from", nullptr},
    {kKindInt, 0, 5, "Index of entry to get", "Index"},
    {kKindTrigger, 0, 7, "Trigger to get the entry", "Get"},
};
// The index and the array have no effect by themselves going by the texts; "Get" fetches the
// entry, and the second output then reports that it is done.
constexpr ConnectorRow kOut337[] = {
    {kKindInt, 5, 3, "The value at the current index", nullptr},
    {kKindTrigger, 5, 5, "Trigger sent when done", nullptr},
};

// 338 "Array"
constexpr ConnectorRow kIn338[] = {
    {kKindString, 0, 3, "String to be added to the array", nullptr},
    {kKindInt, 0, 5, "Index to add the string at", "Index"},
    {kKindTrigger, 0, 7, "Sets the string at the index", "Set"},
    {kKindTrigger, 0, 9, "Clears the array", "Clear"},
    {kKindStringArray, 0, 11, "Makes the array equal to the input array", "Assign"},
};
// The array output has the kind of the "Assign" input, so one string array can be copied into
// another. It also fits the inputs of types 273 and 277.
constexpr ConnectorRow kOut338[] = {
    {kKindStringArray, 5, 3, "The array of strings", nullptr},
    {kKindTrigger, 5, 5, "Trigger when the array changes", nullptr},
    {kKindInt, 5, 7, "Number of entries in the array", nullptr},
};

// 348 "GetAt"
constexpr ConnectorRow kIn348[] = {
    {kKindFloatArray, 0, 3, "Array to get a float from", nullptr},
    {kKindInt, 0, 5, "Index of the required value", "Index"},
    {kKindTrigger, 0, 7, "Gets the value at the index", "Get"},
};
constexpr ConnectorRow kOut348[] = {
    {kKindFloat, 5, 3, "Value at the specified index", nullptr},
    {kKindTrigger, 5, 5, "Trigger sent when done", nullptr},
};

// 350 "Array"
constexpr ConnectorRow kIn350[] = {
    {kKindFloat, 0, 3, "Value to set at given index", nullptr},
    {kKindInt, 0, 5, "Index of entry to set", "Index"},
    {kKindTrigger, 0, 7, "Sets the value at the given index", "Set"},
    {kKindTrigger, 0, 9, "Clears the array of all entries", "Clear"},
    {kKindFloatArray, 0, 11, "Makes the array equal to the input array", "Assign"},
};
// The float array put out here is the kind that types 168, 232, 348 and 454 take in.
constexpr ConnectorRow kOut350[] = {
    {kKindFloatArray, 5, 3, "The array of floats", nullptr},
    {kKindTrigger, 5, 5, "Trigger when finished changing the array", nullptr},
    {kKindInt, 5, 7, "Curren size of the array", nullptr},
};

// 449 "History"
constexpr ConnectorRow kIn449[] = {
    {kKindInt, 0, 3, "Number of historical values", "Size"},
    {kKindFloat, 0, 5, "", "Value"},
    {kKindTrigger, 0, 7, "", "Add"},
    {kKindBoolean, 0, 9, "Order so latest is last in the array", "Rev"},
};
// "Size" limits how many past values are kept, and "Rev" turns their order. With 1, 2, 3 added in
// that order, the latest, 3, comes last when "Rev" is set.
constexpr ConnectorRow kOut449[] = {
    {kKindFloatArray, 5, 3, "", nullptr},
};

// 454 "Shift"
constexpr ConnectorRow kIn454[] = {
    {kKindFloatArray, 0, 3, "Array to shift", "Array", 5},
    {kKindInt, 0, 5, "No. of entries to shift right (-ve = left)", "Shift", 5},
    {kKindTrigger, 0, 7, "Performs the entry shift", "DoIt", 5},
};
// The sign of "Shift" gives the direction: 2 moves entries two places right, -2 two places left.
constexpr ConnectorRow kOut454[] = {
    {kKindFloatArray, 6, 3, "Shifted array", nullptr},
};

// Names repeat in this table: "Array" and "GetAt" each stand for three types, so an entry can be
// identified by its number but not by its name. Widths 7 and 8 go with output columns 5 and 6.
// Each height is the lowest connector row plus 2, so adding an input below row 11 of type 336
// would raise its 13 to 15.
constexpr EntryRow kRows[] = {
    {168, "Section", {"rel", "Array"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn168, kOut168, {}},
    {232, "Max", {"rel", "Array"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn232, kOut232, {}},
    {238, "Stack", {"rel", "low", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn238, kOut238, {}},
    {273, "GetAt", {"rel", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn273, kOut273, {}},
    {277, "Sort", {"rel", "Array"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn277, kOut277, {}},
    {336, "Array", {"rel", "Array"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn336, kOut336, {}},
    {337, "GetAt", {"rel", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn337, kOut337, {}},
    {338, "Array", {"rel", "Array"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn338, kOut338, {}},
    {348, "GetAt", {"rel", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn348, kOut348, {}},
    {350, "Array", {"rel", "Array"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn350, kOut350, {}},
    {449, "History", {"Array"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn449, kOut449, {}},
    {454, "Shift", {"rel", "low", "Array"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn454, kOut454, {}},
};

}  // namespace

// The rows have internal linkage, which is why kRows can be reused as a name in the other
// catalogue files; this function is the way to reach them from outside.
std::span<const EntryRow> CatalogueRowsArray() { return kRows; }

}  // namespace kn
