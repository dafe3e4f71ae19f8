// Catalogue rows of the "External" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 6 "XMidi"
constexpr ConnectorRow kOut6[] = {
    {kKindMidi, 7, 1, "", nullptr},
};
// The background passed to Text repeats the Fill colour, so recolouring the strip means changing
// both. The text is centred on the pin: 0.2 + 1.6 / 2 = 1, the y of the output.
constexpr ElementRow kEl6[] = {
    Fill(0, 0, 7, 2, kDarkRed),
    Text("XMIDI", 1, 0, 0.2, 5, 1.6, kWhite, kDarkRed),
};

// 9 "LeftOut"
constexpr ConnectorRow kIn9[] = {
    {kKindMono, 0, 1, "", nullptr},
};
// The drawn caption is "XLeft" while the entry is named "LeftOut"; the two strings are set
// separately, so renaming one leaves the other as it was.
constexpr ElementRow kEl9[] = {
    Fill(0, 0, 7, 2, kBlueGrey),
    Text("XLeft", 1, 1, 0.2, 5, 1.6, kWhite, kBlueGrey),
};

// 10 "RightOut"
constexpr ConnectorRow kIn10[] = {
    {kKindMono, 0, 1, "", nullptr},
};
// Differs from the strip of type 9 only in its caption, so a change of layout or colour has to be
// made in both.
constexpr ElementRow kEl10[] = {
    Fill(0, 0, 7, 2, kBlueGrey),
    Text("XRight", 1, 1, 0.2, 5, 1.6, kWhite, kBlueGrey),
};

// 144 "MIDI In"
constexpr ConnectorRow kOut144[] = {
    {kKindMidi, 12, 3, "", nullptr},
};

// 160 "ASIO Out"
constexpr ConnectorRow kOut160[] = {
    {kKindString, 6, 3, "Code", nullptr},
};

// 169 "DS Out"
constexpr ConnectorRow kOut169[] = {
    {kKindString, 6, 3, "Code", nullptr},
};

// 330 "MIDI Out"
constexpr ConnectorRow kIn330[] = {
    {kKindMidi, 0, 3, "MIDI Data", nullptr},
};

// 331 "XMidi"
constexpr ConnectorRow kIn331[] = {
    {kKindMidi, 0, 1, "", nullptr},
};
// Types 6 and 331 share the name "XMidi". This one has only an input and uses maroon, where 6 has
// only an output and uses dark red.
constexpr ElementRow kEl331[] = {
    Fill(0, 0, 7, 2, kMaroon),
    Text("XMIDI", 1, 3, 0.2, 5, 1.6, kWhite, kMaroon),
};

// 332 "XOut"
constexpr ConnectorRow kIn332[] = {
    {kKindMono, 0, 1, "", nullptr},
};
constexpr ElementRow kEl332[] = {
    Fill(0, 0, 7, 2, kBlueGrey),
    Text("XOut", 1, 1, 0.2, 5, 1.6, kWhite, kBlueGrey),
};

// 486 "Voices"
constexpr ConnectorRow kIn486[] = {
    {kKindTrigger, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Maximum number of voices", "Max"},
    {kKindBoolean, 0, 7, "Hold stolen notes for returning later", "Hold"},
    {kKindBoolean, 0, 9, "Retrigger when stealing a voice", "R-new"},
    {kKindBoolean, 0, 11, "Retrigger when returning a stolen voice", "R-old"},
    {kKindBoolean, 0, 13, "Use a new voice when triggering a note that is already playing", nullptr},
};
// Six inputs reach down to y 13, which gives the box its height of 13 + 2 = 15.
constexpr ConnectorRow kOut486[] = {
    {kKindVoices, 6, 3, "Voices", nullptr},
};

// 487 "Audio Out"
constexpr ConnectorRow kIn487[] = {
    {kKindMono, 0, 3, "", "Left", 6},
    {kKindMono, 0, 5, "", "Right", 6},
};
// The box is 10 wide rather than 8, so the output moves to x = 10 - 2 = 8.
constexpr ConnectorRow kOut487[] = {
    {kKindString, 8, 3, "", nullptr},
};

// 500 "Audio In"
constexpr ConnectorRow kOut500[] = {
    {kKindMono, 8, 3, "Left", nullptr},
    {kKindMono, 8, 5, "Right", nullptr},
};
// Output rows carry no label, so these captions are drawn as elements. Each is centred on its pin:
// 2.2 + 0.8 = 3 for Left and 4.2 + 0.8 = 5 for Right. Moving a pin means moving its caption by the
// same amount.
constexpr ElementRow kEl500[] = {
    Text("Left", 0.8, 1.3, 2.2, 6, 1.6, kWhite, kLightGrey, false),
    Text("Right", 0.8, 1.3, 4.2, 6, 1.6, kWhite, kLightGrey, false),
};

// C++ has no zero-length arrays, so a side without pins is written as {} instead of naming an
// empty array; type 158 has {} on both sides. Type 500 is the one StandardBox row here that also
// brings elements.
constexpr EntryRow kRows[] = {
    {6, "XMidi", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut6, kEl6},
    {9, "LeftOut", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn9, {}, kEl9},
    {10, "RightOut", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn10, {}, kEl10},
    {144, "MIDI In", {"rel", "External"}, {-1, 0, 16, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut144, {}},
    {158, "ASIO In", {"rel", "External"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
    {160, "ASIO Out", {"rel", "External"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut160, {}},
    {169, "DS Out", {"rel", "External"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut169, {}},
    {330, "MIDI Out", {"rel", "External"}, {-1, 0, 16, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn330, {}, {}},
    {331, "XMidi", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn331, {}, kEl331},
    {332, "XOut", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn332, {}, kEl332},
    {486, "Voices", {"External"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn486, kOut486, {}},
    {487, "Audio Out", {"External"}, {-1, 0, 10, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn487, kOut487, {}},
    {500, "Audio In", {"External"}, {-1, 0, 10, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut500, kEl500},
};

}  // namespace

// Each category file can reuse the name kRows because the unnamed namespace gives it internal
// linkage; only this function is visible outside.
std::span<const EntryRow> CatalogueRowsExternal() { return kRows; }

}  // namespace kn
