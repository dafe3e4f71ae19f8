// Catalogue rows of the "Display" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 21 "Display"
constexpr ConnectorRow kIn21[] = {
    {kKindPoly, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut21[] = {
    {kKindPoly, 16, 3, "", nullptr},
    {kKindGraph, 16, 5, "", nullptr},
};
// The panel leaves an even margin inside the box, which spans -1 to 17 by 0 to 8: two units left
// and right (1 and 15) and one unit above and below (1 and 7).
constexpr ElementRow kEl21[] = {
    RoundRect(1, 1, 14, 6, kPanelBlue),
};

// 49 "DispEnv"
constexpr ConnectorRow kIn49[] = {
    {kKindGraph, 0, 3, "", nullptr},
};
constexpr ElementRow kEl49[] = {
    RoundRect(1, 1, 84, 6, kPanelBlue),
};

// Row 49 passes {} for its outputs because C++ does not allow an array of zero length.
constexpr EntryRow kRows[] = {
    {21, "Display", {"sup", "Display"}, {-1, 0, 18, 8}, BodyForm::Custom, nullptr, 0, 0,
     kIn21, kOut21, kEl21},
    {49, "DispEnv", {"sup", "Display"}, {-1, 0, 88, 8}, BodyForm::Custom, nullptr, 0, 0,
     kIn49, {}, kEl49},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsDisplay() { return kRows; }

}  // namespace kn
