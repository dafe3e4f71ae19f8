// Catalogue rows of the "Slider" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 71 "SliderH"
constexpr ConnectorRow kOut71[] = {
    {kKindPoly, 24, 2, "", nullptr},
};
constexpr ElementRow kEl71[] = {
    RoundRect(1, 1, 22, 4, kBlack),
};

constexpr EntryRow kRows[] = {
    {71, "SliderH", {"Slider"}, {-1, 0, 28, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut71, kEl71},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsSlider() { return kRows; }

}  // namespace kn
