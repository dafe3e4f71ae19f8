// Catalogue rows of the "Delay" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 369 "delay"
constexpr ConnectorRow kIn369[] = {
    {kKindStream, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "max"},
    {kKindStream, 0, 7, "", "delay"},
};
constexpr ConnectorRow kOut369[] = {
    {kKindStream, 6, 3, "", nullptr},
};

constexpr EntryRow kRows[] = {
    {369, "delay", {"Delay"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn369, kOut369, {}},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsDelay() { return kRows; }

}  // namespace kn
