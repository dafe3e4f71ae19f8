// Catalogue rows of the "Effect" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 30 "DelayS"
constexpr ConnectorRow kIn30[] = {
    {kKindStream, 0, 3, "", nullptr},
};
// The only input is the stream itself, so unlike row 77 this one has no connector for the length
// of the delay.
constexpr ConnectorRow kOut30[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 77 "Delay"
constexpr ConnectorRow kIn77[] = {
    {kKindMono, 0, 3, "", "In"},
    {kKindInt, 0, 5, "Sample Delay", "NS"},
};
constexpr ConnectorRow kOut77[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 156 "WFile"
constexpr ConnectorRow kIn156[] = {
    {kKindString, 0, 3, "", nullptr},
};
// Two mono outputs against one string input, so it is the output side that sets the height: 5 + 2
// = 7.
constexpr ConnectorRow kOut156[] = {
    {kKindMono, 6, 3, "", nullptr},
    {kKindMono, 6, 5, "", nullptr},
};

// Height follows the lowest connector on either side, y + 2, giving 5 for row 30 and 7 for rows 77
// and 156.
constexpr EntryRow kRows[] = {
    {30, "DelayS", {"rel", "low", "Effect"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn30, kOut30, {}},
    {77, "Delay", {"rel", "low", "Effect"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn77, kOut77, {}},
    {156, "WFile", {"beta", "low", "Effect"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn156, kOut156, {}},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsEffect() { return kRows; }

}  // namespace kn
