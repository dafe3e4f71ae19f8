// Catalogue rows of the "GUI" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 53 "FRRect"
constexpr ConnectorRow kIn53[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindColour, 0, 7, "Fill colour", "Colour", 5},
    {kKindFloat, 0, 9, "Radius of circle that would give corner arc", "Corner", 5},
};
// Each row reads kind, x, y, description, label and, in some rows, one more value; rows that stop
// earlier get the default for it. Inputs sit at x 0 and the output at the far side, here x 6, with
// two units of y between neighbours. Description and label are both text, so swapping them still
// compiles. An absent description is written as "" and an absent label as nullptr.
constexpr ConnectorRow kOut53[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 55 "Drag"
constexpr ConnectorRow kIn55[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
    {kKindInt, 0, 5, "Cursor (0=show,1=hide and hold, 2=hide only)", "curs"},
};
// The outputs reach y 9 while the inputs stop at 5, so here the output side sets the height of the
// entry: 9 + 2 = 11 in kRows.
constexpr ConnectorRow kOut55[] = {
    {kKindFloat, 5, 3, "Mouse X", nullptr},
    {kKindFloat, 5, 5, "Mouse Y", nullptr},
    {kKindBoolean, 5, 7, "Dragging", nullptr},
    {kKindTrigger, 5, 9, "Step", nullptr},
};

// 62 "Line"
constexpr ConnectorRow kIn62[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Area defining the line", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
};
// A View comes in at y 3 and leaves at y 3 on the other side, so entries of this shape can be
// strung one after another along a single View.
constexpr ConnectorRow kOut62[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 65 "MArea"
constexpr ConnectorRow kIn65[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "Area", 5},
};
// The View and Area become an output of the Mouse kind. That is the kind entries such as 55
// "Drag", 89 "LDown" and 108 "DragY" take as their first input, so this entry can act as their
// source.
constexpr ConnectorRow kOut65[] = {
    {kKindMouse, 6, 3, "Mouse Messages", nullptr},
};

// 70 "GTest"
constexpr ConnectorRow kIn70[] = {
    {kKindView, 0, 3, "", "in0"},
    {kKindFloat, 0, 5, "", "in1", 5},
};
// The Float at y 5 has a partner on both sides, as the View does. The View input is labelled
// "in0", whereas the other View inputs of this category have nullptr as their label.
constexpr ConnectorRow kOut70[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindFloat, 6, 5, "", nullptr},
};

// 84 "Translate"
constexpr ConnectorRow kIn84[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "X Offset", "x"},
    {kKindFloat, 0, 7, "Y Offset", "y"},
};
// The two offsets have no numeric output of their own; whatever effect they have leaves through
// the View alone.
constexpr ConnectorRow kOut84[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 89 "LDown"
constexpr ConnectorRow kIn89[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// Outputs at x 4 make this a narrow entry, 4 + 2 = 6 wide. The same three positions, coordinates
// first and the trigger last, return in 209, 213, 333, 334 and 335, so a change of layout here has
// to be repeated there if the six are to stay alike.
constexpr ConnectorRow kOut89[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Trigger on Click", nullptr},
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
// Six inputs run down to y 13, which gives the height of 15. The last two take the kinds that 215
// "Font" and 216 "SF" put out, so those entries supply them.
constexpr ConnectorRow kOut96[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 98 "RRect"
constexpr ConnectorRow kIn98[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
    {kKindFloat, 0, 9, "Radius of circle that would give corner arc", "Corner", 5},
};
// Differs from 53 "FRRect" in one place: y 7 takes a Pen for the outline where 53 takes a fill
// colour. The corner radius stays at y 9 in both.
constexpr ConnectorRow kOut98[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 102 "DragAbs"
constexpr ConnectorRow kIn102[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// Carries only the coordinates, without the cursor input or the Dragging and Step outputs that 55
// "Drag" has. The last y is therefore 5 and the height 7.
constexpr ConnectorRow kOut102[] = {
    {kKindFloat, 5, 3, "Mouse X", nullptr},
    {kKindFloat, 5, 5, "Mouse Y", nullptr},
};

// 107 "Rotate"
constexpr ConnectorRow kIn107[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Origin X", "ox"},
    {kKindFloat, 0, 7, "Origin Y", "oy"},
    {kKindFloat, 0, 9, "Rotation angle clockwise in degrees", "angle"},
};
// The origin comes before the angle, and the angle is in clockwise degrees: 90 means a quarter
// turn to the right, not to the left as in the usual mathematical convention.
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
// Three triggers mark separate moments, before a change, after it and after the whole drag, so a
// listener has to pick the right y. "Change Per Grid Square" is a rate: with a scale of 0.5, a
// drag over 4 squares stands for a change of 2. Here the inputs are the longer side and end at y
// 13, hence the height of 15.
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
// The second angle is a sweep, not an end angle: a start of 30 with a sweep of 90 ends at 120.
// Passing the end angle instead would draw too long an arc for any start above 0.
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
// Both lists match those of 108 "DragY" word for word, so only the type number and the name in
// kRows tell the two apart. Edit the pair together to keep them interchangeable.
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
// The inputs form two groups of four in the same order: X at y 5 to 11 and Y at y 13 to 19, so
// each Y input lies 8 below its X partner. The cursor input comes last at y 21 and makes the entry
// 23 high. The outputs are not a doubled DragX: the first trigger reads "Value Changed" and there
// is none for the moment before a change.
constexpr ConnectorRow kOut111[] = {
    {kKindFloat, 5, 3, "Current X Value", nullptr},
    {kKindFloat, 5, 5, "Current Y Value", nullptr},
    {kKindTrigger, 5, 7, "Value Changed", nullptr},
    {kKindTrigger, 5, 9, "After Change", nullptr},
    {kKindTrigger, 5, 11, "After Drag", nullptr},
    {kKindBoolean, 5, 13, "Dragging", nullptr},
};

// 116 "Loop"
constexpr ConnectorRow kIn116[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Start Value", "Start", 5},
    {kKindFloat, 0, 7, "Step Value", "Step", 5},
    {kKindFloat, 0, 9, "End Value", "End", 5},
};
// The loop value leaves beside the View as a Float. 272 in the Maths category is also named "Loop"
// but is started by a trigger and puts out an Int, so tell them apart by type number.
constexpr ConnectorRow kOut116[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindFloat, 6, 5, "Current value", nullptr},
};

// 131 "RedrawA"
constexpr ConnectorRow kIn131[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Area to redraw", "Area", 5},
    {kKindTrigger, 0, 7, "Do the redraw", "DoIt", 5},
    {kKindBoolean, 0, 9, "Draws on demand instead of limiting to 100Hz when automating (opt)", "HiRes", 5},
};
// The limit of 100Hz means at most one redraw every 10 ms while automating; HiRes lifts it. Apart
// from the Area at y 5, the inputs are those of 132 "Redraw", each moved down by 2.
constexpr ConnectorRow kOut131[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 132 "Redraw"
constexpr ConnectorRow kIn132[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "Do the redraw", "DoIt", 5},
    {kKindBoolean, 0, 7, "Draws on demand instead of limiting to 100Hz when automating (opt)", "HiRes", 5},
};
// Takes no Area, so the trigger moves up to y 5 and the entry is 9 high where 131 is 11.
constexpr ConnectorRow kOut132[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 146 "GUI"
constexpr ConnectorRow kIn146[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Set Position and Area", nullptr},
};
// This View output is at x 5, while the other View outputs of the category are at x 6, and the box
// is 7 wide to match. The position is put out as two Floats, though it is set through the one Area
// input.
constexpr ConnectorRow kOut146[] = {
    {kKindView, 5, 3, "", nullptr},
    {kKindFloat, 5, 5, "x-position", nullptr},
    {kKindFloat, 5, 7, "y-position", nullptr},
};

// 163 "GraphLines"
constexpr ConnectorRow kIn163[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindFloatArray, 0, 5, "", "Graph", 5},
    {kKindArea, 0, 7, "", "Area", 5},
    {kKindPen, 0, 9, "", "Pen", 5},
};
// The data comes before the Area here, as in 230 and 618, but 241 "PALines" has the Area first.
// Check the order before copying rows from one graph entry to another.
constexpr ConnectorRow kOut163[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 187 "ToChild"
constexpr ConnectorRow kIn187[] = {
    {kKindView, 0, 3, "", nullptr},
};

// 188 "ToParent"
constexpr ConnectorRow kOut188[] = {
    {kKindView, 6, 3, "", nullptr},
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
// Only the typeface of the font counts, so a size set in 215 "Font" has no effect on this control.
// Editing can begin by mouse click or through the Start trigger, and the Boolean at y 7 reports it
// in either case.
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
// The first five inputs stand at the same places and have the same kinds as those of 193 "Edit".
// The choice is put out twice, as text and as an index, so a listener need not search the list for
// the position.
constexpr ConnectorRow kOut194[] = {
    {kKindView, 6, 3, "", nullptr},
    {kKindString, 6, 5, "Selected String", nullptr},
    {kKindInt, 6, 7, "Selected Index", nullptr},
};

// 209 "RDown"
constexpr ConnectorRow kIn209[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// Same connectors as 89 "LDown". Even identical lists are written out again, because each row of
// kRows names arrays that carry its own type number; changing one entry then leaves the others
// alone.
constexpr ConnectorRow kOut209[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Trigger on Click", nullptr},
};

// 213 "LUp"
constexpr ConnectorRow kIn213[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// Differs from 89 "LDown" in the trigger text alone: this one marks the release of the button.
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
// There is no View here: the entry only builds a Pen. It fits the Pen inputs of the outline
// entries, such as 62 "Line", 98 "RRect", 219 "Rect" and 221 "Ellipse", which have theirs at y 7.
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
// Feeds the Font inputs of 96 "Text", 193 "Edit" and 194 "Popup"; the last two use the typeface
// only. The alternative typefaces at y 9 are the lowest connector and set the height of 11.
constexpr ConnectorRow kOut215[] = {
    {kKindFont, 5, 3, "Font", nullptr},
};

// 216 "SF"
constexpr ConnectorRow kIn216[] = {
    {kKindString, 0, 3, "Style Flags (opt)", "Style", 3},
    {kKindString, 0, 5, "Horizontal Alignment", "Horz", 3},
    {kKindString, 0, 7, "Vertical Alignment", "Vert", 3},
};
// In this category only 96 "Text" has an input of this kind, at y 13, so the alignment and style
// set here reach the drawing through that entry.
constexpr ConnectorRow kOut216[] = {
    {kKindStringFormat, 5, 3, "StringFormat", nullptr},
};

// 218 "FRect"
constexpr ConnectorRow kIn218[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindColour, 0, 7, "Fill colour", "Colour", 5},
};
// 53 "FRRect" is this list with a corner radius added at y 9.
constexpr ConnectorRow kOut218[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 219 "Rect"
constexpr ConnectorRow kIn219[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
};
// A Pen takes the place of the fill colour that 218 "FRect" has at y 7. Neither entry has both
// inputs, so a rectangle with fill and outline takes two entries on the View.
constexpr ConnectorRow kOut219[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 220 "FEllipse"
constexpr ConnectorRow kIn220[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindColour, 0, 7, "Fill colour", "Colour", 5},
};
// Matches 218 "FRect" in kind, place and text. The connectors do not say which shape is drawn;
// only the type number and name do.
constexpr ConnectorRow kOut220[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 221 "Ellipse"
constexpr ConnectorRow kIn221[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area defining the ellipse", "Area", 5},
    {kKindPen, 0, 7, "Pen defining outline colour, thickness and style", "Pen", 5},
};
// Matches 219 "Rect" in the same way as 220 matches 218, so these four entries form a grid of two
// shapes by fill or outline.
constexpr ConnectorRow kOut221[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 222 "Move"
constexpr ConnectorRow kIn222[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// The layout of 89 "LDown" without the trigger: a movement shows only as new coordinates. With the
// last connector at y 5 the height is 7 instead of 9.
constexpr ConnectorRow kOut222[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
};

// 224 "Smooth"
constexpr ConnectorRow kIn224[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindBoolean, 0, 5, "Smoothing on", "on", 3},
};
constexpr ConnectorRow kOut224[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 225 "MOver"
constexpr ConnectorRow kIn225[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "Area", 5},
};
// There is no View output, so a View chain ends at this entry and the result is a plain Boolean.
// 499 has the same name and output but takes Mouse messages at y 3 instead of a View.
constexpr ConnectorRow kOut225[] = {
    {kKindBoolean, 6, 3, "Mouse is over", nullptr},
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
// The first four inputs keep the order of 163 "GraphLines": View, data, Area, Pen. The options
// follow from y 11, and the Int at y 17 picks one of three drawing modes: 0 draws the line alone,
// 1 and 2 also fill.
constexpr ConnectorRow kOut230[] = {
    {kKindView, 6, 3, "", nullptr},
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
// The list is placed by a corner point rather than an Area, so its size is not an input. The style
// input is a String because it takes either a word or a number: 10 items per column is given as
// the text "10". No View is passed on; the three outputs describe the choice and the number of
// options.
constexpr ConnectorRow kOut237[] = {
    {kKindString, 6, 3, "Selected String", nullptr},
    {kKindInt, 6, 5, "Selected Index", nullptr},
    {kKindInt, 6, 7, "Number of Options", nullptr},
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
// The Area stands at y 5 and the data at y 7, the reverse of 163 and 230. The data is also of
// another kind, points with their own x and y, so a FloatArray source made for those two does not
// fit here.
constexpr ConnectorRow kOut241[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 333 "RUp"
constexpr ConnectorRow kIn333[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// 333, 334 and 335 share these connectors and even the trigger text "Event Trigger", so which
// mouse event is meant can be read only from the name in kRows.
constexpr ConnectorRow kOut333[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Event Trigger", nullptr},
};

// 334 "LDbl"
constexpr ConnectorRow kIn334[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
constexpr ConnectorRow kOut334[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Event Trigger", nullptr},
};

// 335 "RDbl"
constexpr ConnectorRow kIn335[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
constexpr ConnectorRow kOut335[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Event Trigger", nullptr},
};

// 373 "Matrix"
constexpr ConnectorRow kIn373[] = {
    {kKindString, 0, 3, "String of comma separated matrix entries", "Matrix"},
    {kKindTrigger, 0, 5, "Parse the data and create the matrix", "Parse"},
};
// Parsing happens on the trigger, so new text alone does not promise a new matrix. The Boolean
// tells whether the text could be parsed, which the matrix output by itself does not show.
constexpr ConnectorRow kOut373[] = {
    {kKindColourMatrix, 5, 3, "", nullptr},
    {kKindBoolean, 5, 5, "success", nullptr},
};

// 374 "Set"
constexpr ConnectorRow kIn374[] = {
    {kKindColourMatrix, 0, 3, "", "Matrix"},
    {kKindInt, 0, 5, "Row of matrix element (0-4)", "Row"},
    {kKindInt, 0, 7, "Column of matrix element (0-4)", "Col"},
    {kKindFloat, 0, 9, "Value to set the element to", "Value"},
};
// Row and column both count from 0 to 4, so the matrix has 5 by 5 = 25 elements and the last one
// is 4, 4. One entry changes one element; several changes are made by passing the matrix output on
// to the next such entry.
constexpr ConnectorRow kOut374[] = {
    {kKindColourMatrix, 5, 3, "Modified matrix", nullptr},
};

// 403 "Colour"
constexpr ConnectorRow kOut403[] = {
    {kKindColour, 5, 3, "Colour", nullptr},
};

// 420 "Area"
constexpr ConnectorRow kIn420[] = {
    {kKindView, 0, 3, "", nullptr},
};
// Turns a View into an Area, which can then go to the Area input of a drawing entry, for instance
// to fill the whole view.
constexpr ConnectorRow kOut420[] = {
    {kKindArea, 5, 3, "View Area", nullptr},
};

// 421 "Size"
constexpr ConnectorRow kIn421[] = {
    {kKindView, 0, 3, "", nullptr},
};
// Takes the same View as 420 "Area" but gives two separate numbers, for use where arithmetic on
// the width or height is needed. The second output makes it 7 high where 420 is 5.
constexpr ConnectorRow kOut421[] = {
    {kKindFloat, 5, 3, "View Width", nullptr},
    {kKindFloat, 5, 5, "View Height", nullptr},
};

// 423 "Pixel"
constexpr ConnectorRow kIn423[] = {
    {kKindArea, 0, 2, "", nullptr},
};
// The connectors are at y 2 instead of the usual 3, because this is the one FunctionBar of the
// category. Its body is 4 high, so y 2 is the middle.
constexpr ConnectorRow kOut423[] = {
    {kKindArea, 5, 2, "", nullptr},
};

// 426 "Capture"
constexpr ConnectorRow kIn426[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
    {kKindTrigger, 0, 5, "Start capturing", "Start"},
    {kKindTrigger, 0, 7, "Stop capturing", "Stop"},
};
// Mouse messages go in and come out, so this entry can stand between a source such as 65 "MArea"
// and a listener such as 108 "DragY". Starting and stopping are separate triggers, not one on/off
// value.
constexpr ConnectorRow kOut426[] = {
    {kKindMouse, 6, 3, "Mouse Messages", nullptr},
};

// 428 "Clip"
constexpr ConnectorRow kIn428[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Clipping Area", "Area", 5},
    {kKindInt, 0, 7, "0=intersect,1=union,2=complement,3=exclude,4=xor", "Mode", 5},
};
// Mode selects how the Area is combined with the clipping by number: 0 keeps only the overlap, 1
// joins the two, and 4 keeps what lies in exactly one of them. The highest listed value is 4.
constexpr ConnectorRow kOut428[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 429 "LMouse"
constexpr ConnectorRow kOut429[] = {
    {kKindBoolean, 6, 3, "Down", nullptr},
};

// 430 "RMouse"
constexpr ConnectorRow kOut430[] = {
    {kKindBoolean, 6, 3, "Down", nullptr},
};

// 446 "LinGrad"
constexpr ConnectorRow kIn446[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area of shape to be filled", "area", 5},
    {kKindString, 0, 7, "Either rect or ellipse", "shape", 5},
    {kKindColour, 0, 9, "Start colour in the gradient", "col1", 5},
    {kKindColour, 0, 11, "End colour in the gradient", "col2", 5},
    {kKindFloat, 0, 13, "Rotation in deg clockwise from horiz", "angle", 5},
};
// The shape is chosen by text, "rect" or "ellipse", and is fitted into the Area. The angle turns
// clockwise from the horizontal, the same direction as in 107 "Rotate".
constexpr ConnectorRow kOut446[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 447 "SunGrad"
constexpr ConnectorRow kIn447[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "area", 5},
    {kKindString, 0, 7, "Either rect or ellipse", "shape", 5},
    {kKindColour, 0, 9, "Colour at centre", "centre", 5},
    {kKindColour, 0, 11, "Colour at boundary", "bndry", 5},
    {kKindFloat, 0, 13, "Centre x-coord (opt)", "cen x", 5},
    {kKindFloat, 0, 15, "Centre y-coord (opt)", "cen y", 5},
    {kKindFloat, 0, 17, "Horizontal focus scale (opt)", "H focus", 5},
    {kKindFloat, 0, 19, "vertical focus scale (opt)", "V focus", 5},
};
// View, Area and shape stand where 446 "LinGrad" has them, but the two colours here run from the
// centre outwards. The four inputs from y 13 to 19 are optional; they still take up room, hence
// the height of 21.
constexpr ConnectorRow kOut447[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 477 "NoDraw"
constexpr ConnectorRow kOut477[] = {
    {kKindBoolean, 6, 3, "True if redraws are suspended by the software", nullptr},
};

// 499 "MOver"
constexpr ConnectorRow kIn499[] = {
    {kKindMouse, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "Area", 5},
};
// The Mouse version of 225 "MOver": the Area and the output are the same, and only the kind at y 3
// differs. Code that looks entries up by name would find two.
constexpr ConnectorRow kOut499[] = {
    {kKindBoolean, 6, 3, "Mouse is over", nullptr},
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
// Index, value and the trigger at y 11 work together to change one element, while the input at y
// 13 swaps the whole array. The output is a FloatArray and there is no View, so drawing is left to
// entries such as 163, 230 or 618.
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
// Dots need a colour and a radius where the line graphs take a Pen, so the Pen of 163 "GraphLines"
// at y 9 becomes a Colour here.
constexpr ConnectorRow kOut618[] = {
    {kKindView, 6, 3, "", nullptr},
};

// Columns: type number, name, tags ending with the category, box, body form, symbol, two colours,
// then inputs, outputs and drawn elements. In a box {-1, 0, w, h}, h is the largest connector y
// plus 2 and w the output x plus 2: 53 has y 9 and x 6, hence 11 and 8. A connector added at the
// bottom therefore needs h raised by 2. An entry lacking one side, such as 187, 188 or 403, passes
// {} because C++ has no arrays of length zero. Insert new rows by ascending type number; names are
// not unique, "MOver" being both 225 and 499.
constexpr EntryRow kRows[] = {
    {53, "FRRect", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn53, kOut53, {}},
    {55, "Drag", {"rel", "GUI"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn55, kOut55, {}},
    {62, "Line", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn62, kOut62, {}},
    {65, "MArea", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn65, kOut65, {}},
    {70, "GTest", {"GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn70, kOut70, {}},
    {84, "Translate", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn84, kOut84, {}},
    {89, "LDown", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn89, kOut89, {}},
    {96, "Text", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn96, kOut96, {}},
    {98, "RRect", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn98, kOut98, {}},
    {102, "DragAbs", {"alpha", "GUI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn102, kOut102, {}},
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
    {116, "Loop", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn116, kOut116, {}},
    {131, "RedrawA", {"rel", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn131, kOut131, {}},
    {132, "Redraw", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn132, kOut132, {}},
    {146, "GUI", {"sup", "GUI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn146, kOut146, {}},
    {163, "GraphLines", {"sup", "GUI"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn163, kOut163, {}},
    {187, "ToChild", {"sup", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn187, {}, {}},
    {188, "ToParent", {"sup", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut188, {}},
    {193, "Edit", {"rel", "GUI"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn193, kOut193, {}},
    {194, "Popup", {"rel", "GUI"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn194, kOut194, {}},
    {209, "RDown", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn209, kOut209, {}},
    {213, "LUp", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn213, kOut213, {}},
    {214, "Pen", {"rel", "GUI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn214, kOut214, {}},
    {215, "Font", {"rel", "GUI"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn215, kOut215, {}},
    {216, "SF", {"rel", "GUI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn216, kOut216, {}},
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
    {224, "Smooth", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn224, kOut224, {}},
    {225, "MOver", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn225, kOut225, {}},
    {230, "GraphLinesCL", {"rel", "GUI"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn230, kOut230, {}},
    {237, "DropList", {"rel", "GUI"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn237, kOut237, {}},
    {241, "PALines", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn241, kOut241, {}},
    {333, "RUp", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn333, kOut333, {}},
    {334, "LDbl", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn334, kOut334, {}},
    {335, "RDbl", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn335, kOut335, {}},
    {373, "Matrix", {"rel", "GUI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn373, kOut373, {}},
    {374, "Set", {"rel", "GUI"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn374, kOut374, {}},
    {403, "Colour", {"rel", "GUI"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut403, {}},
    {420, "Area", {"rel", "GUI"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn420, kOut420, {}},
    {421, "Size", {"rel", "GUI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn421, kOut421, {}},
    {423, "Pixel", {"rel", "GUI"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn423, kOut423, {}},
    {426, "Capture", {"sup", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn426, kOut426, {}},
    {428, "Clip", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn428, kOut428, {}},
    {429, "LMouse", {"rel", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut429, {}},
    {430, "RMouse", {"rel", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut430, {}},
    {446, "LinGrad", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn446, kOut446, {}},
    {447, "SunGrad", {"rel", "GUI"}, {-1, 0, 8, 21}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn447, kOut447, {}},
    {477, "NoDraw", {"low", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut477, {}},
    {499, "MOver", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn499, kOut499, {}},
    {613, "FADraw", {"rel", "GUI"}, {-1, 0, 7, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn613, kOut613, {}},
    {618, "GraphDots", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn618, kOut618, {}},
};

}  // namespace

// Hands out a view and copies nothing. kRows and the arrays it names are constants with static
// storage, so the span stays valid for the whole run and callers cannot alter the rows through it.
// The unnamed namespace hides kRows from other files, which lets each category use that same name
// and leaves this function as the way in.
std::span<const EntryRow> CatalogueRowsGUI() { return kRows; }

}  // namespace kn
