// Catalogue rows of the "Edit" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 25 "EditML"
constexpr ConnectorRow kIn25[] = {
    {kKindString, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut25[] = {
    {kKindString, 36, 3, "", nullptr},
};
// The text area lies one unit inside the panel on each side: the panel covers 1 to 35 by 1 to 41,
// and the area covers 2 to 34 by 2 to 40. Resize the two together.
constexpr ElementRow kEl25[] = {
    RoundRect(1, 1, 34, 40, kOffWhite),
    EditArea(2, 2, 32, 38),
};

// 69 "CodeGEdit"
constexpr ConnectorRow kOut69[] = {
    {kKindCode, 36, 3, "", nullptr},
};
constexpr ElementRow kEl69[] = {
    RoundRect(1, 1, 34, 40, kPanelBlue),
    EditArea(2, 2, 32, 38),
};

// 117 "StringVar"
constexpr ConnectorRow kIn117[] = {
    {kKindString, 0, 1, "", nullptr},
};
// ValueEdit boxes start at y = -1 with a height of 4, so the middle is -1 + 2 = 1, where both
// connectors lie. The output x is -1 + 14 - 1 = 12.
constexpr ConnectorRow kOut117[] = {
    {kKindString, 12, 1, "", nullptr},
};

// 118 "FloatVar"
constexpr ConnectorRow kIn118[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut118[] = {
    {kKindFloat, 12, 1, "", nullptr},
};

// 119 "IntVar"
constexpr ConnectorRow kIn119[] = {
    {kKindInt, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut119[] = {
    {kKindInt, 12, 1, "", nullptr},
};

// Row 69 has no input, hence the {}; code only leaves it. The three ValueEdit rows differ in
// nothing but number, name and kind.
constexpr EntryRow kRows[] = {
    {25, "EditML", {"Edit"}, {-1, 0, 38, 42}, BodyForm::Custom, nullptr, 0, 0,
     kIn25, kOut25, kEl25},
    {69, "CodeGEdit", {"Edit"}, {-1, 0, 38, 42}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut69, kEl69},
    {117, "StringVar", {"Edit"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn117, kOut117, {}},
    {118, "FloatVar", {"Edit"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn118, kOut118, {}},
    {119, "IntVar", {"Edit"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn119, kOut119, {}},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsEdit() { return kRows; }

}  // namespace kn
