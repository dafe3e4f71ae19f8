// Catalogue rows of the "Maths" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 15 "Add"
constexpr ConnectorRow kIn15[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
// Two inputs at y 1 and 3 with the output midway at y 2 is the layout of the two-input arithmetic
// entries. In the box {-1, 0, 6, 4}, x runs from -1 to 5 and y from 0 to 4, so inputs at x 0 and
// the output at x 4 lie one unit inside the sides and the centre is (2, 2).
constexpr ConnectorRow kOut15[] = {
    {kKindStream, 4, 2, "", nullptr},
};
// Circle takes a corner and a diameter: (1, 1, 2) covers 1 to 3 both ways, with its centre at (2,
// 2). Line takes a start and an offset, not an end point: (1.6, 2) plus (0.8, 0) ends at (2.4, 2).
// The second line runs from (2, 1.6) to (2, 2.4), so the two cross in the centre as a plus sign.
// White circles with blue marks go with the stream kinds, green circles with white marks with
// kinds such as Float or String.
constexpr ElementRow kEl15[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 2, 0.8, 0, kBlue, 0.2),
    Line(2, 1.6, 0, 0.8, kBlue, 0.2),
};

// 20 "Mult"
constexpr ConnectorRow kIn20[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut20[] = {
    {kKindStream, 4, 2, "", nullptr},
};
// The plus sign of 15 turned by an eighth: the lines run from (1.6, 1.6) to (2.4, 2.4) and from
// (1.6, 2.4) to (2.4, 1.6). The negative offset in the second one makes y fall while x grows, and
// both pass through (2, 2).
constexpr ElementRow kEl20[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 1.6, 0.8, 0.8, kBlue, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kBlue, 0.2),
};

// 38 "1/x"
constexpr ConnectorRow kIn38[] = {
    {kKindStream, 0, 1, "", nullptr},
};
// With a single input the output lies level with it, at y 1, and further out at x 5. The box is 7
// wide and only 2 high, half the height of the one-input entries from 147 onwards.
constexpr ConnectorRow kOut38[] = {
    {kKindStream, 5, 1, "", nullptr},
};
// The text area (0, 0, 5, 1) spans the whole distance from the input at x 0 to the output at x 5.
// The last two arguments are the colour of the letters and the colour behind them, in that order.
constexpr ElementRow kEl38[] = {
    Text("1/x", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 39 "tan"
constexpr ConnectorRow kIn39[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
// Three entries are named "tan": this one and 412 work on Float, 44 on Stream. This one is Custom
// with connectors at y 1, while 412 is a FunctionBar with connectors at y 2.
constexpr ConnectorRow kOut39[] = {
    {kKindFloat, 5, 1, "", nullptr},
};
constexpr ElementRow kEl39[] = {
    Text("tan", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 42 "sin"
constexpr ConnectorRow kIn42[] = {
    {kKindStream, 0, 1, "", nullptr},
};
// The Stream version; 410 "sin" is the one for Float.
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
// The Stream version; 411 "cos" is the one for Float.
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
// Same picture as 39 "tan", so on the drawn body the two look alike; the connector kind, Stream
// here and Float there, is what separates them.
constexpr ConnectorRow kOut44[] = {
    {kKindStream, 5, 1, "", nullptr},
};
constexpr ElementRow kEl44[] = {
    Text("tan", 0.8, 0, 0, 5, 1, kWhite, kLightGrey),
};

// 56 (no name)
constexpr ConnectorRow kIn56[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// An entry without a name is an Operator body. What it does is told by the symbol column of its
// row in kRows, here "Mult", and it has no element list because nothing is drawn by hand.
constexpr ConnectorRow kOut56[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 57 (no name)
constexpr ConnectorRow kIn57[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The symbol is "m", the letter that 86 "Min" draws for Stream; this entry has the same layout for
// Float.
constexpr ConnectorRow kOut57[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 58 (no name)
constexpr ConnectorRow kIn58[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The symbol is "M", the letter that 85 "Max" draws. Only upper or lower case separates this row
// from 57, so take care when copying either.
constexpr ConnectorRow kOut58[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 59 (no name)
constexpr ConnectorRow kIn59[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The symbol is "Add", so this is the Float partner of 15, in green and white instead of white and
// blue.
constexpr ConnectorRow kOut59[] = {
    {kKindFloat, 4, 2, "", nullptr},
};

// 63 "Sub"
constexpr ConnectorRow kIn63[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut63[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
// The plus sign without its upright: one bar from (1.6, 2) to (2.4, 2) through the centre.
constexpr ElementRow kEl63[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
};

// 66 "Div"
constexpr ConnectorRow kIn66[] = {
    {kKindFloat, 0, 1, "Numerator", nullptr},
    {kKindFloat, 0, 3, "Denominator", nullptr},
};
// The place of an input fixes its part in the division: the numerator is at y 1 and the
// denominator at y 3. With 6 and 3 the quotient is 2; wired the other way round it is 0.5.
constexpr ConnectorRow kOut66[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
// A single slash from (1.6, 2.4) to (2.4, 1.6), which is the second stroke of the Mult cross on
// its own.
constexpr ElementRow kEl66[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 78 (no name)
constexpr ConnectorRow kIn78[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// The Mono version of Mult. In kRows it has white and blue as its colours, the pair that the
// hand-drawn Stream entries use, where the Float operators have green and white.
constexpr ConnectorRow kOut78[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 85 "Max"
constexpr ConnectorRow kIn85[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut85[] = {
    {kKindStream, 4, 2, "", nullptr},
};
// The text area starts at 1.4 and is 1.2 wide and high, so it reaches 2.6 and is centred on (2, 2)
// like the circle. The transparent background lets the white circle show behind the letter; a
// solid colour would cover part of it with a square.
constexpr ElementRow kEl85[] = {
    Circle(1, 1, 2, kWhite),
    Text("M", 1, 1.4, 1.4, 1.2, 1.2, kBlue, kTransparent),
};

// 86 "Min"
constexpr ConnectorRow kIn86[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut86[] = {
    {kKindStream, 4, 2, "", nullptr},
};
// Identical to the picture of 85 "Max" apart from the lower-case letter.
constexpr ElementRow kEl86[] = {
    Circle(1, 1, 2, kWhite),
    Text("m", 1, 1.4, 1.4, 1.2, 1.2, kBlue, kTransparent),
};

// 99 "Pow"
constexpr ConnectorRow kIn99[] = {
    {kKindFloat, 0, 1, "Exponent", nullptr},
    {kKindFloat, 0, 3, "Base Value", nullptr},
};
// The exponent is the first input and the base the second, the reverse of how a power is usually
// written. With 2 at y 1 and 3 at y 3 the power is 3 to the 2, which is 9, and not 8.
constexpr ConnectorRow kOut99[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
// The two strokes start at (1.6, 2.4) and (2.4, 2.4) and meet at (2, 1.6), forming the caret sign.
// The second needs a negative x offset to lean back towards the middle.
constexpr ElementRow kEl99[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.4, -0.8, kWhite, 0.2),
    Line(2.4, 2.4, -0.4, -0.8, kWhite, 0.2),
};

// 127 "Add"
constexpr ConnectorRow kIn127[] = {
    {kKindTemplate, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// Both inputs and the output have the kind kKindTemplate, as in 164, 173 and 174, instead of a
// kind such as Float or String. The Add entries with a kind of their own are separate rows.
constexpr ConnectorRow kOut127[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
// The geometry of 15 "Add" in the green and white colours.
constexpr ElementRow kEl127[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
    Line(2, 1.6, 0, 0.8, kWhite, 0.2),
};

// 128 "Add"
constexpr ConnectorRow kIn128[] = {
    {kKindString, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
// String in and String out. The picture is the same as that of 127 and 359, so the body does not
// show that text is being added; the connector kind does.
constexpr ConnectorRow kOut128[] = {
    {kKindString, 4, 2, "", nullptr},
};
constexpr ElementRow kEl128[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
    Line(2, 1.6, 0, 0.8, kWhite, 0.2),
};

// 133 (no name)
constexpr ConnectorRow kIn133[] = {
    {kKindArea, 0, 1, "", nullptr},
    {kKindArea, 0, 3, "", nullptr},
};
// Two Areas give one Area. It has no name and no element list, so its row in kRows supplies a
// symbol and the green and white colours.
constexpr ConnectorRow kOut133[] = {
    {kKindArea, 4, 2, "", nullptr},
};

// 147 "sort"
constexpr ConnectorRow kIn147[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// An array goes in and an array comes out. The connectors are at y 2, the middle of a body 4 units
// high.
constexpr ConnectorRow kOut147[] = {
    {kKindFloatArray, 5, 2, "", nullptr},
};
// The text area starts at y 1, where 38 to 44 have 0. Body and connectors are placed lower in this
// group, with connectors at y 2 instead of 1, and the text moves down by the same one unit.
constexpr ElementRow kEl147[] = {
    Text("sort", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 148 "sum"
constexpr ConnectorRow kIn148[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// The one entry of this shape where the kind changes on the way: a whole array goes in and a
// single Float comes out. The array 1, 2, 3 gives 6.
constexpr ConnectorRow kOut148[] = {
    {kKindFloat, 5, 2, "", nullptr},
};
constexpr ElementRow kEl148[] = {
    Text("sum", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 164 "Mult"
constexpr ConnectorRow kIn164[] = {
    {kKindTemplate, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// Like 127, both inputs and the output are of kKindTemplate. Mult for Stream is 20, for Float 56,
// for Int 289 and for Mono 78.
constexpr ConnectorRow kOut164[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
// Same cross as 20 "Mult", coloured green and white.
constexpr ElementRow kEl164[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 1.6, 0.8, 0.8, kWhite, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 173 "Modulus"
constexpr ConnectorRow kIn173[] = {
    {kKindTemplate, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// For Int there is a separate entry, 301, whose symbol is "Mod".
constexpr ConnectorRow kOut173[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
// Drawn as a percent sign. Because Circle takes a corner and a diameter, the small ones have their
// centres at 1.5 + 0.15 = 1.65 and 2.2 + 0.15 = 2.35. These lie 0.35 to either side of (2, 2), so
// the dots mirror each other across the slash. Changing the diameter without moving the corners
// would break that balance.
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
// Shares its slash picture with 66 and 231, both also named "Div". The three differ in their
// kinds: Template here, Float in 66, and a trigger with an Int in 231.
constexpr ConnectorRow kOut174[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
constexpr ElementRow kEl174[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 178 "GraphFFT"
constexpr ConnectorRow kIn178[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
};
// A single array goes in, and the result is already split into magnitude and phase. 479 "FFT"
// takes and gives real and imaginary parts instead, so the outputs of the two do not mean the same
// although their kinds match. The second output sets the height: 5 + 2 = 7.
constexpr ConnectorRow kOut178[] = {
    {kKindFloatArray, 6, 3, "Magnitude", nullptr},
    {kKindFloatArray, 6, 5, "Phase", nullptr},
};

// 195 "Norm"
constexpr ConnectorRow kIn195[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
// Input and output have the same kind and the same y, so 147, 195 and 229 can be placed one behind
// the other on an array.
constexpr ConnectorRow kOut195[] = {
    {kKindFloatArray, 5, 2, "", nullptr},
};
constexpr ElementRow kEl195[] = {
    Text("Norm", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 229 "dB"
constexpr ConnectorRow kIn229[] = {
    {kKindFloatArray, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut229[] = {
    {kKindFloatArray, 5, 2, "", nullptr},
};
constexpr ElementRow kEl229[] = {
    Text("dB", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 231 "Div"
constexpr ConnectorRow kIn231[] = {
    {kKindTrigger, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The inputs are of different kinds, so they cannot trade places: the trigger belongs at y 1 and
// the Int at y 3. What comes out is a trigger, not a number.
constexpr ConnectorRow kOut231[] = {
    {kKindTrigger, 4, 2, "", nullptr},
};
constexpr ElementRow kEl231[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 240 "log10"
constexpr ConnectorRow kIn240[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// A FunctionBar needs no element list: its row has a name, two colours and nullptr for the symbol.
// Compare 38 to 44, which place similar text by hand.
constexpr ConnectorRow kOut240[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 256 "Not"
constexpr ConnectorRow kIn256[] = {
    {kKindBoolean, 0, 2, "", nullptr},
};
// The one-input Boolean entry. The two-input ones, 439 and 440, are Operator bodies and follow the
// y 1, 3 and 2 layout instead.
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
// Max comes before Min in the inputs, at y 7 and 9, and the two triggers keep that order at y 5
// and 7. Reset goes back to the Start input, not to 0 as in 326 "Counter". Type takes 0, 1 or 2
// for up, down or both ways. The inputs end at y 13 and give the height of 15.
constexpr ConnectorRow kOut257[] = {
    {kKindInt, 6, 3, "Current Value", nullptr},
    {kKindTrigger, 6, 5, "Reached Max", nullptr},
    {kKindTrigger, 6, 7, "Reached Min", nullptr},
};

// 266 "Trans"
constexpr ConnectorRow kIn266[] = {
    {kKindInt, 0, 3, "Integer value to monitor", nullptr},
    {kKindInt, 0, 5, "Trasition start value", "From"},
    {kKindInt, 0, 7, "Transition target value", "To"},
};
// The trigger belongs to one particular step between two values. With From 2 and To 5, a change
// from 3 to 5 reaches the target but does not start from the right value, so it is not the
// transition described.
constexpr ConnectorRow kOut266[] = {
    {kKindTrigger, 5, 3, "Trigger sent when transition occurs", nullptr},
};

// 268 "State"
constexpr ConnectorRow kIn268[] = {
    {kKindInt, 0, 3, "", "Ctrl"},
    {kKindString, 0, 5, "", "Map"},
    {kKindTrigger, 0, 7, "", "Init"},
};
// The map arrives as text, so it can be malformed; the Boolean at y 5 reports whether its syntax
// is right. Look at it before relying on the state number next to it.
constexpr ConnectorRow kOut268[] = {
    {kKindInt, 5, 3, "Current State", nullptr},
    {kKindBoolean, 5, 5, "Map syntax correct", nullptr},
};

// 272 "Loop"
constexpr ConnectorRow kIn272[] = {
    {kKindInt, 0, 3, "Number of iterations (max 1000 unless NoLim is true)", "N"},
    {kKindInt, 0, 5, "First value in the loop", "First"},
    {kKindTrigger, 0, 7, "Starts the loop", "Start"},
    {kKindBoolean, 0, 9, "Ignore the 1000 step limit", "NoLim"},
};
// The limit is 1000 iterations: an N of 1500 needs NoLim set to true to be allowed in full. Step
// and Finished are separate triggers, so work done per value and work done once at the end can be
// wired apart. 116 in the GUI category has the same name but carries a View.
constexpr ConnectorRow kOut272[] = {
    {kKindInt, 5, 3, "Current loop value", nullptr},
    {kKindTrigger, 5, 5, "Step", nullptr},
    {kKindTrigger, 5, 7, "Finished", nullptr},
};

// 289 (no name)
constexpr ConnectorRow kIn289[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// 289 to 292 are the Int operators, with the symbols "Mult", "Div", "Sub" and "Add" in that order.
// Their connector lists are identical, so a mix-up between them would not show here, only in
// kRows.
constexpr ConnectorRow kOut289[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 290 (no name)
constexpr ConnectorRow kIn290[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "Div" and the output is an Int, so a quotient such as 7 / 2 = 3.5 cannot leave
// here with its fraction. Use 66 "Div" where the fraction matters.
constexpr ConnectorRow kOut290[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 291 (no name)
constexpr ConnectorRow kIn291[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "Sub"; 63 "Sub" is the Float entry.
constexpr ConnectorRow kOut291[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 292 (no name)
constexpr ConnectorRow kIn292[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "Add"; the Float entry with this symbol is 59.
constexpr ConnectorRow kOut292[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 294 (no name)
constexpr ConnectorRow kIn294[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
// The symbol is "Div", for Stream. Together with 295 for "Sub" and the named entries 15 "Add" and
// 20 "Mult", this completes the four basic operations for that kind.
constexpr ConnectorRow kOut294[] = {
    {kKindStream, 4, 2, "", nullptr},
};

// 295 (no name)
constexpr ConnectorRow kIn295[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
// The symbol is "Sub", in white and blue as the other Stream entries are.
constexpr ConnectorRow kOut295[] = {
    {kKindStream, 4, 2, "", nullptr},
};

// 296 (no name)
constexpr ConnectorRow kIn296[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// 296, 297 and 298 are the Mono operators "Div", "Sub" and "Add"; the fourth, "Mult", stands apart
// as 78.
constexpr ConnectorRow kOut296[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 297 (no name)
constexpr ConnectorRow kIn297[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// The symbol is "Sub", for Mono.
constexpr ConnectorRow kOut297[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 298 (no name)
constexpr ConnectorRow kIn298[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// The symbol is "Add", for Mono.
constexpr ConnectorRow kOut298[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 299 (no name)
constexpr ConnectorRow kIn299[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "M" here and "m" in 300. For Float the order is the other way round, 57 being "m"
// and 58 "M", so the numbers of one pair cannot be mapped onto the other by a fixed offset.
constexpr ConnectorRow kOut299[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 300 (no name)
constexpr ConnectorRow kIn300[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "m", the Int partner of 57.
constexpr ConnectorRow kOut300[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 301 (no name)
constexpr ConnectorRow kIn301[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "Mod": the remainder of an Int division, for example 7 and 3 leave 1.
constexpr ConnectorRow kOut301[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 302 "Abs"
constexpr ConnectorRow kIn302[] = {
    {kKindInt, 0, 2, "", nullptr},
};
// The Int version; 304 has the same name and layout for Float.
constexpr ConnectorRow kOut302[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 303 "Inv"
constexpr ConnectorRow kIn303[] = {
    {kKindInt, 0, 2, "", nullptr},
};
// The Int version; 305 has the same name and layout for Float.
constexpr ConnectorRow kOut303[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 304 "Abs"
constexpr ConnectorRow kIn304[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Shares its name with 302, so a lookup by the name "Abs" meets two entries, and the Int one comes
// first.
constexpr ConnectorRow kOut304[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 305 "Inv"
constexpr ConnectorRow kIn305[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// 306 "1/x" has the same connectors but is an entry of its own, so do not take "Inv" and "1/x" for
// one another.
constexpr ConnectorRow kOut305[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 306 "1/x"
constexpr ConnectorRow kIn306[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// The Float version of 38 "1/x". That one handles Stream and draws its text by hand, while this
// one is a FunctionBar with connectors at y 2.
constexpr ConnectorRow kOut306[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 307 (no name)
constexpr ConnectorRow kIn307[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// The symbol is "m", for Mono. For Stream the matching entry is 86 "Min", which has a name and a
// picture of its own.
constexpr ConnectorRow kOut307[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 308 (no name)
constexpr ConnectorRow kIn308[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// The symbol is "M", for Mono; the matching Stream entry is 85 "Max".
constexpr ConnectorRow kOut308[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 326 "Counter"
constexpr ConnectorRow kIn326[] = {
    {kKindTrigger, 0, 3, "Increment counter by 1", "Inc"},
    {kKindTrigger, 0, 5, "Reset the counter to 0", "Reset"},
};
// Counts up only and has no limits as inputs; 257 "CounterUD" is the one with Max, Min and a start
// value. The two inputs, not the single output, set the height of 7.
constexpr ConnectorRow kOut326[] = {
    {kKindInt, 6, 3, "Current Value", nullptr},
};

// 328 "Slide"
constexpr ConnectorRow kIn328[] = {
    {kKindFloat, 0, 3, "Float Input", "Target"},
    {kKindInt, 0, 5, "Rate of transition in ms/step", "Rate"},
    {kKindFloat, 0, 7, "Step value", "Step"},
    {kKindFloat, 0, 9, "Set current value (opt)", "Set"},
};
// Rate is the time for one step and Step its size, so the total time depends on both. Moving from
// 0 to 1 with a step of 0.1 at 20 ms per step takes 10 steps, about 200 ms. A larger Rate
// therefore makes the movement slower, not faster.
constexpr ConnectorRow kOut328[] = {
    {kKindFloat, 6, 3, "Smoothed float transition", nullptr},
};

// 358 "Mult"
constexpr ConnectorRow kIn358[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The array must be at y 1 and the single Float at y 3. One factor applies to the array: 1, 2, 3
// with 2 gives 2, 4, 6. 502 "Mult" takes an array on both sides.
constexpr ConnectorRow kOut358[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl358[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 1.6, 0.8, 0.8, kWhite, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 359 "Add"
constexpr ConnectorRow kIn359[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// Adds one Float to an array: 1, 2, 3 with 10 gives 11, 12, 13. It has the same name and picture
// as 360, which takes a second array instead, so only the kind at y 3 tells them apart.
constexpr ConnectorRow kOut359[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl359[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
    Line(2, 1.6, 0, 0.8, kWhite, 0.2),
};

// 360 "Add"
constexpr ConnectorRow kIn360[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloatArray, 0, 3, "", nullptr},
};
// Both inputs are arrays, unlike 359, where the second is a single Float.
constexpr ConnectorRow kOut360[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl360[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
    Line(2, 1.6, 0, 0.8, kWhite, 0.2),
};

// 410 "sin"
constexpr ConnectorRow kIn410[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// 410 to 418 are the Float trigonometric and hyperbolic functions, one input and one output each
// at y 2. In kRows they have kTaupe as their first colour, which sets them apart from the other
// FunctionBar entries in light grey.
constexpr ConnectorRow kOut410[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 411 "cos"
constexpr ConnectorRow kIn411[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut411[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 412 "tan"
constexpr ConnectorRow kIn412[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// The FunctionBar version of 39 "tan", with the same Float kind but connectors one unit lower.
constexpr ConnectorRow kOut412[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 413 "asin"
constexpr ConnectorRow kIn413[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// An arcsine exists only for values from -1 to 1, but the connector is a plain Float and does not
// narrow the input to that range.
constexpr ConnectorRow kOut413[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 414 "acos"
constexpr ConnectorRow kIn414[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Has the same mathematical range as 413: -1 to 1.
constexpr ConnectorRow kOut414[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 415 "atan"
constexpr ConnectorRow kIn415[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Unlike 413 and 414, the arctangent is defined for all real inputs.
constexpr ConnectorRow kOut415[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 416 "sinh"
constexpr ConnectorRow kIn416[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut416[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 417 "cosh"
constexpr ConnectorRow kIn417[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut417[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 418 "tanh"
constexpr ConnectorRow kIn418[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut418[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 433 "Extract"
constexpr ConnectorRow kIn433[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Start Position", "Pos", 5},
    {kKindInt, 0, 7, "Number of characters", "Count", 5},
};
// The second number is a count of characters, not an end position: to take the characters from 2
// up to but not including 5, the count is 3.
constexpr ConnectorRow kOut433[] = {
    {kKindString, 6, 3, "", nullptr},
};

// 434 "Len"
constexpr ConnectorRow kIn434[] = {
    {kKindString, 0, 2, "", nullptr},
};
// A String goes in and an Int comes out, which fits the Pos and Count inputs of 433 "Extract" and
// the Pos input of 436 "Split".
constexpr ConnectorRow kOut434[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 435 "Find"
constexpr ConnectorRow kIn435[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindString, 0, 5, "Sub string to find", "Find", 5},
    {kKindBoolean, 0, 7, "Case Sensitive", "Case", 5},
    {kKindBoolean, 0, 9, "Reverse find from end to start", "Rev", 5},
};
// The value -1 means that nothing was found, so test for it before passing the result on as a
// position to 433, 436 or 437. Rev changes the end from which the search begins.
constexpr ConnectorRow kOut435[] = {
    {kKindInt, 6, 3, "Position or -1", nullptr},
};

// 436 "Split"
constexpr ConnectorRow kIn436[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Split Position", "Pos", 5},
};
// One position gives two strings, the left part at y 3 and the right part at y 5. The second
// output lies level with the Pos input.
constexpr ConnectorRow kOut436[] = {
    {kKindString, 6, 3, "Left of Pos", nullptr},
    {kKindString, 6, 5, "Right of Pos", nullptr},
};

// 437 "Replace"
constexpr ConnectorRow kIn437[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Replace Position", "Pos", 5},
    {kKindString, 0, 7, "Replacement String", "Str", 5},
};
// The place is given as a position, not as text to look for. To replace something found by its
// content, the position has to come from 435 "Find" first.
constexpr ConnectorRow kOut437[] = {
    {kKindString, 6, 3, "", nullptr},
};

// 439 (no name)
constexpr ConnectorRow kIn439[] = {
    {kKindBoolean, 0, 1, "", nullptr},
    {kKindBoolean, 0, 3, "", nullptr},
};
// The symbol is "&&", for Boolean. 507 has the same symbol with Int connectors.
constexpr ConnectorRow kOut439[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 440 (no name)
constexpr ConnectorRow kIn440[] = {
    {kKindBoolean, 0, 1, "", nullptr},
    {kKindBoolean, 0, 3, "", nullptr},
};
// The symbol is "Or", for Boolean.
constexpr ConnectorRow kOut440[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 479 "FFT"
constexpr ConnectorRow kIn479[] = {
    {kKindFloatArray, 0, 3, "Array of Real parts", "Real"},
    {kKindFloatArray, 0, 5, "Array of Imaginary parts", "Img"},
};
// Real and imaginary parts travel as two separate arrays, real at y 3 and imaginary at y 5, on
// both sides. The outputs can thus be wired straight across to 480 "iFFT" or 503 "MagPhase"
// without crossing.
constexpr ConnectorRow kOut479[] = {
    {kKindFloatArray, 6, 3, "Array of transformed Real parts", nullptr},
    {kKindFloatArray, 6, 5, "Array of transformed Imaginary parts", nullptr},
};

// 480 "iFFT"
constexpr ConnectorRow kIn480[] = {
    {kKindFloatArray, 0, 3, "Array of Real parts", "Real"},
    {kKindFloatArray, 0, 5, "Array of Imaginary parts", "Img"},
};
// Same connectors as 479 "FFT", down to the descriptions; only the type number and name give the
// direction of the transform.
constexpr ConnectorRow kOut480[] = {
    {kKindFloatArray, 6, 3, "Array of transformed Real parts", nullptr},
    {kKindFloatArray, 6, 5, "Array of transformed Imaginary parts", nullptr},
};

// 483 "Rand"
constexpr ConnectorRow kIn483[] = {
    {kKindTrigger, 0, 3, "Generates a new random number", "Get"},
    {kKindInt, 0, 5, "0=seed with time, 1=reset, >1=fixed seed (opt)", "Seed"},
};
// The upper end 32767 is 2 to the 15 minus 1, so dividing by 32767 as a Float gives a number from
// 0 to 1. In Seed, 0 and 1 are special: 0 seeds from the time and 1 resets, so a fixed seed has to
// be 2 or more.
constexpr ConnectorRow kOut483[] = {
    {kKindInt, 6, 3, "Random number in range 0-32767", nullptr},
};

// 493 "Find"
constexpr ConnectorRow kIn493[] = {
    {kKindStringArray, 0, 3, "", nullptr},
    {kKindString, 0, 5, "Sub string to find", "Find", 5},
    {kKindBoolean, 0, 7, "Case Sensitive", "Case", 5},
    {kKindBoolean, 0, 9, "Reverse find from end to start", "Rev", 5},
};
// The list version of 435 "Find": the input is a StringArray and the number that comes out is a
// position in the list, not a character position. Here too, -1 means not found.
constexpr ConnectorRow kOut493[] = {
    {kKindInt, 6, 3, "List position or -1", nullptr},
};

// 494 "Split"
constexpr ConnectorRow kIn494[] = {
    {kKindStringArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Split Position", "Pos", 5},
};
// The list version of 436 "Split": the position falls between list items, and both outputs are
// again lists.
constexpr ConnectorRow kOut494[] = {
    {kKindStringArray, 6, 3, "Left of Pos", nullptr},
    {kKindStringArray, 6, 5, "Right of Pos", nullptr},
};

// 502 "Mult"
constexpr ConnectorRow kIn502[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloatArray, 0, 3, "", nullptr},
};
// Both factors are arrays; 358 "Mult" has a single Float at y 3.
constexpr ConnectorRow kOut502[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
// Same cross as in 164 and 358, so only the connector kinds show which Mult this is.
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
// Turns pairs of real and imaginary parts into magnitude and phase: 3 and 4 give the magnitude 5.
// Its outputs match the inputs of 504 "RealImg" in place and kind.
constexpr ConnectorRow kOut503[] = {
    {kKindFloatArray, 6, 3, "Array of Magnitudes", nullptr},
    {kKindFloatArray, 6, 5, "Array of Phases", nullptr},
};

// 504 "RealImg"
constexpr ConnectorRow kIn504[] = {
    {kKindFloatArray, 0, 3, "Array of Magnitudes", "Mag"},
    {kKindFloatArray, 0, 5, "Array of Phases", "Phase"},
};
// The way back from 503: magnitude and phase become real and imaginary parts, in the form that 480
// "iFFT" takes. A spectrum can so be changed by magnitude and then transformed back.
constexpr ConnectorRow kOut504[] = {
    {kKindFloatArray, 6, 3, "Array of Real parts", nullptr},
    {kKindFloatArray, 6, 5, "Array of Imaginary parts", nullptr},
};

// 507 (no name)
constexpr ConnectorRow kIn507[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "&&" as in 439, but the inputs and the output are Int.
constexpr ConnectorRow kOut507[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 508 (no name)
constexpr ConnectorRow kIn508[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is "<<". Shifting left by one place doubles a number, so 3 shifted by 2 is 12.
constexpr ConnectorRow kOut508[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 509 (no name)
constexpr ConnectorRow kIn509[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbol is ">>", the opposite of 508: 12 shifted right by 2 is 3.
constexpr ConnectorRow kOut509[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 510 "Hex"
constexpr ConnectorRow kIn510[] = {
    {kKindInt, 0, 2, "", nullptr},
};
// The number becomes text, so the result goes to String inputs and can no longer be used for
// arithmetic.
constexpr ConnectorRow kOut510[] = {
    {kKindString, 5, 2, "", nullptr},
};

// 511 "Dec"
constexpr ConnectorRow kIn511[] = {
    {kKindString, 0, 2, "", nullptr},
};
// The kinds are those of 510 "Hex" the other way round: String in, Int out.
constexpr ConnectorRow kOut511[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 519 "DCounter"
constexpr ConnectorRow kIn519[] = {
    {kKindStream, 0, 3, "", nullptr},
};
// One Stream gives two Streams without descriptions or labels, so the y position, 3 or 5, is all
// that tells them apart in this list. The second output sets the height of 7.
constexpr ConnectorRow kOut519[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "", nullptr},
};

// 520 "2Double"
constexpr ConnectorRow kIn520[] = {
    {kKindStream, 0, 3, "", nullptr},
};
// The step from Stream to StreamDouble. 522 to 525 accept only StreamDouble, so an ordinary Stream
// has to pass through here first.
constexpr ConnectorRow kOut520[] = {
    {kKindStreamDouble, 6, 3, "", nullptr},
};

// 521 "2Stream"
constexpr ConnectorRow kIn521[] = {
    {kKindStreamDouble, 0, 3, "", nullptr},
};
// The step back from StreamDouble to Stream, needed before a result of 522 to 525 can enter one of
// the Stream entries.
constexpr ConnectorRow kOut521[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 522 "DoubleAdd"
constexpr ConnectorRow kIn522[] = {
    {kKindStreamDouble, 0, 1, "", nullptr},
    {kKindStreamDouble, 0, 3, "", nullptr},
};
// The layout of 15 "Add" with StreamDouble throughout.
constexpr ConnectorRow kOut522[] = {
    {kKindStreamDouble, 4, 2, "", nullptr},
};
// Drawn exactly as 15 "Add", colours included; the name in kRows and the connector kind mark the
// double version.
constexpr ElementRow kEl522[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 2, 0.8, 0, kBlue, 0.2),
    Line(2, 1.6, 0, 0.8, kBlue, 0.2),
};

// 523 "Round"
constexpr ConnectorRow kIn523[] = {
    {kKindStreamDouble, 0, 3, "", nullptr},
};
// A StandardBox with connectors at y 3, unlike the Custom bodies of 522, 524 and 525 beside it.
// Input and output are both StreamDouble, so it can be put between them without conversion.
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
// The bar of 63 "Sub" in blue on white, as the entry works on a stream kind.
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
// The same cross and colours as 20 "Mult".
constexpr ElementRow kEl525[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 1.6, 0.8, 0.8, kBlue, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kBlue, 0.2),
};

// 640 "Add"
constexpr ConnectorRow kIn640[] = {
    {kKindPolyInt, 0, 1, "", nullptr},
    {kKindPolyInt, 0, 3, "", nullptr},
};
// PolyInt is a kind apart from Int, whose Add is entry 292.
constexpr ConnectorRow kOut640[] = {
    {kKindPolyInt, 4, 2, "", nullptr},
};
// White and blue as in 15 "Add", whereas the Int operators such as 292 are green and white. Pick
// the colours by this grouping when adding another PolyInt entry.
constexpr ElementRow kEl640[] = {
    Circle(1, 1, 2, kWhite),
    Line(1.6, 2, 0.8, 0, kBlue, 0.2),
    Line(2, 1.6, 0, 0.8, kBlue, 0.2),
};

// The body form decides which columns are filled. Custom rows have an element list and 0, 0 as
// colours. Operator rows have an empty name, a symbol and two colours. FunctionBar rows have a
// name and two colours. StandardBox rows use neither symbol, colours nor elements. Change these
// columns together when a row changes its form. StandardBox heights are the largest connector y
// plus 2, so 257 with y 13 is 15 high; Operator bodies are 6 by 4. Names repeat or are empty, so
// identify an entry by its type number, and keep those ascending.
constexpr EntryRow kRows[] = {
    {15, "Add", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn15, kOut15, kEl15},
    {20, "Mult", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn20, kOut20, kEl20},
    {38, "1/x", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn38, kOut38, kEl38},
    {39, "tan", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn39, kOut39, kEl39},
    {42, "sin", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn42, kOut42, kEl42},
    {43, "cos", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn43, kOut43, kEl43},
    {44, "tan", {"Maths"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn44, kOut44, kEl44},
    {56, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Mult", kGreen, kWhite,
     kIn56, kOut56, {}},
    {57, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "m", kGreen, kWhite,
     kIn57, kOut57, {}},
    {58, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "M", kGreen, kWhite,
     kIn58, kOut58, {}},
    {59, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Add", kGreen, kWhite,
     kIn59, kOut59, {}},
    {63, "Sub", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn63, kOut63, kEl63},
    {66, "Div", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn66, kOut66, kEl66},
    {78, "", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Mult", kWhite, kBlue,
     kIn78, kOut78, {}},
    {85, "Max", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn85, kOut85, kEl85},
    {86, "Min", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn86, kOut86, kEl86},
    {99, "Pow", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn99, kOut99, kEl99},
    {127, "Add", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn127, kOut127, kEl127},
    {128, "Add", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn128, kOut128, kEl128},
    {133, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "U", kGreen, kWhite,
     kIn133, kOut133, {}},
    {147, "sort", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn147, kOut147, kEl147},
    {148, "sum", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn148, kOut148, kEl148},
    {164, "Mult", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn164, kOut164, kEl164},
    {173, "Modulus", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn173, kOut173, kEl173},
    {174, "Div", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn174, kOut174, kEl174},
    {178, "GraphFFT", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn178, kOut178, {}},
    {195, "Norm", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn195, kOut195, kEl195},
    {229, "dB", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn229, kOut229, kEl229},
    {231, "Div", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn231, kOut231, kEl231},
    {240, "log10", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn240, kOut240, {}},
    {256, "Not", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn256, kOut256, {}},
    {257, "CounterUD", {"rel", "Maths"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn257, kOut257, {}},
    {266, "Trans", {"rel", "Maths"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn266, kOut266, {}},
    {268, "State", {"beta", "Maths"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn268, kOut268, {}},
    {272, "Loop", {"rel", "Maths"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn272, kOut272, {}},
    {289, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Mult", kGreen, kWhite,
     kIn289, kOut289, {}},
    {290, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Div", kGreen, kWhite,
     kIn290, kOut290, {}},
    {291, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Sub", kGreen, kWhite,
     kIn291, kOut291, {}},
    {292, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Add", kGreen, kWhite,
     kIn292, kOut292, {}},
    {294, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Div", kWhite, kBlue,
     kIn294, kOut294, {}},
    {295, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Sub", kWhite, kBlue,
     kIn295, kOut295, {}},
    {296, "", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Div", kWhite, kBlue,
     kIn296, kOut296, {}},
    {297, "", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Sub", kWhite, kBlue,
     kIn297, kOut297, {}},
    {298, "", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Add", kWhite, kBlue,
     kIn298, kOut298, {}},
    {299, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "M", kGreen, kWhite,
     kIn299, kOut299, {}},
    {300, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "m", kGreen, kWhite,
     kIn300, kOut300, {}},
    {301, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Mod", kGreen, kWhite,
     kIn301, kOut301, {}},
    {302, "Abs", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn302, kOut302, {}},
    {303, "Inv", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn303, kOut303, {}},
    {304, "Abs", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn304, kOut304, {}},
    {305, "Inv", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn305, kOut305, {}},
    {306, "1/x", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn306, kOut306, {}},
    {307, "", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "m", kWhite, kBlue,
     kIn307, kOut307, {}},
    {308, "", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "M", kWhite, kBlue,
     kIn308, kOut308, {}},
    {326, "Counter", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn326, kOut326, {}},
    {328, "Slide", {"rel", "Maths"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn328, kOut328, {}},
    {358, "Mult", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn358, kOut358, kEl358},
    {359, "Add", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn359, kOut359, kEl359},
    {360, "Add", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn360, kOut360, kEl360},
    {410, "sin", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn410, kOut410, {}},
    {411, "cos", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn411, kOut411, {}},
    {412, "tan", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn412, kOut412, {}},
    {413, "asin", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn413, kOut413, {}},
    {414, "acos", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn414, kOut414, {}},
    {415, "atan", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn415, kOut415, {}},
    {416, "sinh", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn416, kOut416, {}},
    {417, "cosh", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn417, kOut417, {}},
    {418, "tanh", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn418, kOut418, {}},
    {433, "Extract", {"rel", "Maths"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn433, kOut433, {}},
    {434, "Len", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn434, kOut434, {}},
    {435, "Find", {"rel", "Maths"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn435, kOut435, {}},
    {436, "Split", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn436, kOut436, {}},
    {437, "Replace", {"rel", "Maths"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn437, kOut437, {}},
    {439, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "&&", kGreen, kWhite,
     kIn439, kOut439, {}},
    {440, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Or", kGreen, kWhite,
     kIn440, kOut440, {}},
    {479, "FFT", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn479, kOut479, {}},
    {480, "iFFT", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn480, kOut480, {}},
    {483, "Rand", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn483, kOut483, {}},
    {493, "Find", {"rel", "Maths"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn493, kOut493, {}},
    {494, "Split", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn494, kOut494, {}},
    {502, "Mult", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn502, kOut502, kEl502},
    {503, "MagPhase", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn503, kOut503, {}},
    {504, "RealImg", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn504, kOut504, {}},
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
    {640, "Add", {"Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn640, kOut640, kEl640},
};

}  // namespace

// Returns a read-only view of the table, without copying. The rows and the connector and element
// arrays they name have static storage, so the result may be kept for as long as the program runs.
std::span<const EntryRow> CatalogueRowsMaths() { return kRows; }

}  // namespace kn
