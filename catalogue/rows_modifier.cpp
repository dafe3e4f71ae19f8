// Catalogue rows of the "Modifier" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 8 "poly"
constexpr ConnectorRow kIn8[] = {
    {kKindPoly, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut8[] = {
    {kKindMono, 4, 1, "", nullptr},
    {kKindString, 4, 3, "", nullptr},
};

constexpr EntryRow kRows[] = {
    {8, "poly", {"rel", "low", "Modifier"}, {-1, 0, 6, 4}, BodyForm::Converter, nullptr, 0, 0,
     kIn8, kOut8, {}},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsModifier() { return kRows; }

}  // namespace kn
