// Catalogue rows of the "Code" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 155 "CodeEditEvents"
constexpr ConnectorRow kOut155[] = {
    {kKindString, 22, 1, "", nullptr},
};
constexpr ElementRow kEl155[] = {
    EditArea(2, 2, 32, 38),
};

constexpr EntryRow kRows[] = {
    {155, "CodeEditEvents", {"Code"}, {-1, 0, 20, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut155, kEl155},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsCode() { return kRows; }

}  // namespace kn
