// Catalogue rows of the component types 1 to 70.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 1 "Module"
constexpr ElementRow kEl1[] = {
    Fill(0, 0, 7, 3, kTranslucentBlack),
};

// 2 "String"
constexpr ConnectorRow kOut2[] = {
    {kKindString, 7, 1, "", nullptr},
};

// 3 "Float"
constexpr ConnectorRow kOut3[] = {
    {kKindFloat, 7, 1, "", nullptr},
};

// 4 "String"
constexpr ConnectorRow kIn4[] = {
    {kKindString, 0, 1, "", nullptr},
};

// 5 "Float"
constexpr ConnectorRow kIn5[] = {
    {kKindFloat, 0, 1, "", nullptr},
};

// 6 "XMidi"
constexpr ConnectorRow kOut6[] = {
    {kKindMidi, 7, 1, "", nullptr},
};
// Coordinates are in the units of the box in kRows. The box runs from x -1 to 8, and the fill
// covers 0 to 7, so one unit stays free on each side and the output at x 7 sits on the fill's
// right edge. The text starts at y 0.2 and is 1.6 high, which centres it in the height of 2. Its
// last colour repeats the fill's, so change the two together.
constexpr ElementRow kEl6[] = {
    Fill(0, 0, 7, 2, kDarkRed),
    Text("XMIDI", 1, 0, 0.2, 5, 1.6, kWhite, kDarkRed),
};

// 7 "String"
constexpr ConnectorRow kIn7[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
// The input is a Float although the type is named "String": the row is named after what comes out.
// An output's x follows from the box, left edge plus width minus 1, here -1 + 6 - 1 = 4, so
// widening a box means moving its outputs too.
constexpr ConnectorRow kOut7[] = {
    {kKindString, 4, 1, "", nullptr},
};

// 8 "poly"
constexpr ConnectorRow kIn8[] = {
    {kKindPoly, 0, 1, "", nullptr},
};
// One Poly input feeds two outputs of different kinds. The second stands two units lower, which is
// why this Converter box is 4 high where the one of type 7 is 2.
constexpr ConnectorRow kOut8[] = {
    {kKindMono, 4, 1, "", nullptr},
    {kKindString, 4, 3, "", nullptr},
};

// 9 "LeftOut"
constexpr ConnectorRow kIn9[] = {
    {kKindMono, 0, 1, "", nullptr},
};
// Types 9 and 10 have the same connector, box and colours, so the text drawn here is what tells
// the left one from the right one on screen. The drawn text is separate from the name "LeftOut" in
// kRows, and changing one leaves the other as it was.
constexpr ElementRow kEl9[] = {
    Fill(0, 0, 7, 2, kBlueGrey),
    Text("XLeft", 1, 1, 0.2, 5, 1.6, kWhite, kBlueGrey),
};

// 10 "RightOut"
constexpr ConnectorRow kIn10[] = {
    {kKindMono, 0, 1, "", nullptr},
};
constexpr ElementRow kEl10[] = {
    Fill(0, 0, 7, 2, kBlueGrey),
    Text("XRight", 1, 1, 0.2, 5, 1.6, kWhite, kBlueGrey),
};

// 11 "Float"
constexpr ConnectorRow kIn11[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
// The box of this ValueEdit type starts at y -1 and is 4 high, so its middle is at y 1, level with
// both connectors. The output's x is -1 + 14 - 1 = 12.
constexpr ConnectorRow kOut11[] = {
    {kKindFloat, 12, 1, "", nullptr},
};

// 12 "MonoTest"
constexpr ConnectorRow kOut12[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 13 "M to P"
constexpr ConnectorRow kIn13[] = {
    {kKindMidi, 0, 3, "", "MIDI"},
};
// One Midi input is split into four outputs. The gate has a kind of its own, PolyBoolean, while
// the other three are plain Poly and can be told apart only by position and description, so their
// order matters.
constexpr ConnectorRow kOut13[] = {
    {kKindPoly, 6, 3, "Frequency", nullptr},
    {kKindPoly, 6, 5, "Pitch", nullptr},
    {kKindPoly, 6, 7, "Vel", nullptr},
    {kKindPolyBoolean, 6, 9, "Gate", nullptr},
};

// 14 "Test"
constexpr ConnectorRow kIn14[] = {
    {kKindPoly, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut14[] = {
    {kKindPoly, 6, 3, "", nullptr},
};

// 15 "Add"
constexpr ConnectorRow kIn15[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
// The output's y of 2 is halfway between the inputs at 1 and 3, and is also the middle of the box,
// which is 4 high. The other two-input maths types here use the same layout.
constexpr ConnectorRow kOut15[] = {
    {kKindStream, 4, 2, "", nullptr},
};
// The circle spans 1 to 3 both ways, so its centre is (2, 2), the middle of the box. A line is
// given by a start point and an offset, not by two end points: the first stroke runs from (1.6, 2)
// to (2.4, 2) and the second from (2, 1.6) to (2, 2.4), which makes a plus. As in the other
// drawings of this table, the background shape is listed before what lies on it.
constexpr ElementRow kEl15[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 2, 0.8, 0, kBlue, 0.2),
    Line(2, 1.6, 0, 0.8, kBlue, 0.2),
};

// 16 "MGUI"
constexpr ConnectorRow kIn16[] = {
    {kKindView, 0, 3, "View Input (opt)", nullptr},
    {kKindFloat, 0, 5, "X-Position (opt)", "x"},
    {kKindFloat, 0, 7, "Y-Position (opt)", "y"},
    {kKindBoolean, 0, 9, "Hide border (opt)", "border"},
    {kKindBoolean, 0, 11, "Enable mouse moves (opt)", "mouse"},
};
// The first output lines up with the view input at y 3, and the size outputs with the position
// inputs at 5 and 7. The two lower inputs have no partner on this side, and it is they that set
// the box height of 13.
constexpr ConnectorRow kOut16[] = {
    {kKindView, 5, 3, "", nullptr},
    {kKindFloat, 5, 5, "View Width", nullptr},
    {kKindFloat, 5, 7, "View Height", nullptr},
};

// 17 "Trigger"
constexpr ConnectorRow kOut17[] = {
    {kKindTrigger, 5, 3, "", nullptr},
};
// The square runs from y 2 to 4, so it is centred on y 3, level with the output connector.
constexpr ElementRow kEl17[] = {
    RoundRect(1, 2, 2, 2, kTranslucentRed),
};

// 18 "MsgBox"
constexpr ConnectorRow kIn18[] = {
    {kKindTrigger, 0, 3, "Open message box", "open"},
    {kKindString, 0, 5, "Message text", "msg"},
    {kKindString, 0, 7, "Dialog title", "title"},
    {kKindInt, 0, 9, "Icon (0=none, 1=info, 2=question, 3=exclaim, 4=stop)", "icon"},
    {kKindInt, 0, 11, "Type (0=ok, 1=ok//cancel, 2=yes//no)", "type"},
};
// The doubled slashes here and in the input descriptions are characters inside string literals, so
// they do not start a comment. One Boolean covers both two-button dialog types: OK and yes give
// true, cancel and no give false.
constexpr ConnectorRow kOut18[] = {
    {kKindBoolean, 5, 3, "Result, ok//yes=true, cancel//no=false", nullptr},
};

// 19 "poly"
constexpr ConnectorRow kIn19[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
// This is the counterpart of type 8, which shares the name "poly": here the Poly is the output,
// there it is the input. Only the type number tells the two apart.
constexpr ConnectorRow kOut19[] = {
    {kKindPoly, 4, 1, "", nullptr},
};

// 20 "Mult"
constexpr ConnectorRow kIn20[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut20[] = {
    {kKindStream, 4, 2, "", nullptr},
};
// Both strokes start at x 1.6. The first goes from (1.6, 1.6) to (2.4, 2.4), and the second has a
// negative y offset, going from (1.6, 2.4) to (2.4, 1.6). They cross at the circle's centre (2,
// 2).
constexpr ElementRow kEl20[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 1.6, 0.8, 0.8, kBlue, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kBlue, 0.2),
};

// 21 "Display"
constexpr ConnectorRow kIn21[] = {
    {kKindPoly, 0, 3, "", nullptr},
};
// The Graph output is of the kind that type 49 takes as its input. Both outputs sit at x -1 + 18 -
// 1 = 16.
constexpr ConnectorRow kOut21[] = {
    {kKindPoly, 16, 3, "", nullptr},
    {kKindGraph, 16, 5, "", nullptr},
};
// The panel covers x 1 to 15 and y 1 to 7 in a box running from -1 to 17 and 0 to 8, leaving two
// units at each side for the connectors and one above and below.
constexpr ElementRow kEl21[] = {
    RoundRect(1, 1, 14, 6, kPanelBlue),
};

// 22 "Assembler"
constexpr ConnectorRow kOut22[] = {
    {kKindCode, 22, 1, "", nullptr},
};
constexpr ElementRow kEl22[] = {
    EditArea(2, 2, 32, 38),
};

// 23 "Poly"
constexpr ConnectorRow kOut23[] = {
    {kKindPoly, 7, 1, "", nullptr},
};

// 24 "Poly"
constexpr ConnectorRow kIn24[] = {
    {kKindPoly, 0, 1, "", nullptr},
};

// 25 "EditML"
constexpr ConnectorRow kIn25[] = {
    {kKindString, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut25[] = {
    {kKindString, 36, 3, "", nullptr},
};
// The edit area lies one unit inside the panel on every side: the panel covers 1 to 35 by 1 to 41,
// the edit area 2 to 34 by 2 to 40. To resize, change both, the box of 38 by 42 in kRows and the
// output's x of 36.
constexpr ElementRow kEl25[] = {
    RoundRect(1, 1, 34, 40, kOffWhite),
    EditArea(2, 2, 32, 38),
};

// 26 "FFT"
constexpr ConnectorRow kIn26[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// There is no output, so the panel can end at x 41, one unit short of the box's right edge at 42.
// Type 48 uses the same panel and box size.
constexpr ElementRow kEl26[] = {
    RoundRect(1, 1, 40, 20, kPanelBlue),
};

// 27 "Sawtooth"
constexpr ConnectorRow kIn27[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
// The frequency input is relative to half the sampling rate, not in hertz: at 44100 samples per
// second, 440 Hz is 440 / 22050, about 0.02. A phase of 0.25 is a quarter of a cycle. The sync
// input acts on the change from false to true, so holding it true does not sync again.
constexpr ConnectorRow kOut27[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 28 "ADSR4"
constexpr ConnectorRow kIn28[] = {
    {kKindInt, 0, 3, "Attack duration (samples)", "A"},
    {kKindInt, 0, 5, "Decay duration (samples)", "D"},
    {kKindFloat, 0, 7, "Sustain level (0-1)", "S"},
    {kKindInt, 0, 9, "Release duration (samples)", "R"},
    {kKindBoolean, 0, 11, "Hold the sound until after release", "Hold"},
};
// The three durations are counted in samples, so the time they stand for depends on the sampling
// rate: 441 samples are 10 ms at 44100 per second. Sustain is a level, not a duration, and so is a
// Float among Ints. The second output carries the stage as a number from 1 to 4 in a Stream.
constexpr ConnectorRow kOut28[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "Stage (1=A,2=D,3=S,4=R)", nullptr},
};

// 29 "Int"
constexpr ConnectorRow kIn29[] = {
    {kKindInt, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut29[] = {
    {kKindInt, 12, 1, "", nullptr},
};

// 30 "DelayS"
constexpr ConnectorRow kIn30[] = {
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut30[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 31 "C2S"
constexpr ConnectorRow kIn31[] = {
    {kKindCode, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut31[] = {
    {kKindString, 4, 1, "", nullptr},
};

// 32 "Ramp"
constexpr ConnectorRow kIn32[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStreamBoolean, 0, 5, "Hard sync on transition from false to true", "Sync"},
};
// The range is 0 to 1, unlike types 27 and 33, which give -1 to 1. Exchanging one for another
// therefore changes both the offset and the size of the signal.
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

// 34 "Chord"
constexpr ConnectorRow kIn34[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut34[] = {
    {kKindMidi, 6, 3, "", nullptr},
};

// 35 "PitchToFreq"
constexpr ConnectorRow kIn35[] = {
    {kKindStream, 0, 2, "Pitch", nullptr},
};
constexpr ConnectorRow kOut35[] = {
    {kKindStream, 5, 2, "Frequency", nullptr},
};
// The text is placed one unit above the connector row, at y 1 for connectors at y 2. The one-line
// function boxes, such as type 38, do the same with y 0 and 1.
constexpr ElementRow kEl35[] = {
    Text("P-F", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 36 "Impulse"
constexpr ConnectorRow kOut36[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 37 "F2T"
constexpr ConnectorRow kIn37[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut37[] = {
    {kKindTrigger, 4, 1, "", nullptr},
};

// 38 "1/x"
constexpr ConnectorRow kIn38[] = {
    {kKindStream, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut38[] = {
    {kKindStream, 5, 1, "", nullptr},
};
// The text is 5 wide from x 0, so it fills the space between the input at 0 and the output at 5.
// Types 39, 42, 43, 44 and 67 repeat this layout with other words.
constexpr ElementRow kEl38[] = {
    Text("1/x", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 39 "tan"
constexpr ConnectorRow kIn39[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut39[] = {
    {kKindFloat, 5, 1, "", nullptr},
};
// Type 44 draws the same word and also has the name "tan". The difference is in the connectors:
// Float here, Stream there.
constexpr ElementRow kEl39[] = {
    Text("tan", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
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
constexpr ConnectorRow kOut40[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 41 "Coefs"
constexpr ConnectorRow kIn41[] = {
    {kKindStream, 0, 3, "Cutoff frequency (0-1)", "cutoff"},
    {kKindStream, 0, 5, "Resonance", "res"},
};
// These outputs come in the same order as the five coefficient inputs of type 40 but one place
// higher, y 3 to 11 against 5 to 13, because type 40 has its signal input first. All are of the
// Stream kind, so the kind gives no hint when two of them are swapped.
constexpr ConnectorRow kOut41[] = {
    {kKindStream, 6, 3, "a0", nullptr},
    {kKindStream, 6, 5, "a1", nullptr},
    {kKindStream, 6, 7, "a2", nullptr},
    {kKindStream, 6, 9, "b1", nullptr},
    {kKindStream, 6, 11, "b2", nullptr},
};

// 42 "sin"
constexpr ConnectorRow kIn42[] = {
    {kKindStream, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut42[] = {
    {kKindStream, 5, 1, "", nullptr},
};
constexpr ElementRow kEl42[] = {
    Text("sin", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 43 "cos"
constexpr ConnectorRow kIn43[] = {
    {kKindStream, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut43[] = {
    {kKindStream, 5, 1, "", nullptr},
};
constexpr ElementRow kEl43[] = {
    Text("cos", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 44 "tan"
constexpr ConnectorRow kIn44[] = {
    {kKindStream, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut44[] = {
    {kKindStream, 5, 1, "", nullptr},
};
constexpr ElementRow kEl44[] = {
    Text("tan", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 45 "RampLFO"
constexpr ConnectorRow kIn45[] = {
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut45[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 46 "SineLFO"
constexpr ConnectorRow kIn46[] = {
    {kKindStream, 0, 3, "", "Freq"},
    {kKindStream, 0, 5, "", "Phase"},
};
constexpr ConnectorRow kOut46[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 47 "Biquad"
constexpr ConnectorRow kIn47[] = {
    {kKindStream, 0, 3, "", "In"},
    {kKindStream, 0, 5, "Cutoff frequency (0-1)", "Cutoff"},
    {kKindStream, 0, 7, "Resonance", "Res"},
};
// The inputs are a signal plus the same cutoff and resonance settings that type 41 takes, so no
// coefficient connectors appear on this box.
constexpr ConnectorRow kOut47[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 48 "FFTlog"
constexpr ConnectorRow kIn48[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
constexpr ElementRow kEl48[] = {
    RoundRect(1, 1, 40, 20, kPanelBlue),
};

// 49 "DispEnv"
constexpr ConnectorRow kIn49[] = {
    {kKindGraph, 0, 3, "", nullptr},
};
constexpr ElementRow kEl49[] = {
    RoundRect(1, 1, 84, 6, kPanelBlue),
};

// 50 "ADSR"
constexpr ConnectorRow kIn50[] = {
    {kKindView, 0, 3, "", nullptr},
};
// The row for this type has the Custom form but an empty element list, so this table gives it only
// a box and its two connectors.
constexpr ConnectorRow kOut50[] = {
    {kKindPoly, 26, 3, "", nullptr},
};

// 51 "DispWave"
constexpr ConnectorRow kIn51[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
    {kKindFloat, 0, 4, "Max", nullptr},
};
// The panel is as wide as that of type 49 but 46 high instead of 6, in a box that is 48 high.
constexpr ElementRow kEl51[] = {
    RoundRect(1, 1, 84, 46, kPanelBlue),
};

// 52 "Log"
constexpr ConnectorRow kIn52[] = {
    {kKindString, 0, 3, "", "Filter"},
    {kKindTrigger, 0, 5, "", "Clear"},
};
constexpr ConnectorRow kOut52[] = {
    {kKindString, 6, 3, "", nullptr},
};

// 53 "FRRect"
constexpr ConnectorRow kIn53[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindColour, 0, 7, "Fill colour", "Colour", 5},
    {kKindFloat, 0, 9, "Radius of circle that would give corner arc", "Corner", 5},
};
// The fifth value of a connector row is optional. In this table it is 5 in boxes 8 wide and 3 in
// boxes 6 wide. Rows that leave it out, such as the view input here, get the default of
// ConnectorRow.
constexpr ConnectorRow kOut53[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 54 "F2A"
constexpr ConnectorRow kIn54[] = {
    {kKindFloat, 0, 3, "", "x", 3},
    {kKindFloat, 0, 5, "", "y", 3},
    {kKindFloat, 0, 7, "", "w", 3},
    {kKindFloat, 0, 9, "", "h", 3},
};
// Four Floats are gathered into one Area, the kind that types 53, 62 and 65 take as input.
constexpr ConnectorRow kOut54[] = {
    {kKindArea, 4, 3, "", nullptr},
};

// 55 "Drag"
constexpr ConnectorRow kIn55[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
    {kKindInt, 0, 5, "Cursor (0=show,1=hide and hold, 2=hide only)", "curs"},
};
// The Mouse input matches the output of type 65, the only row in this table that supplies that
// kind.
constexpr ConnectorRow kOut55[] = {
    {kKindFloat, 5, 3, "Mouse X", nullptr},
    {kKindFloat, 5, 5, "Mouse Y", nullptr},
    {kKindBoolean, 5, 7, "Dragging", nullptr},
    {kKindTrigger, 5, 9, "Step", nullptr},
};

// 56 (no name)
constexpr ConnectorRow kIn56[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// Types 56 to 59 have identical connectors, boxes and colours, and their names are empty. Only the
// sign text in kRows sets them apart, so a mix-up among them would not show in the layout.
constexpr ConnectorRow kOut56[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 57 (no name)
constexpr ConnectorRow kIn57[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut57[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 58 (no name)
constexpr ConnectorRow kIn58[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut58[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 59 (no name)
constexpr ConnectorRow kIn59[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut59[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 60 "View"
constexpr ConnectorRow kOut60[] = {
    {kKindView, 7, 1, "", nullptr},
};

// 61 "View"
constexpr ConnectorRow kIn61[] = {
    {kKindView, 0, 1, "", nullptr},
};

// 62 "Line"
constexpr ConnectorRow kIn62[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Area defining the line", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
};
constexpr ConnectorRow kOut62[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 63 "Sub"
constexpr ConnectorRow kIn63[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut63[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
// The Float signs use a green circle with white strokes, the same two colours that kRows gives the
// Operator types 56 to 59. The Stream signs of types 15 and 20 are blue on white. The single
// stroke from (1.6, 2) to (2.4, 2) is the horizontal half of the plus in type 15.
constexpr ElementRow kEl63[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
};

// 64 "I2C"
constexpr ConnectorRow kIn64[] = {
    {kKindInt, 0, 3, "Alpha Transparency (0-255)", "A", 3},
    {kKindInt, 0, 5, "Red (0-255)", "R", 3},
    {kKindInt, 0, 7, "Green (0-255)", "G", 3},
    {kKindInt, 0, 9, "Blue (0-255)", "B", 3},
};
// The inputs are in the order alpha, red, green, blue, each an Int from 0 to 255. Opaque red is
// therefore 255, 255, 0, 0 from top to bottom.
constexpr ConnectorRow kOut64[] = {
    {kKindColour, 4, 3, "", nullptr},
};

// 65 "MArea"
constexpr ConnectorRow kIn65[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "Area", 5},
};
constexpr ConnectorRow kOut65[] = {
    {kKindMouse, 6, 3, "Mouse Messages", nullptr},
};

// 66 "Div"
constexpr ConnectorRow kIn66[] = {
    {kKindFloat, 0, 1, "Numerator", nullptr},
    {kKindFloat, 0, 3, "Denominator", nullptr},
};
// The inputs are not interchangeable: the upper one is divided by the lower, so 6 above and 3
// below stand for 2.
constexpr ConnectorRow kOut66[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
// The one stroke goes from (1.6, 2.4) to (2.4, 1.6), the same as the second stroke of the cross in
// type 20.
constexpr ElementRow kEl66[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 67 "TrigStop"
constexpr ConnectorRow kIn67[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut67[] = {
    {kKindFloat, 5, 1, "", nullptr},
};
constexpr ElementRow kEl67[] = {
    Text(">>>", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 68 "MsgLog"
constexpr ConnectorRow kIn68[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Clear", 5},
};
constexpr ConnectorRow kOut68[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindString, 6, 5, "", nullptr},
};

// 69 "CodeGEdit"
constexpr ConnectorRow kOut69[] = {
    {kKindCode, 36, 3, "", nullptr},
};
// Panel and edit area have the same measures as in type 25, with another panel colour. This type
// has no input, only the Code output at x 36.
constexpr ElementRow kEl69[] = {
    RoundRect(1, 1, 34, 40, kPanelBlue),
    EditArea(2, 2, 32, 38),
};

// 70 "GTest"
constexpr ConnectorRow kIn70[] = {
    {kKindView, 0, 3, "", "in0"},
    {kKindFloat, 0, 5, "", "in1", 5},
};
constexpr ConnectorRow kOut70[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindFloat, 6, 5, "", nullptr},
};

// A row holds type number, name, tag words, box (left, top, width, height), body form, sign with
// two colours, inputs, outputs and elements. Row t stands at index t - 1, without gaps. Names
// cannot serve as keys: "tan" is both 39 and 44. An empty {} means there are none of that part.
// Only Operator rows fill in the sign and colours. In each StandardBox row the height is the
// lowest connector's y plus 2: type 13 has its last output at 9, hence 11.
constexpr EntryRow kRows[] = {
    {1, "Module", {"rel", "high", "Element"}, {-1, -2, 9, 4}, BodyForm::Custom, nullptr, 0, 0,
     {}, {}, kEl1},
    {2, "String", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut2, {}},
    {3, "Float", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut3, {}},
    {4, "String", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn4, {}, {}},
    {5, "Float", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn5, {}, {}},
    {6, "XMidi", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut6, kEl6},
    {7, "String", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn7, kOut7, {}},
    {8, "poly", {"rel", "low", "Modifier"}, {-1, 0, 6, 4}, BodyForm::Converter, nullptr, 0, 0,
     kIn8, kOut8, {}},
    {9, "LeftOut", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn9, {}, kEl9},
    {10, "RightOut", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn10, {}, kEl10},
    {11, "Float", {"rel", "low", "Element"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn11, kOut11, {}},
    {12, "MonoTest", {}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut12, {}},
    {13, "M to P", {"rel", "low", "MIDI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn13, kOut13, {}},
    {14, "Test", {}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn14, kOut14, {}},
    {15, "Add", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn15, kOut15, kEl15},
    {16, "MGUI", {"rel", "Element"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn16, kOut16, {}},
    {17, "Trigger", {"rel", "low", "Control"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut17, kEl17},
    {18, "MsgBox", {"rel", "System"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn18, kOut18, {}},
    {19, "poly", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn19, kOut19, {}},
    {20, "Mult", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn20, kOut20, kEl20},
    {21, "Display", {"sup", "Display"}, {-1, 0, 18, 8}, BodyForm::Custom, nullptr, 0, 0,
     kIn21, kOut21, kEl21},
    {22, "Assembler", {"rel", "Other"}, {-1, 0, 20, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut22, kEl22},
    {23, "Poly", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut23, {}},
    {24, "Poly", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn24, {}, {}},
    {25, "EditML", {"Edit"}, {-1, 0, 38, 42}, BodyForm::Custom, nullptr, 0, 0,
     kIn25, kOut25, kEl25},
    {26, "FFT", {"rel", "low", "Analysis"}, {-1, 0, 43, 22}, BodyForm::Custom, nullptr, 0, 0,
     kIn26, {}, kEl26},
    {27, "Sawtooth", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn27, kOut27, {}},
    {28, "ADSR4", {"rel", "low", "Envelope"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn28, kOut28, {}},
    {29, "Int", {"rel", "low", "Element"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn29, kOut29, {}},
    {30, "DelayS", {"rel", "low", "Effect"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn30, kOut30, {}},
    {31, "C2S", {"alpha", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn31, kOut31, {}},
    {32, "Ramp", {"rel", "low", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn32, kOut32, {}},
    {33, "Sine", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn33, kOut33, {}},
    {34, "Chord", {"sup"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn34, kOut34, {}},
    {35, "PitchToFreq", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn35, kOut35, kEl35},
    {36, "Impulse", {"rel", "low", "Filter"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut36, {}},
    {37, "F2T", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn37, kOut37, {}},
    {38, "1/x", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn38, kOut38, kEl38},
    {39, "tan", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn39, kOut39, kEl39},
    {40, "2P2Z", {"rel", "low", "Filter"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn40, kOut40, {}},
    {41, "Coefs", {"rel", "low", "Filter"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn41, kOut41, {}},
    {42, "sin", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn42, kOut42, kEl42},
    {43, "cos", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn43, kOut43, kEl43},
    {44, "tan", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn44, kOut44, kEl44},
    {45, "RampLFO", {"LFO"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn45, kOut45, {}},
    {46, "SineLFO", {"sup", "LFO"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn46, kOut46, {}},
    {47, "Biquad", {"rel", "low", "Filter"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn47, kOut47, {}},
    {48, "FFTlog", {"rel", "low", "Analysis"}, {-1, 0, 43, 22}, BodyForm::Custom, nullptr, 0, 0,
     kIn48, {}, kEl48},
    {49, "DispEnv", {"sup", "Display"}, {-1, 0, 88, 8}, BodyForm::Custom, nullptr, 0, 0,
     kIn49, {}, kEl49},
    {50, "ADSR", {"Envelope"}, {-1, 0, 28, 18}, BodyForm::Custom, nullptr, 0, 0,
     kIn50, kOut50, {}},
    {51, "DispWave", {"rel", "low", "Analysis"}, {-1, 0, 88, 48}, BodyForm::Custom, nullptr, 0, 0,
     kIn51, {}, kEl51},
    {52, "Log", {}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn52, kOut52, {}},
    {53, "FRRect", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn53, kOut53, {}},
    {54, "F2A", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn54, kOut54, {}},
    {55, "Drag", {"rel", "GUI"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn55, kOut55, {}},
    {56, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Mult", kGreen, kWhite,
     kIn56, kOut56, {}},
    {57, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "m", kGreen, kWhite,
     kIn57, kOut57, {}},
    {58, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "M", kGreen, kWhite,
     kIn58, kOut58, {}},
    {59, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Add", kGreen, kWhite,
     kIn59, kOut59, {}},
    {60, "View", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut60, {}},
    {61, "View", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn61, {}, {}},
    {62, "Line", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn62, kOut62, {}},
    {63, "Sub", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn63, kOut63, kEl63},
    {64, "I2C", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn64, kOut64, {}},
    {65, "MArea", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn65, kOut65, {}},
    {66, "Div", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn66, kOut66, kEl66},
    {67, "TrigStop", {"rel", "Flow"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn67, kOut67, kEl67},
    {68, "MsgLog", {}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn68, kOut68, {}},
    {69, "CodeGEdit", {"Edit"}, {-1, 0, 38, 42}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut69, kEl69},
    {70, "GTest", {"GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn70, kOut70, {}},
};

}  // namespace

// The span refers to kRows without copying it. The table has static storage, so the view stays
// valid for the whole run, and its length follows the table when rows are added.
std::span<const EntryRow> CatalogueRows001To070() { return kRows; }

}  // namespace kn
