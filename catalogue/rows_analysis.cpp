// Catalogue rows of the "Analysis" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 26 "FFT"
constexpr ConnectorRow kIn26[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// The panel ends at 1 + 40 = 41 across and 1 + 20 = 21 down, inside the 43 by 22 bounds. It starts
// at column 1, leaving column 0 to the input.
constexpr ElementRow kEl26[] = {
    RoundRect(1, 1, 40, 20, kPanelBlue),
};

// 48 "FFTlog"
constexpr ConnectorRow kIn48[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
constexpr ElementRow kEl48[] = {
    RoundRect(1, 1, 40, 20, kPanelBlue),
};

// 51 "DispWave"
constexpr ConnectorRow kIn51[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
    {kKindFloat, 0, 4, "Max", nullptr},
};
// A larger panel needs larger bounds: 1 + 84 = 85 fits in 88, and 1 + 46 = 47 in 48.
constexpr ElementRow kEl51[] = {
    RoundRect(1, 1, 84, 46, kPanelBlue),
};

// These types only take data in, hence the empty output lists.
constexpr EntryRow kRows[] = {
    {26, "FFT", {"rel", "low", "Analysis"}, {-1, 0, 43, 22}, BodyForm::Custom, nullptr, 0, 0,
     kIn26, {}, kEl26},
    {48, "FFTlog", {"rel", "low", "Analysis"}, {-1, 0, 43, 22}, BodyForm::Custom, nullptr, 0, 0,
     kIn48, {}, kEl48},
    {51, "DispWave", {"rel", "low", "Analysis"}, {-1, 0, 88, 48}, BodyForm::Custom, nullptr, 0, 0,
     kIn51, {}, kEl51},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsAnalysis() { return kRows; }

}  // namespace kn
