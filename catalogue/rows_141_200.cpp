// Catalogue rows of the component types 141 to 200.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 141 "CanDo"
constexpr ConnectorRow kIn141[] = {
    {kKindTemplate, 0, 3, "", nullptr},
    {kKindString, 0, 5, "CanDo", nullptr},
};
// The template value enters and leaves at y 3, so several of these can be chained along one line.
// The Boolean answer comes out at y 5, level with the string it belongs to.
constexpr ConnectorRow kOut141[] = {
    {kKindTemplate, 6, 3, "", nullptr},
    {kKindBoolean, 6, 5, "", nullptr},
};

// 142 "VSTparam"
constexpr ConnectorRow kIn142[] = {
    {kKindTemplate, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Index", nullptr},
};
// The three strings have neither a description nor a label, so their order is the only thing that
// separates them; do not reorder them. They reach y 9 and set the height to 11, though the inputs
// stop at 5.
constexpr ConnectorRow kOut142[] = {
    {kKindFloat, 6, 3, "", nullptr},
    {kKindString, 6, 5, "", nullptr},
    {kKindString, 6, 7, "", nullptr},
    {kKindString, 6, 9, "", nullptr},
};

// 143 "PChange"
constexpr ConnectorRow kIn143[] = {
    {kKindTemplate, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut143[] = {
    {kKindInt, 6, 3, "", nullptr},
};

// 144 "MIDI In"
constexpr ConnectorRow kOut144[] = {
    {kKindMidi, 12, 3, "", nullptr},
};

// 145 "Analyser"
constexpr ConnectorRow kIn145[] = {
    {kKindPoly, 0, 3, "Signal", nullptr},
    {kKindInt, 0, 5, "Number of Samples", "NS"},
    {kKindTrigger, 0, 7, "Recalculate Now", "Recalc"},
};
// Two of the outputs have the same kind, kKindFloatArray, with the code string between them. Only
// their descriptions tell the sample graph at y 3 from the clock cycles at y 7, so a wrong
// connection would still match in kind.
constexpr ConnectorRow kOut145[] = {
    {kKindFloatArray, 6, 3, "Graph of Samples", nullptr},
    {kKindString, 6, 5, "Code", nullptr},
    {kKindFloatArray, 6, 7, "Clock Cycles", nullptr},
};

// 146 "GUI"
constexpr ConnectorRow kIn146[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Set Position and Area", nullptr},
};
// The area input sets both position and size, but just the position comes back out, as two floats.
// The box is 7 wide, so the outputs are at x -1 + 7 - 1 = 5 and not at the 6 of the 8 wide boxes.
constexpr ConnectorRow kOut146[] = {
    {kKindView, 5, 3, "", nullptr},
    {kKindFloat, 5, 5, "x-position", nullptr},
    {kKindFloat, 5, 7, "y-position", nullptr},
};

// 147 "sort"
constexpr ConnectorRow kIn147[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// With one connector on each side of a 7 by 4 box, both sit at y 2, the middle of the height, and
// the output at x 5. Types 148, 195, 197 and 198 use the same measurements, so treat the five as
// one shape.
constexpr ConnectorRow kOut147[] = {
    {kKindFloatArray, 5, 2, "", nullptr},
};
// There is no circle behind this text, so it brings its own light grey background where the circle
// drawings use a transparent one. Read as x, y, width and height, the text box covers x 0 to 5,
// exactly the gap between the input at 0 and the output at 5.
constexpr ElementRow kEl147[] = {
    Text("sort", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 148 "sum"
constexpr ConnectorRow kIn148[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// The difference from type 147 lies in this kind: an array goes in and a single float comes out,
// so the result cannot go on to another component that expects an array.
constexpr ConnectorRow kOut148[] = {
    {kKindFloat, 5, 2, "", nullptr},
};
constexpr ElementRow kEl148[] = {
    Text("sum", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 149 "Multiplexer"
constexpr ConnectorRow kIn149[] = {
    {kKindInt, 0, 3, "Index", nullptr},
    {kKindTemplate, 0, 5, "", nullptr},
};
// The connectors are the same as those of type 137, an integer index above a template input, in a
// box of the same size. The two components differ in name and title text, not in layout.
constexpr ConnectorRow kOut149[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};
// The eleven letters of this title share the size 0.8 and the 5 unit wide text box that type 137
// uses for six. The bar ends at y 1.5, so it stays clear of the connectors at y 3.
constexpr ElementRow kEl149[] = {
    RoundRect(0, 0, 6, 1.5, kWhite),
    Text("Multiplexer", 0.8, 0.5, 0, 5, 1.5, kBlack, kWhite),
};

// 151 "frame"
constexpr ConnectorRow kIn151[] = {
    {kKindFrame, 0, 1, "", nullptr},
};
// A Converter box is 6 by 2, so its connectors are at y 1, half the height, and the output at x -1
// + 6 - 1 = 4. Type 153 has the same name and runs the other way, from poly to frame, so check the
// kinds and not the name before editing either.
constexpr ConnectorRow kOut151[] = {
    {kKindPoly, 4, 1, "", nullptr},
};

// 152 "Sine"
constexpr ConnectorRow kIn152[] = {
    {kKindFrame, 0, 3, "", "Freq"},
    {kKindFrame, 0, 5, "", "Phase"},
};
// Type 161 has the same connectors under another name. In both, the inputs are frames and have a
// label but no description, so no value range is stated here, unlike for the stream oscillators
// 157, 165 and 196.
constexpr ConnectorRow kOut152[] = {
    {kKindFrame, 6, 3, "", nullptr},
};

// 153 "frame"
constexpr ConnectorRow kIn153[] = {
    {kKindPoly, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut153[] = {
    {kKindFrame, 4, 1, "", nullptr},
};

// 154 "Code"
constexpr ConnectorRow kOut154[] = {
    {kKindString, 22, 1, "", nullptr},
};
// Type 155 repeats this edit area, the output position and the box size, so the two need to be
// changed together. The other drawings in the table are made of circles, lines, text and bars;
// these two are the ones with an edit area.
constexpr ElementRow kEl154[] = {
    EditArea(2, 2, 32, 38),
};

// 155 "CodeEditEvents"
constexpr ConnectorRow kOut155[] = {
    {kKindString, 22, 1, "", nullptr},
};
constexpr ElementRow kEl155[] = {
    EditArea(2, 2, 32, 38),
};

// 156 "WFile"
constexpr ConnectorRow kIn156[] = {
    {kKindString, 0, 3, "", nullptr},
};
// Both outputs are mono and have no description or label. Their order is all that separates the
// upper from the lower one, so a swap would go unnoticed in the table.
constexpr ConnectorRow kOut156[] = {
    {kKindMono, 6, 3, "", nullptr},
    {kKindMono, 6, 5, "", nullptr},
};

// 157 "Saw HB"
constexpr ConnectorRow kIn157[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
// Freq is a fraction of half the sampling rate and not a value in Hz: at 44100 Hz, a tone of 440
// Hz is 440 / 22050, or about 0.02. Phase counts whole turns, so a quarter turn is 0.25. Types 165
// and 196 repeat these rows word for word, and a change to the ranges has to reach all three.
constexpr ConnectorRow kOut157[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 159 "MonoToGraph"
constexpr ConnectorRow kIn159[] = {
    {kKindMono, 0, 3, "", "In"},
};
// The mono signal comes out at the height where it went in, so this can be placed in the middle of
// a connection. The array is an extra output below it.
constexpr ConnectorRow kOut159[] = {
    {kKindMono, 6, 3, "", nullptr},
    {kKindFloatArray, 6, 5, "", nullptr},
};

// 160 "ASIO Out"
constexpr ConnectorRow kOut160[] = {
    {kKindString, 6, 3, "Code", nullptr},
};

// 161 "Triangle"
constexpr ConnectorRow kIn161[] = {
    {kKindFrame, 0, 3, "", "Freq"},
    {kKindFrame, 0, 5, "", "Phase"},
};
// This is the frame form of the triangle; type 165 is the stream form with the same name. That one
// has a third input for hard sync, which is why it is 9 high and this one 7.
constexpr ConnectorRow kOut161[] = {
    {kKindFrame, 6, 3, "", nullptr},
};

// 162 "Scale"
constexpr ConnectorRow kIn162[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "", "sx"},
    {kKindFloat, 0, 7, "", "sy"},
};
// The view stays at y 3 on both sides, as in the other drawing components, and the two factors
// come in separately below it, so the axes can be scaled by different amounts.
constexpr ConnectorRow kOut162[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 163 "GraphLines"
constexpr ConnectorRow kIn163[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloatArray, 0, 5, "", "Graph", 5},
    {kKindArea, 0, 7, "", "Area", 5},
    {kKindPen, 0, 9, "", "Pen", 5},
};
// The three labelled inputs set the last number of their rows to 5, while the view leaves it out
// and takes the default of ConnectorRow. The lowest one at y 9 gives the box its height of 11.
constexpr ConnectorRow kOut163[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 164 "Mult"
constexpr ConnectorRow kIn164[] = {
    {kKindTemplate, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// Types 164, 173 and 174 share these connector positions and kinds, two template inputs at y 1 and
// 3 with the output between them, and are told apart by their drawing. Type 78, by contrast, is
// fixed to mono.
constexpr ConnectorRow kOut164[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
// The strokes run from (1.6, 1.6) to (2.4, 2.4) and from (1.6, 2.4) to (2.4, 1.6). They cross at
// (2, 2), the centre of the circle, and form a multiplication sign.
constexpr ElementRow kEl164[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 1.6, 0.8, 0.8, kWhite, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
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

// 166 "Midi CC"
constexpr ConnectorRow kIn166[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Control Change Parameter", "Ch"},
};
// The label Ch belongs to the control change parameter, as its description says, and not to a MIDI
// channel; type 199 labels its channel Chn. The new value and its trigger are separate outputs, so
// a user who needs to act on a change has to connect both.
constexpr ConnectorRow kOut166[] = {
    {kKindInt, 6, 3, "Control Change Value", nullptr},
    {kKindTrigger, 6, 5, "Change Trigger", nullptr},
};

// 167 "Settings"
constexpr ConnectorRow kOut167[] = {
    {kKindFloat, 12, 3, "", nullptr},
};

// 168 "Section"
constexpr ConnectorRow kIn168[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Number of Values", "N"},
    {kKindInt, 0, 7, "Index of First Value", "First"},
};
// The count comes before the start, which is easy to mix up since both are integers. With N at 4
// and First at 2, the section asked for is made of the values at index 2, 3, 4 and 5.
constexpr ConnectorRow kOut168[] = {
    {kKindFloatArray, 6, 3, "", nullptr},
};

// 169 "DS Out"
constexpr ConnectorRow kOut169[] = {
    {kKindString, 6, 3, "Code", nullptr},
};

// 170 "Help"
constexpr ConnectorRow kIn170[] = {
    {kKindString, 0, 3, "Help Text and Title", "text", 3},
};

// 171 "ColourDlg"
constexpr ConnectorRow kIn171[] = {
    {kKindTrigger, 0, 3, "Open Dialog Trigger", nullptr},
    {kKindInt, 0, 5, "Alpha Blend", nullptr},
    {kKindColour, 0, 7, "Set Colour", nullptr},
};
// The result at y 3 followed by triggers for OK and Cancel at 5 and 7 is the same arrangement as
// in the file dialog, type 103. Keeping it lets users wire the two dialogs in the same way.
constexpr ConnectorRow kOut171[] = {
    {kKindColour, 5, 3, "Chosen Colour", nullptr},
    {kKindTrigger, 5, 5, "OK", nullptr},
    {kKindTrigger, 5, 7, "Cancel", nullptr},
};

// 172 "BmpArea"
constexpr ConnectorRow kIn172[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindBitmap, 0, 5, "Bitmap", "Bmp"},
    {kKindArea, 0, 7, "Source Area (pxl)", "Src"},
    {kKindArea, 0, 9, "Destination Area", "Dest"},
    {kKindColourMatrix, 0, 11, "Colour Matrix (opt)", "Matrix"},
};
// The two areas have the same kind but not the same unit: the source is described in pixels, the
// destination is not. Swapping them would still match in kind. The colour matrix is marked as
// optional and therefore comes last, at y 11, giving a height of 13.
constexpr ConnectorRow kOut172[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 173 "Modulus"
constexpr ConnectorRow kIn173[] = {
    {kKindTemplate, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// Here the order of the inputs matters, as 7 modulo 3 is 1 but 3 modulo 7 is 3. Neither input has
// a description or label, so nothing in the row warns of a swap. The same holds for type 174.
constexpr ConnectorRow kOut173[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
// The slash and two dots make a percent sign. The dots are 0.3 across, so their centres are at
// 1.65 and 2.35, both 0.35 away from the middle at 2. If the large circle is moved, all three
// marks have to move with it.
constexpr ElementRow kEl173[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
    Circle(1.5, 1.5, 0.3, kWhite),
    Circle(2.2, 2.2, 0.3, kWhite),
};

// 174 "Div"
constexpr ConnectorRow kIn174[] = {
    {kKindTemplate, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut174[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
// This is the same slash as in type 173 without the dots, running from (1.6, 2.4) to (2.4, 1.6),
// so the dots alone separate the two symbols.
constexpr ElementRow kEl174[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 175 "ARGBtoBitmap"
constexpr ConnectorRow kIn175[] = {
    {kKindInt, 0, 3, "", "w"},
    {kKindInt, 0, 5, "", "h"},
    {kKindIntArray, 0, 7, "", "A"},
    {kKindIntArray, 0, 9, "", "R"},
    {kKindIntArray, 0, 11, "", "G"},
    {kKindIntArray, 0, 13, "", "B"},
    {kKindTrigger, 0, 15, "", nullptr},
};
// The channels come as four separate arrays in the order alpha, red, green, blue, after the width
// and height. To cover an image of 64 by 32, a channel needs 64 * 32 = 2048 values. The trigger is
// last, below everything it acts on, and its y of 15 makes the box 17 high.
constexpr ConnectorRow kOut175[] = {
    {kKindBitmap, 5, 3, "", nullptr},
};

// 176 "BmpToARGB"
constexpr ConnectorRow kIn176[] = {
    {kKindBitmap, 0, 3, "", nullptr},
};
// The order alpha, red, green, blue matches the inputs of type 175, so the arrays can be connected
// one to one, though they start at y 3 here and at 7 there. Width and height are not among the
// outputs; for a bitmap from type 105 they are available at that component.
constexpr ConnectorRow kOut176[] = {
    {kKindIntArray, 5, 3, "A", nullptr},
    {kKindIntArray, 5, 5, "R", nullptr},
    {kKindIntArray, 5, 7, "G", nullptr},
    {kKindIntArray, 5, 9, "B", nullptr},
    {kKindTrigger, 5, 11, "", nullptr},
};

// 177 "Graph"
constexpr ConnectorRow kIn177[] = {
    {kKindPoly, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "Gets the first 2048 samples", "Get"},
};
// The poly signal passes at y 3 and the recorded samples leave below it. Each Get asks for the
// first 2048 samples, which is about 46 ms at 44100 Hz, so slow changes will not show up in the
// array.
constexpr ConnectorRow kOut177[] = {
    {kKindPoly, 6, 3, "", nullptr},
    {kKindFloatArray, 6, 5, "Array of sample data", nullptr},
};

// 178 "GraphFFT"
constexpr ConnectorRow kIn178[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
};
// Both results are arrays of the same kind, magnitude above phase, so only the order and the
// description prevent a mix-up. The input has the kind of the second output of type 177, which can
// therefore feed it directly.
constexpr ConnectorRow kOut178[] = {
    {kKindFloatArray, 6, 3, "Magnitude", nullptr},
    {kKindFloatArray, 6, 5, "Phase", nullptr},
};

// 179 "TimeInfo"
constexpr ConnectorRow kIn179[] = {
    {kKindFloat, 0, 3, "Used for testing", "BPM"},
};
// Here the tempo input is described as being for testing, so the tempo output is the one to
// connect. The entry in kRows gives this box a height of 11, which is more than the lowest
// connector at y 7 asks for.
constexpr ConnectorRow kOut179[] = {
    {kKindFloat, 6, 3, "Sample Rate", nullptr},
    {kKindFloat, 6, 5, "Tempo ( BPM )", nullptr},
    {kKindBoolean, 6, 7, "Host is Playing", nullptr},
};

// 180 "SamplePos"
constexpr ConnectorRow kOut180[] = {
    {kKindStream, 6, 3, "Sample Position", nullptr},
};

// 181 "Tick25"
constexpr ConnectorRow kOut181[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 182 "Array"
constexpr ConnectorRow kIn182[] = {
    {kKindInt, 0, 3, "Number of entries", "N"},
    {kKindInt, 0, 5, "Current index", "index"},
    {kKindFloat, 0, 7, "Value at current index", "value"},
    {kKindTrigger, 0, 9, "Set value at current index", "set"},
};
// Giving a value does not store it by itself: a separate trigger sets it at the current index. To
// fill several entries, change the index and value first and send the trigger after each pair. The
// output is the whole array and not one entry.
constexpr ConnectorRow kOut182[] = {
    {kKindFloatArray, 6, 3, "", nullptr},
};

// 183 "GtoF"
constexpr ConnectorRow kIn183[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Index of value", "index"},
};
// This is the reading side of the array component 182: it takes the array and an index and gives a
// single float, where 182 gives out the array as a whole.
constexpr ConnectorRow kOut183[] = {
    {kKindFloat, 6, 3, "Value at index", nullptr},
};

// 184 "FA2P"
constexpr ConnectorRow kIn184[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "Index of value", "index"},
};
// The array is the same kind as in type 183, but the index is a poly integer and the result is
// poly. A plain integer index belongs with type 183.
constexpr ConnectorRow kOut184[] = {
    {kKindPoly, 6, 3, "Value at index", nullptr},
};

// 185 "P2PI"
constexpr ConnectorRow kIn185[] = {
    {kKindPoly, 0, 1, "", nullptr},
};
// Types 185 and 186 are a pair in opposite directions, poly to poly integer here and back again
// there. They share the 6 by 2 Converter box with its connectors at y 1, and so carry no drawing
// of their own.
constexpr ConnectorRow kOut185[] = {
    {kKindPolyInt, 4, 1, "", nullptr},
};

// 186 "PI2P"
constexpr ConnectorRow kIn186[] = {
    {kKindPolyInt, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut186[] = {
    {kKindPoly, 4, 1, "", nullptr},
};

// 187 "ToChild"
constexpr ConnectorRow kIn187[] = {
    {kKindView, 0, 3, "", nullptr},
};

// 188 "ToParent"
constexpr ConnectorRow kOut188[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 189 "VSTParam"
constexpr ConnectorRow kIn189[] = {
    {kKindPreset, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Value", nullptr},
    {kKindString, 0, 7, "Name of parameter (opt)", "Name"},
    {kKindString, 0, 9, "Display value (opt)", "Disp"},
    {kKindString, 0, 11, "Display units (opt)", "Label"},
    {kKindBoolean, 0, 13, "Can be automated (opt)", "Auto"},
    {kKindBoolean, 0, 15, "Store in presets (opt)", "Preset"},
    {kKindFloat, 0, 17, "Default value (opt)", "Def"},
    {kKindBoolean, 0, 19, "Send automation recording to host (opt)", "Rec"},
};
// Seven of the nine inputs are marked as optional; the preset connection and the value are not. Do
// not confuse the input labelled Preset, a Boolean about storing, with the first input, whose kind
// is kKindPreset. The lowest input at y 19 gives a height of 21. The outputs put a trigger on each
// side of a change, so a user can save the old state before it is replaced.
constexpr ConnectorRow kOut189[] = {
    {kKindFloat, 6, 3, "Current value", nullptr},
    {kKindTrigger, 6, 5, "Before Change", nullptr},
    {kKindTrigger, 6, 7, "After Change", nullptr},
};

// 190 "Manager"
constexpr ConnectorRow kIn190[] = {
    {kKindInt, 0, 3, "Number of programs", "NPrgs"},
    {kKindInt, 0, 5, "Current program", "Prog"},
    {kKindString, 0, 7, "Name of the program", "Name"},
    {kKindBoolean, 0, 9, "Lock/Unlock programs", "Lock"},
    {kKindTrigger, 0, 11, "Save current program regardless of lock", "Save"},
    {kKindString, 0, 13, "Set all the program names", "Names"},
};
// This is where a preset connection starts: it gives out kKindPreset but takes none, and types 189
// and 192 accept it at the same y of 3. The single name is limited to 24 characters by its
// description, so longer ones cannot be expected to come back whole. The two triggers stand for
// before and after a program change.
constexpr ConnectorRow kOut190[] = {
    {kKindPreset, 6, 3, "", nullptr},
    {kKindInt, 6, 5, "Current program index", nullptr},
    {kKindString, 6, 7, "Current program name (max 24 chars)", nullptr},
    {kKindString, 6, 9, "Program name list", nullptr},
    {kKindTrigger, 6, 11, "Before program change", nullptr},
    {kKindTrigger, 6, 13, "After program change", nullptr},
};

// 191 "TextFile"
constexpr ConnectorRow kIn191[] = {
    {kKindString, 0, 3, "Path to preset data text file", "Path"},
    {kKindTrigger, 0, 5, "Save preset data to file", "Save"},
    {kKindTrigger, 0, 7, "Load preset data from file", "Load"},
    {kKindBoolean, 0, 9, "False=All programs, True=Current program", "Curr"},
    {kKindBoolean, 0, 11, "Save or load parameter order info", "Order"},
    {kKindString, 0, 13, "Program names used when saving", "Names"},
};
// Like type 190, this gives out a preset connection without taking one. Names travel both ways but
// at different times: the input is used when saving and the output when loading. The Curr input
// selects all programs when false and the current one when true.
constexpr ConnectorRow kOut191[] = {
    {kKindPreset, 6, 3, "", nullptr},
    {kKindString, 6, 5, "Program name(s) when loading", nullptr},
    {kKindTrigger, 6, 7, "Before load/save", nullptr},
    {kKindTrigger, 6, 9, "After load/save", nullptr},
};

// 192 "PSection"
constexpr ConnectorRow kIn192[] = {
    {kKindPreset, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", nullptr},
};
// A preset goes in and comes out at y 3, so this can be placed between a source such as type 190
// and the parameters of type 189, or several can follow one another.
constexpr ConnectorRow kOut192[] = {
    {kKindPreset, 6, 3, "", nullptr},
};

// 193 "Edit"
constexpr ConnectorRow kIn193[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Size of the control", "Area"},
    {kKindFont, 0, 7, "Note: only typeface is used", "Font"},
    {kKindColour, 0, 9, "Text Colour", "Text"},
    {kKindColour, 0, 11, "Background colour when editing", "Back"},
    {kKindString, 0, 13, "Set Text", "Set"},
    {kKindBoolean, 0, 15, "Only send trigger on finish", "Trig"},
    {kKindTrigger, 0, 17, "Forces the control to start editing without a mouse click", "Start"},
};
// The editing state is a separate output, so it can be read without looking at the text. The font
// input is described as using the typeface only, so its size should not be relied on here. Eight
// inputs at steps of 2 from y 3 end at 17, giving a height of 19.
constexpr ConnectorRow kOut193[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindString, 6, 5, "Current Text", nullptr},
    {kKindBoolean, 6, 7, "Is Editing", nullptr},
};

// 194 "Popup"
constexpr ConnectorRow kIn194[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Size of the control", "Area"},
    {kKindFont, 0, 7, "Note: only typeface is used", "Font"},
    {kKindColour, 0, 9, "Text Colour", "Text"},
    {kKindColour, 0, 11, "Background colour of popup", "Back"},
    {kKindString, 0, 13, "List of option strings", "List"},
    {kKindInt, 0, 15, "Maximum rows visible", "Rows"},
    {kKindInt, 0, 17, "Set selected item", "Set"},
};
// The choice comes out both as text and as an index. The index is the one to send back, since the
// Set input is an integer. Like type 193, this has eight inputs and so the same height of 19.
constexpr ConnectorRow kOut194[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindString, 6, 5, "Selected String", nullptr},
    {kKindInt, 6, 7, "Selected Index", nullptr},
};

// 195 "Norm"
constexpr ConnectorRow kIn195[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// An array goes in and an array comes out, as in type 147, so the two can be placed one after the
// other. Both connectors stay at y 2 in the shared 7 by 4 shape.
constexpr ConnectorRow kOut195[] = {
    {kKindFloatArray, 5, 2, "", nullptr},
};
constexpr ElementRow kEl195[] = {
    Text("Norm", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 196 "Saw DB"
constexpr ConnectorRow kIn196[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindStreamBoolean, 0, 7, "Hard sync on transition from false to true", "Sync"},
};
// These rows are the same as those of types 157 and 165, down to the wording of the ranges. The
// wave shape is therefore not described by the connectors, and the name in kRows is what separates
// the three.
constexpr ConnectorRow kOut196[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 197 "BtoTu"
constexpr ConnectorRow kIn197[] = {
    {kKindBoolean, 0, 2, "", nullptr},
};
// A Boolean state goes in and a trigger, a single event, comes out. Type 198 has the same
// connectors, so the direction of the change is shown only by the name and the drawing.
constexpr ConnectorRow kOut197[] = {
    {kKindTrigger, 5, 2, "", nullptr},
};
// Each stroke begins where the last one ended: (1.7, 2) to (2.5, 2), then to (2.5, 1.4), then to
// (3.3, 1.4). As y grows downwards, this draws a step going up. It runs from 1.7 to 3.3, so its
// middle at 2.5 is also the middle of the 5 wide grey area.
constexpr ElementRow kEl197[] = {
    Text("", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
    Line(1.7, 2, 0.8, 0, kWhite, 0.2),
    Line(2.5, 2, 0, -0.6, kWhite, 0.2),
    Line(2.5, 1.4, 0.8, 0, kWhite, 0.2),
};

// 198 "BtoTd"
constexpr ConnectorRow kIn198[] = {
    {kKindBoolean, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut198[] = {
    {kKindTrigger, 5, 2, "", nullptr},
};
// The step of type 197 turned over: it starts at y 1.4, drops by 0.6 at x 2.5 and goes on at y 2,
// which draws a step going down. When moving one stroke, move its neighbours too, or the line
// falls apart into pieces.
constexpr ElementRow kEl198[] = {
    Text("", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
    Line(1.7, 1.4, 0.8, 0, kWhite, 0.2),
    Line(2.5, 1.4, 0, 0.6, kWhite, 0.2),
    Line(2.5, 2, 0.8, 0, kWhite, 0.2),
};

// 199 "MidiEvent"
constexpr ConnectorRow kIn199[] = {
    {kKindInt, 0, 3, "Status", "St"},
    {kKindInt, 0, 5, "Channel", "Chn"},
    {kKindInt, 0, 7, "Data 1", "D1"},
    {kKindInt, 0, 9, "Data 2", "D2"},
    {kKindTrigger, 0, 11, "Send event", nullptr},
};
// The four numbers describe one message and the trigger below them sends it, so set them before
// the trigger. All four are plain integers, and neither the kinds nor the descriptions state a
// limit, although the MIDI standard allows just 0 to 127 for a data byte.
constexpr ConnectorRow kOut199[] = {
    {kKindMidi, 6, 3, "", nullptr},
};

// 200 "Extract"
constexpr ConnectorRow kIn200[] = {
    {kKindString, 0, 3, "Channel Names", nullptr},
    {kKindBus, 0, 5, "", nullptr},
};

// One row per type, 141 to 200, in rising order without gaps. The height is usually the lowest
// connector plus 2, but 160, 169 and 179 have taller boxes, and 144 and 167 keep their output at x
// 12 in a box 16 wide, so these numbers must be read and not computed. Types 150 and 158 have no
// connectors at all, yet they need a row to keep the numbering whole. The symbol and colour fields
// stay unset throughout, as there is no Operator body here. The table can share its name with the
// one for types 71 to 140 because both are in unnamed namespaces.
constexpr EntryRow kRows[] = {
    {141, "CanDo", {"alpha", "VST"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn141, kOut141, {}},
    {142, "VSTparam", {"alpha", "VST"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn142, kOut142, {}},
    {143, "PChange", {"alpha", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn143, kOut143, {}},
    {144, "MIDI In", {"rel", "External"}, {-1, 0, 16, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut144, {}},
    {145, "Analyser", {"rel", "Other"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn145, kOut145, {}},
    {146, "GUI", {"sup", "GUI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn146, kOut146, {}},
    {147, "sort", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn147, kOut147, kEl147},
    {148, "sum", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn148, kOut148, kEl148},
    {149, "Multiplexer", {"rel", "Flow"}, {-1, 0, 8, 7}, BodyForm::Custom, nullptr, 0, 0,
     kIn149, kOut149, kEl149},
    {150, "KNPlugin", {"Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
    {151, "frame", {"alpha", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn151, kOut151, {}},
    {152, "Sine", {"alpha", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn152, kOut152, {}},
    {153, "frame", {"alpha", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn153, kOut153, {}},
    {154, "Code", {"rel", "Other"}, {-1, 0, 20, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut154, kEl154},
    {155, "CodeEditEvents", {"Code"}, {-1, 0, 20, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut155, kEl155},
    {156, "WFile", {"beta", "low", "Effect"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn156, kOut156, {}},
    {157, "Saw HB", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn157, kOut157, {}},
    {158, "ASIO In", {"rel", "External"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
    {159, "MonoToGraph", {"sup", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn159, kOut159, {}},
    {160, "ASIO Out", {"rel", "External"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut160, {}},
    {161, "Triangle", {"alpha", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn161, kOut161, {}},
    {162, "Scale", {"alpha", "Element"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn162, kOut162, {}},
    {163, "GraphLines", {"sup", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn163, kOut163, {}},
    {164, "Mult", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn164, kOut164, kEl164},
    {165, "Triangle", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn165, kOut165, {}},
    {166, "Midi CC", {"rel", "low", "MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn166, kOut166, {}},
    {167, "Settings", {"sup", "Other"}, {-1, 0, 16, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut167, {}},
    {168, "Section", {"rel", "Array"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn168, kOut168, {}},
    {169, "DS Out", {"rel", "External"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut169, {}},
    {170, "Help", {"rel", "low", "Element"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn170, {}, {}},
    {171, "ColourDlg", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn171, kOut171, {}},
    {172, "BmpArea", {"rel", "Bitmap"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn172, kOut172, {}},
    {173, "Modulus", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn173, kOut173, kEl173},
    {174, "Div", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn174, kOut174, kEl174},
    {175, "ARGBtoBitmap", {"alpha", "Bitmap"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn175, kOut175, {}},
    {176, "BmpToARGB", {"alpha", "Bitmap"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn176, kOut176, {}},
    {177, "Graph", {"rel", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn177, kOut177, {}},
    {178, "GraphFFT", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn178, kOut178, {}},
    {179, "TimeInfo", {"sup", "VST"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn179, kOut179, {}},
    {180, "SamplePos", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut180, {}},
    {181, "Tick25", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut181, {}},
    {182, "Array", {"sup", "Other"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn182, kOut182, {}},
    {183, "GtoF", {"sup", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn183, kOut183, {}},
    {184, "FA2P", {"rel", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn184, kOut184, {}},
    {185, "P2PI", {"rel", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn185, kOut185, {}},
    {186, "PI2P", {"rel", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn186, kOut186, {}},
    {187, "ToChild", {"sup", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn187, {}, {}},
    {188, "ToParent", {"sup", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut188, {}},
    {189, "VSTParam", {"rel", "VST"}, {-1, 0, 8, 21}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn189, kOut189, {}},
    {190, "Manager", {"rel", "VST"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn190, kOut190, {}},
    {191, "TextFile", {"rel", "VST"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn191, kOut191, {}},
    {192, "PSection", {"alpha", "Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn192, kOut192, {}},
    {193, "Edit", {"rel", "GUI"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn193, kOut193, {}},
    {194, "Popup", {"rel", "GUI"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn194, kOut194, {}},
    {195, "Norm", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn195, kOut195, kEl195},
    {196, "Saw DB", {"rel", "low", "OSC"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn196, kOut196, {}},
    {197, "BtoTu", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn197, kOut197, kEl197},
    {198, "BtoTd", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn198, kOut198, kEl198},
    {199, "MidiEvent", {"rel", "low", "MIDI"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn199, kOut199, {}},
    {200, "Extract", {"rel", "Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn200, {}, {}},
};

}  // namespace

// A view of 60 constant rows that exist for the whole run, so it is cheap to call and the result
// can be kept. Type n is at index n - 141, which puts type 200 at 59, the last one. Adding a row
// in the middle or leaving one out would shift each later index.
std::span<const EntryRow> CatalogueRows141To200() { return kRows; }

}  // namespace kn
