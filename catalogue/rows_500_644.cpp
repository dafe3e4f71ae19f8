// Catalogue rows of the component types 500 to 644.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 500 "Audio In"
constexpr ConnectorRow kOut500[] = {
    {kKindMono, 8, 3, "Left", nullptr},
    {kKindMono, 8, 5, "Right", nullptr},
};
constexpr ElementRow kEl500[] = {
    Text("Left", 0.8, 1.3, 2.2, 6, 1.6, kWhite, kLightGrey, false),
    Text("Right", 0.8, 1.3, 4.2, 6, 1.6, kWhite, kLightGrey, false),
};

// 501 "ClearAudio"
constexpr ConnectorRow kIn501[] = {
    {kKindTrigger, 0, 3, "Clear playing notes and flush all audio streams", "Clear", 6},
};

// 502 "Mult"
constexpr ConnectorRow kIn502[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloatArray, 0, 3, "", nullptr},
};
// The result leaves at row 2, midway between the operands at rows 1 and 3. The operands have
// neither description nor label, so only their place tells them apart.
constexpr ConnectorRow kOut502[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
// The multiplication sign is drawn by hand because the entry passes no operator text. A line is a
// start point plus an offset: the first stroke runs from (1.6, 1.6) to (2.4, 2.4), the second from
// (1.6, 2.4) back up to (2.4, 1.6), so they cross at (2, 2).
constexpr ElementRow kEl502[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 1.6, 0.8, 0.8, kWhite, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 503 "MagPhase"
constexpr ConnectorRow kIn503[] = {
    {kKindFloatArray, 0, 3, "Array of Real parts", "Real"},
    {kKindFloatArray, 0, 5, "Array of Imaginary parts", "Img"},
};
// Magnitudes at row 3 and phases at row 5 match the inputs of type 504, so the two types can be
// wired straight across. Reordering one side alone breaks that match.
constexpr ConnectorRow kOut503[] = {
    {kKindFloatArray, 6, 3, "Array of Magnitudes", nullptr},
    {kKindFloatArray, 6, 5, "Array of Phases", nullptr},
};

// 504 "RealImg"
constexpr ConnectorRow kIn504[] = {
    {kKindFloatArray, 0, 3, "Array of Magnitudes", "Mag"},
    {kKindFloatArray, 0, 5, "Array of Phases", "Phase"},
};
// These kinds and rows repeat the inputs of type 503, which closes the round trip from real and
// imaginary parts to magnitude and phase and back.
constexpr ConnectorRow kOut504[] = {
    {kKindFloatArray, 6, 3, "Array of Real parts", nullptr},
    {kKindFloatArray, 6, 5, "Array of Imaginary parts", nullptr},
};

// 505 "SysexStr"
constexpr ConnectorRow kIn505[] = {
    {kKindMidi, 0, 3, "Sysex data", "sysex"},
};
// The string alone does not show that the same message came twice; the trigger marks each arrival.
// String at row 3 and trigger at row 5 also line up with the inputs of type 506.
constexpr ConnectorRow kOut505[] = {
    {kKindString, 6, 3, "Sysex data in string format", nullptr},
    {kKindTrigger, 6, 5, "Trigger when data arrives", nullptr},
};

// 506 "StrSysex"
constexpr ConnectorRow kIn506[] = {
    {kKindString, 0, 3, "Sysex data in string format", "sysex"},
    {kKindTrigger, 0, 5, "Trigger to send the data out", "doIt"},
};
constexpr ConnectorRow kOut506[] = {
    {kKindMidi, 6, 3, "Sysex data", nullptr},
};

// 507 (no name)
constexpr ConnectorRow kIn507[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// Types 507, 508 and 509 have the same connectors and no name. What separates them is the operator
// text in kRows, here "&&". The result is an int even for this logical operator, not kKindBoolean.
constexpr ConnectorRow kOut507[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 508 (no name)
constexpr ConnectorRow kIn508[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// Operand order matters for a shift: 1 << 3 is 8 but 3 << 1 is 6. The inputs have no text, so
// swapping their rows would leave no visible hint.
constexpr ConnectorRow kOut508[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 509 (no name)
constexpr ConnectorRow kIn509[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut509[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 510 "Hex"
constexpr ConnectorRow kIn510[] = {
    {kKindInt, 0, 2, "", nullptr},
};
// Int in and string out, the reverse of type 511, which uses the same positions. Row 2 is the
// middle of a body 4 high.
constexpr ConnectorRow kOut510[] = {
    {kKindString, 5, 2, "", nullptr},
};

// 511 "Dec"
constexpr ConnectorRow kIn511[] = {
    {kKindString, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut511[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 512 "MIDI In Sel"
constexpr ConnectorRow kIn512[] = {
    {kKindInt, 0, 3, "Index of device you want or -1 for no device", "Device", 6},
};
// The input is a request, so the device actually selected is reported back separately, and the
// trigger tells when the wanted one is taken. The lowest output, at row 7, sets the box height: 7
// + 2 = 9.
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
// There is no MIDI output here, so the device index and the in-use trigger each sit one place
// earlier than in type 512. Code that goes by output position must not treat the two types alike.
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
// A reader of this value has to test for -1 before using it as a port number, for instance before
// wiring it to type 517 or 518.
constexpr ConnectorRow kOut516[] = {
    {kKindInt, 6, 3, "Port number or -1 if no port information is present", nullptr},
};

// 517 "FiltPort"
constexpr ConnectorRow kIn517[] = {
    {kKindMidi, 0, 3, "Midi data to filter", "MIDI"},
    {kKindInt, 0, 5, "Port number to filter on", "Port"},
};
// MIDI enters and leaves on row 3, so the filter fits into an existing MIDI line; the port number
// is an input only.
constexpr ConnectorRow kOut517[] = {
    {kKindMidi, 6, 3, "Filtered MIDI for the selected port only", nullptr},
};

// 518 "SetPort"
constexpr ConnectorRow kIn518[] = {
    {kKindMidi, 0, 3, "Midi data you want to change", "MIDI"},
    {kKindInt, 0, 5, "Port number to set for the MIDI data", "Port"},
};
constexpr ConnectorRow kOut518[] = {
    {kKindMidi, 6, 3, "New MIDI data now associated with the new port", nullptr},
};

// 519 "DCounter"
constexpr ConnectorRow kIn519[] = {
    {kKindStream, 0, 3, "", nullptr},
};
// The second output, not the single input, decides the box height: 5 + 2 = 7.
constexpr ConnectorRow kOut519[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "", nullptr},
};

// 520 "2Double"
constexpr ConnectorRow kIn520[] = {
    {kKindStream, 0, 3, "", nullptr},
};
// Types 522 to 525 declare only kKindStreamDouble connectors. A plain stream reaches them through
// this conversion and returns through type 521.
constexpr ConnectorRow kOut520[] = {
    {kKindStreamDouble, 6, 3, "", nullptr},
};

// 521 "2Stream"
constexpr ConnectorRow kIn521[] = {
    {kKindStreamDouble, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut521[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 522 "DoubleAdd"
constexpr ConnectorRow kIn522[] = {
    {kKindStreamDouble, 0, 1, "", nullptr},
    {kKindStreamDouble, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut522[] = {
    {kKindStreamDouble, 4, 2, "", nullptr},
};
// A plus sign: one stroke from (1.6, 2) to (2.4, 2) and one from (2, 1.6) to (2, 2.4), crossing at
// the circle's centre. The zero offsets keep them level and upright.
constexpr ElementRow kEl522[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 2, 0.8, 0, kBlue, 0.2),
    Line(2, 1.6, 0, 0.8, kBlue, 0.2),
};

// 523 "Round"
constexpr ConnectorRow kIn523[] = {
    {kKindStreamDouble, 0, 3, "", nullptr},
};
// The rounded value stays in the double kind, so it still needs type 521 before it can feed a
// plain stream.
constexpr ConnectorRow kOut523[] = {
    {kKindStreamDouble, 6, 3, "", nullptr},
};

// 524 "DoubleSub"
constexpr ConnectorRow kIn524[] = {
    {kKindStreamDouble, 0, 1, "", nullptr},
    {kKindStreamDouble, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut524[] = {
    {kKindStreamDouble, 4, 2, "", nullptr},
};
// This is the plus sign of type 522 without its upright stroke.
constexpr ElementRow kEl524[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 2, 0.8, 0, kBlue, 0.2),
};

// 525 "DoubleMult"
constexpr ConnectorRow kIn525[] = {
    {kKindStreamDouble, 0, 1, "", nullptr},
    {kKindStreamDouble, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut525[] = {
    {kKindStreamDouble, 4, 2, "", nullptr},
};
// The strokes are those of type 502, but blue on white instead of white on green, so colour tells
// the two multipliers apart.
constexpr ElementRow kEl525[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 1.6, 0.8, 0.8, kBlue, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kBlue, 0.2),
};

// 608 "Read"
constexpr ConnectorRow kIn608[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindMem, 0, 7, "Wave table (256x256)", "Table"},
    {kKindStreamBoolean, 0, 9, "Hard sync on transition from false to true", "Sync"},
};
// The frequency input is relative to half the sampling rate: at 44100 samples a second, 1 means
// 22050 Hz and 440 Hz is about 0.02. A phase of 0.25 is a quarter turn. The table input takes the
// kind that type 621 puts out.
constexpr ConnectorRow kOut608[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 613 "FADraw"
constexpr ConnectorRow kIn613[] = {
    {kKindInt, 0, 3, "Array size", "N"},
    {kKindInt, 0, 5, "Index of value to change", "index"},
    {kKindFloat, 0, 7, "Value to change to", "value"},
    {kKindBoolean, 0, 9, "Whether you're dragging", "drag"},
    {kKindTrigger, 0, 11, "Set the value at the index", "set"},
    {kKindFloatArray, 0, 13, "Replaces the current array", "replace"},
};
// The output has the same kind as the "replace" input, so an array from another component can be
// loaded here and edited one value at a time through index, value and set.
constexpr ConnectorRow kOut613[] = {
    {kKindFloatArray, 5, 3, "", nullptr},
};

// 618 "GraphDots"
constexpr ConnectorRow kIn618[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloatArray, 0, 5, "", "Graph", 5},
    {kKindArea, 0, 7, "", "Area", 5},
    {kKindColour, 0, 9, "", "Colour", 5},
    {kKindFloat, 0, 11, "", "Radius", 5},
    {kKindBoolean, 0, 13, "", "Center", 5},
};
// The view goes in and out on row 3, which lets several drawing components be chained in one line.
constexpr ConnectorRow kOut618[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 621 "Table"
constexpr ConnectorRow kIn621[] = {
    {kKindFloatArray, 0, 3, "Array of 256 samples defining the wave", nullptr},
    {kKindTrigger, 0, 5, "Calculates the wave table", "create"},
};
// The table is passed as kKindMem, matching the "Table" input of type 608. The trigger tells when
// the calculation has finished.
constexpr ConnectorRow kOut621[] = {
    {kKindMem, 6, 3, "The calculated wave table", nullptr},
    {kKindTrigger, 6, 5, "Trigger sent when done", nullptr},
};

// 640 "Add"
constexpr ConnectorRow kIn640[] = {
    {kKindPolyInt, 0, 1, "", nullptr},
    {kKindPolyInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut640[] = {
    {kKindPolyInt, 4, 2, "", nullptr},
};
// Same drawing as kEl522, kept as a separate copy; a new look for the plus sign has to be made in
// both. Only the connector kinds tell the two adders apart.
constexpr ElementRow kEl640[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 2, 0.8, 0, kBlue, 0.2),
    Line(2, 1.6, 0, 0.8, kBlue, 0.2),
};

// 644 "I2PI"
constexpr ConnectorRow kIn644[] = {
    {kKindInt, 0, 1, "", nullptr},
};
// This turns a plain int into the kind that both inputs of type 640 expect.
constexpr ConnectorRow kOut644[] = {
    {kKindPolyInt, 4, 1, "", nullptr},
};

// Bounds and connector rows are matched by hand. Outputs sit at the width minus 2, so width 10
// gives column 8 and width 7 gives 5. A StandardBox is 2 higher than its lowest connector: type
// 608 ends at row 9 and is 11 high. An empty {} stands for a missing list, as C++ has no
// zero-length arrays. Type 513 passes a text that differs from its name. Types ascend with gaps,
// so a position in the table is not a type number.
constexpr EntryRow kRows[] = {
    {500, "Audio In", {"External"}, {-1, 0, 10, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut500, kEl500},
    {501, "ClearAudio", {"rel", "Other"}, {-1, 0, 10, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn501, {}, {}},
    {502, "Mult", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn502, kOut502, kEl502},
    {503, "MagPhase", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn503, kOut503, {}},
    {504, "RealImg", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn504, kOut504, {}},
    {505, "SysexStr", {"rel", "low", "MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn505, kOut505, {}},
    {506, "StrSysex", {"rel", "low", "MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn506, kOut506, {}},
    {507, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "&&", kGreen, kWhite,
     kIn507, kOut507, {}},
    {508, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "<<", kGreen, kWhite,
     kIn508, kOut508, {}},
    {509, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, ">>", kGreen, kWhite,
     kIn509, kOut509, {}},
    {510, "Hex", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn510, kOut510, {}},
    {511, "Dec", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn511, kOut511, {}},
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
    {519, "DCounter", {"sup", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn519, kOut519, {}},
    {520, "2Double", {"rel", "Maths"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn520, kOut520, {}},
    {521, "2Stream", {"rel", "Maths"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn521, kOut521, {}},
    {522, "DoubleAdd", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn522, kOut522, kEl522},
    {523, "Round", {"rel", "Maths"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn523, kOut523, {}},
    {524, "DoubleSub", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn524, kOut524, kEl524},
    {525, "DoubleMult", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn525, kOut525, kEl525},
    {608, "Read", {"rel", "Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn608, kOut608, {}},
    {613, "FADraw", {"rel", "GUI"}, {-1, 0, 7, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn613, kOut613, {}},
    {618, "GraphDots", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn618, kOut618, {}},
    {621, "Table", {"rel", "Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn621, kOut621, {}},
    {640, "Add", {"Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn640, kOut640, kEl640},
    {644, "I2PI", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn644, kOut644, {}},
};

}  // namespace

// The span refers to a constexpr array with static storage, so it stays valid for the whole run
// and can be used even during static initialisation. Its length comes from the array, so a new row
// needs no count changed.
std::span<const EntryRow> CatalogueRows500To644() { return kRows; }

}  // namespace kn
