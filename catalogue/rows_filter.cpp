// Catalogue rows of the "Filter" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 36 "Impulse"
constexpr ConnectorRow kOut36[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 40 "2P2Z"
constexpr ConnectorRow kIn40[] = {
    {kKindStream, 0, 3, "", "in"},
    {kKindStream, 0, 5, "", "a0"},
    {kKindStream, 0, 7, "", "a1"},
    {kKindStream, 0, 9, "", "a2"},
    {kKindStream, 0, 11, "", "b1"},
    {kKindStream, 0, 13, "", "b2"},
};
// Only the inputs grow this box: b2 at y 13 plus 2 gives the height of 15.
constexpr ConnectorRow kOut40[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 41 "Coefs"
constexpr ConnectorRow kIn41[] = {
    {kKindStream, 0, 3, "Cutoff frequency (0-1)", "cutoff"},
    {kKindStream, 0, 5, "Resonance", "res"},
};
// Pins follow the order of the coefficient inputs of type 40, one step higher because 40 has "in"
// at y 3: a0 is at y 3 here and y 5 there, b2 at 11 here and 13 there. Neither has a b0. Keep both
// orders aligned so that wires between them run parallel.
constexpr ConnectorRow kOut41[] = {
    {kKindStream, 6, 3, "a0", nullptr},
    {kKindStream, 6, 5, "a1", nullptr},
    {kKindStream, 6, 7, "a2", nullptr},
    {kKindStream, 6, 9, "b1", nullptr},
    {kKindStream, 6, 11, "b2", nullptr},
};

// 47 "Biquad"
constexpr ConnectorRow kIn47[] = {
    {kKindStream, 0, 3, "", "In"},
    {kKindStream, 0, 5, "Cutoff frequency (0-1)", "Cutoff"},
    {kKindStream, 0, 7, "Resonance", "Res"},
};
// The coefficients stay inside this type: it takes cutoff and resonance directly, where 40 expects
// a0 to b2 on pins.
constexpr ConnectorRow kOut47[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 79 "LowPass"
constexpr ConnectorRow kIn79[] = {
    {kKindMono, 0, 3, "", "In"},
    {kKindMono, 0, 5, "", "Cutoff"},
    {kKindMono, 0, 7, "", "Res"},
};
// Same pin positions as 47, but the signal kind is kKindMono on both sides instead of kKindStream.
constexpr ConnectorRow kOut79[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 356 "BiFreq"
constexpr ConnectorRow kIn356[] = {
    {kKindFloat, 0, 3, "", "a0"},
    {kKindFloat, 0, 5, "", "a1"},
    {kKindFloat, 0, 7, "", "a2"},
    {kKindFloat, 0, 9, "", "b0"},
    {kKindFloat, 0, 11, "", "b1"},
    {kKindFloat, 0, 13, "", "b2"},
    {kKindFloat, 0, 15, "", "start"},
    {kKindFloat, 0, 17, "", "end"},
    {kKindInt, 0, 19, "", "n"},
    {kKindFloat, 0, 21, "", "sr"},
    {kKindBoolean, 0, 23, "", "logA"},
    {kKindBoolean, 0, 25, "", "logF"},
};
// A whole array leaves through one pin, so the twelve inputs alone set the height: 25 + 2 = 27.
constexpr ConnectorRow kOut356[] = {
    {kKindFloatArray, 6, 3, "Mag", nullptr},
};

// 357 "BiPhase"
constexpr ConnectorRow kIn357[] = {
    {kKindFloat, 0, 3, "", "a0"},
    {kKindFloat, 0, 5, "", "a1"},
    {kKindFloat, 0, 7, "", "a2"},
    {kKindFloat, 0, 9, "", "b0"},
    {kKindFloat, 0, 11, "", "b1"},
    {kKindFloat, 0, 13, "", "b2"},
    {kKindFloat, 0, 15, "", "start"},
    {kKindFloat, 0, 17, "", "end"},
    {kKindInt, 0, 19, "", "n"},
    {kKindFloat, 0, 21, "", "sr"},
    {kKindBoolean, 0, 23, "", "logF"},
};
// The inputs match 356 down to "sr" at y 21. Without "logA", "logF" moves up from 25 to 23 and the
// height drops from 27 to 25.
constexpr ConnectorRow kOut357[] = {
    {kKindFloatArray, 6, 3, "Phase", nullptr},
};

// Heights are written by hand as the lowest pin's y plus 2, so adding a pin at the bottom means
// raising the fourth number of the size as well. For type 41 the outputs decide it: 11 + 2 = 13.
constexpr EntryRow kRows[] = {
    {36, "Impulse", {"rel", "low", "Filter"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut36, {}},
    {40, "2P2Z", {"rel", "low", "Filter"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn40, kOut40, {}},
    {41, "Coefs", {"rel", "low", "Filter"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn41, kOut41, {}},
    {47, "Biquad", {"rel", "low", "Filter"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn47, kOut47, {}},
    {79, "LowPass", {"sup", "Filter"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn79, kOut79, {}},
    {356, "BiFreq", {"beta", "Filter"}, {-1, 0, 8, 27}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn356, kOut356, {}},
    {357, "BiPhase", {"beta", "Filter"}, {-1, 0, 8, 25}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn357, kOut357, {}},
};

}  // namespace

// The rows are constant data with static storage, so callers may keep the span.
std::span<const EntryRow> CatalogueRowsFilter() { return kRows; }

}  // namespace kn
