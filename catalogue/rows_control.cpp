// Catalogue rows of the "Control" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 17 "Trigger"
constexpr ConnectorRow kOut17[] = {
    {kKindTrigger, 5, 3, "", nullptr},
};
constexpr ElementRow kEl17[] = {
    RoundRect(1, 2, 2, 2, kTranslucentRed),
};

constexpr EntryRow kRows[] = {
    {17, "Trigger", {"rel", "low", "Control"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut17, kEl17},
};

}  // namespace

std::span<const EntryRow> CatalogueRowsControl() { return kRows; }

}  // namespace kn
