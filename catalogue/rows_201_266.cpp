// Catalogue rows of the component types 201 to 266.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 201 "P2P"
constexpr ConnectorRow kIn201[] = {
    {kKindPoly, 0, 2, "", nullptr},
};
// The output sits at x 5 because row 201 in kRows gives the body the box {-1, 0, 7, 4}. Its right
// edge is at -1 + 7 = 6, and the connector stays one unit inside it, just as the input at x 0
// stays one unit inside the left edge. A change of width in kRows therefore means moving this x as
// well.
constexpr ConnectorRow kOut201[] = {
    {kKindPoly, 5, 2, "", nullptr},
};
// A row whose form is BodyForm::Custom supplies its own element array, and this is the one for row
// 201. The text box starts at x 0 and spans 5, so its middle is 2.5, which is also the middle of a
// body reaching from -1 to 6.
constexpr ElementRow kEl201[] = {
    Text("P2P", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 202 "ToChild"
constexpr ConnectorRow kIn202[] = {
    {kKindPreset, 0, 3, "", nullptr},
};

// 203 "ToParent"
constexpr ConnectorRow kOut203[] = {
    {kKindPreset, 6, 3, "", nullptr},
};

// 204 "Crash"
constexpr ConnectorRow kIn204[] = {
    {kKindInt, 0, 3, "", "Type"},
    {kKindTrigger, 0, 5, "", "Crash"},
};
// With BodyForm::StandardBox the first connector on a side is at y 3 and further ones follow in
// steps of 2. This output is therefore level with the "Type" input, and the last input at y 5 sets
// the body height of 7.
constexpr ConnectorRow kOut204[] = {
    {kKindString, 6, 3, "type", nullptr},
};

// 205 "Pack"
constexpr ConnectorRow kIn205[] = {
    {kKindMono, 0, 3, "", "1", 2},
    {kKindMono, 0, 5, "", "2", 2},
    {kKindMono, 0, 7, "", "3", 2},
    {kKindMono, 0, 9, "", "4", 2},
};
// The four mono inputs set the height here, not this single output: the last input is at y 9, and
// two more units give the 11 in row 205.
constexpr ConnectorRow kOut205[] = {
    {kKindMono4, 4, 3, "", nullptr},
};

// 206 "Unpack"
constexpr ConnectorRow kIn206[] = {
    {kKindMono4, 0, 3, "", nullptr, 4, kKindMono4},
};
// These outputs mirror the inputs of "Pack" at y 3, 5, 7 and 9, so channel n of one box is level
// with channel n of the other. Keep both lists in the same order, or a signal sent through the
// pair would appear to swap channels.
constexpr ConnectorRow kOut206[] = {
    {kKindMono, 4, 3, "", nullptr},
    {kKindMono, 4, 5, "", nullptr},
    {kKindMono, 4, 7, "", nullptr},
    {kKindMono, 4, 9, "", nullptr},
};

// 207 "XIn"
constexpr ConnectorRow kOut207[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 208 "Less"
constexpr ConnectorRow kIn208[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The output is at y 2, halfway between the inputs at y 1 and 3. Custom bodies do not use the y 3
// start of the standard box, which is why a height of 4 is enough for two inputs.
constexpr ConnectorRow kOut208[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};
// Both elements are centred on (2, 2), the middle of the body: the circle starts at 1 and is 2
// wide, and the text starts at 1.4 and is 1.2 wide, so 1.4 + 0.6 = 2. The transparent text
// background keeps the green disc visible around the sign.
constexpr ElementRow kEl208[] = {
    Circle(1, 1, 2, kGreen),
    Text("<", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 209 "RDown"
constexpr ConnectorRow kIn209[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// Two coordinates and a trigger come out of one mouse input. The third output at y 7 sets the
// height of 9, where "Move", which has no trigger, needs 7.
constexpr ConnectorRow kOut209[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Trigger on Click", nullptr},
};

// 210 "KeyDown"
constexpr ConnectorRow kIn210[] = {
    {kKindBoolean, 0, 3, "", nullptr},
};
// The same three outputs are repeated in kOut211 for "KeyUp". The arrays are independent, so a
// change meant for both types has to be made twice.
constexpr ConnectorRow kOut210[] = {
    {kKindInt, 5, 3, "Char", nullptr},
    {kKindInt, 5, 5, "RepCnt", nullptr},
    {kKindInt, 5, 7, "Flags", nullptr},
};

// 211 "KeyUp"
constexpr ConnectorRow kIn211[] = {
    {kKindBoolean, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut211[] = {
    {kKindInt, 5, 3, "Char", nullptr},
    {kKindInt, 5, 5, "RepCnt", nullptr},
    {kKindInt, 5, 7, "Flags", nullptr},
};

// 212 "NEqual"
constexpr ConnectorRow kIn212[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "The MIDI note you want to pass through", "Note"},
};
// MIDI goes in and comes out again at the same y, so the box fits into the middle of a MIDI chain.
// The "Note" input below names the note that passes through, whatever the type name suggests.
constexpr ConnectorRow kOut212[] = {
    {kKindMidi, 5, 3, "", nullptr},
};

// 213 "LUp"
constexpr ConnectorRow kIn213[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// Positions and kinds match kOut209, and only the trigger text differs. Keeping the two aligned
// lets a user replace one type with the other without the connectors shifting.
constexpr ConnectorRow kOut213[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Trigger on Unclick", nullptr},
};

// 214 "Pen"
constexpr ConnectorRow kIn214[] = {
    {kKindColour, 0, 3, "Colour", "Col", 3},
    {kKindFloat, 0, 5, "Line Thickness", "Thk", 3},
    {kKindString, 0, 7, "(solid,dot,dash etc.)", "Style", 3},
};
// Colour, thickness and style are bundled into one value of kind kKindPen. The "Pen" inputs of
// types 219, 221, 230 and 241 have that same kind.
constexpr ConnectorRow kOut214[] = {
    {kKindPen, 5, 3, "Pen", nullptr},
};

// 215 "Font"
constexpr ConnectorRow kIn215[] = {
    {kKindString, 0, 3, "Typeface", "Face", 3},
    {kKindFloat, 0, 5, "Font Size", "Size", 3},
    {kKindString, 0, 7, "(bold,italic etc.)", "Style", 3},
    {kKindString, 0, 9, "Alternative typefaces", "AltF", 3},
};
// Four inputs end at y 3 + 2 * 3 = 9, which gives the height of 11 in row 215. A fifth input would
// go to y 11 and need a height of 13.
constexpr ConnectorRow kOut215[] = {
    {kKindFont, 5, 3, "Font", nullptr},
};

// 216 "SF"
constexpr ConnectorRow kIn216[] = {
    {kKindString, 0, 3, "Style Flags (opt)", "Style", 3},
    {kKindString, 0, 5, "Horizontal Alignment", "Horz", 3},
    {kKindString, 0, 7, "Vertical Alignment", "Vert", 3},
};
constexpr ConnectorRow kOut216[] = {
    {kKindStringFormat, 5, 3, "StringFormat", nullptr},
};

// 217 "ADSR"
constexpr ConnectorRow kIn217[] = {
    {kKindInt, 0, 3, "Attack duration (samples)", "A"},
    {kKindInt, 0, 5, "Decay duration (samples)", "D"},
    {kKindFloat, 0, 7, "Sustain level (0-1)", "S"},
    {kKindInt, 0, 9, "Release duration (samples)", "R"},
    {kKindBoolean, 0, 11, "Hold the sound until after release", "Hold"},
};
// The stage number is sent as a stream beside the envelope, not as an int. The attack, decay and
// release inputs count samples, so at a rate of 44100 per second a 0.1 s attack is entered as
// 4410, while the sustain input is a level from 0 to 1.
constexpr ConnectorRow kOut217[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "Stage (1=A,2=D,3=S,4=R)", nullptr},
};

// 218 "FRect"
constexpr ConnectorRow kIn218[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindColour, 0, 7, "Fill colour", "Colour", 5},
};
// A view comes in and a view goes out at the same height, so drawing boxes can be wired one after
// another. Type 220 has the same connectors, and in both the fill is given as a plain colour.
constexpr ConnectorRow kOut218[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 219 "Rect"
constexpr ConnectorRow kIn219[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
};
// This type and 221 take a pen where 218 and 220 take a colour, because an outline needs thickness
// and style as well.
constexpr ConnectorRow kOut219[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 220 "FEllipse"
constexpr ConnectorRow kIn220[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindColour, 0, 7, "Fill colour", "Colour", 5},
};
constexpr ConnectorRow kOut220[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 221 "Ellipse"
constexpr ConnectorRow kIn221[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
};
// The connectors equal those of type 219, so the two rows differ in id, name and the arrays they
// point to. An edit to one set does not reach the other.
constexpr ConnectorRow kOut221[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 222 "Move"
constexpr ConnectorRow kIn222[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// There is no click trigger here, so two outputs end at y 5 and the body is 7 high.
constexpr ConnectorRow kOut222[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
};

// 223 "C2I"
constexpr ConnectorRow kIn223[] = {
    {kKindColour, 0, 3, "", nullptr},
};
// Alpha comes first, then red, green and blue. By these texts, opaque red reads 255, 255, 0, 0
// from top to bottom, so reordering the rows would change what a user reads off each position.
constexpr ConnectorRow kOut223[] = {
    {kKindInt, 4, 3, "Alpha Transparency (0-255)", nullptr},
    {kKindInt, 4, 5, "Red (0-255)", nullptr},
    {kKindInt, 4, 7, "Green (0-255)", nullptr},
    {kKindInt, 4, 9, "Blue (0-255)", nullptr},
};

// 224 "Smooth"
constexpr ConnectorRow kIn224[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindBoolean, 0, 5, "Smoothing on", "on", 3},
};
// The view passes through, and the boolean input beside it carries the setting, so the same type
// can switch smoothing on or off at a point in the chain.
constexpr ConnectorRow kOut224[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 225 "MOver"
constexpr ConnectorRow kIn225[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "Area", 5},
};
// A view comes in but a boolean goes out, so this box ends a view branch instead of passing it on.
// It reports on the area given by its second input.
constexpr ConnectorRow kOut225[] = {
    {kKindBoolean, 6, 3, "Mouse is over", nullptr},
};

// 226 "Size"
constexpr ConnectorRow kIn226[] = {
    {kKindBitmap, 0, 3, "Source Bitmap", nullptr},
};
constexpr ConnectorRow kOut226[] = {
    {kKindInt, 4, 3, "Width (pxl)", nullptr},
    {kKindInt, 4, 5, "Height (pxl)", nullptr},
};

// 227 "M2F"
constexpr ConnectorRow kIn227[] = {
    {kKindMono, 0, 3, "Source mono stream", nullptr},
    {kKindTrigger, 0, 5, "Take a sample", "Get"},
};
// The float is a single value taken when the "Get" input fires. Type 233 is the counterpart for a
// run of samples, with a count input and a float array as its result.
constexpr ConnectorRow kOut227[] = {
    {kKindFloat, 5, 3, "Sampled float value", nullptr},
};

// 228 "PBend"
constexpr ConnectorRow kIn228[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
// The output is an int whose rest position is 8192, not 0, so whatever uses it has to subtract
// 8192 to get a signed bend: 8192 gives 0 and 4096 gives -4096.
constexpr ConnectorRow kOut228[] = {
    {kKindInt, 6, 3, "Bend (0-16384,8192=centre)", nullptr},
};

// 229 "dB"
constexpr ConnectorRow kIn229[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// Both sides have kind kKindFloatArray, so this type works on whole arrays, unlike "log10", which
// takes and returns a single float.
constexpr ConnectorRow kOut229[] = {
    {kKindFloatArray, 5, 2, "", nullptr},
};
// The numbers repeat those of kEl201 because both bodies are 7 wide and 4 high. A change of the
// body size in row 229 means recentring the text.
constexpr ElementRow kEl229[] = {
    Text("dB", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 230 "GraphLinesCL"
constexpr ConnectorRow kIn230[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloatArray, 0, 5, "The graph data - a set of y values", "Data", 5},
    {kKindArea, 0, 7, "Area to draw into", "Area", 5},
    {kKindPen, 0, 9, "Pen for drawing the graph", "Pen", 5},
    {kKindBoolean, 0, 11, "Centre vertically in view", "Center", 5},
    {kKindBoolean, 0, 13, "Log the x-axis", "Log", 5},
    {kKindBoolean, 0, 15, "Curved instead of straight lines", "Curve", 5},
    {kKindInt, 0, 17, "0=LineOnly,1=SolidFill,2=GradientFill", "Mode", 5},
};
// Eight inputs end at y 3 + 2 * 7 = 17, and two more units make the height of 19 in row 230.
constexpr ConnectorRow kOut230[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 231 "Div"
constexpr ConnectorRow kIn231[] = {
    {kKindTrigger, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// A trigger and an int go in and a trigger comes out, so this type deals with trigger pulses and
// does not return a quotient, although its row is filed under "Maths".
constexpr ConnectorRow kOut231[] = {
    {kKindTrigger, 4, 2, "", nullptr},
};
// The line is given by a start point and an extent. It runs from (1.6, 2.4) to (1.6 + 0.8, 2.4 -
// 0.8) = (2.4, 1.6), so the negative height makes it a rising stroke through the circle's centre
// at (2, 2).
constexpr ElementRow kEl231[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 232 "Max"
constexpr ConnectorRow kIn232[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
};
// The index and the value have different kinds, so they need separate outputs. For the array 2, 9,
// 4 the value is 9 and the index points to the middle item.
constexpr ConnectorRow kOut232[] = {
    {kKindInt, 6, 3, "Index where maximum occurs", nullptr},
    {kKindFloat, 6, 5, "Maximum value", nullptr},
};

// 233 "Graph"
constexpr ConnectorRow kIn233[] = {
    {kKindMono, 0, 3, "Source mono stream", "In"},
    {kKindInt, 0, 5, "Number of samples to take", "NS"},
    {kKindTrigger, 0, 7, "Get the array of samples", "Get"},
};
// The result is an array of kind kKindFloatArray, the kind that "Max", "dB" and the "Data" input
// of "GraphLinesCL" take.
constexpr ConnectorRow kOut233[] = {
    {kKindFloatArray, 6, 3, "", nullptr},
};

// 234 "ATouch"
constexpr ConnectorRow kIn234[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut234[] = {
    {kKindInt, 6, 3, "Pressure (0-127)", nullptr},
};

// 235 "Split"
constexpr ConnectorRow kIn235[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
// Five outputs from a single MIDI input end at y 3 + 2 * 4 = 11, which gives the height of 13. The
// trigger comes last, below the four values it announces.
constexpr ConnectorRow kOut235[] = {
    {kKindInt, 5, 3, "Status", nullptr},
    {kKindInt, 5, 5, "Channel", nullptr},
    {kKindInt, 5, 7, "Data 1", nullptr},
    {kKindInt, 5, 9, "Data 2", nullptr},
    {kKindTrigger, 5, 11, "Changed", nullptr},
};

// 236 "MLEdit"
constexpr ConnectorRow kIn236[] = {
    {kKindString, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut236[] = {
    {kKindString, 12, 1, "", nullptr},
};
constexpr ElementRow kEl236[] = {
    EditArea(2, 2, 32, 38),
};

// 237 "DropList"
constexpr ConnectorRow kIn237[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "x coord. of top-left corner", "x"},
    {kKindFloat, 0, 7, "y coord. of top-left corner", "y"},
    {kKindString, 0, 9, "List of strings", "list"},
    {kKindTrigger, 0, 11, "Open the drop list", "open"},
    {kKindInt, 0, 13, "Set checked item (opt)", "check"},
    {kKindString, 0, 15, "'Scroll', 'AutoCol' or num items per col (opt)", "style"},
};
// The selection comes out both as text and as an index, which keeps two equal strings in the list
// distinguishable. No view is passed on, so the box ends its view branch.
constexpr ConnectorRow kOut237[] = {
    {kKindString, 6, 3, "Selected String", nullptr},
    {kKindInt, 6, 5, "Selected Index", nullptr},
    {kKindInt, 6, 7, "Number of Options", nullptr},
};

// 238 "Stack"
constexpr ConnectorRow kIn238[] = {
    {kKindFloat, 0, 3, "Value to be pushed onto the stack", nullptr},
    {kKindTrigger, 0, 5, "Pushes a value onto the stack", "Push"},
    {kKindTrigger, 0, 7, "Pops a value off the top of the stack", "Pop"},
};
// Push and pop are separate triggers, and the value input alone does not ask for a push. The count
// output lets a user see whether the stack holds anything before relying on the top item.
constexpr ConnectorRow kOut238[] = {
    {kKindFloat, 5, 3, "Top item on the stack", nullptr},
    {kKindInt, 5, 5, "Number of values in the stack", nullptr},
};

// 239 "MMono"
constexpr ConnectorRow kIn239[] = {
    {kKindMidi, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut239[] = {
    {kKindInt, 5, 3, "Current note pitch", nullptr},
    {kKindInt, 5, 5, "Number of notes being played", nullptr},
    {kKindFloat, 5, 7, "Normalised freq of current note (0-1)", nullptr},
};

// 240 "log10"
constexpr ConnectorRow kIn240[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Row 240 uses BodyForm::FunctionBar, which gets two colours in kRows and no element array. The
// connectors sit at y 2, the middle of a body that is 4 high.
constexpr ConnectorRow kOut240[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 241 "PALines"
constexpr ConnectorRow kIn241[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Area to draw into", "Area", 5},
    {kKindPointArray, 0, 7, "The point data - a set of x and y values", "Data", 5},
    {kKindPen, 0, 9, "Pen for drawing the line", "Pen", 5},
    {kKindBoolean, 0, 11, "Center the line vertically", "Center", 5},
    {kKindBoolean, 0, 13, "Curved instead of straight lines", "Curve", 5},
};
// Type 241 reads its data as points, so x spacing may be uneven, whereas "GraphLinesCL" gets y
// values alone.
constexpr ConnectorRow kOut241[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 242 "G2PA"
constexpr ConnectorRow kIn242[] = {
    {kKindFloatArray, 0, 3, "Array of x values", "x"},
    {kKindFloatArray, 0, 5, "Array of y values", "y"},
};
// Two float arrays become one point array, the kind expected by the "Data" input of "PALines".
// Item n of x belongs with item n of y.
constexpr ConnectorRow kOut242[] = {
    {kKindPointArray, 5, 3, "Array of points", nullptr},
};

// 243 "CParser"
constexpr ConnectorRow kIn243[] = {
    {kKindString, 0, 3, "", nullptr},
};
// This type puts out a rule without taking one in, so a chain of the rule types below can start
// here. The other outputs report on the parse and carry no rule.
constexpr ConnectorRow kOut243[] = {
    {kKindRule, 5, 3, "", nullptr},
    {kKindBoolean, 5, 5, "success", nullptr},
    {kKindTrigger, 5, 7, "before", nullptr},
    {kKindTrigger, 5, 9, "after", nullptr},
};

// 244 "RReal"
constexpr ConnectorRow kIn244[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// The rule output at y 1 is level with the rule input, so chained rule boxes line up in a straight
// row. The float gets the second line at y 3, and the height of 4 is that y plus 1.
constexpr ConnectorRow kOut244[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindFloat, 4, 3, "", nullptr},
};
// The rule types share this label pattern of maroon on white. The box starts at x 0.5 and is 3
// wide, so its middle is 0.5 + 1.5 = 2, halfway between the connectors at x 0 and x 4.
constexpr ElementRow kEl244[] = {
    Text("real", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 245 "RInt"
constexpr ConnectorRow kIn245[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut245[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindInt, 4, 3, "", nullptr},
};
constexpr ElementRow kEl245[] = {
    Text("int", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 246 "ROr"
constexpr ConnectorRow kIn246[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// Two rule outputs let the chain branch: the first continues at the height of the input, and the
// second starts a line at y 3.
constexpr ConnectorRow kOut246[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindRule, 4, 3, "", nullptr},
};
constexpr ElementRow kEl246[] = {
    Text("|", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 247 "RString"
constexpr ConnectorRow kIn247[] = {
    {kKindRule, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
// The string input at y 3 makes the body 4 high although there is a single output. "RRange" has
// the same connectors.
constexpr ConnectorRow kOut247[] = {
    {kKindRule, 4, 1, "", nullptr},
};
constexpr ElementRow kEl247[] = {
    Text("str", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 248 "RStar"
constexpr ConnectorRow kIn248[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut248[] = {
    {kKindRule, 4, 1, "", nullptr},
};
// The four strokes cross at (2, 1), the centre of the circle, and together form the star. The
// first runs from (1.6, 0.6) to (2.4, 1.4), the second goes back up from (1.6, 1.4) to (2.4, 0.6),
// and the last two are the vertical and the horizontal. Moving the circle means moving all of
// them.
constexpr ElementRow kEl248[] = {
    Circle(1, 0, 2, kWhite),
    Line(1.6, 0.6, 0.8, 0.8, kMaroon, 0.2),
    Line(1.6, 1.4, 0.8, -0.8, kMaroon, 0.2),
    Line(2, 0.5, 0, 1, kMaroon, 0.2),
    Line(1.5, 1, 1, 0, kMaroon, 0.2),
};

// 249 "NL"
constexpr ConnectorRow kOut249[] = {
    {kKindString, 5, 3, "", nullptr},
};

// 250 "RAction"
constexpr ConnectorRow kIn250[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// Outputs at y 1, 3 and 5 need a height of 6 by the compact rule of last y plus 1. The body is 8
// wide to hold the longer label, hence x 6.
constexpr ConnectorRow kOut250[] = {
    {kKindRule, 6, 1, "", nullptr},
    {kKindRule, 6, 3, "", nullptr},
    {kKindString, 6, 5, "", nullptr},
};
constexpr ElementRow kEl250[] = {
    Text("Action", 0.8, 0.5, 0, 5, 2, kMaroon, kWhite),
};

// 251 "RAlnum"
constexpr ConnectorRow kIn251[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut251[] = {
    {kKindRule, 6, 1, "", nullptr},
};
// A text box 5 wide has its middle at 0.5 + 2.5 = 3, which fits a body from -1 to 7. With the 3
// used by the short labels it would sit left of centre.
constexpr ElementRow kEl251[] = {
    Text("Alnum", 0.8, 0.5, 0, 5, 2, kMaroon, kWhite),
};

// 252 "RSeq"
constexpr ConnectorRow kIn252[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// The pair of rule outputs has the same layout as in "ROr", so the labels ">>" and "|" tell the
// two boxes apart.
constexpr ConnectorRow kOut252[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindRule, 4, 3, "", nullptr},
};
constexpr ElementRow kEl252[] = {
    Text(">>", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 253 "Pressed"
constexpr ConnectorRow kIn253[] = {
    {kKindString, 0, 3, "Key or virtual key code", "Key"},
};
constexpr ConnectorRow kOut253[] = {
    {kKindBoolean, 6, 3, "Pressed?", nullptr},
};

// 254 "RAlpha"
constexpr ConnectorRow kIn254[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut254[] = {
    {kKindRule, 5, 1, "", nullptr},
};
// This label is 4 wide for a body of 7: 0.5 + 2 = 2.5 is the middle between -1 and 6. Label width,
// body width and the output's x change together.
constexpr ElementRow kEl254[] = {
    Text("Alpha", 0.8, 0.5, 0, 4, 2, kMaroon, kWhite),
};

// 255 "RPlus"
constexpr ConnectorRow kIn255[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut255[] = {
    {kKindRule, 4, 1, "", nullptr},
};
constexpr ElementRow kEl255[] = {
    Text("+", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 256 "Not"
constexpr ConnectorRow kIn256[] = {
    {kKindBoolean, 0, 2, "", nullptr},
};
// Row 256 is the other FunctionBar besides "log10", with the same colours and box, so both keep
// their connectors at x 0 and 5 and y 2.
constexpr ConnectorRow kOut256[] = {
    {kKindBoolean, 5, 2, "", nullptr},
};

// 257 "CounterUD"
constexpr ConnectorRow kIn257[] = {
    {kKindTrigger, 0, 3, "", "Step"},
    {kKindTrigger, 0, 5, "Reset the counter to start", "Reset"},
    {kKindInt, 0, 7, "Max Value", "Max"},
    {kKindInt, 0, 9, "Min Value", "Min"},
    {kKindInt, 0, 11, "0=Up 1=Down 2=UpDown", "Type"},
    {kKindInt, 0, 13, "Start Position", "Start"},
};
// Maximum and minimum have separate triggers because the "Type" input chooses between up, down and
// both, and in mode 2 either end can be reached. The six inputs, ending at y 13, set the height of
// 15.
constexpr ConnectorRow kOut257[] = {
    {kKindInt, 6, 3, "Current Value", nullptr},
    {kKindTrigger, 6, 5, "Reached Max", nullptr},
    {kKindTrigger, 6, 7, "Reached Min", nullptr},
};

// 258 "AfterLoad"
constexpr ConnectorRow kOut258[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 259 "BSwitchTrig"
constexpr ConnectorRow kIn259[] = {
    {kKindTrigger, 0, 1, "", nullptr},
    {kKindBoolean, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut259[] = {
    {kKindTrigger, 4, 1, "", nullptr},
};
// The sign equals that of "RSeq", so the colours carry the difference: white on green here, maroon
// on white for the rule types.
constexpr ElementRow kEl259[] = {
    Text(">>", 0.8, 0.5, 0, 3, 2, kWhite, kGreen),
};

// 260 "Dbg"
constexpr ConnectorRow kIn260[] = {
    {kKindTrigger, 0, 3, "", "clear"},
    {kKindInt, 0, 5, "", "type"},
};
constexpr ConnectorRow kOut260[] = {
    {kKindString, 5, 3, "", nullptr},
    {kKindString, 5, 5, "type name", nullptr},
};

// 261 "Sleep"
constexpr ConnectorRow kIn261[] = {
    {kKindTrigger, 0, 3, "", "sleep"},
    {kKindInt, 0, 5, "", "time"},
};
// The trigger comes out level with the one going in, so the box can be put into an existing
// trigger line. The time has its own int input below.
constexpr ConnectorRow kOut261[] = {
    {kKindTrigger, 5, 3, "", nullptr},
};

// 262 "TThread"
constexpr ConnectorRow kIn262[] = {
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut262[] = {
    {kKindTrigger, 5, 3, "", nullptr},
};

// 263 "NEvent"
constexpr ConnectorRow kIn263[] = {
    {kKindInt, 0, 3, "MIDI Channel (1-16)", "Chn"},
    {kKindInt, 0, 5, "MIDI note number", "Note"},
    {kKindInt, 0, 7, "Velocity of note (0-127)", "Vel"},
    {kKindInt, 0, 9, "Note duration in ms", "Time"},
    {kKindTrigger, 0, 11, "Send the note event", "Send"},
};
// Channel, note, velocity and duration are plain ints that by themselves send nothing; the "Send"
// trigger asks for the event. The duration is in milliseconds, unlike the sample counts of "ADSR".
constexpr ConnectorRow kOut263[] = {
    {kKindMidi, 5, 3, "", nullptr},
};

// 264 "ROpt"
constexpr ConnectorRow kIn264[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut264[] = {
    {kKindRule, 4, 1, "", nullptr},
};
// With a single connector line at y 1 the body is 2 high, and the label box from y 0 to 2 fills
// that height.
constexpr ElementRow kEl264[] = {
    Text("!", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 265 "RRange"
constexpr ConnectorRow kIn265[] = {
    {kKindRule, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut265[] = {
    {kKindRule, 4, 1, "", nullptr},
};
constexpr ElementRow kEl265[] = {
    Text("rng", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 266 "Trans"
constexpr ConnectorRow kIn266[] = {
    {kKindInt, 0, 3, "Integer value to monitor", nullptr},
    {kKindInt, 0, 5, "Trasition start value", "From"},
    {kKindInt, 0, 7, "Transition target value", "To"},
};
// By the input texts, the monitored value has to go from "From" to "To". With 0 and 1 entered, a
// step from 0 to 1 matches, and a step from 1 to 0 is a different transition.
constexpr ConnectorRow kOut266[] = {
    {kKindTrigger, 5, 3, "Trigger sent when transition occurs", nullptr},
};

// Rows are in ascending id order without gaps. Each holds id, name, menu words, box, body form,
// colours and its three arrays, with {} where a type has none, since C++ allows no empty array.
// The arrays must be defined above this table. Nothing ties a box to its connectors, so check by
// hand: a StandardBox is as high as its lowest connector's y plus 2, for example 5 + 2 = 7 for
// "Crash". A new connector is picked up through its array, but the height stays as written.
constexpr EntryRow kRows[] = {
    {201, "P2P", {"alpha", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn201, kOut201, kEl201},
    {202, "ToChild", {"sup", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn202, {}, {}},
    {203, "ToParent", {"sup", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut203, {}},
    {204, "Crash", {"alpha", "VST"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn204, kOut204, {}},
    {205, "Pack", {"rel", "Other"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn205, kOut205, {}},
    {206, "Unpack", {"rel", "Other"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn206, kOut206, {}},
    {207, "XIn", {"sup", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut207, {}},
    {208, "Less", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn208, kOut208, kEl208},
    {209, "RDown", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn209, kOut209, {}},
    {210, "KeyDown", {"alpha", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn210, kOut210, {}},
    {211, "KeyUp", {"alpha", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn211, kOut211, {}},
    {212, "NEqual", {"rel", "low", "MIDI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn212, kOut212, {}},
    {213, "LUp", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn213, kOut213, {}},
    {214, "Pen", {"rel", "GUI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn214, kOut214, {}},
    {215, "Font", {"rel", "GUI"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn215, kOut215, {}},
    {216, "SF", {"rel", "GUI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn216, kOut216, {}},
    {217, "ADSR", {"rel", "low", "Envelope"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn217, kOut217, {}},
    {218, "FRect", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn218, kOut218, {}},
    {219, "Rect", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn219, kOut219, {}},
    {220, "FEllipse", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn220, kOut220, {}},
    {221, "Ellipse", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn221, kOut221, {}},
    {222, "Move", {"rel", "GUI"}, {-1, 0, 6, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn222, kOut222, {}},
    {223, "C2I", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn223, kOut223, {}},
    {224, "Smooth", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn224, kOut224, {}},
    {225, "MOver", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn225, kOut225, {}},
    {226, "Size", {"rel", "Bitmap"}, {-1, 0, 6, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn226, kOut226, {}},
    {227, "M2F", {"rel", "Convert"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn227, kOut227, {}},
    {228, "PBend", {"rel", "low", "MIDI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn228, kOut228, {}},
    {229, "dB", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn229, kOut229, kEl229},
    {230, "GraphLinesCL", {"rel", "GUI"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn230, kOut230, {}},
    {231, "Div", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn231, kOut231, kEl231},
    {232, "Max", {"rel", "Array"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn232, kOut232, {}},
    {233, "Graph", {"rel", "Convert"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn233, kOut233, {}},
    {234, "ATouch", {"rel", "low", "MIDI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn234, kOut234, {}},
    {235, "Split", {"rel", "low", "MIDI"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn235, kOut235, {}},
    {236, "MLEdit", {"rel", "low", "Element"}, {-1, 0, 10, 18}, BodyForm::Custom, nullptr, 0, 0,
     kIn236, kOut236, kEl236},
    {237, "DropList", {"rel", "GUI"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn237, kOut237, {}},
    {238, "Stack", {"rel", "low", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn238, kOut238, {}},
    {239, "MMono", {"rel", "low", "MIDI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn239, kOut239, {}},
    {240, "log10", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn240, kOut240, {}},
    {241, "PALines", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn241, kOut241, {}},
    {242, "G2PA", {"rel", "Convert"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn242, kOut242, {}},
    {243, "CParser", {"beta", "Other"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn243, kOut243, {}},
    {244, "RReal", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn244, kOut244, kEl244},
    {245, "RInt", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn245, kOut245, kEl245},
    {246, "ROr", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn246, kOut246, kEl246},
    {247, "RString", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn247, kOut247, kEl247},
    {248, "RStar", {"beta", "Other"}, {-1, 0, 6, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn248, kOut248, kEl248},
    {249, "NL", {"rel", "Other"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut249, {}},
    {250, "RAction", {"beta", "Other"}, {-1, 0, 8, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn250, kOut250, kEl250},
    {251, "RAlnum", {"beta", "Other"}, {-1, 0, 8, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn251, kOut251, kEl251},
    {252, "RSeq", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn252, kOut252, kEl252},
    {253, "Pressed", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn253, kOut253, {}},
    {254, "RAlpha", {"beta", "Other"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn254, kOut254, kEl254},
    {255, "RPlus", {"beta", "Other"}, {-1, 0, 6, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn255, kOut255, kEl255},
    {256, "Not", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn256, kOut256, {}},
    {257, "CounterUD", {"rel", "Maths"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn257, kOut257, {}},
    {258, "AfterLoad", {"rel", "Other"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut258, {}},
    {259, "BSwitchTrig", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn259, kOut259, kEl259},
    {260, "Dbg", {"alpha", "Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn260, kOut260, {}},
    {261, "Sleep", {"sup", "Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn261, kOut261, {}},
    {262, "TThread", {"beta", "System"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn262, kOut262, {}},
    {263, "NEvent", {"rel", "low", "MIDI"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn263, kOut263, {}},
    {264, "ROpt", {"beta", "Other"}, {-1, 0, 6, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn264, kOut264, kEl264},
    {265, "RRange", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn265, kOut265, kEl265},
    {266, "Trans", {"rel", "Maths"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn266, kOut266, {}},
};

}  // namespace

// The span takes its length from the array, so 66 rows for ids 201 to 266 are returned without a
// separate count. It refers to kRows, which has static storage, so it stays valid after the call
// and the caller has nothing to free. An added id also means changing the range in this function's
// name.
std::span<const EntryRow> CatalogueRows201To266() { return kRows; }

}  // namespace kn
