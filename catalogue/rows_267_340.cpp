// Catalogue rows of the component types 267 to 340.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 267 "N2I"
constexpr ConnectorRow kIn267[] = {
    {kKindString, 0, 3, "", "Name"},
};
// Inputs in these tables stand at x 0 and outputs on the body's right edge. The entry for 267 has
// a box that starts at -1 and is 7 wide, so it ends at 6; a margin of one unit on both sides
// leaves a body from 0 to 5, hence the 5 here. Changing a box width in kRows means moving the
// outputs too.
constexpr ConnectorRow kOut267[] = {
    {kKindInt, 5, 3, "", nullptr},
};

// 268 "State"
constexpr ConnectorRow kIn268[] = {
    {kKindInt, 0, 3, "", "Ctrl"},
    {kKindString, 0, 5, "", "Map"},
    {kKindTrigger, 0, 7, "", "Init"},
};
// Rows are stacked two units apart, and a StandardBox is two units taller than its lowest
// connector on either side. Here that is the Init input at 7, which gives the height 9 in kRows;
// the outputs stop at 5 and do not count.
constexpr ConnectorRow kOut268[] = {
    {kKindInt, 5, 3, "Current State", nullptr},
    {kKindBoolean, 5, 5, "Map syntax correct", nullptr},
};

// 269 "Array"
constexpr ConnectorRow kIn269[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "Loads bitmap to specified index", "Load"},
    {kKindString, 0, 9, "Encoder for storing none|bmp|jpeg|gif|tiff|png", "Enc"},
    {kKindTrigger, 0, 11, "Clears the array", "Clear"},
};
// The name "Array" is shared with 280, 336 and 338, so look entries up by id and not by name. This
// one is fed by a file path, while 280 takes a bitmap directly; both deliver the same
// kKindBitmapArray.
constexpr ConnectorRow kOut269[] = {
    {kKindBitmapArray, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Load complete", nullptr},
};

// 270 "GetAt"
constexpr ConnectorRow kIn270[] = {
    {kKindBitmapArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Index of bitmap", "Index"},
    {kKindTrigger, 0, 7, "Get bitmap at specified index", "Get"},
};
// The three GetAt types (270, 273 and 337) keep one layout: array, index and trigger on the left,
// value and done trigger on the right. They differ in the kind of the array and of the value,
// which must be changed together.
constexpr ConnectorRow kOut270[] = {
    {kKindBitmap, 5, 3, "Bitmap at specified index", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 271 "Find"
constexpr ConnectorRow kIn271[] = {
    {kKindString, 0, 3, "Path to folder + filter", "Filter"},
    {kKindTrigger, 0, 5, "Starts finding", "Find"},
};
// The output side is the longer one here. Its trigger at 7 sets the box height of 9, although the
// inputs end at 5.
constexpr ConnectorRow kOut271[] = {
    {kKindStringArray, 5, 3, "Filenames with extensions", nullptr},
    {kKindInt, 5, 5, "Number of files found", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 272 "Loop"
constexpr ConnectorRow kIn272[] = {
    {kKindInt, 0, 3, "Number of iterations (max 1000 unless NoLim is true)", "N"},
    {kKindInt, 0, 5, "First value in the loop", "First"},
    {kKindTrigger, 0, 7, "Starts the loop", "Start"},
    {kKindBoolean, 0, 9, "Ignore the 1000 step limit", "NoLim"},
};
// Step and Finished are separate triggers, so a circuit can tell a single pass from the end of the
// loop. The limit of 1000 exists here only as description text; changing the wording does not
// change how the component runs.
constexpr ConnectorRow kOut272[] = {
    {kKindInt, 5, 3, "Current loop value", nullptr},
    {kKindTrigger, 5, 5, "Step", nullptr},
    {kKindTrigger, 5, 7, "Finished", nullptr},
};

// 273 "GetAt"
constexpr ConnectorRow kIn273[] = {
    {kKindStringArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "Gets string at specified index", "Get"},
};
// The array input has the same kind as the filename output of 271, so the list of found files and
// this index lookup use matching types.
constexpr ConnectorRow kOut273[] = {
    {kKindString, 5, 3, "String at specified index", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 274 "Save"
constexpr ConnectorRow kIn274[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindString, 0, 5, "Path to file to save to", "Path"},
    {kKindTrigger, 0, 7, "Saves it", "Save"},
    {kKindString, 0, 9, "Encoder bmp|jpeg|gif|tiff|png", "Enc"},
};
// This encoder list leaves out "none", which 269, 280 and 281 do offer: their texts speak of
// storing or saving an encoder choice inside the component, while this one writes a file.
constexpr ConnectorRow kOut274[] = {
    {kKindTrigger, 5, 3, "Finished", nullptr},
};

// 275 "Resize"
constexpr ConnectorRow kIn275[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Scale factor", "Scale"},
    {kKindTrigger, 0, 7, "Do the resize", "Resize"},
};
constexpr ConnectorRow kOut275[] = {
    {kKindBitmap, 5, 3, "Resized bitmap", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 276 "Load"
constexpr ConnectorRow kIn276[] = {
    {kKindString, 0, 3, "Path to bitmap file", "Path"},
    {kKindTrigger, 0, 5, "Loads the file", "Load"},
    {kKindTrigger, 0, 7, "Deletes the internal bitmap if any", "Clear"},
};
// Both triggers act on the bitmap held inside the component, and the Clear text allows for there
// being none to delete.
constexpr ConnectorRow kOut276[] = {
    {kKindBitmap, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 277 "Sort"
constexpr ConnectorRow kIn277[] = {
    {kKindStringArray, 0, 3, "", nullptr},
};
// Blank texts follow one convention throughout: a description without content is an empty string,
// whereas a connector without a label has nullptr. Keep the two apart when adding rows, because
// code that reads them may test for one and not the other.
constexpr ConnectorRow kOut277[] = {
    {kKindStringArray, 5, 3, "", nullptr},
};

// 278 "DrawTo"
constexpr ConnectorRow kIn278[] = {
    {kKindBitmap, 0, 3, "Bitmap to draw on", nullptr},
    {kKindFloat, 0, 5, "Grid Step", "Step"},
    {kKindTrigger, 0, 7, "Performs the drawing operation", "Draw"},
};
// The outputs have the same kinds and positions as those of 282. The difference is on the input
// side: this type draws on a bitmap it is given, while 282 creates one from a width and height.
constexpr ConnectorRow kOut278[] = {
    {kKindBitmap, 5, 3, "Modified bitmap", nullptr},
    {kKindView, 5, 5, "View for drawing to bitmap", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 279 "Debug"
constexpr ConnectorRow kIn279[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", nullptr},
};
// Neither input has a description or a label, so kind and position are all that tell the string
// from the trigger.
constexpr ConnectorRow kOut279[] = {
    {kKindString, 5, 3, "", nullptr},
};

// 280 "Array"
constexpr ConnectorRow kIn280[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "Sets bitmap at specified index", "Set"},
    {kKindString, 0, 9, "Encoder for storing none|bmp|jpeg|gif|tiff|png", "Enc"},
    {kKindTrigger, 0, 11, "Clears the array", "Clear"},
};
// The counterpart of 269: the lower inputs from Index to Clear match in kind and position, but the
// first one is a bitmap in place of a path. The Clear input at 11 gives the height 13.
constexpr ConnectorRow kOut280[] = {
    {kKindBitmapArray, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 281 "S&H"
constexpr ConnectorRow kIn281[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "Store the bitmap", nullptr},
    {kKindString, 0, 7, "Encoder for saving none|bmp|jpeg|gif|tiff|png", "Enc"},
};
constexpr ConnectorRow kOut281[] = {
    {kKindBitmap, 5, 3, "Stored bitmap", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 282 "Bitmap"
constexpr ConnectorRow kIn282[] = {
    {kKindInt, 0, 3, "Width (pxl)", "W"},
    {kKindInt, 0, 5, "Height (pxl)", "H"},
    {kKindFloat, 0, 7, "Grid Step", "Step"},
    {kKindTrigger, 0, 9, "Creates the bitmap", "Create"},
};
// Create at 9 is the lowest connector and gives the height 11. Width and height are whole pixels
// and thus kKindInt, while the grid step is a float, as it is in 278.
constexpr ConnectorRow kOut282[] = {
    {kKindBitmap, 5, 3, "The created bitmap", nullptr},
    {kKindView, 5, 5, "View for drawing to the bitmap", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 283 "PitchToFreq"
constexpr ConnectorRow kIn283[] = {
    {kKindFloat, 0, 2, "Pitch", nullptr},
};
// Both connectors sit at y 2, the middle of a box 4 high. The StandardBox types never start above
// y 3, so this position belongs with the Custom body that the entry selects.
constexpr ConnectorRow kOut283[] = {
    {kKindFloat, 5, 2, "Frequency", nullptr},
};
// A Custom body takes its look from an element list such as this one. The caption runs from 0 over
// 5 units, the full span between the input at 0 and the output at 5. The text shown is "P-F", not
// the entry name, so renaming the entry leaves the caption as it is.
constexpr ElementRow kEl283[] = {
    Text("P-F", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 284 "Clock"
constexpr ConnectorRow kIn284[] = {
    {kKindPoly, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Update"},
};
// As with 271, the outputs reach lower than the inputs: Done at 7 gives the height 9.
constexpr ConnectorRow kOut284[] = {
    {kKindPoly, 5, 3, "", nullptr},
    {kKindInt, 5, 5, "N cycles", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 285 "Dlg"
constexpr ConnectorRow kIn285[] = {
    {kKindFloat, 0, 3, "", "Width"},
    {kKindFloat, 0, 5, "", "Height"},
    {kKindFloat, 0, 7, "", "Step"},
    {kKindTrigger, 0, 9, "", "Show"},
    {kKindTrigger, 0, 11, "", "Hide"},
};
// The single output does not shrink the box; the five inputs down to Hide at 11 make it 13 high.
// All descriptions are empty here, so the input labels carry the whole explanation.
constexpr ConnectorRow kOut285[] = {
    {kKindView, 5, 3, "", nullptr},
};

// 286 "Exec"
constexpr ConnectorRow kIn286[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindString, 0, 5, "", "Args"},
    {kKindTrigger, 0, 7, "", nullptr},
};
constexpr ConnectorRow kOut286[] = {
    {kKindTrigger, 5, 3, "Done", nullptr},
};

// 287 "Save"
constexpr ConnectorRow kIn287[] = {
    {kKindString, 0, 3, "The text to save to file", "Text"},
    {kKindString, 0, 5, "Full path to the target file", "Path"},
    {kKindTrigger, 0, 7, "Save the file", "Save"},
};
// Save and Load are each used twice as names: 274 and 276 work on bitmaps, this type and 288 on
// text. The string kind and the "System" tag in kRows set this pair apart.
constexpr ConnectorRow kOut287[] = {
    {kKindTrigger, 5, 3, "Trigger sent when done", nullptr},
};

// 288 "Load"
constexpr ConnectorRow kIn288[] = {
    {kKindString, 0, 3, "Full path to text file", "Path"},
    {kKindTrigger, 0, 5, "Loads the text file", "Load"},
};
constexpr ConnectorRow kOut288[] = {
    {kKindString, 5, 3, "The contents of the file", nullptr},
    {kKindTrigger, 5, 5, "Trigger sent when done", nullptr},
};

// 289 (no name)
constexpr ConnectorRow kIn289[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// This is the layout of all Operator entries: two inputs at 1 and 3 and the output halfway at 2.
// The box is 6 by 4, so the body runs from 0 to 4 and the output stands at 4, not at 5 as on the
// wider boxes.
constexpr ConnectorRow kOut289[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 290 (no name)
constexpr ConnectorRow kIn290[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The connectors of 289 to 292 are identical, and only the symbol in kRows (Mult, Div, Sub, Add)
// tells these types apart. An entry that refers to a neighbour's arrays would still compile and
// look right, so check ids and array names by eye when editing.
constexpr ConnectorRow kOut290[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 291 (no name)
constexpr ConnectorRow kIn291[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut291[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 292 (no name)
constexpr ConnectorRow kIn292[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut292[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 293 "BSel"
constexpr ConnectorRow kIn293[] = {
    {kKindInt, 0, 1, "FALSE value", nullptr},
    {kKindInt, 0, 3, "TRUE value", nullptr},
    {kKindBoolean, 0, 5, "", nullptr},
};
// The two values and the output keep the 1, 3 and 2 positions of the operators. The selecting
// boolean is added below at 5, which makes the box 6 high instead of 4.
constexpr ConnectorRow kOut293[] = {
    {kKindInt, 4, 2, "", nullptr},
};
constexpr ElementRow kEl293[] = {
    Circle(1, 1, 2, kGreen),
    Text("S", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 294 (no name)
constexpr ConnectorRow kIn294[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
// Same operator layout on streams. In kRows, the operators on stream and mono kinds use the colour
// pair kWhite and kBlue, while those on int, float and string values use kGreen and kWhite, so the
// colours reveal which family an operator belongs to.
constexpr ConnectorRow kOut294[] = {
    {kKindStream, 4, 2, "", nullptr},
};

// 295 (no name)
constexpr ConnectorRow kIn295[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut295[] = {
    {kKindStream, 4, 2, "", nullptr},
};

// 296 (no name)
constexpr ConnectorRow kIn296[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// The mono operators repeat the stream layout and colours. Their entries carry the tag "sup" where
// the stream ones have "rel", as do the other types here with a mono connector.
constexpr ConnectorRow kOut296[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 297 (no name)
constexpr ConnectorRow kIn297[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut297[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 298 (no name)
constexpr ConnectorRow kIn298[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut298[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 299 (no name)
constexpr ConnectorRow kIn299[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The symbols of 299 and 300 differ only in case, "M" and "m", and their connectors are the same.
// Treat the symbol as case-sensitive; folding it would merge two distinct types.
constexpr ConnectorRow kOut299[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 300 (no name)
constexpr ConnectorRow kIn300[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut300[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 301 (no name)
constexpr ConnectorRow kIn301[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut301[] = {
    {kKindInt, 4, 2, "", nullptr},
};

// 302 "Abs"
constexpr ConnectorRow kIn302[] = {
    {kKindInt, 0, 2, "", nullptr},
};
// FunctionBar types have one input and one output, both at y 2 in the middle of a box 4 high. With
// a width of 7 the output is at 5, as on a StandardBox of that width.
constexpr ConnectorRow kOut302[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 303 "Inv"
constexpr ConnectorRow kIn303[] = {
    {kKindInt, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut303[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 304 "Abs"
constexpr ConnectorRow kIn304[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Abs and Inv each occur twice, first for integers (302, 303) and then for floats (304, 305). The
// name and body are equal within each pair, so the connector kind is what separates them.
constexpr ConnectorRow kOut304[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 305 "Inv"
constexpr ConnectorRow kIn305[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut305[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 306 "1/x"
constexpr ConnectorRow kIn306[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// The reciprocal is offered for floats only in this range. The table says nothing about an input
// of zero; that is left to the component's own code.
constexpr ConnectorRow kOut306[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 307 (no name)
constexpr ConnectorRow kIn307[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// Note the order: for mono the lower-case "m" comes first (307) and "M" second (308), the reverse
// of the integer pair 299 and 300. Copying the integer entries across in sequence would swap the
// two.
constexpr ConnectorRow kOut307[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 308 (no name)
constexpr ConnectorRow kIn308[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut308[] = {
    {kKindMono, 4, 2, "", nullptr},
};

// 309 (no name)
constexpr ConnectorRow kIn309[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// Comparisons reuse the operator layout but change type on the way: two integers go in and one
// boolean comes out. The four integer types 309 to 312 share these kinds and differ by symbol.
constexpr ConnectorRow kOut309[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 310 (no name)
constexpr ConnectorRow kIn310[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut310[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 311 (no name)
constexpr ConnectorRow kIn311[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut311[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 312 (no name)
constexpr ConnectorRow kIn312[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut312[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 313 (no name)
constexpr ConnectorRow kIn313[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The "=" symbol is used here for floats and in 314 for strings, with the same colours and tags.
// The input kind is the sole difference between the two entries.
constexpr ConnectorRow kOut313[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 314 (no name)
constexpr ConnectorRow kIn314[] = {
    {kKindString, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut314[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 315 (no name)
constexpr ConnectorRow kIn315[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The float comparisons 315 to 317 continue with "<=", ">" and ">=", so the symbols do not line up
// with the integer run by a fixed offset of ids.
constexpr ConnectorRow kOut315[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 316 (no name)
constexpr ConnectorRow kIn316[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut316[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 317 (no name)
constexpr ConnectorRow kIn317[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut317[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 318 (no name)
constexpr ConnectorRow kIn318[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
// The result kind follows the operand kind. Comparing streams gives kKindStreamBoolean, not the
// plain kKindBoolean of the int, float and string comparisons, and a new stream comparison has to
// keep to that.
constexpr ConnectorRow kOut318[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 319 (no name)
constexpr ConnectorRow kIn319[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut319[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 320 (no name)
constexpr ConnectorRow kIn320[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut320[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 321 (no name)
constexpr ConnectorRow kIn321[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut321[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 322 (no name)
constexpr ConnectorRow kIn322[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// The mono counterpart of 318 to 321, with the symbols in the same order; each id is four higher
// than its stream twin. The result kind is kKindMonoBoolean accordingly.
constexpr ConnectorRow kOut322[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// 323 (no name)
constexpr ConnectorRow kIn323[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut323[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// 324 (no name)
constexpr ConnectorRow kIn324[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut324[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// 325 (no name)
constexpr ConnectorRow kIn325[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut325[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// 326 "Counter"
constexpr ConnectorRow kIn326[] = {
    {kKindTrigger, 0, 3, "Increment counter by 1", "Inc"},
    {kKindTrigger, 0, 5, "Reset the counter to 0", "Reset"},
};
// The box is 8 wide here, so it ends at 7 and the body at 6, which is why the output is at 6 and
// not 5. The same holds for 327 and 328.
constexpr ConnectorRow kOut326[] = {
    {kKindInt, 6, 3, "Current Value", nullptr},
};

// 327 "Timer"
constexpr ConnectorRow kIn327[] = {
    {kKindInt, 0, 3, "Time Duration in Milliseconds", "Dur"},
    {kKindTrigger, 0, 5, "Starts the timer", "Start"},
    {kKindTrigger, 0, 7, "Stops the timer", "Stop"},
};
// The duration is an integer in milliseconds, so the finest setting is 1 ms. The one output marks
// the end of the duration; no connector reports that the timer was stopped.
constexpr ConnectorRow kOut327[] = {
    {kKindTrigger, 6, 3, "Trigger when duration has elapsed", nullptr},
};

// 328 "Slide"
constexpr ConnectorRow kIn328[] = {
    {kKindFloat, 0, 3, "Float Input", "Target"},
    {kKindInt, 0, 5, "Rate of transition in ms/step", "Rate"},
    {kKindFloat, 0, 7, "Step value", "Step"},
    {kKindFloat, 0, 9, "Set current value (opt)", "Set"},
};
// Rate is the time per step, not the total time. Going by the input texts, moving from 0 to 1 with
// a step of 0.1 and a rate of 10 takes ten steps, or about 100 ms; halving the step doubles the
// time.
constexpr ConnectorRow kOut328[] = {
    {kKindFloat, 6, 3, "Smoothed float transition", nullptr},
};

// 329 "ShowCur"
constexpr ConnectorRow kIn329[] = {
    {kKindBoolean, 0, 3, "Show the mouse cursor", "Show"},
    {kKindBoolean, 0, 5, "Hold the cursor position while hidden", "Hold"},
};

// 330 "MIDI Out"
constexpr ConnectorRow kIn330[] = {
    {kKindMidi, 0, 3, "MIDI Data", nullptr},
};

// 331 "XMidi"
constexpr ConnectorRow kIn331[] = {
    {kKindMidi, 0, 1, "", nullptr},
};
// Types 329 to 332 have no outputs and so no kOut array, since C++ does not allow an array of zero
// length; their entries pass empty braces instead. The fill covers 0 to 7, the body of a box that
// starts at -1 and is 9 wide. The text background repeats the fill colour so that its rectangle
// does not stand out, and both must change together.
constexpr ElementRow kEl331[] = {
    Fill(0, 0, 7, 2, kMaroon),
    Text("XMIDI", 1, 3, 0.2, 5, 1.6, kWhite, kMaroon),
};

// 332 "XOut"
constexpr ConnectorRow kIn332[] = {
    {kKindMono, 0, 1, "", nullptr},
};
// The caption spans 1 to 6 inside a fill from 0 to 7, and 0.2 to 1.8 inside a height of 2, so an
// even border stays free around it. As in 331, fill and text background have to use the same
// colour.
constexpr ElementRow kEl332[] = {
    Fill(0, 0, 7, 2, kBlueGrey),
    Text("XOut", 1, 1, 0.2, 5, 1.6, kWhite, kBlueGrey),
};

// 333 "RUp"
constexpr ConnectorRow kIn333[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
};
// These three outputs are repeated unchanged in 334 and 335, since all three types turn mouse
// messages into a position and a trigger. The box is only 6 wide, which puts the outputs at 4.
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
// Nothing in the connectors says which mouse event is meant; the id and name alone separate 333,
// 334 and 335. A change to the position or trigger outputs should be made in all three.
constexpr ConnectorRow kOut335[] = {
    {kKindFloat, 4, 3, "Mouse X", nullptr},
    {kKindFloat, 4, 5, "Mouse Y", nullptr},
    {kKindTrigger, 4, 7, "Event Trigger", nullptr},
};

// 336 "Array"
constexpr ConnectorRow kIn336[] = {
    {kKindInt, 0, 3, "Value to set at current index", nullptr},
    {kKindInt, 0, 5, "Index of value to be changed", "Index"},
    {kKindTrigger, 0, 7, "Trigger to set the value", "Set"},
    {kKindTrigger, 0, 9, "Clears the array", "Clear"},
    {kKindIntArray, 0, 11, "Makes the array equal to the input array", "Assign"},
};
// Assign takes a whole array of the same kind that the first output delivers, so one Array can be
// filled from another. It sits at 11 and makes the box 13 high, well below the last output at 7.
constexpr ConnectorRow kOut336[] = {
    {kKindIntArray, 5, 3, "The array of integers", nullptr},
    {kKindTrigger, 5, 5, "Trigger when array changes", nullptr},
    {kKindInt, 5, 7, "Size", nullptr},
};

// 337 "GetAt"
constexpr ConnectorRow kIn337[] = {
    {kKindIntArray, 0, 3, "Array to extract from", nullptr},
    {kKindInt, 0, 5, "Index of entry to get", "Index"},
    {kKindTrigger, 0, 7, "Trigger to get the entry", "Get"},
};
// Follows the GetAt layout of 270 and 273, with integers for both the array and the value.
constexpr ConnectorRow kOut337[] = {
    {kKindInt, 5, 3, "The value at the current index", nullptr},
    {kKindTrigger, 5, 5, "Trigger sent when done", nullptr},
};

// 338 "Array"
constexpr ConnectorRow kIn338[] = {
    {kKindString, 0, 3, "String to be added to the array", nullptr},
    {kKindInt, 0, 5, "Index to add the string at", "Index"},
    {kKindTrigger, 0, 7, "Sets the string at the index", "Set"},
    {kKindTrigger, 0, 9, "Clears the array", "Clear"},
    {kKindStringArray, 0, 11, "Makes the array equal to the input array", "Assign"},
};
// This is 336 with strings in place of integers: the positions, labels and count of connectors
// match one for one, and just the value and array kinds differ. Keep the two in step when adding a
// connector.
constexpr ConnectorRow kOut338[] = {
    {kKindStringArray, 5, 3, "The array of strings", nullptr},
    {kKindTrigger, 5, 5, "Trigger when the array changes", nullptr},
    {kKindInt, 5, 7, "Number of entries in the array", nullptr},
};

// 339 "Buffer"
constexpr ConnectorRow kIn339[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Flush"},
    {kKindTrigger, 0, 7, "", "Clear"},
};
// Flush and Clear are separate triggers with no description text, so their labels are the only
// hint of the difference. There is one Done output and its text does not name the trigger it
// answers.
constexpr ConnectorRow kOut339[] = {
    {kKindMidi, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 340 "WaveFile"
constexpr ConnectorRow kIn340[] = {
    {kKindString, 0, 3, "Path to wave file", "Path", 5},
    {kKindTrigger, 0, 5, "Loads the wave file", "Load", 5},
    {kKindTrigger, 0, 7, "Deletes the wave", "Del", 5},
};
// The inputs of 340 are the only rows in these tables with a sixth value; the others leave it out
// and get the default of ConnectorRow. The box is 9 wide, hence outputs at 7, and the status
// output at 11 makes it 13 high. The status numbers 0 to 4 are spelled out only in this text, so
// it must be updated by hand if the codes ever change.
constexpr ConnectorRow kOut340[] = {
    {kKindMem, 7, 3, "", nullptr},
    {kKindInt, 7, 5, "Samples per second", nullptr},
    {kKindInt, 7, 7, "Number of channels", nullptr},
    {kKindInt, 7, 9, "Number of samples per channels", nullptr},
    {kKindInt, 7, 11, "Status: 0=empty, 1=loading, 2=loaded, 3=badfile, 4=badformat", nullptr},
};

// One entry for each id from 267 to 340, in rising order without gaps, 74 in all; id 300, for
// example, is at index 33. Operator entries have an empty name and carry a symbol, while the other
// forms have a name and nullptr there. StandardBox and Custom entries pass 0 for both colours.
// Exactly the Custom ones (283, 293, 331 and 332) supply an element list. Connector arrays are
// passed without a count, so adding a row above needs no second edit here except for the box
// height. The arrays must be defined before this table.
constexpr EntryRow kRows[] = {
    {267, "N2I", {"rel", "low", "MIDI"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn267, kOut267, {}},
    {268, "State", {"beta", "Maths"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn268, kOut268, {}},
    {269, "Array", {"rel", "low", "Bitmap"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn269, kOut269, {}},
    {270, "GetAt", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn270, kOut270, {}},
    {271, "Find", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn271, kOut271, {}},
    {272, "Loop", {"rel", "Maths"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn272, kOut272, {}},
    {273, "GetAt", {"rel", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn273, kOut273, {}},
    {274, "Save", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn274, kOut274, {}},
    {275, "Resize", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn275, kOut275, {}},
    {276, "Load", {"beta", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn276, kOut276, {}},
    {277, "Sort", {"rel", "Array"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn277, kOut277, {}},
    {278, "DrawTo", {"rel", "low", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn278, kOut278, {}},
    {279, "Debug", {"Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn279, kOut279, {}},
    {280, "Array", {"rel", "low", "Bitmap"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn280, kOut280, {}},
    {281, "S&H", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn281, kOut281, {}},
    {282, "Bitmap", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn282, kOut282, {}},
    {283, "PitchToFreq", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn283, kOut283, kEl283},
    {284, "Clock", {"Other"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn284, kOut284, {}},
    {285, "Dlg", {"Other"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn285, kOut285, {}},
    {286, "Exec", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn286, kOut286, {}},
    {287, "Save", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn287, kOut287, {}},
    {288, "Load", {"rel", "System"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn288, kOut288, {}},
    {289, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Mult", kGreen, kWhite,
     kIn289, kOut289, {}},
    {290, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Div", kGreen, kWhite,
     kIn290, kOut290, {}},
    {291, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Sub", kGreen, kWhite,
     kIn291, kOut291, {}},
    {292, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Add", kGreen, kWhite,
     kIn292, kOut292, {}},
    {293, "BSel", {"rel", "Flow"}, {-1, 0, 6, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn293, kOut293, kEl293},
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
    {309, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<", kGreen, kWhite,
     kIn309, kOut309, {}},
    {310, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kGreen, kWhite,
     kIn310, kOut310, {}},
    {311, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kGreen, kWhite,
     kIn311, kOut311, {}},
    {312, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kGreen, kWhite,
     kIn312, kOut312, {}},
    {313, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "=", kGreen, kWhite,
     kIn313, kOut313, {}},
    {314, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "=", kGreen, kWhite,
     kIn314, kOut314, {}},
    {315, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kGreen, kWhite,
     kIn315, kOut315, {}},
    {316, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kGreen, kWhite,
     kIn316, kOut316, {}},
    {317, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kGreen, kWhite,
     kIn317, kOut317, {}},
    {318, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<", kWhite, kBlue,
     kIn318, kOut318, {}},
    {319, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kWhite, kBlue,
     kIn319, kOut319, {}},
    {320, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kWhite, kBlue,
     kIn320, kOut320, {}},
    {321, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kWhite, kBlue,
     kIn321, kOut321, {}},
    {322, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<", kWhite, kBlue,
     kIn322, kOut322, {}},
    {323, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kWhite, kBlue,
     kIn323, kOut323, {}},
    {324, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kWhite, kBlue,
     kIn324, kOut324, {}},
    {325, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kWhite, kBlue,
     kIn325, kOut325, {}},
    {326, "Counter", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn326, kOut326, {}},
    {327, "Timer", {"rel", "System"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn327, kOut327, {}},
    {328, "Slide", {"rel", "Maths"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn328, kOut328, {}},
    {329, "ShowCur", {"rel", "System"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn329, {}, {}},
    {330, "MIDI Out", {"rel", "External"}, {-1, 0, 16, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn330, {}, {}},
    {331, "XMidi", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn331, {}, kEl331},
    {332, "XOut", {"sup", "External"}, {-1, 0, 9, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn332, {}, kEl332},
    {333, "RUp", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn333, kOut333, {}},
    {334, "LDbl", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn334, kOut334, {}},
    {335, "RDbl", {"rel", "GUI"}, {-1, 0, 6, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn335, kOut335, {}},
    {336, "Array", {"rel", "Array"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn336, kOut336, {}},
    {337, "GetAt", {"rel", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn337, kOut337, {}},
    {338, "Array", {"rel", "Array"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn338, kOut338, {}},
    {339, "Buffer", {"beta", "low", "MIDI"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn339, kOut339, {}},
    {340, "WaveFile", {"rel", "Wave"}, {-1, 0, 9, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn340, kOut340, {}},
};

}  // namespace

// This is the only way to reach the tables, which are local to this source file. The span takes
// its length from the array type, so it grows with kRows by itself. It refers to constant data
// with static storage and copies nothing; callers may keep it for the life of the program and need
// not free it. The range in the name is not checked against the ids, so an entry outside 267 to
// 340 would still be returned.
std::span<const EntryRow> CatalogueRows267To340() { return kRows; }

}  // namespace kn
