// Catalogue rows of the component types 71 to 140.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 71 "SliderH"
constexpr ConnectorRow kOut71[] = {
    {kKindPoly, 24, 2, "", nullptr},
};
// Read as x, y, width and height, the rectangle ends at x 1 + 22 = 23, and the output at x 24 sits
// one unit beyond that edge. Resizing the rectangle therefore means moving the connector too. The
// 28 by 18 box in kRows is a separate set of numbers and does not follow from these.
constexpr ElementRow kEl71[] = {
    RoundRect(1, 1, 22, 4, kBlack),
};

// 72 "SawNI"
constexpr ConnectorRow kIn72[] = {
    {kKindStream, 0, 3, "", "Freq"},
    {kKindStream, 0, 5, "", "Phase"},
};
// The x of an output comes from the box in kRows: left edge -1 plus width 8 minus 1 gives 6, one
// unit inside the right edge, just as inputs at x 0 lie one unit inside the left edge. The height
// follows from the lowest connector, 5 + 2 = 7. Changing either the box or the connectors means
// redoing this sum by hand.
constexpr ConnectorRow kOut72[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 73 "MIDI"
constexpr ConnectorRow kOut73[] = {
    {kKindMidi, 7, 1, "", nullptr},
};

// 74 "MIDI"
constexpr ConnectorRow kIn74[] = {
    {kKindMidi, 0, 1, "", nullptr},
};

// 75 "Mono"
constexpr ConnectorRow kOut75[] = {
    {kKindMono, 7, 1, "", nullptr},
};

// 76 "Mono"
constexpr ConnectorRow kIn76[] = {
    {kKindMono, 0, 1, "", nullptr},
};

// 77 "Delay"
constexpr ConnectorRow kIn77[] = {
    {kKindMono, 0, 3, "", "In"},
    {kKindInt, 0, 5, "Sample Delay", "NS"},
};
// The signal enters and leaves as kKindMono, but the delay length is a kKindInt described as a
// sample count, so the time it stands for depends on the sample rate: 441 samples last 10 ms at
// 44100 Hz.
constexpr ConnectorRow kOut77[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 78 (no name)
constexpr ConnectorRow kIn78[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// In a 6 by 4 box the output goes at x -1 + 6 - 1 = 4 and at y 2, halfway between the inputs at 1
// and 3. Type 78 has no element array: its kRows entry uses BodyForm::Operator with a symbol and
// two colours instead.
constexpr ConnectorRow kOut78[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 79 "LowPass"
constexpr ConnectorRow kIn79[] = {
    {kKindMono, 0, 3, "", "In"},
    {kKindMono, 0, 5, "", "Cutoff"},
    {kKindMono, 0, 7, "", "Res"},
};
// Unlike the 6 by 4 shapes, a StandardBox does not centre its output. It stays at y 3, level with
// the first input, while the third input at y 7 stretches the box to height 9.
constexpr ConnectorRow kOut79[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 80 "Colour"
constexpr ConnectorRow kOut80[] = {
    {kKindColour, 7, 1, "", nullptr},
};

// 81 "Colour"
constexpr ConnectorRow kIn81[] = {
    {kKindColour, 0, 1, "", nullptr},
};

// 82 "Area"
constexpr ConnectorRow kOut82[] = {
    {kKindArea, 7, 1, "", nullptr},
};

// 83 "Area"
constexpr ConnectorRow kIn83[] = {
    {kKindArea, 0, 1, "", nullptr},
};

// 84 "Translate"
constexpr ConnectorRow kIn84[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "X Offset", "x"},
    {kKindFloat, 0, 7, "Y Offset", "y"},
};
// The view enters at y 3 and leaves at y 3, so view components placed side by side line up along
// one straight connection. Types 96, 98, 106, 107, 109, 116, 131 and 132 keep to the same height.
// Put extra connectors below it, not above.
constexpr ConnectorRow kOut84[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 85 "Max"
constexpr ConnectorRow kIn85[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut85[] = {
    {kKindStream, 4, 2, "", nullptr},
};
// With the first two numbers as the corner and the third as the diameter, the circle is centred on
// (2, 2), level with the output at y 2. The text box starts at 1.4 and is 1.2 wide, so its middle
// is 1.4 + 0.6 = 2 as well. The transparent background lets the disc show around the letter.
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
// This matches the drawing of type 85 except for the case of the letter, so the capital or small M
// is all that tells the two apart on the diagram.
constexpr ElementRow kEl86[] = {
    Circle(1, 1, 2, kWhite),
    Text("m", 1, 1.4, 1.4, 1.2, 1.2, kBlue, kTransparent),
};

// 87 "FltArray"
constexpr ConnectorRow kIn87[] = {
    {kKindInt, 0, 3, "Number of Entries", "Size"},
    {kKindInt, 0, 5, "Currnet Entry Index", "Index"},
    {kKindFloat, 0, 7, "Input to Set Entry", "Value"},
};
// Index is described as the current entry and the output as the value at that index, so reading
// and setting share one index. There is no trigger among the connectors, whereas the array
// component 182 has a separate one for setting a value.
constexpr ConnectorRow kOut87[] = {
    {kKindFloat, 6, 3, "Value at Current Index", nullptr},
};

// 88 "String"
constexpr ConnectorRow kIn88[] = {
    {kKindString, 0, 1, "", nullptr},
};
// A ValueEdit box starts at y -1 instead of 0. With height 4 it covers -1 to 3, whose middle is 1,
// and that is why both connectors sit at y 1. The output x is -1 + 14 - 1 = 12.
constexpr ConnectorRow kOut88[] = {
    {kKindString, 12, 1, "", nullptr},
};

// 89 "LDown"
constexpr ConnectorRow kIn89[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// The side with more connectors decides the height. One input would need 3 + 2 = 5, but the
// outputs run down to 7, so the box is 9 high. It is 6 wide, which puts the outputs at x 4.
constexpr ConnectorRow kOut89[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Trigger on Click", nullptr},
};

// 90 "TSwitch"
constexpr ConnectorRow kIn90[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
// The output has the kind of the upper input, and the lower one is the trigger. Types 100, 104 and
// 129 repeat this layout for float, string and area, so a change to the shape belongs in all four.
constexpr ConnectorRow kOut90[] = {
    {kKindInt, 4, 2, "", nullptr},
};
// The letter marks the family and not the kind of data: T is shared by types 90, 100, 104 and 129,
// L by 93, 97 and 125, and S by 94 and 101. Two members of a family look alike apart from the
// kinds of their connectors.
constexpr ElementRow kEl90[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 91 "Int"
constexpr ConnectorRow kOut91[] = {
    {kKindInt, 7, 1, "", nullptr},
};

// 92 "Int"
constexpr ConnectorRow kIn92[] = {
    {kKindInt, 0, 1, "", nullptr},
};

// 93 "LSwitch"
constexpr ConnectorRow kIn93[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// Both inputs are kKindInt with no description and no label, so their position is the one thing in
// the table that tells them apart. Swapping the rows would change which is which without any
// visible sign.
constexpr ConnectorRow kOut93[] = {
    {kKindInt, 4, 2, "", nullptr},
};
constexpr ElementRow kEl93[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 94 "BSel"
constexpr ConnectorRow kIn94[] = {
    {kKindString, 0, 1, "FALSE value", nullptr},
    {kKindString, 0, 3, "TRUE value", nullptr},
    {kKindBoolean, 0, 5, "", nullptr},
};
// The third input needs a 6 by 6 box, yet the output stays at y 2 instead of moving to the middle
// at 3. That keeps it level with the circle, which is centred on y 2. The value for FALSE comes
// first and the choosing Boolean last.
constexpr ConnectorRow kOut94[] = {
    {kKindString, 4, 2, "", nullptr},
};
constexpr ElementRow kEl94[] = {
    Circle(1, 1, 2, kGreen),
    Text("S", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 95 "CompInt"
constexpr ConnectorRow kIn95[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The output kind differs from the inputs here: two integers go in and a Boolean comes out. It can
// therefore feed the Boolean input of types 94 and 101, which choose between two values.
constexpr ConnectorRow kOut95[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};
// The two characters use the same size 1 and the same 1.2 wide box as the single letters of the
// other circles, so there is little room for a longer symbol.
constexpr ElementRow kEl95[] = {
    Circle(1, 1, 2, kGreen),
    Text("==", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 96 "Text"
constexpr ConnectorRow kIn96[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Area to draw text into", "Area", 5},
    {kKindColour, 0, 7, "Text colour", "Colour", 5},
    {kKindString, 0, 9, "The text to be drawn", "Text", 5},
    {kKindFont, 0, 11, "Font to use for the text", "Font", 5},
    {kKindStringFormat, 0, 13, "Text formatting options", "SF", 5},
};
// The lowest input at y 13 gives height 15. The view input leaves out the last number of its row
// and so takes the default of ConnectorRow, while the five labelled inputs each set it to 5.
// Adding a labelled input here means setting that number as well.
constexpr ConnectorRow kOut96[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 97 "LSwitch"
constexpr ConnectorRow kIn97[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// This is the float form of type 93, with the same positions and drawing. Type 125 is the string
// form.
constexpr ConnectorRow kOut97[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
constexpr ElementRow kEl97[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 98 "RRect"
constexpr ConnectorRow kIn98[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
    {kKindFloat, 0, 9, "Radius of circle that would give corner arc", "Corner", 5},
};
constexpr ConnectorRow kOut98[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 99 "Pow"
constexpr ConnectorRow kIn99[] = {
    {kKindFloat, 0, 1, "Exponent", nullptr},
    {kKindFloat, 0, 3, "Base Value", nullptr},
};
// The order of the inputs is easy to get backwards: the exponent is the upper one and the base the
// lower. By their descriptions, 2 on top and 3 below ask for 3 to the power of 2, which is 9, and
// not for 2 to the power of 3, which is 8.
constexpr ConnectorRow kOut99[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
// The third and fourth numbers of a Line are offsets from its start, not an end point. The first
// stroke runs from (1.6, 2.4) to (2, 1.6) and the second from (2.4, 2.4) to the same point, so
// they join as a caret. Moving one start without the other breaks the tip.
constexpr ElementRow kEl99[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2.4, 0.4, -0.8, kWhite, 0.2),
    Line(2.4, 2.4, -0.4, -0.8, kWhite, 0.2),
};

// 100 "TSwitch"
constexpr ConnectorRow kIn100[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut100[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
constexpr ElementRow kEl100[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 101 "BSel"
constexpr ConnectorRow kIn101[] = {
    {kKindFloat, 0, 1, "FALSE value", nullptr},
    {kKindFloat, 0, 3, "TRUE value", nullptr},
    {kKindBoolean, 0, 5, "", nullptr},
};
// Apart from the kind of the two values and the output, this repeats type 94, including the FALSE
// value above the TRUE value. Keep that order the same in both, since users read them as one
// component.
constexpr ConnectorRow kOut101[] = {
    {kKindFloat, 4, 2, "", nullptr},
};
constexpr ElementRow kEl101[] = {
    Circle(1, 1, 2, kGreen),
    Text("S", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 102 "DragAbs"
constexpr ConnectorRow kIn102[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// The same mouse kind goes in as for type 89, but here just the two coordinates come out and no
// trigger. The box is 7 wide, so the outputs are at x -1 + 7 - 1 = 5.
constexpr ConnectorRow kOut102[] = {
    {kKindFloat, 5, 3, "Mouse X", nullptr},
    {kKindFloat, 5, 5, "Mouse Y", nullptr},
};

// 103 "FileDlg"
constexpr ConnectorRow kIn103[] = {
    {kKindTrigger, 0, 3, "Open Dialog Trigger", "open", 3},
    {kKindString, 0, 5, "File Filters", "filt", 3},
    {kKindInt, 0, 7, "Type: 0=Save, 1=Open", "type", 3},
    {kKindString, 0, 9, "Dialog Title", "title", 3},
    {kKindString, 0, 11, "Start Folder", "fldr", 3},
    {kKindString, 0, 13, "Default file name (inc extension)", "nme", 3},
    {kKindString, 0, 15, "Default file extension", "ext", 3},
};
// The path comes first, then one trigger per outcome, so what follows the dialog can react to OK
// without also running on Cancel. Seven inputs reach down to y 15 and set the height to 17. The
// mode is a plain integer, 0 for save and 1 for open.
constexpr ConnectorRow kOut103[] = {
    {kKindString, 5, 3, "Chosen File Path", nullptr},
    {kKindTrigger, 5, 5, "OK", nullptr},
    {kKindTrigger, 5, 7, "Cancel", nullptr},
};

// 104 "TSwitch"
constexpr ConnectorRow kIn104[] = {
    {kKindString, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut104[] = {
    {kKindString, 4, 2, "", nullptr},
};
constexpr ElementRow kEl104[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 105 "Bitmap"
constexpr ConnectorRow kIn105[] = {
    {kKindString, 0, 3, "Bitmap File Path", "Path", 3},
    {kKindTrigger, 0, 5, "Load Bitmap", "Load", 3},
};
// Width and height are integers in pixels, while areas and mouse positions elsewhere in the table
// break down into floats. The outputs reach y 7, lower than the inputs at 5, so they set the
// height of 9.
constexpr ConnectorRow kOut105[] = {
    {kKindBitmap, 5, 3, "", nullptr},
    {kKindInt, 5, 5, "Width (pxl)", nullptr},
    {kKindInt, 5, 7, "Height (pxl)", nullptr},
};

// 106 "BmpDraw"
constexpr ConnectorRow kIn106[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Destination Area", "Area"},
    {kKindBitmap, 0, 7, "Source Bitmap", "Bitmap"},
    {kKindInt, 0, 9, "Alpha Transparency (0-255)", "Alpha"},
};
// This view output is at x 5, not 6 as in the other view rows, because the box is 7 wide instead
// of 8. The position depends on the box and not on the kind of connector.
constexpr ConnectorRow kOut106[] = {
    {kKindView, 5, 3, "", nullptr},
};

// 107 "Rotate"
constexpr ConnectorRow kIn107[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Origin X", "ox"},
    {kKindFloat, 0, 7, "Origin Y", "oy"},
    {kKindFloat, 0, 9, "Rotation angle clockwise in degrees", "angle"},
};
constexpr ConnectorRow kOut107[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 108 "DragY"
constexpr ConnectorRow kIn108[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
    {kKindFloat, 0, 5, "Minimum Value", "min"},
    {kKindFloat, 0, 7, "Maximum Value", "max"},
    {kKindFloat, 0, 9, "Change Per Grid Square", "scale"},
    {kKindFloat, 0, 11, "Set Current Value", "set"},
    {kKindInt, 0, 13, "Cursor (0=show,1=hide and hold, 2=hide only)", "curs"},
};
// The value comes first, then the triggers in the order of a drag: before a change, after a
// change, and after the drag ends. The scale input counts per grid square, so at a scale of 0.1 a
// drag over 3 squares asks for a change of 0.3, with the minimum and maximum inputs giving the
// limits.
constexpr ConnectorRow kOut108[] = {
    {kKindFloat, 5, 3, "Current Value", nullptr},
    {kKindTrigger, 5, 5, "Before Change", nullptr},
    {kKindTrigger, 5, 7, "After Change", nullptr},
    {kKindTrigger, 5, 9, "After Drag", nullptr},
    {kKindBoolean, 5, 11, "Dragging", nullptr},
};

// 109 "Arc"
constexpr ConnectorRow kIn109[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "Area", 5},
    {kKindPen, 0, 7, "", "Pen", 5},
    {kKindFloat, 0, 9, "Start Angle", "StartA", 5},
    {kKindFloat, 0, 11, "Sweep Angle", "SweepA", 5},
};
constexpr ConnectorRow kOut109[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 110 "DragX"
constexpr ConnectorRow kIn110[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
    {kKindFloat, 0, 5, "Minimum Value", "min"},
    {kKindFloat, 0, 7, "Maximum Value", "max"},
    {kKindFloat, 0, 9, "Change Per Grid Square", "scale"},
    {kKindFloat, 0, 11, "Set Current Value", "set"},
    {kKindInt, 0, 13, "Cursor (0=show,1=hide and hold, 2=hide only)", "curs"},
};
// These connectors match those of type 108 row for row, inputs included. The axis is therefore not
// visible here except in the name, and an edit to one should be made to the other.
constexpr ConnectorRow kOut110[] = {
    {kKindFloat, 5, 3, "Current Value", nullptr},
    {kKindTrigger, 5, 5, "Before Change", nullptr},
    {kKindTrigger, 5, 7, "After Change", nullptr},
    {kKindTrigger, 5, 9, "After Drag", nullptr},
    {kKindBoolean, 5, 11, "Dragging", nullptr},
};

// 111 "DrgXY"
constexpr ConnectorRow kIn111[] = {
    {kKindMouse, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Minimum X Value", "minX"},
    {kKindFloat, 0, 7, "Maximum X Value", "maxX"},
    {kKindFloat, 0, 9, "X Change Per Grid Square", "scaleX"},
    {kKindFloat, 0, 11, "Set Current X Value", "setX"},
    {kKindFloat, 0, 13, "Minimum Y Value", "minY"},
    {kKindFloat, 0, 15, "Maximum Y Value", "maxY"},
    {kKindFloat, 0, 17, "Y Change Per Grid Square", "scaleY"},
    {kKindFloat, 0, 19, "Set Current Y Value", "setY"},
    {kKindInt, 0, 21, "Cursor (0=show,1=hide and hold, 2=hide only)", "curs"},
};
// Two current values push the triggers down by one row compared with type 108, so they start at y
// 7 and not 5. The first is described as a changed value, where types 108 and 110 have the one
// before a change, so wiring cannot be carried over by position. Ten inputs reach y 21, giving a
// height of 23.
constexpr ConnectorRow kOut111[] = {
    {kKindFloat, 5, 3, "Current X Value", nullptr},
    {kKindFloat, 5, 5, "Current Y Value", nullptr},
    {kKindTrigger, 5, 7, "Value Changed", nullptr},
    {kKindTrigger, 5, 9, "After Change", nullptr},
    {kKindTrigger, 5, 11, "After Drag", nullptr},
    {kKindBoolean, 5, 13, "Dragging", nullptr},
};

// 112 "Trigger"
constexpr ConnectorRow kOut112[] = {
    {kKindTrigger, 7, 1, "", nullptr},
};

// 113 "Trigger"
constexpr ConnectorRow kIn113[] = {
    {kKindTrigger, 0, 1, "", nullptr},
};

// 114 "Bitmap"
constexpr ConnectorRow kOut114[] = {
    {kKindBitmap, 7, 1, "", nullptr},
};

// 115 "Bitmap"
constexpr ConnectorRow kIn115[] = {
    {kKindBitmap, 0, 1, "", nullptr},
};

// 116 "Loop"
constexpr ConnectorRow kIn116[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Start Value", "Start", 5},
    {kKindFloat, 0, 7, "Step Value", "Step", 5},
    {kKindFloat, 0, 9, "End Value", "End", 5},
};
// The running value sits below the view, so the view keeps its height of 3 on both sides. It is
// the value that moves from start towards end by step: with start 0 and step 0.5, the first ones
// are 0, 0.5 and 1.
constexpr ConnectorRow kOut116[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindFloat, 6, 5, "Current value", nullptr},
};

// 117 "StringVar"
constexpr ConnectorRow kIn117[] = {
    {kKindString, 0, 1, "", nullptr},
};
// Types 117 to 119 reuse the ValueEdit measurements of type 88 and differ from each other in name
// and connector kind alone. Whatever moves a connector in one of them should move it in the other
// three too.
constexpr ConnectorRow kOut117[] = {
    {kKindString, 12, 1, "", nullptr},
};

// 118 "FloatVar"
constexpr ConnectorRow kIn118[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut118[] = {
    {kKindFloat, 12, 1, "", nullptr},
};

// 119 "IntVar"
constexpr ConnectorRow kIn119[] = {
    {kKindInt, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut119[] = {
    {kKindInt, 12, 1, "", nullptr},
};

// 120 "Ref"
constexpr ConnectorRow kIn120[] = {
    {kKindPointer, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// The pointer input lies at y 1, above the y 3 where the other StandardBox rows begin. This leaves
// y 3 for the template input, level with the output of the same kind. The height still follows the
// lowest connector, 3 + 2 = 5.
constexpr ConnectorRow kOut120[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};

// 121 "Pointer"
constexpr ConnectorRow kOut121[] = {
    {kKindPointer, 6, 3, "", nullptr},
};

// 122 "Pointer"
constexpr ConnectorRow kOut122[] = {
    {kKindPointer, 7, 1, "", nullptr},
};

// 123 "Pointer"
constexpr ConnectorRow kIn123[] = {
    {kKindPointer, 0, 1, "", nullptr},
};

// 124 "Child"
constexpr ConnectorRow kIn124[] = {
    {kKindPointer, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", nullptr},
};
// Pointer in and pointer out share y 3, so one of these can feed the next in a straight line, each
// with its own string. The string input has no description or label, so its kind is the only hint
// the row gives.
constexpr ConnectorRow kOut124[] = {
    {kKindPointer, 6, 3, "", nullptr},
};

// 125 "LSwitch"
constexpr ConnectorRow kIn125[] = {
    {kKindString, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut125[] = {
    {kKindString, 4, 2, "", nullptr},
};
constexpr ElementRow kEl125[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 126 "Sync"
constexpr ConnectorRow kIn126[] = {
    {kKindString, 0, 3, "", nullptr},
};

// 127 "Add"
constexpr ConnectorRow kIn127[] = {
    {kKindTemplate, 0, 1, "", nullptr},
    {kKindTemplate, 0, 3, "", nullptr},
};
// Both inputs and the output use kKindTemplate, where type 128 has the same name and layout but is
// fixed to kKindString. Names are therefore not unique, and the number has to be used to tell the
// two apart.
constexpr ConnectorRow kOut127[] = {
    {kKindTemplate, 4, 2, "", nullptr},
};
// The horizontal stroke runs from x 1.6 to 2.4 at y 2 and the vertical one from y 1.6 to 2.4 at x
// 2. They cross at (2, 2), the centre of the circle, and form a plus.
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
constexpr ConnectorRow kOut128[] = {
    {kKindString, 4, 2, "", nullptr},
};
// The same three elements as for type 127, so the string form looks exactly like the template form
// and the connector kinds carry the difference.
constexpr ElementRow kEl128[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
    Line(2, 1.6, 0, 0.8, kWhite, 0.2),
};

// 129 "TSwitch"
constexpr ConnectorRow kIn129[] = {
    {kKindArea, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut129[] = {
    {kKindArea, 4, 2, "", nullptr},
};
constexpr ElementRow kEl129[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 130 "A2F"
constexpr ConnectorRow kIn130[] = {
    {kKindArea, 0, 3, "", nullptr},
};
// One area is split into four floats, always in the order x, y, width, height. Four outputs at
// steps of 2 end at y 9, which makes the box 11 high although there is a single input.
constexpr ConnectorRow kOut130[] = {
    {kKindFloat, 4, 3, "X", nullptr},
    {kKindFloat, 4, 5, "Y", nullptr},
    {kKindFloat, 4, 7, "Width", nullptr},
    {kKindFloat, 4, 9, "Height", nullptr},
};

// 131 "RedrawA"
constexpr ConnectorRow kIn131[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Area to redraw", "Area", 5},
    {kKindTrigger, 0, 7, "Do the redraw", "DoIt", 5},
    {kKindBoolean, 0, 9, "Draws on demand instead of limiting to 100Hz when automating (opt)", "HiRes", 5},
};
// Compared with type 132, the extra area input at y 5 moves the trigger and the Boolean down by 2
// and makes the box 11 high instead of 9. The view is not affected and stays at y 3.
constexpr ConnectorRow kOut131[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 132 "Redraw"
constexpr ConnectorRow kIn132[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "Do the redraw", "DoIt", 5},
    {kKindBoolean, 0, 7, "Draws on demand instead of limiting to 100Hz when automating (opt)", "HiRes", 5},
};
// The description of the Boolean gives a limit of 100 Hz while automating, which is one redraw
// every 10 ms at most. Setting it asks for a redraw on each demand instead, so it can cost a lot
// more drawing.
constexpr ConnectorRow kOut132[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 133 (no name)
constexpr ConnectorRow kIn133[] = {
    {kKindArea, 0, 1, "", nullptr},
    {kKindArea, 0, 3, "", nullptr},
};
// Type 133 is drawn like type 78, from the symbol and two colours in its kRows entry, so there is
// no element array to edit. These two are the only rows of this table that set those three fields.
constexpr ConnectorRow kOut133[] = {
    {kKindArea, 4, 2, "", nullptr},
};

// 134 "Create"
constexpr ConnectorRow kIn134[] = {
    {kKindString, 0, 3, "Channel Names", nullptr},
};
// The channel names go in as a single string and one bus comes out. Type 200 takes a bus together
// with a string of the same description, so the names on both sides belong together.
constexpr ConnectorRow kOut134[] = {
    {kKindBus, 6, 3, "", nullptr},
};

// 135 "Bus"
constexpr ConnectorRow kOut135[] = {
    {kKindBus, 7, 1, "", nullptr},
};

// 136 "Bus"
constexpr ConnectorRow kIn136[] = {
    {kKindBus, 0, 1, "", nullptr},
};

// 137 "Select"
constexpr ConnectorRow kIn137[] = {
    {kKindInt, 0, 3, "Index", nullptr},
    {kKindTemplate, 0, 5, "", nullptr},
};
// Although its body is Custom, this row keeps the StandardBox spacing: connectors start at y 3,
// the lowest at 5 gives height 7, and width 8 puts the output at x 6.
constexpr ConnectorRow kOut137[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};
// The title bar covers x 0 to 6 in a box that runs from -1 to 7, leaving one unit free on each
// side. It ends at y 1.5, above the first connectors at 3. The text box runs from 0.5 to 5.5 and
// so is centred on the bar.
constexpr ElementRow kEl137[] = {
    RoundRect(0, 0, 6, 1.5, kWhite),
    Text("Select", 0.8, 0.5, 0, 5, 1.5, kBlack, kWhite),
};

// 138 "In"
constexpr ConnectorRow kOut138[] = {
    {kKindTemplate, 7, 1, "", nullptr},
};

// 139 "Out"
constexpr ConnectorRow kIn139[] = {
    {kKindTemplate, 0, 1, "", nullptr},
};

// One row per type, 71 to 140, in rising order and without gaps. Each row must name the arrays of
// its own number; the compiler will not notice a neighbour's array of the same type. An empty pair
// of braces means no connectors or no elements. Custom rows are the ones with an element array,
// while the others leave it empty. Module inputs start at x 0, so their connector is at 0 + 8 - 1
// = 7; module outputs start at -1 and have theirs at 0. Names repeat, so only the number
// identifies a row.
constexpr EntryRow kRows[] = {
    {71, "SliderH", {"Slider"}, {-1, 0, 28, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut71, kEl71},
    {72, "SawNI", {"low", "OSC"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn72, kOut72, {}},
    {73, "MIDI", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut73, {}},
    {74, "MIDI", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn74, {}, {}},
    {75, "Mono", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut75, {}},
    {76, "Mono", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn76, {}, {}},
    {77, "Delay", {"rel", "low", "Effect"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn77, kOut77, {}},
    {78, "", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Mult", kWhite, kBlue,
     kIn78, kOut78, {}},
    {79, "LowPass", {"sup", "Filter"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn79, kOut79, {}},
    {80, "Colour", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut80, {}},
    {81, "Colour", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn81, {}, {}},
    {82, "Area", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut82, {}},
    {83, "Area", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn83, {}, {}},
    {84, "Translate", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn84, kOut84, {}},
    {85, "Max", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn85, kOut85, kEl85},
    {86, "Min", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn86, kOut86, kEl86},
    {87, "FltArray", {"sup", "Element"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn87, kOut87, {}},
    {88, "String", {"rel", "low", "Element"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn88, kOut88, {}},
    {89, "LDown", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn89, kOut89, {}},
    {90, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn90, kOut90, kEl90},
    {91, "Int", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut91, {}},
    {92, "Int", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn92, {}, {}},
    {93, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn93, kOut93, kEl93},
    {94, "BSel", {"rel", "Flow"}, {-1, 0, 6, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn94, kOut94, kEl94},
    {95, "CompInt", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn95, kOut95, kEl95},
    {96, "Text", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn96, kOut96, {}},
    {97, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn97, kOut97, kEl97},
    {98, "RRect", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn98, kOut98, {}},
    {99, "Pow", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn99, kOut99, kEl99},
    {100, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn100, kOut100, kEl100},
    {101, "BSel", {"rel", "Flow"}, {-1, 0, 6, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn101, kOut101, kEl101},
    {102, "DragAbs", {"alpha", "GUI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn102, kOut102, {}},
    {103, "FileDlg", {"rel", "low", "System"}, {-1, 0, 7, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn103, kOut103, {}},
    {104, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn104, kOut104, kEl104},
    {105, "Bitmap", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn105, kOut105, {}},
    {106, "BmpDraw", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn106, kOut106, {}},
    {107, "Rotate", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn107, kOut107, {}},
    {108, "DragY", {"rel", "GUI"}, {-1, 0, 7, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn108, kOut108, {}},
    {109, "Arc", {"rel", "GUI"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn109, kOut109, {}},
    {110, "DragX", {"rel", "GUI"}, {-1, 0, 7, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn110, kOut110, {}},
    {111, "DrgXY", {"rel", "GUI"}, {-1, 0, 7, 23}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn111, kOut111, {}},
    {112, "Trigger", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut112, {}},
    {113, "Trigger", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn113, {}, {}},
    {114, "Bitmap", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut114, {}},
    {115, "Bitmap", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn115, {}, {}},
    {116, "Loop", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn116, kOut116, {}},
    {117, "StringVar", {"Edit"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn117, kOut117, {}},
    {118, "FloatVar", {"Edit"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn118, kOut118, {}},
    {119, "IntVar", {"Edit"}, {-1, -1, 14, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn119, kOut119, {}},
    {120, "Ref", {"Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn120, kOut120, {}},
    {121, "Pointer", {"Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut121, {}},
    {122, "Pointer", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut122, {}},
    {123, "Pointer", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn123, {}, {}},
    {124, "Child", {"Element"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn124, kOut124, {}},
    {125, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn125, kOut125, kEl125},
    {126, "Sync", {"Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn126, {}, {}},
    {127, "Add", {"sup", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn127, kOut127, kEl127},
    {128, "Add", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn128, kOut128, kEl128},
    {129, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn129, kOut129, kEl129},
    {130, "A2F", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn130, kOut130, {}},
    {131, "RedrawA", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn131, kOut131, {}},
    {132, "Redraw", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn132, kOut132, {}},
    {133, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "U", kGreen, kWhite,
     kIn133, kOut133, {}},
    {134, "Create", {"rel", "Element"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn134, kOut134, {}},
    {135, "Bus", {"sup", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut135, {}},
    {136, "Bus", {"sup", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn136, {}, {}},
    {137, "Select", {"rel", "Flow"}, {-1, 0, 8, 7}, BodyForm::Custom, nullptr, 0, 0,
     kIn137, kOut137, kEl137},
    {138, "In", {"rel", "high", "Element"}, {0, 0, 8, 2}, BodyForm::ModuleInput, nullptr, 0, 0,
     {}, kOut138, {}},
    {139, "Out", {"rel", "high", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn139, {}, {}},
    {140, "VST Plugin", {"VST"}, {-1, 0, 12, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
};

}  // namespace

// The span points straight at the constant table and copies nothing. The table lives as long as
// the program, so the result may be kept and never needs freeing. It holds 70 rows, and as the
// numbers have no gaps, type n is at index n - 71; type 96, for example, is at 25.
std::span<const EntryRow> CatalogueRows071To140() { return kRows; }

}  // namespace kn
