// Catalogue rows of the component types without a category tag, in
// ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 12 "MonoTest"
constexpr ConnectorRow kOut12[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 14 "Test"
constexpr ConnectorRow kIn14[] = {
    {kKindPoly, 0, 3, "", nullptr},
};
// Same kind and height as the input, so a poly signal enters and leaves at y 3.
constexpr ConnectorRow kOut14[] = {
    {kKindPoly, 6, 3, "", nullptr},
};

// 34 "Chord"
constexpr ConnectorRow kIn34[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
// Midi on both sides, level at y 3.
constexpr ConnectorRow kOut34[] = {
    {kKindMidi, 6, 3, "", nullptr},
};

// 52 "Log"
constexpr ConnectorRow kIn52[] = {
    {kKindString, 0, 3, "", "Filter"},
    {kKindTrigger, 0, 5, "", "Clear"},
};
// One string faces two inputs, so Clear at y 5 sets the box: 5 + 2 = 7.
constexpr ConnectorRow kOut52[] = {
    {kKindString, 6, 3, "", nullptr},
};

// 68 "MsgLog"
constexpr ConnectorRow kIn68[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Clear", 5},
};
// The view connector appears on both sides at y 3; the string is extra.
constexpr ConnectorRow kOut68[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindString, 6, 5, "", nullptr},
};

// An empty tag list {} is valid here. Chord carries "sup", which is a tag but not a category.
constexpr EntryRow kRows[] = {
    {12, "MonoTest", {}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut12, {}},
    {14, "Test", {}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn14, kOut14, {}},
    {34, "Chord", {"sup"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn34, kOut34, {}},
    {52, "Log", {}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn52, kOut52, {}},
    {68, "MsgLog", {}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn68, kOut68, {}},
};

}  // namespace

// The rows are static, so the returned span never dangles.
std::span<const EntryRow> CatalogueRowsUntagged() { return kRows; }

}  // namespace kn
