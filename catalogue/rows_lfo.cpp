// Catalogue rows of the "LFO" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 45 "RampLFO"
constexpr ConnectorRow kIn45[] = {
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut45[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 46 "SineLFO"
constexpr ConnectorRow kIn46[] = {
    {kKindStream, 0, 3, "", "Freq"},
    {kKindStream, 0, 5, "", "Phase"},
};
// The second input at y 5 makes this entry 7 high, against 5 for RampLFO.
constexpr ConnectorRow kOut46[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// Width is the output x plus 2, height the largest connector y plus 2.
constexpr EntryRow kRows[] = {
    {45, "RampLFO", {"LFO"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn45, kOut45, {}},
    {46, "SineLFO", {"sup", "LFO"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn46, kOut46, {}},
};

}  // namespace

// The span refers to static constants, so it stays valid after the call.
std::span<const EntryRow> CatalogueRowsLFO() { return kRows; }

}  // namespace kn
