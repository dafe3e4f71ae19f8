// Catalogue rows of the "OSC" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 27 "Sawtooth"
constexpr ConnectorRow kIn27[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
// Freq is a fraction of half the sampling rate: 440 Hz at 44100 Hz is 440 / 22050, about 0.02.
// Phase counts in whole cycles, so 0.25 is a quarter turn. Sync acts on the rising edge, so
// holding it true does not restart the wave again.
constexpr ConnectorRow kOut27[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 32 "Ramp"
constexpr ConnectorRow kIn32[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStreamBoolean, 0, 5, "Hard sync on transition from false to true", "Sync"},
};
// Ramp has no Phase input, so Sync moves up to 5 and the box is 7 high instead of 9. Its output
// runs from 0 to 1; 2x - 1 maps it to the range of 27, so 0.75 becomes 0.5.
constexpr ConnectorRow kOut32[] = {
    {kKindStream, 6, 3, "Signal in the range 0 to 1", nullptr},
};

// 33 "Sine"
constexpr ConnectorRow kIn33[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
constexpr ConnectorRow kOut33[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 72 "SawNI"
constexpr ConnectorRow kIn72[] = {
    {kKindStream, 0, 3, "", "Freq"},
    {kKindStream, 0, 5, "", "Phase"},
};
// The descriptions are empty, so the ranges stated for 27 are not promised here.
constexpr ConnectorRow kOut72[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 152 "Sine"
constexpr ConnectorRow kIn152[] = {
    {kKindFrame, 0, 3, "", "Freq"},
    {kKindFrame, 0, 5, "", "Phase"},
};
// Same name as 33, but of the frame kind on both sides and without Sync.
constexpr ConnectorRow kOut152[] = {
    {kKindFrame, 6, 3, "", nullptr},
};

// 157 "Saw HB"
constexpr ConnectorRow kIn157[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
constexpr ConnectorRow kOut157[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 161 "Triangle"
constexpr ConnectorRow kIn161[] = {
    {kKindFrame, 0, 3, "", "Freq"},
    {kKindFrame, 0, 5, "", "Phase"},
};
// This frame form precedes the stream form 165, the reverse of the two Sine entries, since the
// order follows the type number alone.
constexpr ConnectorRow kOut161[] = {
    {kKindFrame, 6, 3, "", nullptr},
};

// 165 "Triangle"
constexpr ConnectorRow kIn165[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
constexpr ConnectorRow kOut165[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 196 "Saw DB"
constexpr ConnectorRow kIn196[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
// 27, 33, 157, 165 and 196 have identical connector rows, boxes and tags, each written out in
// full, so a change to the shared layout has to be made five times.
constexpr ConnectorRow kOut196[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// Sine and Triangle each appear twice, so a search by name can hit the wrong row; the type number
// is what identifies one. Inputs ending at 7 give height 9, those ending at 5 give height 7.
constexpr EntryRow kRows[] = {
    {27, "Sawtooth", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn27, kOut27, {}},
    {32, "Ramp", {"rel", "low", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn32, kOut32, {}},
    {33, "Sine", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn33, kOut33, {}},
    {72, "SawNI", {"low", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn72, kOut72, {}},
    {152, "Sine", {"alpha", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn152, kOut152, {}},
    {157, "Saw HB", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn157, kOut157, {}},
    {161, "Triangle", {"alpha", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn161, kOut161, {}},
    {165, "Triangle", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn165, kOut165, {}},
    {196, "Saw DB", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn196, kOut196, {}},
};

}  // namespace

// The result refers to kRows without copying it, so passing the span around is cheap.
std::span<const EntryRow> CatalogueRowsOSC() { return kRows; }

}  // namespace kn
