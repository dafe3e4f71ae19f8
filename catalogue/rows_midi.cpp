// Catalogue rows of the "MIDI" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 13 "M to P"
constexpr ConnectorRow kIn13[] = {
    {kKindMidi, 0, 3, "", "MIDI"},
};
// Connectors step down by 2 from y 3, and the lowest one fixes the box height: the last y here is
// 9, so the entry in kRows is 9 + 2 = 11 high. The x of 6 is its width 8 less 2. These sizes are
// written by hand, so adding or removing a row means changing the box too.
constexpr ConnectorRow kOut13[] = {
    {kKindPoly, 6, 3, "Frequency", nullptr},
    {kKindPoly, 6, 5, "Pitch", nullptr},
    {kKindPoly, 6, 7, "Vel", nullptr},
    {kKindPolyBoolean, 6, 9, "Gate", nullptr},
};

// 166 "Midi CC"
constexpr ConnectorRow kIn166[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Control Change Parameter", "Ch"},
};
constexpr ConnectorRow kOut166[] = {
    {kKindInt, 6, 3, "Control Change Value", nullptr},
    {kKindTrigger, 6, 5, "Change Trigger", nullptr},
};

// 199 "MidiEvent"
constexpr ConnectorRow kIn199[] = {
    {kKindInt, 0, 3, "Status", "St"},
    {kKindInt, 0, 5, "Channel", "Chn"},
    {kKindInt, 0, 7, "Data 1", "D1"},
    {kKindInt, 0, 9, "Data 2", "D2"},
    {kKindTrigger, 0, 11, "Send event", nullptr},
};
// The four integers in kIn199 have the same order and places as the outputs of 235, so the two
// boxes match value for value, from Status at 3 to Data 2 at 9.
constexpr ConnectorRow kOut199[] = {
    {kKindMidi, 6, 3, "", nullptr},
};

// 212 "NEqual"
constexpr ConnectorRow kIn212[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "The MIDI note you want to pass through", "Note"},
};
// The x is 5 here because this box is 7 wide, not 8; the right column stays 2 inside the width.
constexpr ConnectorRow kOut212[] = {
    {kKindMidi, 5, 3, "", nullptr},
};

// 228 "PBend"
constexpr ConnectorRow kIn228[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut228[] = {
    {kKindInt, 6, 3, "Bend (0-16384,8192=centre)", nullptr},
};

// 234 "ATouch"
constexpr ConnectorRow kIn234[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
// The range is that of a MIDI data byte, which carries 7 bits, so 127 is the largest value.
constexpr ConnectorRow kOut234[] = {
    {kKindInt, 6, 3, "Pressure (0-127)", nullptr},
};

// 235 "Split"
constexpr ConnectorRow kIn235[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
// The trigger at 11 is the lowest connector and sets the height of 13, although the input side
// ends at 3.
constexpr ConnectorRow kOut235[] = {
    {kKindInt, 5, 3, "Status", nullptr},
    {kKindInt, 5, 5, "Channel", nullptr},
    {kKindInt, 5, 7, "Data 1", nullptr},
    {kKindInt, 5, 9, "Data 2", nullptr},
    {kKindTrigger, 5, 11, "Changed", nullptr},
};

// 239 "MMono"
constexpr ConnectorRow kIn239[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
// The frequency is a float scaled to 0-1, so it must not be read as hertz; the other two are plain
// integers.
constexpr ConnectorRow kOut239[] = {
    {kKindInt, 5, 3, "Current note pitch", nullptr},
    {kKindInt, 5, 5, "Number of notes being played", nullptr},
    {kKindFloat, 5, 7, "Normalised freq of current note (0-1)", nullptr},
};

// 263 "NEvent"
constexpr ConnectorRow kIn263[] = {
    {kKindInt, 0, 3, "MIDI Channel (1-16)", "Chn"},
    {kKindInt, 0, 5, "MIDI note number", "Note"},
    {kKindInt, 0, 7, "Velocity of note (0-127)", "Vel"},
    {kKindInt, 0, 9, "Note duration in ms", "Time"},
    {kKindTrigger, 0, 11, "Send the note event", "Send"},
};
// Channels count from 1 in kIn263, whereas the channel bits of a MIDI status byte run from 0 to
// 15, so channel 1 is 0 on the wire. Five inputs end at 3 + 4 * 2 = 11, hence height 13.
constexpr ConnectorRow kOut263[] = {
    {kKindMidi, 5, 3, "", nullptr},
};

// 267 "N2I"
constexpr ConnectorRow kIn267[] = {
    {kKindString, 0, 3, "", "Name"},
};
// A string goes in and an integer comes out; the entry belongs here through its category tag, not
// its connector kinds.
constexpr ConnectorRow kOut267[] = {
    {kKindInt, 5, 3, "", nullptr},
};

// 339 "Buffer"
constexpr ConnectorRow kIn339[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Flush"},
    {kKindTrigger, 0, 7, "", "Clear"},
};
constexpr ConnectorRow kOut339[] = {
    {kKindMidi, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 365 "M to V"
constexpr ConnectorRow kIn365[] = {
    {kKindMidi, 0, 3, "", "MIDI"},
    {kKindInt, 0, 5, "Maximum number of voices", "Max"},
    {kKindBoolean, 0, 7, "Hold stolen notes for returning later", "Hold"},
    {kKindBoolean, 0, 9, "Retrigger when stealing a voice", "R-new"},
    {kKindBoolean, 0, 11, "Retrigger when returning a stolen voice", "R-old"},
    {kKindBoolean, 0, 13, "Use a new voice when triggering a note that is already playing", nullptr},
};
// The output is of the voices kind that 366 and 488 take as input. R-new and R-old are separate
// switches: one covers the note that takes a voice, the other the note that gets it back.
constexpr ConnectorRow kOut365[] = {
    {kKindVoices, 6, 3, "Voices", nullptr},
};

// 366 "V to P"
constexpr ConnectorRow kIn366[] = {
    {kKindVoices, 0, 3, "", "Voices"},
};
// The first four outputs repeat those of 13 in kind and place. Seven rows end at 3 + 6 * 2 = 15,
// so the height of 17 comes from this side, not from the single input.
constexpr ConnectorRow kOut366[] = {
    {kKindPoly, 6, 3, "Freq", nullptr},
    {kKindPoly, 6, 5, "Pitch", nullptr},
    {kKindPoly, 6, 7, "Vel", nullptr},
    {kKindPolyBoolean, 6, 9, "Gate", nullptr},
    {kKindPoly, 6, 11, "Trigger Counter", nullptr},
    {kKindPoly, 6, 13, "Voice Tag", nullptr},
    {kKindPoly, 6, 15, "Pan", nullptr},
};

// 367 "Filter"
constexpr ConnectorRow kIn367[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Channel", "Ch"},
};
constexpr ConnectorRow kOut367[] = {
    {kKindMidi, 6, 3, "", nullptr},
};

// 488 "Layer"
constexpr ConnectorRow kIn488[] = {
    {kKindVoices, 0, 3, "", nullptr},
    {kKindIntArray, 0, 5, "Lower key for each layer", "LoKey"},
    {kKindIntArray, 0, 7, "Higher key for each layer", "HiKey"},
    {kKindIntArray, 0, 9, "Lower velocity for each layer", "LoVel"},
    {kKindIntArray, 0, 11, "Higher velocity for each layer", "HiVel"},
    {kKindIntArray, 0, 13, "Tag value for each layer (defaults to layer index)", "Tags"},
};
// Voices go in and come out, so this box can stand between 365 and 366. The arrays in kIn488 hold
// one value per layer, and by its description Tags falls back to the layer index, so layer 2 gets
// tag 2.
constexpr ConnectorRow kOut488[] = {
    {kKindVoices, 6, 3, "", nullptr},
};

// 492 "Multi"
constexpr ConnectorRow kIn492[] = {
    {kKindMidi, 0, 3, "", "MIDI"},
    {kKindInt, 0, 5, "Maximum number of voices", "Max"},
    {kKindBoolean, 0, 7, "Hold stolen notes for returning later", "Hold"},
    {kKindBoolean, 0, 9, "Retrigger when stealing a voice", "R-new"},
    {kKindBoolean, 0, 11, "Retrigger when returning a stolen voice", "R-old"},
    {kKindIntArray, 0, 13, "Lower key for each layer", "LoKey"},
    {kKindIntArray, 0, 15, "Higher key for each layer", "HiKey"},
    {kKindIntArray, 0, 17, "Lower velocity for each layer", "LoVel"},
    {kKindIntArray, 0, 19, "Higher velocity for each layer", "HiVel"},
};
// The inputs join the first five of 365 to the key and velocity arrays of 488, moved down so that
// LoKey goes from 5 to 13. Tags is not among them. Nine rows end at 19, which gives height 21.
constexpr ConnectorRow kOut492[] = {
    {kKindVoices, 6, 3, "Voices", nullptr},
};

// 505 "SysexStr"
constexpr ConnectorRow kIn505[] = {
    {kKindMidi, 0, 3, "Sysex data", "sysex"},
};
// The trigger marks each arrival, which the string alone cannot do when the same data comes in
// twice and the text stays equal.
constexpr ConnectorRow kOut505[] = {
    {kKindString, 6, 3, "Sysex data in string format", nullptr},
    {kKindTrigger, 6, 5, "Trigger when data arrives", nullptr},
};

// 506 "StrSysex"
constexpr ConnectorRow kIn506[] = {
    {kKindString, 0, 3, "Sysex data in string format", "sysex"},
    {kKindTrigger, 0, 5, "Trigger to send the data out", "doIt"},
};
// The reverse of 505. By its description the data goes out on the doIt trigger, not when the
// string changes.
constexpr ConnectorRow kOut506[] = {
    {kKindMidi, 6, 3, "Sysex data", nullptr},
};

// 512 "MIDI In Sel"
constexpr ConnectorRow kIn512[] = {
    {kKindInt, 0, 3, "Index of device you want or -1 for no device", "Device", 6},
};
// The trailing 6 in kIn512 fills a field that shorter rows leave at its default. This box is 10
// wide, which puts the outputs at 8.
constexpr ConnectorRow kOut512[] = {
    {kKindMidi, 8, 3, "MIDI from selected device", nullptr},
    {kKindInt, 8, 5, "Currently selected device", nullptr},
    {kKindTrigger, 8, 7, "Trigger when the chosen device is already in use", nullptr},
};

// 513 "MIDI Out"
constexpr ConnectorRow kIn513[] = {
    {kKindMidi, 0, 3, "Midi to send to selected device", "MIDI", 6},
    {kKindInt, 0, 5, "Index of device you want or -1 for no device", "Device", 6},
};
// MIDI is an input here, so the two outputs sit one step higher than in 512: the device index at 3
// and the in-use trigger at 5.
constexpr ConnectorRow kOut513[] = {
    {kKindInt, 8, 3, "Currently selected device", nullptr},
    {kKindTrigger, 8, 5, "Trigger when the chosen device is already in use", nullptr},
};

// 514 "InDevs"
constexpr ConnectorRow kOut514[] = {
    {kKindInt, 6, 3, "Number of devices", nullptr},
    {kKindStringArray, 6, 5, "Array of device names", nullptr},
    {kKindIntArray, 6, 7, "Array indicating device availablilty (1=available,0=in use)", nullptr},
};

// 515 "OutDevs"
constexpr ConnectorRow kOut515[] = {
    {kKindInt, 6, 3, "", nullptr},
    {kKindStringArray, 6, 5, "Array of device names", nullptr},
    {kKindIntArray, 6, 7, "Array indicating device availablilty (1=available,0=in use)", nullptr},
};

// 516 "GetPort"
constexpr ConnectorRow kIn516[] = {
    {kKindMidi, 0, 3, "Midi to extract port data from", "MIDI"},
};
// -1 stands for missing port data, so test for it before passing the number on to 517 or 518.
constexpr ConnectorRow kOut516[] = {
    {kKindInt, 6, 3, "Port number or -1 if no port information is present", nullptr},
};

// 517 "FiltPort"
constexpr ConnectorRow kIn517[] = {
    {kKindMidi, 0, 3, "Midi data to filter", "MIDI"},
    {kKindInt, 0, 5, "Port number to filter on", "Port"},
};
constexpr ConnectorRow kOut517[] = {
    {kKindMidi, 6, 3, "Filtered MIDI for the selected port only", nullptr},
};

// 518 "SetPort"
constexpr ConnectorRow kIn518[] = {
    {kKindMidi, 0, 3, "Midi data you want to change", "MIDI"},
    {kKindInt, 0, 5, "Port number to set for the MIDI data", "Port"},
};
// Connector kinds and places equal those of 517, but that box drops data of other ports while this
// one assigns a new port.
constexpr ConnectorRow kOut518[] = {
    {kKindMidi, 6, 3, "New MIDI data now associated with the new port", nullptr},
};

// Input and output arrays have the same element type, so swapping them in a row still compiles.
// 514 and 515 pass {} for their inputs because C++ has no zero-length arrays. The category is the
// last tag, and the tags before it may be absent, as in 367. Type numbers have gaps (13 is
// followed by 166), so a type is not an index into this table. 513 is the one row whose sixth
// field is not null.
constexpr EntryRow kRows[] = {
    {13, "M to P", {"rel", "low", "MIDI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn13, kOut13, {}},
    {166, "Midi CC", {"rel", "low", "MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn166, kOut166, {}},
    {199, "MidiEvent", {"rel", "low", "MIDI"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn199, kOut199, {}},
    {212, "NEqual", {"rel", "low", "MIDI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn212, kOut212, {}},
    {228, "PBend", {"rel", "low", "MIDI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn228, kOut228, {}},
    {234, "ATouch", {"rel", "low", "MIDI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn234, kOut234, {}},
    {235, "Split", {"rel", "low", "MIDI"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn235, kOut235, {}},
    {239, "MMono", {"rel", "low", "MIDI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn239, kOut239, {}},
    {263, "NEvent", {"rel", "low", "MIDI"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn263, kOut263, {}},
    {267, "N2I", {"rel", "low", "MIDI"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn267, kOut267, {}},
    {339, "Buffer", {"beta", "low", "MIDI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn339, kOut339, {}},
    {365, "M to V", {"rel", "low", "MIDI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn365, kOut365, {}},
    {366, "V to P", {"rel", "low", "MIDI"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn366, kOut366, {}},
    {367, "Filter", {"MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn367, kOut367, {}},
    {488, "Layer", {"MIDI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn488, kOut488, {}},
    {492, "Multi", {"low", "MIDI"}, {-1, 0, 8, 21}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn492, kOut492, {}},
    {505, "SysexStr", {"rel", "low", "MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn505, kOut505, {}},
    {506, "StrSysex", {"rel", "low", "MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn506, kOut506, {}},
    {512, "MIDI In Sel", {"rel", "low", "MIDI"}, {-1, 0, 10, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn512, kOut512, {}},
    {513, "MIDI Out", {"rel", "low", "MIDI"}, {-1, 0, 10, 7}, BodyForm::StandardBox, "MIDI Out Sel", 0, 0,
     kIn513, kOut513, {}},
    {514, "InDevs", {"rel", "MIDI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut514, {}},
    {515, "OutDevs", {"rel", "MIDI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut515, {}},
    {516, "GetPort", {"MIDI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn516, kOut516, {}},
    {517, "FiltPort", {"MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn517, kOut517, {}},
    {518, "SetPort", {"MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn518, kOut518, {}},
};

}  // namespace

// The span points at static storage, so it stays valid for the whole run and the caller owns
// nothing. kRows is constexpr and therefore ready before dynamic initialisation, so other static
// initialisers may call this. Being in the unnamed namespace, kRows can have the same name in each
// category file.
std::span<const EntryRow> CatalogueRowsMIDI() { return kRows; }

}  // namespace kn
